/*
 * Logs in to the cloud by posting a form over HTTPS to a service whose host and port come from
 * ClientConfig. Peer verification is on, and an optional extra authority from CloudLoginCaFile is
 * added. The call blocks in a local event loop for up to 30 seconds. The JSON answer is mapped to
 * true, or to false with a message for the caller.
 */
#include "CloudLogin.h"

#include "ClientConfig.h"
#include "ClientLog.h"
#include "NumberRoutines.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {

constexpr int kTimeoutMs = 30000;
const QString kDefaultHost = QStringLiteral("cloud.ledra.invalid");

} // namespace

QUrl CloudServiceUrl(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(ReadClientConfig(QStringLiteral("CloudLoginHost"), kDefaultHost, kClientConfig));
    // The port is read as text, with "443" as the default, and converted to a number.
    url.setPort(ReadClientConfig(QStringLiteral("CloudLoginPort"), QStringLiteral("443"), kClientConfig).toInt());
    url.setPath(path);
    return url;
}

QString CloudServerHost()
{
    return ReadClientConfig(QStringLiteral("CloudServerHost"), kDefaultHost, kClientConfig);
}

bool PostCloudLogin(const QString &phone, const QString &password, QString &message)
{
    QNetworkRequest request(CloudServiceUrl(QStringLiteral("/mfc_login/getInfo.htm")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // An authority of the test's own comes on top of the system's, never in place of checking.
    if (const QString caFile = ReadClientConfig(QStringLiteral("CloudLoginCaFile")); !caFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(caFile));
    request.setSslConfiguration(tls);
    // Only the part before the first "@" is sent, so "123@abc" posts phone=123. Both values are
    // percent-encoded for the form body.
    const QByteArray form = "phone=" + QUrl::toPercentEncoding(GetDelimitedItem(phone, 1, u'@')) + "&password="
                            + QUrl::toPercentEncoding(password);

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.post(request, form);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Aborting makes the reply finish with an error, so the loop quits and the transport-failure
    // path reports it.
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(kTimeoutMs);
    // The loop is skipped when the reply already finished, because its finished signal would never
    // come again.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    const bool transportFailed = reply->error() != QNetworkReply::NoError;
    if (transportFailed)
        message = reply->errorString();
    reply->deleteLater();
    if (transportFailed) {
        qCWarning(lcClient) << "cloud login service not reached:" << message;
        return false;
    }
    // A body that is not a JSON object gives an empty object: it has no "result", so the message
    // is "访问网页失败".
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QString result = answer.value(QStringLiteral("result")).toString();
    if (result == QLatin1String("ok"))
        return true;
    if (!answer.contains(QStringLiteral("result")))
        message = QStringLiteral("访问网页失败");
    else if (result == QLatin1String("error"))
        message = answer.value(QStringLiteral("message")).toString();
    else
        message.clear();
    return false;
}
