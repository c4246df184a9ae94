#pragma once
// The pay context of one export call, which is at the same time the settings dialog
// "收单设置": created by every export call but ShowVersion, it reads the settings file
// beside the library, and the channels take their merchant data from its fields.

#include "PaySettingsFile.h"
#include "PayText.h"
#include "PayTypes.h"

#include <QDialog>
#include <QJsonObject>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TCashBarTerminal;
class TPayHttpClient;
class TfrmWait;

class TfrmCashMain : public QDialog {
    Q_OBJECT
public:
    // folder: where "wxkel.ini" lies, the plug-in's own folder.
    explicit TfrmCashMain(const QString &folder, QWidget *parent = nullptr);
    ~TfrmCashMain() override;

    // Shows the settings dialog modally. askPassword: when a settings password is set, the
    // cashier must give it first. Under the test script, the dialog takes lines of the form
    // "set <control> <text>", "click <control>" and "save"/"cancel" (see ExecuteScripted).
    int ExecuteSettings(bool askPassword);

    // Pay context.
    int PayAmt = 0;                   // fen
    QString PayWay;
    QString xiaofid;
    quint32 discountableAmt = 0;
    QString deskname;
    TAliPayMod Ali_Mod = amAliPay;
    TWeiXinPayMod WeiX_Mod = wmWeiXin;
    QString LogMsg;
    QString mPayID, mPayer, mPaymoney;
    QString AliPriKey, AliPubKey;
    bool bPayModChanging = false;

    bool CodePay(const QString &payCode, QString &returnMsg);
    int CancelPay(const QString &PayID);
    // Takes the channel recorded for the payment PayID, when there is one for this pay way.
    void UseRecordedChannel(const QString &PayID);

    // Direct relay channel.
    void AliStartPay(const QString &payCode, QString &result);
    void WeiXStartPay(const QString &payCode, QString &result);
    int AliCancelPay(const QString &PayID);
    int WeiXCancelPay(const QString &PayID);
    // QR-code payments and the payment query (LC and IWX channels only).
    int PrePay(const QString &qrType, QString &pay_id, QString &code_url);
    int CheckPay(const QString &pay_id);

    // LC aggregated-payment channel (frmCashMainLc.cpp).
    void LcStartPay(const QString &payCode, const QString &payType, QString &result);
    int LcCancelPay(const QString &PayID, const QString &payType);
    int LCCheckPay(const QString &payType, const QString &pay_id);
    void LCPrePay(const QString &payType, QString &code_url, QString &pay_id);

    // IWX channel through the bank-API library (frmCashMainIwx.cpp).
    bool CallMerSApi(const QString &storeUid, const QString &appKey, const QString &service, QString &reply,
                     const QString &params);
    void iwxStartPay(const QString &payCode, const QString &payType, QString &result);
    int iwxCancelPay(const QString &PayID);
    int iwxCheckPay(const QString &payType, const QString &pay_id);
    void iwxPrePay(const QString &payType, QString &code_url, QString &pay_id);

    // Payment terminal and bank channels (frmCashMainTerminal.cpp).
    void WOStartPay(const QString &payCode, QString &result);
    int WOCancelPay(const QString &PayID);
    void AbcApi(const QString &url, const QString &reqString, QString &reply);
    void AbcStartPay(const QString &payCode, const QString &payType, QString &result);
    int ABCCancelPay(const QString &PayID, const QString &payType);

    // Receipts: they store the figures of the payment and print when "LocalPrint" is on.
    void PrintAliBill(const QString &PayID, const QString &Payer, const QString &paymoney);
    void PrintLCBill(const QString &PayID, const QString &Payer, const QString &paymoney);
    void PrintRefundBill(const QString &PayID, const QString &Payer);

    TPaySettingsFile &Settings() { return m_settings; }

