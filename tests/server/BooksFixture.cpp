/*
 * Backs the SeededBooks fixtures with static state that a whole test suite shares: the server
 * pointer, the period table, the seeded subjects and vouchers, and an hledger oracle built from
 * the stored books. seedBooks logs in a maker and an auditor and may shift every period to run
 * from the 26th to the 25th. It then reads the period table, saves vouchers over the first
 * kSeededPeriods periods and builds the oracle. DemoBooksTest skips seeding and only reads the
 * periods and the books. `server` must be set before any logIn, because logIn takes its port, and
 * forgetBooks clears what the suite made before the owning fixture deletes its server.
 */
#include "BooksFixture.h"

#include "SetFileWrite.h"

#include <QDate>

ServerProcess *SeededBooks::server = nullptr;
seeded::SeededVouchers *SeededBooks::vouchers = nullptr;
seeded::SeededSubjects *SeededBooks::subjects = nullptr;
oracle::HledgerOracle *SeededBooks::hledger = nullptr;
QList<QStringList> SeededBooks::periods;

// Runs the SQL on the "Demo" set's file through the server process rather than a wire client, so
// `server` must already be set.
void SeededBooks::onSetFile(const QString &sql)
{
    ExecOnSet(*server, QStringLiteral("Demo"), sql);
}

void SeededBooks::setSystemValue(const QString &name, const QString &value)
{
    // The name and value are spliced into the SQL text exactly as given.
    onSetFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = '%2'").arg(value, name));
}

QString SeededBooks::periodStart(int period)
{
    // Periods are numbered from 1 while the list is zero-based, so period 1 reads index 0; out of
    // range, QList::value gives an empty list and so an empty string.
    return periods.value(period - 1).value(0);
}

QString SeededBooks::periodEnd(int period)
{
    return periods.value(period - 1).value(1);
}

QString SeededBooks::afterPeriod(int period)
{
    // A period ending on the 25th gives the 26th; an end on a month's last day rolls into the next
    // month.
    return QDate::fromString(periodEnd(period), Qt::ISODate).addDays(1).toString(Qt::ISODate);
}

std::unique_ptr<wire::WireClient> SeededBooks::logIn(const QString &operatorId)
{
    auto client = std::make_unique<wire::WireClient>();
    // EXPECT rather than ASSERT, so a failed login still returns a client and the test goes on.
    EXPECT_TRUE(seeded::logIn(*client, server->port(), QStringLiteral("Demo"), operatorId));
    return client;
}

void SeededBooksTest::setUpSeeded(bool periodsFromThe26th)
{
    s_ownServer = new ServerProcess;
    s_ownServer->extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(s_ownServer->start());
    seedBooks(*s_ownServer, periodsFromThe26th);
}

