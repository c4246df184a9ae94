// The settings file "wxkel.ini", its secrets file and the settings dialog "收单设置".

#include "GbkText.h"
#include "IniFile.h"
#include "PosRig.h"
#include "QStringPrint.h"
#include "TestFiles.h"
#include "frmCashMainUnit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks the settings dialog and its files: defaults in a fresh folder, and how keys are read and
// sent. It covers what Save writes to wxkel.ini and to the owner-only wxkel.key, and the settings
// password on the pay call's dialog. It also runs the test pay and test refund buttons. Mode
// returns a path's permission bits, or 0 when stat fails.
unsigned Mode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(Settings, FreshInstallationUsesTheDirectChannelsAndShipsNoKey)
{
    QTemporaryDir dir;
    TfrmCashMain context(dir.path());
    context.show();
    EXPECT_EQ(context.lbPayMod->text(), u"支付宝通道: 直通      微信通道: 直通"_qs);
    EXPECT_TRUE(context.cbAliPay->isChecked());
    EXPECT_TRUE(context.cbWeiXin->isChecked());
    EXPECT_FALSE(context.cbLocalPrint->isChecked());
    EXPECT_TRUE(context.cbUseDefautRSA->isChecked());
    EXPECT_TRUE(context.AliPriKey.isEmpty());
    EXPECT_FALSE(context.PageControl1->isTabVisible(context.PageControl1->indexOf(context.tsAbcSZ)));
    EXPECT_EQ(context.PageControl1->tabText(context.PageControl1->indexOf(context.tsQV51Set)), u"IWX聚合支付"_qs);

    // Each kind keeps exactly one channel; clicking a checked box keeps it checked.
    context.cbLcAli->click();
    EXPECT_EQ(context.Ali_Mod, amLC);
    EXPECT_EQ(context.WeiX_Mod, wmWeiXin);
    EXPECT_TRUE(context.cbLcAli->isChecked());
    EXPECT_FALSE(context.cbAliPay->isChecked());
    EXPECT_TRUE(context.cbWeiXin->isChecked());
    context.cbLcAli->click();
    EXPECT_TRUE(context.cbLcAli->isChecked());
    EXPECT_EQ(context.lbPayMod->text(), u"支付宝通道: LC      微信通道: 直通"_qs);
    // Clicking boxes changes only the dialog's state; nothing is written without save.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"wxkel.ini"_qs)));
}

TEST(Settings, SavedKeyPairIsSentAsBase64AndTheOwnKeyWinsWhenChosen)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(u"wxkel.ini"_qs));
    ini.WriteString(u"PDAGATE"_qs, u"AliPrivateKey"_qs, u"OWNKEY"_qs);
    ini.WriteString(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"0"_qs);
    ini.WriteString(u"RSA"_qs, u"PlatformPublicKey"_qs, u"PLATFORM"_qs);
    TfrmCashMain context(dir.path());
    // Keys are sent as base64 of the raw setting text, and the own key wins because usedefaultrsa
    // is 0.
    EXPECT_EQ(context.AliPriKey, QString::fromLatin1(QByteArray("OWNKEY").toBase64()));
    EXPECT_EQ(context.AliPubKey, QString::fromLatin1(QByteArray("PLATFORM").toBase64()));
    // Nothing is shown in mPrivatekey even though a key is saved.
    EXPECT_TRUE(context.mPrivatekey->toPlainText().isEmpty());  // the secret is not shown
}

class SettingsFileTest : public ::testing::Test {
protected:
    QString Ini() const { return rig.Path(u"wxkel.ini"_qs); }
    QString Key() const { return rig.Path(u"wxkel.key"_qs); }
    PosRig rig;
};

