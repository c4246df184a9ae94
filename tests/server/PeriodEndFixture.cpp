/*
 * Gives each test a server of its own with demonstration data, writes a balanced opening and three
 * system values straight onto the set's file, then logs in two connections: the maker as 00000 and
 * the auditor as an operator made in his own group. The remaining methods wrap one period-end call
 * each and return its result code, or chain several calls, as postVoucher does with save, audit
 * and post. restartServer drops both connections before it stops the server and opens them again
 * once the server is back.
 */
#include "PeriodEndFixture.h"

#include "Decimal.h"
#include "SetFileWrite.h"

void PeriodEndFixture::SetUp()
{
    server.extraArguments = {QStringLiteral("--demo-master-data")};
    ASSERT_TRUE(server.start());
    // The same literal goes to the debit of one account and the credit of another, so the opening
    // balances; it is written before any client logs in, so the sessions opened below already see
    // these values.
    onFile(QStringLiteral("UPDATE AAAAAGE SET DEBITTTL00 = %1 WHERE SelfID = '0000100003';"
                          "UPDATE AAAAAGE SET LENDTTL00 = %1 WHERE SelfID = '0000500001';"
                          "UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period', 'OpenPeriod');")
               .arg(exactLiteral("10000", 4)));
    maker = as(QStringLiteral("00000"));
    // Must come before the auditor's login on the next line, since that login checks the password
    // of the operator this call makes.
    ASSERT_GT(addOperatorInOwnGroup(server, QStringLiteral("Demo"), auditorId, kWideRights), 0);
    auditor = as(auditorId);
}

QString PeriodEndFixture::clerkWithRights(const QString &rights)
{
    const QString id = QStringLiteral("00001");
    // A group id of 0 means the clerk is not made yet; addOperatorInOwnGroup also returns 0 when
    // refused, so after a failed first call the next call tries to make him again.
    if (m_clerkGroup == 0) {
        m_clerkGroup = addOperatorInOwnGroup(server, QStringLiteral("Demo"), id, rights);
    } else {
        // Later calls keep the same group and change its rights through the maker's session rather
        // than a new administrator connection.
        EXPECT_EQ(maker->setGroupRights(m_clerkGroup, rights), 0);
    }
    return id;
}

// Each step uses EXPECT rather than ASSERT, so a failed step is reported and the connection is
// still returned for the test to go on with.
std::unique_ptr<VoucherTestClient> PeriodEndFixture::as(const QString &operatorId, const QString &set)
{
    auto c = std::make_unique<VoucherTestClient>();
    EXPECT_TRUE(c->connectTo(server));
    EXPECT_EQ(c->openProductSession(), 0);
    EXPECT_EQ(c->openAccountSet(set), 0);
    EXPECT_EQ(c->checkPassword(operatorId, QString()), 0);
    return c;
}

void PeriodEndFixture::onFile(const QString &sql, const QString &set)
{
    ExecOnSet(server, set, sql);
}

void PeriodEndFixture::restartServer(const char *crashAt)
{
    // Both connections are dropped first, so no socket to the stopped process is used again.
    maker.reset();
    auditor.reset();
    server.stop();
    if (crashAt)
        qputenv("VORNSERVER_TEST_CRASH_AT", crashAt);
    const bool started = server.start(server.port());
    // Unset before the assertion, because a failed ASSERT returns at once and would otherwise
    // leave the hook set for later restarts.
    qunsetenv("VORNSERVER_TEST_CRASH_AT");
    ASSERT_TRUE(started);
    maker = as(QStringLiteral("00000"));
    auditor = as(auditorId);
}

qint64 PeriodEndFixture::postVoucher(const QString &date, const QList<TestLine> &lines)
{
    // Failures are reported but not fatal; the id saveVoucher gave is returned either way.
    const SaveResult saved = maker->saveVoucher(date, lines);
    EXPECT_EQ(saved.result, 0) << saved.message.toStdString();
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), saved.id), 0);
    EXPECT_EQ(maker->setState(QStringLiteral("P"), saved.id), 0);
    return saved.id;
}

int PeriodEndFixture::closePeriod(VoucherTestClient &c, const QString &letter)
{
    const wire::OperationCall call = c.invoke(QStringLiteral("CloseAccountingPeriod"), {{"Operation", letter}});
    return call.value("Result").toInt();
}

ProcedureRun PeriodEndFixture::carryForward(VoucherTestClient &c, bool postAtOnce)
{
    // postAtOnce is sent as 1 and its opposite as -1, not 0.
    const QList<wire::Param> p = c.runProcedure(QStringLiteral("AAAABFT"),
                                                {{QStringLiteral("@lAccount"), postAtOnce ? 1 : -1},
                                                 {QStringLiteral("@OperateID"), QStringLiteral("00000")},
                                                 {QStringLiteral("@CheckDate"), dayIn(1)},
                                                 {QStringLiteral("@ErrorMessage"), QString()}});
    // paramValue matches names case-blind; a missing parameter gives an invalid value, which reads
    // as code 0 and an empty message.
    return {paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), paramValue(p, QStringLiteral("@ErrorMessage")).toString()};
}

int PeriodEndFixture::closeYear(VoucherTestClient &c)
{
    const wire::OperationCall answered = c.invoke(QStringLiteral("CloseYear"), {});
    return answered.value("Result").toInt();
}

QString PeriodEndFixture::systemValue(VoucherTestClient &c, const QString &name)
{
    // If queryRows answers -2, the packet is empty and has no columns, so cell records a test
    // failure and this returns an empty string.
    return cell(c.queryRows(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(name)), 0, QStringLiteral("Value"))
        .toString();
}

qint64 centsOf(const QVariant &value)
{
    const auto d = Decimal::parse(value.toString());
    // Text that does not parse counts as 0 cents, the same as a zero amount.
    return d ? d->rescaled(2).units() : 0;
}
