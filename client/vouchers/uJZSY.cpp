/*
 * Carries the period's profit and loss forward on the server. The dialog shows hints that include
 * the current period, plus a box that asks for the new voucher to be posted at once. OK passes
 * that choice and the working date to CarryForwardProfitAndLoss. A non-negative result is the
 * voucher made, which is shown after the success message. A negative result goes through
 * CarryForwardRefusal for its caption and text, and falls back to CheckResultCode when the caption
 * is empty. The dialog opens only once the ledger has been opened.
 */
#include "uJZSY.h"

#include "PeriodEndDialogs.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One sentence for every auxiliary item whose data is missing, with the item's name in quotes.
QString ItemMessage(const QString &item)
{
    return QStringLiteral("凭证辅助核算项目--\"%1\"所需数据未输入，不能进行审核！").arg(item);
}

} // namespace

TJZSYForm::TJZSYForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("结转损益"));
    GroupBox1 = new QGroupBox(QStringLiteral("提示信息"), this);
    auto *hints = new QVBoxLayout(GroupBox1);
    for (const QString &line : {QStringLiteral("提示 ： 该功能将损益类科目余额转入本月《本年利润》"),
                                QStringLiteral("科目，并生成相应的记账凭证。在结转本期损益以前，请"),
                                QStringLiteral("将本期凭证全部记账！（当前的会计期间：%1月）").arg(GetCurrentPeriodText()),
                                QStringLiteral("（结转损益将本期收入、支出类科目结转到本年利润"),
                                QStringLiteral("科目中，结转后损益类科目无余额。）")}) {
        auto *label = new QLabel(line, GroupBox1);
        hints->addWidget(label);
        HintLabels << label;
    }
    Jzsy_CheckBox = new QCheckBox(QStringLiteral("结转损益后将凭证立即记账"), this);
    Jzsy_CheckBox->setObjectName(QStringLiteral("Jzsy_CheckBox"));
    btnOK = DialogButton(this, "btnOK", QStringLiteral("确定(&O)"));
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("取消(&X)"));
    LayOutWithButtons(this, {GroupBox1, Jzsy_CheckBox}, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &TJZSYForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Posting errors share one caption, and state refusals share the hint caption. kUnposted prefers
// the server's own text and falls back to a fixed one. kOperationFailed shows the server's text
// under the hint caption as it stands. Any other code gets an empty caption when the server said
// nothing: an unknown code with no message gives {"", ""}, and RunCarryForward then leaves it to
// CheckResultCode.
TRefusalText CarryForwardRefusal(int Result, const QString &ErrorMessage)
{
    const QString posting = QStringLiteral("过账凭证错误");
    const QString hint = QStringLiteral("提示信息");
    switch (Result) {
    case resultcode::kNoSettlement: return {posting, ItemMessage(QStringLiteral("结算方式"))};
    case resultcode::kNoQuantity: return {posting, ItemMessage(QStringLiteral("数量"))};
    case resultcode::kBadDate: return {posting, QStringLiteral("录入的凭证日期比已经有的小！")};
    case resultcode::kNoCustomer: return {posting, ItemMessage(QStringLiteral("客户"))};
    case resultcode::kNoEmployee: return {posting, ItemMessage(QStringLiteral("个人往来"))};
    case resultcode::kNoSupplier: return {posting, ItemMessage(QStringLiteral("供应商"))};
    case resultcode::kNoDepartment: return {posting, ItemMessage(QStringLiteral("部门"))};
    case resultcode::kWrongPeriod: return {hint, QStringLiteral("只能对当月的凭证进行记账！")};
    case resultcode::kNothingToCarry: return {hint, QStringLiteral("没有损益发生，不能进行结转损益！")};
    case resultcode::kCarryNotOpened: return {hint, QStringLiteral(" 未开账，不能结转损益。")};
    case resultcode::kCarriedAlready: return {hint, QStringLiteral(" 已经结转损益,不能结转损益。")};
    case resultcode::kUnposted: return {hint, ErrorMessage.isEmpty() ? QStringLiteral(" 有未登账凭证,不能结转损益。") : ErrorMessage};
    case resultcode::kNoSuchRow: return {hint, QStringLiteral("没有数据,不需要结转损益。")};
    case resultcode::kOperationFailed: return {hint, ErrorMessage};
    default: return {ErrorMessage.isEmpty() ? QString() : hint, ErrorMessage};
    }
}

// made stays 0 unless RunCarryForward succeeds, and ShowMadeVoucher runs only when RunServerStep
// reports success. The buttons and the success texts are handed to RunServerStep with the step.
void TJZSYForm::btnOKClick()
{
    qint64 made = 0;
    if (RunServerStep({btnOK, btnCancel}, [this, &made] { return RunCarryForward(made); },
                      {QStringLiteral("提示信息"), QStringLiteral("结转损益成功，请退出！"), QString()}))
        ShowMadeVoucher(made);
}

bool TJZSYForm::RunCarryForward(qint64 &Made)
{
    TQueryDataSet ds;
    // The check box decides whether the voucher is posted at once; the working date is sent as
    // text.
    const int result = CarryForwardProfitAndLoss(ds, Jzsy_CheckBox->isChecked(), DataModule1->GetWorkingDateText());
    if (result < 0) {
        const TRefusalText refusal =
            CarryForwardRefusal(result, ds.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString().trimmed());
        if (refusal.Caption.isEmpty())
            CheckResultCode(result);
        else
            ShowMessageForm(refusal.Caption, refusal.Text, QStringLiteral("myok"), QString(), QString());
        return false;
    }
    // Any non-negative result, 0 included, is taken as the voucher made.
    Made = result;
    return true;
}

void ShowCarryForwardProfitLoss(QWidget *parent)
{
    // Checked before the dialog is built, so an unopened ledger never shows the form.
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    TJZSYForm form(parent);
    form.exec();
}
