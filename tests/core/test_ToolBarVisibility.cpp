// A tool bar is hidden while it has no visible item and comes back with its first one, but
// one the user hid stays hidden.

#include "ToolBarVisibility.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <gtest/gtest.h>

// The only action is hidden and the separator doesn't count, so HideWhileEmpty sees no visible
// item.
TEST(ToolBarVisibility, HiddenWhileNoItemIsVisible)
{
    QMainWindow window;
    auto *bar = window.addToolBar(QStringLiteral("工具栏"));
    bar->addSeparator();
    QAction *only = bar->addAction(QStringLiteral("记账"));
    only->setVisible(false);
    HideWhileEmpty(bar);
    // The bar is set up before the first show, so it stays hidden when the window appears.
    window.show();
    EXPECT_FALSE(bar->isVisible()) << "a separator alone is no item";

    only->setVisible(true);
    EXPECT_TRUE(bar->isVisible());
    only->setVisible(false);
    EXPECT_FALSE(bar->isVisible());
    // Adding or removing actions updates the bar too, not just changes to an action's visibility.
    bar->addAction(QStringLiteral("审核"));
    EXPECT_TRUE(bar->isVisible()) << "an added item shows the bar";
    bar->removeAction(bar->actions().last());
    EXPECT_FALSE(bar->isVisible()) << "removing the last visible item hides it";
}

TEST(ToolBarVisibility, ABarHiddenByTheUserStaysHidden)
{
    QMainWindow window;
    auto *bar = window.addToolBar(QStringLiteral("工具栏"));
    QAction *item = bar->addAction(QStringLiteral("记账"));
    HideWhileEmpty(bar);
    window.show();
    ASSERT_TRUE(bar->isVisible());
    // Triggering the view action is how a user hides the bar. After that, hiding and showing an
    // item must not bring it back.
    bar->toggleViewAction()->trigger();
    ASSERT_FALSE(bar->isVisible());
    item->setVisible(false);
    item->setVisible(true);
    EXPECT_FALSE(bar->isVisible());
}
