/*
 * Turns Chinese text into pinyin initials by code point. A character in the U+4E00..U+9FA5 block
 * takes its letter from kInitialsTable, unless kReadingList lists it with several readings; every
 * other UTF-16 unit is copied unchanged. ReadingIndex turns that list into a lookup table once, on
 * first use, and both GetPinYinInitials and GetPinYinVariants share it. They differ on listed
 * characters: GetPinYinInitials takes the first listed letter, while the first text of
 * GetPinYinVariants takes the table letter and uses the other listed letters only for further
 * variants. Both answer a text of blanks or control characters with nothing.
 */
#include "PinYinInitials.h"

#include <array>

namespace {

using namespace pinyin_detail;

// One character with several readings, and its letters as a zero-terminated string with one letter
// per reading; GetPinYinVariants walks them up to the terminator.
struct Readings {
    char16_t ch;
    const char *letters; // the initials of its readings; the first is the usual one
};

// Characters with several readings, in the program's own order. A few stand twice
// with the same letters; the first entry counts.
constexpr Readings kReadingList[] = {
    {u'丁', "DZ"}, {u'万', "WM"}, {u'且', "QJ"}, {u'乐', "LY"}, {u'乘', "CS"}, {u'乜', "NM"}, {u'乾', "QG"}, {u'亟', "JQ"},
    {u'仇', "CQ"}, {u'仡', "YG"}, {u'会', "HK"}, {u'传', "CZ"}, {u'伺', "SC"}, {u'伽', "JQG"}, {u'佃', "TD"}, {u'佚', "YD"},
    {u'佴', "EN"}, {u'侗', "TD"}, {u'侥', "YJ"}, {u'侧', "CZ"}, {u'便', "BP"}, {u'俞', "YS"}, {u'俟', "SQ"}, {u'倘', "TC"},
    {u'傀', "KG"}, {u'其', "QJ"}, {u'兹', "ZC"}, {u'冯', "FP"}, {u'倘', "TC"}, {u'傀', "KG"}, {u'其', "QJ"}, {u'兹', "ZC"},
    {u'冯', "FP"}, {u'凹', "AW"}, {u'刨', "PB"}, {u'券', "QX"}, {u'刹', "CS"}, {u'剡', "YS"}, {u'剿', "JC"}, {u'勺', "SB"},
    {u'匙', "SC"}, {u'匹', "PY"}, {u'区', "QO"}, {u'卒', "ZC"}, {u'单', "DCS"}, {u'卡', "KQ"}, {u'厂', "CA"}, {u'厕', "CS"},
    {u'厦', "XS"}, {u'参', "SC"}, {u'句', "JG"}, {u'叨', "DT"}, {u'召', "ZS"}, {u'叶', "YX"}, {u'吁', "YX"}, {u'合', "HG"},
    {u'吓', "XH"}, {u'吡', "PB"}, {u'否', "PF"}, {u'吭', "KH"}, {u'呃', "E"}, {u'呆', "DA"}, {u'呔', "TD"}, {u'呕', "O"},
    {u'呲', "ZC"}, {u'呵', "KHA"}, {u'咀', "ZJ"}, {u'咖', "KG"}, {u'咯', "GLK"}, {u'咳', "KH"}, {u'哎', "A"}, {u'哗', "HY"},
    {u'哦', "WOE"}, {u'唉', "A"}, {u'唔', "WN"}, {u'唬', "XH"}, {u'啊', "A"}, {u'喋', "DZ"}, {u'喏', "RN"}, {u'喔', "WO"},
    {u'喳', "ZC"}, {u'嗄', "SA"}, {u'嗌', "YA"}, {u'嗒', "TD"}, {u'嗳', "A"}, {u'嘏', "JG"}, {u'嘘', "XS"}, {u'嘬', "ZC"},
    {u'嘲', "CZ"}, {u'嘿', "HM"}, {u'噱', "XJ"}, {u'嚣', "XA"}, {u'囝', "NJ"}, {u'囤', "TD"}, {u'圈', "QJ"}, {u'圜', "HY"},
    {u'圩', "XW"}, {u'圻', "YQ"}, {u'均', "JY"}, {u'坏', "HP"}, {u'坻', "DC"}, {u'垌', "TD"}, {u'埔', "PB"}, {u'埤', "PB"},
    {u'堆', "DZ"}, {u'堕', "DH"}, {u'堡', "BP"}, {u'塔', "TD"}, {u'壳', "KQ"}, {u'夯', "HB"}, {u'夹', "JG"}, {u'奇', "QJ"},
    {u'契', "XQ"}, {u'姥', "LM"}, {u'娩', "MW"}, {u'宿', "SX"}, {u'将', "JQ"}, {u'尉', "WY"}, {u'尢', "YW"}, {u'尾', "WY"},
    {u'尿', "NS"}, {u'屏', "PB"}, {u'属', "SZ"}, {u'屯', "TZ"}, {u'屹', "YG"}, {u'峒', "TD"}, {u'峙', "SZ"}, {u'峤', "QJ"},
    {u'嵌', "QK"}, {u'巷', "XH"}, {u'帱', "DC"}, {u'幢', "ZC"}, {u'广', "GA"}, {u'廑', "QJ"}, {u'弄', "NL"}, {u'弹', "TD"},
    {u'强', "QJ"}, {u'彷', "PF"}, {u'忪', "SZ"}, {u'恫', "TD"}, {u'恶', "EW"}, {u'悝', "LK"}, {u'慝', "NT"}, {u'戆', "ZG"},
    {u'戌', "XQ"}, {u'戏', "XH"}, {u'扁', "PB"}, {u'扒', "BP"}, {u'扛', "KG"}, {u'扳', "BP"}, {u'折', "ZS"}, {u'拂', "FB"},
    {u'拗', "NA"}, {u'括', "KG"}, {u'拽', "ZY"}, {u'挝', "WZ"}, {u'挟', "XJ"}, {u'挨', "A"}, {u'捱', "A"}, {u'掸', "SD"},
    {u'掺', "CS"}, {u'提', "TD"}, {u'撮', "CZ"}, {u'攒', "ZC"}, {u'於', "YW"}, {u'无', "WM"}, {u'暴', "BP"}, {u'曝', "BP"},
    {u'曳', "ZY"}, {u'曾', "CZ"}, {u'朝', "ZC"}, {u'期', "QJ"}, {u'术', "SZ"}, {u'杓', "SB"}, {u'枞', "ZC"}, {u'枸', "GJ"},
    {u'柁', "TD"}, {u'柜', "GJ"}, {u'查', "CZ"}, {u'栅', "ZS"}, {u'栎', "YL"}, {u'栖', "XQ"}, {u'栝', "KG"}, {u'校', "XJ"},
    {u'桧', "HG"}, {u'椎', "ZC"}, {u'椹', "ZS"}, {u'楂', "ZC"}, {u'楷', "KJ"}, {u'槛', "KJ"}, {u'欹', "YQ"}, {u'歙', "XS"},
    {u'殖', "ZS"}, {u'氏', "SZ"}, {u'汤', "TS"}, {u'沈', "SC"}, {u'沌', "DZ"}, {u'沓', "TD"}, {u'沤', "O"}, {u'泊', "PB"},
    {u'泌', "MB"}, {u'泷', "SL"}, {u'泺', "PL"}, {u'浅', "QJ"}, {u'浍', "KH"}, {u'浒', "HX"}, {u'浚', "XJ"}, {u'涌', "YC"},
    {u'涡', "WG"}, {u'渑', "SM"}, {u'湫', "QJ"}, {u'溃', "KH"}, {u'溱', "QZ"}, {u'漯', "TL"}, {u'澄', "DC"}, {u'澹', "TD"},
    {u'瀑', "PB"}, {u'炅', "JG"}, {u'炔', "QG"}, {u'炮', "PB"}, {u'焘', "TD"}, {u'焯', "ZC"}, {u'熬', "A"}, {u'犍', "JQ"},
    {u'率', "LS"}, {u'玢', "FB"}, {u'町', "TD"}, {u'畜', "CX"}, {u'番', "PF"}, {u'疋', "YSP"}, {u'疟', "YN"}, {u'瘕', "XJ"},
    {u'盛', "SC"}, {u'省', "SX"}, {u'瞧', "QY"}, {u'瞿', "QJ"}, {u'矜', "JQG"}, {u'石', "SD"}, {u'砉', "XH"}, {u'硌', "LG"},
    {u'磅', "BP"}, {u'祢', "NM"}, {u'祭', "JZ"}, {u'禅', "SC"}, {u'种', "ZC"}, {u'秘', "MLB"}, {u'稽', "JQ"}, {u'窨', "YX"},
    {u'筠', "YJ"}, {u'粘', "ZN"}, {u'粥', "ZY"}, {u'系', "XJ"}, {u'繁', "FP"}, {u'繇', "ZY"}, {u'红', "HG"}, {u'纤', "XQ"},
    {u'纥', "HG"}, {u'纶', "LG"}, {u'给', "GJ"}, {u'绨', "TD"}, {u'缉', "JQ"}, {u'缏', "PB"}, {u'缲', "ZSQ"}, {u'缴', "JZ"},
    {u'翟', "ZD"}, {u'耙', "PB"}, {u'脯', "FP"}, {u'腊', "LX"}, {u'腌', "YA"}, {u'膀', "PB"}, {u'臭', "CX"}, {u'般', "BP"},
    {u'舵', "DT"}, {u'艾', "AY"}, {u'芒', "MW"}, {u'芘', "PB"}, {u'芥', "JG"}, {u'苎', "ZN"}, {u'苕', "ST"}, {u'苣', "JQ"},
    {u'茄', "QJ"}, {u'茈', "ZC"}, {u'茜', "XQ"}, {u'荑', "YT"}, {u'荠', "QJ"}, {u'荤', "HX"}, {u'荥', "YX"}, {u'莞', "WG"},
    {u'莩', "PF"}, {u'菀', "YW"}, {u'葚', "SR"}, {u'蔓', "WM"}, {u'蔚', "WY"}, {u'蕉', "JQ"}, {u'藏', "ZC"}, {u'藓', "XL"},
    {u'虹', "HJ"}, {u'虾', "XH"}, {u'蚵', "KH"}, {u'蛇', "SY"}, {u'蛤', "HG"}, {u'蛸', "XS"}, {u'蛾', "EY"}, {u'蜡', "LZ"},
    {u'蝤', "YQ"}, {u'行', "HX"}, {u'衰', "SC"}, {u'袷', "QJ"}, {u'裨', "PB"}, {u'裳', "SC"}, {u'褚', "ZC"}, {u'覃', "TQ"},
    {u'见', "JX"}, {u'解', "JX"}, {u'识', "SZ"}, {u'说', "SY"}, {u'诶', "E"}, {u'调', "TD"}, {u'谷', "GY"}, {u'貉', "MH"},
    {u'贾', "JG"}, {u'趄', "QJ"}, {u'蹊', "XQ"}, {u'蹲', "DC"}, {u'车', "CJ"}, {u'轧', "ZYG"}, {u'辟', "PB"}, {u'适', "SK"},
    {u'遗', "YW"}, {u'邪', "XY"}, {u'郇', "XH"}, {u'酢', "ZC"}, {u'重', "ZC"}, {u'钯', "PB"}, {u'钿', "TD"}, {u'铅', "QY"},
    {u'铛', "DC"}, {u'铤', "TD"}, {u'铫', "YD"}, {u'镐', "HG"}, {u'镡', "XTC"}, {u'长', "CZ"}, {u'阏', "YE"}, {u'阚', "KH"},
    {u'阽', "YD"}, {u'阿', "AE"}, {u'陂', "PB"}, {u'降', "XJ"}, {u'陶', "TY"}, {u'隗', "WK"}, {u'隹', "ZC"}, {u'霰', "XS"},
    {u'靓', "LJ"}, {u'革', "GJ"}, {u'鞘', "SQ"}, {u'颈', "JG"}, {u'颉', "XJ"}, {u'颌', "HG"}, {u'颤', "CZ"}, {u'饧', "XT"},
    {u'驮', "TD"}, {u'骀', "TD"}, {u'骠', "PB"}, {u'髟', "SB"}, {u'鬲', "LG"}, {u'魄', "PTB"}, {u'鲭', "ZQ"}, {u'鸟', "ND"},
    {u'鹄', "HG"}, {u'鹘', "HG"}, {u'麇', "QJ"}, {u'鼽', "YQ"}, {u'齐', "QJ"}, {u'龈', "YK"}, {u'龟', "GQJ"},
};

// Inclusive bounds. Only code points that pass may index kInitialsTable or ReadingIndex, since
// both are indexed by code - kFirstCode.
bool InBlock(char16_t ch)
{
    return ch >= kFirstCode && ch <= kLastCode;
}

// Reading-list letters by code point, nullptr for characters with one reading.
const std::array<const char *, kTableSize> &ReadingIndex()
{
    // Built once, on the first call, as a function-local static, whose initialisation is
    // thread-safe. The array starts as all nullptr, with one slot per block code point. Every
    // listed character must lie inside the block, because its index is not checked.
    static const auto index = [] {
        std::array<const char *, kTableSize> result{};
        for (const Readings &entry : kReadingList) {
            const char *&slot = result[entry.ch - kFirstCode];
            // Keeps the first entry of a character that is listed twice, so a later duplicate
            // never replaces its letters.
            if (!slot)
                slot = entry.letters;
        }
        return result;
    }();
    return index;
}

// A text is blank when every UTF-16 unit is a space or control character (code at most 32); an
// empty text counts as blank too.
bool IsBlankText(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() > u' ')
            return false;
    return true;
}

} // namespace

