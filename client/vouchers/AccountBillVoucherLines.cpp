// Line editing in the voucher window: the grid's events, taking a subject with its
// auxiliary items and unit, foreign currency, unit price, and the line commands.

#include "uAccountBillVoucherForm.h"

#include "AccountingPeriods.h"
#include "BasicInfoCard.h"
#include "DetailLedgerHook.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "VoucherGrid.h"
#include "uAccSelBasicInfo.h"
#include "uCurBalance.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uOtherBasicInfoSummaryQuery.h"

#include <QAction>

// Reads and caches each subject's auxiliary-item flags in m_subjects. A failed read returns null
// and is not cached, so the same subject is read again on the next call.
const TSubjectAuxFlags *TfrmBill_AccountForm::SubjectFlags(const QString &SubjectID)
{
    auto it = m_subjects.find(SubjectID);
    if (it == m_subjects.end()) {
        TSubjectAuxFlags flags;
        if (!ReadSubjectAuxFlags(SubjectID, flags))
            return nullptr;
        it = m_subjects.insert(SubjectID, flags);
    }
    return &it.value();
}

// Caches each subject's path text, including an empty result, so every subject is read at most
// once per form.
QString TfrmBill_AccountForm::SubjectPathText(const QString &SelfID)
{
    auto it = m_paths.find(SelfID);
    if (it == m_paths.end())
        it = m_paths.insert(SelfID, GetSubjectPathText(SelfID));
    return it.value();
}

bool TfrmBill_AccountForm::HasCustomItems(const QString &SubjectID)
{
    const TSubjectAuxFlags *flags = SubjectFlags(SubjectID);
    return flags && flags->HasCustomItems();
}

// ---- auxiliary items of the current row ---------------------------------------------------

void TfrmBill_AccountForm::LineToAsstAcnt()
{
    // Copies the current row into AuxRecord, but only for the item kinds the subject checks. Other
    // fields keep whatever AuxRecord held, so callers reset it to TAsstAcnt() first.
    const int row = normal_grid->Row();
    const TVoucherLine &line = Lines[row];
    const TSubjectAuxFlags *flags = SubjectFlags(line.AccountID);
    if (!flags)
        return;
    if (flags->CheckBType || flags->CheckClient) {
        AuxRecord.UnitName = normal_grid->GetClient(row);
        AuxRecord.UnitID = line.ClientID;
    }
    if (flags->CheckDep) {
        AuxRecord.DeptName = normal_grid->GetDep(row);
        AuxRecord.DeptID = line.DeptID;
    }
    if (flags->CheckEType) {
        AuxRecord.EmpName = normal_grid->GetPerson(row);
        AuxRecord.EmpID = line.PersonID;
    }
    if (flags->CheckQty) {
        AuxRecord.Qty = line.Quantity;
        AuxRecord.Price = line.Price;
        AuxRecord.Total = line.DebitTotal + line.LendTotal;
        // The direction is 'd' when the grid's debit is non-zero and 'l' otherwise, including when
        // both are zero.
        AuxRecord.Direction = !IsZeroAmount(normal_grid->GetDebit(row)) ? u'd' : u'l';
    }
    if (flags->CheckMType) {
        AuxRecord.ProjectName = normal_grid->GetItem(row);
        AuxRecord.ProjectID = line.ItemsID;
    }
    if (flags->CheckJType) {
        const QString ticket = normal_grid->GetTicket(row);
        // The ticket cell holds name and bill number split at ": ", as AsstAcntToLine writes them:
        // "支票: 123" gives name "支票" and number "123". Text without the separator is all name.
        const int at = int(ticket.indexOf(QStringLiteral(": ")));
        AuxRecord.SettleName = at < 0 ? ticket : ticket.left(at);
        AuxRecord.BillNo = at < 0 ? QString() : ticket.mid(at + 2);
        AuxRecord.SettleID = line.SettleID;
        // An empty JDate, or one equal to the literal compared here, gives 0, so the working date
        // is used as the settle date.
        const int days = line.JDate.isEmpty() || line.JDate == QLatin1String("1899-12-31")
                             ? 0
                             : DateTextToDays(line.JDate, false);
        AuxRecord.SettleDate = days != 0 ? days : DateToDays(DataModule1->GetWorkingDate());
    }
    if (flags->HasCustomItems())
        AuxRecord.CustomItems = line.CustomItems;
}

