#include "PinYinInitials.h"
#include "QStringPrint.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct InitialsCase {
    const char *text;
    const char *initials;
};

void PrintTo(const InitialsCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class PinYinInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(PinYinInitialsTest, ConvertsEachCharacter)
{
    const InitialsCase &c = GetParam();
    EXPECT_EQ(GetPinYinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PinYinInitialsTest,
    ::testing::Values(InitialsCase{"中国银行", "ZGYH"},
                      InitialsCase{"长安", "CA"},             // 长 takes its first listed reading, not the table's Z
                      InitialsCase{"重庆朝阳会计", "ZQZYHJ"}, // listed readings: 朝 Z/C against the table's C
                      InitialsCase{"ABC-12", "ABC-12"},
                      // Blanks, case, full-width forms and punctuation stay as they are.
                      InitialsCase{" 中国 bank，１２号 ", " ZG bank，１２H "},
                      // Just outside the block (U+4DFF, U+9FA6) and beyond the BMP: unchanged.
                      InitialsCase{"\u4DFF\u9FA6\U00020000", "\u4DFF\u9FA6\U00020000"}, InitialsCase{"   ", ""},
                      InitialsCase{"", ""}));

TEST(PinYinVariants, ListsEveryFurtherReadingInARunningCopy)
{
    EXPECT_EQ(GetPinYinVariants(u"长行"_qs), (QStringList{u"ZH"_qs, u"CH"_qs, u"CX"_qs}));
    // The second 长 builds on the first one's C: ZC is never listed.
    EXPECT_EQ(GetPinYinVariants(u"长长"_qs), (QStringList{u"ZZ"_qs, u"CZ"_qs, u"CC"_qs}));
    // Three readings (单 D/C/S); a letter equal to the table's is skipped.
    EXPECT_EQ(GetPinYinVariants(u"单位"_qs), (QStringList{u"DW"_qs, u"CW"_qs, u"SW"_qs}));
}

TEST(PinYinVariants, OneVariantWithoutSeveralReadingsAndNoneForBlanks)
{
    EXPECT_EQ(GetPinYinVariants(u"中国 bank"_qs), QStringList{u"ZG bank"_qs});
    EXPECT_EQ(GetPinYinVariants(u"中国银行"_qs), (QStringList{u"ZGYH"_qs, u"ZGYX"_qs}));
    EXPECT_TRUE(GetPinYinVariants(u" \t "_qs).isEmpty());
    EXPECT_TRUE(GetPinYinVariants(QString()).isEmpty());
}

// The customary reading's initial of every ideograph of the block, read from the Unihan
// source the table was generated from.
QHash<char16_t, char> UnihanInitials()
{
    const QString source = u"/usr/share/unicode/Unihan_Readings.txt.bz2"_qs;
    if (!QFile::exists(source))
        return {};
    QProcess unpack;
    unpack.start(u"python3"_qs,
                 {u"-c"_qs, u"import bz2,sys; sys.stdout.buffer.write(bz2.open(sys.argv[1]).read())"_qs, source});
    if (!unpack.waitForFinished(60000) || unpack.exitCode() != 0)
        return {};
    QHash<char16_t, char> initials;
    for (const QByteArray &line : unpack.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 3 || parts[1] != "kMandarin")
            continue;
        bool ok = false;
        const uint code = parts[0].mid(2).toUInt(&ok, 16);
        if (!ok || code < pinyin_detail::kFirstCode || code > pinyin_detail::kLastCode)
            continue;
        // First reading, tone marks stripped by decomposition.
        const QString reading = QString::fromUtf8(parts[2]).normalized(QString::NormalizationForm_D);
        initials.insert(char16_t(code), reading.at(0).toUpper().toLatin1());
    }
    return initials;
}

TEST(PinYinTable, MatchesTheUnihanReadings)
{
    const QHash<char16_t, char> unihan = UnihanInitials();
    ASSERT_GT(unihan.size(), 20000) << "Unihan_Readings.txt.bz2 (package unicode-data) could not be read";

    int compared = 0;
    for (char16_t code = pinyin_detail::kFirstCode; code <= pinyin_detail::kLastCode; ++code) {
        const char letter = pinyin_detail::kInitialsTable[code - pinyin_detail::kFirstCode];
        ASSERT_TRUE(letter >= 'A' && letter <= 'Z' && !strchr("IUV", letter)) << "U+" << std::hex << int(code);
        if (code == u'行' || !unihan.contains(code))
            continue; // 行 is read háng on purpose; a few unit characters have no Mandarin reading
        EXPECT_EQ(letter, unihan.value(code)) << "U+" << std::hex << int(code);
        ++compared;
    }
    EXPECT_GT(compared, 20800);
    EXPECT_EQ(pinyin_detail::kInitialsTable[u'行' - pinyin_detail::kFirstCode], 'H');
}

TEST(PinYinTable, GivesTheUsualReadingsOfCommonCharacters)
{
    // Through the first variant, which reads the table alone.
    EXPECT_EQ(GetPinYinVariants(u"一丁七万中国会计银行长重朝"_qs).first(), u"YDQWZGHJYHZZC"_qs);
}

} // namespace
