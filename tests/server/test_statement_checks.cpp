// The statements' check formulas, rounding-balance formulas and the report items of the
// financial analysis on the server: the shipped checks hold on the demonstration set's saved
// statements and name the check that a broken definition breaks; the sets are saved whole
// under their rights and only by the server; and each report item is the statement's figure
// for the month, quarter or year.

#include "StatementCalls.h"
#include "StatementComputeCalls.h"
#include "StatementDefinitionFile.h"
#include "StatementSheet.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// The demonstration set with its books and the statements of its closed months.
class StatementChecks : public StandardSetsTest {
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        server->extraArguments = {QStringLiteral("--demo")};
        ASSERT_TRUE(server->start());
    }
    void SetUp() override { logIn(QStringLiteral("Demo")); }

    struct Check {
        int leftType, rightType;
        QString left, right;
    };
    QList<Check> checks(int set)
    {
        QList<Check> found;
        const wire::DataPacket rows =
            client->queryRows(QStringLiteral("Set NoCount ON\r\nSelect * from AAAAAGL where Tag=%1 Order by ID").arg(set));
        for (int r = 0; r < rows.rows.size(); ++r)
            found << Check{cell(rows, r, "LTypeID").toInt(), cell(rows, r, "RTypeID").toInt(),
                           cell(rows, r, "LFormula").toString(), cell(rows, r, "RFormula").toString()};
        return found;
    }
    // The stored cells of a statement's working head, as the check window reads them.
    TStatementSheet storedCells(int kind)
    {
        TStatementSheet sheet;
        sheet.MinimumRows = 200;
        const wire::DataPacket rows = client->queryRows(
            QStringLiteral("Set NoCount ON\r\nSelect a.* from AAAAAGK a, AAAAAGN b where b.Tag=%1 and b.SelfID=a.SelfID Order by a.ID")
                .arg(kind * 1000));
        for (int r = 0; r < rows.rows.size(); ++r) {
            QStringList cells;
            for (char c = 'A'; c <= 'Z'; ++c)
                cells << cell(rows, r, QByteArray(1, c).constData()).toString();
            sheet.Rows << cells;
        }
        return sheet;
    }
    // The checks of the set that do not hold, as "left = right".
    QStringList failing(int set, const QHash<int, TStatementSheet> &sheets)
    {
        QStringList broken;
        const TStatementFormula evaluator;
        for (const Check &c : checks(set)) {
            const TStatementSheet &l = sheets[set == 0 ? StatementKindOfCheckType(c.leftType) : set];
            const TStatementSheet &r = sheets[set == 0 ? StatementKindOfCheckType(c.rightType) : set];
            const double left = l.ReadAmount(EvaluateCheckSide(evaluator, l, c.left));
            const double right = r.ReadAmount(EvaluateCheckSide(evaluator, r, c.right));
            if (std::abs(left - right) > 0.00001)
                broken << c.left + QStringLiteral(" = ") + c.right;
        }
        return broken;
    }
    QHash<int, TStatementSheet> savedStatements()
    {
        QHash<int, TStatementSheet> sheets;
        for (int kind : {-1, -2, -3, -4}) {
            sheets.insert(kind, storedCells(kind));
            EXPECT_GE(sheets[kind].Rows.size(), 9) << "the demonstration set saved statement " << kind;
        }
        return sheets;
    }
    int saveChecks(int set, const QString &pairs)
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("SaveCheckFormulas"), {{"Tag", set},
                                                                                              {"Pairs", pairs}});
        return call.value("Result").toInt();
    }
    int saveRounding(int kind, const QString &memo, int places)
    {
        const wire::OperationCall answered = client->invoke(QStringLiteral("SaveRoundingFormulas"), {{"Kind", kind},
                                                                                                     {"Memo", memo},
                                                                                                     {"Places", places}});
        return answered.value("Result").toInt();
    }
    struct ItemAnswer {
        QString total, kind, comment;
        int note = 0;
    };
    ItemAnswer item(int number, int key)
    {
        const seeded::ProcedureAnswer a = seeded::callProcedure(
            *client, QStringLiteral("AAAABEF"),
            {{QStringLiteral("@nRec"), number}, {QStringLiteral("@nPeriod"), key}, {QStringLiteral("@nIniPeriod"), 1},
             {QStringLiteral("@nComment"), 0}, {QStringLiteral("@sComment"), QString()},
             {QStringLiteral("@sItemKind"), QString()}, {QStringLiteral("@sTotal"), QStringLiteral("0")}});
        return {seeded::paramValue(a.params, QStringLiteral("@sTotal")).toString(),
                seeded::paramValue(a.params, QStringLiteral("@sItemKind")).toString(),
                seeded::paramValue(a.params, QStringLiteral("@sComment")).toString(),
                seeded::paramValue(a.params, QStringLiteral("@nComment")).toInt()};
    }
};

} // namespace

