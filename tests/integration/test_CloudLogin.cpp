// The cloud mode's telephone login: the HTTPS cloud login service (a stand-in with a
// certificate made for the test), and the server's telephone-login rules.

#include "ServerProcess.h"
#include "WebStandInProcess.h"

#include "ClientConfig.h"
#include "ProgramIdentity.h"
#include "uDataModule1.h"
#include "uLogin.h"
#include "uMessageForm.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kPhone = QStringLiteral("13800000001");

class CloudLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(web.start({"--accounts", kPhone + ":pw+1"}, true));
        qputenv("LEDRA_PORT", QByteArray::number(server.port()));
        SetClientConfigFile(settings.filePath(QStringLiteral("VornClientCW.dat")));
        WriteClientConfig(QStringLiteral("CloudLoginHost"), QStringLiteral("127.0.0.1"));
        WriteClientConfig(QStringLiteral("CloudLoginPort"), QString::number(web.port()));
        WriteClientConfig(QStringLiteral("CloudServerHost"), QStringLiteral("127.0.0.1"));
        WriteClientConfig(QStringLiteral("CloudLoginCaFile"), web.certificateFile());
        SetDeploymentMode(u'y');
    }
    void TearDown() override
    {
        wizard.reset();
        SetDeploymentMode(u'w');
        SetClientConfigFile(QString());
        qunsetenv("LEDRA_PORT");
    }
    // The server's telephone-login settings, made as its administrator makes them.
    bool Configure(const QStringList &options)
    {
        return WebStandInProcess::run(ServerProcess::binary(), QStringList{"--data", server.dataFolder()} + options);
    }
    void OpenWizard(QChar mode, const QString &phone, const QString &password)
    {
        wizard = std::make_unique<TfrmLogin>();
        wizard->PrepareForMode(mode);
        if (mode != u'y')
            wizard->cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
        wizard->edtTelePhone->setText(phone);
        wizard->edtTelePassword->setText(password);
        wizard->show();
    }
    void Next() { QTest::mouseClick(wizard->btnNext, Qt::LeftButton); }

    ServerProcess server;
    WebStandInProcess web;
    QTemporaryDir settings;
    TDataModule1 dm;
    std::unique_ptr<TfrmLogin> wizard;
};

} // namespace

TEST_F(CloudLogin, KnownNumberGoesStraightToItsSetsPasswordPage)
{
    ASSERT_TRUE(Configure({"--operator-phone", kPhone + ",Books,00000"}));
    OpenWizard(u'y', kPhone + "@ledra", "pw+1");   // the part before "@" is the number
    EXPECT_EQ(wizard->cbxServerName->currentText(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(wizard->pnlYunServer->isVisible());
    EXPECT_FALSE(wizard->pnlInfoServer->isVisible());
    EXPECT_FALSE(wizard->btnCreate->isVisibleTo(wizard.get()));
    TMessageFormScript script;
    Next();
    EXPECT_TRUE(script.Shown.isEmpty()) << (script.Shown.isEmpty() ? "" : script.Shown[0].Text.toStdString());
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgPassword);
    EXPECT_FALSE(wizard->btnPrior->isEnabled());
    // A number is no proof of its sender: the server names no operator, the list stays open.
    EXPECT_EQ(wizard->cbxUserList->currentText(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(wizard->cbxUserList->isEnabled());
    Next();   // the operator's own password (empty) is still checked by the server
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(dm.GetOperatorID(), QStringLiteral("00000"));
    EXPECT_EQ(dm.GetCurrentDBName(), QStringLiteral("Books"));
}

TEST_F(CloudLogin, RefusalsOfTheServiceAndOfTheServerAreShown)
{
    ASSERT_TRUE(Configure({"--operator-phone", kPhone + ",Books,00000"}));
    struct Case {
        QString phone, password, text;
    };
    const QList<Case> cases = {
        {"", "x", "登录手机号不能为空"},
        {kPhone, "", "登录密码不能为空"},
        {kPhone, "wrong", "手机号或密码错误"},   // the service's own message
        {"no-result", "x", "访问网页失败"},
        {"13900000000", "x", "手机号或密码错误"},
    };
    for (const Case &c : cases) {
        OpenWizard(u'y', c.phone, c.password);
        TMessageFormScript script;
        Next();
        EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect) << c.text.toStdString();
        ASSERT_EQ(script.Shown.size(), 1) << c.text.toStdString();
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("提示"));
        EXPECT_EQ(script.Shown[0].Text, c.text);
    }
}

TEST_F(CloudLogin, CertificateIsVerified)
{
    WriteClientConfig(QStringLiteral("CloudLoginCaFile"), QString());
    OpenWizard(u'y', kPhone, "pw+1");
    TMessageFormScript script;
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_FALSE(script.Shown[0].Text.isEmpty());
    EXPECT_EQ(dm.ComConnect->Connected(), false);
}

TEST_F(CloudLogin, ServerRulesOnTelephoneLogins)
{
    // A number the service knows but the server does not allow.
    OpenWizard(u'y', kPhone, "pw+1");
    {
        TMessageFormScript script;
        Next();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("警告"));
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请录入正确的手机号或该手机号不允许登录！"));
        EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    }
    // Telephone logins only, without a set for them.
    ASSERT_TRUE(Configure({"--phone-login-set", "", "--phone-only"}));
    OpenWizard(u'w', QString(), QString());
    {
        TMessageFormScript script;
        Next();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("请先在服务端选择手机版使用帐套！"));
    }
    // With the set: a client without the telephone box is told to use the cloud version.
    ASSERT_TRUE(Configure({"--phone-login-set", "Books", "--phone-only"}));
    OpenWizard(u'w', QString(), QString());
    {
        TMessageFormScript script;
        Next();
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, QStringLiteral("服务器设置为只允许用手机号登录，请使用云版登录！"));
    }
    // Back to ordinary logins: the account-set page.
    ASSERT_TRUE(Configure({"--phone-login-set", "Books"}));
    OpenWizard(u'w', QString(), QString());
    TMessageFormScript script;
    Next();
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    // Names the registry does not hold are refused by the administrator's commands.
    EXPECT_FALSE(Configure({"--phone-login-set", "Nowhere"}));
    EXPECT_FALSE(Configure({"--operator-phone", kPhone + ",Books,99999"}));
}
