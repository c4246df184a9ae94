/*
 * Builds and runs the plug-in's settings dialog: a top panel with store, order title, password and
 * print options, tabs for each pay channel, and test and save buttons. The constructor first
 * builds the widgets, then fills them from the settings file and derives the channel keys. Eight
 * checkboxes act as two radio groups: one picks the Alipay mode, the other the WeChat Pay mode,
 * and their order in ChannelBoxes equals the mode numbers. Save writes every field back. The test
 * buttons run a 1-fen payment or a refund through CodePay and CancelPay with the current modes.
 * ExecuteSettings checks the setup password, then shows the dialog, or lets a script line drive
 * it.
 */
#include "frmCashMainUnit.h"

#include "GbkText.h"
#include "ModalSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Settings section that holds the plug-in's keys, the modes and the print flag.
const QString kPdagate = QStringLiteral("PDAGATE");

// The object name set here is what ExecuteScripted looks up with findChild, so renaming an edit
// changes the name a test script must use. Secret edits only mask what is typed.
QLineEdit *NewEdit(QWidget *parent, const char *name, bool secret = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QCheckBox *NewBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The page's new form layout comes back through form, so the caller adds rows to the page it just
// created. Each call overwrites the previous pointer.
QWidget *NewPage(QTabWidget *pages, const char *name, const QString &caption, QFormLayout **form)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    *form = new QFormLayout(page);
    pages->addTab(page, caption);
    return page;
}

QString Base64OfAnsi(const QString &text)
{
    // The text is converted to GBK bytes and then base64-encoded; the result is pure ASCII and is
    // returned as Latin-1 text.
    return QString::fromLatin1(ToGbk(text).toBase64());
}

} // namespace

TfrmCashMain::TfrmCashMain(const QString &folder, QWidget *parent)
    : QDialog(parent), m_settings(folder), m_folder(folder)
{
    // BuildForm must run first, because FormCreate writes into the widgets it creates.
    BuildForm();
    FormCreate();
}

TfrmCashMain::~TfrmCashMain() = default;

