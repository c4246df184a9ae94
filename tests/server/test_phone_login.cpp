// Telephone logins before the password: the number finds its set but names no operator, and
// numbers that are not known are held back as wrong passwords are.

#include "ServerHooks.h"
#include "ServerTestClient.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kPhone = QStringLiteral("13800000001");

class PhoneLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(configure({QStringLiteral("--operator-phone"), kPhone + QStringLiteral(",Books,00000")}));
        ASSERT_TRUE(client.connectTo(server));
    }
    // As the server's administrator sets telephone logins up.
    bool configure(const QStringList &options)
    {
        QProcess run;
        run.start(ServerProcess::binary(),
                  QStringList{QStringLiteral("--data"), server.dataFolder()} + server.storageArguments + options);
        return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }
    struct Answer {
        int allowed = -1;
        QString set, operatorName;
    };
    Answer check(const QString &phone)
    {
        const wire::OperationCall call = client.invoke(
            QStringLiteral("CheckPhoneLogin"),
            {{"Telephone", phone}, {"Allowed", 0}, {"DBName", QString()}, {"OperatorName", QString()}});
        return {call.value("Allowed").toInt(), call.value("DBName").toString(), call.value("OperatorName").toString()};
    }

    ServerProcess server;
    ServerTestClient client;
};

} // namespace

TEST_F(PhoneLogin, AKnownNumberFindsItsSetAndNamesNoOperator)
{
    const Answer known = check(kPhone + QStringLiteral("@ledra"));
    EXPECT_EQ(known.allowed, 1);
    EXPECT_EQ(known.set, QStringLiteral("Books"));
    EXPECT_EQ(known.operatorName, QString());
    const Answer unknown = check(QStringLiteral("13900000009"));
    EXPECT_EQ(unknown.allowed, 1);
    EXPECT_EQ(unknown.set, QString());
    EXPECT_EQ(unknown.operatorName, QString());
    // Without a number: not a telephone login.
    EXPECT_EQ(check(QString()).allowed, 0);
    // The setting names the set of telephone logins, no operator.
    ASSERT_TRUE(configure({QStringLiteral("--phone-login-set"), QStringLiteral("Books")}));
    const wire::OperationCall setting =
        client.invoke(QStringLiteral("GetPhoneLoginSetting"), {{"Setting", 0}, {"DBName", QString()}});
    EXPECT_EQ(setting.value("Setting").toInt(), 0);
    EXPECT_EQ(setting.value("DBName").toString(), QStringLiteral("Books"));
}

TEST_F(PhoneLogin, UnknownNumbersAreHeldBackAsWrongPasswordsAre)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(check(QStringLiteral("1390000000%1").arg(i)).set, QString());
    // Locked now: even the known number finds nothing, from this address.
    EXPECT_EQ(check(kPhone).set, QString());
    server.advanceClock(1000);
    EXPECT_EQ(check(kPhone).set, QStringLiteral("Books"));
    // Each further unknown number doubles the lock.
    EXPECT_EQ(check(QStringLiteral("13900000003")).set, QString());
    server.advanceClock(1000);
    EXPECT_EQ(check(kPhone).set, QString());
    server.advanceClock(1000);
    EXPECT_EQ(check(kPhone).set, QStringLiteral("Books"));
}