// Writes AuxRecord back to the current row's cells and line, only for the item kinds its subject
// checks. A row whose subject has no readable flags loses its custom items.
void TfrmBill_AccountForm::AsstAcntToLine(bool KeepCustom)
{
    const int row = normal_grid->Row();
    TVoucherLine &line = Lines[row];
    const TSubjectAuxFlags *flags = SubjectFlags(line.AccountID);
    if (!flags) {
        line.CustomItems = TCustomItems();
        return;
    }
    if (flags->CheckBType || flags->CheckClient) {
        normal_grid->SetClient(row, AuxRecord.UnitName);
        line.ClientID = AuxRecord.UnitID;
        normal_grid->SetClientCaption(row, AuxRecord.IsClient == u'T' ? QStringLiteral("客　户")
                                                                       : QStringLiteral("供应商"));
    }
    if (flags->CheckDep) {
        normal_grid->SetDep(row, AuxRecord.DeptName);
        line.DeptID = AuxRecord.DeptID;
    }
    if (flags->CheckEType) {
        normal_grid->SetPerson(row, AuxRecord.EmpName);
        line.PersonID = AuxRecord.EmpID;
    }
    if (flags->CheckQty) {
        normal_grid->SetQty(row, AuxRecord.Qty);
        normal_grid->SetPrice(row, AuxRecord.Price);
        // Any direction other than 'd' puts the total on the credit side, and the opposite side is
        // zeroed in both the grid and the line.
        if (AuxRecord.Direction == u'd') {
            normal_grid->SetLend(row, Decimal());
            normal_grid->SetDebit(row, AuxRecord.Total);
        } else {
            normal_grid->SetDebit(row, Decimal());
            normal_grid->SetLend(row, AuxRecord.Total);
        }
        line.Quantity = AuxRecord.Qty;
        line.Price = AuxRecord.Price;
        // The line totals take the amount rescaled to money places; the grid cell gets
        // AuxRecord.Total as it stands.
        const Decimal total = AuxRecord.Total.rescaled(Decimal::kMoneyScale);
        line.DebitTotal = AuxRecord.Direction == u'd' ? total : Decimal();
        line.LendTotal = AuxRecord.Direction == u'd' ? Decimal() : total;
        line.QtyUnit = flags->QtyUnit;
        normal_grid->SetQtyUnit(row, flags->QtyUnit);
    }
    if (flags->CheckMType) {
        normal_grid->SetItem(row, AuxRecord.ProjectName);
        line.ItemsID = AuxRecord.ProjectID;
    }
    if (flags->CheckJType) {
        normal_grid->SetDate(row, AuxRecord.SettleDate == 0 ? QString() : DateText(DaysToDate(int(AuxRecord.SettleDate))));
        normal_grid->SetTicket(row, AuxRecord.SettleName + QStringLiteral(": ") + AuxRecord.BillNo);
        line.SettleID = AuxRecord.SettleID;
        line.JBillNo = AuxRecord.BillNo;
        // Read back from the cell just set, so the line's date text matches the grid; SettleDate 0
        // leaves both empty.
        line.JDate = normal_grid->GetDate(row);
    }
    // KeepCustom is true only when a subject is replaced, so the line keeps its custom items.
    if (flags->HasCustomItems() && !KeepCustom)
        line.CustomItems = AuxRecord.CustomItems;
    normal_grid->CalcTotals();
    SetModified();
}

