#pragma once
// The ancestor of every list and report window: a module window with a title panel and its
// quick filter, the main grid, an optional tree, a toolbar of prepared items that
// descendants show as they need them (its twins at the bottom), a print and an export menu.

#include "uBaseEditForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

class TExEdit;
class TPrintPopupMenu;
class TStringExGrid;

// The window message that asks a list window to reload its data.
constexpr int WM_LIST_REFRESH = 1124;

class TfrmBaseQueryForm : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmBaseQueryForm(QWidget *parent = nullptr);

    TStringExGrid *MainGrid;
    QTreeWidget *TreeView;
    QSplitter *SplitterTree;
    QLabel *GridImage;
    QToolBar *TBToolbar1;
    QWidget *pnlTitle;
    QLabel *imgTitle, *lblCaption, *lblSpeedFind;
    TExEdit *edtSpeedFind;
    QToolButton *sb_qz_Filtrate, *sb_qz_Find, *sb_qz_Setup;
    QLabel *lblCompany;
    QComboBox *cbxCompany;
    QCheckBox *cbxShowPicture;
    QToolButton *sbStandardGrid, *sbMoreSizeGrid, *sbMoreColorGrid, *sbColorSzieGrid;
    QWidget *pnlStatus;
    QLabel *lblStatus;
    QWidget *pnlButtomBar;
    TPrintPopupMenu *PrintPopupMenu;
    QMenu *PopupGridExport;
    QAction *mSaveToDoc, *mSaveToExcel, *mSaveToHTML;
    QTimer *TimerTree;
    bool TreeRefresh = false;

    // The toolbar items by name ("tbAdd"); nullptr for an unknown name.
    QAction *Item(const QString &name) const;
    QAction *tbFind, *tbFiltrate, *tbSetup, *tbExport, *tbPrint, *tbHelp, *tbExit;
    QAction *tbOpen, *tbSelect, *tbAdd, *tbEdit, *tbDel, *tbClass, *tbCut, *tbCopy, *tbPaste;
    QAction *tbRefresh, *tbTree, *tbSave, *tbUnit;

    void FormCreate();
    void tbFindClick();
    void tbFiltrateClick();
    void tbSetupClick();
    void mSaveToExcelClick();
    void mSaveToDocClick();
    void mSaveToHTMLClick();
    void tbExportPopup();
    void tbPrintPopup();
    void tbPrintClick();
    void PrintPopupMenuBeforePrint(TPrintPopupMenu &sender, bool &CanPrint);
    void tbHelpClick();
    // The editing items write one operation-log entry each; descendants then do the work.
    void tbAddClick() { WriteItemLog(tbAdd); }
    void tbEditClick() { WriteItemLog(tbEdit); }
    void tbDelClick() { WriteItemLog(tbDel); }
    void tbClassClick() { WriteItemLog(tbClass); }
    void tbCutClick() { WriteItemLog(tbCut); }
    void tbCopyClick() { WriteItemLog(tbCopy); }
    void tbPasteClick() { WriteItemLog(tbPaste); }
    void tbRefreshClick();
    void tbTreeClick();
    void TreeViewDblClick();
    void TimerTreeTimer();
    void edtSpeedFindButtonClick();

    // Where the HTML export asks for its file; tests answer without a dialog.
    std::function<QString(const QString &proposed)> AskHtmlFileName;

signals:
    // Message 1124: reload the data.
    void RefreshRequested();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbar();
    void BuildTitlePanel();
    void WriteItemLog(QAction *item);
    QString PlainCaption(const QAction *item) const;
    bool m_activated = false;
};
