/*
 * Shows why disabled controls are disabled, using one application-wide event filter that never
 * consumes events. It writes the status tip of a disabled widget, tool-button action or menu
 * action into the window's status bar while the mouse is over it. It clears the tip when the mouse
 * leaves or the menu hides. The filter is a child of the window, so it is destroyed with the
 * window.
 */
#include "DisabledTips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>

namespace {

QString DisabledTip(QWidget *widget)
{
    if (widget->isEnabled())
        return QString();
    // A tool button showing an action takes the action's tip, since the button's own tip may be
    // empty.
    if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->defaultAction())
        return tool->defaultAction()->statusTip();
    return widget->statusTip();
}

class TDisabledTips : public QObject
{
public:
    // The status bar is kept rather than the window: it stays whole while the window is taken
    // down, and its events still pass here then.
    explicit TDisabledTips(QMainWindow *window) : QObject(window), m_bar(window->statusBar()) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                // Menu items are actions, not widgets, so the mouse position is mapped to the
                // action under it.
                QAction *item = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (item && !item->isEnabled())
                    Show(item->statusTip());
                else if (m_shown)
                    Clear();
            }
            break;
        case QEvent::Enter:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                Show(DisabledTip(widget));
            break;
        case QEvent::Leave:
            if (m_shown && qobject_cast<QWidget *>(watched))
                Clear();
            break;
        case QEvent::Hide:
            if (m_shown && qobject_cast<QMenu *>(watched))
                Clear();
            break;
        default:
            break;
        }
        // Returning false passes every event on unchanged.
        return false;
    }

private:
    void Show(const QString &tip)
    {
        // An empty tip, as DisabledTip returns for enabled widgets, neither shows anything nor
        // sets m_shown.
        if (tip.isEmpty() || !m_bar)
            return;
        m_bar->showMessage(tip);
        m_shown = true;
    }
    void Clear()
    {
        if (m_bar)
            m_bar->clearMessage();
        m_shown = false;
    }

    // Becomes null if the status bar is destroyed first, so Show and Clear then do nothing to it.
    QPointer<QStatusBar> m_bar;
    bool m_shown = false;
};

} // namespace

void ShowDisabledTips(QMainWindow *window)
{
    qApp->installEventFilter(new TDisabledTips(window));
}
