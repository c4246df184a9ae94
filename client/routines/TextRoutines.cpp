/*
 * Implements the text routines declared beside the number routines: boolean and yes/no words,
 * repeating and padding texts, cutting message texts into lines, picking delimited items, counting
 * number texts up, pinyin codes and refilling a buffer. Widths are measured in GBK bytes through
 * the GbkText routines, not in QChars.
 */
#include "NumberRoutines.h"

#include "GbkText.h"
#include "PinYinInitials.h"
#include "RoutineChars.h"

#include <QBuffer>
#include <stdexcept>

using RoutineChars::IsDigit;
using RoutineChars::TrimControl;

// ---- Texts -----------------------------------------------------------------------------

QString BoolToText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextIsTrue(const QString &text)
{
    return text == QLatin1String("True");
}

QString YesNoText(int value)
{
    return value == 1 ? QStringLiteral("是") : QStringLiteral("否");
}

QString RepeatText(const QString &piece, int count)
{
    return count < 1 ? QString() : piece.repeated(count);
}

bool FillString(QString &result, const QString &prefix, int count, const QString &piece)
{
    if (count < 1)
        return false;
    result = prefix + piece.repeated(count);
    return true;
}

QString PadLeftText(const QString &text, const QString &pad, int width)
{
    const QString trimmed = TrimControl(text);
    return RepeatText(pad, width - GbkLength(trimmed)) + trimmed;
}

QString WrapMessageText(const QString &text)
{
    if (IsBlankStr(text))
        return QString();
    QByteArray rest = ToGbk(QStringLiteral("    ") + text);
    // The line width is about a third of the GBK bytes, rounded up to an even count, so a long
    // text comes out in about three lines. 90 bytes give third 30 and w 34, and 93 bytes give
    // third 31 and w 36; below 81 bytes w stays 30.
    const int third = int(rest.size()) / 3;
    int w = 30;
    if (third > 26)
        w = (third + 4) % 2 ? third + 5 : third + 4;
    QByteArray out;
    // A rest of exactly w bytes is still cut, so the text can end with a break followed by an
    // empty last line.
    while (rest.size() >= w) {
        // Never half a double-byte character: a piece may end one byte short.
        const QByteArray piece = GbkCutBytes(rest, w);
        out += piece + '\r';
        rest = rest.mid(piece.size());
    }
    out += rest;
    return FromGbk(out);
}

QString GetDelimitedItem(const QString &text, int n, QChar separator)
{
    if (n <= 0 || IsBlankStr(text))
        return QString();
    int found = 0;
    // n counts from 1 over non-blank pieces only, so "a,,b" with n 2 gives "b"; the piece is
    // returned untrimmed.
    for (const QString &piece : text.split(separator)) {
        if (IsBlankStr(piece))
            continue;
        if (++found == n)
            return piece;
    }
    return QString();
}

QString IncNumberText(const QString &digits)
{
    if (digits.isEmpty() || !IsDigit(digits.back()))
        throw std::invalid_argument("not a number text");
    if (digits.size() == 1)
        return QString::number(digits[0].unicode() - '0' + 1);
    QString s = digits;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (!IsDigit(s[i]))
            throw std::invalid_argument("not a number text");
        if (s[i] != QLatin1Char('9')) {
            s[i] = QChar(s[i].unicode() + 1);
            return s;
        }
        s[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + s;
}

QString MakePinYinCode(const QString &text)
{
    return GetPinYinInitials(text).toUpper().remove(QLatin1Char(' '));
}

void VarArrayToStream(const QByteArray &bytes, QBuffer &stream)
{
    if (stream.isOpen())
        stream.close();
    stream.setData(bytes);
    stream.open(QIODevice::ReadWrite);
    stream.seek(0);
}
