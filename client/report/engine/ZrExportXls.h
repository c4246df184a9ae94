#pragma once
// The report-to-workbook exporter: the generated pages go into a workbook, cell blocks on
// a column grid taken from the report's cell edges, and the workbook is written as an
// Excel 97 file (.xls) or as HTML (any other name). Its dialog asks for the file, the
// page range, whether to open the file afterwards and whether each page gets a sheet.

#include "ZrExport.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TZrFloatEdit;
class TwawXLSWorkbook;
class TwawXLSWorksheet;

class TZrExportXls : public TZrExport
{
public:
    explicit TZrExportXls(TZrReport *report);
    ~TZrExportXls() override;

    QString DefaultExt() const override { return QStringLiteral(".xls"); }
    // Asks for the file and the options (the name given stands in the file box); Cancel
    // exports nothing.
    void Execute(const QString &fileName) override;
    // Exports without asking, with the options as they stand.
    void ExportTo(const QString &fileName) { TZrExport::Execute(fileName); }

    void BeginExport() override;
    void BeginPage(TZrReport &page) override;
    void ExportCell(int lineIndex, TZrReportCell &cell) override;
    void EndPage(TZrReport &page) override;
    void EndExport() override;

    TwawXLSWorkbook &Workbook() { return *m_workbook; }
    bool OpenAfterExport = false;
    bool MultiSheet = false;
    // False when the file could not be written.
    bool Saved = false;

private:
    struct TSpan
    {
        int Left, Right;
    };
    void PrepareSheet();
    void BuildColumns(TZrReport &source);

    std::unique_ptr<TwawXLSWorkbook> m_workbook;
    TwawXLSWorksheet *m_sheet = nullptr;
    std::vector<TSpan> m_columns;
};

class TDlgZrExportXls : public QDialog
{
    Q_OBJECT
public:
    explicit TDlgZrExportXls(QWidget *parent = nullptr);
    void SetPageCount(int pages);

    QLineEdit *FileEd;
    QToolButton *SpeedButton1;
    QCheckBox *CBOpenExcel, *CBMultSheet;
    QRadioButton *RB1, *RB2;
    TZrFloatEdit *Ed1, *Ed2;
    QSpinBox *Ud1, *Ud2;
    QPushButton *BitBtn1, *BitBtn2;

private:
    void SpeedButton1Click();
    void RB1Click();
    void BitBtn1Click();
};
