/*
 * Runs the period's foreign exchange gain and loss, or reverses it. Before the dialog opens,
 * ShowExchangeGainLoss checks that the ledger is opened, that foreign currency is enabled, and
 * that the rates of this and the next period exist and differ. OK asks for confirmation, refuses
 * when the period is already marked done, and may collect auxiliary items for the default subject
 * through a replaceable editor. It then calls the server procedure and shows the voucher it made.
 * Reversing needs the done mark. Both paths read their error text from the procedure's
 * @ErrorMessage parameter.
 */
#include "uHDSY.h"

#include "AccountingPeriods.h"
#include "PeriodEndDialogs.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The first row's rate of a year and period; false when there is none.
bool FirstRate(const QString &year, int period, double &rate)
{
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    // The year is quoted text and the period a plain number in the filter; when several rows
    // match, only the first row's rate is used.
    if (!OpenSqlIntoDataSet(QStringLiteral("Select Rate From AAAAAGW Where Year='%1' And Period=%2").arg(year).arg(period), ds)
        || ds->IsEmpty())
        return false;
    ds->First();
    rate = ds->FieldByName(QStringLiteral("Rate")).AsFloat();
    return true;
}

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

// One process-wide editor slot that stays empty until something assigns it. While it is empty, no
// auxiliary items are asked for and the run uses empty ones.
std::function<void(const QString &, TExchangeAuxItems &)> &ExchangeAuxItemsEditor()
{
    static std::function<void(const QString &, TExchangeAuxItems &)> editor;
    return editor;
}

THDSYForm::THDSYForm(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("外币汇兑损益"));
    GroupBox1 = new QGroupBox(QStringLiteral("提示信息"), this);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("提示 ： 该功能将汇率的差额转入本月汇兑损益科目，"),
                                    QStringLiteral("并生成相应的记账凭证。在转入结转损益以前，请将本"),
                                    QStringLiteral("期凭证全部记账！"), QString(),
                                    QStringLiteral("（汇兑损益将分外币种类不同分别处理。生成不同的"), QStringLiteral("分录。）")}
                            .join(QLatin1Char('\n')));
    Memo1->installEventFilter(this);
    (new QVBoxLayout(GroupBox1))->addWidget(Memo1);
    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnReverse = new QPushButton(QStringLiteral("反汇兑损益"), this);
    btnReverse->setObjectName(QStringLiteral("btnReverse"));
    btnCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnReverse);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &THDSYForm::btnOKClick);
    connect(btnReverse, &QPushButton::clicked, this, &THDSYForm::btnReverseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 260);
    FormCreate();
}

bool THDSYForm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moving to the read-only memo is passed on to OK while OK is enabled, so the memo does
    // not keep focus while OK can still be used.
    if (watched == Memo1 && event->type() == QEvent::FocusIn && btnOK->isEnabled())
        btnOK->setFocus();
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool THDSYForm::CheckExchangeRates()
{
    const int year = GetAccountingYear();
    const int period = FPeriod.trimmed().toInt();
    // In period 12 the next rate is period 1 of the following year. For example, period 7 of year
    // Y checks Y/8, and period 12 of Y checks Y+1/1.
    const bool lastPeriod = FPeriod.trimmed() == QLatin1String("12");
    double next = 0, current = 0;
    // A missing next rate and a zero one give the same hint. The current rate only has to exist,
    // and equal rates mean there is nothing to convert.
    if (!FirstRate(QString::number(lastPeriod ? year + 1 : year), lastPeriod ? 1 : period + 1, next) || next == 0) {
        Hint(QStringLiteral("必须先录入下月汇率，以便本模块调用。"));
        return false;
    }
    if (!FirstRate(QString::number(year), period, current)) {
        Hint(QStringLiteral("必须先录入本月汇率，以便本模块调用。"));
        return false;
    }
    if (current == next) {
        Hint(QStringLiteral("本月与下月的汇率没有变化，不用进行汇兑损益。"));
        return false;
    }
    return true;
}

