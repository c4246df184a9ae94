/*
 * Closes the current accounting period or reopens the last closed one. The dialog first shows the
 * period concerned and some hints. On OK, a close first asks about the server's pre-close notes;
 * then CloseAccountingPeriod is called with the operation letter, and the code it returns is
 * judged. Known refusal codes each get their own message, and the dialog accepts after the run
 * whatever the outcome. ShowPeriodClose refuses while the ledger is not opened and uses 'C' when
 * no operation is given.
 */
#include "uCheckOut.h"

#include "PeriodEndDialogs.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "SetState.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// Only 'U' can shift the period. For example, with current period 5, CheckOut12 "0" gives 4, while
// CheckOut12 " 1 " (trimmed to "1") gives 5 itself. Any other operation returns CurrentPeriod
// unchanged.
int CheckOutPeriodNumber(QChar Operation, int CurrentPeriod, const QString &CheckOut12)
{
    if (Operation == QLatin1Char('U') && CheckOut12.trimmed() != QLatin1String("1"))
        return CurrentPeriod - 1;
    return CurrentPeriod;
}

// The operation is uppercased, so 'c' and 'u' act like 'C' and 'U'. Any letter other than 'C' gets
// the reopening wording.
TCheckOutForm::TCheckOutForm(QChar Operation, QWidget *parent) : TfrmBaseEditForm(parent), FOperation(Operation.toUpper())
{
    const bool closing = FOperation == QLatin1Char('C');
    setWindowTitle(closing ? QStringLiteral("会计结账") : QStringLiteral("会计反结账"));
    const int period =
        CheckOutPeriodNumber(FOperation, GetCurrentPeriodText().toInt(), SetState::LastPeriodClosedText());
    GroupBox1 = new QGroupBox(QStringLiteral("提示信息"), this);
    const auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, GroupBox1);
        l->setObjectName(name);
        return l;
    };
    RecordLabel1 = label(QStringLiteral("RecordLabel1"), closing ? QStringLiteral("提示 ：结账后不能再输入本期间新的凭证，所以在")
                                                               : QStringLiteral("提示 ：反结账工具将所有本会计期间的凭证恢复"));
    RecordLabel2 = label(QStringLiteral("RecordLabel2"), closing ? QStringLiteral("结账之前应先将所有凭证审核，记账，并结转损益！")
                                                               : QStringLiteral("为结账以前的状态！"));
    RecordLabel3 = label(QStringLiteral("RecordLabel3"),
                         (closing ? QStringLiteral("（当前的会计期间：%1月）") : QStringLiteral("（上月的会计期间：%1月）")).arg(period));
    RecordLabel4 = label(QStringLiteral("RecordLabel4"), QStringLiteral("（月末结账之前请进行结转损益、固定资产折旧、"));
    RecordLabel5 = label(QStringLiteral("RecordLabel5"), QStringLiteral("工资的相关处理。）"));
    // The two red lines about month-end work apply only to closing, so they are hidden when
    // reopening.
    for (QLabel *red : {RecordLabel4, RecordLabel5}) {
        red->setStyleSheet(QStringLiteral("color: red"));
        red->setVisible(closing);
    }
    auto *lines = new QVBoxLayout(GroupBox1);
    for (QLabel *l : {RecordLabel1, RecordLabel2, RecordLabel3, RecordLabel4, RecordLabel5})
        lines->addWidget(l);
    btnOK = DialogButton(this, "btnOK", QStringLiteral("确定(&O)"));
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("取消(&X)"));
    LayOutWithButtons(this, {GroupBox1}, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &TCheckOutForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool JudgePeriodCloseResult(int Result)
{
    // Each known refusal code gets its own message and returns false before the general check
    // below.
    if (Result == resultcode::kExchangeDue) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("本期外币科目还有汇兑差额，请先进行汇兑损益并记账，再结账！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    if (Result == resultcode::kCashierOpenInPeriod) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("出纳还未轧账到本期期末，请先进行出纳轧账，再结账！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    if (Result == resultcode::kDepreciationDue) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("本期固定资产还未计提折旧，请先计提折旧，再结账！"),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    // Any other code goes through CheckResultCode, and success also needs the code to be exactly
    // 0.
    return CheckResultCode(Result) && Result == 0;
}

// Before a close: what the accountant should know of (the journals against the books, the
// period's drafts) asked as a question; true to close.
bool TCheckOutForm::CloseDespiteNotes()
{
    QString notes;
    // A count of zero or less from PreparePeriodCloseNotes means there is nothing to report, so
    // the close goes ahead without a question.
    if (DataModule1->GetAppServer().PreparePeriodCloseNotes(notes) <= 0)
        return true;
    // Only the reply "myok" lets the close go on; any other return from the yes/no box cancels it.
    return ShowMessageForm(QStringLiteral("提示"), notes + QStringLiteral("\n\n是否仍然结账？"), QStringLiteral("myyesno"),
                           QStringLiteral("initiatcancel"), QStringLiteral("warning"))
        == QLatin1String("myok");
}

void TCheckOutForm::btnOKClick()
{
    // Only a close asks about the notes; a reopen goes straight to the server.
    if (FOperation == QLatin1Char('C') && !CloseDespiteNotes())
        return;
    // The dialog closes after the run whatever its outcome.
    const auto closeAfter = qScopeGuard([this] { accept(); });
    // The step's buttons, the server call and the success message go to RunServerStep. The call
    // sends the operation letter as a one-character string.
    RunServerStep(
        {btnOK, btnCancel},
        [this] {
            int result = 0;
            DataModule1->GetAppServer().CloseAccountingPeriod(QString(FOperation), result);
            return JudgePeriodCloseResult(result);
        },
        {QStringLiteral("提示"),
         FOperation == QLatin1Char('C') ? QStringLiteral("会计结账已经完成！") : QStringLiteral("会计反结账已经完成！"), QString()});
}

void ShowPeriodClose(int FunctionID, const QString &Operation, QWidget *parent)
{
    Q_UNUSED(FunctionID);
    if (IsLedgerNotOpened()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    // An empty Operation means a close; otherwise only its first character counts. For example,
    // "unclose" gives 'u', which the constructor uppercases to 'U'.
    TCheckOutForm form(Operation.isEmpty() ? QLatin1Char('C') : Operation[0], parent);
    form.exec();
}
