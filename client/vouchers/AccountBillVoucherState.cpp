// The voucher window's state operations: audit, cancel, error mark, cashier signature,
// posting, unposting, deletion and the red reversal. The window asks what it knows first;
// the server decides every rule with the session's operator and the window shows its answer.

#include "uAccountBillVoucherForm.h"

#include "ExEdit.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "VoucherGrid.h"
#include "VoucherStateOps.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "VoucherNumberText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// A single OK box, with no icon unless one is given.
void Say(const QString &caption, const QString &text, const QString &icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

void Hint(const QString &text) { Say(QStringLiteral("提示"), text); }

// Reads rows of client SQL into the shared second data set; false when none came.
TClientDataSet *Rows(const QString &sql)
{
    // Every caller shares this one data set and must close it before the next query reuses it.
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(sql, ds))
        return nullptr;
    if (ds->IsEmpty()) {
        ds->Close();
        return nullptr;
    }
    return ds;
}

const QHash<int, const char *> &ReversalTexts()
{
    // Built once on first use; a code missing from it is shown as its number.
    static const QHash<int, const char *> texts{
        {resultcode::kDone, "红字反冲完毕，按确认继续!"},
        {resultcode::kReverseStockShort, "库存数量不够，不能进行红字反冲！"},
        {resultcode::kReverseFailed, "数据库操作错误！"},
        {resultcode::kRebuildFailed, "数据库操作错误！"},
        {resultcode::kReverseGoodsGone, "商品已经分类或删除，不能进行红字反冲！"},
        {resultcode::kReverseBeforePeriod, "对不起，这张凭证的日期小于本月的起始日期，不能反冲！"},
        {resultcode::kAlreadyReversal, "对不起，这张凭证已经是红冲凭证，不能再反冲！"},
        {resultcode::kReverseMerged, "该单据的凭证已经合并，不能进行红字反冲！"},
        {resultcode::kCashFlowSplit, "该凭证已经分配现金流量，不能红冲，如确实需要红冲，请到现金流量数据准备中删除已分配信息！！"},
        {resultcode::kReverseOutsideYear, "凭证期号不在本年内，不能进行红冲！"},
        {resultcode::kReverseAssetAddition, "固定资产增加凭证不能红冲！"},
        {resultcode::kReverseDepreciation, "固定资产折旧凭证不能红冲！"},
        {resultcode::kReverseAssetChange, "固定资产减值或变更凭证不能红冲！"},
        {resultcode::kReverseYearClosed, "12月已经期末结账，不能再进行红冲！"},
        {resultcode::kReverseExchangeDone, "本期已经进行过汇兑损益，不能再进行红冲！"},
    };
    return texts;
}

} // namespace

bool IsTradingVoucher(int BillID)
{
    // The code is preset to kBatchNoRows; the voucher counts as a trading voucher whenever
    // OpenQuery sets anything else.
    int result = resultcode::kBatchNoRows;
    DataModule1->GetAppServer().OpenQuery(
        QStringLiteral("SELECT 1 FROM AAAAAHR WHERE BillID = %1 AND ModeNo = 11").arg(BillID), result);
    return result != resultcode::kBatchNoRows;
}

bool IsExchangeVoucher(int BillID)
{
    // True when a row's IsOvervch, read as '0' when null, equals this BillID; acNewExecute reads
    // any such non-zero mark as the period's exchange already done.
    TClientDataSet *ds =
        Rows(QStringLiteral("select count(*) as allcount from AAAAAGW where cast(isnull(IsOvervch,'0') as int) =%1")
                 .arg(BillID));
    // A failed or empty query counts as not an exchange voucher.
    const bool found = ds && ds->FieldByName(QStringLiteral("allcount")).AsInteger() > 0;
    if (ds)
        ds->Close();
    return found;
}

