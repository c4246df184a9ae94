/*
 * Tests the GBK text helpers: byte length, encoding and decoding, cuts by byte count that never
 * split a two-byte character, and comparison in GBK byte order. Each CJK character counts two
 * bytes and each ASCII character one, so "ab中文cd" is 8 bytes.
 */
#include "GbkText.h"
#include "QStringPrint.h"

#include <gtest/gtest.h>

// Expected bytes and lengths taken from Python's "gbk" codec.
TEST(GbkText, EncodesAndDecodesMixedText)
{
    struct Case { const char *text; int length; const char *hex; };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "616263"},
        {"ab中文cd", 8, "6162d6d0cec46364"},
        {"会计科目", 8, "bbe1bcc6bfc6c4bf"},
        {"A1借方B2", 8, "4131bde8b7bd4232"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GbkLength(text), c.length);
        EXPECT_EQ(ToGbk(text).toHex(), QByteArray(c.hex));
        EXPECT_EQ(FromGbk(QByteArray::fromHex(c.hex)), text);
    }
}

TEST(GbkText, CutsNeverSplitADoubleByteCharacter)
{
    const QString text = QString::fromUtf8("ab中文cd");
    // expected[n] is the longest prefix that fits in n bytes. For n = 3, 中 would need bytes 3 and
    // 4, so the result stays "ab".
    const char *expected[] = {"", "a", "ab", "ab", "ab中", "ab中", "ab中文", "ab中文c", "ab中文cd", "ab中文cd"};
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GbkLeft(text, n), QString::fromUtf8(expected[n]));
        EXPECT_LE(GbkLength(GbkLeft(text, n)), n);
    }
    // A negative count gives empty text.
    EXPECT_EQ(GbkLeft(text, -1), QString());
}

TEST(GbkText, CutBytesStopsBeforeALeadByte)
{
    const QByteArray gbk = ToGbk(QString::fromUtf8("中a文"));  // d6d0 61 cec4
    EXPECT_EQ(GbkCutBytes(gbk, 1), QByteArray());
    EXPECT_EQ(GbkCutBytes(gbk, 3), QByteArray::fromHex("d6d061"));
    // Four bytes would end inside 文, so the cut stops before its lead byte.
    EXPECT_EQ(GbkCutBytes(gbk, 4), QByteArray::fromHex("d6d061"));
    EXPECT_EQ(GbkCutBytes(gbk, 5), gbk);
    // A lone lead byte at the end counts as one byte.
    EXPECT_EQ(GbkCutBytes(QByteArray::fromHex("61d6"), 2), QByteArray::fromHex("61d6"));
}

TEST(GbkText, MidLeavesOutStraddlingCharacters)
{
    const QString text = QString::fromUtf8("ab中文cd");  // bytes: a b 中中 文文 c d
    // The start is a byte offset from zero. At 3 it falls inside 中, so 中 is left out and the
    // result begins with 文.
    EXPECT_EQ(GbkMid(text, 2), QString::fromUtf8("中文cd"));
    EXPECT_EQ(GbkMid(text, 3), QString::fromUtf8("文cd"));
    // Bytes 2 to 4 hold all of 中 but only the first byte of 文, so 文 is dropped.
    EXPECT_EQ(GbkMid(text, 2, 3), QString::fromUtf8("中"));
    EXPECT_EQ(GbkMid(text, 0, 5), QString::fromUtf8("ab中"));
    EXPECT_EQ(GbkMid(text, 20), QString());
}

TEST(GbkText, CharacterOutsideGbkBecomesQuestionMark)
{
    const QString text = QString::fromUtf8("a😀b");
    const QByteArray gbk = ToGbk(text);
    EXPECT_EQ(gbk.front(), 'a');
    EXPECT_EQ(gbk.back(), 'b');
    EXPECT_TRUE(gbk.contains('?'));
}

TEST(GbkText, CompareOrdersByGbkBytesAndOnlyEqualTextsAreEqual)
{
    EXPECT_LT(GbkCompare(QStringLiteral("啊"), QStringLiteral("一")), 0);   // code points say the opposite
    EXPECT_LT(GbkCompare(QStringLiteral("z"), QStringLiteral("中")), 0);
    // A longer text that starts with the shorter one sorts after it.
    EXPECT_GT(GbkCompare(QStringLiteral("中国"), QStringLiteral("中")), 0);
    EXPECT_EQ(GbkCompare(QStringLiteral("现金"), QStringLiteral("现金")), 0);
    // Both become "?" in GBK, yet they are different texts.
    const QString a = QString::fromUtf8("\xF0\x9F\x98\x80"), b = QString::fromUtf8("\xF0\x9F\x98\x81");
    // Texts that encode to the same bytes are still ordered, so distinct texts never compare
    // equal; here a sorts first.
    EXPECT_LT(GbkCompare(a, b), 0);
    EXPECT_GT(GbkCompare(b, a), 0);
}
