#pragma once
// A report stand-in for formula tests: the formula host with a small grid of cell values.

#include "ZrFormulaHost.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

class TestReport : public TZrFormulaHost
{
public:
    bool CellValue(int row, int column, TZrVariant &value) override
    {
        if (row >= int(cells.size()) || column >= int(cells[row].size()))
            return false;
        value = TZrVariant(cells[row][column]);
        return true;
    }

    TZrVariant Calc(const QString &formula) { return Parser().Calculate(formula); }
    QString Text(const QString &formula) { return Calc(formula).ToText(); }

    std::vector<QStringList> cells;
};

// 明细数据 with 单号, 金额 (label 金额, name AMOUNT) and 备注.
inline void FillDetail(TZrMemoryDataSet &ds, const std::vector<std::tuple<int, QVariant, QString>> &rows)
{
    ds.AddField(QStringLiteral("单号"), TZrFieldKind::fkNumber);
    ds.AddField(QStringLiteral("AMOUNT"), TZrFieldKind::fkNumber, QStringLiteral("金额"));
    ds.AddField(QStringLiteral("备注"), TZrFieldKind::fkString);
    for (const auto &[no, amount, note] : rows)
        ds.AppendRow({no, amount, note});
}
