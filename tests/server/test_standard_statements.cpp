// The standard statements every account set starts with (data/statements/
// small-enterprise-2013.txt): the set holds the file's definitions with each subject named by
// its tree id; every code the file names is a subject of the standard chart; the balance
// sheet names every leaf subject once for each of its four balances, but for the receivables
// and payables it splits by the side of their balances, and the profit statement every income
// and expense leaf once for each of its four amounts (what 检查 asks of them);
// line numbers are unique; and computed with the statement evaluator over any figures the
// sheet balances by exactly what the books' trial balance leaves over, and net profit is
// income less expenses. A set made before the statements existed gets them when opened.

#include "ServerDatabase.h"
#include "CashierRegistersStepBack.h"
#include "FixedAssetChangesStepBack.h"
#include "StatementChecksStepBack.h"
#include "FixedAssetCalls.h"
#include "CashFlowLockStepBack.h"
#include "JournalCarryStepBack.h"
#include "PayrollVoucherStepBack.h"
#include "PieceWageStepBack.h"
#include "SetFileWrite.h"
#include "StatementCalls.h"
#include "StatementDefinitionFile.h"
#include "StatementFormula.h"
#include "StatementSubjectForms.h"
#include "TestPaths.h"
#include "QStringPrint.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Subject {
    QString selfId, code;
    bool leaf = true;
};

struct Chart {
    QList<Subject> subjects;
    QHash<QString, QString> idOfCode;
    // The leaves under a subject (itself when it is one), by tree id.
    QList<QString> leavesUnder(const QString &selfId) const
    {
        QList<QString> leaves;
        for (const Subject &s : subjects)
            if (s.leaf && s.selfId.startsWith(selfId))
                leaves << s.selfId;
        return leaves;
    }
    QString classOf(const QString &selfId) const { return selfId.left(5); }
};

