// The login road over TLS to a server on 127.0.0.1 with --tls-everywhere: the wizard's first
// page shows the server's fingerprint once and keeps it when the operator trusts it; a
// certificate other than the one confirmed is refused with a clear message, and taken only
// after the operator typed the beginning of its fingerprint.

#include "ServerProcess.h"
#include "TlsRelay.h"

#include "ClientConfig.h"
#include "IniFile.h"
#include "ProgramIdentity.h"
#include "uDataModule1.h"
#include "uLogin.h"
#include "uMainWindow.h"
#include "uMessageForm.h"
#include "uServerIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The identity question is modal: acts on it from the event loop it runs, when it comes
// within a few seconds and while the wizard lives.
void WhenIdentityIsAsked(QObject *wizard, std::function<void(TfrmServerIdentity &)> act, int tries = 250)
{
    QTimer::singleShot(20, wizard, [wizard, act, tries] {
        if (auto *dialog = qobject_cast<TfrmServerIdentity *>(QApplication::activeModalWidget()))
            act(*dialog);
        else if (tries > 0)
            WhenIdentityIsAsked(wizard, act, tries - 1);
    });
}

QString Unwrapped(const QLabel *label)
{
    return label->text().replace(u'\n', u':');
}

class ServerIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        fingerprint = makeServerCertificate(server.dataFolder());
        ASSERT_FALSE(fingerprint.isEmpty());
        server.extraArguments = {QStringLiteral("--tls-everywhere")};
        ASSERT_TRUE(server.start());
        qputenv("LEDRA_PORT", QByteArray::number(server.port()));
        SetClientConfigFile(settings.filePath(QStringLiteral("VornClientCW.dat")));
        WriteClientConfig(QStringLiteral("EncryptLoopback"), QStringLiteral("True"));
        SetDeploymentMode(u'w');
        NewWizard();
    }
    void TearDown() override
    {
        wizard.reset();
        SetClientConfigFile(QString());
        qunsetenv("LEDRA_PORT");
    }
    void NewWizard()
    {
        wizard = std::make_unique<TfrmLogin>();
        wizard->PrepareForMode(u'w');
        wizard->cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
        wizard->show();
    }
    void Next() { QTest::mouseClick(wizard->btnNext, Qt::LeftButton); }
    QString Pinned() const
    {
        return TIniFile(ClientConfigFile())
            .ReadString(QStringLiteral("ServerFingerprints"), QStringLiteral("127.0.0.1:%1").arg(server.port()), QString());
    }
    void Pin(const QString &value)
    {
        TIniFile(ClientConfigFile())
            .WriteString(QStringLiteral("ServerFingerprints"), QStringLiteral("127.0.0.1:%1").arg(server.port()), value);
    }

    ServerProcess server;
    QString fingerprint;
    QTemporaryDir settings;
    TDataModule1 dm;
    std::unique_ptr<TfrmLogin> wizard;
};

} // namespace

TEST_F(ServerIdentity, FirstConnectionShowsTheFingerprintOnceAndTheLoginRoadRunsOverTls)
{
    TMessageFormScript script;
    QString title, message, shown;
    WhenIdentityIsAsked(wizard.get(), [&](TfrmServerIdentity &dialog) {
        title = dialog.windowTitle();
        message = dialog.lblMessage->text();
        shown = Unwrapped(dialog.lblFingerprint);
        EXPECT_FALSE(dialog.edtConfirm->isVisible());
        EXPECT_TRUE(dialog.btnRefuse->isDefault());
        QTest::mouseClick(dialog.btnTrust, Qt::LeftButton);
    });
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    EXPECT_EQ(title, QStringLiteral("确认服务器身份"));
    EXPECT_TRUE(message.contains(QStringLiteral("“127.0.0.1”"))) << message.toStdString();
    EXPECT_EQ(shown, fingerprint);
    EXPECT_EQ(Pinned(), fingerprint);
    EXPECT_TRUE(dm.ComConnect->Encrypted());
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgPassword);
    Next();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(dm.GetOperatorID(), QStringLiteral("00000"));
    EXPECT_TRUE(script.Shown.isEmpty());

    // The next time the confirmed server is taken without a question.
    NewWizard();
    const auto asked = std::make_shared<bool>(false);
    WhenIdentityIsAsked(
        wizard.get(), [asked](TfrmServerIdentity &dialog) {
            *asked = true;
            dialog.reject();
        },
        0);
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    EXPECT_FALSE(*asked);
}

