/*
 * Runs the cashier close dialog, which checks a close date and then closes or reopens the cashier.
 * OK first checks the date on the client against the start month, the end of the current period
 * and the last close date. It then asks for confirmation and calls CloseCashier. The other button
 * calls ReverseCashierClose. Server result codes map back to the same messages the client checks
 * give. ShowRPSettle refuses the dialog until the cashier is started and opens it on the cashier
 * working date.
 */
#include "uRPSettle.h"

#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used by both the client check and the server's kCashierAfterPeriod answer, so both give the same
// text.
QString AfterPeriodText(const QDate &end)
{
    return QStringLiteral("轧账日期不能大于当前会计期间的结束日期(%1)！").arg(end.toString(Qt::ISODate));
}

} // namespace

TfrmRPSettle::TfrmRPSettle(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("出纳轧账"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请注意："), this));
    auto *warning = new QLabel(QStringLiteral("轧账后，轧账日期前的任何数据都不能再修改！"), this);
    warning->setStyleSheet(QStringLiteral("color: #C00000"));
    layout->addWidget(warning);
    auto *dateRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("轧账日期"), this);
    dtpSettleDate = new QDateEdit(this);
    dtpSettleDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpSettleDate->setCalendarPopup(true);
    label->setBuddy(dtpSettleDate);
    dateRow->addWidget(label);
    dateRow->addWidget(dtpSettleDate);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("轧账"), this);
    btnUnOk = new QPushButton(QStringLiteral("反轧账"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    for (QPushButton *b : {btnOk, btnUnOk, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmRPSettle::btnOkClick);
    connect(btnUnOk, &QPushButton::clicked, this, &TfrmRPSettle::btnUnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmRPSettle::btnOkClick()
{
    const int openMonth = GetCashierOpenMonth();
    // With no start month stored (0 or less), the current period is the floor: start month 0 and
    // current period 3 refuse any date in January or February. Only the month is compared, not the
    // year.
    const int first = openMonth > 0 ? openMonth : GetCurrentPeriod();
    const QDate date = dtpSettleDate->date();
    if (date.month() < first) {
        ShowCashierError(QStringLiteral("轧账月份不能小于出纳启用月份【%1月份】").arg(first));
        return;
    }
    // Days after the current period are not yet kept; closing them would lock the months ahead.
    if (const QDate end = CurrentPeriodEnd(); end.isValid() && date > end) {
        ShowCashierError(AfterPeriodText(end));
        return;
    }
    // No closes the whole dialog and Cancel only returns to it. Only Yes goes on.
    switch (AskYesNoCancel(QStringLiteral("再次提醒，轧账后，以前数据不能再修改，是否确定轧账？"))) {
    case TAnswer::Cancel:
        return;
    case TAnswer::No:
        reject();
        return;
    case TAnswer::Yes:
        break;
    }
    const QString last = GetRPSettleDate();
    // Checked after the confirmation, against the last close date read at this moment. The server
    // repeats the test and answers kCashierBeforeClose with its own last date in lastClose.
    if (date.toJulianDay() < CashierDateToDays(last, true)) {
        ShowCashierError(QStringLiteral("轧账日期不能小于上次轧账日期(%1)").arg(last));
        return;
    }
    QString lastClose;
    int result = 0;
    try {
        DataModule1->GetAppServer().CloseCashier(date.toString(Qt::ISODate), lastClose, result);
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
        return;
    }
    switch (result) {
    case 0:
        accept();
        return;
    case resultcode::kCashierBeforeClose:
        ShowCashierError(QStringLiteral("轧账日期不能小于上次轧账日期(%1)").arg(lastClose));
        return;
    case resultcode::kCashierBeforeStart:
        ShowCashierError(QStringLiteral("轧账月份不能小于出纳启用月份【%1月份】").arg(first));
        return;
    case resultcode::kCashierAfterPeriod:
        ShowCashierError(AfterPeriodText(CurrentPeriodEnd()));
        return;
    case resultcode::kCashierNotStarted:
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    // Every other nonzero code, including codes not listed here, is reported as a date outside
    // this year's periods.
    default:
        ShowCashierError(QStringLiteral("轧账日期%1不在本年度的会计期间内！").arg(date.toString(Qt::ISODate)));
    }
}

void TfrmRPSettle::btnUnOkClick()
{
    QString closeDate;
    int result = 0;
    try {
        DataModule1->GetAppServer().ReverseCashierClose(closeDate, result);
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
        return;
    }
    // A nonzero result shows nothing, and the dialog stays open either way.
    if (result == 0)
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("已成功操作反轧账!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
}

void ShowRPSettle(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    TfrmRPSettle form(parent);
    // Starts on the working date, which the checks in btnOkClick may still refuse.
    form.dtpSettleDate->setDate(CashierWorkingDate());
    form.exec();
}