StatementDefinitionFile shippedFile()
{
    QFile file(LedraSourceDir() + QStringLiteral("/data/statements/small-enterprise-2013.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return ReadStatementDefinitions(QString::fromUtf8(file.readAll()));
}

const StatementDefinition &statementOfKind(const StatementDefinitionFile &file, int kind)
{
    for (const StatementDefinition &s : file.statements)
        if (s.kind == kind)
            return s;
    throw std::runtime_error("no such statement");
}

class StandardStatements : public StandardSetsTest {
protected:
    void SetUp() override { logIn(QStringLiteral("Books")); }

    Chart chart()
    {
        Chart c;
        const wire::DataPacket rows =
            client->queryRows(QStringLiteral("select SelfID, CodeName, NodeSum from AAAAAGE where Deleted = 0 and NodeIndex > 0"));
        for (int r = 0; r < rows.rows.size(); ++r) {
            const QString selfId = cell(rows, r, "SelfID").toString();
            // A class (five digits) is no subject, even one without subjects.
            const Subject s{selfId, cell(rows, r, "CodeName").toString(), cell(rows, r, "NodeSum").toInt() == 0 && selfId.size() > 5};
            c.subjects << s;
            c.idOfCode.insert(s.code, s.selfId);
        }
        return c;
    }
    // 检查 (PrepareStatementCheck) on the rows: "grid:code" of each subject it lists.
    QStringList checkListed(const QList<QStringList> &rows, int kind)
    {
        QStringList lines;
        for (const QStringList &row : rows)
            lines << row.join(QLatin1Char('\t'));
        const wire::OperationCall check = client->invoke(
            QStringLiteral("PrepareStatementCheck"), {{"Rows", lines.join(QLatin1Char('\n'))}, {"Kind", kind}, {"Month", 3}});
        EXPECT_TRUE(check.answer().ok());
        QStringList listed;
        for (const QVariantList &row : client->dataRequest(QStringLiteral("QueryProvider")).rows)
            listed << row.value(0).toString() + QLatin1Char(':') + row.value(1).toString();
        EXPECT_EQ(check.value("Result").toInt(), listed.size());
        return listed;
    }
};

// How often each leaf is named with each item word, a parent naming each of its leaves; and
// the columns each item word stands in.
struct Uses {
    QHash<QString, QHash<QString, int>> countOfLeaf;   // leaf -> item -> count
    QHash<QString, QSet<int>> columnsOfItem;
};

Uses usesOf(const StatementDefinition &s, const Chart &chart)
{
    Uses uses;
    for (const QStringList &row : s.rows)
        for (int c = 0; c < row.size(); ++c)
            for (const StatementFunctionCall &call : StatementFunctionCalls(row[c])) {
                uses.columnsOfItem[call.item].insert(c + 1);
                for (const QString &leaf : chart.leavesUnder(chart.idOfCode.value(call.code)))
                    ++uses.countOfLeaf[leaf][call.item];
            }
    return uses;
}

// A statement computed as the window computes it: row by row, left to right, each statement
// function answered from the figures of the leaves under the subject it names.
class Computed : public TFormulaGrid {
public:
    Computed(const QList<QStringList> &rows, int columns, const QHash<QString, QHash<QString, double>> &figures)
        : m_rows(rows), m_columns(columns)
    {
        const auto figure = [&figures](double &value, const QString &code, const QString &item) {
            value = 0;
            for (auto it = figures.cbegin(); it != figures.cend(); ++it)
                if (it.key().startsWith(code))
                    value += it.value().value(item);
            return true;
        };
        m_formula.OnCalcSY = figure;
        m_formula.OnCalcZCFZ = figure;
        m_formula.OnMessage = [](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); };
        for (int r = 0; r < m_rows.size(); ++r)
            for (int c = 0; c < m_columns; ++c) {
                QString shown;
                try {
                    m_formula.CalcCellFormula(*this, m_rows[r][c], shown);
                } catch (const ECalculate &e) {
                    ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": " << e.Message().toStdString();
                }
                m_rows[r][c] = shown;
            }
    }
    double value(int row, QChar column) const { return m_rows[row - 1][column.unicode() - u'A'].toDouble(); }

    int ColCount() const override { return m_columns + 1; }
    int RowCount() const override { return int(m_rows.size()) + 1; }
    QString CellText(int colIndex, int row) const override { return m_rows.value(row - 1).value(colIndex - 1); }
    double ReadAmount(const QString &text) const override { return text.toDouble(); }
    QString AmountText(double value) const override { return QString::number(value, 'f', 2); }

private:
    QList<QStringList> m_rows;
    int m_columns;
    TStatementFormula m_formula;
};

const QStringList kBalanceItems{QStringLiteral("期初借方"), QStringLiteral("期初贷方"), QStringLiteral("期末借方"),
                                QStringLiteral("期末贷方")};
const QStringList kProfitItems{QStringLiteral("本期借方累计"), QStringLiteral("本期贷方累计"), QStringLiteral("本年借方累计"),
                               QStringLiteral("本年贷方累计")};
const QString kIncomeClass = QStringLiteral("00003");
const QString kExpenseClass = QStringLiteral("00004");

} // namespace

TEST_F(StandardStatements, NewAndDemonstrationSetsHoldTheFilesDefinitionsInStoredForm)
{
    const StatementDefinitionFile file = shippedFile();
    EXPECT_EQ(file.standard, QStringLiteral("小企业会计准则 2013"));
    ASSERT_EQ(file.statements.size(), 4);
    for (const QString &set : {QStringLiteral("Books"), QStringLiteral("Demo")}) {
        logIn(set);
        const Chart c = chart();
        for (const StatementDefinition &s : file.statements) {
            QList<QStringList> stored;
            for (const QStringList &row : s.rows) {
                QStringList cells;
                for (const QString &text : row)
                    cells << StoredSubjectForm(text, [&](const QString &code) { return c.idOfCode.value(code); });
                stored << cells;
            }
            EXPECT_EQ(readStatementRows(*client, s.key, s.columns).rows, stored) << set.toStdString() << " " << s.key;
        }
        EXPECT_TRUE(readStatementRows(*client, -100, 8).rows[1][2].contains(QStringLiteral("ZCFZ(0000100003,期初借方)")));
    }
    EXPECT_EQ(statementOfKind(file, -1).key, -100);
    EXPECT_EQ(statementOfKind(file, -2).key, -200);
    EXPECT_EQ(statementOfKind(file, -3).key, -300);
    EXPECT_EQ(statementOfKind(file, -4).key, -400);
}

