/*
 * Sends form, JSON and GET requests through one QNetworkAccessManager and blocks in Wait until
 * each one ends. The read time-out becomes each request's transfer time-out, and Wait adds a
 * connect timer that stops once the request is sent. Wait then maps the outcome to a
 * TPayHttpReply, separating failed connects, reply time-outs, network errors and non-2xx statuses,
 * and deletes the reply.
 */
#include "PayHttp.h"

#include "PayClock.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

TPayHttpClient::TPayHttpClient(int connectTimeout, int readTimeout)
    : m_connectTimeout(connectTimeout), m_readTimeout(readTimeout)
{
}

TPayHttpReply TPayHttpClient::PostForm(const QUrl &url, const TFormFields &fields)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded;charset=utf-8"));
    // When no data moves for this long the transfer is aborted, which Wait reports as a reply
    // time-out.
    request.setTransferTimeout(PayTimeout(m_readTimeout));
    return Wait(m_manager.post(request, FormEncode(fields)));
}

TPayHttpReply TPayHttpClient::PostJson(const QUrl &url, const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json;charset=utf-8"));
    request.setTransferTimeout(PayTimeout(m_readTimeout));
    return Wait(m_manager.post(request, body));
}

TPayHttpReply TPayHttpClient::Get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(PayTimeout(m_readTimeout));
    return Wait(m_manager.get(request));
}

TPayHttpReply TPayHttpClient::Wait(QNetworkReply *reply)
{
    // Only network and timer events run meanwhile: the cashier's input waits.
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    bool connectTimedOut = false;
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        connectTimedOut = true;
        reply->abort();
    });
    bool sent = false;
    // Once the request is out, only the transfer time-out applies; sent also records that the peer
    // may have acted on it.
    QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, [&] {
        sent = true;
        connectTimer.stop();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(PayTimeout(m_connectTimeout));
    // A reply that has already finished will not emit finished again, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    TPayHttpReply result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // connectTimedOut is tested first because its own abort also yields OperationCanceledError.
    if (connectTimedOut)
        result.error = QStringLiteral("连接超时");
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        // The peer has the request and may have acted on it.
        result.error = sent ? QStringLiteral("应答超时，请求已送出，结果未知，请核实") : QStringLiteral("应答超时");
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (status < 200 || status > 299)
        result.error = QStringLiteral("HTTP %1").arg(status);
    else {
        result.ok = true;
        result.body = reply->readAll();
    }
    delete reply;
    return result;
}

QString JsonObjectText(const TFormFields &members)
{
    const auto quoted = [](const QString &text) {
        // A one-element array gives the string written and escaped the JSON way.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        // Dropping the first and last byte strips the brackets, so ["ab"] becomes "ab" with its
        // quotes and escapes kept.
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    QStringList parts;
    for (const auto &[name, value] : members)
        parts << quoted(name) + u':' + quoted(value);
    return u'{' + parts.join(u',') + u'}';
}

QString JsonField(const QJsonObject &reply, const char *name)
{
    const QJsonValue value = reply.value(QLatin1String(name));
    return value.isDouble() ? QString::number(value.toDouble(), 'f', -1) : value.toString();
}

bool ParseJsonObject(const QByteArray &text, QJsonObject *object)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    *object = doc.object();
    // object is always assigned; after a failed parse it is an empty object.
    return error.error == QJsonParseError::NoError && doc.isObject();
}