    // Controls.
    QWidget *Panel1, *Panel2;
    QLineEdit *edtStoreid, *edtOrderTitle, *edtSetupPassword;
    QCheckBox *cbLocalPrint, *cbClearPassword;
    QLabel *lbPayMod;
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *tsWeiXinSet, *tsLCPaySet, *tsQV51Set, *tsAbcSZ;
    QLineEdit *edtAliShopid, *edtAliAppID, *edtAliShopKey, *edtAliRbt;
    QPlainTextEdit *mPrivatekey, *mPublickey;
    QCheckBox *cbUseDefautRSA, *cbAliPay;
    QLabel *Label2, *Label14, *Label15;
    QPushButton *Button7;
    QLineEdit *edtWxShopID, *edtWxShopKey, *edtWXAPPID;
    QCheckBox *cbWeiXin;
    QGroupBox *GroupBox3;
    QLineEdit *edtWosAppKey, *edtWosStoreID, *edtWosAppid;
    QCheckBox *cbLcAli, *cbLcWeiXin;
    QPlainTextEdit *Memo1;  // hidden: the terminal channel's requests and replies
    QLineEdit *edtiwxShopid, *edtiwxApiKey;
    QCheckBox *cbiwxAli, *cbiwxWeiXin, *CheckBox1;
    QLineEdit *edtsendsite, *edtAbcCkey, *edtAbcCkey16, *edtAbcStoreID;
    QCheckBox *cbAbcSzAli, *cbAbcSzWeiXIn;
    QPushButton *btSave, *Button4, *btTestPay, *btTestCancel, *btCancelAli;

    // Credentials as read at creation (IWX and terminal channels).
    QString WSSTOREID, WSAPPID, WSAPPKEY, IWSTOREUID, IWAPPKEY;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TKeyField {
        const char *key;
        QLineEdit *edit;
    };
    QList<TKeyField> KeyFields() const;
    QList<QCheckBox *> ChannelBoxes() const;
    void BuildForm();
    void ExecuteScripted(const QString &answer);

    void FormCreate();
    void FormShow();
    void cbPayModClick(QObject *sender);
    void cbUseDefautRSAClick();
    void Button7Click();
    void btSaveClick();
    void Button4Click();
    void btTestPayClick();
    void btTestCancelClick(QObject *sender);

    // Direct channel helpers (frmCashMainRelay.cpp).
    QJsonObject RelayPost(const QString &path, const TFormFields &fields, QString *raw, QString *error);
    QJsonObject RelayGet(const QString &path, QString *raw);
    bool RelayRefund(bool alipay, const QString &payId, qint64 fen, QJsonObject *reply, QString *raw, QString *error);
    bool ReplyMatches(const QJsonObject &reply, bool amountRequired, QString *why) const;
    int RelayCancel(bool alipay, const QString &PayID);
    void ReversePayment(bool alipay, const QString &goodid, const QString &why);
    void Log(const QString &text) const;
    TPayHttpClient &Http();
    // The cashier's message for a payment that is not to stand, and whether it was taken back.
    QString ReversalMessage(const QString &why, const QString &payId, bool reversed, const QString &error) const;
    void PrintReceipt(const QStringList &lines);

    // LC helpers.
    TFormFields LcParams(const QString &payType, const QString &serviceId);
    QJsonObject LcApi(const QString &url, const TFormFields &Params, QString &reply, QString *error);
    QString ReadLcPaidReply(const QJsonObject &reply, const QString &raw, const QString &payType);
    bool LcRefund(const QString &payType, const QString &tradeNo, QJsonObject *reply, QString *raw, QString *error);

    // IWX helpers.
    QJsonObject IwxRequest(const QString &service, const TFormFields &params, QString *raw);
    QString ReadIwxPaidReply(const QJsonObject &reply, const QString &raw);
    bool IwxCancel(const QString &payId, QJsonObject *reply, QString *raw);

    // The terminal library, loaded when a call first uses the terminal channel.
    bool TerminalCall(const QString &request, QString *reply);

    TPaySettingsFile m_settings;
    QString m_savedPrivateKey;   // the merchant's private key as stored; never put in a control
    QString m_defaultPrivateKey, m_defaultPublicKey, m_platformPublicKey;
    QString m_relayUrl, m_refundWord, m_lcUrl, m_abcIp;
    QString m_folder;
    std::unique_ptr<TPayHttpClient> m_http;
    std::unique_ptr<TCashBarTerminal> m_terminal;
    int m_traceCount = 0;
};