TEST_F(StandardStatements, EveryCodeNamedIsASubjectAndOnlyTaxesAreNamedByTheirParent)
{
    const Chart c = chart();
    QSet<QString> parents;
    for (const StatementDefinition &s : shippedFile().statements)
        for (const QStringList &row : s.rows)
            for (const QString &text : row)
                for (const StatementFunctionCall &call : StatementFunctionCalls(text)) {
                    if (!call.namesSubject()) {
                        // An item's inflow or outflow: a leaf of the set's cash-flow items.
                        EXPECT_EQ(client->queryRows(QStringLiteral("select NodeSum from AAAAAGJ where CodeName = '%1'").arg(call.code))
                                      .rows,
                                  QList<QVariantList>{{0}})
                            << call.code.toStdString();
                        continue;
                    }
                    ASSERT_TRUE(c.idOfCode.contains(call.code)) << call.code.toStdString();
                    if (c.leavesUnder(c.idOfCode[call.code]) != QList<QString>{c.idOfCode[call.code]})
                        parents << call.code;
                    EXPECT_EQ(c.idOfCode[call.code].size(), 10) << "a first-level subject: " << call.code.toStdString();
                }
    EXPECT_EQ(parents, QSet<QString>{QStringLiteral("2221")}) << "应交税费 stands for all its taxes";
}

TEST_F(StandardStatements, TheBalanceSheetNamesEveryLeafOnceForEachBalanceInItsColumns)
{
    const Chart c = chart();
    StatementDefinition sheet = statementOfKind(shippedFile(), -1);
    // The 其中 rows under 存货 show the balances of the stock subjects 存货 adds up: each names
    // its one subject, which 存货 names too; they are no second use.
    const QHash<QString, QString> parts{{QStringLiteral("其中：原材料"), QStringLiteral("1403")},
                                        {QStringLiteral("在产品"), QStringLiteral("4001")},
                                        {QStringLiteral("库存商品"), QStringLiteral("1405")},
                                        {QStringLiteral("周转材料"), QStringLiteral("1411")}};
    const QStringList &stock = sheet.rows[9];
    ASSERT_EQ(stock[0], QStringLiteral("存货"));
    for (int r = 10; r < 14; ++r) {
        QStringList &row = sheet.rows[r];
        const QString code = parts.value(row[0].trimmed());
        ASSERT_FALSE(code.isEmpty()) << row[0].toStdString();
        for (int column : {2, 3}) {
            QSet<QString> named;
            for (const StatementFunctionCall &call : StatementFunctionCalls(row[column]))
                named << call.code;
            EXPECT_EQ(named, QSet<QString>{code}) << row[0].toStdString() << " " << column;
            EXPECT_TRUE(stock[column].contains(QStringLiteral("ZCFZ(%1,").arg(code))) << code.toStdString();
            row[column].clear();
        }
    }
    const Uses uses = usesOf(sheet, c);
    // The receivables and payables whose balances are split by their side: each balance is
    // named twice (the balance and its test) in each of the two lines it may go to.
    const QSet<QString> split{c.idOfCode[QStringLiteral("1122")], c.idOfCode[QStringLiteral("2203")],
                              c.idOfCode[QStringLiteral("1123")], c.idOfCode[QStringLiteral("2202")]};
    for (const Subject &s : c.subjects) {
        if (!s.leaf)
            continue;
        for (const QString &item : kBalanceItems)
            EXPECT_EQ(uses.countOfLeaf.value(s.selfId).value(item), split.contains(s.selfId) ? 4 : 1)
                << s.code.toStdString() << " " << item.toStdString();
    }
    // 年初数 (C, G) from the opening balances, 期末数 (D, H) from the closing ones.
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("期初借方")), (QSet<int>{3, 7}));
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("期初贷方")), (QSet<int>{3, 7}));
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("期末借方")), (QSet<int>{4, 8}));
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("期末贷方")), (QSet<int>{4, 8}));
}