void TfrmCashMain::BuildForm()
{
    setWindowTitle(QStringLiteral("收单设置"));
    resize(507, 357);
    setFont(QFont(QStringLiteral("宋体")));
    auto *layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    auto *top = new QFormLayout(Panel1);
    edtStoreid = NewEdit(Panel1, "edtStoreid");
    edtOrderTitle = NewEdit(Panel1, "edtOrderTitle");
    cbLocalPrint = NewBox(Panel1, "cbLocalPrint", QStringLiteral("打印收单小票"));
    edtSetupPassword = NewEdit(Panel1, "edtSetupPassword", true);
    cbClearPassword = NewBox(Panel1, "cbClearPassword", QStringLiteral("取消设置密码"));
    lbPayMod = new QLabel(Panel1);
    top->addRow(QStringLiteral("门店编号"), edtStoreid);
    top->addRow(QStringLiteral("订单名称"), edtOrderTitle);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edtSetupPassword);
    passwordRow->addWidget(cbClearPassword);
    top->addRow(QStringLiteral("设置密码"), passwordRow);
    top->addRow(cbLocalPrint, lbPayMod);
    layout->addWidget(Panel1);

    PageControl1 = new QTabWidget(this);
    QFormLayout *form = nullptr;
    TabSheet1 = NewPage(PageControl1, "TabSheet1", QStringLiteral("直通-支付宝"), &form);
    edtAliShopid = NewEdit(TabSheet1, "edtAliShopid");
    edtAliAppID = NewEdit(TabSheet1, "edtAliAppID");
    edtAliShopKey = NewEdit(TabSheet1, "edtAliShopKey", true);
    edtAliRbt = NewEdit(TabSheet1, "edtAliRbt");
    mPrivatekey = new QPlainTextEdit(TabSheet1);
    mPrivatekey->setObjectName(QStringLiteral("mPrivatekey"));
    mPrivatekey->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mPublickey = new QPlainTextEdit(TabSheet1);
    mPublickey->setObjectName(QStringLiteral("mPublickey"));
    cbUseDefautRSA = NewBox(TabSheet1, "cbUseDefautRSA", QStringLiteral("我要使用本程序提供的默认私钥"));
    Label2 = new QLabel(QStringLiteral("开发者私钥\nPKCS8格式"), TabSheet1);
    Label14 = new QLabel(QStringLiteral("将本公钥填入支付宝商户开放平台的RSA公钥。"), TabSheet1);
    Label15 = new QLabel(TabSheet1);
    Label15->setWordWrap(true);
    Button7 = NewButton(TabSheet1, "Button7", QStringLiteral("拷贝RSA公钥到剪贴板"));
    cbAliPay = NewBox(TabSheet1, "cbAliPay", QStringLiteral("启用支付宝直通"));
    form->addRow(QStringLiteral("支付宝用户"), edtAliShopid);
    form->addRow(QStringLiteral("APPID"), edtAliAppID);
    form->addRow(Label2, mPrivatekey);
    form->addRow(cbUseDefautRSA);
    form->addRow(Label14);
    form->addRow(Label15);
    form->addRow(Button7, cbAliPay);
    // These three stay hidden but are still loaded and saved: two of them through KeyFields,
    // mPublickey through its own key.
    for (QWidget *hidden : {static_cast<QWidget *>(edtAliShopKey), static_cast<QWidget *>(mPublickey),
                            static_cast<QWidget *>(edtAliRbt)})
        hidden->hide();

    tsWeiXinSet = NewPage(PageControl1, "tsWeiXinSet", QStringLiteral("直通-微信支付"), &form);
    edtWxShopID = NewEdit(tsWeiXinSet, "edtWxShopID");
    edtWxShopKey = NewEdit(tsWeiXinSet, "edtWxShopKey", true);
    edtWXAPPID = NewEdit(tsWeiXinSet, "edtWXAPPID");
    cbWeiXin = NewBox(tsWeiXinSet, "cbWeiXin", QStringLiteral("启用直通微信支付"));
    form->addRow(QStringLiteral("商户号"), edtWxShopID);
    form->addRow(QStringLiteral("ShopKey"), edtWxShopKey);
    form->addRow(QStringLiteral("APPID"), edtWXAPPID);
    form->addRow(cbWeiXin);

    tsLCPaySet = NewPage(PageControl1, "tsLCPaySet", PayModName(amLC) + QStringLiteral("聚合支付"), &form);
    GroupBox3 = new QGroupBox(QStringLiteral("支付设置(") + PayModName(amLC) + u')', tsLCPaySet);
    auto *lcForm = new QFormLayout(GroupBox3);
    edtWosAppKey = NewEdit(GroupBox3, "edtWosAppKey", true);
    edtWosStoreID = NewEdit(GroupBox3, "edtWosStoreID");
    edtWosAppid = NewEdit(GroupBox3, "edtWosAppid");
    lcForm->addRow(QStringLiteral("令牌："), edtWosAppKey);
    lcForm->addRow(QStringLiteral("商户号"), edtWosStoreID);
    lcForm->addRow(QStringLiteral("终端号"), edtWosAppid);
    cbLcAli = NewBox(tsLCPaySet, "cbLcAli", QStringLiteral("启用支付宝"));
    cbLcWeiXin = NewBox(tsLCPaySet, "cbLcWeiXin", QStringLiteral("启用微信支付"));
    form->addRow(GroupBox3);
    form->addRow(cbLcAli, cbLcWeiXin);
    // Memo1 collects the terminal exchanges (NoteTerminalExchange, TerminalCall) but is never
    // shown.
    Memo1 = new QPlainTextEdit(tsLCPaySet);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();

    tsQV51Set = NewPage(PageControl1, "tsQV51Set", PayModName(amIWX) + QStringLiteral("聚合支付"), &form);
    edtiwxShopid = NewEdit(tsQV51Set, "edtiwxShopid");
    edtiwxApiKey = NewEdit(tsQV51Set, "edtiwxApiKey", true);
    cbiwxAli = NewBox(tsQV51Set, "cbiwxAli", QStringLiteral("启用支付宝"));
    cbiwxWeiXin = NewBox(tsQV51Set, "cbiwxWeiXin", QStringLiteral("启用微信支付"));
    CheckBox1 = NewBox(tsQV51Set, "CheckBox1", QStringLiteral("打印收单小票"));
    form->addRow(QStringLiteral("商户号"), edtiwxShopid);
    form->addRow(QStringLiteral("ApiKey "), edtiwxApiKey);
    form->addRow(cbiwxAli, cbiwxWeiXin);
    form->addRow(CheckBox1);

    // The bank page is built and loaded like the others; FormShow hides its tab each time the
    // dialog appears.
    tsAbcSZ = NewPage(PageControl1, "tsAbcSZ", QStringLiteral("苏州农行"), &form);
    edtsendsite = NewEdit(tsAbcSZ, "edtsendsite");
    edtAbcCkey = NewEdit(tsAbcSZ, "edtAbcCkey", true);
    edtAbcCkey16 = NewEdit(tsAbcSZ, "edtAbcCkey16", true);
    edtAbcStoreID = NewEdit(tsAbcSZ, "edtAbcStoreID");
    cbAbcSzAli = NewBox(tsAbcSZ, "cbAbcSzAli", QStringLiteral("启用支付宝"));
    cbAbcSzWeiXIn = NewBox(tsAbcSZ, "cbAbcSzWeiXIn", QStringLiteral("启用微信"));
    form->addRow(QStringLiteral("商户"), edtsendsite);
    form->addRow(QStringLiteral("CKey"), edtAbcCkey);
    form->addRow(QStringLiteral("Ckey16"), edtAbcCkey16);
    form->addRow(QStringLiteral("门店"), edtAbcStoreID);
    form->addRow(cbAbcSzAli, cbAbcSzWeiXIn);
    PageControl1->setCurrentWidget(tsQV51Set);
    layout->addWidget(PageControl1, 1);

    Panel2 = new QWidget(this);
    auto *bottom = new QHBoxLayout(Panel2);
    btTestPay = NewButton(Panel2, "btTestPay", QStringLiteral("支付测试"));
    btTestCancel = NewButton(Panel2, "btTestCancel", QStringLiteral("退微信"));
    btCancelAli = NewButton(Panel2, "btCancelAli", QStringLiteral("退支付宝"));
    btSave = NewButton(Panel2, "btSave", QStringLiteral("保存"));
    Button4 = NewButton(Panel2, "Button4", QStringLiteral("取消"));
    for (QPushButton *button : {btTestPay, btTestCancel, btCancelAli})
        bottom->addWidget(button);
    bottom->addStretch();
    bottom->addWidget(btSave);
    bottom->addWidget(Button4);
    layout->addWidget(Panel2);

    // Each box passes itself, so cbPayModClick can find its index in ChannelBoxes.
    for (QCheckBox *box : ChannelBoxes())
        connect(box, &QCheckBox::clicked, this, [this, box] { cbPayModClick(box); });
    connect(cbUseDefautRSA, &QCheckBox::clicked, this, &TfrmCashMain::cbUseDefautRSAClick);
    connect(Button7, &QPushButton::clicked, this, &TfrmCashMain::Button7Click);
    connect(btSave, &QPushButton::clicked, this, &TfrmCashMain::btSaveClick);
    connect(Button4, &QPushButton::clicked, this, &TfrmCashMain::Button4Click);
    connect(btTestPay, &QPushButton::clicked, this, &TfrmCashMain::btTestPayClick);
    // Both refund buttons share one handler; the sender tells it which wallet to refund.
    connect(btTestCancel, &QPushButton::clicked, this, [this] { btTestCancelClick(btTestCancel); });
    connect(btCancelAli, &QPushButton::clicked, this, [this] { btTestCancelClick(btCancelAli); });
}