// FocusItem 0 also opens the editor for a subject with only custom items; any other FocusItem
// needs real auxiliary items. The row changes only when the editor returns true.
void TfrmBill_AccountForm::EditLineAuxItems(int FocusItem)
{
    const QString subject = Lines[normal_grid->Row()].AccountID.trimmed();
    if (subject.isEmpty())
        return;
    const TSubjectAuxFlags *flags = SubjectFlags(subject);
    if (!flags || !(flags->HasAuxItems() || (FocusItem == 0 && flags->HasCustomItems())))
        return;
    AuxRecord = TAsstAcnt();
    LineToAsstAcnt();
    if (EditAuxiliaryItems(subject, check_edit->text().isEmpty(), true, AuxRecord, FocusItem))
        AsstAcntToLine(false);
}

// ---- taking a subject ---------------------------------------------------------------------

void TfrmBill_AccountForm::ShowLineSubject(int Row, const QString &SelfID, const QString &CodeName)
{
    const QString path = SubjectPathText(SelfID);
    normal_grid->SetSubject(Row, path);
    normal_grid->SetSubjectCode(Row, CodeName);
    normal_grid->SetSubjectDetail(Row, QString());
}

// Returns false when the subject is not allowed here or the auxiliary editor is cancelled, in
// which case the line keeps its previous AccountID. Otherwise the subject, its items, any customer
// or supplier, and the foreign currency are applied in that order.
bool TfrmBill_AccountForm::TakeSubject(const QString &SelfID, const QString &CodeName)
{
    const int row = normal_grid->Row();
    if (!JxcSubjectAllowed(SelfID)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("所选的科目不能在此使用!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info2"));
        return false;
    }
    SetModified();
    const QChar kind = SubjectBusinessKind(SelfID);
    TVoucherLine &line = Lines[row];
    // Runs while AccountID still names the old subject, so the empty AuxRecord clears the old
    // subject's item kinds.
    if (!line.AccountID.isEmpty() && line.AccountID != SelfID) {
        // What the previous subject carried goes with it; custom items stay.
        AuxRecord = TAsstAcnt();
        AsstAcntToLine(true);
    }
    const TSubjectAuxFlags *flags = SubjectFlags(SelfID);
    if (flags && (flags->HasAuxItems() || flags->HasCustomItems())) {
        const QString previous = line.AccountID;
        // Set before LineToAsstAcnt and the editor, so they use the new subject's flags.
        line.AccountID = SelfID;
        AuxRecord = TAsstAcnt();
        LineToAsstAcnt();
        if (!EditAuxiliaryItems(SelfID, check_edit->text().isEmpty(), true, AuxRecord, 0)) {
            Lines[row].AccountID = previous;
            return false;
        }
        AsstAcntToLine(false);
    } else {
        line.AccountID = SelfID;
    }
    ShowLineSubject(row, SelfID, CodeName);
    if (kind == u'C' || kind == u'S') {
        AuxRecord = TAsstAcnt();
        LineToAsstAcnt();
        TAccBaseArray chosen;
        if (!SelectBasicInfo(u'B', kind, u'1', QString(), QString(), QString(), 1, chosen) || chosen.isEmpty())
            return true;
        Lines[row].ClientID = chosen.first().SelfID;
        AuxRecord.UnitName = chosen.first().LongName;
        AuxRecord.UnitID = chosen.first().SelfID;
        AuxRecord.IsClient = kind == u'C' ? u'T' : u'F';
        normal_grid->SetSubjectDetail(row, chosen.first().LongName);
        normal_grid->SetClient(row, chosen.first().LongName);
        normal_grid->SetClientCaption(row, kind == u'C' ? QStringLiteral("客　户") : QStringLiteral("供应商"));
        AsstAcntToLine(false);
    }
    // A Rate of zero asks ApplyLineCurrency to use the period's rate.
    if (!ApplyLineCurrency(SelfID, row, Decimal())) {
        normal_grid->SetOutKind(row, QString());
        normal_grid->SetOutRate(row, Decimal());
        normal_grid->SetOutAmount(row, Decimal());
    }
    return true;
}

