/*
 * Keeps a tab bar in step with the MDI area of its owner. An event filter on the area's viewport
 * sees each sub-window when it is polished, marks it so it is taken only once, then watches it for
 * show and title changes and adds a tab whose data points at the window. Removal from the viewport
 * or destruction takes the tab away again. Two flags break the loop between bar and area:
 * m_updating makes Change ignore index changes the code makes itself, and m_following keeps
 * FollowActiveWindow still while Change activates a window. ShortToolbarCaption is a separate
 * helper for toolbar button texts.
 */
#include "MdiTabs.h"

#include "GbkText.h"

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <stdexcept>

namespace {

// Set on each sub-window already seen, whether framed or not, so a later ChildPolished for it adds
// no second tab and connects destroyed only once; RemoveTab also reads it to tell a tabbed active
// window from others.
const char *const kTabWindow = "ledraTabWindow";

} // namespace

// findChild searches all descendants and returns one match, so with several MDI areas only that
// one gets tabs.
TMDITabs::TMDITabs(QWidget *owner) : QTabBar(owner), m_area(owner ? owner->findChild<QMdiArea *>() : nullptr)
{
    if (!m_area)
        throw std::logic_error("FormStyle 必须为 fsMDIForm");
    setObjectName(QStringLiteral("tabModule"));
    setFixedHeight(22);
    setExpanding(false);
    setDrawBase(true);
    setElideMode(Qt::ElideNone);
    // The viewport is filtered, not the area, because the sub-windows are the viewport's children,
    // so their ChildPolished and ChildRemoved events arrive there.
    m_area->viewport()->installEventFilter(this);
    connect(m_area, &QMdiArea::subWindowActivated, this, [this] { FollowActiveWindow(); });
    // Runs on every current-index change, including those from addTab, removeTab and
    // setCurrentIndex; Change returns at once while m_updating is set, so only the operator's
    // choice activates a window.
    connect(this, &QTabBar::currentChanged, this, &TMDITabs::Change);
    // A click on the current tab brings its window forward too (the home page may cover it).
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == currentIndex())
            Change(index);
    });
    setTabsClosable(true);
    // The window is asked to close rather than the tab removed, so a window that refuses to close
    // keeps its tab; the tab goes when ChildRemoved or destroyed reports the window.
    connect(this, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (QMdiSubWindow *window = TabWindow(index))
            window->close();
    });
}

bool TMDITabs::IsFramed(const QMdiSubWindow *window)
{
    // Null counts as unframed; the test is the FramelessWindowHint flag alone.
    return window && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QMdiSubWindow *TMDITabs::TabWindow(int index) const
{
    // An out-of-range index gives empty tab data, so the result is null; the close, double-click
    // and Change paths rely on that null to do nothing.
    return qobject_cast<QMdiSubWindow *>(tabData(index).value<QObject *>());
}

bool TMDITabs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport()) {
        if (event->type() == QEvent::ChildPolished) {
            // A new child window: its frame is known once it is polished.
            if (auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child());
                window && !window->property(kTabWindow).toBool()) {
                // Marked before AddTab decides on the frame, so a frameless window is also skipped
                // on later polishes.
                window->setProperty(kTabWindow, true);
                window->installEventFilter(this);
                // destroyed covers a window deleted without a ChildRemoved seen first; when both
                // arrive, the second RemoveTab finds no tab and returns.
                connect(window, &QObject::destroyed, this, [this](QObject *w) { RemoveTab(w); });
                AddTab(window);
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            // The child is only compared by pointer with the tabs' data, so an object without a
            // tab changes nothing.
            RemoveTab(static_cast<QChildEvent *>(event)->child());
        }
        // The viewport still handles its own events.
        return false;
    }
    // Any other watched object is a sub-window filtered in the ChildPolished branch.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowTitleChange:
        // Show is watched because the filter is installed only at polish time: a title set earlier
        // produced no WindowTitleChange here, and the first show picks it up. All captions are
        // rewritten each time.
        RefreshCaptions();
        break;
    default:
        break;
    }
    return false;
}

