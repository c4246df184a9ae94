// The multi-column books on the wire (AAAABGU): the columns of a saved scheme, and the
// voucher rows in groups of twenty columns, each column's debit and credit over the rows
// equal to hledger's for its subject, to the cent.

#include "BooksFixture.h"

#include <QScopeGuard>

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
        QString sql = QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (%1, '00000', '%2', 'd');")
                          .arg(kScheme)
                          .arg(subjects->plain.value(0).left(5));
        for (int k = 0; k < columns.size(); ++k)
            sql += QStringLiteral("INSERT INTO ASONCOL (ORDERID, Position, SelfID) VALUES (%1, %2, '%3');").arg(kScheme).arg(k).arg(columns[k]);
        auto client = logIn();
        parentOfUnit = seeded::queryRows(*client, QStringLiteral("SELECT ParentID FROM AAAAAGE WHERE SelfID = '%1'").arg(subjects->byUnit))
                           .rows.value(0)
                           .value(0)
                           .toString();
        sql += QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (%1, '00000', '%2', 'l');").arg(kChildScheme).arg(parentOfUnit);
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

// Only the modes of the books and their set-up, and only the three objects: anything else
// is refused.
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
        {"a delete of no column",
         {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}, {QStringLiteral("@lOrderId"), 99}},
         -1},
        {"an unknown mode", {{QStringLiteral("@cMode"), QStringLiteral("X")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")}}, -2},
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
    onSetFile(QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (%1, '00000', '%2', 'd');"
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

// ---- the set-up: heads and columns written together ------------------------------------

class MultiColumnSetupTest : public MultiColumnBooksTest {
protected:
    static Answer setUp(wire::WireClient &client, const char *mode, const char *object, const QVariantMap &more)
    {
        QVariantMap values{{QStringLiteral("@cMode"), QString::fromLatin1(mode)}, {QStringLiteral("@DbName"), QString::fromLatin1(object)},
                           {QStringLiteral("@lSPeriod"), 0},                       {QStringLiteral("@lEPeriod"), 0},
                           {QStringLiteral("@lOrderIdNdx"), 0},                    {QStringLiteral("@lOrderId"), 0}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        return call(client, values);
    }

    // Parents of two or more live children with lines in periods 2 and 3 and no scheme yet,
    // the busiest first.
    static QStringList freeParents(wire::WireClient &client)
    {
        QStringList parents;
        for (const QVariantList &r : seeded::queryRows(client, QStringLiteral(
                 "SELECT p.SelfID FROM AAAAAGE p WHERE p.Deleted = 0 AND p.SelfID NOT IN (SELECT SelfID FROM ASONCOLNDX) "
                 "AND (SELECT count(*) FROM AAAAAGE c WHERE c.ParentID = p.SelfID AND c.Deleted = 0) >= 2 "
                 "ORDER BY (SELECT count(*) FROM AAAAAHO l WHERE l.AccountID LIKE p.SelfID + '%' AND l.Period BETWEEN 2 AND 3) DESC"))
                                          .rows)
            parents << r[0].toString();
        return parents;
    }

    static QString columnLines(const wire::DataPacket &columns)
    {
        QStringList lines;
        for (int k = 0; k < columns.rows.size(); ++k)
            lines << cell(columns, k, QStringLiteral("SelfID")).toString() + u'\t' + cell(columns, k, QStringLiteral("LongName")).toString();
        return lines.join(u'\n');
    }

    static int count(wire::WireClient &client, const QString &sql)
    {
        return seeded::queryRows(client, sql).rows[0][0].toInt();
    }
};

// A new book of a parent subject: the proposed columns are its children, the head and the
// columns come back as written, and the columns, being all the children, sum to the
// parent's movements as hledger has them.
TEST_F(MultiColumnSetupTest, NewBookIsWrittenWholeAndItsColumnsSumToTheSubject)
{
    ASSERT_TRUE(oracle::hledgerAvailable());
    auto client = logIn();
    const QStringList parents = freeParents(*client);
    ASSERT_GE(parents.size(), 2);
    const QString parent = parents[0];
    const Answer proposed = setUp(*client, "C", "ASONCOL", {{QStringLiteral("@AccountID"), parent}});
    ASSERT_EQ(proposed.code, 0);
    const int children = count(*client, QStringLiteral("SELECT count(*) FROM AAAAAGE WHERE ParentID = '%1' AND Deleted = 0").arg(parent));
    ASSERT_EQ(proposed.rows.rows.size(), children);
    const QString title = QStringLiteral("一二三四五六七八九十壹贰A");   // 25 bytes
    QString lines = columnLines(proposed.rows);
    lines.replace(lines.indexOf(u'\t') + 1, lines.indexOf(u'\n') - lines.indexOf(u'\t') - 1, title);
    const Answer written = setUp(*client, "A", "ASONCOLNDX",
                                 {{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@LongName"), QStringLiteral("费用分析")},
                                  {QStringLiteral("@Columns"), lines}});
    ASSERT_GT(written.code, 0);
    const int book = written.code;
    const Answer heads = setUp(*client, "R", "ASONCOLNDX", {});
    bool listed = false;
    for (int row = 0; row < heads.rows.rows.size(); ++row)
        if (cell(heads.rows, row, QStringLiteral("ORDERID")).toInt() == book) {
            listed = true;
            EXPECT_EQ(cell(heads.rows, row, QStringLiteral("LongName")).toString(), QStringLiteral("费用分析"));
            EXPECT_EQ(cell(heads.rows, row, QStringLiteral("SelfID")).toString(), parent);
        }
    EXPECT_TRUE(listed);
    // The set-up reads with the book in @lOrderIdNdx alone.
    const Answer columns = setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), book}});
    ASSERT_EQ(columns.code, 0);
    ASSERT_EQ(columns.rows.rows.size(), children);
    EXPECT_EQ(cell(columns.rows, 0, QStringLiteral("LongName")).toString(), title);
    for (int k = 0; k < children; ++k) {
        EXPECT_EQ(cell(columns.rows, k, QStringLiteral("SelfID")), cell(proposed.rows, k, QStringLiteral("SelfID")));
        EXPECT_EQ(cell(columns.rows, k, QStringLiteral("ORDERID")).toInt(), k + 1);
    }
    Decimal debit, credit;
    for (int group = 0; group * 20 < children; ++group) {
        const Answer rows = call(*client, {{QStringLiteral("@lOrderIdNdx"), book}, {QStringLiteral("@lOrderId"), book},
                                           {QStringLiteral("@lCheck"), 1}, {QStringLiteral("@DidTimes"), group}});
        ASSERT_EQ(rows.code, 0);
        for (int k = group * 20; k < std::min(children, group * 20 + 20); ++k) {
            const auto [d, c] = columnSums(rows.rows, cell(columns.rows, k, QStringLiteral("CodeName")).toString());
            debit = debit + d;
            credit = credit + c;
        }
    }
    EXPECT_FALSE(debit.isZero() && credit.isZero());
    EXPECT_EQ(debit, hledgerSide(parent, Side::Debit, false));
    EXPECT_EQ(credit, hledgerSide(parent, Side::Credit, false));

    // A second book of the subject is refused with -200 and writes nothing.
    const int books = count(*client, QStringLiteral("SELECT count(*) FROM ASONCOLNDX"));
    EXPECT_EQ(setUp(*client, "A", "ASONCOLNDX", {{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@Columns"), lines}}).code, -200);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT count(*) FROM ASONCOLNDX")), books);
}

// Any bad column refuses the whole write: no head of a new book, no change to a kept one.
TEST_F(MultiColumnSetupTest, RefusedWritesLeaveNothingWritten)
{
    auto client = logIn();
    const QStringList parents = freeParents(*client);
    ASSERT_GE(parents.size(), 2);
    const QString parent = parents[1];
    const Answer proposed = setUp(*client, "C", "ASONCOL", {{QStringLiteral("@AccountID"), parent}});
    ASSERT_EQ(proposed.code, 0);
    const QString good = columnLines(proposed.rows);
    const QString child = cell(proposed.rows, 0, QStringLiteral("SelfID")).toString();
    const int books = count(*client, QStringLiteral("SELECT count(*) FROM ASONCOLNDX"));
    const int columnRows = count(*client, QStringLiteral("SELECT count(*) FROM ASONCOL"));
    QString outside;
    for (const QString &subject : subjects->plain)
        if (!subject.startsWith(parent))
            outside = subject;
    ASSERT_FALSE(outside.isEmpty());
    const struct {
        const char *name;
        QString subject, lines;
        int code;
    } refused[] = {
        {"a title of 26 bytes", parent, good + u'\n' + child + QStringLiteral("\t一二三四五六七八九十壹贰AB"), -2},
        {"13 Chinese characters", parent, good + u'\n' + child + QStringLiteral("\t一二三四五六七八九十壹贰叁"), -2},
        {"a blank title", parent, child + QStringLiteral("\t  "), -2},
        {"a column outside the subject", parent, good + u'\n' + outside + QStringLiteral("\t外面"), -2},
        {"the subject itself", parent, parent + QStringLiteral("\t自身"), -2},
        {"a column twice", parent, good + u'\n' + good, -106},
        {"no columns", parent, QString(), -2},
        {"a line without a title", parent, child, -2},
        {"an unknown subject", QStringLiteral("99999"), good, -134},
        {"a subject without children", subjects->byUnit, subjects->byUnit + QStringLiteral("\t子"), -166},
        {"a subject with a book already", parentOfUnit, good, -200},
    };
    for (const auto &r : refused) {
        const Answer a = setUp(*client, "A", "ASONCOLNDX", {{QStringLiteral("@AccountID"), r.subject}, {QStringLiteral("@Columns"), r.lines}});
        EXPECT_EQ(a.code, r.code) << r.name;
    }
    EXPECT_EQ(count(*client, QStringLiteral("SELECT count(*) FROM ASONCOLNDX")), books);
    EXPECT_EQ(count(*client, QStringLiteral("SELECT count(*) FROM ASONCOL")), columnRows);

    // A kept book: a bad change leaves its name and columns; a good one replaces them.
    const int book = setUp(*client, "A", "ASONCOLNDX", {{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@Columns"), good}}).code;
    ASSERT_GT(book, 0);
    const QVariantMap change{{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@lOrderIdNdx"), book},
                             {QStringLiteral("@LongName"), QStringLiteral("新名")}};
    QVariantMap bad = change;
    bad.insert(QStringLiteral("@Columns"), child + QStringLiteral("\t一二三四五六七八九十壹贰叁"));
    EXPECT_EQ(setUp(*client, "M", "ASONCOLNDX", bad).code, -2);
    QVariantMap moved = change;
    moved.insert(QStringLiteral("@AccountID"), parents[0]);
    moved.insert(QStringLiteral("@Columns"), QString());
    EXPECT_EQ(setUp(*client, "M", "ASONCOLNDX", moved).code, -2);
    EXPECT_EQ(setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), book}}).rows.rows.size(), proposed.rows.rows.size());
    EXPECT_TRUE(seeded::queryRows(*client, QStringLiteral("SELECT LongName FROM ASONCOLNDX WHERE ORDERID = %1").arg(book)).rows[0][0].isNull());
    QVariantMap one = change;
    one.insert(QStringLiteral("@Columns"), child + QStringLiteral("\t只此一列"));
    EXPECT_EQ(setUp(*client, "M", "ASONCOLNDX", one).code, book);
    const Answer after = setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), book}});
    ASSERT_EQ(after.rows.rows.size(), 1);
    EXPECT_EQ(cell(after.rows, 0, QStringLiteral("LongName")).toString(), QStringLiteral("只此一列"));
}