TEST_F(StandardStatements, TheProfitStatementNamesEveryIncomeAndExpenseLeafOnceForEachAmount)
{
    const Chart c = chart();
    const Uses uses = usesOf(statementOfKind(shippedFile(), -2), c);
    for (const Subject &s : c.subjects) {
        const bool profitAndLoss = c.classOf(s.selfId) == kIncomeClass || c.classOf(s.selfId) == kExpenseClass;
        if (!s.leaf)
            continue;
        for (const QString &item : kProfitItems)
            EXPECT_EQ(uses.countOfLeaf.value(s.selfId).value(item), profitAndLoss ? 1 : 0) << s.code.toStdString();
    }
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("本期借方累计")), QSet<int>{3}) << "本月数";
    EXPECT_EQ(uses.columnsOfItem.value(QStringLiteral("本年贷方累计")), QSet<int>{4}) << "本年累计数";
}

TEST_F(StandardStatements, LineNumbersAreUniqueAndFollowThePublishedFormats)
{
    const struct {
        int kind;
        QList<int> lineColumns;
        int lines;
    } statements[] = {{-1, {1, 5}, 53}, {-2, {1}, 32}, {-4, {1}, 9}};
    const StatementDefinitionFile file = shippedFile();
    for (const auto &expected : statements) {
        QList<int> numbers;
        for (const QStringList &row : statementOfKind(file, expected.kind).rows)
            for (int column : expected.lineColumns)
                if (!row[column].isEmpty())
                    numbers << row[column].toInt();
        std::sort(numbers.begin(), numbers.end());
        QList<int> oneToN;
        for (int n = 1; n <= expected.lines; ++n)
            oneToN << n;
        EXPECT_EQ(numbers, oneToN) << expected.kind;
    }
}

TEST_F(StandardStatements, ComputedOverAnyFiguresTheyAddUp)
{
    const Chart c = chart();
    QRandomGenerator random(20130101);
    QHash<QString, QHash<QString, double>> figures;
    for (const Subject &s : c.subjects)
        if (s.leaf)
            for (const QString &item : kBalanceItems + kProfitItems)
                figures[s.selfId][item] = double(random.bounded(1000000)) / 100;
    const auto sum = [&](const std::function<bool(const QString &)> &which, const QString &plus, const QString &minus) {
        double total = 0;
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            if (which(it.key()))
                total += it.value()[plus] - it.value()[minus];
        return total;
    };
    const auto all = [](const QString &) { return true; };
    const auto profitAndLoss = [&](const QString &id) { return c.classOf(id) == kIncomeClass || c.classOf(id) == kExpenseClass; };
    const auto income = [&](const QString &id) { return c.classOf(id) == kIncomeClass; };
    const auto expense = [&](const QString &id) { return c.classOf(id) == kExpenseClass; };
    const StatementDefinitionFile file = shippedFile();
    const auto computed = [&](int kind) {
        const StatementDefinition &s = statementOfKind(file, kind);
        return std::make_unique<Computed>(readStatementRows(*client, s.key, s.columns).rows, s.columns, figures);
    };

    // 资产总计 less 负债和所有者权益总计 is what the trial balance leaves over: nothing in books
    // that balance.
    const auto sheet = computed(-1);
    EXPECT_NEAR(sheet->value(32, u'C') - sheet->value(32, u'G'), sum(all, QStringLiteral("期初借方"), QStringLiteral("期初贷方")), 0.005);
    EXPECT_NEAR(sheet->value(32, u'D') - sheet->value(32, u'H'), sum(all, QStringLiteral("期末借方"), QStringLiteral("期末贷方")), 0.005);
    EXPECT_NEAR(sheet->value(2, u'D'),
                [&] {
                    double cash = 0;
                    for (const QString &code : {"1001", "1002", "1012"})
                        cash += figures[c.idOfCode[code]][QStringLiteral("期末借方")] - figures[c.idOfCode[code]][QStringLiteral("期末贷方")];
                    return cash;
                }(),
                0.005);

    // 净利润: income less expenses, of the month and of the year.
    const auto profit = computed(-2);
    EXPECT_NEAR(profit->value(32, u'C'),
                sum(income, QStringLiteral("本期贷方累计"), QStringLiteral("本期借方累计"))
                    - sum(expense, QStringLiteral("本期借方累计"), QStringLiteral("本期贷方累计")),
                0.005);
    EXPECT_NEAR(profit->value(32, u'D'),
                sum(income, QStringLiteral("本年贷方累计"), QStringLiteral("本年借方累计"))
                    - sum(expense, QStringLiteral("本年借方累计"), QStringLiteral("本年贷方累计")),
                0.005);

    // 未分配利润 of the distribution is the balance sheet's (nothing distributed by hand).
    const auto distribution = computed(-4);
    const QString yearProfit = c.idOfCode[QStringLiteral("3103")];
    const QString distributed = c.idOfCode[QStringLiteral("3104")];
    EXPECT_NEAR(distribution->value(9, u'C'),
                sum([&](const QString &id) { return profitAndLoss(id) || id == yearProfit; }, QStringLiteral("期末贷方"),
                    QStringLiteral("期末借方"))
                    + figures[distributed][QStringLiteral("期初贷方")] - figures[distributed][QStringLiteral("期初借方")],
                0.005);
}

