// The voucher interface file read and written as bytes: GBK, CR LF, 26 fields, the header and
// its stamp, vouchers grouped by their key, and the faults that refuse a file.

#include "VoucherInterfaceFile.h"

#include <gtest/gtest.h>

namespace {

// A line of 26 fields: date, type, number, attachments, summary, subject, debit, credit.
QString Line(const QString &date, const QString &type, const QString &number, const QString &summary,
             const QString &subject, const QString &debit, const QString &credit)
{
    // After the eight named fields come three zeros and a maker, then empty fields up to
    // kInterfaceFields, so every line has the full count the reader requires.
    QStringList f{date, type, number, QStringLiteral("1"), summary, subject, debit, credit,
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("王芳")};
    while (f.size() < kInterfaceFields)
        f << QString();
    return f.join(QLatin1Char(','));
}

// Splits each line on commas and writes the rows under an unstamped header, giving bytes as the
// writer itself produces them.
QByteArray File(const QStringList &lines)
{
    QList<QStringList> rows;
    for (const QString &line : lines)
        rows << line.split(QLatin1Char(','));
    return WriteInterfaceFile(QStringLiteral("凭证输出,V2005,,演示公司,2026"), rows);
}

} // namespace

TEST(VoucherInterfaceFile, ReadsAGbkFileWithChineseText)
{
    // "凭证输出,V2005,,测试公司,2026" and one line of a 转 voucher, in GBK bytes.
    QByteArray bytes("\xC6\xBE\xD6\xA4\xCA\xE4\xB3\xF6,V2005,,\xB2\xE2\xCA\xD4\xB9\xAB\xCB\xBE,2026\r\n"
                     "2026-03-05,\xD7\xAA,7,2,\xCA\xD5\xBF\xEE,1001,12.50,0,0,0,0,x,,,,,,,,,,,,,,  \r\n\r\n");
    TInterfaceFile file;
    QString error;
    // The trailing spaces after the last field and the closing empty line must not stop the read.
    ASSERT_TRUE(ReadInterfaceFile(bytes, file, error)) << error.toStdString();
    EXPECT_FALSE(file.Header.Stamped);
    // An unstamped header reads as not stamped, with a first-import note as its Info.
    EXPECT_EQ(file.Header.Info, QStringLiteral("[此次为该文件第一次引入] "));
    ASSERT_EQ(file.Lines.size(), 1);
    EXPECT_EQ(file.Lines[0].Field(2), QStringLiteral("转"));
    EXPECT_EQ(file.Lines[0].Field(5), QStringLiteral("收款"));
    EXPECT_EQ(file.Lines[0].Field(26), QString()) << "the last field is trimmed";
    EXPECT_EQ(file.Lines[0].LineNumber, 2);
}

