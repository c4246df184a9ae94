// The voucher search list's commands: 红冲 (or 调阅红冲 on a reversal pair), 复制 into the
// draft vouchers, and 删除, which takes a red-reversal pair away whole on the server.

#include "uSearchVoucher.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "ServerMessageText.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "VoucherStateOps.h"
#include "uAccountBillVoucherForm.h"
#include "uMessageForm.h"

#include <QApplication>

namespace {

// Shows an OK-only message with an empty icon argument; the caption defaults to 提示.
void Hint(const QString &text, const QString &caption = QStringLiteral("提示"))
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

} // namespace

void TSearchVoucherForm::tbRedClick()
{
    // LocateRecord positions Result on the grid row; if there is no record there, the command ends
    // silently.
    if (!LocateRecord(MainGrid->Row()))
        return;
    const auto text = [this](const char *name) { return Result.FieldByName(QLatin1String(name)).AsString().trimmed(); };
    const int id = Result.FieldByName(QStringLiteral("BillID")).AsInteger();
    // A voucher already in a reversal pair (OldAbolish "T") is not reversed again; its partner
    // from RedVchCode is opened instead, as kind 1000 in modes 'D' and 'E'.
    if (text("OldAbolish") == QLatin1String("T")) {
        const int partner = Result.FieldByName(QStringLiteral("RedVchCode")).AsInteger();
        if (partner < 1)
            Hint(QStringLiteral("这张凭证已经红冲，但没有记录其关联凭证，不能打开！"));
        else
            ShowVoucherForm(1000, partner, u'D', u'E');
        return;
    }
    // The checks run in order: made from a business bill, not posted (empty ACCOUNTE),
    // exchange-gain voucher, then right 292. The first one that fails explains itself and stops
    // the command.
    if (Result.FieldByName(QStringLiteral("OriginVchcode")).AsInteger() != 0) {
        Hint(QStringLiteral("这张凭证是由业务单据产生，不能在本模块进行红字反冲！\n请在[经营历程]中进行红冲！"));
        return;
    }
    if (text("ACCOUNTE").isEmpty()) {
        Hint(QStringLiteral("这张凭证还未记账，不能进行红字反冲！"));
        return;
    }
    if (IsExchangeVoucher(id)) {
        Hint(QStringLiteral("此凭证是汇兑损益产生凭证，不能红冲。你只能在汇兑损益中做反汇兑损益！"));
        return;
    }
    if (!HasRight(292, false)) {
        Hint(QStringLiteral("您没有红冲凭证的权限！"), QStringLiteral("红冲提示"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你真的要对这张凭证进行红字反冲吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        == QLatin1String("mycancel"))
        return;
    // The list is searched again only when the reversal returns 0, so a failed run leaves the list
    // as it was.
    if (RunRedReversal(id, true) == 0)
        Search();
}

void TSearchVoucherForm::tbCopyClick()
{
    TfrmBaseQueryForm::tbCopyClick();
    const TGridRect selection = MainGrid->Selection();
    // Rows are clamped to start at 1, so a selection reaching header row 0 is ignored there, and
    // lastRow never precedes firstRow.
    const int firstRow = std::max(1, selection.Top), lastRow = std::max(firstRow, selection.Bottom);
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您是否要将选中的凭证复制到凭证草稿中去？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // A first pass refuses the whole copy if any selected voucher's VCHTYPE is not 1000, before
    // anything is copied.
    for (int row = firstRow; row <= lastRow; ++row)
        if (LocateRecord(row) && Result.FieldByName(QStringLiteral("VCHTYPE")).AsInteger() != 1000) {
            Hint(QStringLiteral("您选择的有业务单据产生的凭证，不能进行复制！"));
            return;
        }
    int copied = 0, previous = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!LocateRecord(row))
            continue;
        const int id = Result.FieldByName(QStringLiteral("BillID")).AsInteger();
        // The grid lists a voucher once per line, so only consecutive rows with the same BillID
        // are collapsed into one copy.
        if (id == previous)
            continue;   // a further line of the voucher just copied
        previous = id;
        const QString number = Result.FieldByName(QStringLiteral("COMMENT")).AsString();
        bool failed = false;
        try {
            TQueryDataSet ds;
            // A negative return or any thrown std::exception counts as a failed copy of this
            // voucher.
            failed = CopyVoucherToDrafts(ds, id)
                     < 0;
        } catch (const std::exception &) {
            failed = true;
        }
        if (!failed) {
            ++copied;
            continue;
        }
        // After a failure the user chooses whether to go on; cancelling returns without the final
        // count message.
        Hint(QStringLiteral("复制凭证时出错！"));
        if (ShowMessageForm(QStringLiteral("提示信息"),
                            QStringLiteral("现在复制凭证编号为（") + number
                                + QStringLiteral("）时出现错误，\n如果您需要继续复制凭证，请按《确定》键！\n如果您希望中止复制凭证，请按《取消》键！"),
                            QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
            != QLatin1String("myok"))
            return;
    }
    // copied counts distinct vouchers that went into the drafts without error.
    Hint(copied == 0 ? QStringLiteral("没有凭证被复制成功！") : QStringLiteral("有%1张凭证复制操作成功！").arg(copied));
}

void TSearchVoucherForm::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    // Without right 0 the command stops here.
    if (!HasRight(0))
        return;
    if (!LocateRecord(MainGrid->Row()))
        return;
    const QString poster = Result.FieldByName(QStringLiteral("ACCOUNTE")).AsString().trimmed();
    const bool pair = Result.FieldByName(QStringLiteral("OldAbolish")).AsString().trimmed() == QLatin1String("T");
    // Only an unposted voucher or either voucher of a reversal pair passes; a posted ordinary
    // voucher must be reversed first.
    if (!poster.isEmpty() && !pair) {
        Hint(QStringLiteral("不能删除非红冲单据，请先红冲再继续。"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否确定删除选中的红冲凭证？"), QStringLiteral("myyesno"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // One call: the server deletes a red-reversal pair together, in one transaction.
    TQueryDataSet ds;
    DeleteDraftOrVoucher(ds, Result.FieldByName(QStringLiteral("BillID")).AsInteger());
    // The server reports failure through a negative @prm_AppCode parameter, and ServerMessageText
    // builds the shown text from the same parameters.
    if (ds.Params.ParamByName(QStringLiteral("@prm_AppCode")).AsInteger() < 0) {
        Hint(ServerMessageText(ds.Params));
        return;
    }
    // Searches again so the deleted vouchers leave the list.
    Search();
}
