// Moving between vouchers: first, previous, next and last, 新增, 调阅凭证 through the
// locator, 查询 through the search window. The server decides which voucher comes next; a
// changed voucher is offered for saving first.

#include "uAccountBillVoucherForm.h"

#include "AccountingPeriods.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uGetVoucher.h"
#include "uSearchVoucher.h"
#include "uMessageForm.h"

// Returns true when the caller may move on: the voucher is unchanged, the operator answers
// anything but 是 (the typed changes are then dropped), or the save succeeds. Returns false when
// the check refuses, with focus back on the box it named, or when the save fails.
bool TfrmBill_AccountForm::AskSaveChanges()
{
    if (!Modified)
        return true;
    // 是/否 on every road away from a changed voucher: the answer that throws the work away
    // must say so, which 取消 does not.
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("凭证内容已经修改，是否要保存?"),
                        QStringLiteral("myyesno"), QString(),
                        QStringLiteral("question")) != QLatin1String("myok"))
        return true;
    // The head boxes and grid are copied in before the check, so it judges what is on screen.
    TakeEdits();
    // True here means the check refused and has already shown why.
    if (CheckVoucherEntries()) {
        if (CurrentEdit)
            CurrentEdit->setFocus();
        return false;
    }
    return SaveVoucher();
}

void TfrmBill_AccountForm::MoveTo(int Direction)
{
    focusNextChild();
    if (!AskSaveChanges())
        return;
    const bool byId = Direction == 0 || Direction == 1;
    // Directions 0 and 1 send the current BillID as the key, with 99999999 sent for an unsaved
    // voucher; every other direction sends the current period.
    const QString key = byId ? QString::number(Head.BillID == 0 ? 99999999 : Head.BillID) : QString::number(GetCurrentPeriod());
    int found = 0;
    // The server answers in found: -1 leaves the shown voucher in place, 0 opens a blank editable
    // voucher, and a positive value is the BillID opened in state D.
    DataModule1->GetAppServer().LocateVoucher(1000, Direction, key, DataModule1->GetOperatorID(), found);
    if (found == -1)
        return;
    if (found == 0) {
        LoadVoucher(Head.KindCode, 0, u'B');
        SetVoucherEditable();
    } else {
        LoadVoucher(Head.KindCode, found, u'D');
    }
    date_edit->setFocus();
    // Cleared after loading so the voucher just opened is not offered for saving.
    Modified = false;
}

void TfrmBill_AccountForm::acNewExecute()
{
    if (!AskSaveChanges())
        return;
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // A period text that reads as 0 is looked up as period 1.
    const int period = StrToIntLead(GetPeriodText());
    // If the query cannot be opened, the new voucher goes ahead unchecked.
    if (OpenSqlIntoDataSet(QStringLiteral("select IsOvervch from AAAAAGW where Year = %1 and Period =%2")
                               .arg(SqlLiteral(QString::number(GetAccountingYear())))
                               .arg(period == 0 ? 1 : period),
                           ds)) {
        bool done = false;
        for (ds->First(); !ds->Eof() && !done; ds->Next()) {
            const QString over = ds->FieldByName(QStringLiteral("IsOvervch")).AsString();
            // Any row whose IsOvervch is neither empty nor "0" blocks, and the loop stops at the
            // first one.
            done = !over.isEmpty() && over != QLatin1String("0");
        }
        ds->Close();
        if (done) {
            ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("已经汇兑损益,不能再增加凭证。"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info"));
            return;
        }
    }
    focusNextChild();
    LoadVoucher(Head.KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
}

void TfrmBill_AccountForm::acGetVoucherExecute()
{
    if (!AskSaveChanges())
        return;
    int type = 0;
    QString number;
    ShowVoucherLocator(type, number, this);
    // An empty number means the locator was closed without a choice.
    if (number.isEmpty())
        return;
    int found = 0;
    // Direction 2 looks up by voucher number, with the voucher type where MoveTo passes the
    // operator ID; zero or less means no match.
    DataModule1->GetAppServer().LocateVoucher(1000, 2, number, QString::number(type), found);
    if (found <= 0) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("这张凭证不存在！"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    LoadVoucher(Head.KindCode, found, u'D');
    date_edit->setFocus();
    Modified = false;
}

void TfrmBill_AccountForm::acSearchExecute()
{
    focusNextChild();
    if (!AskSaveChanges())
        return;
    focusNextChild();
    const int found = ShowVoucherSearch(201, u'L', this);
    // The search returns the chosen BillID; below 1 nothing was chosen.
    if (found < 1)
        return;
    LoadVoucher(Head.KindCode, found, u'D');
    date_edit->setFocus();
    Modified = false;
}