void TMDITabs::AddTab(QMdiSubWindow *window)
{
    if (!IsFramed(window))
        return;
    // addTab on an empty bar makes the new tab current and emits currentChanged; with m_updating
    // set, Change ignores it, so the tab follows activation later through subWindowActivated.
    m_updating = true;
    m_following = false;
    // A placeholder until RefreshCaptions writes the window title on Show or a title change.
    const int index = addTab(QStringLiteral("..."));
    // Stored as QObject* so RemoveTab can match the bare QObject that destroyed and ChildRemoved
    // deliver.
    setTabData(index, QVariant::fromValue<QObject *>(window));
    m_following = true;
    m_updating = false;
}

void TMDITabs::RemoveTab(QObject *window)
{
    for (int i = 0; i < count(); ++i) {
        if (tabData(i).value<QObject *>() != window)
            continue;
        m_updating = true;
        // removeTab makes a neighbour current and emits currentChanged, which Change ignores while
        // m_updating is set; the code below decides what comes forward.
        removeTab(i);
        m_updating = false;
        // The area may have activated the home page, which has no tab: the window of the tab
        // left current comes forward, as a closed tab's neighbour does.
        const QMdiSubWindow *active = m_area->activeSubWindow();
        // The neighbour's window is brought forward when the area has no active window or one
        // without a tab (unmarked or frameless, such as the home page); for example, closing the
        // middle one of three tabs while the area activates the home page brings the tab left
        // current to the front.
        if (currentIndex() >= 0 && (!active || !active->property(kTabWindow).toBool() || !IsFramed(active)))
            Change(currentIndex());
        // Otherwise the area activated another tabbed window, and the current tab moves to it.
        FollowActiveWindow();
        return;
    }
}

void TMDITabs::FollowActiveWindow()
{
    // Cleared while Change and AddTab run, so the subWindowActivated their own calls cause does
    // not move the tab again.
    if (!m_following)
        return;
    QMdiSubWindow *active = m_area->activeSubWindow();
    // No match (no active window, or the home page) leaves the current tab as it was.
    for (int i = 0; i < count(); ++i) {
        if (TabWindow(i) == active) {
            m_updating = true;
            setCurrentIndex(i);
            m_updating = false;
            return;
        }
    }
}

void TMDITabs::RefreshCaptions()
{
    for (int i = 0; i < count(); ++i)
        if (QMdiSubWindow *window = TabWindow(i))
            setTabText(i, window->windowTitle());
}

void TMDITabs::Change(int index)
{
    if (m_updating)
        return;
    m_following = false;
    if (QMdiSubWindow *window = TabWindow(index)) {
        // A minimized window is restored first, otherwise activating and raising it would leave it
        // as an icon.
        if (window->isMinimized())
            window->showNormal();
        m_area->setActiveSubWindow(window);
        window->raise();
    }
    m_following = true;
}

void TMDITabs::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Off any tab, tabAt gives -1, TabWindow gives null, and nothing closes.
    const int index = tabAt(event->position().toPoint());
    if (QMdiSubWindow *window = TabWindow(index); window && IsFramed(window))
        window->close();
    // The base handler still runs after a close.
    QTabBar::mouseDoubleClickEvent(event);
}

QString ShortToolbarCaption(const QString &caption)
{
    // A caption of at most 8 GBK bytes, four Chinese characters, is kept whole.
    if (GbkLength(caption) <= 8)
        return caption;
    QString text = caption;
    // The words are removed before the replacements, so the table matches the shortened text; a
    // caption such as 商品库存分布查询 becomes 商品库存分布 and then 库存分布.
    for (const char *word : {" ", "　", "状况", "统计", "查询"})
        text.remove(QString::fromUtf8(word));
    // The replacements run before the bracket cut: 经营情况表(利润表) becomes 利润表, where the cut alone
    // would leave 经营情况表.
    static const std::pair<const char *, const char *> kReplacements[] = {
        {"单位应收应付", "应收应付"}, {"商品物价管理", "物价管理"}, {"价格折扣跟踪", "价格跟踪"},
        {"进货入库单", "进货单"},     {"销售出库单", "销售单"},     {"现金日记账录入", "现金日记账"},
        {"商品库存分布", "库存分布"}, {"经营情况表(利润表)", "利润表"}, {"进货流水报表", "进货流水"},
        {"销售流水报表", "销售流水"}};
    for (const auto &[from, to] : kReplacements)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    // Only the ASCII "(" cuts the text; a full-width bracket stays.
    if (const int bracket = text.indexOf(u'('); bracket >= 0)
        text.truncate(bracket);
    return text;
}
