/*
 * Shared plumbing for the period-end dialogs. TBusyRun holds the wait cursor and keeps the given
 * buttons disabled for its lifetime. RunServerStep wraps a server step in a TBusyRun and shows the
 * done message after it ends. ShowMadeVoucher passes a made voucher to the registered viewer, or
 * explains which right keeps it shut. The viewer is a function-local static set from outside;
 * while it is empty, ShowMadeVoucher does nothing.
 */
#include "PeriodEndDialogs.h"

#include "QueryDataSet.h"
#include "Rights.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kVoucherWindowRight = 200;   // 凭证录入, which the voucher window opens under

} // namespace

TBusyRun::TBusyRun(QList<QPushButton *> buttons)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton *button : buttons) {
        button->setEnabled(false);
        // Buttons are held through QPointer, so a button destroyed during the run is skipped on
        // restore instead of being dereferenced.
        m_buttons << button;
    }
}

TBusyRun::~TBusyRun()
{
    for (const QPointer<QPushButton> &button : m_buttons)
        if (button)
            button->setEnabled(true);
    // Each constructor pushes exactly one override cursor, so the destructor pops exactly one.
    QApplication::restoreOverrideCursor();
}

std::function<void(qint64)> &VoucherViewer()
{
    static std::function<void(qint64)> viewer;
    return viewer;
}

void ShowMadeVoucher(qint64 billId)
{
    if (!VoucherViewer())
        return;
    // The run may be someone's who cannot open vouchers (an auditor): he is told which voucher
    // was made and which right keeps it shut, not just that something was refused.
    if (!HasRight(kVoucherWindowRight, false)) {
        // The number when his rights let him read the voucher (another's needs 查看他人凭证).
        QString made = QStringLiteral("凭证已经生成。");
        // Uses the data module's shared QueryDataSet2 and closes it afterwards; the plain message
        // stands if the query fails or finds no row.
        TClientDataSet *ds = DataModule1->QueryDataSet2;
        if (OpenSqlIntoDataSet(QStringLiteral("SELECT t.vtShortName, h.VoucherNo FROM AAAAAHR h LEFT JOIN AAAAAHS t ON t.vtid = "
                                              "h.COUNTTYPE WHERE h.BillID = %1")
                                   .arg(billId),
                               ds)) {
            if (!ds->IsEmpty())
                made = QStringLiteral("已生成%1字第%2号凭证。").arg(ds->Fields(0).AsString().trimmed(), ds->Fields(1).AsString());
            ds->Close();
        }
        ShowMessageForm(QStringLiteral("提示"),
                        made + QStringLiteral("您没有“凭证录入”的权限，不能打开这张凭证查看。"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    VoucherViewer()(billId);
}

bool RunServerStep(const QList<QPushButton *> &buttons, const std::function<bool()> &step, const TDoneMessage &done)
{
    bool accepted = false;
    {
        // The inner scope ends the busy state before any message, so the cursor and buttons are
        // back by the time the done message shows.
        TBusyRun busy(buttons);
        accepted = step();
    }
    // An empty Text suppresses the message, and a rejected step shows nothing here, since step
    // reports its own failures.
    if (accepted && !done.Text.isEmpty())
        ShowMessageForm(done.Caption, done.Text, QStringLiteral("myok"), QString(), done.Icon);
    return accepted;
}

QPushButton *DialogButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void LayOutWithButtons(QWidget *dialog, const QList<QWidget *> &content, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *layout = new QVBoxLayout(dialog);
    for (int i = 0; i < content.size(); ++i)
        layout->addWidget(content[i], i == 0 ? 1 : 0);
    layout->addLayout(row);
}

QFont HeadingFont(QFont font, int points)
{
    font.setBold(true);
    // A font sized in pixels reports pointSizeF as -1, so its pixel size is raised by points*4/3
    // instead; for example, 3 points become 4 pixels through integer division.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + points);
    else
        font.setPixelSize(font.pixelSize() + points * 4 / 3);
    return font;
}
