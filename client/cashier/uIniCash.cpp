/*
 * Lets the operator edit the opening balance of one cash subject. ShowIniCash refuses to open
 * before the books are opened, then runs LoadIniCash and SetReadOnlyState and shows the dialog.
 * LoadIniCash takes the first leaf under the chosen subject, or under the default cash root, and
 * shows its stored opening. Typing sets m_modified. TakeBalance parses the text into m_balance and
 * reformats it. Saving goes through SaveCashierOpening with kind 0. Cancel, Esc and closing the
 * window all pass SettleChanges, while labPrompt's visibility marks the started, read-only state.
 */
#include "uIniCash.h"

#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "SubjectSelect.h"
#include "uDataModule1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

constexpr int kCashKind = 0;
constexpr int kCashRootKind = 1;   // the subject selector's cash roots

} // namespace

TfrmIniCash::TfrmIniCash(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("现金期初录入"));
    auto *grid = new QGridLayout(this);
    edtSubject = new QLineEdit(this);
    edtSubject->setReadOnly(true);
    edtSubject->setMinimumWidth(220);
    btnSubject = new QToolButton(this);
    btnSubject->setText(QStringLiteral("..."));
    edtBalance = new QLineEdit(QStringLiteral("0"), this);
    edtBalance->setAlignment(Qt::AlignRight);
    // Digits and one decimal point: an opening is a debit balance.
    edtBalance->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}(\\.\\d{0,4})?")), this));
    labPrompt = new QLabel(QStringLiteral("已启用，期初余额不能再修改！"), this);
    labPrompt->setStyleSheet(QStringLiteral("color: #C00000"));
    labPrompt->hide();
    auto *subjectLabel = new QLabel(QStringLiteral("现金科目"), this);
    auto *balanceLabel = new QLabel(QStringLiteral("现金余额"), this);
    subjectLabel->setBuddy(edtSubject);
    balanceLabel->setBuddy(edtBalance);
    grid->addWidget(subjectLabel, 0, 0);
    grid->addWidget(edtSubject, 0, 1);
    grid->addWidget(btnSubject, 0, 2);
    grid->addWidget(balanceLabel, 1, 0);
    grid->addWidget(edtBalance, 1, 1, 1, 2);
    grid->addWidget(labPrompt, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(btnSubject, &QToolButton::clicked, this, &TfrmIniCash::btnSubjectClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmIniCash::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only on user typing, so LoadIniCash's setText never marks the form
    // modified.
    connect(edtBalance, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    // editingFinished also fires when focus leaves the field, so the balance is taken before any
    // button acts.
    connect(edtBalance, &QLineEdit::editingFinished, this, &TfrmIniCash::TakeBalance);
    // The filter below handles Enter in this field.
    edtBalance->installEventFilter(this);
    FormCreate();
}

void TfrmIniCash::LoadIniCash()
{
    // The search starts from the chosen subject's id, or else from the default cash root named by
    // the server parameter.
    const QString prefix = m_subject.Count() > 0 ? m_subject.GetSelfID(0)
                                                 : GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const TCashierSubject subject = FirstLeafSubject(prefix, kCashKind);
    m_subject.Clear();
    if (subject.Found())
        m_subject.Add(subject.SelfID, QStringLiteral("\"%1\"").arg(subject.LongName), subject.CodeName, 0);
    m_balance = subject.Opening;
    edtSubject->setText(subject.Found() ? subject.CodeName + QStringLiteral(" - ") + subject.LongName : QString());
    edtBalance->setText(AmountFieldText(m_balance));
    // A freshly loaded subject counts as unmodified.
    m_modified = false;
}

void TfrmIniCash::SetReadOnlyState()
{
    const bool started = !IsCashierNotStarted();
    edtBalance->setReadOnly(started);
    labPrompt->setVisible(started);
}

void TfrmIniCash::TakeBalance()
{
    // Empty or unreadable text becomes zero.
    m_balance = ReadAmountText(edtBalance->text()).value_or(Decimal(0, Decimal::kMoneyScale));
    edtBalance->setText(AmountFieldText(m_balance));
}

bool TfrmIniCash::SaveIniCash()
{
    // Once started there is nothing to save, and this counts as success so the dialog can close.
    if (labPrompt->isVisible())
        return true;
    if (m_subject.Count() == 0)
        return false;
    if (!SaveCashierOpening(kCashKind, m_subject.GetSelfID(0), edtSubject->text(), m_balance))
        return false;
    m_modified = false;
    return true;
}

bool TfrmIniCash::SettleChanges()
{
    if (!m_modified)
        return true;
    switch (AskYesNoCancel(QStringLiteral("数据已改变，是否存盘？"))) {
    case TAnswer::Cancel:
        return false;
    case TAnswer::Yes:
        // The balance is taken first, so text typed but not yet left is what gets saved.
        TakeBalance();
        return SaveIniCash();
    case TAnswer::No:
        m_modified = false;
        return true;
    }
    return true;
}

void TfrmIniCash::btnSubjectClick()
{
    if (!SettleChanges())
        return;
    TSubjectList chosen = m_subject;
    // The picker works on a copy, so cancelling it or choosing nothing keeps the current subject.
    if (!SelectSubjectList(chosen, kCashRootKind, false, false) || chosen.Count() == 0)
        return;
    m_subject = chosen;
    LoadIniCash();
}

void TfrmIniCash::btnOkClick()
{
    // The last typing is taken before the modified flag decides whether to save.
    TakeBalance();
    if (!m_modified || SaveIniCash()) {
        accept();
    }
}

void TfrmIniCash::reject()
{
    if (SettleChanges())
        TfrmBaseEditForm::reject();
}

bool TfrmIniCash::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the balance moves on to 确定.
    if (watched == edtBalance && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here and focus jumps to 确定, not to the next field.
            TakeBalance();
            btnOk->setFocus();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowIniCash(QWidget *parent)
{
    if (IsLedgerNotOpened()) {
        ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
        return;
    }
    // LoadIniCash runs before SetReadOnlyState, so the balance is loaded first and then locked if
    // the cashier is started.
    TfrmIniCash form(parent);
    form.LoadIniCash();
    form.SetReadOnlyState();
    form.exec();
}
