#pragma once
// What the period-end dialogs share: the busy state of a run (hourglass, buttons disabled,
// both restored however the run ends) and the read-only opening of a voucher a run made.

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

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

// A period-end step on the server: run with the hourglass and `buttons` disabled; `step`
// judges its own result (CheckResultCode or the dialog's table) and says whether it was
// accepted; then, with the dialog usable again, an accepted step shows `done` ("myok").
struct TDoneMessage {
    QString Caption, Text, Icon;
};
bool RunServerStep(const QList<QPushButton *> &buttons, const std::function<bool()> &step, const TDoneMessage &done);

// A dialog's push button with its object name and caption.
QPushButton *DialogButton(QWidget *parent, const char *name, const QString &caption);
// The dialog's layout: `content` stacked (the first one stretching), `buttons` right-aligned
// in a row below.
void LayOutWithButtons(QWidget *dialog, const QList<QWidget *> &content, const QList<QPushButton *> &buttons);

// A bold heading font the given points above a label's own, whether that font is sized in
// points or, as the skins set it, in pixels.
QFont HeadingFont(QFont font, int points);
