/*
 * Lets the operator edit one bank subject's opening balances from two sides: the bank journal
 * (server kind 1) and the bank's statement (server kind 2). ShowIniBankAdjust refuses to open
 * before the books are opened, then runs LockBankOpening, LoadBankOpening and ShowBankOpening in
 * that order and shows the dialog. Each side's adjusted balance is its opening plus the
 * outstanding items received minus those paid. Typing an opening sets m_modified and recomputes
 * that side through TakeOpening. Every exit and subject change passes SettleChanges, which can
 * save through SaveCashierOpening. While the cashier is started, labPrompt's visibility marks the
 * dialog read-only, and every save path tests it.
 */
#include "uIniBankAdjust.h"

#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "SubjectSelect.h"
#include "uDailyAccount.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

constexpr int kBankRootKind = 2;   // the subject selector's bank-deposit roots

// Editable boxes accept an optional minus sign, up to 13 integer digits and up to 4 decimals, so
// "-12.5" passes and "1.23456" stops at the fifth decimal. Read-only boxes get no validator
// because only the code writes them.
QLineEdit *AmountBox(QWidget *parent, bool editable)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setAlignment(Qt::AlignRight);
    box->setReadOnly(!editable);
    box->setMaxLength(14);
    if (editable)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,13}(\\.\\d{0,4})?")), box));
    return box;
}

} // namespace

TfrmIniBankAdjust::TfrmIniBankAdjust(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("银行存款期初录入"));
    // All six amounts start at zero at money scale, so the adjusted-total sums are defined before
    // any load.
    const Decimal zero(0, Decimal::kMoneyScale);
    m_journal = m_statement = m_bankIn = m_bankOut = m_coIn = m_coOut = zero;
    auto *grid = new QGridLayout(this);
    edtSubject = new QLineEdit(this);
    edtSubject->setReadOnly(true);
    edtSubject->setMinimumWidth(260);
    btnSubject = new QToolButton(this);
    btnSubject->setText(QStringLiteral("..."));
    grid->addWidget(new QLabel(QStringLiteral("银行存款科目"), this), 0, 0);
    grid->addWidget(edtSubject, 0, 1, 1, 3);
    grid->addWidget(btnSubject, 0, 4);
    edtBankTotal00 = AmountBox(this, true);
    // TakeOpening reads the Tag to pick the side it writes: 0 is the journal opening, 1 is the
    // statement opening.
    edtBankTotal00->setProperty("Tag", 0);
    edtBankIn = AmountBox(this, false);
    edtBankOut = AmountBox(this, false);
    edtBankAdjustTotal = AmountBox(this, false);
    edtCheckTotal00 = AmountBox(this, true);
    edtCheckTotal00->setProperty("Tag", 1);
    edtCoIn = AmountBox(this, false);
    edtCoOut = AmountBox(this, false);
    edtCheckAdjustTotal = AmountBox(this, false);
    grid->addWidget(new QLabel(QStringLiteral("银行日记账"), this), 1, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("银行对账单"), this), 1, 2, 1, 2, Qt::AlignCenter);
    const QList<std::tuple<QString, QLineEdit *, QString, QLineEdit *>> rows{
        {QStringLiteral("期初余额"), edtBankTotal00, QStringLiteral("期初余额"), edtCheckTotal00},
        {QStringLiteral("加：银收企未收"), edtBankIn, QStringLiteral("加：企收银未收"), edtCoIn},
        {QStringLiteral("减：银付企未付"), edtBankOut, QStringLiteral("减：企付银未付"), edtCoOut},
        {QStringLiteral("调整后余额"), edtBankAdjustTotal, QStringLiteral("调整后余额"), edtCheckAdjustTotal}};
    int r = 2;
    for (const auto &[left, leftBox, right, rightBox] : rows) {
        grid->addWidget(new QLabel(left, this), r, 0);
        grid->addWidget(leftBox, r, 1);
        grid->addWidget(new QLabel(right, this), r, 2);
        grid->addWidget(rightBox, r, 3);
        ++r;
    }
    btnCoNotIn = new QPushButton(QStringLiteral("企业未达账"), this);
    // The button's Tag is the kind that OpenItems hands to the journal list.
    btnCoNotIn->setProperty("Tag", 2);
    btnBankNotIn = new QPushButton(QStringLiteral("银行未达账"), this);
    btnBankNotIn->setProperty("Tag", 1);
    grid->addWidget(btnCoNotIn, r, 1);
    grid->addWidget(btnBankNotIn, r, 3);
    // Its visibility is set by LockBankOpening and doubles as the started flag tested by
    // SaveBankOpening, SettleChanges and btnOkClick.
    labPrompt = new QLabel(QStringLiteral("已启用，期初余额不能再修改！"), this);
    labPrompt->setStyleSheet(QStringLiteral("color: #C00000"));
    labPrompt->hide();
    grid->addWidget(labPrompt, r + 1, 0, 1, 5);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {btnOk, btnCancel}) {
        // With auto-default off, Enter in an amount field does not press 确定; the returnPressed
        // handler moves focus instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, r + 2, 0, 1, 5);

    connect(btnSubject, &QToolButton::clicked, this, &TfrmIniBankAdjust::edtSubjectButtonClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmIniBankAdjust::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCoNotIn, &QPushButton::clicked, this, [this] { OpenItems(btnCoNotIn->property("Tag").toInt()); });
    connect(btnBankNotIn, &QPushButton::clicked, this, [this] { OpenItems(btnBankNotIn->property("Tag").toInt()); });
    for (QLineEdit *edit : {edtBankTotal00, edtCheckTotal00}) {
        // textEdited fires only on user typing, not on setText, so loading and showing amounts
        // never mark the form modified.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            m_modified = true;
            TakeOpening(edit);
        });
        // On leaving, the text is reformatted; text that cannot be read becomes zero. The value
        // itself was already taken on each keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            edit->setText(AmountFieldText(ReadAmountText(edit->text()).value_or(Decimal(0, Decimal::kMoneyScale))));
        });
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    FormCreate();
}

