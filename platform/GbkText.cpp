#include "GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToGbk(const QString &text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString FromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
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
