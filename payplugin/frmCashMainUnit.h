#pragma once
// The pay context of one export call, which is at the same time the settings dialog
// "收单设置": created by every export call but ShowVersion, it reads the settings file
// beside the library. It picks the channel of each payment and refund, and the channels
// take the order and the merchant's data from it.

#include "PayChannel.h"
#include "PaySettingsFile.h"
#include "PayText.h"
#include "PayTypes.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TfrmCashMain : public QDialog, public TPayOrder, private TPayHost {
    Q_OBJECT
public:
    // folder: where "wxkel.ini" lies, the plug-in's own folder.
    explicit TfrmCashMain(const QString &folder, QWidget *parent = nullptr);
    ~TfrmCashMain() override;

    // Shows the settings dialog modally. askPassword: when a settings password is set, the
    // cashier must give it first. Under the test script, the dialog takes lines of the form
    // "set <control> <text>", "click <control>" and "save"/"cancel" (see ExecuteScripted).
    int ExecuteSettings(bool askPassword);

    // The channel each pay way takes.
    TAliPayMod Ali_Mod = amAliPay;
    TWeiXinPayMod WeiX_Mod = wmWeiXin;
    // The key texts the direct channel sends for Alipay (Base64 of their GBK bytes).
    QString AliPriKey, AliPubKey;
    bool bPayModChanging = false;

    bool CodePay(const QString &payCode, QString &returnMsg);
    int CancelPay(const QString &PayID);
    // Takes the channel recorded for the payment PayID, when there is one for this pay way.
    void UseRecordedChannel(const QString &PayID);
    // QR-code payments and the payment query (LC and IWX channels only).
    int PrePay(const QString &qrType, QString &pay_id, QString &code_url);
    int CheckPay(const QString &pay_id);

    TPaySettingsFile &Settings() override { return m_settings; }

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

    // The channel the pay way takes now (made on first use, kept for the pay context); none
    // for a pay way without one.
    TPayChannel *Channel();

    // TPayHost
    TPayOrder &Order() override { return *this; }
    TMerchantData Merchant() const override;
    QString Folder() const override { return m_folder; }
    void NoteTerminalExchange(const QString &text) override;

    TPaySettingsFile m_settings;
    QString m_savedPrivateKey;   // the merchant's private key as stored; never put in a control
    QString m_defaultPrivateKey, m_defaultPublicKey, m_platformPublicKey;
    QString m_folder;
    std::unique_ptr<TPayChannel> m_channels[pcCount];
};
