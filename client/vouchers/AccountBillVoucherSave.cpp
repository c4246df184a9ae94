// The voucher window's side of saving: what is typed goes into the document, the document's
// checks are told as messages, and the saver's outcome is shown.

#include "uAccountBillVoucherForm.h"

#include "AccountingPeriods.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "StringExGrid.h"
#include "VoucherGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// Check refusals: a beep and an error box with the stop icon.
void Refuse(const QString &text)
{
    QApplication::beep();
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// Refusals from the save step itself: an information box with no beep.
void SaveRefused(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

// Empty when the date lies in the current period. Otherwise, for example with a date in period 3
// while period 5 is current, it names period 3 with its start and end dates and the current period
// 5. A date with no period (0) is reported against the whole year, from the start of period 1 to
// the end of period 12.
QString DatePeriodNote(const QString &date)
{
    const int period = PeriodOfDate(date);
    const int current = GetCurrentPeriod();
    if (period == current)
        return QString();
    QString start, end;
    if (period == 0) {
        QString unused;
        GetPeriodDates(1, start, unused);
        GetPeriodDates(12, unused, end);
        return QStringLiteral("凭证日期 %1 不在本会计年度（%2 至 %3）内").arg(date, start, end);
    }
    GetPeriodDates(period, start, end);
    return QStringLiteral("凭证日期 %1 在第%2期（%3 至 %4），当前会计期间是第%5期")
        .arg(date, IntToStr2(period), start, end, IntToStr2(current));
}

void TfrmBill_AccountForm::TakeEdits()
{
    TakeHeadBoxes();
    TakeLines();
}

void TfrmBill_AccountForm::TakeHeadBoxes()
{
    Head.Date = date_edit->text();
    Head.Number = StrToIntLead(number_edit->text());
    Head.Attachments = StrToIntLead(attach_edit->text());
    Head.Remark = base_edit->text();
}

void TfrmBill_AccountForm::TakeLines()
{
    // A line holds one side only: the debit when it has one.
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLine &line = Lines[row];
        line.Comment = normal_grid->GetAbstract(row);
        // The amounts as the grid holds them, exactly.
        const Decimal debit = normal_grid->GetDebit(row);
        // Example: a row typed with debit 100 and lend 50 keeps debit 100 and lend 0; a row with
        // debit 0 keeps its lend.
        const bool onDebit = !debit.isZero();
        line.DebitTotal = onDebit ? debit : Decimal(0, Decimal::kMoneyScale);
        line.LendTotal = onDebit ? Decimal(0, Decimal::kMoneyScale) : normal_grid->GetLend(row);
        // A row without an account loses its unit and takes no foreign amounts.
        if (line.AccountID.isEmpty()) {
            line.ClientID.clear();
            continue;
        }
        const Decimal rate = normal_grid->GetOutRate(row);
        // With a zero rate the line's foreign fields keep whatever they held.
        if (rate.isZero())
            continue;
        const Decimal amount = normal_grid->GetOutAmount(row);
        line.ForeignRate = rate;
        // The foreign amount goes to the same side as the local amount.
        line.DebitForeignTotal = onDebit ? amount : Decimal();
        line.LendForeignTotal = onDebit ? Decimal() : amount;
    }
    // Lines past the grid's last row are dropped, so deleted rows do not reach the save.
    Lines.Truncate(normal_grid->RowCount());
}

// Returns true when the document refused the entries, after showing why; false lets the caller go
// on. The voucher type is the last one in VoucherTypes whose vtid matches Head.CountType, or null
// when none does.
bool TfrmBill_AccountForm::CheckVoucherEntries()
{
    const TVoucherType *type = nullptr;
    for (const TVoucherType &t : VoucherTypes)
        if (t.vtid == Head.CountType)
            type = &t;
    const auto refusal = Document.Check(type, [this](const QString &id) { return SubjectFlags(id); });
    if (!refusal)
        return false;
    Refuse(refusal->Text);
    // Callers put focus back on CurrentEdit, so a refusal about the date lands the operator in the
    // date box.
    if (refusal->AtDate)
        CurrentEdit = date_edit;
    return true;
}

bool TfrmBill_AccountForm::SaveVoucher()
{
    // Whether a stored voucher may still be changed (audited, another maker's, made by a
    // business document) is the server's to say: its refusal is shown as it answers.
    // A date outside the year has no period to be saved in: the server refuses its head.
    if (PeriodOfDate(Head.Date) == 0) {
        SaveRefused(DatePeriodNote(Head.Date) + QStringLiteral("，不能保存！"));
        CurrentEdit = date_edit;
        return false;
    }
    if (!Document.ForeignAmountsAgree()) {
        SaveRefused(QStringLiteral("外币与本币的差额过大，不能保存！"));
        return false;
    }
    // A taken number is replaced with the next free one and the save stops, so the operator saves
    // again under the new number.
    if (m_saver.NumberTaken(Document)) {
        SaveRefused(QStringLiteral("凭证编号重复，点确定生成新的编号!"));
        SetNextNumber(Head.KindCode);
        return false;
    }
    // Only a myok answer lets a voucher with profit and income lines go on to the saver.
    if (Document.HasProfitAndIncomeLines() &&
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("该凭证有本年利润及收支类科目，将被作为结转损益类凭证，请\r确定是否要继续？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return false;
    // The saver calls back with the staged voucher's ID so the cash-flow assignment is stored
    // against it.
    const TVoucherSaveResult result = m_saver.Save(Document, [this](int StagedID) {
        return SaveCashFlowAssignment(StagedID, Document.CashFlow.Mode, *CashFlowGrid);
    });
    if (result.outcome != TVoucherSaveResult::Saved) {
        TellSaveFailure(result);
        return false;
    }
    // On success the changed flag and the cash-flow grid's Tag are reset before VoucherSaved is
    // sent and the status line is set.
    Modified = false;
    CashFlowGrid->setProperty("Tag", 0);
    emit VoucherSaved(result.id);
    TellSaved(result.id);
    return true;
}

void TfrmBill_AccountForm::TellSaveFailure(const TVoucherSaveResult &result)
{
    switch (result.outcome) {
    case TVoucherSaveResult::NotStaged:
        SaveRefused(QStringLiteral("保存失败，请稍候重试！"));
        break;
    case TVoucherSaveResult::Refused:
        ShowMessageForm(QStringLiteral("保存错误"), result.Message, QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        break;
    case TVoucherSaveResult::SplitRefused:   // its sender told why
    case TVoucherSaveResult::Saved:
        break;
    }
}

void TfrmBill_AccountForm::TellSaved(int SavedID)
{
    // The window goes straight on to a new voucher: without this line a save leaves no trace.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // If the number cannot be read back, no status line is shown.
    if (!OpenSqlIntoDataSet(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(SavedID), ds))
        return;
    const int number = ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
    ds->Close();
    const QString note = DatePeriodNote(Head.Date);
    // The number is padded to four digits: voucher 7 shows as 0007, and an empty answer as 0000.
    TellStatus(QStringLiteral("已保存 %1字第%2号凭证").arg(lblVoucherType->text()).arg(number, 4, 10, QLatin1Char('0'))
               + (note.isEmpty() ? QString() : QStringLiteral("；") + note));
}

void TfrmBill_AccountForm::TellStatus(const QString &text)
{
    // The text is dropped when the window is not inside a QMainWindow.
    if (auto *main = qobject_cast<QMainWindow *>(window()))
        main->statusBar()->showMessage(text);
}

void TfrmBill_AccountForm::TellWorkingDateOutsidePeriod()
{
    QString start, end;
    if (!GetCurrentPeriodDates(start, end))
        return;
    const QString working = DataModule1->GetWorkingDateText();
    // Dates compare as text, which follows date order only for fixed-width, year-first texts.
    if (working >= start && working <= end)
        return;
    const QString hint = QStringLiteral("新凭证的日期取登录日期 %1，不在当前会计期间（第%2期：%3 至 %4）内；登录日期在登录时设定。")
                             .arg(working, IntToStr2(GetCurrentPeriod()), start, end);
    TellStatus(hint);
    // The hint is about the date the window chose: it goes once the operator types his own.
    if (auto *main = qobject_cast<QMainWindow *>(window()))
        connect(
            date_edit, &QLineEdit::textEdited, main,
            [bar = main->statusBar(), hint] {
                // Only this hint is cleared, so a newer status message stays; the connection ends
                // after the first edit.
                if (bar->currentMessage() == hint)
                    bar->clearMessage();
            },
            Qt::SingleShotConnection);
}

bool TfrmBill_AccountForm::SaveAsDraft()
{
    if (Mode == u'I')
        return false;
    focusNextChild();
    TakeEdits();
    // The draft this window was opened on is replaced, not copied.
    const int replaced = Head.State == u'B' && Head.Unfinished ? Head.BillID : 0;
    const TVoucherSaveResult result = m_saver.SaveDraft(Document, replaced);
    if (result.outcome != TVoucherSaveResult::Saved) {
        TellSaveFailure(result);
        return false;
    }
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("凭证已经存为草稿！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
    // After a draft or a save the window opens a blank voucher.
    LoadVoucher(Head.KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
    return true;
}

void TfrmBill_AccountForm::acSaveExecute()
{
    if (Mode == u'I')
        return;
    focusNextChild();
    TakeEdits();
    if (CheckVoucherEntries()) {
        // A refused check puts the window in mode E before focus returns to the named box.
        Mode = u'E';
        if (CurrentEdit)
            CurrentEdit->setFocus();
        return;
    }
    if (!SaveVoucher())
        return;
    LoadVoucher(Head.KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
}
