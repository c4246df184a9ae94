/*
 * Converts amounts between fen and yuan text, recognises wallet payment codes, cuts pay ids out of
 * pay results, and formats times and form bodies. Each function works only on its arguments, the
 * clock or fixed patterns.
 */
#include "PayText.h"

#include "PayTypes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

QString PayModName(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("直通");
    case 1: return QStringLiteral("IWX");
    case 2: return QStringLiteral("LC");
    case 3: return QStringLiteral("苏州农行");
    }
    return QString();
}

QString YuanText(qint64 fen)
{
    const bool negative = fen < 0;
    // Negative amounts are formatted from their magnitude, so -5 gives "-0.05".
    const qint64 value = negative ? -fen : fen;
    QString text = QString::number(value / 100);
    const qint64 cents = value % 100;
    if (cents != 0) {
        text += u'.' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        // Two cent digits drop a trailing zero, so 1250 gives "12.50" and then "12.5".
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return negative ? u'-' + text : text;
}

bool FenOfYuan(const QString &yuan, qint64 *fen)
{
    static const QRegularExpression amount(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = amount.match(yuan.trimmed());
    if (!match.hasMatch())
        return false;
    // One cent digit is padded on the right, so "3.5" gives 350 and "3.05" gives 305. At most 12
    // integer digits keep the result within qint64.
    const QString cents = (match.captured(2) + QStringLiteral("00")).left(2);
    *fen = match.captured(1).toLongLong() * 100 + cents.toLongLong();
    return true;
}

QString PayWayOfCode(const QString &code)
{
    for (const QChar ch : code)
        if (ch < u'0' || ch > u'9')
            return QString();
    const int prefix = code.left(2).toInt();
    if (code.size() == 18 && prefix >= 10 && prefix <= 15)
        return kWeiXinPay;
    if (code.size() >= 16 && code.size() <= 24 && prefix >= 25 && prefix <= 30)
        return kAliPay;
    return QString();
}

QString PayIdOfResult(const QString &payResult)
{
    const qsizetype comma = payResult.indexOf(u',');
    // Worked example: "W123,45" has its comma at 4 and gives "123". In "W1,5" the comma at 2 is
    // ignored, and the id is "1,5".
    if (comma > 2)
        return payResult.mid(1, comma - 1);
    return payResult.mid(1, 255);
}

bool IsPlainId(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    return plain.match(id).hasMatch();
}

QString OrderNumberOfNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString NowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray FormEncode(const TFormFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}
