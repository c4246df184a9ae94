/*
 * Plays the relay server for the two wallets over a payment book held in memory. Answer journals
 * each request, then Route hands each of the six method and path pairs to Pay, State or Refund.
 * Pay records a Payment under a fresh number from m_nextId and returns that number as "GoodID".
 * State and Refund look the payment up by that number and, for State, move a waiting payment on
 * once it has been queried often enough. m_options.scenario decides each outcome, and Fen and Yuan
 * convert between yuan text and whole fen.
 */
#include "PayRelay.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Yuan text to fen; -1 for anything that is not a plain amount.
qint64 Fen(const QString &yuan)
{
    // Accepts one to nine digits and at most two decimals, with no sign, spaces or separators, so
    // "-1", "1.234" and "" all give -1.
    static const QRegularExpression amount(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = amount.match(yuan);
    if (!match.hasMatch())
        return -1;
    // The decimals are padded and then cut to two places: "12.5" gives 1200 + "500".left(2) =
    // 1250, "12" gives 1200 + "00" = 1200.
    return match.captured(1).toLongLong() * 100 + (match.captured(2) + QStringLiteral("00")).left(2).toLongLong();
}

// Writes fen back as yuan without trailing zeros: 1250 gives "12.50" and then "12.5", 1205 gives
// "12.05", and 1200 gives "12".
QString Yuan(qint64 fen)
{
    QString text = QString::number(fen / 100);
    if (fen % 100 != 0) {
        text += QStringLiteral(".%1").arg(fen % 100, 2, 10, QLatin1Char('0'));
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return text;
}

QList<QPair<QString, QString>> ParseForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // '+' is turned into a space before percent-decoding, so a literal plus sent as "%2B"
        // survives as '+'.
        const auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        // A pair without '=' gives the whole pair as the name and a null value; left(-1) returns
        // the whole array.
        fields.append({decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1))});
    }
    return fields;
}

} // namespace

TPayRelay::TPayRelay(Options options) : THttpStandIn(options.journal), m_options(std::move(options))
{
}

QByteArray TPayRelay::Answer(const QString &method, const QUrl &target, const QByteArray &body)
{
    const Fields fields = ParseForm(body);
    const QString query = target.query(QUrl::FullyDecoded);
    QJsonArray pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QJsonArray{name, value});
    // Every request is journalled before it is routed, including those that get no reply or an
    // empty one.
    Journal({{u"method"_qs, method}, {u"path"_qs, target.path()}, {u"query"_qs, query}, {u"fields"_qs, pairs}});
    return Route(method, target.path(), query, fields);
}

QByteArray TPayRelay::Route(const QString &method, const QString &path, const QString &query, const Fields &fields)
{
    // The id is read only when the query begins with "goodid=", so "x=1&goodid=5" gives an empty
    // id, which State answers with "notexist".
    const QString goodid = query.startsWith(QStringLiteral("goodid=")) ? query.mid(7) : QString();
    if (method == u"POST"_qs && path == u"/ipadpay/alismq.do"_qs)
        return Pay(true, fields);
    if (method == u"POST"_qs && path == u"/ipadpay/wxsmq.do"_qs)
        return Pay(false, fields);
    if (method == u"GET"_qs && path == u"/ipadpay/alipayfinish.do"_qs)
        return State(true, goodid);
    if (method == u"GET"_qs && path == u"/ipadpay/wxpayfinish.do"_qs)
        return State(false, goodid);
    if (method == u"POST"_qs && path == u"/ipadpay/alisrefundmq.do"_qs)
        return Refund(true, fields);
    if (method == u"POST"_qs && path == u"/ipadpay/wxsrefundmq.do"_qs)
        return Refund(false, fields);
    // Any other method or path gets an empty body.
    return QByteArray("");
}

QString TPayRelay::Buyer(bool alipay) const
{
    if (!m_options.buyer.isEmpty())
        return m_options.buyer;
    return alipay ? QStringLiteral("2088102146225135") : QStringLiteral("oUpF8uMuAJO_M2pxb1Q9zNjWeS6o");
}

