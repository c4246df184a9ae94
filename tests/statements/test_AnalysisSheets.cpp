// The analysis formula language (D001 report items, C003 lines of the sheet, * / + # and
// parentheses, intermediate results rounded to the amount decimals, the zero-denominator
// mark) and the reading of the shipped analysis sheets.

#include "AnalysisSheets.h"
#include "QStringPrint.h"
#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

double evaluate(const QString &formula, const QHash<QString, double> &operands)
{
    TAnalysisFormula f;
    f.OnOperand = [&](const QString &operand) { return operands.value(operand); };
    return f.Evaluate(formula);
}

} // namespace

TEST(AnalysisFormula, OperatorsGroupsAndRounding)
{
    const QHash<QString, double> d{{QStringLiteral("D001"), 10},  {QStringLiteral("D002"), 4},
                                   {QStringLiteral("D003"), 3},   {QStringLiteral("D004"), 0.0005},
                                   {QStringLiteral("D005"), 0.001}, {QStringLiteral("D006"), 0},
                                   {QStringLiteral("C003"), 0.85}};
    const struct {
        const char *formula;
        double value;
    } cases[] = {
        {"(D001+D002)/D003", 4.67},            // the group first, the quotient rounded
        {"((D001#D002)*2)/D003", 4},           // inner group, then the outer
        {"D001*D002/D003", 13.33},             // the product, rounded, then divided
        {"2#3#4", -5},                         // left to right
        {"D001/D004", kZeroDenominator},       // 0.0005 is below 0.001
        {"D001/D005", 10000},
        {"(D001/D006)*100", kZeroDenominator}, // the mark goes through a group whole
        {"D001+D002*D003", 22},                // products before sums
        {"C003+1", 1.85},
        {"42", 42},
        {"D002", 4},
        {"-3*2", -6},                          // "-" is a sign
        {"1/3", 0.33},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(evaluate(QString::fromUtf8(c.formula), d), c.value) << c.formula;
}

TEST(AnalysisFormula, EachOperandIsAskedForWhereItStands)
{
    QStringList asked;
    TAnalysisFormula f;
    f.OnOperand = [&](const QString &operand) {
        asked << operand;
        return 1.0;
    };
    f.Evaluate(QStringLiteral("(D031#D032)/D031+C2"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("D031"), QStringLiteral("D032"), QStringLiteral("D031"), QStringLiteral("C2")}));
}

TEST(AnalysisSheets, TheShippedSheetsAreTenAndNameOnlyTheirItems)
{
    QFile file(LedraSourceDir() + QStringLiteral("/data/statements/financial-ratios.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const AnalysisDefinitionFile read = ReadAnalysisDefinitions(QString::fromUtf8(file.readAll()));
    QSet<int> sheets, items;
    for (const AnalysisItemDefinition &item : read.items)
        items << item.number;
    for (const AnalysisSheetDefinition &sheet : read.sheets) {
        sheets << sheet.sheet;
        for (int i = 0; i < sheet.lines.size(); ++i) {
            const AnalysisLineDefinition &line = sheet.lines[i];
            if (line.title)
                continue;
            TAnalysisFormula f;
            f.OnOperand = [&](const QString &operand) {
                const int n = operand.mid(1).toInt();
                if (operand.startsWith(u'D'))
                    EXPECT_TRUE(items.contains(n)) << qPrintable(line.item + QStringLiteral(" names ") + operand);
                else   // a line of the first pass before it
                    EXPECT_TRUE(n >= 1 && n <= i && sheet.lines[n - 1].pass != QLatin1String("True")) << qPrintable(line.item);
                return 2.0;
            };
            f.Evaluate(line.formula);
        }
    }
    EXPECT_EQ(sheets.size(), 10);
    for (int s = -10; s <= -1; ++s)
        EXPECT_TRUE(sheets.contains(s)) << s;
}

TEST(AnalysisSheets, WhatCannotBeReadNamesItsLine)
{
    const char *texts[] = {
        "item 1 | 资产负债表 | D2 | 月末 | 货币资金",
        "item 1 | 总账 | D2 | 期末 | 货币资金",
        "line 流动比率 | D008/D014 | 数值 | 1",
        "sheet -11 多余",
        "sheet -1 利润表指标分析\nline 流动比率 | D008/D014 | 倍数 | 1",
    };
    for (const char *text : texts)
        EXPECT_THROW(ReadAnalysisDefinitions(QString::fromUtf8(text)), std::runtime_error) << text;
}
