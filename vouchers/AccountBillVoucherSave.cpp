// The voucher window's checks and its save through the server's staged protocol: number
// check, then head, one line procedure per line and the finish of a new voucher in one round
// trip (the replace of a stored one, or a split to save, follows as calls of their own).

#include "uAccountBillVoucherForm.h"

#include "AccountingPeriods.h"
#include "DataFields.h"
#include "SocketConnection.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "VoucherCustomItems.h"
#include "StringExGrid.h"
#include "VoucherGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {

void Refuse(const QString &text)
{
    QApplication::beep();
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// 存为草稿's operation (ours alone): (staged id, the draft it replaces or 0; var message) ->
// the draft's id or a negative code.
int SaveVoucherDraft(int StagedID, int DraftID, QString &Message)
{
    return DataModule1->GetAppServer().SaveVoucherDraft(StagedID, DraftID, Message);
}

void SaveRefused(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Amounts reach the line procedure with four decimals.
double FourDecimals(double value) { return FormatFixed(value, 4).toDouble(); }

QStringList ListEntries(const QString &a, const QString &b)
{
    QStringList entries;
    for (const QString &list : {a, b})
        for (const QString &entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!entry.trimmed().isEmpty())
                entries << entry.trimmed();
    return entries;
}

// An entry names a subject and everything under it: it matches a subject id that begins
// with it.
bool AnyUnder(const QStringList &entries, const QStringList &subjects)
{
    for (const QString &entry : entries)
        for (const QString &subject : subjects)
            if (subject.startsWith(entry))
                return true;
    return false;
}

} // namespace

void TfrmBill_AccountForm::SyncLineAmounts()
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLine &line = Lines[row];
        if (line.AccountID.isEmpty())
            continue;
        const double debit = normal_grid->GetDebit(row);
        if (std::abs(debit) >= ZeroTolerance) {
            line.DebitTotal = debit;
            line.LendTotal = 0;
        } else {
            line.DebitTotal = 0;
            line.LendTotal = normal_grid->GetLend(row);
        }
    }
}

bool TfrmBill_AccountForm::CheckVoucherEntries()
{
    if (IsInvalidDateText(date_edit->text()) || DateTextToDays(date_edit->text(), false) == 0) {
        Refuse(QStringLiteral("输入日期错误！"));
        CurrentEdit = date_edit;
        return true;
    }
    int valid = 0;
    for (int n = 1; n <= normal_grid->RowCount(); ++n) {
        TVoucherLine &line = Lines[n];
        if (line.AccountID.isEmpty()) {
            line.ClientID.clear();
            continue;
        }
        if (SubjectBusinessKind(line.AccountID) != u' ' && line.ClientID.isEmpty()) {
            Refuse(QStringLiteral("第 %1 行录入错误,应收应付款必须和单位挂钩！").arg(n));
            return true;
        }
        if (std::abs(normal_grid->GetDebit(n)) < ZeroTolerance && std::abs(normal_grid->GetLend(n)) < ZeroTolerance) {
            Refuse(QStringLiteral("第 %1 行录入错误!").arg(n));
            return true;
        }
        ++valid;
    }
    if (!CheckRequiredCustomItems())
        return true;
    if (!CheckVoucherTypeLimits())
        return true;
    const double debit = normal_grid->GetDebitTotal(), credit = normal_grid->GetLendTotal();
    if (std::abs(debit - credit) > ZeroTolerance) {
        Refuse(QStringLiteral("借贷方不等，不能保存!"));
        return true;
    }
    if (GetSysOption(31) && (std::abs(debit) < ZeroTolerance || std::abs(credit) < ZeroTolerance)) {
        Refuse(QStringLiteral("借贷方必须都要有金额才能保存!"));
        return true;
    }
    if (valid == 0) {
        Refuse(QStringLiteral("没有有效数据!"));
        return true;
    }
    return false;
}