// Returns false and clears the row's foreign cells and fields when foreign currency is off, or the
// subject is known to have no currency. A subject whose query finds nothing is remembered in
// m_noCurrency, so later calls skip the query. A non-zero Rate overrides the period's rate.
bool TfrmBill_AccountForm::ApplyLineCurrency(const QString &SubjectID, int Row, const Decimal &Rate)
{
    TVoucherLine &line = Lines[Row];
    const auto none = [&] {
        normal_grid->SetOutKind(Row, QString());
        normal_grid->SetOutRate(Row, Decimal());
        normal_grid->SetOutAmount(Row, Decimal());
        line.HasForeign = false;
        line.DebitForeignTotal = line.LendForeignTotal = line.ForeignRate = Decimal();
        return false;
    };
    if (!GetSysOption(SetOption::ForeignCurrency) || m_noCurrency.value(SubjectID))
        return none();
    // The subject's currency and its rate for the period of the voucher's date.
    const QString date = date_edit->text();
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // The year is the first four characters of the voucher date, and the period is at least 1. The
    // rate table is left-joined, so a subject with a currency is found even when that period has
    // no rate row.
    const bool read = OpenSqlIntoDataSet(
        QStringLiteral("select a.CheckWaiBiID, r.Rate, w.ShortName, w.Flat from AAAAAGE a inner join AAAAAGV w on "
                       "w.ForeignId = a.CheckWaiBiID left join AAAAAGW r on r.ForeignID = a.CheckWaiBiID and r.Year = %1 "
                       "and r.Period = %2 where a.SelfID = %3 and a.CheckWaiBi = 1")
            .arg(SqlLiteral(date.left(4)))
            .arg(std::max(1, PeriodOfDate(date)))
            .arg(SqlLiteral(SubjectID)),
        ds);
    if (!read || ds->IsEmpty()) {
        m_noCurrency.insert(SubjectID, true);
        ds->Close();
        return none();
    }
    const Decimal rate = !Rate.isZero() ? Rate : ds->FieldByName(QStringLiteral("Rate")).AsCurrency();
    const QString code = ds->FieldByName(QStringLiteral("Flat")).AsString();
    ds->Close();
    // The foreign columns are switched on once, and the grid is laid out again only then.
    if (!normal_grid->OutMoney()) {
        normal_grid->SetOutMoney(true);
        LayOutGrid();
    }
    const Decimal debit = normal_grid->GetDebit(Row), credit = normal_grid->GetLend(Row);
    const Decimal gap = debit - credit;
    // Exact quotient, rounded once to the cents of the foreign cell.
    Decimal amount = rate.isZero() ? Decimal() : Decimal::divide(gap < Decimal() ? -gap : gap, rate, 2, false);
    if (debit < Decimal() || credit < Decimal())
        amount = -amount;
    normal_grid->SetOutKind(Row, code);
    normal_grid->SetOutRate(Row, rate);
    normal_grid->SetOutAmount(Row, amount);
    line.HasForeign = true;
    line.ForeignRate = rate;
    // The foreign amount goes to the debit side whenever the debit cell is non-zero, and to the
    // credit side otherwise.
    if (!debit.isZero()) {
        line.DebitForeignTotal = amount;
        line.LendForeignTotal = Decimal();
    } else {
        line.DebitForeignTotal = Decimal();
        line.LendForeignTotal = amount;
    }
    return true;
}

// Returns false and leaves the price alone when the quantity is zero or negative. The amount is
// the debit, or the credit when the debit is zero. Example: 100 over quantity 3 with six price
// places set gives 33.3333.
bool TfrmBill_AccountForm::ShowLinePrice(int Row)
{
    const Decimal qty = normal_grid->GetQty(Row);
    if (qty <= Decimal())
        return false;
    const Decimal debit = normal_grid->GetDebit(Row);
    const Decimal amount = !IsZeroAmount(debit) ? debit : normal_grid->GetLend(Row);
    // The quotient is rounded once, at the set's price places as far as the price cell's four
    // places hold them.
    normal_grid->SetPrice(Row, Decimal::divide(amount, qty, std::min(KindDecimals(dkPrice), 4), false));
    return true;
}

