/*
 * Runs the cashier start/stop dialog. ShowRPOpen refuses when the books are not opened, and it
 * enables only 启用 while the cashier is not started and only 反启用 once it is. Each button first asks
 * for confirmation; any answer other than Yes closes the dialog as rejected. Otherwise
 * StartCashierBooks or StopCashierBooks checks its preconditions and calls the server, and the
 * dialog is accepted only on success, so after a shown refusal it stays open.
 */
#include "uRPOpen.h"

#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown both by the local count check and when the server answers kCashierHasData.
const QString kHasDailyData = QStringLiteral("反启用，必须是在没有录入出纳日常数据的情况下使用，请检查！");

void ShowInfoError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// Any journal entry past the openings blocks the stop; a failed count assumes none.
bool HasCashierDailyData()
{
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(QStringLiteral("Select Count(*) as DataCount from AAAACBK"), ds))
        return false;
    // An empty result counts as no data; DataModule1's dataset is closed once the count is read.
    const bool any = !ds->Eof() && ds->FieldByName(QStringLiteral("DataCount")).AsInteger() > 0;
    ds->Close();
    return any;
}

} // namespace

TfrmRPOpen::TfrmRPOpen(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("出纳账启用"));
    auto *layout = new QVBoxLayout(this);
    auto *notice = new QLabel(QStringLiteral("注意："), this);
    auto *text = new QLabel(QStringLiteral("出纳启用后，将不能再修改期初。"), this);
    text->setStyleSheet(QStringLiteral("color: #C00000"));
    layout->addWidget(notice);
    layout->addWidget(text);
    layout->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("启用"), this);
    bbCancel = new QPushButton(QStringLiteral("反启用"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {btnOk, bbCancel, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmRPOpen::btnOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfrmRPOpen::bbCancelClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmRPOpen::btnOkClick()
{
    // Cancel as well as No closes the whole dialog, not just this step.
    if (AskYesNoCancel(QStringLiteral("启用后，将不能再修改期初！是否继续？")) != TAnswer::Yes) {
        reject();
        return;
    }
    if (StartCashierBooks())
        accept();
}

void TfrmRPOpen::bbCancelClick()
{
    if (AskYesNoCancel(QStringLiteral("反启用，必须是在没有录入出纳日常数据的情况下使用！是否继续？")) != TAnswer::Yes) {
        reject();
        return;
    }
    if (StopCashierBooks())
        accept();
}

bool TfrmRPOpen::StartCashierBooks()
{
    // An open month of 0 means none has been chosen, and the server is not called.
    if (GetCashierOpenMonth() == 0) {
        ShowInfoError(QStringLiteral("未选择初始启用月份，不能启用！请检查！"));
        return false;
    }
    QString subject;
    int result = 0;
    try {
        DataModule1->GetAppServer().StartCashier(subject, result);
    } catch (const std::exception &e) {
        ShowInfoError(QString::fromUtf8(e.what()));
        return false;
    }
    // On a negative result the server fills subject with the account that did not balance; name
    // starts as that id, so the id shows if the lookup does not replace it.
    if (result < 0) {
        QString name = subject;
        LookupBySelfID(QStringLiteral("AAAAAGE"), subject, QStringLiteral("LongName"), name);
        ShowInfoError(QStringLiteral("[%1] 期初日记帐与银行对账单不平，不能启用！！").arg(name));
        return false;
    }
    // Any result of 0 or more counts as started.
    return true;
}

bool TfrmRPOpen::StopCashierBooks()
{
    // The local count is checked first, and the server's own kCashierHasData answer is checked as
    // well.
    if (HasCashierDailyData()) {
        ShowInfoError(kHasDailyData);
        return false;
    }
    int result = 0;
    try {
        DataModule1->GetAppServer().StopCashier(result);
    } catch (const std::exception &e) {
        ShowInfoError(QString::fromUtf8(e.what()));
        return false;
    }
    if (result == resultcode::kCashierHasData) {
        ShowInfoError(kHasDailyData);
        return false;
    }
    // Only 0 counts as stopped; any other non-zero result fails without a message.
    return result == 0;
}

void ShowRPOpen(QWidget *parent)
{
    if (IsLedgerNotOpened()) {
        ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
        return;
    }
    // Modal and on the stack, so it is destroyed when exec returns.
    TfrmRPOpen form(parent);
    const bool notStarted = IsCashierNotStarted();
    form.btnOk->setEnabled(notStarted);
    form.bbCancel->setEnabled(!notStarted);
    form.exec();
}
