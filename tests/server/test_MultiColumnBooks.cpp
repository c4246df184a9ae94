// The multi-column books on the wire (AAAABGU): the columns of a saved scheme, and the
// voucher rows in groups of twenty columns, each column's debit and credit over the rows
// equal to hledger's for its subject, to the cent.

#include "BooksFixture.h"

namespace {

using oracle::Query;
using oracle::Side;
using seeded::cell;
using seeded::exact;

constexpr int kScheme = 7;           // a scheme of 25 columns
constexpr int kChildScheme = 8;      // a scheme of a parent subject, its columns never saved

class MultiColumnBooksTest : public SeededBooksTest {
protected:
    struct Answer {
        int code = 0;
        wire::DataPacket rows;
    };

    static void SetUpTestSuite()
    {
        SeededBooksTest::SetUpTestSuite();
        // Twenty plain subjects, then the five that carry items: the unit subject falls in
        // the second group.
        columns = subjects->plain.mid(0, 20);
        columns << subjects->byUnit << subjects->byDepartment << subjects->byEmployee << subjects->byQuantity
                << subjects->inForeign;
        QString sql = QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, SelfID, DIRECTION) VALUES (%1, '%2', 'd');")
                          .arg(kScheme)
                          .arg(subjects->plain.value(0).left(5));
        for (int k = 0; k < columns.size(); ++k)
            sql += QStringLiteral("INSERT INTO ASONCOL (ORDERID, Position, SelfID) VALUES (%1, %2, '%3');").arg(kScheme).arg(k).arg(columns[k]);
        auto client = logIn();
        parentOfUnit = seeded::queryRows(*client, QStringLiteral("SELECT ParentID FROM AAAAAGE WHERE SelfID = '%1'").arg(subjects->byUnit))
                           .rows.value(0)
                           .value(0)
                           .toString();
        sql += QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, SelfID, DIRECTION) VALUES (%1, '%2', 'l');").arg(kChildScheme).arg(parentOfUnit);
        onSetFile(sql);
    }

    static Answer call(wire::WireClient &client, const QVariantMap &more)
    {
        QVariantMap values{{QStringLiteral("@cMode"), QStringLiteral("R")},      {QStringLiteral("@OperateID"), QStringLiteral("00000")},
                           {QStringLiteral("@DbName"), QStringLiteral("CW_ASONCOLNDX")}, {QStringLiteral("@lSPeriod"), 2},
                           {QStringLiteral("@lEPeriod"), 3},                     {QStringLiteral("@lCheck"), 0},
                           {QStringLiteral("@lOrderIdNdx"), kScheme},            {QStringLiteral("@lOrderId"), kScheme},
                           {QStringLiteral("@DidTimes"), 0}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        const seeded::ProcedureAnswer a = seeded::callProcedure(client, QStringLiteral("AAAABGU"), values, true);
        return {a.params.value(0).value.toInt(), a.packet};
    }

    static Decimal hledgerSide(const QString &subject, Side side, bool postedOnly, const QStringList &tags = {})
    {
        Query q{periodStart(2), afterPeriod(3), postedOnly, oracle::Measure::Amount, side, false};
        q.tags = tags;
        return hledger->sum(subject, q);
    }

    // Each column's debit and credit summed over the rows of a group.
    static std::pair<Decimal, Decimal> columnSums(const wire::DataPacket &rows, const QString &code)
    {
        Decimal debit, credit;
        for (int row = 0; row < rows.rows.size(); ++row) {
            debit = debit + exact(cell(rows, row, QStringLiteral("debit") + code));
            credit = credit + exact(cell(rows, row, QStringLiteral("lend") + code));
        }
        return {debit, credit};
    }

    static QList<qint64> billsOf(const wire::DataPacket &rows)
    {
        QList<qint64> bills;
        for (int row = 0; row < rows.rows.size(); ++row)
            bills << cell(rows, row, QStringLiteral("BillID")).toLongLong();
        return bills;
    }

    static QStringList columns;
    static QString parentOfUnit;
};

QStringList MultiColumnBooksTest::columns;
QString MultiColumnBooksTest::parentOfUnit;

