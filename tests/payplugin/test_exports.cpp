// The library's boundary: what it exports, and how it treats the host's process.

#include "PosRig.h"
#include "TestPaths.h"

#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(Exports, LibraryExportsExactlyTheSevenNames)
{
    QProcess nm;
    // nm lists the library's defined dynamic symbols; the last space-separated field of each line
    // is the name.
    nm.start(u"nm"_qs, {u"-D"_qs, u"--defined-only"_qs, LedraBinDir() + QStringLiteral("/libKelPaydll.so")});
    ASSERT_TRUE(nm.waitForFinished(10000));
    ASSERT_EQ(nm.exitCode(), 0);
    QSet<QString> names;
    for (const QString &line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u' ', -1);
    // A set is compared, so order and repeated lines don't matter, but one extra export or one
    // missing export fails.
    EXPECT_EQ(names, (QSet<QString>{u"ShowVersion"_qs, u"ShowCfg"_qs, u"OCancelPay"_qs, u"CancelPay"_qs,
                                    u"WeiXinPay"_qs, u"OPay"_qs, u"CodeBarPay"_qs}));
}

// A host without Qt gets Qt for the call only; its working folder stays where it was.
TEST(Exports, HostWithoutQtIsLeftAsItWas)
{
    PosRig rig;
    rig.Script({u"cancel"_qs, u"cancel"_qs});
    // The two cancel answers close the two configuration dialogs, so each cfg call returns -1.
    const TPosRun run = rig.Host({u"version"_qs, u"cfg"_qs, u"cfg"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"cfg"_qs, 0), u"-1"_qs);
    EXPECT_EQ(run.Result(u"cfg"_qs, 1), u"-1"_qs);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run.Result(u"process"_qs, i), u"qapp=none cwd=same"_qs) << i;
    const QStringList transcript = rig.Transcript();
    // The transcript holds one entry per call: the about box from version, then one window for
    // each cfg.
    ASSERT_EQ(transcript.size(), 3);
    EXPECT_TRUE(transcript[0].startsWith(u"message\t关于|KelPaydll"_qs));
    EXPECT_EQ(transcript[1], u"open\t收单设置"_qs);
}

TEST(Exports, QtHostLendsItsApplicationAndKeepsIt)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.SetSetting(u"PDAGATE"_qs, u"OrderTitle"_qs, u"测试"_qs);
    rig.Script({u"code 134567890123456789"_qs, u"cancel"_qs});
    const TPosRun run = rig.Host({u"wxpay"_qs, u"Q1"_qs, u"300"_qs, u"cfg"_qs, u"cancel"_qs, u"@"_qs, u"300"_qs}, true);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"wxpay"_qs), u"W100000000001"_qs);
    EXPECT_EQ(run.Result(u"cancel"_qs), u"1"_qs);
    // Each of the three calls must report that the host's own application was used and kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run.Result(u"process"_qs, i), u"host-qapp=same"_qs) << i;
}

// The returned text stays valid across other calls until the next pay call.
TEST(Exports, PayResultOutlivesOtherCallsUntilTheNextPay)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.Script({u"code 134567890123456789"_qs, u"cancel"_qs, u"cancel"_qs});
    const TPosRun run = rig.Host({u"wxpay"_qs, u"L1"_qs, u"300"_qs, u"cancel"_qs, u"@"_qs, u"300"_qs, u"cfg"_qs,
                                  u"version"_qs, u"again"_qs, u"wxpay"_qs, u"L2"_qs, u"300"_qs, u"again"_qs});
    ASSERT_EQ(run.exitCode, 0);
    // The first "again" comes after a cancel, a cfg and a version call, yet still returns the
    // first pay's result.
    EXPECT_EQ(run.Result(u"again"_qs, 0), u"W100000000001"_qs);
    EXPECT_EQ(run.Result(u"wxpay"_qs, 1), QString());  // the dialog was cancelled
    EXPECT_EQ(run.Result(u"again"_qs, 1), QString());
}

TEST(Exports, AmountsBelowOneFenAreRefused)
{
    PosRig rig;
    // No answers are scripted, because neither call should get as far as asking for a code.
    rig.Script({});
    const TPosRun run = rig.Host({u"opay"_qs, u"Z1"_qs, u"0"_qs, u"wxpay"_qs, u"Z2"_qs, u"-5"_qs});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Result(u"opay"_qs), QString());
    // Amounts are in fen, so -5 is shown as "-0.05".
    EXPECT_EQ(rig.Messages(), (QStringList{u"RimPayDLL|支付金额不正确！0"_qs, u"RimPayDLL|支付金额不正确！-0.05"_qs}));
}

} // namespace
