// Mode 'Z' of the asset list: the assets with this period's amount as the server offers it
// (the engine's, cut to what is left to depreciate), chosen, changed and run with the
// period's voucher, which the server writes with the rows in one transaction.

#include "uFixedAssetsBasicInfoOneAdd.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "DataFields.h"
#include "FixWindowParts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uEditInputBox.h"
#include "uFixedAssetsDeliberateDepreciation.h"
#include "uMessageForm.h"

#include <QMessageBox>
#include <QRandomGenerator>

#include <utility>

namespace {

// These are grid columns: the mark, the residual value (10), the net value (11) and the period's
// amount (12). They match FillRow's order starting at column 1 (mark, code, name, spec, date,
// months, original, history, rate, residual, net, amount), and EditAmount and tbCheckClick rely on
// them.
constexpr int kMarkColumn = 1, kNetColumn = 11, kResidualColumn = 10, kAmountColumn = 12;
// HasRight checks this right before tbNoCheckClick opens the reversal dialog.
constexpr int kReverseRight = 164;
// Column 1 marks: √ chosen for the run, 折 already depreciated this period, 完 nothing to take. Rows
// marked 折 or 完 can't be chosen or edited.
const QString kSelected = QStringLiteral("√"), kDone = QStringLiteral("折"), kFinished = QStringLiteral("完");
// Compared with the row's Deptype text; workload rows take their months from the period's entered
// quantity.
const QString kWorkload = QStringLiteral("工作量法");

void Tell(const QString &caption, const QString &text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

Decimal CellAmount(const TStringExGrid *grid, int row, int column)
{
    // Thousands separators are removed first, so "1,234.50" reads as 1234.50. An empty or
    // unparsable cell counts as zero.
    return Decimal::parse(grid->Cells(column, row).remove(u',')).value_or(Decimal(0, 0));
}

double Workload(qint64 asset)
{
    // The quantity entered for this asset in the current period; a value that doesn't convert
    // gives 0.
    return FixQueryValue(QStringLiteral("SELECT Quantity FROM AAAAAIF WHERE FixCode = %1 AND Period = %2").arg(asset).arg(GetCurrentPeriod()))
        .toDouble();
}

// One row of the run to stage on the server.
struct RunRow {
    qint64 asset;
    Decimal amount;
    // 1 for every method but the workload method, which uses the period's quantity truncated to an
    // integer.
    int months;
};

// The run's rows staged under the token, sent in one batch: 0, or the first refusal after its
// message.
int DepreciateAssets(const QList<RunRow> &rows, int period, int token)
{
    // One dataset serves to build every request in the batch.
    TQueryDataSet stage;
    QList<wire::Request> batch;
    for (const RunRow &row : rows)
        batch << AssetDepreciationRequest(stage, period, row.asset, row.amount, token, row.months);
    // The whole batch goes in one call, and the replies are read in order; each reply's first
    // parameter is the row's result.
    for (const wire::Reply &reply : DataModule1->GetAppServer().CallAll(std::move(batch))) {
        const int result = int(DataValue::AsInteger(reply.value().params.value(0).value));
        // A refused row stops the reading, and later replies are not checked.
        if (result == fixedassetcode::kRowRefused) {
            Tell(QStringLiteral("失败"), QStringLiteral("对不起，此固定资产本期已经作了计提折旧操作，不能再进行计提折旧！"));
            return fixedassetcode::kRowRefused;
        }
        // Any other negative result counts as a failed write.
        if (result < 0) {
            ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据库增加失败！"), QStringLiteral("myok"), QString(), QString());
            return fixedassetcode::kRowNotWritten;
        }
    }
    return 0;
}

// Turns the voucher request's result code into a message. The two carried-forward codes share one
// text, and an unknown code appends the server's own message.
QString RunRefusal(int result, const QString &message)
{
    switch (result) {
    case fixedassetcode::kRunPostedBeforeDate: return QStringLiteral("对不起，你录入的凭证日期比已经存在凭证的最大日期小，不能过账！");
    case fixedassetcode::kRunSubjectGone: return QStringLiteral("科目已经删除或分类！");
    case fixedassetcode::kRunCarriedForwardToo:
    case fixedassetcode::kRunCarriedForward: return QStringLiteral("对不起，本月已经结转损益，不能过账！");
    case fixedassetcode::kRunCursor: return QStringLiteral("新增凭证游标出错！");
    case fixedassetcode::kRunNotInYear: return QStringLiteral("对不起，日期不在本年内，不能计提折旧！");
    case fixedassetcode::kRunBeforePeriod: return QStringLiteral("对不起，当前日期在月结存日期之前，不能计提折旧！");
    case fixedassetcode::kRunNotOpened: return QStringLiteral("对不起，系统尚未开账，不能计提折旧！");
    case fixedassetcode::kRunNothing: return QStringLiteral("对不起，本期没有要折旧的固定资产项目！");
    case fixedassetcode::kRunAlreadyMade: return QStringLiteral("对不起，本期已经作了计提折旧操作，不能再进行计提折旧！");
    default: return QStringLiteral("操作数据库不成功，请查证后再试！错误原因:") + message;
    }
}

} // namespace

QString TfrmFixAdd::Mark(int row) const
{
    return MainGrid->Cells(kMarkColumn, row);
}

void TfrmFixAdd::LoadDepreciationRows()
{
    int result = 0;
    // The dataset is closed before the server prepares the list, so Open reads the new data.
    cdsFixAdd->Close();
    // For mode "Z" and the current period, the server builds the list; kListEmpty leaves the grid
    // without rows.
    DataModule1->GetAppServer().PrepareFixedAssetList(QStringLiteral("Z"), GetCurrentPeriod(), 0, 0, result);
    if (result != fixedassetcode::kListEmpty) {
        cdsFixAdd->Open();
        // Two spare rows follow the records, and the grid never shrinks here.
        MainGrid->SetRowCount(std::max(MainGrid->RowCount(), cdsFixAdd->RecordCount() + 2));
        const auto text = [this](const char *field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsString().trimmed(); };
        const auto amount = [this](const char *field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field)).AsCurrency(); };
        const auto shown = [](const Decimal &d) { return d.rescaled(KindDecimals(dkAmount)).toString(); };
        for (cdsFixAdd->First(); !cdsFixAdd->Eof(); cdsFixAdd->Next()) {
            // Skipped rows don't advance m_rows, so only shown assets are counted.
            if (cdsFixAdd->FieldByName(QStringLiteral("DoFixDep")).AsInteger() == 0)
                continue;   // 不记提折旧
            // These three amounts decide the row. A depTotal of 0 or more means the row is written
            // this period: mark 折 and show it. Otherwise a positive CurrentDep is shown unmarked.
            // Otherwise a non-workload row, or one with nothing left, gets 完. A workload row with
            // something left stays unmarked with no amount, so one can be typed.
            const Decimal written = amount("depTotal"), offered = amount("CurrentDep");
            // What is left to depreciate: for example original 10000, history 6000, residual 500
            // and impairment 0 leave 3500.
            const Decimal rest = amount("OriTotal") - amount("Hisdep") - amount("Pvalue") - amount("LessFix");
            const QString method = text("Deptype");
            QString mark, shownAmount;
            if (!(written < Decimal(0, 0))) {
                mark = kDone;
                shownAmount = shown(written);
            } else if (offered > Decimal(0, 0)) {
                shownAmount = shown(offered);
            } else if (method != kWorkload || rest <= Decimal(0, 0)) {
                mark = kFinished;
            }
            // Pre-increment puts the first record in row 1.
            const int row = ++m_rows;
            FillRow(row, cdsFixAdd->FieldByName(QStringLiteral("BillID")).AsLargeInt(), GetCurrentPeriod(),
                    {mark, text("CodeName"), text("LongName"), text("stand"), text("date").left(10), text("Pmonth"),
                     shown(amount("OriTotal")), shown(amount("Hisdep")), shown(amount("Pvalrate")), shown(amount("Pvalue")),
                     shown(amount("Netvalue")), shownAmount});
            // The linked grid keeps hidden per-row values (method, department id, rest), which
            // tbCheckClick reads back.
            TStringExGrid *link = MainGrid->LinkGrid();
            link->SetCells(lMethod, row, method);
            link->SetCells(lDepartment, row, QString::number(cdsFixAdd->FieldByName(QStringLiteral("DepartmentID")).AsLargeInt()));
            link->SetCells(lRest, row, rest.toString());
            if (mark == kDone)
                MainGrid->SetRowColor(row, QColor(0xff, 0xff, 0xe1));   // clInfoBk
        }
    }
    MainGrid->FocusCell(1, 1, true);
    RefreshToolbar(1);
}

