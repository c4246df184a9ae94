// The payment-terminal channel through the stand-in terminal library, and the bank channel
// that cannot be chosen.

#include "PosRig.h"
#include "TestPaths.h"

#include "QStringPrint.h"
#include "frmCashMainUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the point-of-sale host through PosRig against a scripted terminal library. Each test
// checks what every call returns, which messages appear and which library calls are journaled.
// SetUp stores three PDAGATE credentials before any test body runs, because they reappear in each
// refund request. A test installs libraries with their scripted replies and sets the UI script. It
// then runs Host with cancel, code and amount triples and reads results by command name and
// occurrence.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These three values head each refund request, joined by &, as M1&A1&K1 in the journal
        // below.
        rig.SetSetting(u"PDAGATE"_qs, u"WSSTOREID"_qs, u"M1"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"WSAPPID"_qs, u"A1"_qs);
        rig.SetSetting(u"PDAGATE"_qs, u"WSAPPKEY"_qs, u"K1"_qs);
    }
    PosRig rig;
};

TEST_F(TerminalTest, RefundOfATerminalPaymentBootsAndShutsTheTerminal)
{
    // Replies are used in order, so the first refund succeeds and the second fails. The third
    // cancel, whose code holds an &, makes no library call, so the journal holds only two refunds.
    rig.InstallLibrary(u"CashBar_RTM"_qs, {u"refund sign\tRefund Success"_qs, u"refund sign\tRefund Failure"_qs});
    rig.Script({});
    const TPosRun run = rig.Host({u"cancel"_qs, u"SP123"_qs, u"300"_qs, u"cancel"_qs, u"SP124"_qs, u"300"_qs,
                                  u"cancel"_qs, u"SP1&x"_qs, u"300"_qs});
    EXPECT_EQ(run.Result(u"cancel"_qs, 0), u"1"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 1), u"0"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs, 2), u"0"_qs);
    // Each refund is wrapped in boot, needUI0, quit and clean, so the terminal is started and shut
    // for every call. The code goes out without its leading S (SP123 gives P123), followed by the
    // amount.
    EXPECT_EQ(rig.LibraryJournal(u"CashBar_RTM"_qs),
              (QStringList{u"boot\t"_qs, u"needUI0\t"_qs, u"refund sign\trefund sign:M1&A1&K1&P123&ALIPAY&300"_qs,
                           u"quit\t"_qs, u"clean\t"_qs, u"boot\t"_qs, u"needUI0\t"_qs,
                           u"refund sign\trefund sign:M1&A1&K1&P124&ALIPAY&300"_qs, u"quit\t"_qs, u"clean\t"_qs}));
}

TEST_F(TerminalTest, TerminalIsBootedOnlyForItsOwnCalls)
{
    rig.InstallLibrary(u"CashBar_RTM"_qs, {});
    // The G code is answered by the MerSAPI reply, and the terminal library, though installed, is
    // never booted.
    rig.InstallLibrary(u"MerSAPI"_qs, {uR"(cash_cancel_pay	{"status":1})"_qs});
    rig.Script({});
    const TPosRun run = rig.Host({u"cancel"_qs, u"GP77"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"cancel"_qs), u"1"_qs);
    EXPECT_TRUE(rig.LibraryJournal(u"CashBar_RTM"_qs).isEmpty());
}

TEST_F(TerminalTest, WithoutTheLibraryNothingIsShownOrRefunded)
{
    // No library is installed, so the cancel returns 0 and no message box is raised.
    rig.Script({});
    const TPosRun run = rig.Host({u"cancel"_qs, u"SP1"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"cancel"_qs), u"0"_qs);
    EXPECT_TRUE(rig.Messages().isEmpty());
}

// Payments reach the terminal only through the pay context (the exports route by code).
TEST(TerminalPay, OnlyTheSuccessFormPays)
{
    // On success the result is S followed by the text between the dot and the &. Every other reply
    // makes CodePay return false.
    const struct {
        QString reply, result;
    } cases[] = {
        {u"Pay OK.T20261214001&ALIPAY"_qs, u"ST20261214001"_qs},
        {u"Failure.T1&x"_qs, QString()},
        {u"done.T1"_qs, QString()},
        {u"&.T1"_qs, QString()},
        {u"ok.&x"_qs, QString()},
        {u"ok.T1 X&x"_qs, QString()},
    };
    QTemporaryDir scratch;
    qputenv("KELPAY_TEST_SCRIPT", scratch.filePath(u"script"_qs).toUtf8());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // A fresh directory per case holds its own library copy and one-line scenario, so no reply
        // carries into the next case.
        QTemporaryDir dir;
        QFile::copy(LedraBinDir() + QStringLiteral("/libCashBar_RTM.so"), dir.filePath(u"libCashBar_RTM.so"_qs));
        QFile scenario(dir.filePath(u"CashBar_RTM.scenario"_qs));
        ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
        scenario.write(u"create sign\t"_qs.toUtf8() + c.reply.toUtf8() + '\n');
        scenario.close();
        TfrmCashMain context(dir.path());
        context.PayWay = kWOS;
        context.PayAmt = 250;
        context.xiaofid = u"O1"_qs;
        QString result;
        EXPECT_EQ(context.CodePay(u"281234567890123456"_qs, result), !c.result.isEmpty());
        if (!c.result.isEmpty()) {
            EXPECT_EQ(result, c.result);
        }
    }
    qunsetenv("KELPAY_TEST_SCRIPT");
}

// The bank channel has no transport: its boxes refuse, and a setting naming it pays nothing.
TEST(BankChannel, CannotBeChosenAndPaysNothing)
{
    PosRig rig;
    rig.SetSetting(u"PDAGATE"_qs, u"WeiXPay_Mod"_qs, u"3"_qs);
    rig.SetSetting(u"PDAGATE"_qs, u"OrderTitle"_qs, u"测试"_qs);
    // Saving with cbAbcSzAli clicked leaves AliPay_Mod at 0, and the scanned code under
    // WeiXPay_Mod 3 gives no result. Each refusal shows kAbcNoTransport, first titled RimPayDLL,
    // then 提示.
    rig.Script({u"click cbAbcSzAli | save"_qs, u"code 134567890123456789"_qs});
    const TPosRun run = rig.Host({u"cfg"_qs, u"wxpay"_qs, u"B1"_qs, u"100"_qs});
    EXPECT_EQ(run.Result(u"wxpay"_qs), QString());
    EXPECT_EQ(rig.Setting(u"PDAGATE"_qs, u"AliPay_Mod"_qs), u"0"_qs);
    const QStringList messages = rig.Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], u"RimPayDLL|"_qs + kAbcNoTransport);
    EXPECT_EQ(messages[1], u"提示|"_qs + kAbcNoTransport);
}

} // namespace
