#pragma once
// The print preview: the generated pages of a report one at a time in a report control,
// with paging, zoom, printing all or the current page, saving and opening report
// documents, page setup, and edits of a page (texts, column borders) kept in its stream.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;
class TZrReport;
class TZrReportCtrl;

class TZrPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrPreviewForm(QWidget *parent = nullptr);
    ~TZrPreviewForm() override;

    enum TApplyMode { amGrid, amPaper };

    void ShowReport(TZrReport *report);
    void GoToPage(int n);
    void ApplyToAllPages(TApplyMode mode);
    void SetPreviewMode(bool flag);
    // Saves the generated pages (filter 1, a report document) or hands them to the exporter
    // of registry item filterIndex - 2. A name without an extension takes the chosen type's.
    bool SaveAs(const QString &fileName, int filterIndex);
    // Replaces the shown pages by those of a report document.
    bool OpenDocument(const QString &fileName);
    // The zoom of the combo's text ("75%"); text without "%" changes nothing.
    void ApplyZoomText(const QString &text);
    void FitHeight();

    TZrReport *Report = nullptr;
    int CurrentPage = 0;
    int PageCount = 0;

    TZrReportCtrl *ReportCtrlView;
    QScrollArea *ScrollBox1;
    QToolButton *PrintBtn, *PrevPageBtn, *NextPageBtn, *But1, *But2, *CloseBtn, *CancelPrnCmd, *ZoomInCmd,
        *ZoomOutCmd, *PrintThisCmd, *SpeedButton3, *SaveCmd, *SpeedButton1, *PgSetupBtn, *SaveEditBtn;
    QToolButton *ExpExcelCmd;
    QComboBox *ScaleComboBox;
    QLineEdit *GotoEd;
    QLabel *PageLabel;
    QProgressBar *prgBar;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PrintBtnClick();
    void PrintThisCmdClick();
    void PrintRange(int start, int end, int copies);
    void SaveCmdClick();
    void SpeedButton1Click();
    void PgSetupBtnClick();
    void ExpExcelCmdClick();
    void SaveEditBtnClick();
    void StepZoom(int step);
    void CentreView();
    bool GotoEdEnter();
    QIODevice *PageStream(int n) const;

    QWidget *m_pageHolder;
};
