#pragma once
// The report designer: a print style on the report grid control with the menus and tool
// bars that change its structure, fonts, alignment, borders, colours and formulas, an undo
// and redo history of whole-document snapshots, and saving to the style file the print
// bridge names.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class TZrReport;
class TZrReportCell;
class TZrReportCtrl;
class TZrColorBox;
class TZrDesigRuler;
class TZrColorToolButton;
class TZrPopupPanel;

class TfrmDesignel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDesignel(QWidget *parent = nullptr);
    ~TfrmDesignel() override;

    // The report to design (not owned); an empty one first gets a table of 8 by 6.
    void SetReport(TZrReport *report);
    TZrReport *MainReport() const { return m_report; }
    TZrReportCell *CurrentCell() const;
    // The main report and its sub-pages, depth first; the control shows one of them.
    const std::vector<TZrReport *> &Pages() const { return m_pages; }
    // The page on screen, which every command but open, save, close, preview and print
    // acts on.
    TZrReport &ShownPage() const;
    void ShowPage(int index);
    // A sub-page of the page chosen in 新建页面 (the shown one at first), shown at once.
    void AddPage();
    // Only sub-pages; the main page is shown afterwards.
    void DeletePage(int index);
    void UpdateCaption();

    // Snapshots of the shown page (without its sub-pages), at most 12 in each list. Undo and
    // redo show the page a snapshot was taken of before they load it.
    struct TDocSave
    {
        QString Caption;
        QByteArray Document;
        TZrReport *Page = nullptr;
    };
    static constexpr int MaxSnapshots = 12;
    void PushUndo(const QString &caption);
    void Undo();
    void Redo();
    int UndoCount() const { return int(m_undo.size()); }
    int RedoCount() const { return int(m_redo.size()); }

    // Writes the report to its file atomically: a failed save leaves the old file and says why.
    bool SaveReport();
    bool SaveReportTo(const QString &fileName);
    // Puts a cell of the prototype's kind in the current cell's place in the selection.
    void ReplaceCurrentCell(const TZrReportCell &prototype);

    TZrReportCtrl *ZrReportCtrl1;
    QLineEdit *TextEd;
    QLabel *PanelPos, *PointerPos, *PageStatus;
    class QTabBar *TabPages;
    QMenu *PagePopup;
    QComboBox *ScaleSelector, *SizeSelector;
    QFontComboBox *FontSelector;
    QMenu *CellPopup;
    // Menu entries and tool buttons.
    QAction *MenuUndo, *MenuRedo, *MenuSave, *MenuPreview, *MenuPrint, *MenuExit;
    QAction *MenuAddLine, *MenuInsertLine, *MenuDeleteLine, *MenuAddCell, *MenuInsertCell, *MenuDeleteCell;
    QAction *MenuAddColumn, *MenuInsertColumn, *MenuDeleteColumn, *MenuMerge, *MenuUnmerge, *MenuSplit;
    QAction *MenuInsertField, *MenuInsertVar, *MenuInsertFunc, *MenuInsertExpr;
    QAction *BOpen, *BUnDo, *BReDo, *BSave, *BPrint, *BView, *BClear, *BCut, *BCopy, *BPaste, *BClose;
    QAction *BRemoveBorders, *BAllBorders, *BFrameBorders, *BInsideBorders;
    QAction *BLeftBorder, *BVMidBorder, *BRightBorder, *BTopBorder, *BHMidBorder, *BBottomBorder;
    QAction *BBold, *BItalic, *BUnderline, *BLeft, *BCenter, *BRight, *BTop, *BVCenter, *BBottom;
    QAction *MenuHeadFoot, *DefStyleDesign, *BStyler, *MenuAbout, *MenuRowHeight;
    QAction *BLeftAlign, *BRightAlign, *BMerge, *BMergeLines, *BSplit, *BStretch;
    TZrColorToolButton *BTextColor, *BCellColor;
    // The palette a colour button drops down.
    TZrPopupPanel *ColorPanel;
    TZrColorBox *ColorBox;
    TZrDesigRuler *TopRuler, *LeftRuler;
    QAction *BGetExpr, *SpeedButton2, *SpeedButton3;

    // Closing asks whether to save first; a save that fails keeps the window open.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildMenus();
    void BuildToolBars(class QVBoxLayout &layout);
    QAction *Action(const QString &caption, const char *name = nullptr);
    // Records the undo step and runs the change; without a selection, when one is needed,
    // nothing happens.
    void Change(const QString &caption, bool needsSelection, const std::function<void()> &change);
    void SaveSnapshot(const QString &caption, std::vector<TDocSave> &list);
    void LoadSnapshot(const TDocSave &snapshot);
    // Shows the page the snapshot was taken of.
    void ShowPageOf(const TDocSave &snapshot);
    void UpdateHistoryActions();
    void SelectionChanged();
    void DocumentChanged();
    void SetFontName(const QString &name);
    void SetFontSize(const QString &size);
    void SetFontStyle();
    void SetBorderLines(int mask, bool solid);
    void BuildPalette();
    void ShowPalette(TZrColorToolButton *button);
    // The button's colour to the selected cells.
    void ApplyColor(TZrColorToolButton *button);
    void InsertField();
    void InsertVariable();
    void InsertFunction();
    void InsertExpression();
    void SplitIntoParts(int parts);
    // The cell format dialog on the current cell and the selection.
    void CellProperties();
    void InsertPicture();
    void NewTable();
    void OpenReport();
    void CloseReport();
    void RebuildPages();
    void WriteFormulaBox();
    // Arrow keys move the selection to a neighbour of the first selected cell.
    bool MoveSelection(int key);
    void ShowCellPopup(const QPoint &pos);
    // The zoom box and the rulers show the control's zoom.
    void FollowZoom();
    // Dragging across the page scrolls it when the pointer leaves the view.
    void ScrollWhileDragging(const QPoint &point);

    TZrReport *m_report = nullptr;
    TZrReportCell *m_currentCell = nullptr;
    QScrollArea *m_scroll;
    std::vector<TDocSave> m_undo, m_redo;
    bool m_updating = false;
    bool m_formulaPending = false;
    bool m_fillingTabs = false;
    TZrColorToolButton *m_paletteButton = nullptr;
    QPoint m_dragPoint;   // the last press, or the point the last scroll while dragging followed
    QString m_workDir;   // where 另存为 begins, from the kit's settings
    std::vector<TZrReport *> m_pages;
};