bool TfrmBill_AccountForm::CheckRequiredCustomItems()
{
    // Every line against its own subject: a required custom item the subject carries must hold
    // a value.
    QList<TCustomItemDef> defs;
    bool defsRead = false;
    for (int n = 1; n <= normal_grid->RowCount(); ++n) {
        const TVoucherLine &line = Lines[n];
        const TSubjectAuxFlags *flags = line.AccountID.isEmpty() ? nullptr : SubjectFlags(line.AccountID);
        if (!flags || !flags->HasCustomItems())
            continue;
        if (!defsRead) {
            defs = ReadCustomItemDefs();
            defsRead = true;
        }
        for (int k = 0; k < std::min<qsizetype>(16, defs.size()); ++k) {
            if (!defs[k].Required || !flags->CustomItemSelected(k + 1))
                continue;
            const bool numeric = k >= 10 && k <= 13;
            if (!numeric && line.CustomItems[k].trimmed().isEmpty()) {
                Refuse(QStringLiteral("第 %1 行录入错误,必须输入自定义项%2！").arg(n).arg(defs[k].ItemName));
                return false;
            }
        }
    }
    return true;
}

bool TfrmBill_AccountForm::CheckVoucherTypeLimits()
{
    const TVoucherType *type = nullptr;
    for (const TVoucherType &t : VoucherTypes)
        if (t.vtid == CountType)
            type = &t;
    if (!type)
        return true;
    QStringList debits, credits;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString subject = Lines[row].AccountID.trimmed();
        if (subject.isEmpty())
            continue;
        if (std::abs(normal_grid->GetDebit(row)) > ZeroTolerance)
            debits << subject;
        if (std::abs(normal_grid->GetLend(row)) > ZeroTolerance)
            credits << subject;
    }
    struct Rule {
        QStringList entries;
        const QStringList *side;
        bool mustContain;
        const char *text;
    };
    const Rule rules[] = {
        {ListEntries(type->dContain, type->dlContain), &debits, true, "的借方必须包含下列科目之一"},
        {ListEntries(type->lContain, type->dlContain), &credits, true, "的贷方必须包含下列科目之一"},
        {ListEntries(type->dNotContain, type->dlNotContain), &debits, false, "的借方不能包含下列任何科目"},
        {ListEntries(type->lNotContain, type->dlNotContain), &credits, false, "的贷方不能包含下列任何科目"},
    };
    for (const Rule &rule : rules) {
        if (rule.entries.isEmpty() || AnyUnder(rule.entries, *rule.side) == rule.mustContain)
            continue;
        QStringList names;
        int result = -1;
        DataModule1->GetAppServer().PrepareSubjectList(rule.entries.join(QLatin1Char(',')), 0,
                                                       DataModule1->GetOperatorID(), result);
        TClientDataSet *ds = DataModule1->QueryDataSet;
        ds->Close();
        ds->SetData(ds->DataRequest(QVariant()));
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(QStringLiteral("LongName")).AsString();
        ds->Close();
        ShowMessageForm(QStringLiteral("错误"),
                        Label3->text() + QString::fromUtf8(rule.text) + QStringLiteral("\r") + QStringLiteral("   ") +
                            names.join(QStringLiteral("\r   ")),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    return true;
}

bool TfrmBill_AccountForm::CheckForeignAmounts()
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLine &line = Lines[row];
        const double rate = normal_grid->GetOutRate(row);
        if (line.AccountID.isEmpty() || rate == 0)
            continue;
        const double amount = normal_grid->GetOutAmount(row);
        if (normal_grid->GetDebit(row) != 0) {
            line.DebitForeignTotal = amount;
            line.LendForeignTotal = 0;
        } else {
            line.DebitForeignTotal = 0;
            line.LendForeignTotal = amount;
        }
        const bool debit = line.DebitTotal != 0;
        const double local = debit ? line.DebitTotal : line.LendTotal;
        const double foreign = debit ? line.DebitForeignTotal : line.LendForeignTotal;
        const double gap = rate > 1 ? std::abs(local / rate - foreign) : std::abs(rate * foreign - local);
        if (gap > 0.005)
            return false;
    }
    return true;
}

bool TfrmBill_AccountForm::HasProfitAndIncomeLines()
{
    const QString incomeRoot = AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID")).left(5);
    bool profit = false, income = false;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString subject = Lines[row].AccountID;
        if (subject.isEmpty())
            continue;
        profit = profit || subject.left(10) == QLatin1String("0000500002");
        income = income || (!incomeRoot.isEmpty() && subject.left(5) == incomeRoot) ||
                 subject.left(5) == QLatin1String("00004");
    }
    return profit && income;
}

