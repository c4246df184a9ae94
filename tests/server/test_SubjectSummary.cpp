// The subject summary on the wire (PrepareSubjectSummary): per subject the selection's debit
// and credit against hledger's for the period, the opening against hledger's balance before
// it, the voucher and attachment counts against the vouchers read back, and a selection by a
// debit subject against the lines of the vouchers that hold it.

#include "BooksFixture.h"

#include <QHash>
#include <QSet>

namespace {

using oracle::Query;
using oracle::Side;
using seeded::cell;
using seeded::exact;

// Carries the outcome of one PrepareSubjectSummary call. It holds either an error text or the
// delivered rows, with the three counts from the provider's output parameters. When error is set,
// the rows, the index and the counts keep their defaults.
struct Summary {
    QString error;
    wire::DataPacket rows;
    // Built by summarize from the SelfID column. A SelfID that appeared twice would keep only its
    // later row, because QHash::insert replaces.
    QHash<QString, int> rowOf;   // by SelfID
    qint64 vouchers = 0, posted = 0, attachments = 0;

    // Looks the subject up in rowOf and reads the named column as an exact decimal. A subject with
    // no row yields Decimal(0, 2), the same default valueOf gives a subject hledger has no sum
    // for, so a subject missing on both sides compares equal.
    Decimal figure(const QString &subject, const char *column) const
    {
        const auto it = rowOf.constFind(subject);
        return it == rowOf.cend() ? Decimal(0, 2) : exact(cell(rows, *it, QString::fromLatin1(column)));
    }
};

// One field per parameter of PrepareSubjectSummary, sent in summarize under the matching name. The
// defaults (period 1, level 1, everything else zero or empty) are the base each test changes. In
// these tests postState 0 goes with counting only posted heads, and 2 with counting all of them.
struct Conditions {
    int zeroFilter = 0;
    int period = 1;
    int voucherType = 0;
    QString debitIds, creditIds;
    int logic = 0, debitCondition = 0, creditCondition = 0;
    QString maker;
    int level = 1;
    int rangeKind = 0;
    QString first, last;
    int postState = 0;
};

class SubjectSummaryTest : public SeededBooksTest {
protected:
    // Invokes the operation and turns either failure route into error text, so callers only test
    // s.error. On success it takes the rows from QueryProvider, checks that the call's Result
    // equals their number, indexes them by SelfID, and then reads the counts from that provider's
    // output parameters.
    static Summary summarize(wire::WireClient &client, const Conditions &c)
    {
        Summary s;
        wire::OperationCall summary = wire::OperationCall::named(QStringLiteral("PrepareSubjectSummary"),
                                                                 {{"OperatorID", QStringLiteral("00000")},
                                                                  {"ZeroFilter", c.zeroFilter},
                                                                  {"PeriodNo", c.period},
                                                                  {"VoucherTypeId", c.voucherType},
                                                                  {"DebitIds", c.debitIds},
                                                                  {"CreditIds", c.creditIds},
                                                                  {"Logic", c.logic},
                                                                  {"DebitCondition", c.debitCondition},
                                                                  {"CreditCondition", c.creditCondition},
                                                                  {"MakerId", c.maker},
                                                                  {"SubjectLevel", c.level},
                                                                  {"RangeKind", c.rangeKind},
                                                                  {"RangeFirst", c.first},
                                                                  {"RangeLast", c.last},
                                                                  {"PostState", c.postState}});
        // A refusal can come back as an answer that is not ok or as a thrown exception. Both are
        // caught so that the refused helper further down can find the reason in either case.
        try {
            const wire::Answer &a = client.invoke(summary);
            if (!a.ok())
                s.error = a.error;
        } catch (const std::exception &e) {
            s.error = QString::fromUtf8(e.what());
        }
        // Returns before any data request, so a refused call leaves the rows empty and the counts
        // at zero.
        if (!s.error.isEmpty())
            return s;
        s.rows = client.dataRequest(QStringLiteral("QueryProvider"));
        // The Result output of the call must match the number of rows the provider hands out.
        EXPECT_EQ(summary.value("Result").toLongLong(), s.rows.rows.size());
        for (int row = 0; row < s.rows.rows.size(); ++row)
            s.rowOf.insert(cell(s.rows, row, QStringLiteral("SelfID")).toString(), row);
        // The voucher, posted and attachment counts are output parameters of the same provider,
        // read after its rows.
        const QList<wire::Param> outputs = client.getParams(QStringLiteral("QueryProvider"), QVariant());
        s.vouchers = seeded::paramValue(outputs, QStringLiteral("@VoucherCount")).toLongLong();
        s.posted = seeded::paramValue(outputs, QStringLiteral("@HaveKeepAcnt")).toLongLong();
        s.attachments = seeded::paramValue(outputs, QStringLiteral("@AttachCount")).toLongLong();
        return s;
    }

