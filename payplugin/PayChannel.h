#pragma once
// One way a payment goes: the direct relay, LC, IWX, the bank or the payment terminal. The
// pay context (TfrmCashMain) picks the channel for its pay way and mode and talks to it
// through TPayChannel only; the channel reads the order and the merchant's data from the
// context through TPayHost and leaves its word for the cashier in the order's LogMsg.

#include "PayReceipts.h"
#include "PaySettingsFile.h"

#include <QString>
#include <QStringList>

// The order of one export call and what its channel leaves for the cashier.
struct TPayOrder {
    int PayAmt = 0;  // fen
    QString PayWay;
    QString xiaofid;
    quint32 discountableAmt = 0;
    QString deskname;
    QString LogMsg;
    QString mPayID, mPayer, mPaymoney;  // the payment last paid or checked
};

// The merchant's data as the settings dialog holds it when a channel asks.
struct TMerchantData {
    QString storeId, orderTitle;
    QString aliShopId, aliShopKey, aliAppId, aliPriKey, aliPubKey;
    QString wxShopId, wxShopKey, wxAppId;
    QString lcToken, lcMerchantNo, lcTerminalId;
    // As read when the pay context was created.
    QString iwxStoreUid, iwxAppKey;
    QString terminalStoreId, terminalAppId, terminalAppKey;
};

// What a channel takes from the pay context that runs it.
class TPayHost {
public:
    virtual TPayOrder &Order() = 0;
    virtual TMerchantData Merchant() const = 0;
    virtual TPaySettingsFile &Settings() = 0;
    // The plug-in's folder, where the outside libraries lie.
    virtual QString Folder() const = 0;
    // Keeps a request to the payment terminal or its reply for a look in the dialog.
    virtual void NoteTerminalExchange(const QString &text) = 0;

protected:
    ~TPayHost() = default;
};

// The channels; the first four in the order of the stored modes (TAliPayMod, TWeiXinPayMod).
enum TPayChannelKind { pcDirect = 0, pcIWX = 1, pcLC = 2, pcAbc = 3, pcTerminal = 4, pcCount = 5 };

// LogMsg of a QR-code payment or payment query that the channel does not offer.
inline const QString kNoPrePay = QStringLiteral("不支持的支付设置，请检查！");
inline const QString kNoCheckPay = QStringLiteral("不支持的支付设置！");

class TPayChannel {
public:
    virtual ~TPayChannel() = default;
    TPayChannel(const TPayChannel &) = delete;
    TPayChannel &operator=(const TPayChannel &) = delete;

    // Takes the payment of the wallet's pay code: its pay id, or empty with LogMsg saying why.
    virtual QString StartPay(const QString &payCode) = 0;
    // Refunds or cancels the payment: 1 when done, 0 when not.
    virtual int CancelPay(const QString &PayID) = 0;
    // 1 when the payment pay_id is paid (mPayID and the other figures then tell it), else 0.
    virtual int CheckPay(const QString &pay_id);
    // Opens a QR-code payment: its pay id and the address the code shows, both empty when none.
    virtual void PrePay(QString &pay_id, QString &code_url);

protected:
    explicit TPayChannel(TPayHost &host) : m_host(host) {}

    TPayOrder &Order() const { return m_host.Order(); }
    TMerchantData Merchant() const { return m_host.Merchant(); }
    bool ForAlipay() const;
    void Log(const QString &text) const;
    // The cashier's message for a payment that is not to stand, and whether it was taken back.
    QString ReversalMessage(const QString &why, const QString &payId, bool reversed, const QString &error) const;

    // Receipts: they keep the figures of the payment and print when "LocalPrint" is on.
    void PrintAliBill(const QString &PayID, const QString &Payer, const QString &paymoney);
    void PrintLCBill(const QString &PayID, const QString &Payer, const QString &paymoney);
    void PrintRefundBill(const QString &PayID, const QString &Payer);

    TPayHost &m_host;

private:
    // Keeps the figures of a payment in the order and gives them for its receipt.
    TReceiptFacts KeepPaid(const QString &PayID, const QString &Payer, const QString &paymoney);
    void PrintReceipt(const QStringList &lines);
};