// Returns the server's code so callers can tell success (0) from refusal.
int RunRedReversal(int BillID, bool FromSearchList)
{
    TQueryDataSet ds;
    // The wait cursor covers only the server call, so it is restored before any message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = ReverseVoucher(ds, DataModule1->GetWorkingDateText(), BillID);
    QApplication::restoreOverrideCursor();
    // A voucher from a business document gets its own wording, depending on whether the search
    // list or this window asked.
    if (result == resultcode::kReverseBusinessVoucher) {
        if (FromSearchList)
            Say(QStringLiteral("反冲错误"), QStringLiteral("进销存业务单据请在相应单据处红冲！"));
        else
            Hint(QStringLiteral("业务单据产生的凭证不能在此红冲，请在业务单据中处理。"));
        return result;
    }
    const auto it = ReversalTexts().constFind(result);
    // Only code 0 is titled 反冲成功; any other code, listed or not, is titled 反冲错误.
    Say(result == 0 ? QStringLiteral("反冲成功") : QStringLiteral("反冲错误"),
        it != ReversalTexts().cend() ? QString::fromUtf8(it.value()) : QString::number(result));
    return result;
}

QString DeleteRefusalText(int Code, const QString &Message)
{
    static const QHash<int, const char *> texts{
        {resultcode::kAudited, "对不起，这张凭证已经审核，不能删除！"},
        {resultcode::kDeleteBillVoucher, "这张凭证对应有单据，不能删除！"},
        {fixedassetcode::kLedgerAssetVoucher, "这张凭证对应有固定资产，不能删除！"},
        {resultcode::kDeleteMergedVoucher, "这张凭证是业务单据合并生成的凭证，不能删除！"},
        {fixedassetcode::kLedgerDepreciationVoucher, "这张凭证对应的是固定资产计提折旧，不能删除！"},
        {fixedassetcode::kLedgerChangeVoucher, "这张凭证对应的固定资产变更，不能删除！"},
        {resultcode::kCashFlowSplit, "该凭证已经分配现金流量，不能删除，如确实需要删除，请先到现金流量数据准备中删除已分配信息！"},
        {resultcode::kGoodsGone, "商品已经删除，这张凭证再不能删除！"},
        {resultcode::kUnitGone, "单位已经删除，这张凭证再不能删除！"},
        {fixedassetcode::kLedgerAdditionVoucher, "这张凭证对应的固定资产增加，不能删除！"},
        {fixedassetcode::kLedgerDecreaseVoucher, "这张凭证对应的固定资产减少，不能删除！"},
    };
    // kFailed passes the server's own message through; other codes use the table, and an unknown
    // code gets a generic refusal.
    if (Code == resultcode::kFailed)
        return Message;
    const auto it = texts.constFind(Code);
    return it != texts.cend() ? QString::fromUtf8(it.value()) : QStringLiteral("数据库操作失败，不能删除！");
}

// Returns true, after a hint naming the voucher, when a required custom item is blank.
bool MissesRequiredCustomItem(int ABillID, const QString &VoucherText)
{
    // The flags start false, so with no rows nothing is required.
    bool required[16] = {};
    if (TClientDataSet *ds = Rows(QStringLiteral("select NotNeed from AAAAAGS order by ItemId"))) {
        // Example: three rows true, false, true fill items 1 to 3, and items 4 to 16 copy the
        // third, true.
        int item = 0;
        for (ds->First(); !ds->Eof() && item < 16; ds->Next())
            required[item++] = ds->FieldByName(QStringLiteral("NotNeed")).AsBoolean();
        // Fewer rows: the last one stands for the items after it.
        for (; item > 0 && item < 16; ++item)
            required[item] = required[item - 1];
        ds->Close();
    }
    QString mask;
    if (TClientDataSet *ds = Rows(QStringLiteral("select a.CustomItemSelect from AAAAAGE a,AAAAAHO c where a.SelfID = "
                                                 "c.AccountID and c.BillID =%1")
                                      .arg(ABillID))) {
        // Only the first column of the answer is read: the account's CustomItemSelect mask.
        mask = ds->Fields(0).AsString();
        ds->Close();
    }
    TClientDataSet *values = Rows(QStringLiteral("Select AAAAAHM.* from AAAAAHM,AAAAAHO where AAAAAHM.BillSerial = "
                                                 "AAAAAHO.BillSerial and AAAAAHO.BillID = %1")
                                      .arg(ABillID));
    // With no value rows the voucher is not held back.
    if (!values)
        return false;
    bool missing = false;
    // The loop stops at the first missing item, so at most one message is shown.
    for (int i = 1; i <= 16 && !missing; ++i) {
        if (i >= 11 && i <= 14)
            continue;   // the numeric items always hold a value
        const int at = 30 - i;   // item i is character 31 - i, counted from 1
        // Example: item 1 reads index 29 and item 16 index 14; a mask too short to reach that
        // index leaves the item not carried.
        const bool carried = at >= 0 && at < mask.size() && mask.at(at) == u'1';
        // An item is missing only when the settings require it, the account carries it and its
        // value is blank after trimming.
        missing = required[i - 1] && carried
                  && values->FieldByName(QStringLiteral("CustomItem%1").arg(i)).AsString().trimmed().isEmpty();
    }
    values->Close();
    if (missing)
        Hint(QStringLiteral("凭证号为：“") + VoucherText + QStringLiteral("”的凭证还有必填自定义项没有填写！"));
    return missing;
}