QByteArray TPayRelay::Pay(bool alipay, const Fields &fields)
{
    const QString &scenario = m_options.scenario;
    if (scenario == u"silent"_qs)
        return QByteArray();
    // Alipay sends the amount as "money"; WeChat Pay only inside its goods object.
    const QString money = alipay ? FieldValue(fields, u"money"_qs)
                                 : QJsonDocument::fromJson(FieldValue(fields, u"goodinfo"_qs).toUtf8())[u"price"_qs].toString();
    const qint64 fen = Fen(money);
    const QString code = FieldValue(fields, u"authcode"_qs);
    // A zero, negative or unparsable amount, or a missing "authcode", is refused the same way as
    // the "failed" scenario, and nothing is recorded.
    if (scenario == u"failed"_qs || fen <= 0 || code.isEmpty())
        return CompactJson({{u"Result"_qs, u"40004"_qs}, {u"Error"_qs, u"付款码无效"_qs}});

    Payment payment;
    payment.alipay = alipay;
    payment.fen = fen;
    payment.order = FieldValue(fields, u"xiaofid"_qs);
    const bool waits = scenario.startsWith(u"wait-"_qs);
    payment.state = waits ? u"waiting"_qs : u"paid"_qs;
    // Numbers count up from 100000000001 over the process's life and are never reused, even for
    // refused refunds.
    const QString goodid = QString::number(m_nextId++);
    m_payments.insert(goodid, payment);

    QJsonObject reply{{u"Result"_qs, waits ? u"10003"_qs : u"10000"_qs}, {u"GoodID"_qs, goodid}};
    if (!waits) {
        // Only the reply is altered: with 12.50 asked, "wrong-amount" answers "13.5", and
        // "wrong-order" adds "9" to the order. The book keeps the true values, so later State
        // answers are correct.
        const qint64 paid = scenario == u"wrong-amount"_qs ? fen + 100 : fen;
        reply[u"paymoney"_qs] = Yuan(paid);
        reply[u"xiaofid"_qs] = scenario == u"wrong-order"_qs ? payment.order + u"9"_qs : payment.order;
        reply[alipay ? u"alibuyer"_qs : u"wxbuyer"_qs] = Buyer(alipay);
    }
    return CompactJson(reply);
}

QByteArray TPayRelay::State(bool alipay, const QString &goodid)
{
    auto it = m_payments.find(goodid);
    // A GoodID queried through the other wallet's path counts as unknown.
    if (it == m_payments.end() || it->alipay != alipay)
        return CompactJson({{u"res"_qs, u"notexist"_qs}});
    // polls grows only while the payment waits. With waitPolls 2, the first two queries answer
    // "waitpay" and the third settles it as paid or failed. "wait-forever" matches neither branch
    // and keeps waiting.
    if (it->state == u"waiting"_qs && ++it->polls > m_options.waitPolls) {
        if (m_options.scenario == u"wait-paid"_qs)
            it->state = u"paid"_qs;
        else if (m_options.scenario == u"wait-failed"_qs)
            it->state = u"failed"_qs;
    }
    if (it->state == u"waiting"_qs)
        return CompactJson({{u"res"_qs, u"waitpay"_qs}});
    if (it->state != u"paid"_qs)
        return CompactJson({{u"res"_qs, it->state == u"failed"_qs ? u"payerror"_qs : it->state}});
    return CompactJson({{u"res"_qs, u"success"_qs},
                 {u"paymoney"_qs, Yuan(it->fen)},
                 {u"xiaofid"_qs, it->order},
                 {alipay ? u"alibuyer"_qs : u"wxbuyer"_qs, Buyer(alipay)}});
}

QByteArray TPayRelay::Refund(bool alipay, const Fields &fields)
{
    const QString money = FieldValue(fields, u"refundmoney"_qs);
    // The expected sign is the hex MD5 of refundWord, today's date as yyyyMMdd and the money text
    // exactly as sent, so "5" and "5.00" need different signs.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((m_options.refundWord + QDate::currentDate().toString(u"yyyyMMdd"_qs) + money).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
    // With no refund word set, every refund is refused as badly signed.
    if (m_options.refundWord.isEmpty() || FieldValue(fields, u"sign"_qs) != expected)
        return CompactJson({{u"Error"_qs, u"签名错误"_qs}});
    if (m_options.scenario == u"refund-error"_qs)
        return CompactJson({{u"Error"_qs, u"退款被拒绝"_qs}});
    auto it = m_payments.find(FieldValue(fields, u"goodid"_qs));
    if (it == m_payments.end() || it->alipay != alipay)
        return CompactJson({{u"Error"_qs, u"订单不存在"_qs}});
    const qint64 fen = Fen(money);
    // A refund of a waiting payment ignores the amount, closes the payment and reports success, so
    // later queries answer "closed".
    if (it->state == u"waiting"_qs) {
        it->state = u"closed"_qs;  // the customer can no longer confirm it
        return CompactJson({{u"Result"_qs, u"REFUND_SUCCESS"_qs}});
    }
    // Refunds add up against the paid sum: for 1250 fen, a refund of 1000 passes and a second of
    // 300 is refused, because 1300 > 1250.
    if (it->state != u"paid"_qs || fen <= 0 || it->refunded + fen > it->fen)
        return CompactJson({{u"Error"_qs, u"退款金额超出"_qs}});
    it->refunded += fen;
    return CompactJson({{u"Result"_qs, u"REFUND_SUCCESS"_qs}, {alipay ? u"alibuyer"_qs : u"wxbuyer"_qs, Buyer(alipay)}});
}