// Renaming and deleting a column act at once; a scheme that read its subject's children
// keeps the others; the last column stays.
TEST_F(MultiColumnSetupTest, ColumnsAreRenamedAndDeletedOneByOne)
{
    auto client = logIn();
    const Answer before = setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kChildScheme}});
    ASSERT_EQ(before.code, 0);
    const int children = int(before.rows.rows.size());
    ASSERT_GE(children, 2);
    const auto rename = [&](int column, const QString &title) {
        return setUp(*client, "W", "ASONCOL",
                     {{QStringLiteral("@lOrderIdNdx"), kChildScheme}, {QStringLiteral("@lOrderId"), column}, {QStringLiteral("@LongName"), title}})
            .code;
    };
    EXPECT_EQ(rename(2, QStringLiteral("一二三四五六七八九十壹贰A")), 0);   // 25 bytes
    EXPECT_EQ(rename(2, QStringLiteral("一二三四五六七八九十壹贰AB")), -2);
    EXPECT_EQ(rename(2, QStringLiteral("一二三四五六七八九十壹贰叁")), -2);
    EXPECT_EQ(rename(2, QStringLiteral("   ")), -2);
    EXPECT_EQ(rename(99, QStringLiteral("无")), -1);
    const Answer renamed = setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kChildScheme}});
    ASSERT_EQ(renamed.rows.rows.size(), children);
    EXPECT_EQ(cell(renamed.rows, 1, QStringLiteral("LongName")).toString(), QStringLiteral("一二三四五六七八九十壹贰A"));
    EXPECT_EQ(cell(renamed.rows, 0, QStringLiteral("LongName")), cell(before.rows, 0, QStringLiteral("LongName")));
    const auto drop = [&](int column) {
        return setUp(*client, "D", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kChildScheme}, {QStringLiteral("@lOrderId"), column}}).code;
    };
    for (int column = 1; column < children; ++column)
        EXPECT_EQ(drop(column), 0) << column;
    EXPECT_EQ(drop(children), -2);
    const Answer last = setUp(*client, "R", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kChildScheme}});
    ASSERT_EQ(last.rows.rows.size(), 1);
    EXPECT_EQ(cell(last.rows, 0, QStringLiteral("SelfID")), cell(before.rows, children - 1, QStringLiteral("SelfID")));
}