// 25 columns in two groups: the same vouchers in both, and every column's figures equal
// hledger's for its subject, posted only and with the unposted vouchers.
TEST_F(MultiColumnBooksTest, TwoGroupsOfColumnsEqualHledgerPerSubject)
{
    ASSERT_TRUE(oracle::hledgerAvailable());
    auto client = logIn();
    const Answer head = call(*client, {{QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}});
    ASSERT_EQ(head.code, 0);
    ASSERT_EQ(head.rows.rows.size(), 25);
    QStringList codes;
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(cell(head.rows, k, QStringLiteral("SelfID")).toString(), columns[k]);
        EXPECT_FALSE(cell(head.rows, k, QStringLiteral("LongName")).toString().isEmpty());
        codes << cell(head.rows, k, QStringLiteral("CodeName")).toString();
    }
    for (bool withUnposted : {false, true}) {
        const Answer first = call(*client, {{QStringLiteral("@lCheck"), int(withUnposted)}});
        const Answer second = call(*client, {{QStringLiteral("@lCheck"), int(withUnposted)}, {QStringLiteral("@DidTimes"), 1}});
        ASSERT_EQ(first.code, 0);
        ASSERT_EQ(second.code, 0);
        EXPECT_EQ(first.rows.fields.size(), 5 + 2 * 20);
        EXPECT_EQ(second.rows.fields.size(), 5 + 2 * 5);
        EXPECT_EQ(billsOf(first.rows), billsOf(second.rows));
        // The vouchers of the range with a line on any column, whatever their items.
        const QString expectBills = QStringLiteral(
            "SELECT DISTINCT h.BillID FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 AND "
            "l.Period BETWEEN 2 AND 3 AND l.AccountID IN ('%1')%2");
        QList<qint64> expected;
        for (const QVariantList &r : seeded::queryRows(*client, expectBills.arg(columns.join(QStringLiteral("','")),
                                                                                 withUnposted ? QString() : QStringLiteral(" AND h.ACCOUNTE <> ''")))
                                         .rows)
            expected << r[0].toLongLong();
        QList<qint64> listed = billsOf(first.rows);
        EXPECT_EQ(QSet<qint64>(listed.begin(), listed.end()).size(), listed.size()) << "one row per voucher";
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        ASSERT_FALSE(listed.isEmpty());
        for (int row = 1; row < first.rows.rows.size(); ++row)
            EXPECT_LE(cell(first.rows, row - 1, QStringLiteral("DATE")).toString(), cell(first.rows, row, QStringLiteral("DATE")).toString());
        int columnsWithFigures = 0;
        for (int k = 0; k < 25; ++k) {
            const auto [debit, credit] = columnSums(k < 20 ? first.rows : second.rows, codes[k]);
            EXPECT_EQ(debit, hledgerSide(columns[k], Side::Debit, !withUnposted)) << k;
            EXPECT_EQ(credit, hledgerSide(columns[k], Side::Credit, !withUnposted)) << k;
            columnsWithFigures += debit.isZero() && credit.isZero() ? 0 : 1;
        }
        EXPECT_GE(columnsWithFigures, 5);   // both groups carry figures, not zeros alone
    }
}

