#pragma once
// A loopback HTTP/1.1 service for the stand-ins: reads whole requests, lets the subclass
// answer, and appends one JSON line per request to a journal file when one is given.

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class THttpStandIn : public QObject {
    Q_OBJECT
public:
    explicit THttpStandIn(QString journal);
    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }

protected:
    // The reply body (JSON); an empty body answers 404, a null one never answers.
    virtual QByteArray Answer(const QString &method, const QUrl &target, const QByteArray &body) = 0;
    void Journal(const QJsonObject &entry) const;

private:
    void Read(QTcpSocket *socket);

    QString m_journal;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

using TStandInFields = QList<QPair<QString, QString>>;
// The value of the first field of that name; empty when there is none.
QString FieldValue(const TStandInFields &fields, const QString &name);
QByteArray CompactJson(const QJsonObject &object);

// Runs a stand-in service: parses --port, prints "listening PORT" once it accepts.
int RunStandIn(THttpStandIn &service, quint16 port);
