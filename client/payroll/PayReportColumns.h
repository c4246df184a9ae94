#pragma once
// The wage columns the pay reports share: 基本工资, 计件工资, the enabled income items,
// 应发合计, the enabled deduction items, 应扣合计, 实发合计 and 含税合计, then the items'
// ids hidden. The block starts at a window's own column (after its leading columns).

#include "Decimal.h"
#include "SalarySheet.h"

#include <QStringList>
#include <functional>

class TClientDataSet;
class TStringExGrid;

struct TPayItem
{
    qint64 Id = 0;
    QString Name;
    bool Taxable = false;
};

class TPayColumns
{
public:
    // Reads the enabled items (PreparePayItems); false when they could not be read.
    bool Load();

    int First = 0;   // the column of 基本工资
    QList<TPayItem> Income, Deduction;

    int BaseCol() const { return First; }
    int PieceCol() const { return First + 1; }
    int GrossCol() const { return First + 2 + int(Income.size()); }
    int DeductionTotalCol() const { return GrossCol() + 1 + int(Deduction.size()); }
    int NetCol() const { return DeductionTotalCol() + 1; }
    int WithTaxCol() const { return NetCol() + 1; }
    // The tax item's column, or -1 without an enabled tax item.
    int TaxCol() const;
    // The first column after the block's hidden item ids.
    int End() const { return WithTaxCol() + 1 + int(Income.size() + Deduction.size()); }
    // The column of a wage item (-1 the base wage), or -1 for an item without a column.
    int ItemCol(qint64 salaryId) const;

    // Captions, money columns and hidden ids of the block.
    void SetUp(TStringExGrid &grid) const;
    // "0" in every amount column of a row.
    void ClearRow(TStringExGrid &grid, int row) const;
    // Adds an amount to a cell.
    static void Add(TStringExGrid &grid, int col, int row, const Decimal &amount);
    // 应发合计, 应扣合计, 实发合计 and 含税合计 of a row from its cells.
    void Totals(TStringExGrid &grid, int row) const;
    // Into row `into`, the sum of every amount column over `rows` rows: `first`, then every
    // `step`-th row after it.
    void SumRows(TStringExGrid &grid, int rows, int into, int first = 1, int step = 1) const;
    // An employee row of the report or list: 序号 as given, department name, code, name,
    // the four hidden keys after the block (from the set's current record) and zeros.
    void SetEmployeeRow(TStringExGrid &grid, int row, const QString &number, const TClientDataSet &rows) const;
};

// Which employees a pay report sums: one employee, a department's tree (by prefix) and a
// level of the employee tree (by prefix); an empty text restricts nothing.
struct TPayScope
{
    QString EmployeeId, DepartmentId, Level;
};

// The piece wages (SalaryId kPieceWage) and the wage data per employee and item dated
// within the two days, for the employees of the scope.
constexpr qint64 kPieceWage = -999;
struct TPaySum
{
    QString PersonId;
    qint64 SalaryId = 0;
    Decimal Amount;
};
QList<TPaySum> ReadPaySums(const QString &firstDay, const QString &lastDay, const TPayScope &scope);
// The rows of the employee table "e" that are not deleted and meet the condition, with
// their department's name, in tree order.
QString EmployeeRowsSql(const QString &condition);
// The statement's condition on the employee table "e" for the scope.
QString ScopeCondition(const TPayScope &scope);
// Adds the sums to the grid: each to the row `rowOf` answers (-1: left out), in the column
// of its item (left out without one).
void AddPaySums(TStringExGrid &grid, const TPayColumns &columns, const QList<TPaySum> &sums,
                const std::function<int(const QString &personId)> &rowOf);
