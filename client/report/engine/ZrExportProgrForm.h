#pragma once
// The progress window of report exports: pages done, objects processed, the progress of
// the current page and of all pages, and "中止", which sets the exporter's cancel flag.
// While it is shown its owner window takes no input.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TZrExportProgrForm : public QDialog
{
    Q_OBJECT
public:
    explicit TZrExportProgrForm(QWidget *owner);

    void Start(int pageCount, bool *cancelFlag);
    void BeginPage(int pageNo, int lineCount);
    void StepLine(int lineNo);
    void AddObjects(int count);

    void BitBtn1Click();
    int ObjectCount() const { return m_objects; }

    QLabel *Label1, *Label2, *CntLab, *Label4, *Label5;
    QProgressBar *PrgBarPg, *PrgBarAll;
    QPushButton *BitBtn1;

private:
    bool *m_cancel = nullptr;
    int m_pageCount = 0;
    int m_objects = 0;
};
