// The formula wizards' table: formulas cut into rows of operator, operand and amount type,
// and the rows built back into the formula.

#include "QStringPrint.h"
#include "StatementFormulaWizard.h"

#include <gtest/gtest.h>

namespace {

// The formulas, rows and expected texts hold Chinese type words, so each literal is read as UTF-8
// rather than Latin-1.
QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Tree ids of the subjects 1001 and 1002; any other argument names no subject.
QString CodeOf(const QString &argument)
{
    if (argument == QLatin1String("0000100001"))
        return QStringLiteral("1001");
    if (argument == QLatin1String("0000100002"))
        return QStringLiteral("1002");
    // Any other argument comes back unchanged, so operands already written as codes, such as 5001
    // or 01, stay as written.
    return argument;
}

// In the cases, calc is 1 for zcfz and 2 for sy under the general style and 0 under a fixed one.
// Type is the position of the type word in the function's list, and 0 when the word is not in it.
struct Row {
    const char *op, *code;
    int calc, type;
};

// When general is set, kind plays no part in choosing the style; otherwise kind picks the fixed
// style.
struct WizardCase {
    const char *name;
    bool general;
    int kind;
    const char *formula;
    std::vector<Row> rows;   // the leading rows laid out
    const char *rebuilt;
};

class FormulaWizardTable : public ::testing::TestWithParam<WizardCase> {};

TEST_P(FormulaWizardTable, LaysTheFormulaOutAndBuildsItBack)
{
    const WizardCase &c = GetParam();
    const TFormulaWizardStyle style = c.general ? TFormulaWizardStyle::GeneralStyle() : TFormulaWizardStyle::Fixed(c.kind);
    const QList<TWizardRow> rows = ParseFormulaToRows(Text(c.formula), style, CodeOf);
    // The parse may return more rows than a case lays out, so only a lower bound is checked. This
    // keeps the indexing below in range.
    ASSERT_GE(rows.size(), qsizetype(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r)
        EXPECT_EQ(rows[qsizetype(r)], (TWizardRow{Text(c.rows[r].op), Text(c.rows[r].code), c.rows[r].calc, c.rows[r].type}))
            << "row " << r + 1;
    // Rows past the layout must be blank. BuildFormulaFromRows is given them too, so any text in
    // them would reach the rebuilt formula.
    for (qsizetype r = qsizetype(c.rows.size()); r < rows.size(); ++r)
        EXPECT_TRUE(rows[r].Operator.isEmpty() && rows[r].Code.isEmpty()) << "row " << r + 1 << " is past the layout";
    EXPECT_EQ(BuildFormulaFromRows(rows, style), Text(c.rebuilt));
}

// Each case's name becomes its test name, so names must be unique and valid identifiers. In the
// last case, the call whose word is not a zcfz type is dropped, leaving "=" followed by "+1".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaWizardTable,
    ::testing::Values(
        WizardCase{"TreeIdsShowAsCodes", false, -1, "=zcfz(0000100001,期末借方)+zcfz(0000100002,期末借方)",
                   {{"=", "1001", 0, 3}, {"+", "1002", 0, 3}}, "=zcfz(1001,期末借方)+zcfz(1002,期末借方)"},
        WizardCase{"Parentheses", false, -1, "=(zcfz(1001,期末借方)+zcfz(1002,期末借方))/2",
                   {{"=", "(", 0, 0}, {"", "1001", 0, 3}, {"+", "1002", 0, 3}, {")/", "2", 0, 0}},
                   "=(zcfz(1001,期末借方)+zcfz(1002,期末借方))/2"},
        WizardCase{"ATypeOfAnotherListIsNone", false, -1, "=zcfz(1001,流入)", {{"=", "1001", 0, 0}}, "=1001"},
        WizardCase{"AnotherFunctionStaysText", false, -1, "abs(zcfz(1001,期末借方))",
                   {{"", "abs", 0, 0}, {"(", "1001", 0, 3}, {")", "", 0, 0}}, "abs(zcfz(1001,期末借方))"},
        WizardCase{"NameIgnoresCase", false, -2, " =SY(5001,本年贷方累计)-sy(5001,本年借方累计) ",
                   {{"=", "5001", 0, 4}, {"-", "5001", 0, 3}}, "=sy(5001,本年贷方累计)-sy(5001,本年借方累计)"},
        WizardCase{"CashFlowTypes", false, -3, "=xjll(01,流入)", {{"=", "01", 0, 1}}, "=xjll(01,流入)"},
        WizardCase{"WithoutEqualsStartsAtTheOperand", false, -2, "sy(5001,本期借方累计)*2",
                   {{"", "5001", 0, 1}, {"*", "2", 0, 0}}, "sy(5001,本期借方累计)*2"},
        WizardCase{"GeneralTakesBothFunctions", true, -4, "=zcfz(3101,期末贷方)+SY(3101,本年贷方累计)",
                   {{"=", "3101", 1, 4}, {"+", "3101", 2, 4}}, "=zcfz(3101,期末贷方)+sy(3101,本年贷方累计)"},
        WizardCase{"GeneralUppersWordsButTheLast", true, 5, "=c5+c6",
                   {{"=", "C5", 0, 0}, {"+", "c6", 0, 0}}, "=C5+c6"},
        WizardCase{"GeneralDropsACallWithoutType", true, 5, "=zcfz(3101,本年贷方累计)+1",
                   {{"=", "3101", 1, 0}, {"+", "1", 0, 0}}, "=+1"}),
    [](const auto &info) { return std::string(info.param.name); });

// Twenty-five sy calls, 5001 to 5025, each joined by "+". Rebuilding must give the input back
// unchanged, so no operand may be lost.
TEST(FormulaWizard, TwentyFiveOperandsComeBackWhole)
{
    QString formula = QStringLiteral("=");
    for (int i = 0; i < 25; ++i)
        formula += (i ? QStringLiteral("+") : QString()) + QStringLiteral("sy(%1,本期借方累计)").arg(5001 + i);
    const TFormulaWizardStyle style = TFormulaWizardStyle::GeneralStyle();
    const QList<TWizardRow> rows = ParseFormulaToRows(formula, style, CodeOf);
    // The 25th row is index 24: code 5001+24=5025, calc 2 for sy, and type 1 for 本期借方累计.
    EXPECT_EQ(rows[24], (TWizardRow{QStringLiteral("+"), QStringLiteral("5025"), 2, 1}));
    EXPECT_EQ(BuildFormulaFromRows(rows, style), formula);
}

// Fixed(-1) begins with zcfz, Fixed(-3)'s first function has six type words, and Fixed(-4) has no
// functions.
TEST(FormulaWizard, AFixedStyleForEachFixedKindOnly)
{
    EXPECT_EQ(TFormulaWizardStyle::Fixed(-1).Functions.value(0).Name, QStringLiteral("zcfz"));
    EXPECT_EQ(TFormulaWizardStyle::Fixed(-3).Functions.value(0).Types.size(), 6);
    EXPECT_TRUE(TFormulaWizardStyle::Fixed(-4).Functions.isEmpty());
    // A number past the list takes its last entry.
    EXPECT_EQ(TFormulaWizardStyle::Fixed(-2).Functions[0].TypeWord(9), QStringLiteral("本年贷方累计"));
}

} // namespace
