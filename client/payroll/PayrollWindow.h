#pragma once
// The top of the payroll's module windows.

#include <QList>
#include <QtGlobal>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A row of toolbar buttons, which take no focus so that the grid keeps it, and the title in
// large type below it; the buttons in the order of their captions.
QList<QPushButton *> AddToolbarAndTitle(QWidget *window, QVBoxLayout *layout, const QStringList &captions,
                                        const QString &title);

// The keys of a list window: Enter opens the row, Esc closes, Insert adds, Delete deletes;
// false for any other key.
bool ListWindowKey(QKeyEvent *event, QWidget *window, const std::function<void()> &open, const std::function<void()> &add,
                   const std::function<void()> &remove);

// Whether the books are opened: the payroll's month windows need them; says so when not.
bool PayrollLedgerOpen();
// The month a payroll window starts on: the login date's, when it lies in the current
// period, else the current period's (its number and the year of its first day).
void LoginWageMonth(int &year, int &month);
// The books opened, the wage month asked (the login's month first); false when cancelled.
bool AskWageMonth(int &year, int &month);

// After the server made a payroll voucher (its payroll voucher id): with the ledger taking
// payroll vouchers at once (option 86) the ledger voucher it became opens for viewing;
// otherwise `done` is said.
void ShowPayrollVoucher(qint64 origin, const QString &done);
