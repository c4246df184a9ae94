#pragma once
// The base of report exporters: walks the generated pages line by line and cell by cell
// and calls the steps a derived exporter fills in, with a progress window and a page range.

#include <QRect>
#include <QString>
#include <QPointer>

class TZrExportProgrForm;
class TZrReport;
class TZrReportCell;

class TZrExport
{
public:
    explicit TZrExport(TZrReport *report) : Report(report) {}
    virtual ~TZrExport();

    virtual QString DefaultExt() const { return QStringLiteral(".zrr"); }
    // Walks the selected pages; exporters that ask for options first override it.
    virtual void Execute(const QString &fileName);
    virtual void BeginExport() {}
    virtual void EndExport() {}
    virtual void BeginPage(TZrReport &) {}
    virtual void EndPage(TZrReport &) {}
    virtual void ExportCell(int /*lineIndex*/, TZrReportCell &) {}
    virtual void OutputText(const QRect & /*contentRect*/, int /*x*/, TZrReportCell &, const QString & /*text*/,
                            int /*y*/) {}

    int GetPageCount() const;

    TZrReport *Report;
    QString FileName;
    int FromPage = -1, ToPage = -1;
    int PageNo = 0;
    int RowCount = 0;
    QString Caption;
    bool ShowLineProgress = true;
    bool Cancelled = false;
    // Without it the export runs silently (tests, batch exports).
    bool ShowProgressWindow = true;

private:
    QPointer<TZrExportProgrForm> m_progress;
};