void TfrmIniBankAdjust::LockBankOpening()
{
    const bool started = !IsCashierNotStarted();
    edtBankTotal00->setReadOnly(started);
    edtCheckTotal00->setReadOnly(started);
    labPrompt->setVisible(started);
}

void TfrmIniBankAdjust::LoadBankOpening()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The search prefix is the chosen subject's id, or else the default bank root from the
        // server parameter. FirstLeafSubject, asked with kind 1, then picks the leaf that is
        // shown.
        const QString prefix =
            m_subject.Count() > 0 ? m_subject.GetSelfID(0) : GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
        const TCashierSubject subject = FirstLeafSubject(prefix, 1);
        // The list is rebuilt with at most one entry. When no leaf is found it stays empty, and
        // the save and load calls below get an empty id.
        m_subject.Clear();
        if (subject.Found())
            m_subject.Add(subject.SelfID, QStringLiteral("\"%1\"").arg(subject.LongName), subject.CodeName, 0);
        edtSubject->setText(subject.Found() ? subject.CodeName + QStringLiteral(" - ") + subject.LongName : QString());
        int result = 0;
        // Kind 1 fills the journal opening and kind 2 fills the statement opening.
        DataModule1->GetAppServer().GetInitialBankBalance(1, subject.SelfID, m_journal, result);
        DataModule1->GetAppServer().GetInitialBankBalance(2, subject.SelfID, m_statement, result);
        LoadBankAdjustments();
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void TfrmIniBankAdjust::LoadBankAdjustments()
{
    const QString subject = m_subject.Count() > 0 ? m_subject.GetSelfID(0) : QString();
    int result = 0;
    // Kind 1 returns the bank-side outstanding items (received and paid) that adjust the journal.
    // Kind 2 returns the company-side items that adjust the statement.
    DataModule1->GetAppServer().GetInitialBankAdjust(1, subject, m_bankIn, m_bankOut, result);
    DataModule1->GetAppServer().GetInitialBankAdjust(2, subject, m_coIn, m_coOut, result);
}

void TfrmIniBankAdjust::ShowBankOpening()
{
    edtBankTotal00->setText(AmountFieldText(m_journal));
    edtCheckTotal00->setText(AmountFieldText(m_statement));
    edtBankIn->setText(AmountFieldText(m_bankIn));
    edtBankOut->setText(AmountFieldText(m_bankOut));
    edtCoIn->setText(AmountFieldText(m_coIn));
    edtCoOut->setText(AmountFieldText(m_coOut));
    // For example, a journal opening of 1000 with 200 received and 50 paid by the bank shows 1150.
    edtBankAdjustTotal->setText(AmountFieldText(m_journal + m_bankIn - m_bankOut));
    edtCheckAdjustTotal->setText(AmountFieldText(m_statement + m_coIn - m_coOut));
}

