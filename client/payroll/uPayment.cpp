/*
 * Pays the month's wages from a chosen account through a voucher made on the server, and can
 * withdraw a month's payment. LoadBalance asks the server for the wages-payable subject and the
 * amount still owed. That amount fills the amount box and is the ceiling BitBtn1Click checks
 * before it sends the account, payable subject, handler, settlement and amount for the chosen
 * month. The four picker boxes are filled through eventFilter, which keeps each chosen id in its
 * own field. ShowPayment loads the balance before the dialog runs, and BitBtn3Click undoes the
 * month's payment and reloads it.
 */
#include "uPayment.h"

#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

TfmPayment::TfmPayment(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("支付工资"));
    auto *form = new QFormLayout(this);
    auto *month = new QHBoxLayout;
    udYear = new QSpinBox(this);
    udYear->setRange(1990, 2100);
    cbMonth = new QComboBox(this);
    // The month combo's index is the month minus one; FirstDay and the constructor's last line
    // both rely on this.
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m));
    month->addWidget(udYear);
    month->addWidget(cbMonth);
    form->addRow(QStringLiteral("工资年月："), month);
    DatePicker = new QDateEdit(this);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("制单日期："), DatePicker);
    AEdit = new QLineEdit(this);
    SettleEdit = new QLineEdit(this);
    // The box starts with a subject name only; PayableId stays empty until LoadBalance or the
    // picker sets it.
    SubjectEdit = new QLineEdit(QStringLiteral("应付工资"), this);
    OpEdit = new QLineEdit(this);
    TotalEdit = new QLineEdit(this);
    // A subject's code or name typed into its box picks it at once when only one fits.
    for (QLineEdit *picker : {AEdit, SettleEdit, SubjectEdit, OpEdit})
        picker->installEventFilter(this);
    // The settlement and handler boxes accept no typing, so their ids come only from the picker.
    SettleEdit->setReadOnly(true);
    OpEdit->setReadOnly(true);
    form->addRow(QStringLiteral("账户名称："), AEdit);
    // A bank account may ask how it was paid from (网银, 转账支票 ...).
    form->addRow(QStringLiteral("结算方式："), SettleEdit);
    form->addRow(QStringLiteral("应付工资科目："), SubjectEdit);
    form->addRow(QStringLiteral("经办人："), OpEdit);
    form->addRow(QStringLiteral("金额："), TotalEdit);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("凭证"), this);
    BitBtn3 = new QPushButton(QStringLiteral("重新支付"), this);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        buttons->addWidget(b);
    form->addRow(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmPayment::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfmPayment::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(udYear, &QSpinBox::valueChanged, this, &TfmPayment::LoadBalance);
    connect(cbMonth, &QComboBox::currentIndexChanged, this, &TfmPayment::LoadBalance);
    // When editing ends, a readable amount is rewritten in the wage-amount format; text that can't
    // be read stays as typed, and BitBtn1Click refuses it.
    connect(TotalEdit, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<Decimal> amount = ReadWageAmount(TotalEdit->text()))
            TotalEdit->setText(WageAmountText(*amount));
    });
    const QDate working = DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate();
    DatePicker->setDate(working);
    // Signals are blocked while the working year and month are set, so construction makes no
    // server call; ShowPayment loads the balance afterwards.
    const QSignalBlocker year(udYear), months(cbMonth);
    udYear->setValue(working.year());
    cbMonth->setCurrentIndex(working.month() - 1);
}

QString TfmPayment::FirstDay() const
{
    // For year Y and index 2 this gives the ISO text Y-03-01, the month key sent both for paying
    // and for undoing.
    return QDate(udYear->value(), cbMonth->currentIndex() + 1, 1).toString(Qt::ISODate);
}

void TfmPayment::LoadBalance()
{
    // The mapping's wages-payable subject and what the ledger still owes on it, as the server
    // counts it for the payment.
    QString payable, owed;
    int result = -1;
    // A failed call is ignored: payable and owed stay empty, and an owed text that ReadWageAmount
    // can't read gives a zero balance.
    try {
        DataModule1->GetAppServer().PreparePayrollPayment(payable, owed, result);
    } catch (const std::exception &) {
    }
    // PayableId is taken from the server only while it is empty, so a subject picked by hand
    // survives later reloads; the box's text is not touched here.
    if (PayableId.isEmpty())
        PayableId = payable;
    Balance = ReadWageAmount(owed).value_or(Decimal());
    // Each load resets the amount box to the whole balance, replacing any edited amount.
    TotalEdit->setText(WageAmountText(Balance));
}