QList<TfrmCashMain::TKeyField> TfrmCashMain::KeyFields() const
{
    // Each name is the settings key under PDAGATE. FormCreate loads and btSaveClick saves by
    // walking this list, so adding a pair here both loads and saves that edit.
    return {{"WSSTOREID", edtWosStoreID}, {"WSAPPKEY", edtWosAppKey},   {"WSAPPID", edtWosAppid},
            {"ABCSENDSITE", edtsendsite}, {"ABCSTOREID", edtAbcStoreID}, {"ABCCKEY", edtAbcCkey},
            {"ABCCKEY16", edtAbcCkey16},  {"OrderTitle", edtOrderTitle}, {"LocalShopid", edtStoreid},
            {"AliShopID", edtAliShopid},  {"AliShopKey", edtAliShopKey}, {"AliAppID", edtAliAppID},
            {"WXShopID", edtWxShopID},    {"WXShopKey", edtWxShopKey},   {"WXAPPID", edtWXAPPID},
            {"IWSTOREUID", edtiwxShopid}, {"IWAPPKEY", edtiwxApiKey}};
}

// Alipay's boxes, then WeChat Pay's, each in the order of their channel modes.
QList<QCheckBox *> TfrmCashMain::ChannelBoxes() const
{
    // Indexes 0..3 are Alipay modes and 4..7 are WeChat Pay modes. Example: cbLcWeiXin is at index
    // 6, so clicking it sets WeiX_Mod to 2.
    return {cbAliPay, cbiwxAli, cbLcAli, cbAbcSzAli, cbWeiXin, cbiwxWeiXin, cbLcWeiXin, cbAbcSzWeiXIn};
}