// An operator who may read the auxiliary books but keeps no multi-column book reads the
// books and changes none of them.
TEST_F(MultiColumnSetupTest, ChangesNeedAMultiColumnRight)
{
    const QString onlyAuxiliary = QString(101, u' ') + u'1';
    onSetFile(QStringLiteral("INSERT INTO AAAAAGX (Id, GroupName, \"Limit\") VALUES (77, '只读组', '%1');"
                             "UPDATE AAAAAGZ SET GroupId = 77 WHERE UserId = '00003';")
                  .arg(onlyAuxiliary));
    const auto restore = qScopeGuard([] { onSetFile(QStringLiteral("UPDATE AAAAAGZ SET GroupId = 1 WHERE UserId = '00003';")); });
    auto reader = logIn(QStringLiteral("00003"));
    auto admin = logIn();
    const QString parent = freeParents(*admin).value(0);
    const Answer proposed = setUp(*admin, "C", "ASONCOL", {{QStringLiteral("@AccountID"), parent}});
    ASSERT_EQ(proposed.code, 0);
    EXPECT_EQ(setUp(*reader, "R", "ASONCOLNDX", {}).code, 0);
    const int books = count(*admin, QStringLiteral("SELECT count(*) FROM ASONCOLNDX"));
    const int columnRows = count(*admin, QStringLiteral("SELECT count(*) FROM ASONCOL"));
    const QVariantMap scheme{{QStringLiteral("@lOrderIdNdx"), kScheme}, {QStringLiteral("@lOrderId"), kScheme}};
    const struct {
        const char *mode, *object;
        QVariantMap values;
    } writes[] = {
        {"C", "ASONCOL", {{QStringLiteral("@AccountID"), parent}}},
        {"A", "ASONCOLNDX", {{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@Columns"), columnLines(proposed.rows)}}},
        {"M", "ASONCOLNDX", {{QStringLiteral("@AccountID"), subjects->plain.value(0).left(5)}, {QStringLiteral("@lOrderIdNdx"), kScheme}}},
        {"W", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kScheme}, {QStringLiteral("@lOrderId"), 1}, {QStringLiteral("@LongName"), QStringLiteral("改")}}},
        {"D", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), kScheme}, {QStringLiteral("@lOrderId"), 1}}},
        {"D", "ASONCOLNDX", scheme},
    };
    for (const auto &w : writes)
        EXPECT_EQ(setUp(*reader, w.mode, w.object, w.values).code, -136) << w.mode << ' ' << w.object;
    EXPECT_EQ(count(*admin, QStringLiteral("SELECT count(*) FROM ASONCOLNDX")), books);
    EXPECT_EQ(count(*admin, QStringLiteral("SELECT count(*) FROM ASONCOL")), columnRows);
}

