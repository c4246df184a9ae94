#include "PayRelay.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

namespace {

QString Value(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QString();
}

// Yuan text to fen; -1 for anything that is not a plain amount.
qint64 Fen(const QString &yuan)
{
    static const QRegularExpression amount(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = amount.match(yuan);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toLongLong() * 100 + (match.captured(2) + QStringLiteral("00")).left(2).toLongLong();
}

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

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QList<QPair<QString, QString>> ParseForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        fields.append({decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1))});
    }
    return fields;
}

} // namespace

TPayRelay::TPayRelay(Options options) : m_options(std::move(options))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool TPayRelay::Listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void TPayRelay::Read(QTcpSocket *socket)
{
    QByteArray &data = m_pending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (data.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = data.mid(headerEnd + 4, length);
    data.clear();

    const QString method = QString::fromLatin1(request.value(0));
    const QUrl target(QString::fromLatin1(request.value(1)));
    const Fields fields = ParseForm(body);
    Journal(method, target.path(), target.query(QUrl::FullyDecoded), fields);
    const QByteArray answer = Answer(method, target.path(), target.query(QUrl::FullyDecoded), fields);
    if (answer.isNull())
        return;  // the scenario never answers: the connection stays silent
    QByteArray response = "HTTP/1.1 " + QByteArray(answer.isEmpty() ? "404 Not Found" : "200 OK") + "\r\n";
    response += "Content-Type: application/json;charset=utf-8\r\nConnection: close\r\n";
    response += "Set-Cookie: RELAYSESSION=1; Path=/\r\n";
    response += "Content-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" + answer;
    socket->write(response);
    socket->disconnectFromHost();
}

void TPayRelay::Journal(const QString &method, const QString &path, const QString &query, const Fields &fields) const
{
    if (m_options.journal.isEmpty())
        return;
    QJsonArray pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QJsonArray{name, value});
    QFile file(m_options.journal);
    if (file.open(QIODevice::Append))
        file.write(Json({{u"method"_qs, method}, {u"path"_qs, path}, {u"query"_qs, query}, {u"fields"_qs, pairs}})
                   + '\n');
}

QByteArray TPayRelay::Answer(const QString &method, const QString &path, const QString &query, const Fields &fields)
{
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
    const QString money = alipay ? Value(fields, u"money"_qs)
                                 : QJsonDocument::fromJson(Value(fields, u"goodinfo"_qs).toUtf8())[u"price"_qs].toString();
    const qint64 fen = Fen(money);
    const QString code = Value(fields, u"authcode"_qs);
    if (scenario == u"failed"_qs || fen <= 0 || code.isEmpty())
        return Json({{u"Result"_qs, u"40004"_qs}, {u"Error"_qs, u"付款码无效"_qs}});

    Payment payment;
    payment.alipay = alipay;
    payment.fen = fen;
    payment.order = Value(fields, u"xiaofid"_qs);
    const bool waits = scenario.startsWith(u"wait-"_qs);
    payment.state = waits ? u"waiting"_qs : u"paid"_qs;
    const QString goodid = QString::number(m_nextId++);
    m_payments.insert(goodid, payment);

    QJsonObject reply{{u"Result"_qs, waits ? u"10003"_qs : u"10000"_qs}, {u"GoodID"_qs, goodid}};
    if (!waits) {
        const qint64 paid = scenario == u"wrong-amount"_qs ? fen + 100 : fen;
        reply[u"paymoney"_qs] = Yuan(paid);
        reply[u"xiaofid"_qs] = scenario == u"wrong-order"_qs ? payment.order + u"9"_qs : payment.order;
        reply[alipay ? u"alibuyer"_qs : u"wxbuyer"_qs] = Buyer(alipay);
    }
    return Json(reply);
}

QByteArray TPayRelay::State(bool alipay, const QString &goodid)
{
    auto it = m_payments.find(goodid);
    if (it == m_payments.end() || it->alipay != alipay)
        return Json({{u"res"_qs, u"notexist"_qs}});
    if (it->state == u"waiting"_qs && ++it->polls > m_options.waitPolls) {
        if (m_options.scenario == u"wait-paid"_qs)
            it->state = u"paid"_qs;
        else if (m_options.scenario == u"wait-failed"_qs)
            it->state = u"failed"_qs;
    }
    if (it->state == u"waiting"_qs)
        return Json({{u"res"_qs, u"waitpay"_qs}});
    if (it->state != u"paid"_qs)
        return Json({{u"res"_qs, it->state == u"failed"_qs ? u"payerror"_qs : it->state}});
    return Json({{u"res"_qs, u"success"_qs},
                 {u"paymoney"_qs, Yuan(it->fen)},
                 {u"xiaofid"_qs, it->order},
                 {alipay ? u"alibuyer"_qs : u"wxbuyer"_qs, Buyer(alipay)}});
}

QByteArray TPayRelay::Refund(bool alipay, const Fields &fields)
{
    const QString money = Value(fields, u"refundmoney"_qs);
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash((m_options.refundWord + QDate::currentDate().toString(u"yyyyMMdd"_qs) + money).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
    if (m_options.refundWord.isEmpty() || Value(fields, u"sign"_qs) != expected)
        return Json({{u"Error"_qs, u"签名错误"_qs}});
    if (m_options.scenario == u"refund-error"_qs)
        return Json({{u"Error"_qs, u"退款被拒绝"_qs}});
    auto it = m_payments.find(Value(fields, u"goodid"_qs));
    if (it == m_payments.end() || it->alipay != alipay)
        return Json({{u"Error"_qs, u"订单不存在"_qs}});
    const qint64 fen = Fen(money);
    if (it->state == u"waiting"_qs) {
        it->state = u"closed"_qs;  // the customer can no longer confirm it
        return Json({{u"Result"_qs, u"REFUND_SUCCESS"_qs}});
    }
    if (it->state != u"paid"_qs || fen <= 0 || it->refunded + fen > it->fen)
        return Json({{u"Error"_qs, u"退款金额超出"_qs}});
    it->refunded += fen;
    return Json({{u"Result"_qs, u"REFUND_SUCCESS"_qs}, {alipay ? u"alibuyer"_qs : u"wxbuyer"_qs, Buyer(alipay)}});
}