void TfrmCashMain::FormCreate()
{
    // The deployment's own default key pair, if it installed one; none ships with the plug-in.
    m_defaultPrivateKey = m_settings.Read(QStringLiteral("RSA"), QStringLiteral("DefaultPrivateKey"));
    m_defaultPublicKey = m_settings.Read(QStringLiteral("RSA"), QStringLiteral("DefaultPublicKey"));
    m_platformPublicKey = m_settings.Read(QStringLiteral("RSA"), QStringLiteral("PlatformPublicKey"));
    Label15->setText(m_defaultPublicKey);

    for (const TKeyField &field : KeyFields())
        field.edit->setText(m_settings.Read(kPdagate, QLatin1String(field.key)));
    // The saved private key is never put into the editor. The placeholder only says that one
    // exists, and btSaveClick keeps it when the editor is left blank.
    m_savedPrivateKey = m_settings.Read(kPdagate, QStringLiteral("AliPrivateKey"));
    mPrivatekey->setPlaceholderText(m_savedPrivateKey.isEmpty() ? QString()
                                                                : QStringLiteral("已保存私钥，输入新私钥可替换"));
    mPublickey->setPlainText(m_settings.Read(kPdagate, QStringLiteral("AliPublicKey")));
    cbLocalPrint->setChecked(m_settings.ReadBool(kPdagate, QStringLiteral("LocalPrint"), false));
    cbUseDefautRSA->setChecked(m_settings.ReadBool(kPdagate, QStringLiteral("usedefaultrsa"), true));
    // The stored modes are clamped to 0..3, so that boxes[Ali_Mod] and boxes[4 + WeiX_Mod] in
    // cbPayModClick stay in range.
    Ali_Mod = TAliPayMod(std::clamp(m_settings.ReadInteger(kPdagate, QStringLiteral("AliPay_Mod"), 0), 0, 3));
    WeiX_Mod = TWeiXinPayMod(std::clamp(m_settings.ReadInteger(kPdagate, QStringLiteral("WeiXPay_Mod"), 0), 0, 3));
    // These copies are taken once, at load. Edits made later in the dialog do not reach them,
    // while Merchant reads the other fields straight from the edits.
    WSSTOREID = edtWosStoreID->text();
    WSAPPID = edtWosAppid->text();
    WSAPPKEY = edtWosAppKey->text();
    IWSTOREUID = edtiwxShopid->text();
    IWAPPKEY = edtiwxApiKey->text();
    edtSetupPassword->setPlaceholderText(m_settings.HasPassword() ? QStringLiteral("已设置，输入新密码可更换")
                                                                  : QStringLiteral("未设置"));
    // Sets the key widgets' visibility to match the loaded checkbox state.
    cbUseDefautRSAClick();

    const QString privateKey =
        cbUseDefautRSA->isChecked() || m_savedPrivateKey.isEmpty() ? m_defaultPrivateKey : m_savedPrivateKey;
    // An empty key stays empty rather than becoming the base64 of nothing.
    AliPriKey = privateKey.isEmpty() ? QString() : Base64OfAnsi(privateKey);
    // The public key typed in the hidden editor wins; otherwise the platform key from the RSA
    // section is used.
    const QString publicKey = mPublickey->toPlainText().isEmpty() ? m_platformPublicKey : mPublickey->toPlainText();
    AliPubKey = publicKey.isEmpty() ? QString() : Base64OfAnsi(publicKey);
}

void TfrmCashMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, not only the first.
    FormShow();
}