// Only the side holding the amount is copied to the line; the other line total is left as it was.
void TfrmBill_AccountForm::CalcLinePrice(int Row)
{
    if (!ShowLinePrice(Row))
        return;
    if (!IsZeroAmount(normal_grid->GetDebit(Row)))
        Lines[Row].DebitTotal = normal_grid->GetDebit(Row);
    else
        Lines[Row].LendTotal = normal_grid->GetLend(Row);
    Lines[Row].Price = normal_grid->GetPrice(Row);
}

// ---- grid events --------------------------------------------------------------------------

void TfrmBill_AccountForm::GridEnterKey()
{
    // Mode 'I' makes Enter do nothing in the grid.
    if (Mode == u'I')
        return;
    const int row = normal_grid->Row();
    switch (normal_grid->Col()) {
    // Non-empty typed text goes through the summary picker, which receives it by reference. The
    // text is written to the cell whatever the picker returns, and the cursor moves to column 2.
    case 1: {
        QString text = normal_grid->EditText();
        if (!text.isEmpty())
            SelectSummary(320, text);
        normal_grid->SetAbstract(row, text);
        SetModified();
        normal_grid->SetCol(2);
        break;
    }
    case 2: {
        TAccBaseArray chosen;
        // The picker is seeded with the typed text. A cancel or a refused subject returns before
        // TakeLines, leaving the cursor in column 2.
        if (!SelectBasicInfo(u'B', u'A', u'1', normal_grid->EditText().trimmed(), QString(), QString(), pickSubjectTree,
                             chosen) ||
            chosen.isEmpty() || chosen.first().SelfID.isEmpty())
            return;
        if (!TakeSubject(chosen.first().SelfID, chosen.first().CodeName))
            return;
        // A row with a foreign currency goes to column 5 first; others go straight to column 3.
        normal_grid->SetCol(Lines[row].HasForeign ? 5 : 3);
        break;
    }
    case 3:
        normal_grid->SetCol(4);
        SetModified();
        CalcLinePrice(row);
        break;
    case 4:
        SetModified();
        CalcLinePrice(row);
        // Enter in column 4 recomputes the price, then moves on or starts a new line.
        AppendLineAfterCredit();
        break;
    case 5:
        normal_grid->SetCol(3);
        SetModified();
        break;
    default:
        break;
    }
    // Runs after every column case that ends in break, including columns the switch ignores.
    TakeLines();
}

void TfrmBill_AccountForm::AppendLineAfterCredit()
{
    // Locked lines and read-only vouchers take no new lines.
    const int row = normal_grid->Row();
    // Only on the last row is a new row appended; on any other row the cursor just moves to the
    // next cell.
    if (row == normal_grid->RowCount()) {
        if (!LinesEditable || !normal_grid->CheckCurrentRow())
            return;
        normal_grid->AppendRow();
    } else {
        normal_grid->NextCell();
    }
    // With the option on, the new current row takes the summary of the row above, written to both
    // the cell and the open editor.
    if (GetSysOption(SetOption::SummaryCopiesLineAbove) && normal_grid->Row() > 1) {
        const QString above = normal_grid->GetAbstract(normal_grid->Row() - 1);
        normal_grid->SetAbstract(normal_grid->Row(), above);
        normal_grid->SetEditText(above);
    }
}