QString GetPinYinInitials(const QString &text)
{
    if (IsBlankText(text))
        return {};
    const auto &readings = ReadingIndex();
    // Each input unit gives exactly one output character, so the uninitialised buffer is filled to
    // its end; a surrogate pair lies outside the block and is copied as two units.
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (QChar ch : text) {
        const char16_t code = ch.unicode();
        // A listed character takes the first letter of its list rather than the table letter; for
        // the entry {u'丁', "DZ"} the output is 'D'.
        if (!InBlock(code)) {
            *out++ = ch;
        } else if (const char *letters = readings[code - kFirstCode]) {
            *out++ = QLatin1Char(letters[0]);
        } else {
            *out++ = QLatin1Char(kInitialsTable[code - kFirstCode]);
        }
    }
    return result;
}

QStringList GetPinYinVariants(const QString &text)
{
    if (IsBlankText(text))
        return {};
    // The base variant uses the table for every block character, listed ones included, so it can
    // differ from GetPinYinInitials of the same text.
    QString first(text);
    for (QChar &ch : first)
        if (InBlock(ch.unicode()))
            ch = QLatin1Char(kInitialsTable[ch.unicode() - kFirstCode]);

    QStringList variants{first};
    // running keeps every substitution made so far, so each new variant carries the earlier ones.
    // With table initials Z,H and listed letters "CZ" and "HX", the loop yields CH, skips Z and H
    // as equal to the base, then yields CX rather than ZX.
    QString running = first;
    const auto &readings = ReadingIndex();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (!InBlock(code))
            continue;
        const char *letters = readings[code - kFirstCode];
        // letters is nullptr for a character with one reading, which ends the loop at once.
        for (; letters && *letters; ++letters) {
            // A letter equal to the base one would only append a copy of the current running text.
            if (QLatin1Char(*letters) == first.at(i))
                continue;
            // After the inner loop this position keeps the last differing letter, and later
            // characters vary on top of it.
            running[i] = QLatin1Char(*letters);
            variants.append(running);
        }
    }
    return variants;
}