bool TfrmBill_AccountForm::HasCashOrBankLine()
{
    // Rows without an account are skipped; the first cash or bank subject answers true.
    for (int row = 1; row <= normal_grid->RowCount(); ++row)
        if (!Lines[row].AccountID.isEmpty() && IsCashOrBankSubject(Lines[row].AccountID))
            return true;
    return false;
}

// Returns -1 after telling the operator when nothing is saved; otherwise returns the server's
// code, which callers treat as done when it is 0.
int TfrmBill_AccountForm::ChangeState(const QString &ModeLetter)
{
    // A voucher that is not saved has no state on the server to change.
    if (Head.BillID <= 0 || Head.State == u'B') {
        Say(QStringLiteral("提示信息"), QStringLiteral("凭证还没有保存，请先保存凭证！"));
        return -1;
    }
    int result = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DataModule1->GetAppServer().SetVoucherState(ModeLetter, Head.BillID, DataModule1->GetOperatorID(), result);
    QApplication::restoreOverrideCursor();
    return result;
}

bool TfrmBill_AccountForm::CheckRequiredCustomItems(int ABillID, const QString &VoucherText)
{
    return MissesRequiredCustomItem(ABillID, VoucherText);
}

// Checks run in order: unfinished, already audited or lacking right 202 (silently), the cashier
// signature when the option asks for it, units on business lines, required custom items, then the
// server.
void TfrmBill_AccountForm::acAuditingExecute()
{
    if (Head.Unfinished) {
        Hint(QStringLiteral("该凭证还未完成，不能审核！"));
        return;
    }
    if (!Head.Auditor.isEmpty() || !HasRight(202))
        return;
    if (GetSysOption(SetOption::CashierSignsBeforeAudit) && HasCashOrBankLine() && Head.Cashier.isEmpty()) {
        Hint(QStringLiteral("出纳还没有签字，不能审核"));
        return;
    }
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLine &line = Lines[row];
        if (line.AccountID.isEmpty()) {
            line.ClientID.clear();
            continue;
        }
        // A subject whose business kind is not blank needs a unit; the message names the grid row
        // counted from 1.
        if (SubjectBusinessKind(line.AccountID) != u' ' && line.ClientID.isEmpty()) {
            QApplication::beep();
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("第 %1 行录入错误,应收应付款必须和单位挂钩！").arg(row),
                            QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return;
        }
    }
    // The last type matching Head.CountType names the voucher in the custom-item message.
    QString typeName;
    for (const TVoucherType &type : VoucherTypes)
        if (type.vtid == Head.CountType)
            typeName = type.Name;
    if (CheckRequiredCustomItems(Head.BillID, VoucherNumberText(typeName, number_edit->text())))
        return;
    // Head is updated only on 0, but every result, 0 included, goes to CheckResultCode.
    const int result = ChangeState(QStringLiteral("O"));
    if (result == 0) {
        Head.Auditor = DataModule1->GetOperatorID();
        ApplyStateChange();
    }
    CheckResultCode(result);
}

