// The books' procedures against hledger on the seeded vouchers, exactly: the trial balance,
// the general ledger's month figures, the subsidiary ledger's rows and running balances
// (amounts, quantities, foreign amounts), the journal's vouchers and the opening at a date
// inside a period; posted only and with the unposted vouchers, over several period ranges,
// with calendar periods and with periods that start on the 26th; and the balance figures of
// every subject against sums of the lines.

#include "BooksFixture.h"
#include "DetailBooks.h"

#include <QDate>
#include <QSet>

namespace {

using oracle::Measure;
using oracle::Query;
using oracle::Side;
using seeded::callProcedure;
using seeded::cell;
using seeded::exact;
using seeded::paramValue;

QString dayBefore(const QString &date)
{
    // QDate parses the ISO text, steps one day back and formats it again, so the first of a month
    // becomes the last day of the month before, with leap days handled by QDate. It turns an
    // exclusive start into the inclusive end date that AAAABEM takes.
    return QDate::fromString(date, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
}

Decimal zero()
{
    // Used as the default when an oracle hash or a line total has no entry for a subject, so a
    // subject with no postings compares as zero instead of failing the lookup.
    return Decimal(0, 2);
}

// The books' figures of a seeded set against hledger; the fixture sets the period table's
// days and the oracle.
class Figures {
public:
    // Holds only the client reference; the period functions and the oracle are static and must be
    // set by FiguresOf::SetUp before any method here runs.
    explicit Figures(wire::WireClient &client) : m_client(client) {}

    // Calls AAAABGN for periods first..last and checks every row's opening, period debit, period
    // credit and closing against hledger, then checks that the level-one totals balance.
    void trialBalanceAgrees(int first, int last, bool withUnposted) const;
    // Walks the AAAABGJ ledger of one subject, rebuilding the running balance from the AAAABEM
    // opening and comparing each row with hledger's register in order.
    void ledgerRowsAgree(const QString &subject, int first, int last, bool withUnposted, Measure measure) const;

    // start(p) gives the first day of period p; after(p) gives the day after its last day, which
    // the oracle queries use as an exclusive end.
    static std::function<QString(int)> start, after;
    // Stays null until a FiguresOf fixture's SetUp copies its fixture's oracle in.
    static oracle::HledgerOracle *hledger;

private:
    wire::WireClient &m_client;
};

std::function<QString(int)> Figures::start;
std::function<QString(int)> Figures::after;
oracle::HledgerOracle *Figures::hledger = nullptr;

void Figures::trialBalanceAgrees(int first, int last, bool withUnposted) const
{
    const seeded::ProcedureAnswer a = callProcedure(m_client, QStringLiteral("AAAABGN"),
                                         {{QStringLiteral("@prm_SPeriod"), first}, {QStringLiteral("@prm_EPeriod"), last},
                                          {QStringLiteral("@prm_Class"), 3}, {QStringLiteral("@prm_Account"), withUnposted ? 1 : 0},
                                          {QStringLiteral("@prm_Visible"), 0}},
                                         true);
    // The answer code must be zero before any row is read; otherwise the row comparisons below
    // would test an error answer.
    ASSERT_EQ(paramValue(a.params, QStringLiteral("@prm_AppCode")).toInt(), 0);
    const bool posted = !withUnposted;
    // Indexed by level, so only slots 1 and 2 are filled and slot 0 stays unused. The opening and
    // closing queries give no start date, while the period debit and credit are bounded by
    // start(first) and after(last).
    QHash<QString, Decimal> before[3], debit[3], credit[3], closing[3];
    for (int level : {1, 2}) {
        before[level] = hledger->sums(level, Query{QString(), start(first), posted});
        debit[level] = hledger->sums(level, Query{start(first), after(last), posted, Measure::Amount, Side::Debit});
        credit[level] = hledger->sums(level, Query{start(first), after(last), posted, Measure::Amount, Side::Credit});
        closing[level] = hledger->sums(level, Query{QString(), after(last), posted});
    }
    // A floor on the row count keeps the test from passing on an almost empty answer.
    ASSERT_GT(a.packet.rows.size(), 10);
    Decimal totals[6];
    for (int r = 0; r < a.packet.rows.size(); ++r) {
        const QString s = cell(a.packet, r, QStringLiteral("SelfID")).toString();
        // The level comes from the ID's length in blocks of five characters: a 5-character ID is
        // level 1 and a 10-character one is level 2. Any other length stops the test.
        const int level = int(s.size() / 5);
        ASSERT_TRUE(level == 1 || level == 2) << s.toStdString();
        // Subjects absent from the oracle's hash had no postings in that window, so they count as
        // zero.
        const Decimal b = before[level].value(s, zero()), e = closing[level].value(s, zero());
        const auto at = [&](const char *column) { return exact(cell(a.packet, r, QString::fromLatin1(column))); };
        const std::string where = s.toStdString() + " periods " + std::to_string(first) + "-" + std::to_string(last)
                                  + (withUnposted ? " all" : " posted");
        // The opening is shown split into debit and credit columns; their difference must equal
        // hledger's net sum before start(first), and at most one of the two may be non-zero.
        EXPECT_EQ(at("DEBITBEGIN") - at("LENDBEGIN"), b) << where;
        EXPECT_TRUE(at("DEBITBEGIN").isZero() || at("LENDBEGIN").isZero()) << where;
        EXPECT_EQ(at("DEBITNOW"), debit[level].value(s, zero())) << where;
        EXPECT_EQ(at("LENDNOW"), credit[level].value(s, zero())) << where;
        EXPECT_EQ(at("DEBITEND") - at("LENDEND"), e) << where;
        // Only level-one rows enter the totals, so a level-two figure is not counted a second time
        // under its parent.
        if (level == 1) {
            int c = 0;
            // The comma expression advances c with each column, so totals 0..5 hold opening debit
            // and credit, period debit and credit, and closing debit and credit, in that order.
            for (const char *column : {"DEBITBEGIN", "LENDBEGIN", "DEBITNOW", "LENDNOW", "DEBITEND", "LENDEND"})
                totals[c] = totals[c] + at(column), ++c;
        }
    }
    // The level-one totals balance (R19).
    EXPECT_EQ(totals[0], totals[1]);
    // The period movement and the closing must balance as well. The non-zero check that follows
    // makes sure the range actually had postings.
    EXPECT_EQ(totals[2], totals[3]);
    EXPECT_EQ(totals[4], totals[5]);
    EXPECT_FALSE(totals[2].isZero());
}

void Figures::ledgerRowsAgree(const QString &subject, int first, int last, bool withUnposted, Measure measure) const
{
    const std::string where = subject.toStdString() + " periods " + std::to_string(first) + "-" + std::to_string(last)
                              + (withUnposted ? " all" : " posted");
    // Mode D asks for the subsidiary ledger from subject to an upper bound of thirty '1'
    // characters. lTimeMode 0 selects by period, and lAccounte 1 also includes unposted vouchers.
    const seeded::ProcedureAnswer rows = callProcedure(
        m_client, QStringLiteral("AAAABGJ"),
        {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@SAtypeId"), subject},
         {QStringLiteral("@EAtypeId"), QString(30, u'1')}, {QStringLiteral("@lTimeMode"), 0},
         {QStringLiteral("@StartPeriod"), first}, {QStringLiteral("@EndPeriod"), last},
         {QStringLiteral("@lAccounte"), withUnposted ? 1 : 0}},
        true);
    // The first returned parameter carries the answer code, and zero is required before the rows
    // are compared.
    ASSERT_EQ(rows.params.value(0).value.toInt(), 0) << where;
    // The opening is taken at the day before start(first), so it covers exactly what precedes the
    // range. With unposted vouchers included it reads from AAAAAGE, and for posted only from
    // AccAccountInfo_A.
    const QList<wire::Param> opening = callProcedure(
        m_client, QStringLiteral("AAAABEM"),
        {{QStringLiteral("@prm_select"), withUnposted ? QStringLiteral("AAAAAGE") : QStringLiteral("AccAccountInfo_A")},
         {QStringLiteral("@prm_atypeid"), subject}, {QStringLiteral("@prm_enddate"), dayBefore(start(first))}})
                                          .params;
    // A DIRECTION of "l" marks a subject whose procedure figures come in the opposite sign to
    // hledger's debit-positive sums. A subject with no row yields an empty string and is treated
    // as not "l".
    const bool creditSubject =
        seeded::queryRows(m_client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'").arg(subject))
            .rows.value(0)
            .value(0)
            .toString()
        == QLatin1String("l");
    const auto debitSense = [&](const Decimal &d) { return creditSubject ? -d : d; };
    // Quantity openings are compared as they come, while local and foreign amounts are flipped by
    // debitSense to match hledger's sign.
    Decimal balance = measure == Measure::Quantity ? exact(paramValue(opening, QStringLiteral("@prm_qicqty")))
                      : measure == Measure::Foreign ? debitSense(exact(paramValue(opening, QStringLiteral("@prm_wqicyue"))))
                                                    : debitSense(exact(paramValue(opening, QStringLiteral("@prm_qicyue"))));
    // The expected rows are hledger's register over the same window and posting state, in the
    // measure under test, as net movements with running totals.
    const QList<oracle::RegisterRow> expected =
        hledger->reg(subject, Query{start(first), after(last), !withUnposted, measure, Side::Net, true});
    // The register lists only postings of the measure; the ledger lists every line.
    const char *debitColumn = measure == Measure::Quantity ? "debitqty" : measure == Measure::Foreign ? "wdebittotal" : "debittotal";
    const char *creditColumn = measure == Measure::Quantity ? "lendqty" : measure == Measure::Foreign ? "wlendtotal" : "lendtotal";
    qsizetype next = 0;
    for (int r = 0; r < rows.packet.rows.size(); ++r) {
        const Decimal movement = exact(cell(rows.packet, r, QString::fromLatin1(debitColumn)))
                                 - exact(cell(rows.packet, r, QString::fromLatin1(creditColumn)));
        // For quantity and foreign measures, ledger lines with no movement in that measure have no
        // register posting and are skipped. For amounts every line is matched one to one.
        if (measure != Measure::Amount && movement.isZero())
            continue;
        // The running balance is the opening plus each line's debit minus credit, so a wrong
        // opening or a wrong order shows up at the first row.
        balance = balance + movement;
        // Stops before reading past the register when the ledger has more lines than hledger.
        ASSERT_LT(next, expected.size()) << where;
        const oracle::RegisterRow &e = expected[next++];
        EXPECT_EQ(cell(rows.packet, r, QStringLiteral("BillID")).toLongLong(), e.billId) << where << " row " << r;
        EXPECT_EQ(movement, e.amount) << where << " row " << r;
        EXPECT_EQ(balance, e.runningTotal) << where << " row " << r;
    }
    // Requires every register row to have been consumed, so the ledger cannot list fewer lines
    // than hledger either.
    EXPECT_EQ(next, expected.size()) << where;
    // Only the amount ledger has to be non-empty; a quantity or foreign ledger may legitimately
    // have no lines in a given range.
    if (measure == Measure::Amount) {
        EXPECT_FALSE(expected.isEmpty()) << where;
    }
}

// A suite on the seeded set of Fixture, its figures told to Figures, logged in.
template <typename Fixture>
class FiguresOf : public Fixture {
protected:
    void SetUp() override
    {
        // The statics are overwritten on every SetUp, so Figures always uses the fixture of the
        // test currently running.
        Figures::start = [](int p) { return Fixture::periodStart(p); };
        Figures::after = [](int p) { return Fixture::afterPeriod(p); };
        Figures::hledger = Fixture::hledger;
        client = Fixture::logIn();
    }
    // Owned by the test object and released when it ends.
    std::unique_ptr<wire::WireClient> client;
};

using BookFigures = FiguresOf<SeededBooksTest>;
using ShiftedBookFigures = FiguresOf<ShiftedPeriodsTest>;
using DemoBookFigures = FiguresOf<DemoBooksTest>;

TEST_F(BookFigures, TrialBalanceEqualsHledgerOverPeriodRanges)
{
    Figures figures(*client);
    // Three period ranges, each checked posted only and with the unposted vouchers, six AAAABGN
    // calls in all.
    for (const auto &[first, last] : {std::pair{1, 1}, {2, 3}, {1, 4}})
        for (bool withUnposted : {false, true})
            figures.trialBalanceAgrees(first, last, withUnposted);
}

TEST_F(BookFigures, SubsidiaryLedgerRunningBalancesEqualHledgerRegister)
{
    Figures figures(*client);
    // byEmployee.left(5) is the level-one parent of that subject, so a ledger over a parent is
    // compared as well as ledgers over leaves.
    const QStringList subjectsShown{subjects->byDepartment, subjects->byUnit, subjects->byQuantity, subjects->inForeign,
                                    subjects->byEmployee.left(5)};
    for (const QString &s : subjectsShown)
        for (const auto &[first, last] : {std::pair{1, 4}, {2, 3}})
            for (bool withUnposted : {false, true})
                figures.ledgerRowsAgree(s, first, last, withUnposted, Measure::Amount);
    // Quantity and foreign ledgers are checked on the subjects that carry those measures, once
    // over the whole range with unposted vouchers and once over a shorter range posted only.
    figures.ledgerRowsAgree(subjects->byQuantity, 1, 4, true, Measure::Quantity);
    figures.ledgerRowsAgree(subjects->byQuantity, 2, 4, false, Measure::Quantity);
    figures.ledgerRowsAgree(subjects->inForeign, 1, 4, true, Measure::Foreign);
    figures.ledgerRowsAgree(subjects->inForeign, 3, 4, false, Measure::Foreign);
}

TEST_F(BookFigures, GeneralLedgerMonthFiguresEqualHledger)
{
    const QStringList shown{subjects->byDepartment.left(5), subjects->byUnit, subjects->byQuantity, subjects->inForeign};
    QList<wire::DataPacket> rows;
    for (const QString &s : shown) {
        // Mode C returns a single row per subject, holding month columns for debit and credit
        // amounts and quantities, plus a 00 column for the opening.
        const seeded::ProcedureAnswer a = callProcedure(
            *client, QStringLiteral("AAAABGQ"), {{QStringLiteral("@cMode"), QStringLiteral("C")}, {QStringLiteral("@szAtypeid"), s}}, true);
        ASSERT_EQ(a.params.value(0).value.toInt(), 0);
        ASSERT_EQ(a.packet.rows.size(), 1);
        // The 00 columns must equal hledger's posted net before period 1, meaning the opening
        // carried into the year.
        EXPECT_EQ(exact(cell(a.packet, 0, QStringLiteral("DEBITTTL00"))) - exact(cell(a.packet, 0, QStringLiteral("LENDTTL00"))),
                  hledger->sum(s, Query{QString(), periodStart(1), true}))
            << s.toStdString();
        rows << a.packet;
    }
    // The seeded periods and the one after them against hledger; the later ones hold nothing.
    for (int p = 1; p <= 12; ++p) {
        // Two-digit month suffix: period 3 gives "03", so the columns become "DEBITTTL03",
        // "LENDQTY03" and so on.
        const QString mm = QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
        for (Measure m : {Measure::Amount, Measure::Quantity}) {
            const QString kind = m == Measure::Amount ? QStringLiteral("TTL") : QStringLiteral("QTY");
            for (Side side : {Side::Debit, Side::Credit}) {
                QHash<int, QHash<QString, Decimal>> expected;   // by level
                // Oracle sums are fetched once per level per period, measure and side, and shared
                // by the subjects of that level. Beyond kSeededPeriods + 1 the hash stays empty,
                // so every later column must be zero.
                if (p <= kSeededPeriods + 1)
                    for (const QString &s : shown)
                        if (!expected.contains(int(s.size() / 5)))
                            expected[int(s.size() / 5)] =
                                hledger->sums(int(s.size() / 5), Query{periodStart(p), afterPeriod(p), true, m, side});
                const QString column = (side == Side::Debit ? QStringLiteral("DEBIT") : QStringLiteral("LEND")) + kind + mm;
                for (qsizetype i = 0; i < shown.size(); ++i)
                    EXPECT_EQ(exact(cell(rows[i], 0, column)), expected.value(int(shown[i].size() / 5)).value(shown[i], zero()))
                        << shown[i].toStdString() << " " << column.toStdString();
            }
        }
    }
}

TEST_F(BookFigures, OpeningAtADateInsideAPeriodCountsTheDaysBeforeIt)
{
    const QString subject = subjects->byDepartment.left(5);
    // A date six days into period 3, which is deliberately not a period boundary. nextDay is the
    // exclusive end that makes hledger include that date itself.
    const QString date = QDate::fromString(periodStart(3), Qt::ISODate).addDays(6).toString(Qt::ISODate);
    const QString nextDay = QDate::fromString(date, Qt::ISODate).addDays(1).toString(Qt::ISODate);
    // Both procedures receive the same arguments and must give the same figures.
    for (const char *procedure : {"AAAABEO", "AAAABEM"}) {
        const QList<wire::Param> p =
            callProcedure(*client, QString::fromLatin1(procedure),
                          {{QStringLiteral("@prm_select"), QStringLiteral("AAAAAGE")}, {QStringLiteral("@prm_atypeid"), subject},
                           {QStringLiteral("@prm_enddate"), date}})
                .params;
        const bool creditSubject = seeded::queryRows(*client, QStringLiteral("SELECT DIRECTION FROM AAAAAGE WHERE SelfID = '%1'")
                                                                  .arg(subject))
                                       .rows.value(0)
                                       .value(0)
                                       .toString()
                                   == QLatin1String("l");
        // The balance is sign-flipped for "l" subjects to match hledger's debit-positive sum up to
        // and including the date.
        const Decimal balance = exact(paramValue(p, QStringLiteral("@prm_qicyue")));
        EXPECT_EQ(creditSubject ? -balance : balance, hledger->sum(subject, Query{QString(), nextDay}));
        // The cumulative debit and credit run from period 1 up to the date, with the unposted
        // vouchers counted, which matches the AAAAAGE select.
        EXPECT_EQ(exact(paramValue(p, QStringLiteral("@prm_ljdebit"))),
                  hledger->sum(subject, Query{periodStart(1), nextDay, false, Measure::Amount, Side::Debit}));
        EXPECT_EQ(exact(paramValue(p, QStringLiteral("@prm_ljlend"))),
                  hledger->sum(subject, Query{periodStart(1), nextDay, false, Measure::Amount, Side::Credit}));
    }
}

// The finished lines grouped by subject, period, date and posting, and the leaves' openings,
// read straight from the vouchers (never from the period balance table) and summed up the
// tree here.
class LineTotals {
public:
    explicit LineTotals(wire::WireClient &client)
    {
        // Only leaves (subjects no row names as ParentID) give openings. Summing them by prefix in
        // of() then builds each parent's opening without counting anything twice.
        const wire::DataPacket o = seeded::queryRows(
            client, QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00 AS o, wDEBITTTL00 - wLENDTTL00 AS w FROM AAAAAGE s "
                                   "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"));
        for (int r = 0; r < o.rows.size(); ++r)
            m_openings.append({cell(o, r, QStringLiteral("SelfID")).toString(), exact(cell(o, r, QStringLiteral("o"))),
                               exact(cell(o, r, QStringLiteral("w")))});
        // Only heads with Draft = 2 are read. Lines are grouped per account, period, date and
        // posting marker, so LineTotals holds sums rather than single lines.
        const wire::DataPacket l = seeded::queryRows(
            client, QStringLiteral("SELECT l.AccountID, l.Period, h.[DATE] AS day, h.ACCOUNTE, sum(l.DEBITTOTAL) AS d, "
                                   "sum(l.LENDTOTAL) AS c, sum(l.DEBITQTY) AS dq, sum(l.LENDQTY) AS cq, "
                                   "sum(l.DebitForeignTotal) AS df, sum(l.LendForeignTotal) AS cf FROM AAAAAHO l "
                                   "JOIN AAAAAHR h ON h.BillID = l.BillID WHERE h.Draft = 2 "
                                   "GROUP BY l.AccountID, l.Period, h.[DATE], h.ACCOUNTE"));
        for (int r = 0; r < l.rows.size(); ++r) {
            const auto at = [&](const char *column) { return exact(cell(l, r, QString::fromLatin1(column))); };
            // A non-empty ACCOUNTE marks the group as posted. The six sums follow the order debit,
            // credit, debit quantity, credit quantity, foreign debit, foreign credit.
            m_lines.append({cell(l, r, QStringLiteral("AccountID")).toString(), cell(l, r, QStringLiteral("day")).toString(),
                            cell(l, r, QStringLiteral("Period")).toInt(), !cell(l, r, QStringLiteral("ACCOUNTE")).toString().isEmpty(),
                            {at("d"), at("c"), at("dq"), at("cq"), at("df"), at("cf")}});
        }
    }

    // Opening (local, foreign) and the sums of debit, credit, their quantities and foreign
    // amounts of the lines that count, of the subject and everything under it.
    struct Totals {
        Decimal opening = zero(), foreignOpening = zero();
        Decimal sums[6] = {zero(), zero(), zero(), zero(), zero(), zero()};
        // Quantities (slots 2 and 3) do not enter either balance.
        Decimal balance() const { return opening + sums[0] - sums[1]; }
        Decimal foreignBalance() const { return foreignOpening + sums[4] - sums[5]; }
    };
    template <typename Counts>
    Totals of(const QString &subject, Counts counts) const
    {
        Totals t;
        for (const Opening &o : m_openings)
            if (o.leaf.startsWith(subject)) {
                t.opening = t.opening + o.local;
                t.foreignOpening = t.foreignOpening + o.foreign;
            }
        for (const Line &l : m_lines)
            if (l.account.startsWith(subject) && counts(l.period, l.day, l.posted))
                for (int i = 0; i < 6; ++i)
                    t.sums[i] = t.sums[i] + l.sums[i];
        return t;
    }
    // A floor on the number of grouped lines, so the comparisons below cannot pass on nearly empty
    // books.
    bool hasLines() const { return m_lines.size() > 50; }

private:
    struct Opening {
        QString leaf;
        Decimal local, foreign;
    };
    struct Line {
        QString account, day;
        int period;
        bool posted;
        Decimal sums[6];
    };
    QList<Opening> m_openings;
    QList<Line> m_lines;
};

TEST_F(BookFigures, BalanceFiguresOfEverySubjectEqualSumsOfTheLines)
{
    const LineTotals lines(*client);
    ASSERT_TRUE(lines.hasLines());
    // dbo.AAAAAOJ's eight figures of a period for the whole chart in one query.
    for (int period : {1, 3, 4}) {
        QString sql = QStringLiteral("SELECT SelfID");
        // Each pair is passed as two arguments of AAAAAOJ and named by dropping the comma: "1,2"
        // becomes f12. The period goes in as two digits, so period 3 gives '03'.
        for (const char *pair : {"0,0", "0,1", "1,2", "1,3", "2,2", "2,3", "2,0", "2,1"})
            sql += QStringLiteral(", dbo.AAAAAOJ(SelfID,%1,0,'%2') AS f%3")
                       .arg(QLatin1String(pair))
                       .arg(period, 2, 10, QLatin1Char('0'))
                       .arg(QString::fromLatin1(pair).remove(u','));
        const wire::DataPacket f = seeded::queryRows(*client, sql + QStringLiteral(" FROM AAAAAGE"));
        ASSERT_GT(f.rows.size(), 50);
        for (int r = 0; r < f.rows.size(); ++r) {
            const QString s = cell(f, r, QStringLiteral("SelfID")).toString();
            // Only posted lines count. before covers periods below the one asked, in covers that
            // period alone, and upTo covers both; the test expects f00/f01 as opening, f12/f13 as
            // the period's debit/credit and f2x as cumulative figures.
            const auto before = lines.of(s, [&](int p, const QString &, bool posted) { return posted && p < period; });
            const auto in = lines.of(s, [&](int p, const QString &, bool posted) { return posted && p == period; });
            const auto upTo = lines.of(s, [&](int p, const QString &, bool posted) { return posted && p <= period; });
            const auto at = [&](const char *column) { return exact(cell(f, r, QString::fromLatin1(column))); };
            const std::string where = s.toStdString() + " period " + std::to_string(period);
            EXPECT_EQ(at("f00"), before.balance()) << where;
            EXPECT_EQ(at("f01"), -before.balance()) << where;
            EXPECT_EQ(at("f12"), in.sums[0]) << where;
            EXPECT_EQ(at("f13"), in.sums[1]) << where;
            EXPECT_EQ(at("f22"), upTo.sums[0]) << where;
            EXPECT_EQ(at("f23"), upTo.sums[1]) << where;
            EXPECT_EQ(at("f20"), upTo.balance()) << where;
            EXPECT_EQ(at("f21"), -upTo.balance()) << where;
        }
    }
    // Before a date inside period 3: dbo.AAAAAOA over the chart, then AAAABEM subject by
    // subject at the day before, posted only and with the unposted vouchers.
    const QString first = QDate::fromString(periodStart(3), Qt::ISODate).addDays(6).toString(Qt::ISODate);
    // State 0 counts only posted lines; state 1 counts the unposted ones too, as the predicate
    // below shows.
    for (int state : {0, 1}) {
        const wire::DataPacket f = seeded::queryRows(
            *client, QStringLiteral("SELECT SelfID, DIRECTION, dbo.AAAAAOA(SelfID,0,0,%1,'%2','%3') AS d, "
                                    "dbo.AAAAAOA(SelfID,0,1,%1,'%2','%3') AS c, dbo.AAAAAOA(SelfID,1,0,%1,'%2','%3') AS w "
                                    "FROM AAAAAGE")
                         .arg(state)
                         .arg(first, periodEnd(3)));
        ASSERT_GT(f.rows.size(), 50);
        for (int r = 0; r < f.rows.size(); ++r) {
            const QString s = cell(f, r, QStringLiteral("SelfID")).toString();
            const std::string where = s.toStdString() + " state " + std::to_string(state);
            // Dates are compared as strings, which follows day order as long as both sides share
            // the same ISO form. Lines on the date itself are excluded.
            const auto t = lines.of(s, [&](int, const QString &day, bool posted) { return (posted || state != 0) && day < first; });
            EXPECT_EQ(exact(cell(f, r, QStringLiteral("d"))), t.balance()) << where;
            EXPECT_EQ(exact(cell(f, r, QStringLiteral("c"))), -t.balance()) << where;
            EXPECT_EQ(exact(cell(f, r, QStringLiteral("w"))), t.foreignBalance()) << where;
            // AAAABEM is asked for the day before the date, so its inclusive end covers the same
            // lines as day < first. The table choice follows the state.
            const QList<wire::Param> p =
                callProcedure(*client, QStringLiteral("AAAABEM"),
                              {{QStringLiteral("@prm_select"), state == 0 ? QStringLiteral("AccAccountInfo_A") : QStringLiteral("AAAAAGE")},
                               {QStringLiteral("@prm_atypeid"), s},
                               {QStringLiteral("@prm_enddate"), dayBefore(first)}})
                    .params;
            const bool credit = cell(f, r, QStringLiteral("DIRECTION")).toString() == QLatin1String("l");
            const auto param = [&](const char *name) { return exact(paramValue(p, QString::fromLatin1(name))); };
            // Amount balances are flipped for "l" subjects. The quantity balance at @prm_qicqty is
            // debit quantity minus credit quantity with no flip.
            EXPECT_EQ(param("@prm_qicyue"), credit ? -t.balance() : t.balance()) << where;
            EXPECT_EQ(param("@prm_ljdebit"), t.sums[0]) << where;
            EXPECT_EQ(param("@prm_ljlend"), t.sums[1]) << where;
            EXPECT_EQ(param("@prm_ljdebitqty"), t.sums[2]) << where;
            EXPECT_EQ(param("@prm_ljlendqty"), t.sums[3]) << where;
            EXPECT_EQ(param("@prm_qicqty"), t.sums[2] - t.sums[3]) << where;
            EXPECT_EQ(param("@prm_wqicyue"), credit ? -t.foreignBalance() : t.foreignBalance()) << where;
            EXPECT_EQ(param("@prm_wljdebit"), t.sums[4]) << where;
            EXPECT_EQ(param("@prm_wljlend"), t.sums[5]) << where;
        }
    }
}

TEST_F(BookFigures, JournalListsEveryLineOfTheVouchersThatTouchItsSubject)
{
    const QString cash = subjects->byDepartment.left(5);
    // Mode E over periods 2 and 3, posted only. The checks below require whole vouchers to be
    // listed, including the lines of other subjects.
    const seeded::ProcedureAnswer a = callProcedure(*client, QStringLiteral("AAAABGJ"),
                                         {{QStringLiteral("@cMode"), QStringLiteral("E")}, {QStringLiteral("@SAtypeId"), cash},
                                          {QStringLiteral("@lTimeMode"), 0}, {QStringLiteral("@StartPeriod"), 2},
                                          {QStringLiteral("@EndPeriod"), 3}, {QStringLiteral("@lAbolish"), 1},
                                          {QStringLiteral("@lAccounte"), 0}},
                                         true);
    ASSERT_EQ(a.params.value(0).value.toInt(), 0);
    QSet<qint64> expected;
    // The set of vouchers hledger shows touching the subject in that window; the listing must name
    // exactly these.
    for (const oracle::RegisterRow &r : hledger->reg(cash, Query{periodStart(2), afterPeriod(3), true}))
        expected.insert(r.billId);
    QSet<qint64> listed;
    Decimal own, other;
    for (int r = 0; r < a.packet.rows.size(); ++r) {
        listed.insert(cell(a.packet, r, QStringLiteral("BillID")).toLongLong());
        const Decimal net = exact(cell(a.packet, r, QStringLiteral("DEBITTOTAL"))) - exact(cell(a.packet, r, QStringLiteral("LENDTOTAL")));
        // Lines of the subject or anything under it go to own, all other lines to other.
        Decimal &sum = cell(a.packet, r, QStringLiteral("SelfID")).toString().startsWith(cash) ? own : other;
        sum = sum + net;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_EQ(own, hledger->sum(cash, Query{periodStart(2), afterPeriod(3), true}));
    EXPECT_EQ(own + other, zero());   // whole vouchers, so they balance
    // The number as the voucher keeps it: the client puts the type before it ("收_7").
    const qint64 bill = cell(a.packet, 0, QStringLiteral("BillID")).toLongLong();
    EXPECT_EQ(cell(a.packet, 0, QStringLiteral("COMMENT")).toString(),
              seeded::queryRows(*client, QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(bill))
                  .rows[0][0]
                  .toString());
}

// The books name a voucher as the voucher windows do: type, "_", the number unpadded.
TEST(BookVoucherText, TypeUnderscoreAndThePlainNumber)
{
    // With an empty type only the number remains, and with both values null the text is "0".
    EXPECT_EQ(server::voucherText(QStringLiteral("收"), 4), QStringLiteral("收_4"));
    EXPECT_EQ(server::voucherText(QStringLiteral("转"), 1234), QStringLiteral("转_1234"));
    EXPECT_EQ(server::voucherText(QString(), 12), QStringLiteral("12"));
    EXPECT_EQ(server::voucherText(QVariant(), QVariant()), QStringLiteral("0"));
}

TEST_F(BookFigures, EmptyRangeAnswersNoRowsAndBadDatesAreRefused)
{
    // Periods 9 to 12 hold no seeded vouchers, so success with no rows is the expected answer.
    const seeded::ProcedureAnswer empty = callProcedure(
        *client, QStringLiteral("AAAABGJ"),
        {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@SAtypeId"), subjects->byUnit},
         {QStringLiteral("@StartPeriod"), 9}, {QStringLiteral("@EndPeriod"), 12}},
        true);
    EXPECT_EQ(empty.params.value(0).value.toInt(), 0);
    EXPECT_TRUE(empty.packet.rows.isEmpty());
    // lTimeMode 1 selects by dates, and a malformed start date must be refused with answer code -2
    // rather than a row set.
    const seeded::ProcedureAnswer bad = callProcedure(*client, QStringLiteral("AAAABGJ"),
                                           {{QStringLiteral("@cMode"), QStringLiteral("D")},
                                            {QStringLiteral("@SAtypeId"), subjects->byUnit}, {QStringLiteral("@lTimeMode"), 1},
                                            {QStringLiteral("@StartDate"), QStringLiteral("2026-13-01'")}},
                                           true);
    EXPECT_EQ(bad.params.value(0).value.toInt(), -2);
}

TEST_F(BookFigures, AStagedVoucherNeverShows)
{
    // A head and a line staged in this session, not finished: the books do not see them.
    const qint64 staged = client->invoke(QStringLiteral("SaveVoucherHead"), {{"Date", periodStart(2)},
                                                                             {"KindCode", 1000},
                                                                             {"Remark", QStringLiteral("暂存")},
                                                                             {"CountType", 1},
                                                                             {"Attachments", 1}}).result().toLongLong();
    ASSERT_GT(staged, 0);
    // Adds one debit line to the staged head on the first plain subject.
    callProcedure(*client, QStringLiteral("AAAABFN"),
                  {{QStringLiteral("@BillID"), staged}, {QStringLiteral("@date"), periodStart(2)},
                   {QStringLiteral("@AccountID"), subjects->plain.first()}, {QStringLiteral("@debittotal"), 99.0}});
    // All twelve periods with unposted vouchers included, which is the widest view this ledger
    // gives.
    const seeded::ProcedureAnswer rows = callProcedure(
        *client, QStringLiteral("AAAABGJ"),
        {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@SAtypeId"), subjects->plain.first()},
         {QStringLiteral("@StartPeriod"), 1}, {QStringLiteral("@EndPeriod"), 12}, {QStringLiteral("@lAccounte"), 1}},
        true);
    for (int r = 0; r < rows.packet.rows.size(); ++r)
        EXPECT_NE(cell(rows.packet, r, QStringLiteral("BillID")).toLongLong(), staged);
    // hledger knows only the seeded vouchers, so matching its unbounded register count shows that
    // no staged line slipped in.
    EXPECT_EQ(rows.packet.rows.size(), hledger->reg(subjects->plain.first(), Query{QString(), QString()}).size());
}

// A client that asks for some rows of the ledger gets them at once; the rest stays on the
// server, fetched by the answer's mark, until read to the end, closed or replaced.
TEST_F(BookFigures, LedgerAskedForSomeRowsKeepsTheRestForTheNextFetches)
{
    const QString subject = subjects->byDepartment.left(5);
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABGJ"));
    // Starts from the procedure's own parameter list and changes four values; all the others keep
    // what the server supplied.
    QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
    for (wire::Param &p : params) {
        if (p.name == QLatin1String("@cMode"))
            p.value = QStringLiteral("D");
        else if (p.name == QLatin1String("@SAtypeId"))
            p.value = subject;
        else if (p.name == QLatin1String("@EndPeriod"))
            p.value = 12;
        else if (p.name == QLatin1String("@lAccounte"))
            p.value = 1;
    }
    // Fetched with no row count, this is the reference that the paged reads are compared against.
    const wire::DataPacket whole = *client->getRecords(QStringLiteral("DataSetProvider"), owner, params).packet;
    ASSERT_GT(whole.rows.size(), 10);

    // Asking for seven rows must leave more on the server. Each later fetch passes the previous
    // answer's mark with empty params and five rows, until more turns false.
    const wire::Answer first = client->getRecords(QStringLiteral("DataSetProvider"), owner, params, 7);
    ASSERT_TRUE(first.more);
    EXPECT_EQ(first.packet->rows, whole.rows.mid(0, 7));
    QList<QVariantList> rows = first.packet->rows;
    wire::Answer next = first;
    while (next.more) {
        next = client->getRecords(QStringLiteral("DataSetProvider"), next.ownerData, {}, 5);
        rows << next.packet->rows;
    }
    EXPECT_EQ(rows, whole.rows);
    // Once the rows have been read to the end, the first answer's mark no longer fetches.
    EXPECT_THROW(client->getRecords(QStringLiteral("DataSetProvider"), first.ownerData, {}, 5), wire::ServerError);

    // A second result takes the place of the first: the first's mark no longer fetches.
    const wire::Answer replaced = client->getRecords(QStringLiteral("DataSetProvider"), owner, params, 3);
    // current starts its own result, so after its first three rows the next two fetched are rows 3
    // and 4 of the whole.
    const wire::Answer current = client->getRecords(QStringLiteral("DataSetProvider"), owner, params, 3);
    EXPECT_THROW(client->getRecords(QStringLiteral("DataSetProvider"), replaced.ownerData, {}, 5), wire::ServerError);
    EXPECT_EQ(client->getRecords(QStringLiteral("DataSetProvider"), current.ownerData, {}, 2).packet->rows,
              whole.rows.mid(3, 2));
    // Closing drops the current result, so its mark throws afterwards as well.
    client->closeRows(QStringLiteral("DataSetProvider"));
    EXPECT_THROW(client->getRecords(QStringLiteral("DataSetProvider"), current.ownerData, {}, 5), wire::ServerError);
}

// The books the demonstration set ships: its opening figures, the closed months and the
// current one, through the trial balance and the ledgers of the subjects a user opens first.
TEST_F(DemoBookFigures, ShippedBooksEqualHledgerToTheCent)
{
    Figures figures(*client);
    // Single months one to three and the whole quarter, each posted only and with the unposted
    // vouchers.
    for (const auto &[first, last] : {std::pair{1, 1}, {2, 2}, {3, 3}, {1, 3}})
        for (bool withUnposted : {false, true})
            figures.trialBalanceAgrees(first, last, withUnposted);
    const QStringList shown{
        QStringLiteral("0000100003"),        // 库存现金
        QStringLiteral("000010000400001"),   // 工商银行海淀支行, settlement modes
        QStringLiteral("0000100008"),        // 应收账款 by customer
        QStringLiteral("0000100012"),        // 其他应收款 by employee
        QStringLiteral("0000200003"),        // 应付账款 by supplier
        QStringLiteral("0000400007"),        // 管理费用 by department
        QStringLiteral("0000500002"),        // 本年利润, the carried-forward months
    };
    for (const QString &s : shown)
        for (bool withUnposted : {false, true})
            figures.ledgerRowsAgree(s, 1, 3, withUnposted, Measure::Amount);
    figures.ledgerRowsAgree(QStringLiteral("0000200006"), 2, 3, false, Measure::Amount);   // 应交税费
    // The subject is found by its code. The assertion below stops the test with a clear failure
    // instead of running ledgers on an empty ID.
    const QString dollars = seeded::queryRows(*client, QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE CodeName = '100203'"))
                                .rows.value(0)
                                .value(0)
                                .toString();
    ASSERT_FALSE(dollars.isEmpty());
    // The same subject is checked both in local amounts and in foreign amounts.
    figures.ledgerRowsAgree(dollars, 1, 3, true, Measure::Amount);
    figures.ledgerRowsAgree(dollars, 1, 3, true, Measure::Foreign);
}

TEST_F(ShiftedBookFigures, PeriodsFromThe26thFollowThePeriodTable)
{
    // Guards that the shifted period table is in force, with period 2 starting on the 26th, before
    // any figure is compared.
    ASSERT_TRUE(periodStart(2).endsWith(QLatin1String("-01-26")));
    Figures figures(*client);
    // Ranges that start and end on shifted period boundaries. The start and after functions come
    // from this fixture, so the oracle windows follow the same table.
    figures.trialBalanceAgrees(2, 3, false);
    figures.trialBalanceAgrees(1, 4, true);
    figures.ledgerRowsAgree(subjects->byUnit, 2, 3, true, Measure::Amount);
    figures.ledgerRowsAgree(subjects->byDepartment.left(5), 1, 4, false, Measure::Amount);
}

} // namespace
