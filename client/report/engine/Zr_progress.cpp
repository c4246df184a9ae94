/*
 * Shows a small fixed-size window while a report generates pages: a drawn page picture, a caption,
 * a row of one to five dots cycled by a 300 ms timer, and a count that StepPage raises per page.
 * Launch stores the report, makes the window window-modal, centres it over the owner's top-level
 * window or the primary screen, and starts the timer. 取消 asks the report to cancel preparation and
 * then closes the window, and any close stops the timer.
 */
#include "Zr_progress.h"

#include "ZrReportClass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// A small printed page with lines of text.
QPixmap PagePicture()
{
    QPixmap picture(31, 36);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 26, 33);
    p.setPen(QColor(0, 0, 160));
    for (int y = 7; y < 31; y += 5)
        p.drawLine(6, y, 24, y);
    return picture;
}

} // namespace

TZrProgrForm::TZrProgrForm(QWidget *owner) : QDialog(owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("Zr Report 报表"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(296, 78);
    Image1 = new QLabel(this);
    Image1->setGeometry(20, 12, 31, 36);
    Image1->setScaledContents(true);
    Image1->setPixmap(PagePicture());
    Label1 = new QLabel(QStringLiteral("正在准备报表"), this);
    Label1->move(62, 20);
    lblDots = new QLabel(QStringLiteral("....."), this);
    lblDots->move(138, 18);
    lblDots->setFixedWidth(50);
    lblCount = new QLabel(QStringLiteral("正在统计"), this);
    lblCount->move(194, 20);
    lblCount->setFixedWidth(100);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setGeometry(105, 45, 75, 22);
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(btnCancel, &QPushButton::clicked, this, &TZrProgrForm::btnCancelClick);
    connect(Timer1, &QTimer::timeout, this, &TZrProgrForm::TimerTimer);
}

bool TZrProgrForm::Launch(TZrReport *report)
{
    if (!report)
        return false;
    m_report = report;
    // The owner takes no input while the window is shown (its children would be disabled
    // with it, so the window blocks it instead).
    setWindowModality(Qt::WindowModal);
    // Centred over the main window, or the screen without one.
    const QWidget *main = m_owner ? m_owner->window() : nullptr;
    const QRect area = main ? main->frameGeometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    move(area.center() - rect().center());
    Timer1->start();
    show();
    return false;
}

void TZrProgrForm::StepPage()
{
    ++m_pages;
    lblCount->setText(QStringLiteral("已处理%1页").arg(m_pages));
    // repaint draws the new count at once instead of waiting for the event loop.
    lblCount->repaint();
}

void TZrProgrForm::btnCancelClick()
{
    // Without a stored report, only the window closes.
    if (m_report)
        m_report->CancelPrepare();
    close();
}

void TZrProgrForm::TimerTimer()
{
    // m_tick runs from 0 to 4, giving 1 to 5 dots; after tick 4 shows five dots, it wraps back to
    // 0.
    lblDots->setText(QString(m_tick + 1, QLatin1Char('.')));
    m_tick = m_tick >= 4 ? 0 : m_tick + 1;
}

void TZrProgrForm::closeEvent(QCloseEvent *event)
{
    // The dots stop with the window, whether it was closed by 取消 or by Finish.
    Timer1->stop();
    event->accept();
}