void TfrmFixAdd::tbAllClick()
{
    // Blank, 折 and 完 rows are skipped; every other row becomes chosen.
    for (int row = 1; row <= m_rows; ++row)
        if (RowBillID(row) != 0 && Mark(row) != kDone && Mark(row) != kFinished)
            MainGrid->SetCells(kMarkColumn, row, kSelected);
}

void TfrmFixAdd::ToggleRow(int row)
{
    if (RowBillID(row) == 0 || Mark(row) == kDone || Mark(row) == kFinished)
        return;
    if (Mark(row) != kSelected) {
        MainGrid->SetCells(kMarkColumn, row, kSelected);
        return;
    }
    // Taking a row out needs confirmation; on cancel it stays chosen.
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("取消计提折旧会影响数据的准确性，确定不选此固定资产计提折旧吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        == QStringLiteral("myok"))
        MainGrid->SetCells(kMarkColumn, row, QString());
}

void TfrmFixAdd::EditAmount(int row)
{
    if (RowBillID(row) == 0 || Mark(row) == kDone || Mark(row) == kFinished)
        return;
    QString text = MainGrid->Cells(kAmountColumn, row);
    // A return of 1 means confirmed, and text then holds what was typed.
    if (EditInputBox(2, QStringLiteral("请输入当期固定资产折旧额"), QStringLiteral("折旧额："), false, text) != 1)
        return;
    // The amount is written as typed: at the set's places or not at all.
    const std::optional<Decimal> typed = FixTypedAmount(text, QStringLiteral("折旧额"));
    if (!typed)
        return;
    // The amount must be above 0 and at most net minus residual: with net 3000 and residual 500,
    // 2500 passes and 2600 is refused.
    if (*typed <= Decimal(0, 0) || CellAmount(MainGrid, row, kNetColumn) - CellAmount(MainGrid, row, kResidualColumn) < *typed) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("折旧金额要大于0且小于或等于固定资产净值与残值的差。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // The typed text is stored trimmed, not reformatted.
    MainGrid->SetCells(kAmountColumn, row, text.trimmed());
}

// The run: the chosen rows staged on the server under the run's token, then the voucher
// request, which writes the rows and the voucher together.
void TfrmFixAdd::tbCheckClick()
{
    LogFixCommand(this, tbCheck);
    // The run is blocked when any live asset's depreciation subject has a NodeSum above 0.
    if (FixQueryValue(QStringLiteral("SELECT COUNT(*) AS number FROM AAAAAID c JOIN AAAAAGE s ON s.SelfID = c.DepatypeID "
                                     "WHERE c.deleted = 0 AND c.IsBaseInfo = 0 AND s.NodeSum > 0"))
            .toInt()
        > 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("存在固定资产信息对应折旧科目错误，请选择固定资产，设置成正确的折旧科目。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // The token, 0 to 9999, tags the staged rows and is also sent as the voucher's Number, so the
    // server pairs them.
    m_runToken = int(QRandomGenerator::global()->bounded(10000));
    const int period = GetCurrentPeriod();
    const QString today = DataModule1->GetWorkingDateText();
    QString first, last;
    // The window shows no date: the message says which one it took and where it is set.
    if (GetPeriodDates(period, first, last) && (today < first || today > last)) {
        QMessageBox::information(this, QStringLiteral("提示"),
                                 QStringLiteral("折旧日期必须在本会计期间内。\n折旧日期取登录日期 %1，不在当前会计期间（第%2期：%3 至 %4）内；"
                                                "登录日期在登录时设定，请以本期内的日期重新登录后再计提折旧。")
                                     .arg(today, IntToStr2(period), first, last));
        return;
    }
    QList<RunRow> rows;
    Decimal lastAmount;
    qint64 lastDepartment = 0;
    const TStringExGrid *link = MainGrid->LinkGrid();
    // Each chosen row with a positive amount joins the run, and one with a zero or negative amount
    // becomes 完. The exception is a workload row with no quantity and a zero amount: it becomes 完
    // only when its rest is not positive, and otherwise stays chosen but is left out.
    for (int row = 1; row <= m_rows; ++row) {
        const qint64 id = RowBillID(row);
        if (id == 0 || Mark(row) != kSelected)
            continue;
        const QString method = link->Cells(lMethod, row);
        const Decimal amount = CellAmount(MainGrid, row, kAmountColumn);
        const double workload = Workload(id);
        if (method != kWorkload || workload != 0 || !amount.isZero()) {
            if (amount > Decimal(0, 0)) {
                rows << RunRow{id, amount, method == kWorkload ? int(workload) : 1};
                // The last joining row's amount and department are the ones sent with the voucher.
                lastAmount = amount;
                lastDepartment = link->Cells(lDepartment, row).toLongLong();
            } else {
                MainGrid->SetCells(kMarkColumn, row, kFinished);
            }
        } else if (!(Decimal::parse(link->Cells(lRest, row)).value_or(Decimal(0, 0)) > Decimal(0, 0))) {
            MainGrid->SetCells(kMarkColumn, row, kFinished);
        }
    }
    if (rows.isEmpty()) {
        // Every asset the run could take is depreciated already: the period is done.
        bool done = false, open = false;
        // Some 折 rows and no row still open means the period has already been run.
        for (int row = 1; row <= m_rows; ++row) {
            done = done || Mark(row) == kDone;
            open = open || (RowBillID(row) != 0 && Mark(row) != kDone && Mark(row) != kFinished);
        }
        ShowMessageForm(QStringLiteral("提示"),
                        done && !open ? QStringLiteral("本期已经计提折旧，不能再计提。如需重新计提，请先反计提折旧。")
                                      : QStringLiteral("您没有选择固定资产或没有一条固定资产需折旧！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // DepreciateAssets has already shown its message on a refusal.
    if (DepreciateAssets(rows, period, m_runToken) < 0)
        return;
    const QString department =
        FixQueryValue(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE IndexID = %1").arg(lastDepartment)).toString().trimmed();
    QVariant message;
    int result = 0;
    DataModule1->GetAppServer().MakeFixedAssetVoucher({.Kind = QStringLiteral("Z"),
                                                       .Date = today,
                                                       .Number = m_runToken,
                                                       .OperatorID = DataModule1->GetOperatorID(),
                                                       .Amount = Decimal(99999, 0),
                                                       .Name = QStringLiteral("固定资产名称"),
                                                       .Figure1 = lastAmount,
                                                       .DepartmentID = department},
                                                      message, result);
    // A result below 1 is a refusal. On success the result is the voucher's id, which
    // FindLedgerVoucher uses.
    if (result < 1) {
        Tell(QStringLiteral("失败"), RunRefusal(result, message.toString()));
        return;
    }
    // The option decides whether the new voucher is opened after the run.
    if (GetSysOption(SetOption::LedgerTakesAssetVouchers)) {
        Tell(QStringLiteral("系统提示"), QStringLiteral("本期已成功进行了固定资产计提折旧,单击确定将调阅凭证！"));
        TQueryDataSet voucher;
        const int id = FindLedgerVoucher(voucher, result, 2);
        ShowVoucherForm(1000, id, u'D', u'V');
    } else {
        Tell(QStringLiteral("系统提示"), QStringLiteral("本期已成功进行了固定资产计提折旧！"));
    }
    // The rows are reloaded so that the written rows show as 折.
    LoadRows();
}

void TfrmFixAdd::tbNoCheckClick()
{
    LogFixCommand(this, tbNoCheck);
    // Without the right no dialog opens, but the rows are reloaded either way.
    if (HasRight(kReverseRight, true))
        ShowFixDepreciation(u'F', this);
    LoadRows();
}
