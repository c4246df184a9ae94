#pragma once
// The relay server the plug-in's direct channel talks to, as a stand-in on loopback: the
// six "/ipadpay/" operations over HTTP/1.1 with HTML forms in and JSON out, a payment book
// in memory, and a scripted scenario that decides how payments go.

#include "HttpStandIn.h"

#include <QHash>

class TPayRelay : public THttpStandIn {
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

protected:
    QByteArray Answer(const QString &method, const QUrl &target, const QByteArray &body) override;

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

    QByteArray Route(const QString &method, const QString &path, const QString &query, const Fields &fields);
    QByteArray Pay(bool alipay, const Fields &fields);
    QByteArray State(bool alipay, const QString &goodid);
    QByteArray Refund(bool alipay, const Fields &fields);
    QString Buyer(bool alipay) const;

    Options m_options;
    QHash<QString, Payment> m_payments;
    qint64 m_nextId = 100000000001;
};
