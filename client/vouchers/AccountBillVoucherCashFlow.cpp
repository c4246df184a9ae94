// The voucher window's 流量: the cash lines of the voucher as typed are summed and split over
// the cash-flow items. A saved voucher without unsaved changes gets its split at once; any
// other keeps it for the save, which sends it with the voucher.

#include "uAccountBillVoucherForm.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "VoucherGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"

namespace {

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Whether the subject takes part in cash flow.
bool IsCashFlowSubject(const QString &SubjectID)
{
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    const bool found = OpenSqlIntoDataSet(QStringLiteral("select * from AAAAAGE where SelfID= ") + SqlLiteral(SubjectID), ds) &&
                       !ds->IsEmpty() && ds->FieldByName(QStringLiteral("CheckMoneySpare")).AsInteger() == 1;
    ds->Close();
    return found;
}

} // namespace

void TfrmBill_AccountForm::acCashFlowExecute()
{
    if (Head.CashFlowLock == 1) {
        Hint(QStringLiteral("该凭证当前已被锁定，不能进行现金流量分配!"));
        return;
    }
    Decimal debit, credit;
    bool anyLine = false;
    QHash<QString, bool> cashSubjects;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString subject = Lines[row].AccountID.trimmed();
        if (subject.isEmpty())
            continue;
        auto cash = cashSubjects.find(subject);
        if (cash == cashSubjects.end())
            cash = cashSubjects.insert(subject, IsCashFlowSubject(subject));
        if (!*cash)
            continue;
        const Decimal d = normal_grid->GetDebit(row), c = normal_grid->GetLend(row);
        debit = debit + d;
        credit = credit + c;
        anyLine = anyLine || !IsZeroAmount(d) || !IsZeroAmount(c);
    }
    const Decimal net = debit - credit;
    if (!anyLine && IsZeroAmount(debit) && IsZeroAmount(credit) && IsZeroAmount(net)) {
        Hint(QStringLiteral("该凭证没有需要核算现金流量的科目，不用进行分配！"));
        return;
    }
    if (!ShowCashFlowAssignment(Head.BillID, Document.CashFlow.Mode, *CashFlowGrid, net, debit, credit))
        return;
    // The server checks a split against the voucher it holds: lines still unsaved go with it.
    if (Head.BillID > 0 && Head.State == u'D' && !Modified && SaveCashFlowAssignment(Head.BillID, Document.CashFlow.Mode, *CashFlowGrid)) {
        CashFlowGrid->setProperty("Tag", 0);
        return;
    }
    Document.CashFlow.Pending = Head.BillID <= 0 || Head.State != u'D' || Modified;
}
