// The auxiliary books on the wire (AAAABGC, AAAABEM per item) against hledger's sums of the
// same lines filtered by their auxiliary items: customers, departments, employees and
// projects, posted only and with the unposted vouchers, to the cent.

#include "BooksFixture.h"


namespace {

using oracle::Query;
using oracle::Side;
using seeded::cell;
using seeded::exact;

class AuxiliaryBooksTest : public SeededBooksTest {
protected:
    // Holds one call of AAAABGC: code is its first output parameter (0 on success in these tests),
    // and rows is the packet it returns.
    struct Book {
        int code = 0;
        wire::DataPacket rows;
    };

    static Book book(wire::WireClient &client, const QString &kind, const QString &dimension, const QVariantMap &more)
    {
        // These are the defaults for every book: periods 2 to 3 and @prm_Account 0. Keys in more
        // replace them by exact name, so their spelling must match.
        QVariantMap values{{QStringLiteral("@prm_AccountType"), kind}, {QStringLiteral("@prm_Xtype"), dimension},
                           {QStringLiteral("@prm_OperateID"), QStringLiteral("00000")},
                           {QStringLiteral("@prm_SummFlat"), QStringLiteral("111111111111111111111111111111")},
                           {QStringLiteral("@prm_SPeriod"), 2}, {QStringLiteral("@prm_EPeriod"), 3},
                           {QStringLiteral("@prm_Account"), 0}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        const seeded::ProcedureAnswer a = seeded::callProcedure(client, QStringLiteral("AAAABGC"), values, true);
        return {a.params.value(0).value.toInt(), a.packet};
    }

    // hledger's debit or credit of the subject's postings with the item, in [begin, end).
    static Decimal hledgerSide(const QString &subject, const QString &tag, Side side, const QString &begin, const QString &end,
                               bool postedOnly)
    {
        Query q{begin, end, postedOnly, oracle::Measure::Amount, side, false};
        // The second test passes the tag with its value, in the "unit=X" style, so the sum covers
        // only one item's postings.
        q.tags = QStringList{tag};
        return hledger->sum(subject, q);
    }

    // hledger's figure of the subject per item of the tag, in [begin, end).
    static QHash<QString, Decimal> hledgerByItem(const QString &subject, const QString &tag, Side side, const QString &begin,
                                                 const QString &end, bool postedOnly)
    {
        // The bare tag groups the sums by the tag's values. Callers read an item that is not in
        // the hash as zero through Decimal().
        return hledger->sumsByItem(subject, tag, Query{begin, end, postedOnly, oracle::Measure::Amount, side, false});
    }

    // The items of one dimension that the seeded lines of finished (or posted) vouchers carry
    // on the subject, in id order.
    static QStringList itemsOnLines(wire::WireClient &client, const QString &subject, const QString &column, int lastPeriod,
                                    bool postedOnly)
    {
        QStringList ids;
        // %1 appears twice and QString::arg fills both places with the column, while the subject,
        // last period and optional posted filter fill %2, %3 and %4. Only lines whose head has
        // Draft 2 count, and postedOnly also requires a non-empty ACCOUNTE on the head. DISTINCT
        // with ORDER BY yields each item once, in sorted order.
        for (const QVariantList &r : seeded::queryRows(client, QStringLiteral("SELECT DISTINCT l.%1 FROM AAAAAHO l JOIN AAAAAHR h "
                                                                              "ON h.BillID = l.BillID WHERE h.Draft = 2 AND "
                                                                              "l.AccountID = '%2' AND l.Period <= %3 AND l.%1 <> ''%4 "
                                                                              "ORDER BY l.%1")
                                                           .arg(column, subject)
                                                           .arg(lastPeriod)
                                                           .arg(postedOnly ? QStringLiteral(" AND h.ACCOUNTE <> ''") : QString()))
                 .rows)
            ids << r[0].toString();
        return ids;
    }
};

struct DimensionCase {
    const char *letter;        // the book's dimension
    const char *tag;           // hledger's tag of the item
    const char *lineColumn;    // the item on the voucher line
    // This is a pointer to the SeededSubjects member holding the case's subject, read as
    // subjects->*subject.
    QString seeded::SeededSubjects::*subject;
};

// The C and M cases share the byUnit subject.
const DimensionCase kDimensions[] = {{"C", "unit", "ClientID", &seeded::SeededSubjects::byUnit},
                                     {"D", "dept", "PROJECTID", &seeded::SeededSubjects::byDepartment},
                                     {"E", "emp", "PersonID", &seeded::SeededSubjects::byEmployee},
                                     {"M", "proj", "ItemsID", &seeded::SeededSubjects::byUnit}};

// "科目<dimension>账": a row per item with the movements of periods 2-3, the year before them
// and the opening balance at the start of period 2, each equal to hledger's for the item.
TEST_F(AuxiliaryBooksTest, ItemListOfASubjectEqualsHledgerPerItem)
{
    // The test stops at once when hledger is absent, since every figure below is compared against
    // it.
    ASSERT_TRUE(oracle::hledgerAvailable());
    auto client = logIn();
    for (const DimensionCase &d : kDimensions) {
        const QString subject = subjects->*d.subject;
        const QString tag = QString::fromLatin1(d.tag);
        // A subject whose DIRECTION reads "l" has its expected opening negated further down.
        const bool creditSubject =
            seeded::queryRows(*client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'").arg(subject))
                .rows.value(0)
                .value(0)
                .toString()
            == QLatin1String("l");
        // When withUnposted is false, the test passes @prm_Account 0 and limits both hledger and
        // itemsOnLines to posted lines. When it is true, the test passes 1 and includes the
        // unposted lines.
        for (bool withUnposted : {false, true}) {
            const QStringList items = itemsOnLines(*client, subject, QString::fromLatin1(d.lineColumn), 3, !withUnposted);
            // The case needs two or more items on the subject's lines through period 3.
            ASSERT_GE(items.size(), 2) << d.letter;
            const Book b = book(*client, QStringLiteral("KX"), QString::fromLatin1(d.letter),
                                {{QStringLiteral("@prm_Atypeid"), subject}, {QStringLiteral("@prm_Account"), int(withUnposted)}});
            ASSERT_EQ(b.code, 0) << d.letter;
            const auto byItem = [&](Side side, const QString &begin, const QString &end) {
                return hledgerByItem(subject, tag, side, begin, end, !withUnposted);
            };
            // Movements cover [start of period 2, after period 3). The "before" sums have no
            // begin, so they cover everything up to period 2.
            const QHash<QString, Decimal> debit = byItem(Side::Debit, periodStart(2), afterPeriod(3)),
                                          credit = byItem(Side::Credit, periodStart(2), afterPeriod(3)),
                                          debitBefore = byItem(Side::Debit, QString(), periodStart(2)),
                                          creditBefore = byItem(Side::Credit, QString(), periodStart(2));
            QStringList listed;
            for (int row = 0; row < b.rows.rows.size(); ++row) {
                const QString item = cell(b.rows, row, QStringLiteral("SelfID")).toString();
                const auto figure = [&](const char *name) { return exact(cell(b.rows, row, QString::fromLatin1(name))); };
                const std::string where = std::string(d.letter) + " " + item.toStdString() + (withUnposted ? " all" : " posted");
                listed << item;
                EXPECT_FALSE(cell(b.rows, row, QStringLiteral("LongName")).toString().isEmpty()) << where;
                // An item that hledger does not report is compared with Decimal(), so the book
                // must show zero for it.
                EXPECT_EQ(figure("NDEBITTTL"), debit.value(item, Decimal())) << where;
                EXPECT_EQ(figure("NLENDTTL"), credit.value(item, Decimal())) << where;
                EXPECT_EQ(figure("LJDEBIT"), debitBefore.value(item, Decimal())) << where;
                EXPECT_EQ(figure("LJLEND"), creditBefore.value(item, Decimal())) << where;
                // The seeded subjects have no opening rows per item: the opening is the year
                // before period 2, in the subject's direction.
                const Decimal net = debitBefore.value(item, Decimal()) - creditBefore.value(item, Decimal());
                // For example, a debit of 300 and a credit of 100 before period 2 give a net of
                // 200. A debit subject then expects 200, and a credit subject expects -200.
                EXPECT_EQ(figure("QICYUE"), creditSubject ? -net : net) << where;
            }
            listed.sort();
            // The sorted listed ids must equal the line items exactly, so the book can neither
            // drop an item nor add one that has no lines.
            EXPECT_EQ(listed, items) << d.letter;
        }
    }
}

// "<dimension>科目账" of one item and its three-column book: the subject's movements of the
// item per period, as hledger sums them.
TEST_F(AuxiliaryBooksTest, SubjectListAndPeriodsOfOneItemEqualHledger)
{
    auto client = logIn();
    for (const DimensionCase &d : kDimensions) {
        const QString subject = subjects->*d.subject;
        // This takes the first posted item through period 3. value(0) yields an empty id when
        // there is none.
        const QString item = itemsOnLines(*client, subject, QString::fromLatin1(d.lineColumn), 3, true).value(0);
        // Each dimension takes its item in its own parameter: C uses @prm_Btypeid, and M falls
        // through to @prm_Mtypeid.
        const QString idParam = QLatin1String(d.letter) == QLatin1String("D")   ? QStringLiteral("@prm_Dtypeid")
                                : QLatin1String(d.letter) == QLatin1String("E") ? QStringLiteral("@prm_Etypeid")
                                : QLatin1String(d.letter) == QLatin1String("C") ? QStringLiteral("@prm_Btypeid")
                                                                                : QStringLiteral("@prm_Mtypeid");
        // The tag carries its value, for example "dept=" followed by the item, so hledger sums
        // only that item.
        const QString tag = QStringLiteral("%1=%2").arg(QLatin1String(d.tag), item);
        // The XK book receives the item both through its parameter and as a one-entry quoted list
        // in @Prm_AtypeSQL.
        const Book list = book(*client, QStringLiteral("XK"), QString::fromLatin1(d.letter),
                               {{idParam, item}, {QStringLiteral("@Prm_AtypeSQL"), QStringLiteral("'%1'").arg(item)}});
        ASSERT_EQ(list.code, 0);
        ASSERT_EQ(list.rows.rows.size(), 1) << d.letter;   // one seeded subject carries the dimension
        EXPECT_EQ(cell(list.rows, 0, QStringLiteral("SelfID")).toString(), subject);
        // For the list row, only the debit of periods 2 to 3 on posted lines is checked.
        EXPECT_EQ(exact(cell(list.rows, 0, QStringLiteral("NDEBITTTL"))),
                  hledgerSide(subject, tag, Side::Debit, periodStart(2), afterPeriod(3), true));

        if (QLatin1String(d.letter) != QLatin1String("C") && QLatin1String(d.letter) != QLatin1String("M"))
            continue;   // the three-column book for the unit and the project subject
        // The SL book widens the range to periods 1 through 4, overriding the default of 2 to 3.
        const Book periods = book(*client, QStringLiteral("SL"), QString::fromLatin1(d.letter),
                                  {{idParam, item}, {QStringLiteral("@prm_Atypeid"), subject},
                                   {QStringLiteral("@prm_SPeriod"), 1}, {QStringLiteral("@prm_EPeriod"), 4}});
        ASSERT_EQ(periods.code, 0);
        int expectedRows = 0;
        // Periods with neither debit nor credit in hledger have no row. expectedRows therefore
        // walks the book's rows in step with the periods that moved, and ASSERT_LT stops before
        // indexing past the end.
        for (int p = 1; p <= 4; ++p) {
            const Decimal debit = hledgerSide(subject, tag, Side::Debit, periodStart(p), afterPeriod(p), true);
            const Decimal credit = hledgerSide(subject, tag, Side::Credit, periodStart(p), afterPeriod(p), true);
            if (debit.isZero() && credit.isZero())
                continue;
            ASSERT_LT(expectedRows, periods.rows.rows.size()) << d.letter;
            EXPECT_EQ(cell(periods.rows, expectedRows, QStringLiteral("period")).toInt(), p);
            EXPECT_EQ(exact(cell(periods.rows, expectedRows, QStringLiteral("DEBITTOTAL"))), debit) << d.letter << p;
            EXPECT_EQ(exact(cell(periods.rows, expectedRows, QStringLiteral("LENDTOTAL"))), credit) << d.letter << p;
            ++expectedRows;
        }
        // The book may hold no rows beyond the periods that moved.
        EXPECT_EQ(periods.rows.rows.size(), expectedRows) << d.letter;
    }
}

// The detail book of a "科目客户账": every line of the range in hledger's order per customer,
// each group carrying the opening that the list shows, in one answer.
TEST_F(AuxiliaryBooksTest, DetailLinesFollowHledgersRegisterPerCustomer)
{
    auto client = logIn();
    const QString subject = subjects->byUnit;
    // There is no @prm_Account here, so both books keep the default 0 and periods 2 to 3.
    const QVariantMap ask{{QStringLiteral("@prm_Atypeid"), subject}};
    const Book list = book(*client, QStringLiteral("KX"), QStringLiteral("C"), ask);
    // KXM returns the detail lines of every customer in one packet.
    const Book lines = book(*client, QStringLiteral("KXM"), QStringLiteral("C"), ask);
    ASSERT_EQ(lines.code, 0);
    QHash<QString, Decimal> listOpening;
    for (int row = 0; row < list.rows.rows.size(); ++row)
        listOpening.insert(cell(list.rows, row, QStringLiteral("SelfID")).toString(),
                           exact(cell(list.rows, row, QStringLiteral("QICYUE"))));
    QHash<QString, QList<qint64>> bills;
    for (int row = 0; row < lines.rows.rows.size(); ++row) {
        const QString unit = cell(lines.rows, row, QStringLiteral("SelfID")).toString();
        // Each detail row repeats its customer's opening as the KX list shows it. A unit missing
        // from the list is compared with a default Decimal.
        EXPECT_EQ(exact(cell(lines.rows, row, QStringLiteral("QICYUE"))), listOpening.value(unit)) << unit.toStdString();
        // With the default @prm_Account 0, the book marks each line with a leading '*' on its
        // summary.
        EXPECT_TRUE(cell(lines.rows, row, QStringLiteral("SUMMARY")).toString().startsWith(u'*'));   // posted only
        const int period = cell(lines.rows, row, QStringLiteral("PERIOD")).toInt();
        EXPECT_TRUE(period == 2 || period == 3);
        // Bill ids are collected per unit in the book's row order, which must match hledger's
        // register order.
        bills[unit] << cell(lines.rows, row, QStringLiteral("BillID")).toLongLong();
    }
    // QHash iteration order is arbitrary, but each unit is compared on its own.
    for (auto it = bills.cbegin(); it != bills.cend(); ++it) {
        // The query uses Side::Net with the unit's tag over periods 2 to 3 on posted lines. Only
        // the bill ids of the register rows are compared.
        Query q{periodStart(2), afterPeriod(3), true, oracle::Measure::Amount, Side::Net, false};
        q.tags = QStringList{QStringLiteral("unit=") + it.key()};
        QList<qint64> expected;
        for (const oracle::RegisterRow &r : hledger->reg(subject, q))
            expected << r.billId;
        EXPECT_EQ(it.value(), expected) << it.key().toStdString();
    }
    // The book must hold at least one detail line.
    EXPECT_FALSE(bills.isEmpty());
}

// The list of units is a list of quoted ids of the unit table: it restricts the book to
// them; the root stands for all; anything else is refused before any query runs.
TEST_F(AuxiliaryBooksTest, UnitListIsQuotedIdsOfTheUnitTable)
{
    auto client = logIn();
    const QString subject = subjects->byUnit;
    const QStringList units = itemsOnLines(*client, subject, QStringLiteral("ClientID"), 3, true);
    ASSERT_GE(units.size(), 2);
    const auto ask = [&](const QString &list) {
        return book(*client, QStringLiteral("KX"), QStringLiteral("C"),
                    {{QStringLiteral("@prm_Atypeid"), subject}, {QStringLiteral("@Prm_AtypeSQL"), list}});
    };
    // An empty list means all units, and its row count is what the root '00000' must match below.
    const Book all = ask(QString());
    const Book one = ask(QStringLiteral("'%1'").arg(units[0]));
    ASSERT_EQ(one.code, 0);
    ASSERT_EQ(one.rows.rows.size(), 1);
    EXPECT_EQ(cell(one.rows, 0, QStringLiteral("SelfID")).toString(), units[0]);
    // Spaces around the quoted ids and the comma are accepted.
    const Book two = ask(QStringLiteral(" '%1' , '%2' ").arg(units[0], units[1]));
    EXPECT_EQ(two.rows.rows.size(), 2);
    EXPECT_EQ(ask(QStringLiteral("'00000'")).rows.rows.size(), all.rows.rows.size());
    // A parent unit stands for the units under it.
    const QString parent = units[0].left(5);
    const Book under = ask(QStringLiteral("'%1'").arg(parent));
    ASSERT_EQ(under.code, 0);
    for (int row = 0; row < under.rows.rows.size(); ++row)
        EXPECT_TRUE(cell(under.rows, row, QStringLiteral("SelfID")).toString().startsWith(parent));

    // Malformed lists get -2: an unquoted id, extra SQL, a trailing comma, an empty quoted id, and
    // a missing comma. The last two entries are well-formed quoted lists and get -1 instead.
    const struct {
        QString list;
        int code;
    } refused[] = {{units[0], -2},
                   {QStringLiteral("'%1') OR (1=1").arg(units[0]), -2},
                   {QStringLiteral("'%1',").arg(units[0]), -2},
                   {QStringLiteral("''"), -2},
                   {QStringLiteral("'%1' '%2'").arg(units[0], units[1]), -2},
                   {QStringLiteral("'99999'"), -1},
                   {QStringLiteral("'%1','0000900009'").arg(units[0]), -1}};
    for (const auto &r : refused) {
        const Book b = ask(r.list);
        EXPECT_EQ(b.code, r.code) << r.list.toStdString();
        // A refused list returns no rows, whatever its code.
        EXPECT_TRUE(b.rows.rows.isEmpty()) << r.list.toStdString();
    }
}

// AAAABEM for one subject and one project (or customer) gives the opening the list shows.
TEST_F(AuxiliaryBooksTest, OpeningOfOneItemEqualsTheListsOpening)
{
    auto client = logIn();
    const QString subject = subjects->byUnit;
    // Parameter names here are lowercase, unlike those in book. The project and customer cases
    // both use the byUnit subject.
    for (const auto &[letter, param] : {std::pair{"M", "@prm_mtypeid"}, {"C", "@prm_btypeid"}}) {
        const Book list = book(*client, QStringLiteral("KX"), QString::fromLatin1(letter), {{QStringLiteral("@prm_Atypeid"), subject}});
        ASSERT_GT(list.rows.rows.size(), 0);
        for (int row = 0; row < list.rows.rows.size(); ++row) {
            // The end date periodEnd(1) is compared against the KX list, whose default range
            // starts at period 2.
            const QList<wire::Param> out =
                seeded::callProcedure(*client, QStringLiteral("AAAABEM"),
                                      {{QStringLiteral("@prm_select"), QStringLiteral("AccAccountInfo_DA")},
                                       {QStringLiteral("@prm_atypeid"), subject},
                                       {QString::fromLatin1(param), cell(list.rows, row, QStringLiteral("SelfID"))},
                                       {QStringLiteral("@prm_enddate"), periodEnd(1)}})
                    .params;
            EXPECT_EQ(exact(seeded::paramValue(out, QStringLiteral("@prm_qicyue"))),
                      exact(cell(list.rows, row, QStringLiteral("QICYUE"))))
                << letter << row;
            EXPECT_EQ(exact(seeded::paramValue(out, QStringLiteral("@prm_ljdebit"))),
                      exact(cell(list.rows, row, QStringLiteral("LJDEBIT"))))
                << letter << row;
        }
    }
}

TEST_F(AuxiliaryBooksTest, RefusesUnknownKindsDimensionsAndRanges)
{
    auto client = logIn();
    const QVariantMap subject{{QStringLiteral("@prm_Atypeid"), subjects->byUnit}};
    // An unknown kind, an unknown dimension, a missing subject, and a start period 4 after the
    // default end of 3 each give -2.
    EXPECT_EQ(book(*client, QStringLiteral("ZZ"), QStringLiteral("C"), subject).code, -2);
    EXPECT_EQ(book(*client, QStringLiteral("KX"), QStringLiteral("Q"), subject).code, -2);
    EXPECT_EQ(book(*client, QStringLiteral("KX"), QStringLiteral("C"), {}).code, -2);   // no subject
    QVariantMap backwards = subject;
    backwards.insert(QStringLiteral("@prm_SPeriod"), 4);
    EXPECT_EQ(book(*client, QStringLiteral("KX"), QStringLiteral("C"), backwards).code, -2);
    // Kind A needs no subject and returns code 0 with more than twenty rows.
    const Book subjects = book(*client, QStringLiteral("A"), QStringLiteral("C"), {});
    EXPECT_EQ(subjects.code, 0);
    EXPECT_GT(subjects.rows.rows.size(), 20);
}

} // namespace
