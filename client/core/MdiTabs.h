#pragma once
// The tab strip over the main window's MDI area: one tab per framed child window, following
// the active window; choosing a tab brings its window forward, its close button or a double
// click closes it.
// Borderless children (the home page) get no tab.

#include <QPointer>
#include <QTabBar>

class QMdiArea;
class QMdiSubWindow;

class TMDITabs : public QTabBar
{
    Q_OBJECT
public:
    // The owner must hold an MDI area; otherwise std::logic_error "FormStyle 必须为 fsMDIForm".
    explicit TMDITabs(QWidget *owner);

    QMdiSubWindow *TabWindow(int index) const;

    // A child window with a frame (the home page has none).
    static bool IsFramed(const QMdiSubWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void AddTab(QMdiSubWindow *window);
    void RemoveTab(QObject *window);
    void FollowActiveWindow();
    void RefreshCaptions();
    void Change(int index);

    QMdiArea *m_area;
    bool m_updating = false;
    bool m_following = true;
};

// The caption a toolbar button shows for a command: captions over 8 GBK bytes lose their
// blanks, the words 状况/统计/查询 and a few long phrases, and what follows the first "(".
// Menus keep the whole caption.
QString ShortToolbarCaption(const QString &caption);
