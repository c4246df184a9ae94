// The shown and stored forms of a statement formula, and the definition file's reading.

#include "QStringPrint.h"
#include "StatementDefinitionFile.h"
#include "StatementSubjectForms.h"

#include <QHash>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Turns a shown formula into its stored form, looking each subject code up in a fixed table. A
// code missing from the table gets an empty QString from QHash::value, and the 9999 case expects
// such a code to stay as written.
QString stored(const QString &formula)
{
    // The table also lists "01". The XJLL case still keeps 01, so the lookup only reaches codes in
    // functions that name subjects.
    static const QHash<QString, QString> ids{{QStringLiteral("1001"), QStringLiteral("0000100003")},
                                             {QStringLiteral("01"), QStringLiteral("0000900001")},
                                             {QStringLiteral("2221"), QStringLiteral("0000200006")}};
    return StoredSubjectForm(formula, [](const QString &code) { return ids.value(code); });
}

} // namespace

TEST(StatementSubjectForms, SubjectsTakeTheirTreeIdsAndEverythingElseStays)
{
    // Each case pairs a shown formula with its expected stored form. The shown text is streamed
    // into the failure message, so a failing case names itself.
    const struct {
        const char *shown, *stored;
    } cases[] = {
        {"=ZCFZ(1001,期末借方)-ZCFZ(1001,期末贷方)", "=ZCFZ(0000100003,期末借方)-ZCFZ(0000100003,期末贷方)"},
        {"=sy( 2221 , 本期贷方累计)+D3", "=sy( 0000200006 , 本期贷方累计)+D3"},
        {"=XJLL(1001,期初借方)", "=XJLL(0000100003,期初借方)"},
        {"=XJLL(01,流入)-XJLL(01,流出)", "=XJLL(01,流入)-XJLL(01,流出)"},   // cash-flow items keep their codes
        {"=ZCFZ(9999,期末借方)", "=ZCFZ(9999,期末借方)"},                 // no such subject
        {"=ZCFZ(0000100003,期末借方)", "=ZCFZ(0000100003,期末借方)"},     // already stored
        {"=XZCFZ(1001,期末借方)", "=XZCFZ(1001,期末借方)"},               // not a statement function
        {"货币资金", "货币资金"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stored(QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored)) << c.shown;
}

TEST(StatementSubjectForms, CallsAreListedWithTheirItems)
{
    // The lowercase zcfz comes back as ZCFZ, so function names are matched in any case. Calls are
    // listed in the order they appear.
    const QList<StatementFunctionCall> calls = StatementFunctionCalls(QStringLiteral("=zcfz(1001,期末借方)+XJLL(01,流入)"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].function, QStringLiteral("ZCFZ"));
    EXPECT_EQ(calls[0].code, QStringLiteral("1001"));
    EXPECT_EQ(calls[0].item, QStringLiteral("期末借方"));
    // A ZCFZ code names a subject, while the XJLL item 01 does not.
    EXPECT_TRUE(calls[0].namesSubject());
    EXPECT_FALSE(calls[1].namesSubject());
}

TEST(StatementDefinitionFile, StatementsAndRowsAreRead)
{
    // The text mixes a comment line, a blank line, a row with a trailing space, a bare "row" and a
    // CRLF ending. The statement line gives kind -2, key -200, 4 cells per row and the name.
    const StatementDefinitionFile file = ReadStatementDefinitions(QStringLiteral(
        "# 说明\nstandard 小企业会计准则 2013\n\nstatement -2 -200 4 利润表\nrow 一、营业收入 | 1 | =SY(5001,本期贷方累计) \n"
        "row\nrow 　　其中：消费税 | 4\r\n"));
    EXPECT_EQ(file.standard, QStringLiteral("小企业会计准则 2013"));
    ASSERT_EQ(file.statements.size(), 1);
    const StatementDefinition &s = file.statements[0];
    EXPECT_EQ(s.kind, -2);
    EXPECT_EQ(s.key, -200);
    EXPECT_EQ(s.name, QStringLiteral("利润表"));
    // Cells are split on "|", trimmed and padded to the statement's 4 cells. A bare "row"
    // therefore becomes four empty cells, and leading ideographic spaces survive the trim.
    EXPECT_EQ(s.rows, (QList<QStringList>{{"一、营业收入", "1", "=SY(5001,本期贷方累计)", ""},
                                          {"", "", "", ""},
                                          {"　　其中：消费税", "4", "", ""}}))
        << "missing cells are empty; an ideographic space indents";
}

TEST(StatementDefinitionFile, WhatCannotBeReadNamesItsLine)
{
    // Each text breaks one rule of an otherwise readable file, and every one must throw
    // std::runtime_error.
    const char *texts[] = {
        "standard x\nrow a",                                  // a row before its statement
        "standard x\nstatement -1 -100 2 表\nrow a | b | c",   // more cells than columns
        "standard x\nstatement -1 -100 27 表",                // too many columns
        "standard x\nstatement -1 表",                        // too few words
        "standard x\ncolumn a",                               // unknown line
        "statement -1 -100 2 表",                             // no standard named
        "standard x\ncheck -3 | 现金流量表 | =C1 | 现金流量表 | =C2",   // no inside set of the cash flow
        "standard x\ncheck 0 | 总账 | =C1 | 利润表 | =C2",            // no such statement
        "standard x\ncheck 0 | 利润表 | =C1 | 利润表",                // a side missing
    };
    for (const char *text : texts)
        EXPECT_THROW(ReadStatementDefinitions(QString::fromUtf8(text)), std::runtime_error) << text;
}

TEST(StatementDefinitionFile, ChecksAreReadWithTheirStatements)
{
    // The second check's right side "= D2 " loses its trailing space but keeps the inner one.
    const StatementDefinitionFile file = ReadStatementDefinitions(QStringLiteral(
        "standard x\ncheck -1 | 资产负债表 | =D32 | 资产负债表 | =H32\ncheck 0 | 现金流量表 | =C25 | 资产负债表 | = D2 \n"));
    ASSERT_EQ(file.checks.size(), 2);
    EXPECT_EQ(file.checks[0].set, -1);
    EXPECT_EQ(file.checks[0].left, QStringLiteral("=D32"));
    EXPECT_EQ(file.checks[1].set, 0);
    // The check's types follow its statements: 现金流量表 gives type 3 and 资产负债表 gives type 0.
    EXPECT_EQ(file.checks[1].leftType, 3);
    EXPECT_EQ(file.checks[1].rightType, 0);
    EXPECT_EQ(file.checks[1].right, QStringLiteral("= D2"));
    // Check types map back to statement kinds: 3 gives -3 and 2 gives -4.
    EXPECT_EQ(StatementKindOfCheckType(3), -3);
    EXPECT_EQ(StatementKindOfCheckType(2), -4);
}
