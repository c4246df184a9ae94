#include "PeriodEndDialogs.h"

#include "DataFields.h"
#include "Operations.h"
#include "QueryDataSet.h"
#include "SocketConnection.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QPushButton>

TBusyRun::TBusyRun(QList<QPushButton *> buttons)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton *button : buttons) {
        button->setEnabled(false);
        m_buttons << button;
    }
}

TBusyRun::~TBusyRun()
{
    for (const QPointer<QPushButton> &button : m_buttons)
        if (button)
            button->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

std::function<void(qint64)> &VoucherViewer()
{
    static std::function<void(qint64)> viewer;
    return viewer;
}

void ShowMadeVoucher(qint64 billId)
{
    if (VoucherViewer())
        VoucherViewer()(billId);
}

namespace {

// An operation whose last argument is its by-reference result.
int InvokeForResult(const QString &operation, QVariantList args)
{
    const QList<int> byRef{int(args.size()) - 1};
    const wire::Answer answer =
        DataModule1->GetAppServer().Connection()->AppServer().Call(wire::operationRequest(operation, args, byRef));
    wire::takeRefs(answer, byRef, args);
    return DataValue::AsInteger(args.last());
}

} // namespace

int CloseAccountingPeriod(const QString &Operation)
{
    return InvokeForResult(QStringLiteral("CloseAccountingPeriod"), {Operation, 0});
}

int CloseYear()
{
    return InvokeForResult(QStringLiteral("CloseYear"), {0, 0});
}

void PrepareProcedure(TQueryDataSet &ds, const QString &procedure)
{
    ds.Close();
    ds.Params.Clear();
    ds.SetProcedureName(procedure);
    ds.FetchProcedureParams();
}
