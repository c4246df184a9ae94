// LedraWebStandIn: the outside web services of the client on loopback, for tests and demos.
// Serves the files of --root (GET, with Last-Modified and If-Modified-Since), and the cloud
// login form (POST /mfc_login/getInfo.htm) against --accounts "phone:password,...".
// With --cert and --key it speaks HTTPS only. Prints "listening PORT" once it accepts.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QUrlQuery>

#include <cstdio>
#include <memory>

namespace {

// One parsed HTTP request; path still includes any query and is percent-encoded.
struct Request {
    QByteArray method, path;
    // Later duplicates of a header replace earlier ones.
    QHash<QByteArray, QByteArray> headers;   // lower-case names
    QByteArray body;
};

// When no root is given, every GET answers 404.
QString g_root;
QHash<QString, QString> g_accounts;

QByteArray HttpDate(const QDateTime &time)
{
    // The C locale keeps English day and month names, as in "Tue, 05 Mar 2024 09:07:00 GMT".
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Every reply closes the connection. Any extra headers must end in CRLF, since the blank line
// follows them directly.
QByteArray Reply(int status, const QByteArray &reason, const QByteArray &body, const QByteArray &type,
                 const QByteArray &extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra
           + "\r\n" + body;
}

QByteArray CloudLogin(const Request &request)
{
    const QUrlQuery form(QString::fromUtf8(request.body));
    const QString phone = form.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
    const QString password = form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    QJsonObject answer;
    // This phone answers with a "status" object that has no "result" at all.
    if (phone == QLatin1String("no-result"))
        answer.insert(QStringLiteral("status"), QStringLiteral("unknown"));
    else if (g_accounts.contains(phone) && g_accounts.value(phone) == password)
        answer.insert(QStringLiteral("result"), QStringLiteral("ok"));
    else {
        answer.insert(QStringLiteral("result"), QStringLiteral("error"));
        answer.insert(QStringLiteral("message"), QStringLiteral("手机号或密码错误"));
    }
    return Reply(200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact), "application/json; charset=utf-8");
}

QByteArray ServeFile(const Request &request)
{
    // The query is dropped before percent-decoding. Any ".." segment is refused, so "/a/../b" gets
    // 404.
    const QString path = QUrl::fromPercentEncoding(request.path.split('?').first());
    if (g_root.isEmpty() || path.split(u'/').contains(QStringLiteral("..")))
        return Reply(404, "Not Found", {}, "text/plain");
    // mid(1) strips the leading '/', so the path is joined under the root and is not treated as
    // absolute.
    const QFileInfo info(QDir(g_root).filePath(path.mid(1)));
    QFile file(info.filePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Reply(404, "Not Found", {}, "text/plain");
    const QDateTime modified = info.lastModified().toUTC();
    const QByteArray since = request.headers.value("if-modified-since");
    if (!since.isEmpty()) {
        // A header that does not parse gives an invalid time, and the full file is sent.
        const QDateTime sinceTime = QLocale::c().toDateTime(QString::fromLatin1(since).trimmed(),
                                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        QDateTime asUtc = sinceTime;
        // The parsed time carries no zone, so it is marked UTC to compare it as GMT. Comparing
        // whole seconds lets a file changed at 10:00:00.4 still count as not modified since
        // 10:00:00.
        asUtc.setTimeSpec(Qt::UTC);
        if (sinceTime.isValid() && modified.toSecsSinceEpoch() <= asUtc.toSecsSinceEpoch())
            return Reply(304, "Not Modified", {}, "application/octet-stream");
    }
    return Reply(200, "OK", file.readAll(), "application/octet-stream", "Last-Modified: " + HttpDate(modified) + "\r\n");
}

// A whole request in buffer: parsed into request and cut off; false while it is incomplete.
bool TakeRequest(QByteArray &buffer, Request &request)
{
    // Each readyRead parses the headers again from the start of the buffer until the blank line
    // and the whole body have arrived.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting on '\n' leaves '\r' at each line end; trim and the header trims remove it.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or non-numeric Content-Length counts as 0, so any body is left unread.
    const int length = request.headers.value("content-length", "0").toInt();
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

void Serve(QTcpSocket *socket)
{
    // The buffer is shared through the pointer, so every call of the lambda appends to the same
    // bytes.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
        *buffer += socket->readAll();
        Request request;
        if (!TakeRequest(*buffer, request))
            return;
        if (request.method == "POST" && request.path == "/mfc_login/getInfo.htm")
            socket->write(CloudLogin(request));
        else if (request.method == "GET")
            socket->write(ServeFile(request));
        else
            socket->write(Reply(405, "Method Not Allowed", {}, "text/plain"));
        // Each connection serves one request and then closes.
        socket->disconnectFromHost();
    });
    // The socket deletes itself once it is closed, which also drops the lambda and its buffer.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("port"), QStringLiteral("port (0: any free one)"), QStringLiteral("port"), QStringLiteral("0")},
                       {QStringLiteral("root"), QStringLiteral("folder of the files served"), QStringLiteral("folder")},
                       {QStringLiteral("accounts"), QStringLiteral("cloud logins phone:password,..."), QStringLiteral("list")},
                       {QStringLiteral("cert"), QStringLiteral("PEM certificate (HTTPS)"), QStringLiteral("file")},
                       {QStringLiteral("key"), QStringLiteral("PEM private key (HTTPS)"), QStringLiteral("file")}});
    parser.addHelpOption();
    parser.process(app);
    g_root = parser.value(QStringLiteral("root"));
    for (const QString &pair : parser.value(QStringLiteral("accounts")).split(u',', Qt::SkipEmptyParts))
        g_accounts.insert(pair.section(u':', 0, 0), pair.section(u':', 1));

    std::unique_ptr<QTcpServer> server;
    if (parser.isSet(QStringLiteral("cert"))) {
        // Only --cert decides on HTTPS; without --key the empty file name fails to open, and the
        // program exits with 2.
        QFile certFile(parser.value(QStringLiteral("cert"))), keyFile(parser.value(QStringLiteral("key")));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "certificate or key not readable\n");
            return 2;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
        // The key is read as an RSA key in PEM format.
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
        auto *ssl = new QSslServer;
        ssl->setSslConfiguration(tls);
        server.reset(ssl);
    } else {
        server = std::make_unique<QTcpServer>();
    }
    // The lambda keeps server by reference, which holds because main does not return before exec
    // ends. Each pass takes every queued connection.
    QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, [&server] {
        while (QTcpSocket *socket = server->nextPendingConnection())
            Serve(socket);
    });
    // Only the loopback address is listened on.
    if (!server->listen(QHostAddress::LocalHost, quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server->errorString()));
        return 1;
    }
    // The actual port is printed, which matters when 0 was asked, and stdout is flushed so that a
    // reading process sees the line at once.
    std::printf("listening %u\n", unsigned(server->serverPort()));
    std::fflush(stdout);
    return app.exec();
}