// The book of one customer: only the lines with that customer count.
TEST_F(MultiColumnBooksTest, OneCustomersRowsEqualHledgerForTheCustomer)
{
    auto client = logIn();
    const QString code =
        seeded::queryRows(*client, QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = '%1'").arg(subjects->byUnit)).rows[0][0].toString();
    int customersWithRows = 0;
    for (const QString &unit : subjects->units) {
        const Answer a = call(*client, {{QStringLiteral("@ClientID"), unit}, {QStringLiteral("@DidTimes"), 1}});
        ASSERT_EQ(a.code, 0);
        const QStringList tag{QStringLiteral("unit=") + unit};
        const auto [debit, credit] = columnSums(a.rows, code);
        EXPECT_EQ(debit, hledgerSide(subjects->byUnit, Side::Debit, true, tag)) << unit.toStdString();
        EXPECT_EQ(credit, hledgerSide(subjects->byUnit, Side::Credit, true, tag)) << unit.toStdString();
        customersWithRows += a.rows.rows.isEmpty() ? 0 : 1;
    }
    EXPECT_GE(customersWithRows, 2);
}

// A scheme whose columns were never saved reads its subject's children.
TEST_F(MultiColumnBooksTest, SchemeWithoutColumnsReadsTheSubjectsChildren)
{
    auto client = logIn();
    const Answer head = call(*client, {{QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}, {QStringLiteral("@lOrderId"), kChildScheme}});
    ASSERT_EQ(head.code, 0);
    QStringList children;
    for (const QVariantList &r :
         seeded::queryRows(*client, QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE ParentID = '%1' AND Deleted = 0 ORDER BY CodeName").arg(parentOfUnit)).rows)
        children << r[0].toString();
    ASSERT_EQ(head.rows.rows.size(), children.size());
    ASSERT_TRUE(children.contains(subjects->byUnit));
    const Answer rows = call(*client, {{QStringLiteral("@lOrderId"), kChildScheme}, {QStringLiteral("@lCheck"), 1}});
    ASSERT_EQ(rows.code, 0);
    for (int k = 0; k < children.size() && k < 20; ++k) {
        EXPECT_EQ(cell(head.rows, k, QStringLiteral("SelfID")).toString(), children[k]);
        const auto [debit, credit] = columnSums(rows.rows, cell(head.rows, k, QStringLiteral("CodeName")).toString());
        EXPECT_EQ(debit, hledgerSide(children[k], Side::Debit, false)) << k;
        EXPECT_EQ(credit, hledgerSide(children[k], Side::Credit, false)) << k;
    }
}

// Only reading is served, and only the three objects: anything else is refused.
TEST_F(MultiColumnBooksTest, RefusesWhatIsNotAReadOfTheThreeObjects)
{
    auto client = logIn();
    const struct {
        const char *name;
        QVariantMap values;
        int code;
    } cases[] = {
        {"a table name", {{QStringLiteral("@DbName"), QStringLiteral("AAAAAHO")}}, -2},
        {"SQL in the name", {{QStringLiteral("@DbName"), QStringLiteral("ASONCOL; DROP TABLE ASONCOL")}}, -2},
        {"empty name", {{QStringLiteral("@DbName"), QString()}}, -2},
        {"a write", {{QStringLiteral("@cMode"), QStringLiteral("A")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}}, -2},
        {"a delete of a column", {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}}, -2},
        {"a delete of no scheme",
         {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOLNDX")}, {QStringLiteral("@lOrderId"), 999}},
         -1},
        {"unknown scheme", {{QStringLiteral("@lOrderId"), 999}}, -1},
        {"periods reversed", {{QStringLiteral("@lSPeriod"), 3}, {QStringLiteral("@lEPeriod"), 2}}, -2},
        {"a group past the columns", {{QStringLiteral("@DidTimes"), 2}}, -2},
        {"a negative group", {{QStringLiteral("@DidTimes"), -1}}, -2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call(*client, c.values).code, c.code) << c.name;
    const Answer schemes = call(*client, {{QStringLiteral("@DbName"), QStringLiteral("asoncolndx")}});
    ASSERT_EQ(schemes.code, 0);
    EXPECT_EQ(schemes.rows.rows.size(), 3);   // the demonstration set's own and the two above
    EXPECT_EQ(seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM ASONCOL")).rows[0][0].toInt(), 25);
}

// Deleting a scheme takes its columns with it and leaves the other schemes.
TEST_F(MultiColumnBooksTest, DeletingASchemeTakesItsColumns)
{
    constexpr int kDropped = 9;
    onSetFile(QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, SelfID, DIRECTION) VALUES (%1, '%2', 'd');"
                             "INSERT INTO ASONCOL (ORDERID, Position, SelfID) VALUES (%1, 0, '%3');")
                  .arg(kDropped)
                  .arg(subjects->byEmployee, subjects->byEmployee));
    auto client = logIn();
    const auto count = [&](const char *table) {
        return seeded::queryRows(*client, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).rows[0][0].toInt();
    };
    const int schemes = count("ASONCOLNDX"), columnsBefore = count("ASONCOL");
    const Answer dropped = call(*client, {{QStringLiteral("@cMode"), QStringLiteral("D")},
                                          {QStringLiteral("@DbName"), QStringLiteral("ASONCOLNDX")},
                                          {QStringLiteral("@lOrderIdNdx"), kDropped},
                                          {QStringLiteral("@lOrderId"), kDropped}});
    EXPECT_EQ(dropped.code, 0);
    EXPECT_EQ(count("ASONCOLNDX"), schemes - 1);
    EXPECT_EQ(count("ASONCOL"), columnsBefore - 1);
    EXPECT_EQ(call(*client, {{QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}, {QStringLiteral("@lOrderId"), kDropped}}).code, -1);
    EXPECT_EQ(call(*client, {{QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}}).rows.rows.size(), 25);
}

} // namespace
