/*
 * Runs the salary formula once per row, with two registered functions that read the current row's
 * base and piece wage. Each result is stored in the item of the same name at two decimal places.
 * From the item flags it then derives the taxable amount, the income tax for item 0 and the row's
 * four totals.
 */
#include "SalarySheet.h"

namespace {

Decimal cents(long double value)
{
    // Goes through double before Decimal takes kWageScale places.
    return Decimal::fromDouble(double(value), kWageScale);
}

} // namespace

const TSheetItem *TSalarySheet::FindItem(QStringView name) const
{
    for (const TSheetItem &item : Items)
        if (item.Name == name)
            return &item;
    return nullptr;
}

std::optional<TCaleProblem> TSalarySheet::ApplyFormula(const QString &source, QList<TShownResult> *shown, QSet<qint64> *taxGiven)
{
    TCale engine;
    engine.Source.AddText(source);
    const auto figure = [this](Decimal TSalaryRow::*field) {
        return [this, field](const TCaleStringList &params, std::span<const long double>) -> long double {
            // Params holds only the row index, which is refilled before each Calculate; a missing
            // or out-of-range index reads as 0.
            const int row = params.Count() ? params[0].toInt() : -1;
            return row >= 0 && row < Rows.size() ? (Rows[row].*field).toDouble() : 0.0L;
        };
    };
    engine.RegisterFunction(QStringLiteral("基本工资"), figure(&TSalaryRow::Base));
    engine.RegisterFunction(QStringLiteral("计件工资"), figure(&TSalaryRow::Piece));
    for (int r = 0; r < Rows.size(); ++r) {
        engine.Params.Clear();
        engine.Params.Add(QString::number(r));
        try {
            engine.Calculate();
        } catch (const ECale &e) {
            // The problem's Line carries the 1-based row being run, not a formula line; rows
            // already run keep the values written to them.
            return TCaleProblem{r + 1, e.Message(), e.Item()};
        }
        // Results are in assignment order, so a name assigned twice leaves its last value in the
        // item.
        for (const TResult &result : engine.Results) {
            if (const TSheetItem *item = FindItem(result.Name)) {
                Rows[r].Values[item->Id] = cents(result.GetValue());
                if (item->Id == kIncomeTaxItem && taxGiven)
                    taxGiven->insert(Rows[r].Employee);
            } else if (shown)
                shown->append({r, result.Name, result.GetValue()});
        }
    }
    return std::nullopt;
}

Decimal TSalarySheet::Taxable(const TSalaryRow &row) const
{
    // Example: base 5000, taxable piece 1000, a taxable income item of 200 and a taxable deduction
    // of 300 give 5900.
    Decimal sum = row.Base;
    if (PieceTaxable)
        sum = sum + row.Piece;
    for (const TSheetItem &item : Items) {
        if (!item.Taxable || item.Id == kIncomeTaxItem)
            continue;
        sum = item.Income ? sum + row.Value(item.Id) : sum - row.Value(item.Id);
    }
    return sum;
}

Decimal TSalarySheet::IncomeTax(const TSalaryRow &row) const
{
    return Tax.CalcIncomeTax(Taxable(row)).rescaled(kWageScale);
}

void TSalarySheet::ApplyIncomeTax(TSalaryRow &row) const
{
    // A sheet without item 0 among its enabled items gets no tax written.
    if (std::any_of(Items.cbegin(), Items.cend(), [](const TSheetItem &i) { return i.Id == kIncomeTaxItem; }))
        row.Values[kIncomeTaxItem] = IncomeTax(row);
}

void TSalarySheet::ApplyIncomeTax()
{
    for (TSalaryRow &row : Rows)
        ApplyIncomeTax(row);
}

TSalaryTotals TSalarySheet::Totals(const TSalaryRow &row) const
{
    // Gross starts as base plus piece and Deductions at zero; both are rescaled only after
    // summing.
    TSalaryTotals t{row.Base + row.Piece, Decimal(0, kWageScale), {}, {}};
    for (const TSheetItem &item : Items) {
        if (item.Income)
            t.Gross = t.Gross + row.Value(item.Id);
        else
            t.Deductions = t.Deductions + row.Value(item.Id);
    }
    t.Gross = t.Gross.rescaled(kWageScale);
    t.Deductions = t.Deductions.rescaled(kWageScale);
    t.Net = t.Gross - t.Deductions;
    // Item 0 sits in Gross or Deductions according to its own Income flag, and is added once more
    // here.
    t.WithTax = t.Net + row.Value(kIncomeTaxItem);
    return t;
}
