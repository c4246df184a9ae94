#pragma once
// The relay server the plug-in's direct channel talks to, as a stand-in on loopback: the
// six "/ipadpay/" operations over HTTP/1.1 with HTML forms in and JSON out, a payment book
// in memory, and a scripted scenario that decides how payments go.

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TPayRelay : public QObject {
    Q_OBJECT
public:
    struct Options {
        // paid, wait-paid, wait-failed, wait-forever, silent, failed, wrong-amount,
        // wrong-order, refund-error
        QString scenario = QStringLiteral("paid");
        int waitPolls = 2;      // "waitpay" answers before a waiting payment ends
        QString refundWord;     // the refund signs' shared word
        QString journal;        // file that receives one JSON line per request
        QString buyer;          // the buyer's account in the replies; a default per wallet when empty
    };

    explicit TPayRelay(Options options);
    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }

private:
    struct Payment {
        bool alipay = true;
        qint64 fen = 0;
        qint64 refunded = 0;
        QString order;
        QString state;  // waiting, paid, failed, closed
        int polls = 0;
    };
    using Fields = QList<QPair<QString, QString>>;

    void Read(QTcpSocket *socket);
    void Journal(const QString &method, const QString &path, const QString &query, const Fields &fields) const;
    QByteArray Answer(const QString &method, const QString &path, const QString &query, const Fields &fields);
    QByteArray Pay(bool alipay, const Fields &fields);
    QByteArray State(bool alipay, const QString &goodid);
    QByteArray Refund(bool alipay, const Fields &fields);
    QString Buyer(bool alipay) const;

    Options m_options;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QHash<QString, Payment> m_payments;
    qint64 m_nextId = 100000000001;
};
