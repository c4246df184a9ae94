// The log "RimPay.log": a folder per month, owner-only files, no codes or buyers in full.

#include "GbkText.h"
#include "PayLog.h"
#include "PosRig.h"
#include "QStringPrint.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks the payment log at three levels: the masking helpers, the line writer, and a real payment
// and refund through the relay. MaskValue and MaskReply hide buyer ids and codes, and
// AppendLogLine writes the file. The run shows that only masked values reach RimPay.log inside a
// month folder.
TEST(PayLog, MaskedValues)
{
    const struct {
        QString value, masked;
    } cases[] = {
        {u"281234567890123456"_qs, u"2812**********3456"_qs},
        {u"2088102146225135"_qs, u"2088********5135"_qs},
        {u"13800138"_qs, u"13****38"_qs},
        {u"123"_qs, u"***"_qs},
        {QString(), QString()},
    };
    // The kept ends shrink with length: 18 and 16 characters keep four at each end, 8 keep two, 3
    // keep none, and an empty value stays empty.
    for (const auto &c : cases)
        EXPECT_EQ(MaskValue(c.value), c.masked);
    // MaskReply finds the buyer value in a JSON reply or a comma-separated result and masks only
    // that value.
    EXPECT_EQ(MaskReply(uR"({"Result":"10000","alibuyer":"2088102146225135","paymoney":"1"})"_qs),
              uR"({"Result":"10000","alibuyer":"2088********5135","paymoney":"1"})"_qs);
    EXPECT_EQ(MaskReply(u"A100000000001,12.34,2088102146225135"_qs), u"A100000000001,12.34,2088********5135"_qs);
}

TEST(PayLog, AppendsGbkLinesAndRefusesEmptyText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"RimPay.log"_qs);
    // Empty text returns false before the file is created.
    EXPECT_FALSE(AppendLogLine(path, QString()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(AppendLogLine(path, u"退款成功"_qs));
    EXPECT_TRUE(AppendLogLine(path, u"x"_qs));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is written as GBK with CRLF appended.
    EXPECT_EQ(file.readAll(), ToGbk(u"退款成功"_qs) + "\r\nx\r\n");
}

TEST(PayLog, PaymentLogIsMaskedAndReadableByItsOwnerOnly)
{
    PosRig rig;
    ASSERT_TRUE(rig.StartRelay(u"paid"_qs));
    rig.SetSetting(u"PDAGATE"_qs, u"AliPrivateKey"_qs, u"MIIESECRETKEY"_qs);
    rig.SetSetting(u"PDAGATE"_qs, u"usedefaultrsa"_qs, u"0"_qs);
    rig.Script({u"code 281234567890123456"_qs});
    const TPosRun run = rig.Host({u"opay"_qs, u"G1"_qs, u"700"_qs, u"cancel"_qs, u"@"_qs, u"700"_qs});
    ASSERT_EQ(run.Result(u"opay"_qs), u"A100000000001,7,2088102146225135"_qs);

    const QStringList files = rig.LogFiles();
    ASSERT_EQ(files.size(), 1);
    // The month folder is named yyyyMM from today's date.
    EXPECT_TRUE(files[0].endsWith(u"/Log/"_qs + QDate::currentDate().toString(u"yyyyMM"_qs) + u"/RimPay.log"_qs));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(files[0]).constData(), &info), 0);
    // Only the owner may read or write the log.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QString log = rig.Log();
    EXPECT_TRUE(log.contains(u" 支付完成，金额:700 支付宝单号:100000000001,7,2088********5135"_qs));
    EXPECT_TRUE(log.contains(u"A100000000001,7,2088********5135-退单-700,100000000001"_qs));
    // None of the scanned code, the full buyer id, the key strings or the refund word may appear
    // anywhere in the log text.
    for (const QString &secret : {u"2088102146225135"_qs, u"281234567890123456"_qs, u"MIIESECRETKEY"_qs,
                                  u"TUlJRVNFQ1JFVEtFWQ"_qs, kRefundWord})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

} // namespace