void TfrmBill_AccountForm::acUnAuditingExecute()
{
    if (Head.Auditor.isEmpty())
        return;
    const int result = ChangeState(QStringLiteral("U"));
    if (result != 0) {
        CheckResultCode(result);
        return;
    }
    Head.Auditor.clear();
    ApplyStateChange();
    // Clearing the auditor lets the voucher be edited again here.
    SetVoucherEditable();
}

void TfrmBill_AccountForm::acAuditingErrorExecute()
{
    if (Head.Unfinished) {
        Hint(QStringLiteral("该凭证还未完成，不能标错！"));
        return;
    }
    // The mark toggles: Z clears an existing mark and E sets one; only the operator who set it may
    // clear it, compared without case.
    const bool clearing = !Head.ErrorMarker.isEmpty();
    if (clearing && Head.ErrorMarker.compare(DataModule1->GetOperatorID(), Qt::CaseInsensitive) != 0) {
        Hint(QStringLiteral("不是您标的错，您不能取消！"));
        return;
    }
    const int result = ChangeState(clearing ? QStringLiteral("Z") : QStringLiteral("E"));
    if (result == 0) {
        Head.ErrorMarker = clearing ? QString() : DataModule1->GetOperatorID();
        ApplyStateChange();
        return;
    }
    // This guard matches the one ChangeState refused on, whose message was already shown.
    if (result == resultcode::kNotFound && (Head.BillID <= 0 || Head.State == u'B'))
        return;   // not saved: said already
    const QString text = result == resultcode::kOperationFailed ? QStringLiteral("数据操作失败，请稍后重试！")
                         : result == resultcode::kAlreadyAudited ? QStringLiteral("该凭证已经审核或记账，不能标错！")
                                          : QStringLiteral("错误代码") + QString::number(result);
    Say(QStringLiteral("提示信息"), text);
}

void TfrmBill_AccountForm::acRPSignExecute()
{
    if (!HasCashOrBankLine()) {
        Hint(QStringLiteral("不是收付款凭证，不用出纳签字！"));
        return;
    }
    // The signature toggles the same way: X removes the operator's own and Y signs; neither is
    // allowed once audited.
    const bool removing = !Head.Cashier.isEmpty();
    if (removing && Head.Cashier.compare(DataModule1->GetOperatorID(), Qt::CaseInsensitive) != 0) {
        Hint(QStringLiteral("不能对别的操作员的签字进行取消！"));
        return;
    }
    if (!Head.Auditor.isEmpty()) {
        Hint(removing ? QStringLiteral("该凭证已经进行审核，不能取消出纳签字！")
                      : QStringLiteral("该凭证已经进行审核，不能进行出纳签字！"));
        return;
    }
    const int result = ChangeState(removing ? QStringLiteral("X") : QStringLiteral("Y"));
    if (result != 0) {
        // An unsaved voucher was already told by ChangeState, so only a saved one shows the code.
        if (Head.BillID > 0 && Head.State != u'B')
            CheckResultCode(result);
        return;
    }
    Head.Cashier = removing ? QString() : DataModule1->GetOperatorID();
    ApplyStateChange();
}

void TfrmBill_AccountForm::tbRecordoneVchExecute()
{
    // Silent when already posted or without right 203.
    if (!Head.Poster.isEmpty() || !HasRight(203))
        return;
    const int result = ChangeState(QStringLiteral("P"));
    if (result != 0) {
        if (Head.BillID > 0 && Head.State != u'B')
            CheckResultCode(result);
        return;
    }
    Head.Poster = DataModule1->GetOperatorID();
    ApplyStateChange();
}

void TfrmBill_AccountForm::tbUnRecordoneVchExecute()
{
    // Silent when not posted or without right 219.
    if (Head.Poster.isEmpty() || !HasRight(219))
        return;
    const int result = ChangeState(QStringLiteral("D"));
    if (result != 0) {
        CheckResultCode(result);
        return;
    }
    Head.Poster.clear();
    ApplyStateChange();
}

