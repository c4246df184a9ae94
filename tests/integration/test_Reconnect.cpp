// GetAppServer's reconnect loop against real servers that stop and come back, and the
// operator's session that comes back with the connection.

#include "ClientLogin.h"
#include "ServerProcess.h"

#include "uDataModule1.h"
#include "uMessageForm.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kQuestion =
    QStringLiteral("客户端和服务连接中断，可能是网络断开或服务器已关闭，\r点[确定]重新连接，[取消]进入离线模式。");

std::unique_ptr<ServerProcess> StartServer(const QString &accountSet)
{
    auto server = std::make_unique<ServerProcess>();
    if (!server->createAccountSet(accountSet, QStringLiteral("测试账套")) || !server->start())
        return nullptr;
    return server;
}

class Reconnect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        online = StartServer("Books");
        ASSERT_TRUE(online);
        dm.SetServer("127.0.0.1", online->port());
        dm.SetAccountSet("Books", "测试账套");
        ASSERT_TRUE(dm.ReconnectServer(false));
        ASSERT_TRUE(dm.ComConnect->Connected());
    }

    void DropOnlineServer() { EXPECT_EQ(online->stop(), 0); }

    // The server answers on the connection handed out.
    static void ExpectWorking(IVornServerAllDisp server)
    {
        QDateTime time;
        server.GetServerTime(time);
        EXPECT_TRUE(time.isValid());
    }

    // The session's operator is logged in: client SQL is served.
    static bool LoggedIn(IVornServerAllDisp server)
    {
        int result = -1;
        try {
            server.OpenQuery("select 1 as One", result);
        } catch (const wire::ServerError &) {
            return false;
        }
        return result == 0;
    }

    std::unique_ptr<ServerProcess> online;
    TDataModule1 dm;
};

} // namespace

TEST_F(Reconnect, ConnectedServerIsHandedOutWithoutAttempts)
{
    TMessageFormScript script;
    ExpectWorking(dm.GetAppServer());
    EXPECT_EQ(dm.ReconnectFailures, 0);
    EXPECT_TRUE(script.Shown.isEmpty());
}

TEST_F(Reconnect, ThreeSilentAttemptsThenTheQuestionAndThreeMoreAfterEachOk)
{
    const quint16 port = online->port();
    DropOnlineServer();
    QList<int> failuresAtQuestion;
    TMessageFormScript script;
    script.OnShow = [&](TfrmMessageForm &form) {
        failuresAtQuestion << dm.ReconnectFailures;
        if (failuresAtQuestion.size() == 2) {
            // The server comes back where it was before the second [确定].
            ASSERT_TRUE(online->start(port));
        }
        form.OkBtn->click();
    };
    IVornServerAllDisp server = dm.GetAppServer();
    EXPECT_EQ(failuresAtQuestion, (QList<int>{3, 3}));
    ASSERT_EQ(script.Shown.size(), 2);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(script.Shown[0].Text, kQuestion);
    EXPECT_EQ(script.Shown[0].Buttons, QStringLiteral("myokcancel"));
    EXPECT_EQ(script.Shown[0].Result, QStringLiteral("myok"));
    EXPECT_EQ(dm.ReconnectFailures, 0);
    EXPECT_EQ(dm.ComConnect->Port, port);
    ExpectWorking(server);
}

TEST_F(Reconnect, ServerBackAfterTwoFailedAttemptsIsReachedWithoutQuestion)
{
    dm.ComConnect->Close();
    dm.ReconnectFailures = 2;
    TMessageFormScript script;
    ExpectWorking(dm.GetAppServer());
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_EQ(dm.ReconnectFailures, 0);
}

TEST_F(Reconnect, CancelOpensTheOfflineTwinOnTheLocalServer)
{
    DropOnlineServer();
    // The local machine's server holds only the twin: opening "Books" there would fail.
    std::unique_ptr<ServerProcess> local;
    dm.LocalConnect->Host = "127.0.0.1";
    dm.LocalConnect->Port = online->port();   // nothing answers there any more
    int questions = 0;
    TMessageFormScript script;
    script.OnShow = [&](TfrmMessageForm &form) {
        ++questions;
        if (questions == 2) {
            // [取消] without a local server failed like any reconnect and asked again.
            EXPECT_GE(dm.ReconnectFailures, 3);
            local = StartServer("BooksOffline");
            ASSERT_TRUE(local);
            dm.LocalConnect->Port = local->port();
        }
        form.CancelBtn->click();
    };
    IVornServerAllDisp server = dm.GetAppServer();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(script.Shown.last().Result, QStringLiteral("mycancel"));
    EXPECT_EQ(dm.ComConnect->Port, local->port());
    EXPECT_EQ(dm.GetCurrentDBName(), QStringLiteral("Books"));   // the login's name stays
    EXPECT_EQ(dm.ReconnectFailures, 0);
    ExpectWorking(server);
}

