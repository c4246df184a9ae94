/*
 * Builds the bank reconciliation's three modal dialogs and the free functions that run them. The
 * conditions dialog maps the TBankCheckCondition bits onto check boxes and back. The cancel dialog
 * turns the caller's cashier date strings into date pickers and hands back ISO dates. The result
 * box shows the four totals and whether they balance. Each Show function builds its dialog on the
 * stack and runs exec; it writes back to the caller's reference arguments only when the dialog is
 * accepted, so a cancel leaves them as they were. In the first two functions, a std::exception
 * during creation is reported through ShowFormCreationError and counts as a cancel.
 */
#include "uBankCheckDialogs.h"

#include "CashierCommon.h"
#include "LedgerAmounts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stretch goes in first and takes the spare width, so the buttons sit at the right edge in the
// order given.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

// Used by the cancel dialog for both ends of its range: a date-only display with a popup calendar.
QDateEdit *DatePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TfrmAutoCheckCond::TfrmAutoCheckCond(int Flags, QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("自动对账条件"));
    auto *layout = new QVBoxLayout(this);
    chkTotal = new QCheckBox(QStringLiteral("&1. 金额相等"), this);
    chkDate = new QCheckBox(QStringLiteral("&2. 结算日期相同"), this);
    chkType = new QCheckBox(QStringLiteral("&3. 结算方式一致"), this);
    chkNo = new QCheckBox(QStringLiteral("&4. 结算号相同"), this);
    // The amount is always a condition.
    chkTotal->setChecked(true);
    // Disabling the box keeps the user from unticking it; Flags() adds bcAmount whatever the box
    // shows.
    chkTotal->setEnabled(false);
    // Each box reads only its own bit, so the incoming bcAmount bit plays no part. For example,
    // Flags 6 (bcDate | bcMode) ticks the date and mode boxes and leaves the number box clear.
    chkDate->setChecked(Flags & bcDate);
    chkType->setChecked(Flags & bcMode);
    chkNo->setChecked(Flags & bcNumber);
    for (QCheckBox *box : {chkTotal, chkDate, chkType, chkNo})
        layout->addWidget(box);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    layout->addLayout(ButtonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

int TfrmAutoCheckCond::Flags() const
{
    // Rebuilds the flags from the boxes, always including bcAmount, so the result lies between 1
    // and 15; for example, date and number ticked gives 1 | 2 | 8 = 11.
    return bcAmount | (chkDate->isChecked() ? bcDate : 0) | (chkType->isChecked() ? bcMode : 0) | (chkNo->isChecked() ? bcNumber : 0);
}

// Leaves the two pickers unset; ShowCancelCheck fills them from the caller's range before showing
// the dialog.
TfrmCancelCheck::TfrmCancelCheck(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("取消对账"));
    auto *layout = new QVBoxLayout(this);
    auto *range = new QHBoxLayout;
    dtpStartDate = DatePicker(this);
    dtpEndDate = DatePicker(this);
    range->addWidget(new QLabel(QStringLiteral("取消"), this));
    range->addWidget(dtpStartDate);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(dtpEndDate);
    range->addWidget(new QLabel(QStringLiteral("所对的账"), this));
    layout->addLayout(range);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    layout->addLayout(ButtonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TfrmMultiMsgBox::TfrmMultiMsgBox(bool IsAuto, const TBankCheckTotals &Totals, QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("多功能提示框"));
    auto *layout = new QVBoxLayout(this);
    // Only this title tells an automatic run from a manual one; the grid below is the same for
    // both.
    labTitle = new QLabel(IsAuto ? QStringLiteral("自动对账已完成，其中") : QStringLiteral("手动对账已完成，其中"), this);
    layout->addWidget(labTitle);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("借方金额"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("贷方金额"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("银行日记账"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("银行对账单"), this), 2, 0);
    // Row 1 holds the journal's totals and row 2 the statement's; column 1 is debit and column 2
    // credit. The labels are filled once here and never updated.
    labDailyDebit = new QLabel(AmountFieldText(Totals.JournalDebit), this);
    labDailyLend = new QLabel(AmountFieldText(Totals.JournalCredit), this);
    labCheckDebit = new QLabel(AmountFieldText(Totals.StatementDebit), this);
    labCheckLend = new QLabel(AmountFieldText(Totals.StatementCredit), this);
    grid->addWidget(labDailyDebit, 1, 1);
    grid->addWidget(labDailyLend, 1, 2);
    grid->addWidget(labCheckDebit, 2, 1);
    grid->addWidget(labCheckLend, 2, 2);
    layout->addLayout(grid);
    // Only the success text gets a colour; the failure text keeps the default style.
    const bool balanced = Totals.Balanced();
    labCheckHint = new QLabel(balanced ? QStringLiteral("日记账与对账单金额相符，对账成功") : QStringLiteral("日记账与对账单金额不符，对账失败"), this);
    if (balanced)
        labCheckHint->setStyleSheet(QStringLiteral("color: green"));
    layout->addWidget(labCheckHint);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    layout->addLayout(ButtonRow({btnOk}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

bool ShowAutoCheckCond(int &Flags)
{
    try {
        // The dialog presets its boxes from the caller's flags, so the user starts from the
        // previous choice.
        TfrmAutoCheckCond dialog(Flags);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Reached only on acceptance, so a cancel leaves the caller's flags untouched.
        Flags = dialog.Flags();
        return true;
    } catch (const std::exception &e) {
        ShowFormCreationError(e);
        return false;
    }
}

bool ShowCancelCheck(QString &Start, QString &End)
{
    try {
        TfrmCancelCheck dialog;
        // The caller's strings go through CashierDateToDays to Julian day numbers and then to
        // QDate, so the pickers open on the current range.
        dialog.dtpStartDate->setDate(QDate::fromJulianDay(CashierDateToDays(Start, true)));
        dialog.dtpEndDate->setDate(QDate::fromJulianDay(CashierDateToDays(End, true)));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Both ends come back in Qt::ISODate form (yyyy-MM-dd) and are written only after
        // acceptance.
        Start = dialog.dtpStartDate->date().toString(Qt::ISODate);
        End = dialog.dtpEndDate->date().toString(Qt::ISODate);
        return true;
    } catch (const std::exception &e) {
        ShowFormCreationError(e);
        return false;
    }
}

// Has no try block, so an exception while building the box reaches the caller; the box has only an
// OK button, so exec's result is not used.
void ShowBankCheckResult(bool IsAuto, const TBankCheckTotals &Totals)
{
    TfrmMultiMsgBox box(IsAuto, Totals);
    box.exec();
}
