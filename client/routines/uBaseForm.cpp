#include "uBaseForm.h"

#include "ClientLook.h"
#include "Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace {

void InstallFontSubstitutions()
{
    static const bool installed = [] {
        InstallFontSubstitutes();
        return true;
    }();
    Q_UNUSED(installed);
}

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// The width a title bar needs to show a title whole: window managers draw titles bold,
// beside an icon and three buttons.
int TitleBarWidth(const QString &title)
{
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 110;
}

} // namespace

TfrmBaseForm::TfrmBaseForm(QWidget *parent) : QDialog(parent)
{
    setFont(DesignFont());
}

QFont TfrmBaseForm::DesignFont(const QString &family, int pixelSize)
{
    InstallFontSubstitutions();
    QFont f(family);
    f.setPixelSize(pixelSize);
    return f;
}

QPoint TfrmBaseForm::PlacementFor(QSize screen, QSize form, bool mdiChild)
{
    // Whole-number halves, rounded toward zero.
    const int left = (screen.width() - form.width()) / 2;
    if (mdiChild)
        return {left, (screen.height() - form.height() - 30) / 2 - 30};
    return {left, (screen.height() - form.height()) / 2 - 10};
}

bool TfrmBaseForm::MaximiseFor(QSize screen, bool autoMaxWindows)
{
    return autoMaxWindows || screen.width() < 1024 || screen.height() < 768;
}

void TfrmBaseForm::FormCreate()
{
    // A small dialog (a card of four boxes) would cut its own title.
    if (!m_mdiChild && width() < TitleBarWidth(windowTitle()))
        resize(TitleBarWidth(windowTitle()), height());
    const QSize screen = ScreenSize();
    if (screen.isValid())
        move(PlacementFor(screen, size(), m_mdiChild));
}

void TfrmBaseForm::FormActivate()
{
    if (!m_mdiChild || !MaximiseFor(ScreenSize(), ClientLook().AutoMaxWindows))
        return;
    // Inside the main window's MDI area the sub-window frame is what maximises.
    QWidget *frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    frame->showMaximized();
}