void TfrmCashMain::FormShow()
{
    // With a null sender the index is -1, so no mode changes; this only syncs the boxes and the
    // label with the current modes.
    cbPayModClick(nullptr);
    PageControl1->setTabVisible(PageControl1->indexOf(tsAbcSZ), false);
}

void TfrmCashMain::cbPayModClick(QObject *sender)
{
    // Guards against re-entry while the boxes are being reset below.
    if (bPayModChanging)
        return;
    bPayModChanging = true;
    const QList<QCheckBox *> boxes = ChannelBoxes();
    // indexOf gives -1 for a null sender or a box that is not in the list.
    qsizetype chosen = boxes.indexOf(qobject_cast<QCheckBox *>(sender));
    // The bank's Alipay box (index amAbcSz) and its WeChat Pay box (4 + wmABCSZ) are refused: the
    // choice is dropped and both modes stay as they were.
    if (chosen == amAbcSz || chosen == 4 + wmABCSZ) {
        // The bank channel builds its requests but has nothing to send them with.
        ShowPayMessage(QStringLiteral("RimPayDLL"), kAbcNoTransport);
        chosen = -1;
    }
    if (chosen >= 0 && chosen < 4)
        Ali_Mod = TAliPayMod(chosen);
    else if (chosen >= 4)
        WeiX_Mod = TWeiXinPayMod(chosen - 4);
    // All boxes are cleared, then exactly the two current modes are re-checked. Clicking an
    // already-checked box to uncheck it therefore just checks it again.
    for (QCheckBox *box : boxes)
        box->setChecked(false);
    lbPayMod->setText(QStringLiteral("支付宝通道: ") + PayModName(Ali_Mod) + QStringLiteral("      微信通道: ")
                      + PayModName(WeiX_Mod));
    boxes[Ali_Mod]->setChecked(true);
    boxes[4 + WeiX_Mod]->setChecked(true);
    bPayModChanging = false;
}

void TfrmCashMain::cbUseDefautRSAClick()
{
    // The default-key note, the key text and the copy button show only with the default key; the
    // private-key editor shows only without it.
    const bool useDefault = cbUseDefautRSA->isChecked();
    Label14->setVisible(useDefault);
    Label15->setVisible(useDefault);
    Button7->setVisible(useDefault);
    Label2->setVisible(!useDefault);
    mPrivatekey->setVisible(!useDefault);
}

void TfrmCashMain::Button7Click()
{
    QApplication::clipboard()->setText(m_defaultPublicKey);
}

void TfrmCashMain::btSaveClick()
{
    // This is only a warning; saving goes on with an empty title.
    if ((Ali_Mod == amAliPay || WeiX_Mod == wmWeiXin) && edtOrderTitle->text().isEmpty())
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("订单名称不能为空！"));
    try {
        for (const TKeyField &field : KeyFields())
            m_settings.Write(kPdagate, QLatin1String(field.key), field.edit->text());
        // A blank editor keeps the previously saved key, so saving with an empty editor never
        // erases it.
        const QString typedKey = mPrivatekey->toPlainText().trimmed();
        m_settings.Write(kPdagate, QStringLiteral("AliPrivateKey"), typedKey.isEmpty() ? m_savedPrivateKey : typedKey);
        m_settings.Write(kPdagate, QStringLiteral("AliPublicKey"), mPublickey->toPlainText());
        m_settings.Write(kPdagate, QStringLiteral("LocalPrint"), cbLocalPrint->isChecked() ? u"1"_qs : u"0"_qs);
        m_settings.Write(kPdagate, QStringLiteral("AliPay_Mod"), QString::number(Ali_Mod));
        m_settings.Write(kPdagate, QStringLiteral("WeiXPay_Mod"), QString::number(WeiX_Mod));
        m_settings.Write(kPdagate, QStringLiteral("usedefaultrsa"), cbUseDefautRSA->isChecked() ? u"1"_qs : u"0"_qs);
        // A plain refund word left in the file by hand moves to the secrets file.
        const QString refundWord = m_settings.Read(QStringLiteral("RELAY"), QStringLiteral("RefundWord"));
        if (!refundWord.isEmpty())
            m_settings.Write(QStringLiteral("RELAY"), QStringLiteral("RefundWord"), refundWord);
        // Clearing the password wins over a newly typed one; a blank edit with the box unchecked
        // leaves the password unchanged.
        if (cbClearPassword->isChecked())
            m_settings.SetPassword(QString());
        else if (!edtSetupPassword->text().isEmpty())
            m_settings.SetPassword(edtSetupPassword->text());
    } catch (const EIniFileException &error) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("设置保存失败：") + QString::fromLocal8Bit(error.what()));
        return;
    }
    // Closes with Accepted only after every write has succeeded.
    accept();
}

