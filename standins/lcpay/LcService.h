#pragma once
// The LC aggregated-payment service as a stand-in on loopback: "/pay/100/{barcodepay,query,
// refund,prepay}" with signed JSON requests. It checks every "key_sign" against its access
// token (a wrong one is refused with "02" and "签名错误") and plays a scripted scenario.

#include "HttpStandIn.h"

#include <QHash>

class TLcService : public THttpStandIn {
public:
    struct Options {
        // paid, failed, wait-paid, wait-failed, wait-forever, wrong-amount, silent
        QString scenario = QStringLiteral("paid");
        int waitPolls = 2;             // "03" answers to queries before a waiting payment ends
        QString token;                 // the access token the signs are made with
        QString refund = QStringLiteral("ok");  // ok, wait, retry, error
        QString journal;
        QString buyer = QStringLiteral("oLcBuyer0001");
    };
    explicit TLcService(Options options);

protected:
    QByteArray Answer(const QString &method, const QUrl &target, const QByteArray &body) override;

private:
    struct Payment {
        qint64 fen = 0;
        QString state;  // waiting, paid, failed, closed
        int polls = 0;
    };
    using Members = QList<QPair<QString, QString>>;
    QByteArray Pay(const Members &members);
    QByteArray Query(const QString &trade);
    QByteArray Refund(const Members &members);
    QByteArray Paid(const QString &trade, const Payment &payment) const;

    Options m_options;
    QHash<QString, Payment> m_payments;
    qint64 m_nextTrade = 900000000001;
};