// A receivable or payable balance on the other side goes to the line of that side: 应收账款
// and 预收账款 (line row 5, D and H) share 1122 and 2203, 预付账款 (row 6, D) and 应付账款
// (row 4, H) share 1123 and 2202; each line holds the positive balances of its side.
TEST_F(StandardStatements, ReceivablesAndPayablesAreSplitByTheSideOfTheirBalances)
{
    const Chart c = chart();
    const StatementDefinitionFile file = shippedFile();
    const StatementDefinition &definition = statementOfKind(file, -1);
    const QList<QStringList> rows = readStatementRows(*client, definition.key, definition.columns).rows;
    const struct {
        const char *first, *second;   // net closing balances, debit positive
        double firstNet, secondNet;
        int assetRow, liabilityRow;
        double asset, liability;
    } cases[] = {
        {"1122", "2203", 100, -500, 5, 5, 100, 500},    // each on its own side
        {"1122", "2203", -200, -500, 5, 5, 0, 700},     // 1122 in credit: 预收账款
        {"1122", "2203", 100, 50, 5, 5, 150, 0},        // 2203 in debit: 应收账款
        {"1123", "2202", 80, -300, 6, 4, 80, 300},
        {"1123", "2202", -30, -300, 6, 4, 0, 330},      // 1123 in credit: 应付账款
        {"1123", "2202", 80, 20, 6, 4, 100, 0},         // 2202 in debit: 预付账款
    };
    for (const auto &t : cases) {
        QHash<QString, QHash<QString, double>> figures;
        for (const auto &[code, net] : {std::pair{t.first, t.firstNet}, std::pair{t.second, t.secondNet}}) {
            // Both sides filled, so that only the net counts.
            figures[c.idOfCode[QString::fromLatin1(code)]][QStringLiteral("期末借方")] = 1000 + std::max(net, 0.0);
            figures[c.idOfCode[QString::fromLatin1(code)]][QStringLiteral("期末贷方")] = 1000 + std::max(-net, 0.0);
        }
        const Computed sheet(rows, definition.columns, figures);
        EXPECT_NEAR(sheet.value(t.assetRow, u'D'), t.asset, 0.005) << t.first << " " << t.firstNet << " " << t.secondNet;
        EXPECT_NEAR(sheet.value(t.liabilityRow, u'H'), t.liability, 0.005) << t.first << " " << t.firstNet << " " << t.secondNet;
    }
}

// 检查 on the shipped balance sheet and profit statement of a new set and of the demonstration
// set lists nothing: the netted receivables and payables, the parents that stand for their
// leaves and the class without subjects are all in order.
TEST_F(StandardStatements, ShippedStatementsPassTheirOwnCheck)
{
    const StatementDefinitionFile file = shippedFile();
    for (const QString &set : {QStringLiteral("Books"), QStringLiteral("Demo")})
        for (const int kind : {-1, -2}) {
            logIn(set);
            const StatementDefinition &s = statementOfKind(file, kind);
            EXPECT_EQ(checkListed(readStatementRows(*client, s.key, s.columns).rows, kind), QStringList())
                << set.toStdString() << " " << kind;
        }
}

