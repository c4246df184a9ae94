/*
 * A dialog that either opens the books from a chosen period or returns them to the opening stage,
 * depending on whether they are already open. The constructor reads IsLedgerNotOpened once and
 * enables only the matching button. Opening proposes a period from the working date, accepts a
 * value from 1 to 12, asks for confirmation and calls OpenLedgerBooks with mode 1. On success it
 * reloads the client's periods and closes; a refusal is mapped to its text by RefusalText. Going
 * back calls OpenLedgerBooks with mode 0, reports the outcome and closes.
 */
#include "uAccInitAccount.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerParams.h"
#include "uDataModule1.h"
#include "uEditInputBox.h"
#include "uMessageForm.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Caption shared by every result message of both actions.
const QString kResultTitle = QStringLiteral("提示信息");

void Say(const QString &title, const QString &text)
{
    ShowMessageForm(title, text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// The refusals of OpenLedgerBooks with their texts.
QString RefusalText(int result)
{
    // The table is built once, on the first call. Codes not in it get an empty text, which the
    // caller takes to mean "show nothing".
    static const QHash<int, QString> texts{
        {resultcode::kOpeningFailed, QStringLiteral("操作数据库失败，请稍后重试！")},
        {resultcode::kAlreadyOpen, QStringLiteral("系统已经开账，可以作账了，不能再开账！")},
        {resultcode::kOpeningUnbalanced, QStringLiteral("账务数据借贷不平，不能开账！")},
        {resultcode::kIncomeBalance, QStringLiteral("期初有收入支出类余额，不能开账！")},
        {resultcode::kNoRate, QStringLiteral("还有外币科目没有设置汇率，不能开账！")},
        {resultcode::kVouchersBeforeOpening, QStringLiteral("已有凭证在开账期间以前，不能从该期间开账！")},
        {resultcode::kOpeningStock, QStringLiteral("期初库存商品业务与账务不等，不能开账！")},
        {resultcode::kOpeningGoodsSent, QStringLiteral("期初发出商品业务与账务不等，不能开账！")},
        {resultcode::kFixedAssetCost, QStringLiteral("期初固定资产原值业务与账务不等，不能开账！")},
        {resultcode::kFixedAssetDepreciation, QStringLiteral("期初固定资产累计折旧业务与账务不等，不能开账！")},
        {resultcode::kOpeningConsigned, QStringLiteral("期初委托商品业务与账务不等，不能开账！")},
        {resultcode::kOpeningHeldInTrust, QStringLiteral("期初受托商品业务与账务不等，不能开账！")},
        {resultcode::kOpeningReceivables, QStringLiteral("期初应收账款业务与账务不等，不能开账！")},
        {resultcode::kOpeningPayables, QStringLiteral("期初应付账款业务与账务不等，不能开账！")},
        {resultcode::kOpeningOtherReceivables, QStringLiteral("期初其他应收业务账款与账务不等，不能开账！")},
        {resultcode::kOpeningOtherPayables, QStringLiteral("期初其他应付业务账款与账务不等，不能开账！")}};
    // QHash::value returns an empty QString for an unlisted code, for example one the server added
    // later.
    return texts.value(result);
}

} // namespace

TfrmAccInitAccount::TfrmAccInitAccount(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("期初建账..开账"));
    auto *note = new QLabel(QStringList{QStringLiteral("在您完成了期初建账以后，必须要先进行"),
                                        QStringLiteral("“开账”处理，然后才能进行业务录入，"),
                                        QStringLiteral("“开账”之后还可以进行“反开账”回到"),
                                        QStringLiteral("期初状态，但是已经有过账数据之后就不"),
                                        QStringLiteral("能再“反开账”。")}
                                .join(QLatin1Char('\n')),
                            this);
    bbStartAcc = new QPushButton(QStringLiteral("开  账(&O)"), this);
    bbUnStartAcc = new QPushButton(QStringLiteral("反开账(&U)"), this);
    bbExit = new QPushButton(QStringLiteral("退  出(&X)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbStartAcc);
    buttons->addWidget(bbUnStartAcc);
    buttons->addWidget(bbExit);
    layout->addLayout(buttons);
    // The button state is fixed when the window is built. Both actions close the window once the
    // server has answered, so the buttons are never reused in a stale state.
    const bool closed = IsLedgerNotOpened();
    bbStartAcc->setEnabled(closed);
    bbUnStartAcc->setEnabled(!closed);
    connect(bbStartAcc, &QPushButton::clicked, this, &TfrmAccInitAccount::bbStartAccClick);
    connect(bbUnStartAcc, &QPushButton::clicked, this, &TfrmAccInitAccount::bbUnStartAccClick);
    connect(bbExit, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Finds the row of AAAAAGH whose StartDate to EndDate range holds the working date, both ends
// inclusive. If the query fails or no row matches, the date's calendar month is used instead. For
// example, a working date in March with no matching row gives 3.
int TfrmAccInitAccount::ProposedPeriod()
{
    const QDate day = DataModule1->GetWorkingDate();
    const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    TClientDataSet rows;
    rows.ProviderName = QStringLiteral("QueryProvider");
    rows.RemoteServer = DataModule1->ComConnect;
    // The date is formatted as yyyy-MM-dd text and placed in both comparisons, so the column
    // values must compare correctly in that form.
    if (OpenSqlIntoDataSet(QStringLiteral("select Period from AAAAAGH where StartDate <= '%1' and EndDate >= '%1'").arg(text),
                           &rows)
        && !rows.IsEmpty())
        return rows.FieldByName(QStringLiteral("Period")).AsInteger();
    return day.month();
}

void TfrmAccInitAccount::bbStartAccClick()
{
    QString text = QString::number(ProposedPeriod());
    if (EditInputBox(1, QStringLiteral("输入"), QStringLiteral("请输入开账期间"), false, text) != 1)
        return;
    // Any value outside 1..12, such as 0 or 13, is refused by the range check below with its own
    // message.
    const int period = StrToIntLead(text);
    if (period < 1 || period > 12) {
        Say(QStringLiteral("提示"), QStringLiteral("开账期间只能在1到12间，请重新输入！"));
        return;
    }
    const QString n = QString::number(period);
    if (ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("当前开账期间是 ") + n + QStringLiteral(" ，您不能录入") + n + QStringLiteral("月以前\n")
                            + QStringLiteral("的数据，如果开账期间不对，请重新开账。\n") + QStringLiteral("开账吗？"),
                        QStringLiteral("myokcancel"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // The server checks the opening figures and sets period, OpenPeriod and inidate with
    // iniover in one transaction: a refusal leaves them as they were.
    int result = -1;
    // The working date goes along with the chosen period. result starts at -1 so that a call which
    // never sets it does not read as success (0).
    DataModule1->GetAppServer().OpenLedgerBooks(1, result, period, DataModule1->GetWorkingDateText());
    if (result == 0) {
        // The server has just changed the period settings, so the client's cached periods are
        // reloaded before the window closes.
        LoadCustomPeriods();
        Say(kResultTitle, QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
        accept();
        return;
    }
    // For a result not in the table, no message appears and the window stays open, so the user can
    // try again.
    const QString refusal = RefusalText(result);
    if (!refusal.isEmpty())
        Say(kResultTitle, refusal);
}

void TfrmAccInitAccount::bbUnStartAccClick()
{
    // Going back reopens every opening figure to change: ask first.
    if (ShowMessageForm(kResultTitle, QStringLiteral("反开账后系统回到期初状态，确定要反开账吗？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int result = -1;
    // Mode 0 goes back to the opening stage and needs no period or date.
    DataModule1->GetAppServer().OpenLedgerBooks(0, result);
    // Only this code keeps the window open for a retry. Every other answer is reported and then
    // closes the window.
    if (result == resultcode::kOpeningFailed) {
        Say(kResultTitle, QStringLiteral("操作数据库失败，请稍后重试！"));
        return;
    }
    Say(kResultTitle, result == resultcode::kPostedVouchers ? QStringLiteral("已经有过账凭证，不能回到期初！")
                                   : QStringLiteral("系统恢复到期初状态，可以继续修改期初！"));
    accept();
}

void ShowAccInitAccount(QWidget *parent)
{
    // Modal; the outcome is not passed back to the caller.
    TfrmAccInitAccount form(parent);
    form.exec();
}