TEST(VoucherInterfaceFile, WritesGbkWithCrLfAndAClosingEmptyLine)
{
    const QByteArray bytes = File({Line(QStringLiteral("2026-03-05"), QStringLiteral("转"), QStringLiteral("1"),
                                        QStringLiteral("收款"), QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0"))});
    EXPECT_TRUE(bytes.startsWith("\xC6\xBE\xD6\xA4\xCA\xE4\xB3\xF6,V2005,"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // Three CR LF: after the header, after the one data line, and the closing empty line. The bare
    // line-feed count equals it, so every line feed follows a carriage return.
    EXPECT_EQ(bytes.count("\r\n"), 3);
    EXPECT_EQ(bytes.count('\n'), 3) << "no bare line feed";
    // Replacing the header keeps the data lines byte for byte.
    const QByteArray stamped = ReplaceHeaderLine(bytes, QStringLiteral("凭证已引入,V2005,,演示账套,2026,李娜,1,2026-03-06 10-00-00"));
    // Everything from the first CR LF onward must match the unstamped bytes.
    EXPECT_TRUE(stamped.endsWith(bytes.mid(bytes.indexOf("\r\n"))));
    TInterfaceFile file;
    QString error;
    ASSERT_TRUE(ReadInterfaceFile(stamped, file, error));
    EXPECT_TRUE(file.Header.Stamped);
    EXPECT_EQ(file.Header.ImportCount, 1);
    // Info is built from the stamp's fields: books, year, operator, count and date-time, each in
    // brackets.
    EXPECT_EQ(file.Header.Info, QStringLiteral("[曾导入账套:演示账套][导入的会计年度:2026][导入操作员:李娜][导入次数:1]"
                                               "[导入日期时间:2026-03-06 10-00-00]"));
    // A V800 stamp whose count field x1 is no number reads as count 不详 and gets a leading
    // outside-kind tag.
    EXPECT_EQ(ReadInterfaceHeader(QStringLiteral("凭证已引入,V800,,A,2026,B,x1,")).Info,
              QStringLiteral("[用友文件][曾导入账套:A][导入的会计年度:2026][导入操作员:B][导入次数:不详]"));
}

TEST(VoucherInterfaceFile, GroupsVouchersByTheirKeyNotByNeighbours)
{
    const QString d1 = QStringLiteral("2026-03-05"), d2 = QStringLiteral("2026-03-06");
    QList<TInterfaceLine> lines;
    int n = 1;
    for (const QString &text :
         {Line(d1, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0")),
          Line(d1, QStringLiteral("收"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("1001"), QStringLiteral("7"), QStringLiteral("0")),
          Line(d1, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("c"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("5")),
          Line(d2, QStringLiteral("收"), QStringLiteral("1"), QStringLiteral("d"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("7")),
          Line(d1, QStringLiteral("收"), QStringLiteral(""), QStringLiteral("no number"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")),
          Line(d1, QStringLiteral("收"), QStringLiteral("1"), QStringLiteral("zero"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"))})
        lines << TInterfaceLine{SplitInterfaceLine(text), ++n};
    const QList<TImportVoucher> vouchers = GroupImportVouchers(lines);
    ASSERT_EQ(vouchers.size(), 3);
    EXPECT_EQ(vouchers[0].Lines, (QList<int>{0, 2})) << "the lines of 转_1 apart in the file are one voucher";
    EXPECT_EQ(vouchers[1].Lines, (QList<int>{1}));
    EXPECT_EQ(vouchers[2].Date, d2) << "the same number and type on another date is another voucher";
    // 收_1 of d1 and of d2 each stand alone and are unbalanced.
    EXPECT_EQ(CheckImportAmounts(lines, {vouchers[0]}), QString());
    EXPECT_EQ(CheckImportAmounts(lines, vouchers),
              QStringLiteral("“收_1”号凭证借贷不平衡（借方 7，贷方 0），不能导入！"));
}

TEST(VoucherInterfaceFile, MalformedFilesAreRefusedWithTheirMessage)
{
    const QString day = QStringLiteral("2026-03-05");
    const QString good1 = Line(day, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1001"),
                               QStringLiteral("10.25"), QStringLiteral("0"));
    const QString good2 = Line(day, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("5001"),
                               QStringLiteral("0"), QStringLiteral("10.25"));
    struct Case {
        const char *what;
        QByteArray bytes;
        QString message;   // from reading, else from the amount check
    };
    // Reading refuses bad amounts with the row counted from the header as 1, so the second data
    // line is 第3行. The unbalanced voucher reads cleanly and only the amount check refuses it. A
    // UTF-8 mark and bytes the case names as not GBK give the same encoding message.
    const Case cases[] = {
        {"bad amount",
         File({good1, Line(day, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("5001"),
                           QStringLiteral("0"), QStringLiteral("1O.25"))}),
         QStringLiteral("第3行的贷方金额“1O.25”不是一个金额！")},
        {"an amount of five decimals",
         File({Line(day, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1001"),
                    QStringLiteral("1.00001"), QStringLiteral("0")), good2}),
         QStringLiteral("第2行的借方金额“1.00001”不是一个金额！")},
        {"unbalanced voucher",
         File({good1, Line(day, QStringLiteral("转"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("5001"),
                           QStringLiteral("0"), QStringLiteral("10.24"))}),
         QStringLiteral("“转_1”号凭证借贷不平衡（借方 10.25，贷方 10.24），不能导入！")},
        {"truncated line", File({good1, QStringLiteral("2026-03-05,转,1,1,b,5001,0,10.25")}),
         QStringLiteral("第3行只有8个字段，文件不完整！")},
        {"wrong encoding: UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + good1.toUtf8(),
         QStringLiteral("该文件不是GBK编码的凭证文件，请选择正确的凭证文件！")},
        {"wrong encoding: bytes GBK does not hold", QByteArray("\xC6\xBE,V2005\r\n\x81\x20,\r\n"),
         QStringLiteral("该文件不是GBK编码的凭证文件，请选择正确的凭证文件！")},
        {"no kind word", QByteArray("OUT,V9,,x,2026\r\n"),
         QStringLiteral("该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TInterfaceFile file;
        QString error;
        // A read error ends the case with its message; only a file that reads goes on to grouping
        // and the amount check.
        if (ReadInterfaceFile(c.bytes, file, error))
            error = CheckImportAmounts(file.Lines, GroupImportVouchers(file.Lines));
        EXPECT_EQ(error, c.message);
    }
}