    // hledger's figures of the first two levels, by subject: one run per level.
    static QHash<QString, Decimal> hledgerSums(const Query &q)
    {
        // One hledger run per level, merged into one hash. Keys of the level-two run replace any
        // equal keys of the level-one run.
        QHash<QString, Decimal> all = hledger->sums(1, q);
        all.insert(hledger->sums(2, q));
        return all;
    }
    static Decimal valueOf(const QHash<QString, Decimal> &sums, const QString &subject)
    {
        // A subject without a sum counts as zero at scale 2, matching Summary::figure's default.
        return sums.value(subject, Decimal(0, 2));
    }
};

// Covers every seeded period twice: posted vouchers only (postState 0) and all vouchers (postState
// 2).
TEST_F(SubjectSummaryTest, EachPeriodAgreesWithHledgerPostedAndWithUnposted)
{
    auto client = logIn();
    for (int period = 1; period <= kSeededPeriods; ++period)
        for (const bool all : {false, true}) {
            SCOPED_TRACE(QStringLiteral("period %1, all %2").arg(period).arg(all).toStdString());
            Conditions c;
            c.period = period;
            // The hledger queries below get !all, so hledger's flag is the inverse of the loop
            // variable while postState follows it.
            c.postState = all ? 2 : 0;
            const Summary s = summarize(*client, c);
            ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
            ASSERT_GT(s.rows.rows.size(), 1);
            Decimal debitOfLevelOne, creditOfLevelOne;
            // Debit and credit of the period itself. The opening query has no start and ends at
            // the period's start, taking the net side, so it is the balance carried into the
            // period.
            const Query range{periodStart(period), afterPeriod(period), !all, oracle::Measure::Amount, Side::Debit, false};
            Query credits = range;
            credits.side = Side::Credit;
            const Query before{QString(), periodStart(period), !all, oracle::Measure::Amount, Side::Net, false};
            const QHash<QString, Decimal> debit = hledgerSums(range), credit = hledgerSums(credits), opening = hledgerSums(before);
            for (auto it = s.rowOf.cbegin(); it != s.rowOf.cend(); ++it) {
                const QString &subject = it.key();
                SCOPED_TRACE(subject.toStdString());
                EXPECT_LE(subject.size(), 10);   // down to the second level
                EXPECT_EQ(s.figure(subject, "DebitTotal"), valueOf(debit, subject));
                EXPECT_EQ(s.figure(subject, "LendTotal"), valueOf(credit, subject));
                EXPECT_EQ(s.figure(subject, "InitTotal"), valueOf(opening, subject));
                // The tree level follows from the id length in steps of five: "00001" gives 1 and
                // "0000100003" gives 2.
                EXPECT_EQ(cell(s.rows, *it, QStringLiteral("NodeIndex")).toInt(), subject.size() / 5);
                // Only first-level rows are summed, since the second-level amounts already lie
                // inside their parents. Their debit total must equal their credit total because
                // each voucher balances.
                if (subject.size() == 5) {
                    debitOfLevelOne = debitOfLevelOne + s.figure(subject, "DebitTotal");
                    creditOfLevelOne = creditOfLevelOne + s.figure(subject, "LendTotal");
                }
            }
            EXPECT_EQ(debitOfLevelOne, creditOfLevelOne);

            // Reads the heads with Draft = 2 straight from the table. In this count a head with a
            // non-empty ACCOUNTE is posted, and AdjunctCount gives its attachments.
            const wire::DataPacket heads = seeded::queryRows(
                *client, QStringLiteral("SELECT ACCOUNTE, AdjunctCount FROM AAAAAHR WHERE Draft = 2 AND Period = %1").arg(period));
            qint64 vouchers = 0, posted = 0, attachments = 0;
            for (const QVariantList &h : heads.rows) {
                const bool isPosted = !h[0].toString().isEmpty();
                // The posted-only run skips unposted heads, so there posted always ends up equal
                // to vouchers.
                if (!all && !isPosted)
                    continue;
                ++vouchers;
                posted += isPosted ? 1 : 0;
                attachments += h[1].toLongLong();
            }
            // Keeps the three count checks from passing trivially on an empty period.
            EXPECT_GT(vouchers, 0);
            EXPECT_EQ(s.vouchers, vouchers);
            EXPECT_EQ(s.posted, posted);
            EXPECT_EQ(s.attachments, attachments);
        }
}

// With period 3 and the default postState 0, AddDebit and AddLend must match hledger's posted sums
// from the start of period 1 to the end of period 3.
TEST_F(SubjectSummaryTest, YearToDateAccumulatesThePeriodsUpToTheLast)
{
    auto client = logIn();
    Conditions c;
    c.period = 3;
    const Summary s = summarize(*client, c);
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    const Query ytd{periodStart(1), afterPeriod(3), true, oracle::Measure::Amount, Side::Debit, false};
    Query ytdCredit = ytd;
    ytdCredit.side = Side::Credit;
    const QHash<QString, Decimal> debit = hledgerSums(ytd), credit = hledgerSums(ytdCredit);
    for (auto it = s.rowOf.cbegin(); it != s.rowOf.cend(); ++it) {
        EXPECT_EQ(s.figure(it.key(), "AddDebit"), valueOf(debit, it.key())) << it.key().toStdString();
        EXPECT_EQ(s.figure(it.key(), "AddLend"), valueOf(credit, it.key())) << it.key().toStdString();
    }
}

// Vouchers with a debit line on a subject: the summary sums exactly their lines, and the
// vouchers without one make up the rest.
TEST_F(SubjectSummaryTest, DebitSubjectConditionSelectsTheVouchersThatHoldIt)
{
    auto client = logIn();
    // Takes the first plain subject of the seeded chart. The startsWith test below also matches
    // the subjects under it.
    const QString subject = subjects->plain.value(0);
    const int period = 2;
    const wire::DataPacket lines = seeded::queryRows(
        *client, QStringLiteral("SELECT l.BillID, l.AccountID, l.DEBITTOTAL, l.LENDTOTAL FROM AAAAAHO l JOIN AAAAAHR h "
                                "ON h.BillID = l.BillID WHERE h.Draft = 2 AND h.Period = %1")
                     .arg(period));
    // Collects the BillIDs of period-2 vouchers that have a nonzero debit on the subject or on a
    // subject below it.
    QSet<qint64> holding;
    for (const QVariantList &l : lines.rows)
        if (l[1].toString().startsWith(subject) && !exact(l[2]).isZero())
            holding.insert(l[0].toLongLong());
    ASSERT_FALSE(holding.isEmpty());
    // When without is 0, the vouchers holding the subject are sent with DebitCondition 0; when it
    // is 1, the rest are sent with DebitCondition 1.
    for (const int without : {0, 1}) {
        SCOPED_TRACE(without);
        QHash<QString, Decimal> debit, credit;
        QSet<qint64> vouchers;
        for (const QVariantList &l : lines.rows) {
            // Skips a line when its voucher's membership equals without == 1. With without 0 the
            // lines of vouchers outside holding are skipped; with without 1 those inside it are.
            if (holding.contains(l[0].toLongLong()) == (without == 1))
                continue;
            vouchers.insert(l[0].toLongLong());
            // The expected totals are grouped by the first five characters of the line's subject,
            // its first-level ancestor. For example, 0000100003 adds to 00001.
            const QString top = l[1].toString().left(5);
            debit[top] = debit.value(top, Decimal(0, 2)) + exact(l[2]);
            credit[top] = credit.value(top, Decimal(0, 2)) + exact(l[3]);
        }
        Conditions c;
        c.period = period;
        c.postState = 2;
        c.debitIds = subject;
        c.debitCondition = without;
        // ZeroFilter 1 makes the server leave out the first-level subjects the selected vouchers
        // do not touch, which the two checks after the loop verify.
        c.zeroFilter = 1;
        const Summary s = summarize(*client, c);
        ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.vouchers, vouchers.size());
        for (auto it = s.rowOf.cbegin(); it != s.rowOf.cend(); ++it) {
            // Only first-level rows are compared, since the expected totals exist only per
            // first-level subject.
            if (it.key().size() != 5)
                continue;
            EXPECT_EQ(s.figure(it.key(), "DebitTotal"), debit.value(it.key(), Decimal(0, 2))) << it.key().toStdString();
            EXPECT_EQ(s.figure(it.key(), "LendTotal"), credit.value(it.key(), Decimal(0, 2))) << it.key().toStdString();
        }
        // "本期金额不为零" leaves out every first-level subject the vouchers do not touch.
        for (auto it = debit.cbegin(); it != debit.cend(); ++it) {
            // A subject counts as touched when its debit or credit sum is nonzero. Both hashes get
            // the same keys in the loop above, so iterating debit covers every subject.
            if (!it->isZero() || !credit.value(it.key()).isZero()) {
                EXPECT_TRUE(s.rowOf.contains(it.key())) << it.key().toStdString();
            }
        }
        // The number of first-level rows must equal the number of touched subjects. Together with
        // the check above, this allows no extra rows.
        EXPECT_EQ(std::count_if(s.rowOf.keyBegin(), s.rowOf.keyEnd(), [](const QString &k) { return k.size() == 5; }),
                  std::count_if(debit.keyBegin(), debit.keyEnd(), [&](const QString &k) {
                      return !debit.value(k).isZero() || !credit.value(k).isZero();
                  }));
    }
}

