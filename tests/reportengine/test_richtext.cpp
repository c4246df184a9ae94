#include "ZrRichText.h"
#include "TestPaths.h"

#include <QFile>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QTextCharFormat Format(const QString &family, double points, bool bold, bool italic, bool underline,
                       const QColor &color = QColor())
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    if (color.isValid())
        f.setForeground(color);
    return f;
}

QTextBlockFormat Block(Qt::Alignment alignment, double left = 0, double indent = 0)
{
    QTextBlockFormat b;
    b.setAlignment(alignment);
    b.setLeftMargin(left);
    b.setTextIndent(indent);
    return b;
}

// A statement heading: the document the fixture files were made from.
void FillSample(QTextDocument &doc)
{
    QTextCursor c(&doc);
    c.setBlockFormat(Block(Qt::AlignHCenter));
    c.insertText(QStringLiteral("资产负债表"), Format(QStringLiteral("黑体"), 16, true, false, false, QColor(255, 0, 0)));
    c.insertBlock(Block(Qt::AlignLeft, 30, 10));
    c.insertText(QStringLiteral("编制单位："), Format(QStringLiteral("宋体"), 10.5, false, false, false));
    c.insertText(QStringLiteral("某某公司"), Format(QStringLiteral("宋体"), 10.5, false, true, true));
    c.insertText(QStringLiteral(" Ltd. {1}\\"), Format(QStringLiteral("宋体"), 10.5, false, false, false));
    c.insertBlock(Block(Qt::AlignRight));
    c.insertText(QStringLiteral("单位：元"), Format(QStringLiteral("宋体"), 9, false, false, false, QColor(0, 0, 255)));
}

struct Run
{
    QString text;
    QTextCharFormat format;
};

QList<Run> Runs(const QTextBlock &block)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        runs.append({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

// What must survive any round trip of the sample (the font names too when asked: LibreOffice
// rewrites them in the Japanese character set).
void ExpectSample(const QTextDocument &doc, bool fontNames = true)
{
    ASSERT_EQ(doc.blockCount(), 3);
    const QTextBlock title = doc.begin(), company = title.next(), unit = company.next();
    EXPECT_EQ(title.text(), QStringLiteral("资产负债表"));
    EXPECT_EQ(company.text(), QStringLiteral("编制单位：某某公司 Ltd. {1}\\"));
    EXPECT_EQ(unit.text(), QStringLiteral("单位：元"));
    EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(unit.blockFormat().alignment() & Qt::AlignRight);
    EXPECT_NEAR(company.blockFormat().leftMargin(), 30, 1);
    EXPECT_NEAR(company.blockFormat().textIndent(), 10, 1);

    const QTextCharFormat t = Runs(title).value(0).format;
    EXPECT_GE(t.fontWeight(), int(QFont::Bold));
    EXPECT_EQ(t.fontPointSize(), 16);
    EXPECT_EQ(t.foreground().color(), QColor(255, 0, 0));
    if (fontNames) {
        EXPECT_EQ(t.fontFamilies().toStringList().value(0), QStringLiteral("黑体"));
    }

    bool sawCompany = false;
    for (const Run &r : Runs(company)) {
        const bool styled = r.format.fontItalic() && r.format.fontUnderline();
        EXPECT_EQ(styled, r.text.contains(QStringLiteral("某某公司"))) << r.text.toStdString();
        EXPECT_LT(r.format.fontWeight(), int(QFont::Bold));
        sawCompany |= r.text == QStringLiteral("某某公司");
    }
    EXPECT_TRUE(sawCompany);
    const QTextCharFormat u = Runs(unit).value(0).format;
    EXPECT_EQ(u.fontPointSize(), 9);
    EXPECT_EQ(u.foreground().color(), QColor(0, 0, 255));
}

QByteArray Fixture(const char *name)
{
    QFile f(LedraSourceDir() + QStringLiteral("/tests/data/reportengine/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(ZrRichText, WritesGbkRtfAndReadsItBack)
{
    QTextDocument doc;
    FillSample(doc);
    const QByteArray rtf = ZrRichTextToRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(rtf.contains("\\'d7\\'ca\\'b2\\'fa"));   // 资产 in GBK
    EXPECT_TRUE(rtf.contains("\\{1\\}\\\\"));
    QTextDocument back;
    ZrRichTextFromRtf(back, rtf);
    ExpectSample(back);
    EXPECT_EQ(ZrRichTextToRtf(back), rtf);

    QTextDocument copy;
    ZrCopyRichText(&copy, &doc);
    ExpectSample(copy);
    ZrCopyRichText(nullptr, &doc);
}

// sample.rtf is what the writer gives for the sample; libreoffice.rtf is LibreOffice's own
// RTF of it, made once with `soffice --headless --convert-to rtf --outdir out sample.rtf`
// (LibreOffice 7.4.7, writer-nogui). Reading LibreOffice's file back shows that it understood ours, and that
// we read a real-world writer's RTF.
TEST(ZrRichText, LibreOfficeRoundTrip)
{
    QTextDocument doc;
    FillSample(doc);
    const QByteArray ours = ZrRichTextToRtf(doc);
    if (ours != Fixture("sample.rtf")) {
        QFile out(QStringLiteral("sample.rtf"));
        if (out.open(QIODevice::WriteOnly))
            out.write(ours);
        ADD_FAILURE() << "the writer no longer gives tests/data/reportengine/sample.rtf; see sample.rtf here";
    }
    QTextDocument fromLibreOffice;
    ZrRichTextFromRtf(fromLibreOffice, Fixture("libreoffice.rtf"));
    ExpectSample(fromLibreOffice, false);
}

TEST(ZrRichText, ReaderSkipsWhatItDoesNotKnow)
{
    QTextDocument doc;
    ZrRichTextFromRtf(doc, "{\\rtf1{\\*\\generator x;}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
                           "\\uc1 A\\u20013?B\\'d6\\'d0{\\b C}\\par\r\nD\\tab E}");
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.begin().text(), QStringLiteral("A中B中C"));
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("D\tE"));
    // Broken input ends without harm.
    for (const char *bad : {"{\\rtf1 {{{", "}}}}", "{\\rtf1\\'", "{\\rtf1\\u", "\\", "{\\fonttbl{\\f0 x"})
        ZrRichTextFromRtf(doc, bad);
}

TEST(ZrRichText, DrawingKeepsTheScreenRectangleOnAnyDevice)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QString(40, QChar(0x6C49)), Format(QStringLiteral("宋体"), 12, false, false, false));
    // A device with 2x the screen resolution across and 3x down.
    QImage device(600, 600, QImage::Format_RGB32);
    device.fill(Qt::white);
    device.setDotsPerMeterX(qRound(ZrScreenDpiX() * 2 / 0.0254));
    device.setDotsPerMeterY(qRound(ZrScreenDpiY() * 3 / 0.0254));
    {
        QPainter p(&device);
        ZrDrawRichText(doc, p, QRect(10, 10, 100, 60));
    }
    int inside = 0, outside = 0;
    const QRect scaled(20, 30, 200, 180);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            if (device.pixel(x, y) != qRgb(255, 255, 255))
                (scaled.contains(x, y) ? inside : outside)++;
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}
