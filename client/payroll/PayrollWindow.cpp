/*
 * Helpers the payroll module windows share: a toolbar and title laid into a window's layout, the
 * list windows' key handling, the check that the books are opened, the wage month a window starts
 * on, and the voucher shown after one is made. AskWageMonth works out the month with
 * LoginWageMonth, then checks the books before showing the month dialog.
 */
#include "PayrollWindow.h"

#include "AccountingPeriods.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uAccountBillVoucherForm.h"
#include "uBaseForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uSelectDate.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QList<QPushButton *> AddToolbarAndTitle(QWidget *window, QVBoxLayout *layout, const QStringList &captions,
                                        const QString &title)
{
    QList<QPushButton *> buttons;
    auto *bar = new QHBoxLayout;
    for (const QString &caption : captions) {
        auto *button = new QPushButton(caption, window);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        buttons << button;
    }
    // The stretch keeps the buttons packed at the left.
    bar->addStretch();
    layout->addLayout(bar);
    auto *label = new QLabel(title, window);
    label->setFont(TfrmBaseForm::DesignFont(QStringLiteral("黑体"), 16));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return buttons;
}

bool ListWindowKey(QKeyEvent *event, QWidget *window, const std::function<void()> &open, const std::function<void()> &add,
                   const std::function<void()> &remove)
{
    // The caller passes the event on to its own default handling only when this returns false, as
    // TPieceWageList::keyPressEvent does.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open();
        return true;
    case Qt::Key_Escape:
        window->close();
        return true;
    case Qt::Key_Insert:
        add();
        return true;
    case Qt::Key_Delete:
        remove();
        return true;
    default:
        return false;
    }
}

bool PayrollLedgerOpen()
{
    if (!IsLedgerNotOpened())
        return true;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("stop"));
    return false;
}

void LoginWageMonth(int &year, int &month)
{
    QString first, last;
    const QDate login = DataModule1->GetWorkingDate();
    QDate day = login;
    // A login date outside the current period's first and last day moves to that period's first
    // day. When the period dates cannot be read, the login date stands.
    if (GetCurrentPeriodDates(first, last) && !(login >= QDate::fromString(first, Qt::ISODate) && login <= QDate::fromString(last, Qt::ISODate)))
        day = QDate::fromString(first, Qt::ISODate);
    year = day.year();
    month = PeriodOfDate(day.toString(Qt::ISODate));
    // A 0 from PeriodOfDate falls back to the calendar month of the day.
    if (month == 0)
        month = day.month();
}

bool AskWageMonth(int &year, int &month)
{
    LoginWageMonth(year, month);
    // The books are checked only after the month is worked out, and the dialog is not shown when
    // they are not opened.
    return PayrollLedgerOpen() && SelectYearMonth(year, month, TSelectDateStart::Given);
}

void ShowPayrollVoucher(qint64 origin, const QString &done)
{
    constexpr int kPayrollModule = 3;
    // Without the option only the message is shown. Otherwise the ledger voucher is looked up by
    // the payroll voucher id and module, then opened.
    if (!GetSysOption(SetOption::LedgerTakesPayrollVouchers)) {
        ShowMessageForm(QStringLiteral("提示"), done, QStringLiteral("myok"), QString(), QString());
        return;
    }
    TQueryDataSet lookup;
    const int id = FindLedgerVoucher(lookup, origin, kPayrollModule);
    // The ledger refuses to change a payroll voucher: it is shown read-only.
    ShowVoucherForm(1000, id, u'D', u'V');
}