TEST_F(SubjectSummaryTest, DateRangeAndVoucherNumbersNarrowTheCount)
{
    auto client = logIn();
    const int period = 1;
    const wire::DataPacket heads = seeded::queryRows(
        *client, QStringLiteral("SELECT \"DATE\", VoucherNo FROM AAAAAHR WHERE Draft = 2 AND Period = %1 ORDER BY \"DATE\"").arg(period));
    ASSERT_GT(heads.rows.size(), 4);
    // The date of the head at index size/2, so for ten heads it is the sixth head's date. The
    // count then takes every head on or before that date, ties included.
    const QString middle = heads.rows[heads.rows.size() / 2][0].toString();
    Conditions byDate;
    byDate.period = period;
    byDate.postState = 2;
    byDate.rangeKind = 1;
    byDate.first = periodStart(period);
    byDate.last = middle;
    // Copies the date conditions and switches rangeKind to 0, where first and last are read as
    // voucher numbers 2 to 5.
    Conditions byNumber = byDate;
    byNumber.rangeKind = 0;
    byNumber.first = QStringLiteral("2");
    byNumber.last = QStringLiteral("5");
    qint64 upToMiddle = 0, numbered = 0;
    for (const QVariantList &h : heads.rows) {
        // Counts the heads with the same bounds the server is given, comparing the dates as text.
        upToMiddle += h[0].toString() <= middle ? 1 : 0;
        numbered += h[1].toLongLong() >= 2 && h[1].toLongLong() <= 5 ? 1 : 0;
    }
    EXPECT_EQ(summarize(*client, byDate).vouchers, upToMiddle);
    EXPECT_EQ(summarize(*client, byNumber).vouchers, numbered);
}

TEST_F(SubjectSummaryTest, BadConditionsAreRefusedWithTheirReason)
{
    auto client = logIn();
    // Starts from the default conditions, applies one change, and expects the error text to
    // contain the given reason.
    const auto refused = [&](const std::function<void(Conditions &)> &change, const char *reason) {
        Conditions c;
        change(c);
        const Summary s = summarize(*client, c);
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(reason))) << s.error.toStdString();
    };
    refused([](Conditions &c) { c.period = 13; }, "会计期间不正确");
    refused([](Conditions &c) { c.level = 4; }, "科目级别不正确");
    refused([](Conditions &c) { c.rangeKind = 1, c.first = QStringLiteral("2026-02-30"); }, "日期不正确");
    // A subject list carrying a quote must be refused with the subject-condition reason.
    refused([](Conditions &c) { c.debitIds = QStringLiteral("00001' OR '1'='1"); }, "科目条件不正确");
    // With rangeKind left at 0, first is a voucher number, so the text "abc" is refused as such.
    refused([](Conditions &c) { c.first = QStringLiteral("abc"); }, "凭证号不正确");
}

} // namespace