bool THDSYForm::IsExchangeDone()
{
    TClientDataSet *ds = DataModule1->QueryDataSet2;
    if (!OpenSqlIntoDataSet(QStringLiteral("Select IsOvervch From AAAAAGW Where Year='%1' And Period=%2")
                                .arg(GetAccountingYear())
                                .arg(FPeriod.trimmed().toInt()),
                            ds)
        || ds->IsEmpty())
        return false;
    ds->First();
    bool number = false;
    // The mark is stored as text. Only a value that parses as a nonzero integer counts as done, so
    // blank or non-numeric text reads as not done.
    const int mark = ds->FieldByName(QStringLiteral("IsOvervch")).AsString().trimmed().toInt(&number);
    return number && mark != 0;
}

void THDSYForm::btnOKClick()
{
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("确定要进行本期汇兑损益吗？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("info"))
        != QLatin1String("myok"))
        return;
    // This check runs after the confirmation, so the question is asked even when the run is then
    // refused.
    if (IsExchangeDone()) {
        Hint(QStringLiteral("本月已经汇兑损益不能再进行汇兑损益了。"));
        return;
    }
    RunExchangeGainLoss();
}

void THDSYForm::RunExchangeGainLoss()
{
    qint64 made = -1;
    {
        // The block bounds the TBusyRun's lifetime, so it ends before OK is disabled below and
        // also on the early error return.
        TBusyRun busy({btnOK, btnCancel});
        const QString subject = GetDefaultSubjectID(QStringLiteral("ForeignOver_ID"));
        // The auxiliary items are reset on each run, so choices from an earlier run never carry
        // over.
        AsstAcnt = {};
        if (SubjectHasAuxItems(subject) && ExchangeAuxItemsEditor())
            ExchangeAuxItemsEditor()(subject, AsstAcnt);
        TQueryDataSet ds;
        // The :: prefix calls the global procedure, not this member of the same name. A negative
        // result is a failure whose text comes from @ErrorMessage; any other value is passed on to
        // ShowMadeVoucher.
        const int result = ::RunExchangeGainLoss(ds, FPeriod, GetAccountingYear(),
                                                {AsstAcnt.UnitID, AsstAcnt.EmpID, AsstAcnt.DeptID, AsstAcnt.ProjectID,
                                                 AsstAcnt.SettleID, AsstAcnt.BillNo});
        if (result < 0) {
            ShowMessageForm(QStringLiteral("提示信息"),
                            QStringLiteral("汇兑损益错误，") + ds.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString().trimmed(),
                            QStringLiteral("myok"), QString(), QString());
            return;
        }
        made = result;
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("汇兑损益成功，请退出！"), QStringLiteral("myok"), QString(), QString());
        ShowMadeVoucher(made);
    }
    // Done: the run cannot repeat; the dialog can be closed or reversed.
    btnOK->setEnabled(false);
}

void THDSYForm::btnReverseClick()
{
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("确定要进行本期的反汇兑损益吗？"), QStringLiteral("myokcancel"),
                        QString(), QString())
        != QLatin1String("myok"))
        return;
    if (!IsExchangeDone()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("本月没有汇兑损益不能进行反汇兑损益。"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    TQueryDataSet ds;
    // Unlike the run, the reverse passes the period as a number and asks for no auxiliary items.
    // Success does not re-enable OK.
    const int result = ReverseExchangeGainLoss(ds, FPeriod.trimmed().toInt(), GetAccountingYear());
    if (result < 0) {
        ShowMessageForm(QStringLiteral("提示信息"),
                        QStringLiteral("反汇兑损益错误，") + ds.Params.ParamByName(QStringLiteral("@ErrorMessage")).AsString().trimmed(),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("反汇兑损益成功，请退出！"), QStringLiteral("myok"), QString(), QString());
    btnCancel->setEnabled(true);
}

void ShowExchangeGainLoss(QWidget *parent)
{
    const auto error = [](const QString &text) {
        ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    };
    if (IsLedgerNotOpened()) {
        error(QStringLiteral("系统还未开账，不能使用该模块！"));
        return;
    }
    THDSYForm form(parent);
    // CheckExchangeRates and both runs read FPeriod, so it is set before any of them.
    form.FPeriod = GetCurrentPeriodText();
    if (!GetSysOption(SetOption::ForeignCurrency)) {
        error(QStringLiteral("没有选择使用外币，不能使用该模块！"));
        return;
    }
    // A failed rate check has already shown its hint, and the dialog then never opens.
    if (form.CheckExchangeRates())
        form.exec();
}