TEST_F(StatementChecks, TheShippedChecksHoldOnTheDemonstrationSetsStatements)
{
    const QHash<int, TStatementSheet> sheets = savedStatements();
    for (int set : {-1, -2, -4, 0}) {
        EXPECT_FALSE(checks(set).isEmpty()) << set;
        EXPECT_EQ(failing(set, sheets), QStringList()) << set;
    }
    // They hold on figures, not on zeros.
    EXPECT_GT(sheets[-1].ReadAmount(sheets[-1].CellText(4, 32)), 0);
    EXPECT_NE(sheets[-2].ReadAmount(sheets[-2].CellText(4, 32)), 0);
}

// A balance sheet whose equity total leaves out the undistributed profit no longer balances;
// one whose grand total leaves out the equity fails the checks of that total too.
TEST_F(StatementChecks, ABrokenDefinitionFailsTheChecksThatReadIt)
{
    QList<QStringList> definition = storedDefinition(*client, -100, 8);
    ASSERT_GE(definition.size(), 32);
    ASSERT_EQ(definition[30][4], QStringLiteral("所有者权益（或股东权益）合计"));
    definition[30][7] = QStringLiteral("=H27+H28+H29");   // 未分配利润 (H30) left out
    const ComputedStatement broken = computeStatement(*client, definition, -1, 2);
    ASSERT_TRUE(broken.failure.isEmpty()) << broken.failure.toStdString();
    QHash<int, TStatementSheet> sheets = savedStatements();
    sheets[-1].Rows.clear();
    for (const QStringList &row : broken.values)
        sheets[-1].Rows << row;
    EXPECT_EQ(failing(-1, sheets), (QStringList{QStringLiteral("=D32 = =H32")}));
    EXPECT_EQ(failing(0, sheets), QStringList()) << "the balance sheet's cash is not touched";

    definition = storedDefinition(*client, -100, 8);
    definition[31][7] = QStringLiteral("=H19");   // the total of liabilities and equity
    const ComputedStatement total = computeStatement(*client, definition, -1, 2);
    sheets[-1].Rows.clear();
    for (const QStringList &row : total.values)
        sheets[-1].Rows << row;
    EXPECT_EQ(failing(-1, sheets), (QStringList{QStringLiteral("=D32 = =H32"), QStringLiteral("=H19+H31 = =H32")}));
}

