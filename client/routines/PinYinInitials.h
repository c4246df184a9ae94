#pragma once

#include <QString>
#include <QStringList>

// Pinyin initials of Chinese text: 中国银行 -> ZGYH. Names are searched by these
// initials (query codes of master data, the grid filter's "包含").

// The initials of a text, one letter per CJK unified ideograph (U+4E00..U+9FA5);
// every other character stays as it is. Not upper-cased, blanks kept: callers do that.
// A text of blanks gives the empty text.
QString GetPinYinInitials(const QString &text);

// The initial variants of a text whose characters have several readings: first the
// initials by the table alone, then one text for every listed reading that differs
// from it, each put into a running copy of the first (so not every combination is listed).
// 长行 gives ZH, CH, CX. A text of blanks gives an empty list.
QStringList GetPinYinVariants(const QString &text);

namespace pinyin_detail {
constexpr char16_t kFirstCode = 0x4E00;
constexpr char16_t kLastCode = 0x9FA5;
constexpr int kTableSize = kLastCode - kFirstCode + 1;
// Generated table (PinYinTable.cpp): one initial per code point, indexed by code - kFirstCode.
extern const char kInitialsTable[kTableSize + 1];
} // namespace pinyin_detail
