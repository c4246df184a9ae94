/*
 * Shows a calendar dialog that keeps three parts in step: a QCalendarWidget without its navigation
 * bar, editable year and month combo boxes, and a large label with the day. A label under them
 * shows a clock refreshed every second. Selection changes flow from the calendar to the combos
 * through carChange, and combo edits flow back through MoveTo. The m_showing flag stops
 * carChange's own writes to the combos from echoing back as moves. Escape in the calendar or a
 * combo rejects the dialog, and each show centres it on the screen. ShowCalendar runs it modally.
 */
#include "uCarForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

namespace {

// A text the boxes accept as a number: one to four digits.
bool IsShortNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    return digits.match(text).hasMatch();
}

} // namespace

Tcarform::Tcarform(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("电子日历"));
    car = new QCalendarWidget(this);
    car->setObjectName(QStringLiteral("car"));
    car->setNavigationBarVisible(false);
    comyear = new QComboBox(this);
    comyear->setObjectName(QStringLiteral("comyear"));
    comyear->setEditable(true);
    // The list offers 1995 to 2005 only. Because the box is editable, any one-to-four-digit year
    // can be typed.
    for (int year = 1995; year <= 2005; ++year)
        comyear->addItem(QString::number(year));
    commonth = new QComboBox(this);
    commonth->setObjectName(QStringLiteral("commonth"));
    commonth->setEditable(true);
    for (int month = 1; month <= 12; ++month)
        commonth->addItem(QString::number(month));
    lblDay = new QLabel(this);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    QFont big = lblDay->font();
    big.setPixelSize(36);
    lblDay->setFont(big);
    lblDay->setAlignment(Qt::AlignCenter);
    speedbutton1 = new QPushButton(QStringLiteral("退  出"), this);
    speedbutton1->setObjectName(QStringLiteral("speedbutton1"));
    speedbutton2 = new QPushButton(QStringLiteral("当前日期"), this);
    speedbutton2->setObjectName(QStringLiteral("speedbutton2"));
    pnlTime = new QLabel(this);
    pnlTime->setObjectName(QStringLiteral("pnlTime"));
    pnlTime->setFrameShape(QFrame::Panel);
    pnlTime->setFrameShadow(QFrame::Sunken);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("年"), this), 0, 1);
    boxes->addWidget(comyear, 0, 0);
    boxes->addWidget(commonth, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("月"), this), 1, 1);
    auto *side = new QVBoxLayout;
    side->addLayout(boxes);
    side->addWidget(lblDay, 1);
    side->addWidget(speedbutton2);
    side->addWidget(speedbutton1);
    auto *top = new QHBoxLayout;
    top->addWidget(car, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(pnlTime);

    connect(car, &QCalendarWidget::selectionChanged, this, &Tcarform::carChange);
    // When the shown page changes to a month that does not hold the selected date, the selection
    // moves there. When setSelectedDate itself changes the page, the dates already agree, so
    // nothing loops.
    connect(car, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate chosen = car->selectedDate();
        if (chosen.year() != year || chosen.month() != month)
            MoveTo(year, month);
    });
    connect(comyear, &QComboBox::currentTextChanged, this, &Tcarform::comyearChange);
    connect(commonth, &QComboBox::currentTextChanged, this, &Tcarform::commonthChange);
    connect(speedbutton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(speedbutton2, &QPushButton::clicked, this, &Tcarform::speedbutton2Click);
    connect(Timer1, &QTimer::timeout, this, &Tcarform::Timer1Timer);
    for (QWidget *w : std::initializer_list<QWidget *>{car, comyear, commonth})
        w->installEventFilter(this);

    // The calendar already selects today by default, so this may emit no selectionChanged.
    // carChange is therefore called directly to fill the combos and the day label.
    car->setSelectedDate(QDate::currentDate());
    carChange();
    // Fills the clock at once instead of leaving it blank until the first one-second tick.
    Timer1Timer();
    Timer1->start();
    FormCreate();
}

void Tcarform::carChange()
{
    // Set while the combos are rewritten; their change handlers see it and return.
    if (m_showing)
        return;
    m_showing = true;
    const QDate date = car->selectedDate();
    comyear->setCurrentText(QString::number(date.year()));
    commonth->setCurrentText(QString::number(date.month()));
    lblDay->setText(QString::number(date.day()));
    m_showing = false;
}

void Tcarform::MoveTo(int year, int month)
{
    const QDate chosen = car->selectedDate();
    const QDate first(year, month, 1);
    // Year 0 gives an invalid date, so nothing moves.
    if (!first.isValid())
        return;
    // The day is clamped to the target month. For example, the 31st moved to February 2001 becomes
    // min(31, 28) = 28.
    car->setSelectedDate(QDate(year, month, std::min(chosen.day(), first.daysInMonth())));
}

void Tcarform::comyearChange()
{
    // Text that is not one to four digits, such as an empty box mid-typing, is ignored.
    if (m_showing || !IsShortNumber(comyear->currentText()))
        return;
    MoveTo(comyear->currentText().toInt(), car->selectedDate().month());
}

void Tcarform::commonthChange()
{
    if (m_showing || !IsShortNumber(commonth->currentText()))
        return;
    const int month = commonth->currentText().toInt();
    // "13" passes the digit check but is out of range, so it is ignored here.
    if (month >= 1 && month <= 12)
        MoveTo(car->selectedDate().year(), month);
}

void Tcarform::speedbutton2Click()
{
    car->setSelectedDate(QDate::currentDate());
}

void Tcarform::Timer1Timer()
{
    pnlTime->setText(QStringLiteral("当前时间: ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void Tcarform::showEvent(QShowEvent *event)
{
    TfrmBaseEditForm::showEvent(event);
    // Centres the window on the screen's available area, which leaves out areas such as the
    // taskbar.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

bool Tcarform::eventFilter(QObject *watched, QEvent *event)
{
    // Watches the calendar and both combos. Escape closes the dialog as rejected and is consumed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowCalendar(QWidget *parent)
{
    // Built on the stack and run modally; the result is not used.
    Tcarform form(parent);
    form.exec();
}