void TfmPayment::Pick(QLineEdit *edit, QChar kind, QString &id)
{
    TAccBaseArray chosen;
    // Only the account-type pickers (kind 'A') get the typed text; the settlement and handler
    // pickers open without it.
    const QString typed = kind == u'A' ? edit->text().trimmed() : QString();
    if (!SelectBasicInfo(u'Q', kind, u'0', typed, QString(), QString(), 0, chosen) || chosen.isEmpty())
        return;
    edit->setText(chosen.first().LongName);
    id = chosen.first().SelfID;
    // Cancelling leaves the name and id as they were; a choice moves focus on to the next box.
    focusNextChild();
}

bool TfmPayment::eventFilter(QObject *watched, QEvent *event)
{
    // A double click, or Return or Enter, on one of the four boxes opens that box's picker.
    const bool open = event->type() == QEvent::MouseButtonDblClick
        || (event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
    if (open && watched == AEdit)
        Pick(AEdit, u'A', AccountId);
    else if (open && watched == SettleEdit)
        Pick(SettleEdit, u'J', SettleId);
    else if (open && watched == SubjectEdit)
        Pick(SubjectEdit, u'A', PayableId);
    else if (open && watched == OpEdit)
        Pick(OpEdit, u'E', HandlerId);
    else
        return TfrmBaseForm::eventFilter(watched, event);
    // The event is consumed, so Enter does not also reach the dialog's default button.
    return true;
}

bool TfmPayment::BitBtn1Click()
{
    // say shows the message and returns false, so each refusal is a single return.
    const auto say = [](const QString &caption, const QString &text, const QString &icon = {}) {
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
        return false;
    };
    // A negative balance is refused outright, and one below Decimal(1, 3) counts as nothing to
    // pay.
    if (Balance < Decimal())
        return say(QStringLiteral("提示"), QStringLiteral("应付工资总额为负数,请做手工凭证调整。"));
    if (Balance < Decimal(1, 3))
        return say(QStringLiteral("提示"), QStringLiteral("应付工资总额为0,不能支付工资，请先进行工资分配或做手工凭证调整。"));
    const std::optional<Decimal> amount = ReadWageAmount(TotalEdit->text());
    // Paying less than the balance is allowed; paying more is refused and the balance is shown.
    if (amount && *amount > Balance)
        return say(QString(), QStringLiteral("你修改后的金额大于应发工资总额,请修改.\r\r应发工资总额为:") + WageAmountText(Balance));
    // Amount, account, payable subject and handler are required; the settlement id may stay empty.
    if (!amount || *amount <= Decimal() || AccountId.trimmed().isEmpty() || PayableId.trimmed().isEmpty() || HandlerId.trimmed().isEmpty())
        return say(QString(), QStringLiteral("数据无效，其中：会计科目、金额、经办人均不能空缺。"), QStringLiteral("error"));
    qint64 voucher = 0;
    int result = 0;
    QString message;
    try {
        DataModule1->GetAppServer().PayPayroll({.FirstDay = FirstDay(),
                                                .VoucherDate = DatePicker->date().toString(Qt::ISODate),
                                                .AccountID = AccountId,
                                                .PayableID = PayableId,
                                                .Handler = HandlerId,
                                                .Amount = WageAmount(*amount),
                                                .Settle = SettleId},
                                               voucher, result, message);
    } catch (const std::exception &) {
        // Any exception is reported as a lost connection; a nonzero result instead shows the
        // server's own message.
        return say(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("error"));
    }
    if (result != 0)
        return say(QStringLiteral("提示"), message);
    // One payment per opening of the dialog.
    BitBtn1->setEnabled(false);
    ShowPayrollVoucher(voucher, QStringLiteral("工资已支付成功！"));
    return true;
}

void TfmPayment::BitBtn3Click()
{
    int result = 0;
    QString message;
    try {
        // The undo names the month only by its first day; on success the balance is reloaded, so
        // the amount box again shows what is owed.
        DataModule1->GetAppServer().UndoPayrollPayment(FirstDay(), result, message);
    } catch (const std::exception &) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("提示信息"), message, QStringLiteral("myok"), QString(), QString());
        return;
    }
    LoadBalance();
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("重新支付成功！"), QStringLiteral("myok"), QString(), QString());
}

void ShowPayment(QWidget *parent)
{
    // The dialog opens only when PayrollLedgerOpen allows it; it runs modally, with its balance
    // loaded before exec.
    if (!PayrollLedgerOpen())
        return;
    TfmPayment dialog(parent);
    dialog.LoadBalance();
    dialog.exec();
}