void TfrmCashMain::Button4Click()
{
    reject();
}

void TfrmCashMain::btTestPayClick()
{
    xiaofid.clear();
    // The test always charges 1 fen with no order id and nothing discountable.
    PayAmt = 1;
    discountableAmt = 0;
    QString code;
    if (!AskText(PayWay + QStringLiteral("支付测试0.01元"), QStringLiteral("请输入钱包付款码"), &code) || code.isEmpty())
        return;
    // The wallet is chosen from the code itself; an empty way means the code was not recognised.
    const QString way = PayWayOfCode(code);
    if (way.isEmpty()) {
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("请输入正确的支付码！") + code.left(8));
        return;
    }
    PayWay = way;
    QString result;
    if (CodePay(code, result))
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("测试成功：") + result);
    else
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("测试失败：") + LogMsg + u'\n' + result);
}

void TfrmCashMain::btTestCancelClick(QObject *sender)
{
    // Each test refund uses a fresh order id built from the current time.
    xiaofid = QStringLiteral("test") + OrderNumberOfNow();
    PayAmt = 1;
    discountableAmt = 0;
    QString payId;
    if (!AskText(PayWay + QStringLiteral("支付退款"), QStringLiteral("请输入支付单号"), &payId) || payId.isEmpty())
        return;
    // Strips one leading letter of the kind CodePay prepends, so "A123" becomes "123". payId is
    // known to be non-empty here.
    if (QStringLiteral("AGSW").contains(payId.front()))
        payId.remove(0, 1);
    // The button decides the wallet; UseRecordedChannel then restores the mode that took the
    // payment, if one was recorded for this id.
    PayWay = sender == btCancelAli ? kAliPay : kWeiXinPay;
    UseRecordedChannel(payId);
    if (CancelPay(payId) == 1)
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款成功：") + LogMsg);
    else
        ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("退款失败：") + LogMsg + u'\n');
}

int TfrmCashMain::ExecuteSettings(bool askPassword)
{
    // The password is asked only when the caller requests it and a password is set; a wrong or
    // cancelled entry returns Rejected without showing the dialog.
    if (askPassword && m_settings.HasPassword()) {
        QString password;
        if (!AskText(QStringLiteral("收单设置"), QStringLiteral("请输入设置密码"), &password, true))
            return Rejected;
        if (!m_settings.CheckPassword(password)) {
            ShowPayMessage(QStringLiteral("RimPayDLL"), QStringLiteral("设置密码不正确！"));
            return Rejected;
        }
    }
    // The callback lets a scripted answer line drive the dialog in place of a user.
    return ExecDialog(*this, [this](const QString &answer) { ExecuteScripted(answer); });
}

// Test script line: actions separated by " | ": "set <control> <text>", "click <control>",
// "save", "cancel".
void TfrmCashMain::ExecuteScripted(const QString &answer)
{
    // Example: "set edtStoreid 001 | save" fills the store edit, then clicks Save.
    for (const QString &action : answer.split(QStringLiteral(" | "))) {
        const QString verb = action.section(u' ', 0, 0);
        const QString name = action.section(u' ', 1, 1);
        // The text is everything from the third word on, so it may contain single spaces.
        const QString text = action.section(u' ', 2);
        if (verb == QStringLiteral("set")) {
            // Line edits are searched first, then plain-text editors; an unknown name is ignored.
            if (auto *edit = findChild<QLineEdit *>(name))
                edit->setText(text);
            else if (auto *memo = findChild<QPlainTextEdit *>(name))
                memo->setPlainText(text);
        } else if (verb == QStringLiteral("click")) {
            if (auto *button = findChild<QAbstractButton *>(name))
                button->click();
        } else if (verb == QStringLiteral("save")) {
            btSave->click();
        } else {
            // Any verb other than set, click and save, "cancel" included, clicks Cancel.
            Button4->click();
        }
    }
    if (isVisible())  // a script that neither saved nor cancelled must not leave the dialog open
        reject();
}
