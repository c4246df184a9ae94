#pragma once
// The style designer of a print request: the window's report on a report control, where
// the user edits cells, and 保存 writes it to the style file the request names.

#include <QDialog>

class QPushButton;
class TZrReport;
class TZrReportCtrl;

class TFormPrintDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPrintDesigner(TZrReport &report, QWidget *parent = nullptr);

    TZrReportCtrl *ReportCtrl;
    QPushButton *btnSave, *btnClose;

    // Writes the report to its file name; false (with the message) when it cannot.
    bool SaveStyle();

private:
    TZrReport &m_report;
};