TEST_F(StatementChecks, ASetIsSavedWholeUnderItsRight)
{
    const QList<Check> before = checks(0);
    ASSERT_EQ(saveChecks(0, QStringLiteral("1\t=D32\t2\t=C1\n\t\t\t\n3\t=C25+'x'\t0\t=D2\n")), 0);
    const QList<Check> saved = checks(0);
    ASSERT_EQ(saved.size(), 3) << "an empty pair between filled ones stays";
    EXPECT_EQ(saved[0].leftType, 1);
    EXPECT_EQ(saved[1].left, QString());
    EXPECT_EQ(saved[2].left, QStringLiteral("=C25+'x'")) << "a quote is kept";
    EXPECT_EQ(saved[2].leftType, 3);

    const struct {
        int set;
        const char *pairs;
    } refused[] = {
        {-3, "0\t=C1\t0\t=C2"},     // no set inside the cash-flow statement
        {-1, "1\t=C1\t0\t=C2"},     // a type inside one statement
        {0, "4\t=C1\t0\t=C2"},      // no such statement
        {0, "0\t=C1\t0"},           // a field missing
        {0, "x\t=C1\t0\t=C2"},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(saveChecks(r.set, QString::fromUtf8(r.pairs)), -1) << r.pairs;
        EXPECT_EQ(checks(0).size(), 3) << r.pairs;
    }
    ASSERT_EQ(saveChecks(-4, QString()), 0);
    EXPECT_TRUE(checks(-4).isEmpty()) << "an empty grid empties the set";

    // Without 表内、表间关系 nothing is saved, and client SQL writes no check at all.
    logIn(QStringLiteral("Demo"), operatorWithRights(only({212, 213})));
    EXPECT_THROW(saveChecks(0, QString()), ServerError);
    EXPECT_THROW(client->openQuery(QStringLiteral("Delete AAAAAGL where Tag=0")), ServerError);
    setOperatorRights(only({159}));
    EXPECT_THROW(client->openQuery(QStringLiteral("Delete AAAAAGL where Tag=0")), ServerError);
    EXPECT_EQ(checks(0).size(), 3);
    QString pairs;
    for (const Check &c : before)
        pairs += QStringLiteral("%1\t%2\t%3\t%4\n").arg(c.leftType).arg(c.left).arg(c.rightType).arg(c.right);
    EXPECT_EQ(saveChecks(0, pairs), 0);
    EXPECT_EQ(checks(0).size(), before.size());
}

TEST_F(StatementChecks, RoundingFormulasAreSavedWithTheirPlaces)
{
    ASSERT_EQ(saveRounding(-1, QStringLiteral("D32\nD16+D31\nH32\nH19+H31"), 3), 0);
    ASSERT_EQ(saveRounding(-1, QStringLiteral("D32\nD16+D31"), 4), 0);
    const wire::DataPacket row =
        client->queryRows(QStringLiteral("Set NoCount ON\r\nSelect Digital,Memo from AAAAAGQ where SelfID=-1"));
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(cell(row, 0, "Digital").toInt(), 4);
    EXPECT_EQ(cell(row, 0, "Memo").toString(), QStringLiteral("D32\nD16+D31"));
    EXPECT_EQ(saveRounding(-1, QString(), 7), -1);
    EXPECT_EQ(saveRounding(-1, QString(), -1), -1);
    EXPECT_EQ(saveRounding(987654, QString(), 2), -1) << "no such report type";
    logIn(QStringLiteral("Demo"), operatorWithRights(only({152, 212})));
    EXPECT_THROW(saveRounding(-1, QString(), 2), ServerError);
    EXPECT_THROW(client->openQuery(QStringLiteral("Update AAAAAGQ Set Digital=1")), ServerError);
}

