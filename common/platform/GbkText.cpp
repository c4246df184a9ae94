#include "GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Below 0x80 GBK is ASCII; most texts are, and opening a converter costs more than they do.
bool IsAscii(QStringView text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

bool IsAscii(const QByteArray &bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray ToGbk(const QString &text)
{
    if (IsAscii(text))
        return text.toLatin1();
    // Looking the codec up by name is the dear part: once per thread.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    encoder.resetState();
    return encoder.encode(text);
}

QString FromGbk(const QByteArray &bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
    decoder.resetState();
    return decoder.decode(bytes);
}

int GbkCompare(const QString &a, const QString &b)
{
    const int bytes = ToGbk(a).compare(ToGbk(b));
    return bytes != 0 ? bytes : a.compare(b);
}

int GbkLength(const QString &text)
{
    return int(ToGbk(text).size());
}

namespace {

// Offset of the character boundary at or before `limit` bytes.
qsizetype BoundaryBefore(const QByteArray &gbk, qsizetype limit)
{
    qsizetype i = 0;
    while (i < gbk.size()) {
        const qsizetype step = (IsGbkLeadByte(gbk[i]) && i + 1 < gbk.size()) ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    return i;
}

} // namespace

QByteArray GbkCutBytes(const QByteArray &gbk, int maxBytes)
{
    if (maxBytes <= 0)
        return QByteArray();
    return gbk.left(BoundaryBefore(gbk, maxBytes));
}

QString GbkLeft(const QString &text, int maxBytes)
{
    return FromGbk(GbkCutBytes(ToGbk(text), maxBytes));
}

QString GbkMid(const QString &text, int from, int maxBytes)
{
    const QByteArray gbk = ToGbk(text);
    if (from < 0)
        from = 0;
    // A character that starts before `from` and ends after it is left out.
    qsizetype start = BoundaryBefore(gbk, from);
    if (start < from)
        start = BoundaryBefore(gbk, from + 1);
    const QByteArray rest = gbk.mid(start);
    return FromGbk(maxBytes < 0 ? rest : GbkCutBytes(rest, maxBytes));
}
