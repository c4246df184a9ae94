#include "LcService.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// The members of a flat JSON object of strings, in the order written (QJsonObject sorts them,
// and the sign covers the order).
QList<QPair<QString, QString>> OrderedMembers(const QByteArray &body, bool *ok)
{
    QList<QPair<QString, QString>> members;
    *ok = QJsonDocument::fromJson(body).isObject();
    static const QRegularExpression string(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList texts;
    for (auto it = string.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        texts << QJsonDocument::fromJson("[" + it.next().captured(0).toUtf8() + "]").array().at(0).toString();
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        members.append({texts[i], texts[i + 1]});
    return members;
}

} // namespace

TLcService::TLcService(Options options) : THttpStandIn(options.journal), m_options(std::move(options))
{
}

QByteArray TLcService::Answer(const QString &method, const QUrl &target, const QByteArray &body)
{
    bool ok = false;
    const Members members = OrderedMembers(body, &ok);
    QStringList signedPairs;
    QJsonArray pairs;
    for (const auto &[name, value] : members) {
        pairs.append(QJsonArray{name, value});
        if (name != u"key_sign"_qs)
            signedPairs << name + u'=' + value;
    }
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((signedPairs.join(u'&') + u"&access_token="_qs + m_options.token).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    const bool signOk = ok && FieldValue(members, u"key_sign"_qs) == expected;
    Journal({{u"method"_qs, method}, {u"path"_qs, target.path()}, {u"fields"_qs, pairs}, {u"sign_ok"_qs, signOk}});
    if (method != u"POST"_qs || !target.path().startsWith(u"/pay/100/"_qs))
        return QByteArray("");
    if (!signOk)
        return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"return_msg"_qs, u"签名错误"_qs}});
    const QString operation = target.path().mid(9);
    if (operation == u"barcodepay"_qs)
        return Pay(members);
    if (operation == u"query"_qs)
        return Query(FieldValue(members, u"out_trade_no"_qs));
    if (operation == u"refund"_qs)
        return Refund(members);
    if (operation == u"prepay"_qs)
        return CompactJson({{u"result_code"_qs, u"01"_qs},
                     {u"out_trade_no"_qs, QString::number(m_nextTrade++)},
                     {u"qr_code"_qs, u"https://qr.example/lc/1"_qs}});
    return QByteArray("");
}

QByteArray TLcService::Paid(const QString &trade, const Payment &payment) const
{
    const qint64 fen = m_options.scenario == u"wrong-amount"_qs ? payment.fen + 100 : payment.fen;
    return CompactJson({{u"result_code"_qs, u"01"_qs},
                 {u"return_msg"_qs, u"支付成功"_qs},
                 {u"out_trade_no"_qs, trade},
                 {u"total_fee"_qs, QString::number(fen)},
                 {u"user_id"_qs, m_options.buyer}});
}

QByteArray TLcService::Pay(const Members &members)
{
    const QString &scenario = m_options.scenario;
    if (scenario == u"silent"_qs)
        return QByteArray();
    bool ok = false;
    const qint64 fen = FieldValue(members, u"total_fee"_qs).toLongLong(&ok);
    if (scenario == u"failed"_qs || !ok || fen <= 0 || FieldValue(members, u"auth_no"_qs).isEmpty())
        return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"return_msg"_qs, u"付款码已失效"_qs}});
    const QString trade = QString::number(m_nextTrade++);
    Payment payment;
    payment.fen = fen;
    payment.state = scenario.startsWith(u"wait-"_qs) ? u"waiting"_qs : u"paid"_qs;
    m_payments.insert(trade, payment);
    if (payment.state == u"paid"_qs)
        return Paid(trade, payment);
    return CompactJson({{u"result_code"_qs, u"03"_qs}, {u"return_msg"_qs, u"等待用户付款"_qs}, {u"out_trade_no"_qs, trade}});
}

QByteArray TLcService::Query(const QString &trade)
{
    auto it = m_payments.find(trade);
    if (it == m_payments.end())
        return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"return_msg"_qs, u"订单不存在"_qs}});
    if (it->state == u"waiting"_qs && ++it->polls > m_options.waitPolls) {
        if (m_options.scenario == u"wait-paid"_qs)
            it->state = u"paid"_qs;
        else if (m_options.scenario == u"wait-failed"_qs)
            it->state = u"failed"_qs;
    }
    if (it->state == u"paid"_qs)
        return Paid(trade, *it);
    if (it->state == u"waiting"_qs)
        return CompactJson({{u"result_code"_qs, u"03"_qs}, {u"return_msg"_qs, u"等待用户付款"_qs}});
    return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"return_msg"_qs, u"用户取消支付"_qs}});
}

QByteArray TLcService::Refund(const Members &members)
{
    const QString &mode = m_options.refund;
    if (mode == u"wait"_qs || mode == u"retry"_qs)
        return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"errorCode"_qs, mode.toUpper()}, {u"return_msg"_qs, u"退款处理中"_qs}});
    auto it = m_payments.find(FieldValue(members, u"out_trade_no"_qs));
    const qint64 fen = FieldValue(members, u"refund_fee"_qs).toLongLong();
    if (mode == u"error"_qs || it == m_payments.end() || fen <= 0 || (it->state == u"paid"_qs && fen > it->fen))
        return CompactJson({{u"result_code"_qs, u"02"_qs}, {u"errorCode"_qs, u"REFUND_ERR"_qs}, {u"return_msg"_qs, u"退款被拒绝"_qs}});
    it->state = u"closed"_qs;
    return CompactJson({{u"result_code"_qs, u"01"_qs}, {u"return_msg"_qs, u"退款成功"_qs}});
}