TEST_F(SettingsFileTest, SaveWritesGbkAndMovesSecretsToAnOwnerOnlyFile)
{
    QFile file(Ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file with a comment, a plain secret and an unrelated section checks that Save keeps the
    // rest and moves the secret out.
    file.write("; till 3\r\n[PDAGATE]\r\nWXShopKey=oldplain\r\nWXShopID=1900001\r\n[CODEPAY]\r\n2812=paying\r\n");
    file.close();
    // Script items are separated by |: set fills a field, click presses a box, and save stores;
    // cfg then returns -1.
    rig.Script({u"set edtOrderTitle 新店铺 | set edtWosAppKey tok123 | click cbLcAli | click cbLocalPrint | save"_qs});
    const TPosRun run = rig.Host({u"cfg"_qs});
    ASSERT_EQ(run.Result(u"cfg"_qs), u"-1"_qs);

    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString(u"PDAGATE"_qs, u"OrderTitle"_qs, QString()), u"新店铺"_qs);
    EXPECT_TRUE(ReadFile(Ini()).contains("OrderTitle=" + ToGbk(u"新店铺"_qs) + "\r\n"));
    EXPECT_EQ(ini.ReadString(u"PDAGATE"_qs, u"WXShopID"_qs, QString()), u"1900001"_qs);
    // Clicking cbLcAli stored AliPay_Mod 2, while WeiXPay_Mod stays 0.
    EXPECT_EQ(ini.ReadInteger(u"PDAGATE"_qs, u"AliPay_Mod"_qs, -1), 2);
    EXPECT_EQ(ini.ReadInteger(u"PDAGATE"_qs, u"WeiXPay_Mod"_qs, -1), 0);
    EXPECT_EQ(ini.ReadString(u"PDAGATE"_qs, u"LocalPrint"_qs, QString()), u"1"_qs);
    EXPECT_EQ(ini.ReadString(u"CODEPAY"_qs, u"2812"_qs, QString()), u"paying"_qs);
    EXPECT_TRUE(ReadFile(Ini()).startsWith("; till 3\r\n"));
    for (const char *secret : {"WXShopKey", "WSAPPKEY", "AliPrivateKey", "IWAPPKEY"})
        EXPECT_FALSE(ini.ValueExists(u"PDAGATE"_qs, QLatin1String(secret))) << secret;
    EXPECT_FALSE(ReadFile(Ini()).contains("oldplain"));

    TIniFile secrets(Key());
    EXPECT_EQ(secrets.ReadString(u"PDAGATE"_qs, u"WXShopKey"_qs, QString()), u"oldplain"_qs);
    EXPECT_EQ(secrets.ReadString(u"PDAGATE"_qs, u"WSAPPKEY"_qs, QString()), u"tok123"_qs);
    // No refund word was set, so the default x comes back.
    EXPECT_EQ(secrets.ReadString(u"RELAY"_qs, u"RefundWord"_qs, u"x"_qs), u"x"_qs);
    // The key file is readable and writable by its owner only.
    EXPECT_EQ(Mode(Key()), 0600u);
}

TEST_F(SettingsFileTest, EmptyOrderTitleWarnsAndSavesAllTheSame)
{
    // The empty order title only warns; the store id is saved as LocalShopid all the same.
    rig.Script({u"set edtStoreid 0086 | save"_qs});
    rig.Host({u"cfg"_qs});
    EXPECT_EQ(rig.Messages(), QStringList{u"RimPayDLL|订单名称不能为空！"_qs});
    EXPECT_EQ(TIniFile(Ini()).ReadString(u"PDAGATE"_qs, u"LocalShopid"_qs, QString()), u"0086"_qs);
}

// Opened from the pay-code dialog, the settings ask for the settings password once one is set.
TEST_F(SettingsFileTest, SettingsPasswordGuardsTheDialogOfThePayCall)
{
    rig.Script({u"set edtOrderTitle 店 | set edtSetupPassword s3cret | save"_qs,  // ShowCfg asks none
                u"setup"_qs, u"wrong"_qs,                                         // pay call 1
                u"setup"_qs, u"s3cret"_qs, u"cancel"_qs});                        // pay call 2
    const TPosRun run = rig.Host({u"cfg"_qs, u"opay"_qs, u"P1"_qs, u"100"_qs, u"opay"_qs, u"P2"_qs, u"100"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs, 0), QString());
    // The first pay call asks for the password and rejects the wrong one. The second accepts
    // s3cret and opens the dialog, which cancel closes. The cfg call opened the dialog without
    // asking.
    EXPECT_EQ(rig.Transcript(),
              (QStringList{u"open\t收单设置"_qs, u"open\t请输入付款码"_qs, u"ask\t收单设置|请输入设置密码"_qs,
                           u"message\tRimPayDLL|设置密码不正确！"_qs, u"open\t请输入付款码"_qs,
                           u"ask\t收单设置|请输入设置密码"_qs, u"open\t收单设置"_qs}));
    const QByteArray secrets = ReadFile(Key());
    // The password is stored only as a pbkdf2-sha256 hash in the key file.
    EXPECT_TRUE(secrets.contains("PasswordHash=pbkdf2-sha256$"));
    EXPECT_FALSE(secrets.contains("s3cret"));
    EXPECT_FALSE(ReadFile(Ini()).contains("s3cret"));
}

TEST_F(SettingsFileTest, TestPaymentAndTestRefundOfOneFen)
{
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    // The test pay takes the WeChat code and the test cancel takes the pay id; the refund is one
    // fen, sent as 0.01.
    rig.Script({u"click btTestPay | click btTestCancel | cancel"_qs, u"134567890123456789"_qs, u"W100000000001"_qs});
    rig.Host({u"cfg"_qs});
    EXPECT_EQ(rig.Messages(),
              (QStringList{u"RimPayDLL|测试成功：W100000000001"_qs, u"RimPayDLL|退款成功："_qs}));
    const QList<QJsonObject> refunds = rig.Requests(u"/ipadpay/wxsrefundmq.do"_qs);
    ASSERT_EQ(refunds.size(), 1);
    EXPECT_EQ(PosRig::FieldOf(refunds[0], u"goodid"_qs), u"100000000001"_qs);
    EXPECT_EQ(PosRig::FieldOf(refunds[0], u"refundmoney"_qs), u"0.01"_qs);
}

} // namespace