TQueryDataSet &TfrmBill_AccountForm::LineProcedure()
{
    if (!m_lineProcedure) {
        m_lineProcedure = new TQueryDataSet(this);
        m_lineProcedure->SetProcedureName(QStringLiteral("AAAABFN"));
    }
    if (!m_lineParamsFetched) {
        m_lineProcedure->Params.Clear();
        m_lineProcedure->FetchProcedureParams();
        m_lineParamsFetched = true;
    }
    return *m_lineProcedure;
}

bool TfrmBill_AccountForm::SaveVoucher()
{
    // Whether a stored voucher may still be changed (audited, another maker's, made by a
    // business document) is the server's to say: its refusal is shown as it answers.
    if (!CheckForeignAmounts()) {
        SaveRefused(QStringLiteral("外币与本币的差额过大，不能保存！"));
        return false;
    }
    IVornServerAllDisp server = DataModule1->GetAppServer();
    const QString date = date_edit->text();
    if (!number_edit->text().trimmed().isEmpty()) {
        QString taken;
        const QString key = IntToStr2(PeriodOfDate(date)) + QLatin1Char('-') + number_edit->text().trimmed();
        server.GetNextVoucherNumber(1, KindCode, BillID, key, CountType, taken);
        if (taken == QLatin1String("yes")) {
            SaveRefused(QStringLiteral("凭证编号重复，点确定生成新的编号!"));
            SetNextNumber(KindCode);
            return false;
        }
    }
    if (HasProfitAndIncomeLines() &&
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("该凭证有本年利润及收支类科目，将被作为结转损益类凭证，请\r确定是否要继续？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question")) != QLatin1String("myok"))
        return false;

    QString message;
    int newId = -1, result = 0;
    if (State != u'D' && !CashFlowPending) {
        // A new voucher without a split goes whole in one round trip: head, lines, finish.
        const wire::Request finish = IVornServerAllDisp::FinishVoucherRequest(0);
        wire::Answer finished;
        newId = StageVoucher(&finish, &finished);
        if (newId < 0)
            return false;
        result = IVornServerAllDisp::FinishVoucherResult(finished, message);
    } else {
        newId = StageVoucher();
        if (newId < 0)
            return false;
        // A split made before the save goes with the voucher: its finish checks and writes both.
        if (CashFlowPending && !SaveCashFlowAssignment(newId, CashFlowMode, *CashFlowGrid))
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = State == u'D' ? server.DeleteVoucher(BillID, newId, message) : server.FinishVoucher(newId, message);
        QApplication::restoreOverrideCursor();
    }
    if (result < 0) {
        ShowMessageForm(QStringLiteral("保存错误"), message, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    // The window follows the voucher it saved: a later save replaces it, never writes a copy.
    BillID = newId;
    State = u'D';
    Maker = DataModule1->GetOperatorID();
    Modified = false;
    CashFlowPending = false;
    CashFlowMode = -1;
    CashFlowGrid->setProperty("Tag", 0);
    emit VoucherSaved(newId);
    TellSaved(newId);
    return true;
}

void TfrmBill_AccountForm::TellSaved(int SavedID)
{
    // The window goes straight on to a new voucher: without this line a save leaves no trace.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(SavedID), ds))
        return;
    const int number = ds->IsEmpty() ? 0 : ds->Fields(0).AsInteger();
    ds->Close();
    TellStatus(QStringLiteral("已保存 %1字第%2号凭证").arg(lblVoucherType->text()).arg(number, 4, 10, QLatin1Char('0')));
}

void TfrmBill_AccountForm::TellStatus(const QString &text)
{
    if (auto *main = qobject_cast<QMainWindow *>(window()))
        main->statusBar()->showMessage(text);
}

void TfrmBill_AccountForm::TellWorkingDateOutsidePeriod()
{
    QString start, end;
    if (!GetCurrentPeriodDates(start, end))
        return;
    const QString working = DataModule1->GetWorkingDateText();
    if (working >= start && working <= end)
        return;
    TellStatus(QStringLiteral("新凭证的日期取登录日期 %1，不在当前会计期间（第%2期：%3 至 %4）内；登录日期在登录时设定。")
                   .arg(working, IntToStr2(GetCurrentPeriod()), start, end));
}

int TfrmBill_AccountForm::StageVoucher(const wire::Request *closing, wire::Answer *closed)
{
    const QString date = date_edit->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    QList<wire::Request> batch{IVornServerAllDisp::SaveVoucherHeadRequest(
        {0, date, 0, OriginVchcode, KindCode, base_edit->text(), CountType, StrToIntLead(number_edit->text()),
         QStringLiteral("F"), QStringLiteral("F"), 0, QString(), QString(), DataModule1->GetOperatorID(), 3,
         StrToIntLead(attach_edit->text()), QVariant(), QVariant()})};
    TQueryDataSet &proc = LineProcedure();
    const auto set = [&proc](const char *name, const QVariant &value) {
        proc.Params.ParamByName(QLatin1String(name)).Value = value;
    };
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const TVoucherLine &line = Lines[row];
        if (line.AccountID.isEmpty())
            continue;
        set("@BillID", 0);   // the head sent before it
        set("@date", date);
        set("@period", 0);
        set("@AccountID", line.AccountID);
        set("@ClientID", line.ClientID);
        set("@PersonID", line.PersonID);
        set("@projectid", line.DeptID);
        set("@debittotal", FourDecimals(line.DebitTotal));
        set("@lendtotal", FourDecimals(line.LendTotal));
        set("@SumTo", 0);
        set("@Quantity", line.Quantity);
        set("@comment", normal_grid->GetAbstract(row));
        set("@Orientation", QString(line.Orientation));
        set("@vchtype", KindCode);
        set("@Abolish", QStringLiteral("F"));
        set("@readonly", line.ReadOnlyMark);
        set("@memo", QString());
        set("@ItemsID", line.ItemsID);
        set("@SettleID", line.SettleID);
        set("@JBillNo", line.JBillNo);
        set("@JDate", line.JDate);
        for (int n = 1; n <= kCustomItems; ++n) {
            QVariant &param = proc.Params.ParamByName(QStringLiteral("@CustomItem%1").arg(n)).Value;
            const QString value = line.CustomItems[n - 1];
            switch (customItemKind(n)) {
            case CustomItemKind::Decimal:
                param = TextToFloatOrZero(value);
                break;
            case CustomItemKind::Integer:
                param = StrToIntLead(value);
                break;
            case CustomItemKind::Text:
                param = value;
                break;
            }
        }
        set("@DebitForeignTotal", line.HasForeign ? line.DebitForeignTotal : 0.0);
        set("@LendForeignTotal", line.HasForeign ? line.LendForeignTotal : 0.0);
        set("@ForeignRate", line.HasForeign ? line.ForeignRate : 0.0);
        batch << proc.ExecuteRequest();
    }
    if (closing)
        batch << *closing;
    const qsizetype lines = batch.size() - (closing ? 2 : 1);
    const QList<wire::Reply> replies = DataModule1->GetAppServer().CallAll(batch);
    // Taken in the order sent: the first refusal is the one told, as when each call waited
    // for its answer; the server refuses the calls after it.
    const int newId = IVornServerAllDisp::SaveVoucherHeadResult(replies[0].value());
    if (newId < 0) {
        SaveRefused(QStringLiteral("保存失败，请稍候重试！"));
        return -1;
    }
    for (qsizetype i = 1; i <= lines; ++i) {
        if (DataValue::AsInteger(replies[i].value().params.value(0).value) < 0) {
            SaveRefused(QStringLiteral("保存失败，请稍候重试！"));
            return -1;
        }
    }
    if (closed)
        *closed = replies.back().value();
    return newId;
}

bool TfrmBill_AccountForm::SaveAsDraft()
{
    if (Mode == u'I')
        return false;
    focusNextChild();
    SyncLineAmounts();
    const int newId = StageVoucher();
    if (newId < 0)
        return false;
    // The draft this window was opened on is replaced, not copied.
    const int replaced = State == u'B' && Unfinished ? BillID : 0;
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int draftId = SaveVoucherDraft(newId, replaced, message);
    QApplication::restoreOverrideCursor();
    if (draftId < 0) {
        ShowMessageForm(QStringLiteral("保存错误"), message, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("凭证已经存为草稿！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
    LoadVoucher(KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
    return true;
}

void TfrmBill_AccountForm::acSaveExecute()
{
    if (Mode == u'I')
        return;
    focusNextChild();
    SyncLineAmounts();
    if (CheckVoucherEntries()) {
        Mode = u'E';
        if (CurrentEdit)
            CurrentEdit->setFocus();
        return;
    }
    if (!SaveVoucher())
        return;
    LoadVoucher(KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
}