TEST_F(Reconnect, FailedSessionCountsAsFailureAndLeavesNoConnection)
{
    dm.SetAccountSet("NotRegistered", "无");
    EXPECT_FALSE(dm.ReconnectServer(false));
    EXPECT_EQ(dm.ReconnectFailures, 1);
    EXPECT_FALSE(dm.ComConnect->Connected());
    dm.SetAccountSet("../Books", "无");
    EXPECT_FALSE(dm.ReconnectServer(false));
    EXPECT_EQ(dm.ReconnectFailures, 2);
    dm.SetAccountSet("Books", "测试账套");
    EXPECT_TRUE(dm.ReconnectServer(false));
    EXPECT_EQ(dm.ReconnectFailures, 0);
}

TEST_F(Reconnect, KilledServerIsNoticedBeforeTheNextCall)
{
    ASSERT_TRUE(LogInAsAdministrator());
    const quint16 port = online->port();
    online->kill();
    // Noticed at once, without a call on the dead connection: back on the restarted server
    // with the operator still logged in, and no question.
    ASSERT_TRUE(online->start(port));
    TMessageFormScript script;
    IVornServerAllDisp server = dm.GetAppServer();
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_EQ(dm.ReconnectFailures, 0);
    EXPECT_TRUE(LoggedIn(server));
}

TEST_F(Reconnect, OperatorIsLoggedInAgainAfterTheServerComesBack)
{
    EXPECT_FALSE(LoggedIn(dm.GetAppServer()));
    ASSERT_TRUE(LogInAsAdministrator());
    ASSERT_TRUE(LoggedIn(dm.GetAppServer()));
    const QString ticket = dm.ComConnect->ResumeTicket();
    ASSERT_FALSE(ticket.isEmpty());

    const quint16 port = online->port();
    DropOnlineServer();
    TMessageFormScript script;
    script.OnShow = [&](TfrmMessageForm &form) {
        ASSERT_TRUE(online->start(port));
        form.OkBtn->click();
    };
    EXPECT_TRUE(LoggedIn(dm.GetAppServer()));
    EXPECT_EQ(script.Shown.size(), 1);
    // The ticket was used up; the resumed session handed out the next one.
    EXPECT_FALSE(dm.ComConnect->ResumeTicket().isEmpty());
    EXPECT_NE(dm.ComConnect->ResumeTicket(), ticket);

    // A second drop resumes again with that next ticket.
    dm.ComConnect->Close();
    EXPECT_TRUE(LoggedIn(dm.GetAppServer()));
}

TEST_F(Reconnect, RefusedTicketLeavesAConnectionThatNeedsANewLogin)
{
    ASSERT_TRUE(LogInAsAdministrator());
    // Another server on the same address knows nothing of the ticket.
    const quint16 port = online->port();
    DropOnlineServer();
    online = std::make_unique<ServerProcess>();
    ASSERT_TRUE(online->createAccountSet("Books", "测试账套"));
    ASSERT_TRUE(online->start(port));

    IVornServerAllDisp server = dm.GetAppServer();
    EXPECT_EQ(dm.ReconnectFailures, 0);
    ExpectWorking(server);
    EXPECT_FALSE(LoggedIn(server));
    EXPECT_TRUE(dm.ComConnect->ResumeTicket().isEmpty());
    ASSERT_TRUE(LogInAsAdministrator());
    EXPECT_TRUE(LoggedIn(dm.GetAppServer()));
}

TEST_F(Reconnect, OfflineTwinGetsNoTicketAndNeedsItsOwnLogin)
{
    // One server holds the set and its twin: the twin must not inherit the online login.
    ASSERT_TRUE(online->createAccountSet("BooksOffline", "测试账套"));
    ASSERT_TRUE(LogInAsAdministrator());
    const QString ticket = dm.ComConnect->ResumeTicket();
    dm.LocalConnect->Host = "localhost";
    dm.LocalConnect->Port = online->port();
    dm.ComConnect->Close();
    dm.ReconnectFailures = 3;
    TMessageFormScript script;
    script.OnShow = [](TfrmMessageForm &form) { form.CancelBtn->click(); };
    IVornServerAllDisp server = dm.GetAppServer();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_FALSE(LoggedIn(server));
    // The online ticket was not shown to the twin: back online it still resumes.
    dm.ComConnect->Close();
    EXPECT_TRUE(dm.ReconnectServer(false));
    EXPECT_TRUE(LoggedIn(dm.GetAppServer()));
    EXPECT_NE(dm.ComConnect->ResumeTicket(), ticket);
}