void TfrmBill_AccountForm::GridButtonClick()
{
    const int row = normal_grid->Row();
    // Mode 'I', a read-only grid or a locked row ignore the button.
    if (Mode == u'I' || normal_grid->ReadOnly() || !normal_grid->GetRowEditable(row))
        return;
    if (normal_grid->Col() == 1) {
        QString text;
        if (!SelectSummary(320, text))
            return;
        normal_grid->SetAbstract(row, text);
        normal_grid->SetCol(2);
        SetModified();
    } else if (normal_grid->Col() == 2) {
        TAccBaseArray chosen;
        if (!SelectBasicInfo(u'B', u'A', u'0', QString(), QString(), QString(), pickSubjectTree, chosen) ||
            chosen.isEmpty() || chosen.first().SelfID.isEmpty())
            return;
        if (TakeSubject(chosen.first().SelfID, chosen.first().CodeName))
            normal_grid->SetCol(3);
    }
}

void TfrmBill_AccountForm::GridMouseDown()
{
    if (!LinesEditable || Mode == u'I')
        return;
    // A click on the last row appends a new row when the current one passes CheckCurrentRow; a
    // failed check leaves the column unchanged.
    if (normal_grid->Row() == normal_grid->RowCount()) {
        if (!normal_grid->CheckCurrentRow())
            return;
        normal_grid->AppendRow();
    }
    normal_grid->SetCol(2);
}

// ---- line commands ------------------------------------------------------------------------

void TfrmBill_AccountForm::acInsertEntryExecute()
{
    const int row = normal_grid->Row();
    // A row without a subject takes no insert. The grid and Lines insert at the same index,
    // keeping Lines[row] aligned with grid row row.
    if (!acInsertEntry->isEnabled() || Lines[row].AccountID.isEmpty())
        return;
    normal_grid->InsertRow(row);
    Lines.InsertAt(row);
    SetModified();
}

void TfrmBill_AccountForm::acDeleteEntryExecute()
{
    if (!acDeleteEntry->isEnabled())
        return;
    const int row = normal_grid->Row();
    if (!normal_grid->GetRowEditable(row)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("只读分录不能进行删分!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        return;
    }
    // The cell holding the row's editable flag is not cleared, so the emptied row stays editable.
    if (normal_grid->RowCount() == 1) {
        // The only row stays, emptied.
        for (int field = 1; field <= TVNAccountGrid::FieldCount; ++field)
            if (field != TVNAccountGrid::lfEditable)
                normal_grid->SetCells(field, 1, QString());
        normal_grid->CalcTotals();
    } else {
        normal_grid->DeleteRow(row);
    }
    // Lines drops the entry even in the single-row case.
    Lines.RemoveAt(row);
    SetModified();
}

void TfrmBill_AccountForm::acCurrentBalanceExecute()
{
    const QString subject = Lines[normal_grid->Row()].AccountID.trimmed();
    if (!subject.isEmpty())
        ShowCurrentBalance(subject);
}

void TfrmBill_AccountForm::acDetailAccountExecute()
{
    // The subject is found by the row's code among subjects whose Deleted is 0. Nothing happens
    // when the code is empty or no detail-ledger hook is set.
    const QString code = normal_grid->GetSubjectCode(normal_grid->Row()).trimmed();
    if (code.isEmpty() || !ShowDetailLedgerHook())
        return;
    TQueryDataSet ds;
    if (!OpenCardSelect(ds, QStringLiteral("SELECT *   FROM AAAAAGE where Deleted=0 and CodeName = ") + SqlLiteral(code))
        || ds.IsEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有找到对应的科目信息！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        return;
    }
    TDetailLedgerRequest request;
    request.SAtypeId = ds.FieldByName(QStringLiteral("SelfID")).AsString();
    request.AtypeCode = code;
    request.AtypeName = ds.FieldByName(QStringLiteral("LongName")).AsString();
    request.Direction = ds.FieldByName(QStringLiteral("DIRECTION")).AsString();
    request.CheckQty = ds.FieldByName(QStringLiteral("CHECKQTY")).AsInteger();
    request.Accounte = 1;
    const int period = PeriodOfDate(date_edit->text());
    // Both periods are the period of the voucher date, or the current period when the date gives
    // 0.
    request.FirstPeriod = request.LastPeriod = period != 0 ? period : GetCurrentPeriod();
    ShowDetailLedgerHook()(210, request, this);
}
