#pragma once
// A report stand-in for formula tests: a parser wired to the data bindings, the report
// variables, the function library and a small grid of cell values.

#include "ZrDataList.h"
#include "ZrFuncManager.h"
#include "ZrParser.h"
#include "ZrVariables.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

class TestReport : public TZrFunctionContext
{
public:
    TestReport()
    {
        parser.OnGetValue = [this](const QString &name, TZrVariant &value) {
            return ZrResolveName(dataSets, variables, name, value);
        };
        parser.OnFunction = [this](const QString &name, const QString &a1, const QString &a2, const QString &a3,
                                   TZrVariant &value) { ZrFunctionManager().Dispatch(*this, name, a1, a2, a3, value); };
    }

    TZrParser &Parser() override { return parser; }
    TZrDataList &DataSets() override { return dataSets; }
    bool CellValue(int row, int column, TZrVariant &value) override
    {
        if (row >= int(cells.size()) || column >= int(cells[row].size()))
            return false;
        value = TZrVariant(cells[row][column]);
        return true;
    }

    TZrVariant Calc(const QString &formula) { return parser.Calculate(formula); }
    QString Text(const QString &formula) { return parser.Calculate(formula).ToText(); }

    TZrParser parser;
    TZrDataList dataSets;
    TZrVariants variables;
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
