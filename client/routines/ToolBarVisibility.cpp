/*
 * Hides a tool bar while it has no visible action other than separators. A watcher object, owned
 * by the bar and so destroyed with it, filters the bar's action events and checks the bar again
 * after each one. The dynamic property kHiddenEmpty records that the watcher did the hiding, so
 * the watcher only ever shows a bar it hid itself.
 */
#include "ToolBarVisibility.h"

#include <QAction>
#include <QEvent>
#include <QToolBar>

namespace {

constexpr char kHiddenEmpty[] = "ledraHiddenEmpty";

bool HasVisibleItem(const QToolBar &bar)
{
    for (const QAction *action : bar.actions())
        if (action->isVisible() && !action->isSeparator())
            return true;
    return false;
}

class TEmptyToolBarWatcher : public QObject
{
public:
    explicit TEmptyToolBarWatcher(QToolBar *bar) : QObject(bar), m_bar(bar)
    {
        bar->installEventFilter(this);
        Update();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::ActionChanged: Update(); break;
        default: break;
        }
        // Returning false passes every event on to the bar's own handling.
        return false;
    }

private:
    void Update()
    {
        const bool empty = !HasVisibleItem(*m_bar);
        const bool hiddenByUs = m_bar->property(kHiddenEmpty).toBool();
        if (empty && !m_bar->isHidden()) {
            m_bar->setProperty(kHiddenEmpty, true);
            m_bar->hide();
        } else if (!empty && hiddenByUs) {
            m_bar->setProperty(kHiddenEmpty, false);
            m_bar->show();
        }
    }

    QToolBar *m_bar;
};

} // namespace

void HideWhileEmpty(QToolBar *bar)
{
    new TEmptyToolBarWatcher(bar);
}
