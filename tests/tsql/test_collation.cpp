// The Chinese (PRC) case-insensitive collation in compares, sorting, grouping and LIKE.

#include "Collation.h"
#include "TsqlDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Maps any comparison result to -1, 0 or 1, so that results of different magnitude can be compared
// with the expected order.
int sign(int v) { return (v > 0) - (v < 0); }

// Passes the UTF-8 byte lengths from strlen, so the texts must not contain embedded zero bytes.
int compare(const char *a, const char *b)
{
    return sign(tsql::collationCompare(a, int(strlen(a)), b, int(strlen(b))));
}

TEST(Collation, ComparesWithoutCaseWidthAndTrailingBlanks)
{
    // order is the expected sign of a against b. Trailing blanks, case and full width do not
    // count, but a leading blank does: " a" sorts before "a".
    struct { const char *a, *b; int order; } cases[] = {
        {"abc", "ABC", 0}, {"abc  ", "abc", 0}, {"ＡＢＣ", "abc", 0}, {"a", "b", -1}, {"Z", "a", 1},
        {"ab", "abc", -1}, {" a", "a", -1}, {"9", "A", -1}, {"abc", "中", -1},
        {"阿", "白", -1},      // GBK B0A2 < B0D7, pinyin a < bai
        {"李四", "张三", -1},  // C0EE < D5C5
        {"王五", "张三", -1}, {"张三 ", "张三", 0}, {"", "  ", 0},
        // ASCII first, then full width or Chinese: the byte-wise start hands over to the weights
        {"abＣ", "ABc", 0}, {"ab中", "AB中 ", 0}, {"abc", "abＤ", -1}, {"x1", "X１", 0}, {"A~", "a中", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Checking the swapped pair as well requires the comparison to be antisymmetric for every
        // case.
        EXPECT_EQ(compare(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

// The order character by character through the weights, with no shortcut: what the
// byte-wise paths and the keys must agree with.
int slowCompare(const char *a, const char *b)
{
    // The reference compares code point by code point. It strips only trailing ASCII spaces, then
    // compares weights at each position; when one text is a prefix of the other, the shorter sorts
    // first. For example, "ab" against "abc" finds no differing weight in two positions, and 2 < 3
    // gives -1.
    QList<uint> ca = QString::fromUtf8(a).toUcs4(), cb = QString::fromUtf8(b).toUcs4();
    while (!ca.isEmpty() && ca.back() == ' ') ca.pop_back();
    while (!cb.isEmpty() && cb.back() == ' ') cb.pop_back();
    for (qsizetype i = 0; i < std::min(ca.size(), cb.size()); ++i) {
        const quint32 wa = tsql::collationWeight(ca[i]), wb = tsql::collationWeight(cb[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return sign(int(ca.size()) - int(cb.size()));
}

std::string keyOf(const char *text)
{
    std::string key;
    // When collationKey returns false, the raw text bytes serve as the key, and they must still
    // sort as the weights do.
    return tsql::collationKey(text, int(strlen(text)), key) ? key : std::string(text);
}

// Every ordered pair of the texts below must give the same sign through collationCompare, through
// key comparison and through slowCompare. The texts mix ASCII prefixes of several lengths with
// full-width, Chinese and non-BMP continuations, blanks, tabs and ideographic spaces.
TEST(Collation, FastPathsAndKeysAgreeWithTheWeights)
{
    const char *texts[] = {
        "", " ", "   ", "a", "A", "a ", "A  ", "b", "Z", "z", "[", "`", "{", "~", "_", "0", "9", ":",
        "1002", "10020001", "1002000", "10020001 ", "1002000a", "1002000A", "1002000B", "abcdefghij", "ABCDEFGHIJ",
        "ABCDEFGHIj", "abcdefgh", "abcdefghi ", "abcdefgh中", "ABCDEFGH中 ", "abcdefgh张", "abcdefghｉ", "ABCDEFGHＩ",
        "ａｂｃ", "ＡＢＣ", "ａｂｃ ", "abc　", "　", "中", "中国", "中國", "张三", "李四", "阿", "白", "中a", "中A", "中b",
        "x中y", "X中Y ", "x中z", "Ａ1", "a１", "é", "É", "ß", "€", "😀", "a😀", "A😀 ", "\t", "a\tb", "a b", "a  b",
    };
    for (const char *a : texts) {
        for (const char *b : texts) {
            const int want = slowCompare(a, b);
            EXPECT_EQ(compare(a, b), want) << a << " vs " << b;
            EXPECT_EQ(sign(keyOf(a).compare(keyOf(b))), want) << "keys of " << a << " vs " << b;
        }
    }
}

class CollatedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 'ABC  ' is stored with trailing blanks, so it equals 'abc' under the collation and
        // leaves six distinct names among seven rows.
        db.plain("CREATE TABLE Names (Name TEXT COLLATE CHINESE_PRC_CI_AS, Kind INTEGER);"
                  "INSERT INTO Names VALUES ('张三', 1), ('李四', 1), ('王五', 2), ('abc', 2), ('ABC  ', 2),"
                  " ('阿', 3), ('Abd', 3);");
    }
    // Collects the first column of every row, trimmed so that 'ABC  ' reads as 'ABC'; a batch
    // without a result set gives an empty list.
    QStringList column(const QString &sql)
    {
        QStringList out;
        const tsql::BatchResult r = db.run(sql);
        if (r.rows)
            for (const QVariantList &row : r.rows->rows) out << row[0].toString().trimmed();
        return out;
    }
    TsqlDb db;
};

TEST_F(CollatedTable, OrderByPutsLettersFirstAndChineseInPinyinOrder)
{
    // The <> 'abc' filter also drops 'ABC  ', since the two are equal under the collation. The
    // letter name Abd comes first, then the Chinese names in pinyin order: a, li, wang, zhang.
    EXPECT_EQ(column(QStringLiteral("SELECT Name FROM Names WHERE Name <> 'abc' ORDER BY Name")),
              (QStringList{"Abd", "阿", "李四", "王五", "张三"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Name FROM Names WHERE Name > 'ABC' ORDER BY Name DESC")),
              (QStringList{"张三", "王五", "李四", "阿", "Abd"}));
}

TEST_F(CollatedTable, EqualityGroupingAndDistinctIgnoreCaseAndTrailingBlanks)
{
    // The equality matches both 'abc' and 'ABC  ', so the count is 2.
    EXPECT_EQ(db.run(QStringLiteral("SELECT count(*) FROM Names WHERE Name = 'ABC'")).rows->rows[0][0].toInt(), 2);
    EXPECT_EQ(db.run(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT Name FROM Names) d")).rows->rows[0][0].toInt(), 6);
    const tsql::BatchResult groups =
        db.run(QStringLiteral("SELECT Name, count(*) AS n FROM Names GROUP BY Name HAVING count(*) > 1"));
    ASSERT_EQ(groups.rows->rows.size(), 1);
    EXPECT_EQ(groups.rows->rows[0][1].toInt(), 2);
    // a literal on the left still compares under the collation
    EXPECT_EQ(db.run(QStringLiteral("SELECT Kind FROM Names WHERE 'ZHANG' = 'zhang  ' AND Name = N'张三'")).rows->rows.size(), 1);
}

TEST_F(CollatedTable, LikeUsesTheCollationAndBracketSets)
{
    struct { const char *pattern; QStringList names; } cases[] = {
        {"a%", {"abc", "ABC", "Abd"}},
        {"[a-b]b[c]", {"abc", "ABC"}},
        {"[^a]%", {"张三", "李四", "王五", "阿"}},
        {"张%", {"张三"}},
        {"_四", {"李四"}},
        {"ab_", {"abc", "ABC", "Abd"}},
        {"%C", {"abc", "ABC"}},   // trailing blanks of the value do not count
        {"abc ", {"ABC"}},         // but blanks in the pattern do
    };
    for (const auto &c : cases) {
        // Both lists are sorted before comparing, so the ORDER BY in the query has no effect on
        // the result.
        QStringList got = column(QStringLiteral("SELECT Name FROM Names WHERE Name LIKE N'%1' ORDER BY Kind, Name")
                                     .arg(QString::fromUtf8(c.pattern)));
        QStringList want = c.names;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.pattern;
    }
}

TEST(Like, PatternsMatchAsSqlServerDoes)
{
    struct { const char *value, *pattern; char escape; bool match; } cases[] = {
        {"abc", "abc", 0, true}, {"abc", "ABC", 0, true}, {"abc", "ab", 0, false}, {"", "%", 0, true},
        {"abc", "%%c", 0, true}, {"abcbc", "%bc", 0, true}, {"a_c", "a[_]c", 0, true}, {"abc", "a[_]c", 0, false},
        {"50%", "50!%", '!', true}, {"500", "50!%", '!', false}, {"a]", "a]", 0, true}, {"[x", "[x", 0, true},
        {"b", "[^abc]", 0, false}, {"d", "[^abc]", 0, true}, {"B", "[a-c]", 0, true}, {"中国", "中_", 0, true},
    };
    for (const auto &c : cases) {
        // Cases that use no escape character pass 0.
        const tsql::LikePattern p(QString::fromUtf8(c.pattern), char32_t(c.escape));
        EXPECT_EQ(p.matches(QString::fromUtf8(c.value)), c.match) << c.value << " LIKE " << c.pattern;
    }
}

} // namespace