// Each operator keeps his own books: two may keep one of the same subject, each lists his
// own, and none reads, changes or deletes another's.
TEST_F(MultiColumnSetupTest, EachOperatorKeepsHisOwnBooks)
{
    auto admin = logIn();
    auto clerk = logIn(QStringLiteral("00003"));
    const QString parent = freeParents(*admin).value(0);
    ASSERT_FALSE(parent.isEmpty());
    const Answer proposed = setUp(*admin, "C", "ASONCOL", {{QStringLiteral("@AccountID"), parent}});
    ASSERT_EQ(proposed.code, 0);
    const QVariantMap head{{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@Columns"), columnLines(proposed.rows)}};
    const int adminBook = setUp(*admin, "A", "ASONCOLNDX", head).code;
    const int clerkBook = setUp(*clerk, "A", "ASONCOLNDX", head).code;
    ASSERT_GT(adminBook, 0);
    ASSERT_GT(clerkBook, 0);
    EXPECT_NE(adminBook, clerkBook);
    EXPECT_EQ(setUp(*clerk, "A", "ASONCOLNDX", head).code, -200) << "the clerk's second book of the subject";

    const auto books = [&](wire::WireClient &client) {
        QList<int> listed;
        const Answer heads = setUp(client, "R", "ASONCOLNDX", {});
        for (int row = 0; row < heads.rows.rows.size(); ++row)
            listed << cell(heads.rows, row, QStringLiteral("ORDERID")).toInt();
        return listed;
    };
    EXPECT_TRUE(books(*admin).contains(adminBook));
    EXPECT_FALSE(books(*admin).contains(clerkBook));
    EXPECT_EQ(books(*clerk), QList<int>{clerkBook});

    const QVariantMap adminsBook{{QStringLiteral("@lOrderIdNdx"), adminBook}, {QStringLiteral("@lOrderId"), adminBook}};
    const struct {
        const char *mode, *object;
        QVariantMap values;
    } reaches[] = {
        {"R", "ASONCOL", adminsBook},
        {"R", "CW_ASONCOLNDX", {{QStringLiteral("@lSPeriod"), 2}, {QStringLiteral("@lEPeriod"), 3}, {QStringLiteral("@lOrderIdNdx"), adminBook},
                                {QStringLiteral("@lOrderId"), adminBook}}},
        {"M", "ASONCOLNDX", {{QStringLiteral("@AccountID"), parent}, {QStringLiteral("@lOrderIdNdx"), adminBook},
                             {QStringLiteral("@Columns"), columnLines(proposed.rows)}}},
        {"W", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), adminBook}, {QStringLiteral("@lOrderId"), 1}, {QStringLiteral("@LongName"), QStringLiteral("改")}}},
        {"D", "ASONCOL", {{QStringLiteral("@lOrderIdNdx"), adminBook}, {QStringLiteral("@lOrderId"), 1}}},
        {"D", "ASONCOLNDX", adminsBook},
    };
    for (const auto &r : reaches)
        EXPECT_EQ(setUp(*clerk, r.mode, r.object, r.values).code, -1) << r.mode << ' ' << r.object;

    EXPECT_EQ(setUp(*clerk, "D", "ASONCOLNDX", {{QStringLiteral("@lOrderId"), clerkBook}}).code, 0);
    const Answer kept = setUp(*admin, "R", "ASONCOL", adminsBook);
    ASSERT_EQ(kept.code, 0);
    EXPECT_EQ(kept.rows.rows.size(), proposed.rows.rows.size());
    EXPECT_EQ(setUp(*admin, "D", "ASONCOLNDX", adminsBook).code, 0);
}

} // namespace
