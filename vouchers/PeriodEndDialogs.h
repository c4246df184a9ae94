#pragma once
// What the period-end dialogs share: the busy state of a run (hourglass, buttons disabled,
// both restored however the run ends) and the read-only opening of a voucher a run made.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;
class TQueryDataSet;

// While it lives: the hourglass cursor and the given buttons disabled.
class TBusyRun
{
public:
    explicit TBusyRun(QList<QPushButton *> buttons);
    ~TBusyRun();
    TBusyRun(const TBusyRun &) = delete;
    TBusyRun &operator=(const TBusyRun &) = delete;

private:
    QList<QPointer<QPushButton>> m_buttons;
};

// Opens a voucher a server run made, read-only (kind 1000, state 'D', mode 'I'); the program
// sets it to the voucher window, tests to a recorder.
std::function<void(qint64 billId)> &VoucherViewer();
void ShowMadeVoucher(qint64 billId);

// The server's period-end operations: CloseAccountingPeriod ('C' close, 'U' reopen) and
// CloseYear (0); the by-reference result, 0 done, negative refused.
int CloseAccountingPeriod(const QString &Operation);
int CloseYear();

// The procedure's data set ready for its named inputs: name set, parameters fetched.
void PrepareProcedure(TQueryDataSet &ds, const QString &procedure);
