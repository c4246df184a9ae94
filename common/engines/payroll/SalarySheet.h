#pragma once
// A month's salary sheet: one row per employee with the base wage, the piece wage and the
// enabled wage items. The formula fills items by their names, the income tax goes to item 0,
// and the four totals follow from the row. Exact decimals at two places throughout; a
// formula's result is rounded to the cent when it lands in an item.

#include "Decimal.h"
#include "IncomeTax.h"
#include "SalaryFormula.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

inline constexpr qint64 kIncomeTaxItem = 0;
inline constexpr int kWageScale = 2;

struct TSheetItem {
    qint64 Id = 0;
    QString Name;        // the sheet's column caption and the name a formula assigns to
    bool Income = true;  // false: a deduction
    bool Taxable = false;
};

struct TSalaryRow {
    qint64 Employee = 0; // AAAAADG.IndexID
    Decimal Base, Piece;
    QHash<qint64, Decimal> Values; // by item id; a missing item is 0
    Decimal Value(qint64 item) const { return Values.value(item, Decimal(0, kWageScale)); }
};

struct TSalaryTotals {
    Decimal Gross;      // 应发合计: base + piece + income items
    Decimal Deductions; // 应扣合计
    Decimal Net;        // 实发合计
    Decimal WithTax;    // 含税合计: net + the income tax
};

class TSalarySheet
{
public:
    QList<TSheetItem> Items; // the enabled items
    TIncomeTaxTable Tax;
    bool PieceTaxable = false;
    QList<TSalaryRow> Rows;

    // A formula's result that names no item (a total, the base or piece wage, or no column):
    // its row, name and value, for a sheet that shows it without keeping it.
    struct TShownResult {
        int Row = 0;
        QString Name;
        long double Value = 0;
    };
    // Runs the formula once per row (基本工资 and 计件工资 read the row's figures); each
    // result named as an item sets that item, the others go to `shown` when given; the
    // employees whose income tax the formula set go to `taxGiven` when given. Stops at the
    // row whose formula fails and says why; the rows before keep their results.
    std::optional<TCaleProblem> ApplyFormula(const QString &source, QList<TShownResult> *shown = nullptr,
                                             QSet<qint64> *taxGiven = nullptr);
    // The income tax of every row into item 0 (when the sheet has it).
    void ApplyIncomeTax();
    // The income tax of one row into item 0 (when the sheet has it).
    void ApplyIncomeTax(TSalaryRow &row) const;
    // The income tax that the sheet's table gives the row.
    Decimal IncomeTax(const TSalaryRow &row) const;
    // Base, the piece wage when taxed, taxable incomes, less taxable deductions other than
    // the tax itself.
    Decimal Taxable(const TSalaryRow &row) const;
    TSalaryTotals Totals(const TSalaryRow &row) const;

    const TSheetItem *FindItem(QStringView name) const;
};
