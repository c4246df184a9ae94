/*
 * Builds a small dialog for picking a year and a month, and a function that opens it, seeds it and
 * reads the choice back. The constructor bounds the year, fills months 1 to 12 and starts on
 * today; SelectYearMonth may then lock the year or move the start before running the dialog. The
 * month is kept as a combo index, so index 0 is month 1 throughout.
 */
#include "uSelectDate.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

std::function<int(TdlgSelectDate &)> SelectDateScript;

namespace {

constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2050;
// A Year equal to this value disables the year edit, so only the month can be picked.
constexpr int kFixedYear = 21930;

} // namespace

TdlgSelectDate::TdlgSelectDate(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("选择日期"));
    udYear = new QSpinBox(this);
    // QSpinBox clamps later setValue calls to this range, so a current year outside it shows as
    // the nearest bound.
    udYear->setRange(kFirstYear, kLastYear);
    cbMonth = new QComboBox(this);
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(QString::number(month));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("年份："), this), 0, 0);
    grid->addWidget(udYear, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("月份："), this), 1, 0);
    grid->addWidget(cbMonth, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    const QDate today = QDate::currentDate();
    udYear->setValue(today.year());
    // The month 1..12 becomes an index 0..11; March gives index 2.
    cbMonth->setCurrentIndex(today.month() - 1);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter moves from the year to the month and from the month to 确定.
void TdlgSelectDate::keyPressEvent(QKeyEvent *event)
{
    // The spin box's inner line edit is its child, so focus there also counts as being in the
    // year.
    const bool inYear = udYear->isAncestorOf(focusWidget()) || focusWidget() == udYear;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (inYear || focusWidget() == cbMonth)) {
        (inYear ? static_cast<QWidget *>(cbMonth) : btnOk)->setFocus();
        // Returning without calling the base keeps Enter from reaching the default button 确定,
        // which would accept the dialog before the month is chosen.
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool SelectYearMonth(int &Year, int &Month, TSelectDateStart Start)
{
    TdlgSelectDate dialog;
    // The locked year takes priority over Start, so a given month is then ignored.
    if (Year == kFixedYear)
        dialog.udYear->setEnabled(false);
    else if (Start == TSelectDateStart::Given && Month >= 1 && Month <= 12 && Year >= kFirstYear && Year <= kLastYear) {
        // A start outside 1..12 or outside 1990..2050 is ignored and today stays, e.g. Year 1989
        // keeps today's year and month.
        dialog.udYear->setValue(Year);
        dialog.cbMonth->setCurrentIndex(Month - 1);
    }
    const int result = SelectDateScript ? SelectDateScript(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    Year = dialog.udYear->value();
    // Index 0..11 back to month 1..12.
    Month = dialog.cbMonth->currentIndex() + 1;
    return true;
}
