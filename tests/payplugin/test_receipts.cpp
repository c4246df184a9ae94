// Receipts as bytes, and the printer outputs they go to.

#include "GbkText.h"
#include "TestPaths.h"
#include "PayReceipts.h"
#include "PaySettingsFile.h"
#include "PayTypes.h"
#include "QStringPrint.h"
#include "UTxtReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks receipts as the exact bytes Ttxtreport sends, and the printer outputs it can use. Each
// test gets a temporary folder holding the settings file plus the script and transcript files
// named in the environment, so shown messages land in a readable transcript. Printed captures what
// Print hands to OnPreview and checks it equals the text Print returns, both as GBK. Three
// fixtures hold the expected bytes for the receipt kinds built from kFacts.
const TReceiptFacts kFacts{u"测试门店"_qs, u"2088102146225135"_qs, u"100000000001"_qs, kAliPay, u"9.5"_qs,
                           u"2026-12-14 13:04:05"_qs, 1000};

QByteArray Fixture(const char *name)
{
    // A missing fixture yields a marker no receipt matches, so the test fails on the comparison
    // rather than on the read.
    QFile file(LedraSourceDir() + QStringLiteral("/tests/data/payplugin/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing fixture>");
}

class ReceiptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These paths must be set before any report runs and are removed so later tests don't
        // inherit them.
        qputenv("KELPAY_TEST_SCRIPT", dir.filePath(u"script"_qs).toUtf8());
        qputenv("KELPAY_TEST_TRANSCRIPT", dir.filePath(u"transcript"_qs).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("KELPAY_TEST_SCRIPT");
        qunsetenv("KELPAY_TEST_TRANSCRIPT");
    }
    // The bytes Print sends for these lines.
    QByteArray Printed(const QStringList &lines)
    {
        Ttxtreport report(&settings);
        report.PrepareOutList(lines);
        QByteArray sent;
        // OnPreview gets the text Print sends; keeping it as GBK lets it match fixture bytes.
        report.OnPreview = [&](const QString &S) { sent = ToGbk(S); };
        QString text;
        EXPECT_TRUE(report.Print(false, text));
        EXPECT_EQ(ToGbk(text), sent);
        return sent;
    }
    QString Transcript() const
    {
        QFile file(dir.filePath(u"transcript"_qs));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir dir;
    TPaySettingsFile settings{dir.path()};
};

TEST_F(ReceiptTest, ReceiptsMatchTheirFixtures)
{
    settings.Write(u"front"_qs, u"cut"_qs, u"YES"_qs);
    EXPECT_EQ(Printed(PaymentReceiptLines(kFacts)), Fixture("payment_receipt.bin"));
    EXPECT_EQ(Printed(LcReceiptLines(kFacts)), Fixture("lc_receipt.bin"));
    EXPECT_EQ(Printed(RefundReceiptLines(kFacts)), Fixture("refund_receipt.bin"));
}

TEST_F(ReceiptTest, EachReceiptCutsOnce)
{
    settings.Write(u"front"_qs, u"cut"_qs, u"YES"_qs);
    const QByteArray payment = Printed(PaymentReceiptLines(kFacts));
    // With cut on, the payment receipt ends in eight CRLFs and the cut command; with cut off only
    // the eight CRLFs remain.
    EXPECT_TRUE(payment.endsWith(QByteArray("\r\n").repeated(8) + "\x1dVB\x0e"));
    // kFacts pays 9.5 of 1000 fen, so the discount line shows 10 − 9.5 = 0.5.
    EXPECT_TRUE(payment.contains(ToGbk(u"   优惠金额 :   0.5\r\n"_qs)));
    const QByteArray lc = Printed(LcReceiptLines(kFacts));
    EXPECT_EQ(lc.count("\x1dV"), 1);
    // The LC receipt cuts once and ends with a CRLF after the cut command.
    EXPECT_TRUE(lc.endsWith("\r\n\x1dVB\x01\r\n"));
    settings.Write(u"front"_qs, u"cut"_qs, u"NO"_qs);
    EXPECT_TRUE(Printed(PaymentReceiptLines(kFacts)).endsWith(QByteArray("\r\n").repeated(8)));
}

TEST_F(ReceiptTest, DrawerPulseAndSprint)
{
    Ttxtreport report(&settings);
    report.PrepareOutList({u"a"_qs});
    QByteArray sent;
    report.OnPreview = [&](const QString &S) { sent = ToGbk(S); };
    QString text;
    report.Print(true, text);
    // Print(true, ...) sends the drawer pulse instead of the lines; the explicit length of 5 keeps
    // the zero byte.
    EXPECT_EQ(sent, QByteArray("\x1bp0\x19\x00", 5));
    settings.Write(u"front"_qs, u"row"_qs, u"2"_qs);
    report.sprint(text);
    EXPECT_EQ(text, u"\r\na\r\n\r\n\r\n\r\n"_qs);
    // With cut on, sprint ends in the cut command instead of the extra feed lines.
    settings.Write(u"front"_qs, u"cut"_qs, u"YES"_qs);
    report.sprint(text);
    EXPECT_EQ(text, u"\r\na\r\n\x1dVB\x0e"_qs);
}

TEST_F(ReceiptTest, OutputKinds)
{
    const QString line = u"单号 1"_qs;
    Ttxtreport report(&settings);

    // output 0 writes raw GBK to the Port file, 5 turns the text into a message in the transcript,
    // and 3 is refused.
    settings.Write(u"front"_qs, u"output"_qs, u"0"_qs);
    settings.Write(u"front"_qs, u"Port"_qs, dir.filePath(u"lpt1"_qs));
    EXPECT_TRUE(report.PutOut(line));
    QFile port(dir.filePath(u"lpt1"_qs));
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    EXPECT_EQ(port.readAll(), ToGbk(line));

    settings.Write(u"front"_qs, u"output"_qs, u"5"_qs);
    EXPECT_TRUE(report.PutOut(line));
    EXPECT_TRUE(Transcript().contains(u"message\tRimPayDLL|单号 1"_qs));

    settings.Write(u"front"_qs, u"output"_qs, u"3"_qs);
    EXPECT_FALSE(report.PutOut(line));

    // A printer named by a PDF path gets the receipt through QPrinter.
    report.PrintFs = 1;
    report.Printer = dir.filePath(u"receipt.pdf"_qs);
    EXPECT_TRUE(report.PutOut(line + u"\r\n"_qs + kCutterCommand));
    QFile pdf(report.Printer);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    // PrintFs 2 with no printer name goes to the Port; a port in a missing folder fails and the
    // cashier gets a message.
    report.PrintFs = 2;
    report.Printer.clear();
    settings.Write(u"front"_qs, u"Port"_qs, dir.filePath(u"no/such/folder/lpt1"_qs));
    EXPECT_FALSE(report.PutOut(line));
    EXPECT_TRUE(Transcript().contains(u"打开打印机失败"_qs));
}

// A raw job goes to CUPS's lp, the printer name as one argument; here lp is a script.
TEST_F(ReceiptTest, RawJobThroughLp)
{
    // This lp writes its arguments, each followed by |, to args and its standard input to job,
    // next to itself.
    QFile lp(dir.filePath(u"lp"_qs));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/job\"\n");
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes first on PATH so this lp is found, and PATH is restored before any assertion
    // can end the test early.
    qputenv("PATH", dir.path().toUtf8() + ':' + path);
    // A name with a space and a semicolon must arrive as one argument after -d.
    settings.Write(u"BillPrn"_qs, u"Printer"_qs, u"Receipt 1; rm"_qs);
    Ttxtreport report(&settings);
    const bool printed = report.PutOut(u"付款\r\n"_qs);
    qputenv("PATH", path);
    EXPECT_TRUE(printed);
    QFile args(dir.filePath(u"args"_qs)), job(dir.filePath(u"job"_qs));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "-s|-o|raw|-d|Receipt 1; rm|");
    EXPECT_EQ(job.readAll(), ToGbk(u"付款\r\n"_qs));
}

} // namespace
