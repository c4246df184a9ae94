#pragma once
// The channels of the plug-in, one class each; README.md says what each talks to.

#include "PayChannel.h"
#include "PayHttp.h"
#include "PayText.h"

#include <QJsonObject>

#include <memory>

class TCashBarTerminal;

// The channel of a kind, for the pay context host.
std::unique_ptr<TPayChannel> NewPayChannel(TPayChannelKind kind, TPayHost &host);

// The direct channel: payments and refunds handed to the relay server by HTML form posts, with
// JSON replies, and polling behind the wait window while the customer confirms.
class TRelayChannel : public TPayChannel {
public:
    explicit TRelayChannel(TPayHost &host);
    QString StartPay(const QString &payCode) override;
    int CancelPay(const QString &PayID) override;

private:
    QString AliStartPay(const QString &payCode);
    QString WeiXStartPay(const QString &payCode);
    QJsonObject RelayPost(const QString &path, const TFormFields &fields, QString *raw, QString *error);
    QJsonObject RelayGet(const QString &path, QString *raw);
    bool RelayRefund(bool alipay, const QString &payId, qint64 fen, QJsonObject *reply, QString *raw, QString *error);
    bool ReplyMatches(const QJsonObject &reply, bool amountRequired, QString *why) const;
    void ReversePayment(bool alipay, const QString &goodid, const QString &why);

    TPayHttpClient m_http;  // one client, so that the relay's cookies last the pay context
    QString m_relayUrl, m_refundWord;
};

// The LC channel: signed JSON requests to the aggregated-payment service, with polling while
// the customer confirms.
class TLcChannel : public TPayChannel {
public:
    explicit TLcChannel(TPayHost &host);
    QString StartPay(const QString &payCode) override;
    int CancelPay(const QString &PayID) override;
    int CheckPay(const QString &pay_id) override;
    void PrePay(QString &pay_id, QString &code_url) override;

private:
    QString PayType() const;
    TFormFields LcParams(const QString &payType, const QString &serviceId);
    QJsonObject LcApi(const QString &url, const TFormFields &Params, QString &reply, QString *error);
    QString ReadLcPaidReply(const QJsonObject &reply, const QString &raw, const QString &payType);
    bool LcRefund(const QString &payType, const QString &tradeNo, QJsonObject *reply, QString *raw, QString *error);

    QString m_lcUrl;
    int m_traceCount = 0;
};

// The IWX channel: requests through the bank-API library beside the plug-in, loaded for each
// request, and the pay-code records that keep a code from being paid twice.
class TIwxChannel : public TPayChannel {
public:
    explicit TIwxChannel(TPayHost &host) : TPayChannel(host) {}
    QString StartPay(const QString &payCode) override;
    int CancelPay(const QString &PayID) override;
    int CheckPay(const QString &pay_id) override;
    void PrePay(QString &pay_id, QString &code_url) override;

private:
    QString PayType() const;
    bool CallMerSApi(const QString &storeUid, const QString &appKey, const QString &service, QString &reply,
                     const QString &params);
    QJsonObject IwxRequest(const QString &service, const TFormFields &params, QString *raw);
    QString ReadIwxPaidReply(const QJsonObject &reply, const QString &raw);
    bool IwxCancel(const QString &payId, QJsonObject *reply, QString *raw);
};

// The bank channel: its transport is not there, so it refuses every payment and refund.
class TAbcChannel : public TPayChannel {
public:
    explicit TAbcChannel(TPayHost &host) : TPayChannel(host) {}
    QString StartPay(const QString &payCode) override;
    int CancelPay(const QString &PayID) override;
};

// The payment terminal, through its library beside the plug-in, loaded when a call first uses
// it and shut down with the channel.
class TTerminalChannel : public TPayChannel {
public:
    explicit TTerminalChannel(TPayHost &host);
    ~TTerminalChannel() override;
    QString StartPay(const QString &payCode) override;
    int CancelPay(const QString &PayID) override;

private:
    bool TerminalCall(const QString &request, QString *reply);

    std::unique_ptr<TCashBarTerminal> m_terminal;
};