TEST_F(ServerIdentity, ChangedFingerprintIsRefusedUntilTheOperatorTypesTheNewOnesBeginning)
{
    const QString old = QStringLiteral("AB:").repeated(31) + QStringLiteral("AB");
    Pin(old);
    TMessageFormScript script;
    QString title, message;
    WhenIdentityIsAsked(wizard.get(), [&](TfrmServerIdentity &dialog) {
        title = dialog.windowTitle();
        message = dialog.lblMessage->text();
        EXPECT_FALSE(dialog.btnTrust->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);   // Enter refuses
    });
    Next();
    EXPECT_EQ(title, QStringLiteral("服务器证书已改变"));
    EXPECT_EQ(message, QStringLiteral("警告：服务器“127.0.0.1”出示的证书与您上次确认的不同，已拒绝连接！\n"
                                      "可能有人冒充该服务器窃取密码和账务数据，也可能是管理员更换了服务器证书。"));
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    EXPECT_EQ(wizard->lblErrMsg->text(), QStringLiteral("服务器证书与上次确认的不同，已拒绝连接。"));
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_FALSE(dm.ComConnect->Connected());
    EXPECT_EQ(Pinned(), old);

    // Taken deliberately: only the new fingerprint's first eight digits enable the button.
    WhenIdentityIsAsked(wizard.get(), [&](TfrmServerIdentity &dialog) {
        QTest::keyClicks(dialog.edtConfirm, QStringLiteral("ABABABAB"));
        EXPECT_FALSE(dialog.btnTrust->isEnabled());
        dialog.edtConfirm->clear();
        QTest::keyClicks(dialog.edtConfirm, QString(fingerprint).remove(u':').left(8).toLower());
        EXPECT_TRUE(dialog.btnTrust->isEnabled());
        QTest::mouseClick(dialog.btnTrust, Qt::LeftButton);
    });
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    EXPECT_EQ(Pinned(), fingerprint);
}

TEST_F(ServerIdentity, ManInTheMiddleIsRefusedOnTheFirstPage)
{
    QTemporaryDir attacker;
    ASSERT_FALSE(makeServerCertificate(attacker.path()).isEmpty());
    TlsRelay relay(attacker.path(), server.port());
    ASSERT_NE(relay.port(), 0);
    qputenv("LEDRA_PORT", QByteArray::number(relay.port()));
    TIniFile(ClientConfigFile())
        .WriteString(QStringLiteral("ServerFingerprints"), QStringLiteral("127.0.0.1:%1").arg(relay.port()), fingerprint);
    WhenIdentityIsAsked(wizard.get(), [](TfrmServerIdentity &dialog) { dialog.reject(); });
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    EXPECT_EQ(wizard->lblErrMsg->text(), QStringLiteral("服务器证书与上次确认的不同，已拒绝连接。"));
    EXPECT_EQ(relay.bytesFromClients(), 0);
}

TEST_F(ServerIdentity, ReconnectToAServerWithAnotherCertificateAsksBeforeTakingIt)
{
    TMessageFormScript script;
    WhenIdentityIsAsked(wizard.get(), [](TfrmServerIdentity &dialog) { QTest::mouseClick(dialog.btnTrust, Qt::LeftButton); });
    Next();
    Next();
    Next();
    ASSERT_EQ(wizard->result(), QDialog::Accepted);
    wizard.reset();
    TfrmMainWindow main;

    // The server comes back on its port with a new key, as after a reinstall or an attack.
    const quint16 port = server.port();
    ASSERT_EQ(server.stop(), 0);
    for (const char *file : {"VornServerAll.key", "VornServerAll.crt"})
        ASSERT_TRUE(QFile::remove(QDir(server.dataFolder()).filePath(QString::fromLatin1(file))));
    const QString renewed = makeServerCertificate(server.dataFolder());
    ASSERT_FALSE(renewed.isEmpty());
    ASSERT_NE(renewed, fingerprint);
    ASSERT_TRUE(server.start(port));

    // Refused first: nothing is retried silently, the operator gets the connection question;
    // asked again, he takes the new certificate deliberately and works on.
    QStringList titles;
    WhenIdentityIsAsked(&main, [&](TfrmServerIdentity &dialog) {
        titles << dialog.windowTitle();
        dialog.reject();
    });
    script.OnShow = [&](TfrmMessageForm &form) {
        WhenIdentityIsAsked(&main, [&](TfrmServerIdentity &dialog) {
            titles << dialog.windowTitle();
            QTest::keyClicks(dialog.edtConfirm, TfrmServerIdentity::ConfirmationOf(renewed));
            QTest::mouseClick(dialog.btnTrust, Qt::LeftButton);
        });
        form.OkBtn->click();
    };
    QDateTime time;
    dm.GetAppServer().GetServerTime(time);
    EXPECT_TRUE(time.isValid());
    EXPECT_EQ(titles, QStringList({QStringLiteral("服务器证书已改变"), QStringLiteral("服务器证书已改变")}));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_TRUE(script.Shown[0].Text.startsWith(QStringLiteral("客户端和服务连接中断")));
    EXPECT_EQ(Pinned(), renewed);
    EXPECT_TRUE(dm.ComConnect->Encrypted());
}
