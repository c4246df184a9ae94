// GetAppServer's reconnect loop against real servers that stop and come back.

#include "ServerProcess.h"

#include <uDataModule1.h>
#include <uMessageForm.h>

#include <QThread>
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

    // Stops the online server and leaves the connection idle long enough to be checked.
    void DropOnlineServer()
    {
        EXPECT_EQ(online->stop(), 0);
        QThread::msleep(dm.ComConnect->IdleProbeMs + 100);
    }

    // The server answers on the connection handed out.
    static void ExpectWorking(IVornServerAllDisp server)
    {
        QDateTime time;
        server.GetServerTime(time);
        EXPECT_TRUE(time.isValid());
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
    DropOnlineServer();
    std::unique_ptr<ServerProcess> back;
    QList<int> failuresAtQuestion;
    TMessageFormScript script;
    script.OnShow = [&](TfrmMessageForm &form) {
        failuresAtQuestion << dm.ReconnectFailures;
        if (failuresAtQuestion.size() == 2) {
            // The server comes back before the second [确定].
            back = StartServer("Books");
            ASSERT_TRUE(back);
            dm.SetServer("127.0.0.1", back->port());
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
    EXPECT_EQ(dm.ComConnect->Port, back->port());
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
