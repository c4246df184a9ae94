// Command icons: the theme's freedesktop name for commands that have an obvious one, an icon
// of the program's style where the theme has none, and actions of tool bars and menus.
#include "CommandIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(CommandIcons, CaptionsMapToFreedesktopNames)
{
    const struct {
        const char *caption, *name;
    } cases[] = {
        {"删除(&D)", "edit-delete"},          {"删除密码(&S)", "edit-delete"},       {"增加", "document-new"},
        {"打印...", "document-print"},        {"打印预览", "document-print-preview"}, {"刷新(&R)", "view-refresh"},
        {"导出到Excel", "document-save-as"},  {"账套备份", "document-save"},        {"查看帮助", "help-contents"},
        {"退出系统", "application-exit"},     {"全部关闭", "window-close"},
        {"凭证录入", "x-office-document"},    {"更换账套", "drive-harddisk"},       {"总分类账", "x-office-spreadsheet"},
        {"资产负债表", "x-office-spreadsheet"}, {"电子计算器", "accessories-calculator"}, {"分组权限设置", "system-users"},
        {"层叠窗口", "window-new"},           {"年终结存", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandIconName(QString::fromUtf8(c.caption)), QString::fromLatin1(c.name)) << c.caption;
}

TEST(CommandIcons, ToolBarsAndMenusGetIconsThatShowEvenWithoutATheme)
{
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("no-such-theme"));   // a desktop without icons
    QMainWindow window;
    QToolBar *bar = window.addToolBar(QStringLiteral("工具"));
    QAction *remove = bar->addAction(QStringLiteral("删除(&D)"));
    QAction *voucher = bar->addAction(QStringLiteral("凭证录入"));
    QAction *yearEnd = bar->addAction(QStringLiteral("年终结存"));
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("文件"));
    QAction *print = menu->addAction(QStringLiteral("打印"));
    const QIcon own = QIcon(QPixmap(8, 8));
    QAction *kept = menu->addAction(own, QStringLiteral("保存"));

    ApplyCommandIcons(&window);
    EXPECT_FALSE(remove->icon().isNull());
    EXPECT_FALSE(remove->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(print->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(voucher->icon().pixmap(16, 16).isNull());
    EXPECT_TRUE(yearEnd->icon().isNull());
    EXPECT_EQ(kept->icon().cacheKey(), own.cacheKey());
    QIcon::setThemeName(theme);
}