void TfrmIniBankAdjust::TakeOpening(QLineEdit *edit)
{
    const Decimal value = ReadAmountText(edit->text()).value_or(Decimal(0, Decimal::kMoneyScale));
    if (edit->property("Tag").toInt() == 0) {
        m_journal = value;
        edtBankAdjustTotal->setText(AmountFieldText(m_journal + m_bankIn - m_bankOut));
    } else {
        m_statement = value;
        edtCheckAdjustTotal->setText(AmountFieldText(m_statement + m_coIn - m_coOut));
    }
}

bool TfrmIniBankAdjust::SaveBankOpening()
{
    // Once started there is nothing to save, and this counts as success so callers may close.
    if (labPrompt->isVisible())
        return true;
    if (m_subject.Count() == 0)
        return false;
    // The journal is saved first, then the statement. The loop stops at the first failure and
    // leaves m_modified set, so the operator is asked again.
    for (const auto &[kind, amount] : {std::pair{1, m_journal}, std::pair{2, m_statement}})
        if (!SaveCashierOpening(kind, m_subject.GetSelfID(0), m_subject.GetLongName(0), amount))
            return false;
    m_modified = false;
    return true;
}

bool TfrmIniBankAdjust::SettleChanges()
{
    // Nothing typed, or the openings are read-only: the caller may proceed.
    if (!m_modified || labPrompt->isVisible())
        return true;
    // Cancel keeps the operator in the dialog. Yes proceeds only if the save succeeds. No drops
    // the typed values by clearing the flag.
    switch (AskYesNoCancel(QStringLiteral("数据已改变，是否存盘？"))) {
    case TAnswer::Cancel:
        return false;
    case TAnswer::Yes:
        return SaveBankOpening();
    case TAnswer::No:
        m_modified = false;
        return true;
    }
    return true;
}

void TfrmIniBankAdjust::OpenItems(int Kind)
{
    // The list is modal and opened on opening items for the current subject; the items may be
    // changed there.
    ShowDailyAccount(Kind, true, m_subject.Count() > 0 ? m_subject.GetSelfID(0) : QString(), this);
    // The adjustments are reloaded after the list closes. The TakeOpening calls then recompute
    // both adjusted totals from the typed openings and the new items.
    LoadBankAdjustments();
    // The typed openings stay as they are.
    const QString journal = edtBankTotal00->text(), statement = edtCheckTotal00->text();
    ShowBankOpening();
    edtBankTotal00->setText(journal);
    edtCheckTotal00->setText(statement);
    TakeOpening(edtBankTotal00);
    TakeOpening(edtCheckTotal00);
}

void TfrmIniBankAdjust::edtSubjectButtonClick()
{
    // Changes are settled first, because loading another subject replaces every amount.
    if (!SettleChanges())
        return;
    // The picker works on a copy, so cancelling it, or choosing nothing, keeps the current
    // subject.
    TSubjectList chosen = m_subject;
    if (!SelectSubjectList(chosen, kBankRootKind, false, false) || chosen.Count() == 0)
        return;
    m_subject = chosen;
    LoadBankOpening();
    ShowBankOpening();
    // A freshly loaded subject counts as unmodified.
    m_modified = false;
}

void TfrmIniBankAdjust::btnOkClick()
{
    // The dialog closes when there is nothing to save, when the openings are locked, or when
    // saving succeeds; a failed save keeps it open.
    if (!m_modified || labPrompt->isVisible() || SaveBankOpening()) {
        accept();
    }
}

void TfrmIniBankAdjust::reject()
{
    // The base reject runs only when SettleChanges lets the operator leave.
    if (SettleChanges())
        TfrmBaseEditForm::reject();
}

void ShowIniBankAdjust(QWidget *parent)
{
    // Opening balances cannot be entered before the books are opened.
    if (IsLedgerNotOpened()) {
        ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
        return;
    }
    try {
        // Construction or anything thrown outside LoadBankOpening's own catch is reported through
        // ShowFormCreationError.
        TfrmIniBankAdjust form(parent);
        form.LockBankOpening();
        form.LoadBankOpening();
        form.ShowBankOpening();
        form.exec();
    } catch (const std::exception &e) {
        ShowFormCreationError(e);
    }
}