void SeededBooks::seedBooks(ServerProcess &seededServer, bool periodsFromThe26th)
{
    // Must come first: logIn reads server->port().
    server = &seededServer;
    auto maker = logIn();
    // Operator "00002" is the auditor handed to saveSeededVouchers alongside the maker.
    auto auditor = logIn(QStringLiteral("00002"));
    if (periodsFromThe26th) {
        // The year is taken from period 1's StartDate as the set holds it before any change.
        const int year = QDate::fromString(seeded::queryRows(*maker, QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 1"))
                                               .rows.value(0)
                                               .value(0)
                                               .toString(),
                                           Qt::ISODate)
                             .year();
        QString sql;
        // For period p the start is the 1st of p moved back one month plus 25 days, and the end is
        // the 25th of p; in year Y, period 1 runs from 26 December of Y−1 to 25 January, and
        // period 3 from 26 February to 25 March.
        for (int p = 1; p <= 12; ++p)
            sql += QStringLiteral("UPDATE AAAAAGH SET StartDate = '%1', EndDate = '%2' WHERE period = %3;")
                       .arg(QDate(year, p, 1).addMonths(-1).addDays(25).toString(Qt::ISODate),
                            QDate(year, p, 25).toString(Qt::ISODate))
                       .arg(p);
        // All twelve UPDATEs go in one batch, before readPeriods reads them back.
        onSetFile(sql);
    }
    // An ASSERT inside readPeriods only returns from readPeriods; this wrapper stops seedBooks as
    // well.
    ASSERT_NO_FATAL_FAILURE(readPeriods(*maker));

    subjects = new seeded::SeededSubjects(seeded::prepareSeededSubjects(*maker));
    ASSERT_FALSE(subjects->inForeign.isEmpty());
    setSystemValue(QStringLiteral("INIOVER"), QStringLiteral("1"));
    seeded::SeedPlan plan;
    // Plan dates fall on every third day of each seeded period, starting on its first day; a
    // 31-day period gives offsets 0, 3, …, 30, which is eleven dates.
    for (int p = 1; p <= kSeededPeriods; ++p)
        for (QDate d = QDate::fromString(periodStart(p), Qt::ISODate); d <= QDate::fromString(periodEnd(p), Qt::ISODate);
             d = d.addDays(3))
            plan.dates << d.toString(Qt::ISODate);
    // Captures nothing because setSystemValue is static; it gives saveSeededVouchers a way to
    // switch the set's "period" system value.
    plan.makePeriodCurrent = [](int period) { setSystemValue(QStringLiteral("period"), QString::number(period)); };
    vouchers = new seeded::SeededVouchers(seeded::saveSeededVouchers(*maker, *auditor, *subjects, plan));
    ASSERT_TRUE(vouchers->failure.isEmpty()) << vouchers->failure.toStdString();
    // Whatever period seeding left current, the set ends with period kSeededPeriods current.
    setSystemValue(QStringLiteral("period"), QString::number(kSeededPeriods));
    // Built last, so the oracle sees the vouchers just saved.
    readBooks(*maker);
}

void SeededBooks::readPeriods(wire::WireClient &client)
{
    // Cleared first, so a second call does not append another twelve rows.
    periods.clear();
    for (const QVariantList &r :
         seeded::queryRows(client, QStringLiteral("SELECT StartDate, EndDate FROM AAAAAGH ORDER BY period")).rows)
        periods << QStringList{r[0].toString(), r[1].toString()};
    // ORDER BY period makes index i hold period i+1, which periodStart and periodEnd rely on.
    ASSERT_EQ(periods.size(), 12);
}

void SeededBooks::readBooks(wire::WireClient &client)
{
    // The journal starts at period 1's first day and is built from the stored voucher lines and
    // the opening figures read through the client.
    hledger = new oracle::HledgerOracle(
        oracle::writeJournal(oracle::readStoredLines(client), oracle::readOpenings(client), periodStart(1)));
}

void DemoBooksTest::SetUpTestSuite()
{
    s_ownServer = new ServerProcess;
    s_ownServer->extraArguments = {QStringLiteral("--demo")};
    ASSERT_TRUE(s_ownServer->start());
    // Same order as seedBooks: `server` is set before logIn.
    server = s_ownServer;
    auto client = logIn();
    ASSERT_NO_FATAL_FAILURE(readPeriods(*client));
    readBooks(*client);
}

void DemoBooksTest::TearDownTestSuite()
{
    // Clears the shared pointers, `server` included, before the server itself is deleted.
    forgetBooks();
    delete s_ownServer;
    s_ownServer = nullptr;
}

void SeededBooksTest::TearDownTestSuite()
{
    forgetBooks();
    delete s_ownServer;
    s_ownServer = nullptr;
}

void SeededBooks::forgetBooks()
{
    // vouchers and subjects may still be null, as under DemoBooksTest, and deleting a null pointer
    // does nothing.
    delete hledger;
    hledger = nullptr;
    delete vouchers;
    vouchers = nullptr;
    delete subjects;
    subjects = nullptr;
    // Only cleared, not deleted: the fixture that started the server owns it.
    server = nullptr;
}
