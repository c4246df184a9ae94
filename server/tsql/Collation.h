#pragma once
// Text order of SQL Server's Chinese (PRC) case-insensitive collation: letters compare
// without case and width, trailing blanks do not count, Chinese sorts in GBK code order.

#include <QString>
#include <string>
#include <vector>

namespace tsql {

// Name of the collation that text columns and literals use: case-insensitive,
// blind to trailing blanks, Chinese in GBK order.
inline constexpr const char *kCollation = "CHINESE_PRC_CI_AS";

// Sort weight of one character; equal weights compare equal.
quint32 collationWeight(char32_t c);

// <0, 0, >0 as a compares to b (texts in UTF-8, as SQLite hands them over).
int collationCompare(const char *a, int lengthA, const char *b, int lengthB);

// The bytes of a text whose plain byte order is the collation's order: equal keys for
// equal texts. False when the text is its own key (ASCII without small letters or
// trailing blanks), key left untouched then.
bool collationKey(const char *text, int length, std::string &key);

// Number of bytes the character, or the text, takes in GBK (the length SQL Server's
// varchar counts).
int gbkWidth(char32_t c);
int gbkLength(const QString &text);

// SQL Server LIKE: % _ [abc] [a-c] [^...], compared under the collation; trailing
// blanks of the value may be left out. escape 0 means none.
class LikePattern {
public:
    LikePattern(const QString &pattern, char32_t escape);
    bool matches(const QString &value) const;

private:
    struct Element {
        enum Kind { One, Any, Many, Set } kind;
        quint32 weight = 0;                              // One
        bool negated = false;                            // Set
        std::vector<std::pair<quint32, quint32>> ranges; // Set
    };
    bool matchKey(const std::vector<quint32> &key) const;
    std::vector<Element> m_elements;
};

// Position (0-based) of needle in haystack from `from` under the collation, or -1.
int collationIndexOf(const QString &haystack, const QString &needle, int from = 0);

} // namespace tsql
