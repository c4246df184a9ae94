#include "PeriodEndDialogs.h"

#include "uMessageForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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

bool RunServerStep(const QList<QPushButton *> &buttons, const std::function<bool()> &step, const TDoneMessage &done)
{
    bool accepted = false;
    {
        TBusyRun busy(buttons);
        accepted = step();
    }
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
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + points);
    else
        font.setPixelSize(font.pixelSize() + points * 4 / 3);
    return font;
}