// Items as the month's statements give them: a closing balance the month's (the quarter's
// last month, the current period for the year), an opening one the month before's (January:
// the year's opening column), a month's amount the month's (summed over a quarter; the year
// total for the year).
TEST_F(StatementChecks, ReportItemsAreTheStatementsFigures)
{
    const ComputedStatement sheet1 = computeStoredStatement(*client, -100, 1), sheet2 = computeStoredStatement(*client, -100, 2),
                            sheet3 = computeStoredStatement(*client, -100, 3);
    const ComputedStatement profit1 = computeStoredStatement(*client, -200, 1), profit2 = computeStoredStatement(*client, -200, 2),
                            profit3 = computeStoredStatement(*client, -200, 3);
    const auto amount = [](const ComputedStatement &s, QChar column, int row) { return s.amount(column, row); };
    const auto value = [&](int number, int key) { return Decimal::parse(item(number, key).total).value_or(Decimal()); };
    ASSERT_NE(amount(sheet2, u'D', 32), amount(sheet1, u'D', 32)) << "the months differ";
    const struct {
        int number, key;
        Decimal expected;
    } cases[] = {
        {11, 1, amount(sheet1, u'D', 32)},  {11, 2, amount(sheet2, u'D', 32)},  {11, 21, amount(sheet3, u'D', 32)},
        {11, 14, amount(sheet3, u'D', 32)}, {24, 2, amount(sheet1, u'D', 32)},  {24, 1, amount(sheet1, u'C', 32)},
        {24, 21, amount(sheet1, u'C', 32)}, {24, 13, amount(sheet1, u'C', 32)}, {18, 3, amount(sheet3, u'H', 31)},
        {31, 2, amount(profit2, u'C', 1)},  {31, 21, amount(profit1, u'C', 1) + amount(profit2, u'C', 1) + amount(profit3, u'C', 1)},
        {31, 14, amount(profit3, u'D', 1)}, {45, 2, amount(profit1, u'C', 1)},  {45, 1, Decimal()},
        {41, 3, amount(profit3, u'C', 32)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(c.number, c.key).toString(), c.expected.toString()) << "item " << c.number << " key " << c.key;
    EXPECT_EQ(item(11, 3).kind, QStringLiteral("期末"));
    EXPECT_EQ(item(31, 3).kind, QStringLiteral("本月数"));

    const ItemAnswer missingItem = item(999, 3), missingReport = item(11, 4);
    EXPECT_EQ(missingItem.note, -2);
    EXPECT_TRUE(missingItem.comment.startsWith(u'3')) << missingItem.comment.toStdString();
    EXPECT_EQ(missingReport.note, -1) << "April is after the current period";
    EXPECT_EQ(missingReport.comment, QStringLiteral("4月资产负债表"));
}

// Many items for many keys in one call answer as each asked alone: the statements computed
// once for the call give every month, quarter and year its own figures; a missing item or
// month says so; a list that is not of numbers is refused.
TEST_F(StatementChecks, ItemsAskedTogetherAnswerAsEachAlone)
{
    const QList<int> numbers{11, 24, 18, 31, 45, 41, 999}, keys{1, 2, 3, 4, 13, 14, 21, 22};
    QStringList numberTexts, keyTexts;
    for (int n : numbers)
        numberTexts << QString::number(n);
    for (int k : keys)
        keyTexts << QString::number(k);
    const wire::OperationCall call =
        client->invoke(QStringLiteral("PrepareAnalysisItems"), {{"Items", numberTexts.join(u',')}, {"Keys", keyTexts.join(u',')}});
    ASSERT_EQ(call.value("Result").toInt(), numbers.size() * keys.size());
    const wire::DataPacket rows = client->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), numbers.size() * keys.size());
    int r = 0;
    for (int number : numbers)
        for (int key : keys) {
            const ItemAnswer alone = item(number, key);
            EXPECT_EQ(cell(rows, r, "ItemNo").toInt(), number);
            EXPECT_EQ(cell(rows, r, "PeriodKey").toInt(), key);
            EXPECT_EQ(cell(rows, r, "Total").toString(), alone.total) << "item " << number << " key " << key;
            EXPECT_EQ(cell(rows, r, "Comment").toInt(), alone.note) << "item " << number << " key " << key;
            EXPECT_EQ(cell(rows, r, "CommentText").toString(), alone.comment) << "item " << number << " key " << key;
            EXPECT_EQ(cell(rows, r, "ItemKind").toString(), alone.kind) << "item " << number << " key " << key;
            ++r;
        }
    EXPECT_NE(cell(rows, 0, "Total").toString(), cell(rows, 1, "Total").toString()) << "January and February differ";

    const wire::OperationCall bad =
        client->invoke(QStringLiteral("PrepareAnalysisItems"), {{"Items", QStringLiteral("11,x")}, {"Keys", QStringLiteral("1")}});
    EXPECT_EQ(bad.value("Result").toInt(), -2);
}
