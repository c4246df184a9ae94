#pragma once
// GBK (code page 936) text: the one codec of the program for files and byte counts.
// Characters GBK cannot hold become "?".

#include <QByteArray>
#include <QString>

QByteArray ToGbk(const QString &text);
QString FromGbk(const QByteArray &bytes);

// True for a byte that starts a double-byte GBK character (0x81..0xFE).
inline bool IsGbkLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// Order of two texts as the client sorts them (the data sets' indexes, the server's
// collation): by their GBK bytes, so Chinese comes in pinyin order of the first level and
// after ASCII. Texts with the same bytes (characters GBK cannot hold) fall back to code
// points, so that only equal texts compare equal. <0, 0 or >0.
int GbkCompare(const QString &a, const QString &b);

// Length of the text in GBK bytes.
int GbkLength(const QString &text);

// The longest start of the GBK bytes that is at most maxBytes long and ends on a
// character boundary: a double-byte character that would be split is left out.
QByteArray GbkCutBytes(const QByteArray &gbk, int maxBytes);

// The longest start of the text whose GBK length is at most maxBytes, never ending in
// half a double-byte character.
QString GbkLeft(const QString &text, int maxBytes);

// The text from GBK byte offset `from` on, taking at most maxBytes bytes; a character
// that straddles either end is left out.
QString GbkMid(const QString &text, int from, int maxBytes = -1);