// The 其中 rows under 存货 name stock subjects 存货 names too, and 检查 lets them be; but a
// leaf named in two totals, or in a 其中 row while the row it breaks down leaves it out, is
// listed.
TEST_F(StandardStatements, TheCheckLetsABreakdownRowNameOnlyWhatItsRowAddsUp)
{
    const StatementDefinition &s = statementOfKind(shippedFile(), -1);
    const QList<QStringList> shipped = readStatementRows(*client, s.key, s.columns).rows;
    const int otherCurrentAssets = 14, goods = 12;   // 其他流动资产, 　　　　库存商品 (from 0)
    ASSERT_EQ(shipped[otherCurrentAssets][0], QStringLiteral("其他流动资产"));
    ASSERT_EQ(shipped[goods][0].trimmed(), QStringLiteral("库存商品"));
    const QString opening = QStringLiteral("+ZCFZ(%1,期初借方)-ZCFZ(%1,期初贷方)");
    const QString closing = QStringLiteral("+ZCFZ(%1,期末借方)-ZCFZ(%1,期末贷方)");
    const struct {
        const char *what;
        int row;
        const char *added;
        QStringList listed;
    } cases[] = {
        {"库存商品 in 其他流动资产 as well as in 存货", otherCurrentAssets, "1405", {QStringLiteral("1:1405")}},
        {"其他流动资产's subject in the breakdown of 存货", goods, "1901", {QStringLiteral("1:1901")}},
    };
    for (const auto &t : cases) {
        QList<QStringList> rows = shipped;
        rows[t.row][2] += opening.arg(QLatin1String(t.added));
        rows[t.row][3] += closing.arg(QLatin1String(t.added));
        EXPECT_EQ(checkListed(rows, -1), t.listed) << t.what;
    }
}

TEST(StandardStatementsOfOlderSets, ASetMadeBeforeTheStatementsGetsThemWhenOpened)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    {
        // The set as the schema before the statements (and the steps after them) left it.
        ExecOnSet(server, QStringLiteral("Old"), kUndoJournalCarryStep + kUndoCashFlowLockStep + kUndoPayrollVoucherStep + kUndoFixedAssetChangesStep + kUndoStatementChecksStep + kUndoCashierRegistersStep + kUndoPieceWageStep + kUndoFixedAssetStep);
        server::Database old = openServerDatabase(server, QStringLiteral("Old"));
        old.executeScript(QStringLiteral("DROP TABLE AAAAAGK; DROP TABLE AAAAAGN; DROP TABLE StatementBatchSweep; DROP VIEW BooksOpened;"
                                         "DROP VIEW AAAACBK; DROP TABLE AAAAAHX; DROP TABLE AAAAAHU; DROP TABLE AAAAAHT;"
                                         "DROP TABLE AAAAAHV; DROP TABLE CashierCloseLog;"
                                         "DROP TABLE AAAAAIR; DROP TABLE AAAAAIO; DROP TABLE AAAAAIP;"));
        old.setUserVersion(53);
    }
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    EXPECT_EQ(readStatementRows(client, -100, 8).rows.size(), 32);
    EXPECT_EQ(readStatementRows(client, -200, 4).rows.size(), 32);
    EXPECT_EQ(readStatementRows(client, -400, 4).rows.size(), 9);
    EXPECT_EQ(readStatementRows(client, -300, 3).rows.size(), 25);
    EXPECT_EQ(client.queryRows(QStringLiteral("select SelfID from AAAAAGN where Tag = 0")).rows.size(), 4);
    // With the shipped checks of every set and the ten analysis sheets.
    EXPECT_EQ(client.queryRows(QStringLiteral("select distinct Tag from AAAAAGL")).rows.size(), 4);
    EXPECT_EQ(client.queryRows(QStringLiteral("select SelfID from AAAAAGT")).rows.size(), 10);
}

TEST(StandardStatementsOfOlderSets, ASetMadeBeforeTheCashFlowStatementGetsItWhenOpenedAndKeepsTheOthers)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    // The set as the program before the cash-flow statement left it, with a definition of its own.
    ExecOnSet(server, QStringLiteral("Old"),
              QStringLiteral("DELETE FROM AAAAAGK WHERE SelfID = -300; UPDATE AAAAAGK SET A = '自己的' WHERE SelfID = -200;"));
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    EXPECT_EQ(readStatementRows(client, -300, 3).rows.size(), 25);
    EXPECT_EQ(readStatementRows(client, -200, 4).rows.value(0).value(0), QStringLiteral("自己的"));
}
