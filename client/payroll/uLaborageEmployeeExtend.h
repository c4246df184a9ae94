#pragma once
// "工资发放": the month's salary sheet, one row per employee in service and a column per
// enabled wage item with the base wage, the piece wage and the four totals. Type 0 enters
// the data (the formula, the income tax, saving the month whole on the server); type 1 is
// the pay list with its department view; type 2 lays the sheet out as pay slips, each
// employee under his own captions and a cut line, for the print and export menus.

#include "PayReportColumns.h"
#include "SalarySheet.h"
#include "uBaseQueryForm.h"

#include <QSet>
#include <optional>

struct TSheetPerson
{
    QString SelfId, Code, Name, BranchId, Department;
    bool Paid = true; // in service; one who is not stays while the month holds his wages
};

class TfrmInputPay : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum TPayType { ptEntry = 0, ptPayList = 1, ptSlips = 2 };
    TfrmInputPay(int type, QWidget *parent = nullptr);

    QAction *tbStock, *tbCompare, *tbAnalyse, *tbQuery;
    TStringExGrid *MainGrid_Dep;
    int PayType = ptEntry;
    int Year = 0, Month = 0;
    QString BeginDate, EndDate;
    bool Locked = false, Modified = false;
    TPayColumns Columns;   // the wage block from column 4
    TSalarySheet Sheet;    // the values saved; the grid shows them
    QList<TSheetPerson> People;
    QSet<qint64> TaxTyped; // employees whose income tax was typed or set by the formula

    // Reads the month; false when the server could not be read (the message is shown).
    bool LoadMonth(int year, int month);
    void ShowSheet();
    void tbStockClick();
    // 计算工资项目: the formula of this computer over every row, read on first use and kept
    // for the window's life; without a formula file the formula editor opens.
    void tbCompareClick();
    // 计算所得税.
    void tbQueryClick();
    // Saves the month whole; false when refused (the message is shown).
    bool tbSaveClick();
    // Employees' rows: 1.. in entry and list mode; in slips mode each takes three.
    int RowOf(int person) const;
    void ShowSlipCaptions(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A new month may take the item values of the month before: asks, and copies on Yes.
    void OfferLastMonth();
    void SetUpGrid();
    void ShowRow(int person);
    void CellEdited(int col, int row, const QString &text);
    // A typed character of an item cell that would make no amount at the set's places (or a
    // negative deduction) is dropped.
    void ItemKeyPress(QChar &key);
    bool IsItemCol(int col) const;
    // What the save sends: each employee's line, the tax only where it was typed; false when
    // the operator cancels the question about employees no longer paid.
    bool SheetValues(QString &values);
    // The income tax and totals that the save stored, from the server's answer.
    void TakeSavedFigures();
    TSalaryRow *EditedRow(int row);
    void ShowTotals(int person);
    void ShowTotalsRow();
    int m_edited = -1;   // the employee whose cell is being typed
    std::optional<QString> m_formula; // the formula file as first read
};

// The menu's command: asks the month and opens the sheet of the type.
void ShowInputPay(int functionId, int type, QWidget *parent = nullptr);
