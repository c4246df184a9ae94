// kill -9 during the year close, ten times at the two steps where it matters (the archive
// registered, the switch written but not committed): after a restart the live set is the
// old year whole, any archive holds that year, every file passes the integrity check, and
// the close then runs to its end.

#include "PeriodEndFixture.h"
#include "ServerHooks.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <thread>

namespace {

class YearCloseCrash : public PeriodEndFixture {
protected:
    void TearDown() override
    {
        qunsetenv("VORNSERVER_TEST_PAUSE_AT");
        qunsetenv("VORNSERVER_TEST_PAUSE_MARKER");
    }
};

int checkDataFolder(const ServerProcess &server)
{
    QProcess check;
    check.start(ServerProcess::binary(), QStringList{QStringLiteral("--check"), server.dataFolder()} + server.storageArguments);
    check.waitForFinished(60000);
    return check.exitCode();
}

TEST_F(YearCloseCrash, KilledDuringTheCloseLeavesTheOldYearWhole)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    // One year at its end with a voucher in each month.
    for (int month = 1; month <= 12; ++month) {
        postVoucher(dayIn(month), {{QStringLiteral("0000100003"), double(month), 0}, {QStringLiteral("0000500001"), 0, double(month)}});
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    }
    maker.reset();
    auditor.reset();
    const quint16 port = server.port();
    for (int round = 0; round < 10; ++round) {
        const char *step = round % 2 == 0 ? "archived" : "switching";
        const QString marker = server.dataFolder() + QStringLiteral("/paused-") + QLatin1String(step);
        QFile::remove(marker);
        server.stop();
        qputenv("VORNSERVER_TEST_PAUSE_AT", step);
        qputenv("VORNSERVER_TEST_PAUSE_MARKER", QFile::encodeName(marker));
        ASSERT_TRUE(server.start(port));
        std::thread closing([this] {
            VoucherTestClient c;
            if (c.connectTo(server) && c.logIn(QStringLiteral("Demo"))) {
                try {
                    closeYear(c);
                } catch (const std::exception &) {
                    // the server is killed while it answers
                }
            }
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 60000)) << step;
        server.kill();
        closing.join();
        qunsetenv("VORNSERVER_TEST_PAUSE_AT");
        qunsetenv("VORNSERVER_TEST_PAUSE_MARKER");
        ASSERT_TRUE(server.start(port));

        auto live = as(QStringLiteral("00000"));
        EXPECT_EQ(systemValue(*live, QStringLiteral("CheckOut12")), QStringLiteral("1")) << "round " << round;
        EXPECT_EQ(live->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR")).rows[0][0].toInt(), 12);
        EXPECT_EQ(live->queryRows(QStringLiteral("SELECT count(*) AS n FROM PeriodBalance")).rows[0][0].toInt(), 24);
        const int year = QDate::currentDate().year();
        auto archive = as(QStringLiteral("00000"), QStringLiteral("Demo_%1").arg(year));
        EXPECT_EQ(archive->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR")).rows[0][0].toInt(), 12);
        archive.reset();
        live.reset();
        server.stop();
        EXPECT_EQ(checkDataFolder(server), 0) << "round " << round;
        ASSERT_TRUE(server.start(port));
    }
    auto live = as(QStringLiteral("00000"));
    ASSERT_EQ(closeYear(*live), 0);
    EXPECT_EQ(live->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR")).rows[0][0].toInt(), 0);
    EXPECT_EQ(systemValue(*live, QStringLiteral("period")), QStringLiteral("1"));
    EXPECT_EQ(centsOf(cell(live->queryRows(QStringLiteral("SELECT DEBITTTL00 FROM AAAAAGE WHERE SelfID = '0000100003'")), 0,
                           QStringLiteral("DEBITTTL00"))),
              1007800);
}

} // namespace