void TfrmBill_AccountForm::acDeleteExecute()
{
    // All refusals come before the confirmation, so the server is asked only about a voucher that
    // passed them all.
    if (Head.BillID <= 0) {
        Hint(QStringLiteral("该凭证还没有保存，不用删除!"));
        return;
    }
    // Neither half of a red reversal goes alone: the search list deletes them as a pair.
    if (Head.OldAbolish == QLatin1String("T") || Head.Abolish == QLatin1String("T")) {
        Hint(Head.Abolish == QLatin1String("T") ? QStringLiteral("该凭证为红冲凭证,不能删除!")
                                           : QStringLiteral("该凭证已被红冲,不能删除!"));
        return;
    }
    // An error-marked voucher may be deleted only by its maker; one without a mark passes this
    // check.
    if (!Head.ErrorMarker.isEmpty() && Head.Maker.compare(DataModule1->GetOperatorID(), Qt::CaseInsensitive) != 0) {
        Hint(QStringLiteral("不是您的凭证，您不能删除！"));
        return;
    }
    // The server query runs only when ModeNo is 11 and the option forbids deleting such vouchers.
    if (Head.ModeNo == 11 && !GetSysOption(SetOption::ModuleVouchersDeletable) && IsTradingVoucher(Head.BillID)) {
        Hint(QStringLiteral("该凭证不能删除，系统配置为不能删除业务产生的凭证，联系系统管理员！"));
        return;
    }
    if (IsExchangeVoucher(Head.BillID)) {
        Hint(QStringLiteral("此凭证是汇兑损益产生凭证，不能删除。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该凭证删除了,将不能恢复!您真的要删除这张凭证吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    focusNextChild();
    QString message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = DataModule1->GetAppServer().DeleteVoucher(Head.BillID, 0, message);
    QApplication::restoreOverrideCursor();
    // Any non-zero code keeps the voucher shown and explains the refusal.
    if (result != 0) {
        Say(QStringLiteral("删除失败"), DeleteRefusalText(result, message), QStringLiteral("info"));
        return;
    }
    // A deleted voucher is replaced by a blank one.
    LoadVoucher(Head.KindCode, 0, u'B');
    date_edit->setFocus();
    Modified = false;
}

void TfrmBill_AccountForm::acRedExecute()
{
    // An unsaved voucher has nothing to reverse and is left silently.
    if (Head.BillID == 0)
        return;
    // Only vouchers of kind 1000 that are not tied to a source document are reversed here.
    if (SourceBillID != 0 || Head.KindCode != 1000) {
        Hint(QStringLiteral("这张凭证是由业务单据产生，不能在本模块进行红字反冲！\r请在[经营历程]中进行红冲！"));
        return;
    }
    if (Head.Poster.isEmpty()) {
        Hint(QStringLiteral("这张凭证还未记账，不能进行红字反冲！"));
        return;
    }
    if (IsExchangeVoucher(Head.BillID)) {
        Hint(QStringLiteral("此凭证是汇兑损益产生凭证，不能红冲。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    if (Head.OldAbolish == QLatin1String("T") || Head.Abolish == QLatin1String("T")) {
        Say(QStringLiteral("提示"),
            Head.Abolish == QLatin1String("T") ? QStringLiteral("这张凭证是红冲凭证，不能被红冲！")
                                          : QStringLiteral("这张凭证已被红冲过，不能再次被红冲！"),
            QStringLiteral("info"));
        return;
    }
    if (!HasRight(292, false)) {
        Say(QStringLiteral("红冲提示"), QStringLiteral("您没有红冲凭证的权限！"));
        return;
    }
    // Only the mycancel answer stops here; any other answer goes on to the reversal.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你真的要对这张凭证进行红字反冲吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        == QLatin1String("mycancel"))
        return;
    // The mark set on success is what the delete and reversal checks read, so this voucher is not
    // reversed or deleted again from here.
    if (RunRedReversal(Head.BillID) == 0) {
        // The reversing voucher is made on the server; this one now carries the mark.
        Head.OldAbolish = QStringLiteral("T");
        ApplyStateChange();
    }
}
