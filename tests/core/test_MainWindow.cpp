// The main window without a server: its menus and toolbars from the command table, the rights
// gate, the window commands and the tab strip that follows the child windows.

#include "ClientConfig.h"
#include "MainCommands.h"
#include "MdiTabs.h"
#include "Rights.h"
#include "ShowMdiChild.h"
#include "uDataModule1.h"
#include "uMainWindow.h"
#include "uMessageForm.h"
#include "uWebNavigate.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// A module window of a test: a framed MDI child captioned as asked.
void OpenTestWindow(QWidget *parent, const QString &caption)
{
    // The window is made with no parent. ShowMdiChild places it in the MDI area of the given
    // parent.
    auto *window = new QWidget;
    window->setWindowTitle(caption);
    ShowMdiChild(window, parent);
}

// Each test gets a fresh settings file and page archive path and a logged-in operator "00000". The
// rights test shows that this operator is granted every right it tries. Three captions are given
// opening functions, and a main window is shown without the login step.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClientConfigFile(dir.filePath(QStringLiteral("VornClientCW.dat")));
        // No such file is created in the fresh directory, which is why the home page test finds an
        // empty PagePath.
        SetPageArchiveFile(dir.filePath(QStringLiteral("none.Dll")));
        // The third argument (false) is the manager flag.
        dm.SetOperator(QStringLiteral("00000"), QStringLiteral("系统管理员"), false);
        for (const char *caption : {"部门资料", "职员资料", "凭证录入"})
            RegisterCommandWindow(QString::fromUtf8(caption),
                                  [c = QString::fromUtf8(caption)](QWidget *p) { OpenTestWindow(p, c); });
        main = std::make_unique<TfrmMainWindow>();
        // No login here: the menus, the rights gate and the tabs are the window's own, tried
        // with stand-in windows (the logged-in window: integration/test_MainWindowSession).
        main->SetRunLoginOnShow(false);
        main->show();
        // Processing events lets the work queued by show() finish before tests count children or
        // tabs.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed while the three opening functions are still registered.
        // Re-registering them with an empty function afterwards returns those commands to their
        // unbuilt state for other tests.
        main.reset();
        for (const char *caption : {"部门资料", "职员资料", "凭证录入"})
            RegisterCommandWindow(QString::fromUtf8(caption), {});
        SetClientConfigFile(QString());
        SetPageArchiveFile(QString());
    }

    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < main->tabModule->count(); ++i)
            texts << main->tabModule->tabText(i);
        return texts;
    }
    // This is empty when no subwindow is active.
    QString ActiveTitle() const
    {
        QMdiSubWindow *active = main->MdiArea->activeSubWindow();
        return active ? active->windowTitle() : QString();
    }

    QTemporaryDir dir;
    TDataModule1 dm;
    std::unique_ptr<TfrmMainWindow> main;
};

} // namespace

TEST(CommandTable, CaptionsAreUniqueAndTheToolbarsNameCommands)
{
    QStringList captions;
    int hidden = 0;
    for (const TMainCommand &c : MainCommands()) {
        // CommandCaption, not the raw Caption, is the value that must be unique. Menus and lookups
        // go through it.
        EXPECT_FALSE(captions.contains(CommandCaption(c))) << c.Caption;
        captions << CommandCaption(c);
        hidden += c.Hidden;
    }
    EXPECT_EQ(captions.size(), 154);
    EXPECT_EQ(hidden, 4);
    // Every caption on both toolbars must name a command in the table.
    for (const QString &caption : QuickToolbarCaptions() + CashierToolbarCaptions())
        EXPECT_NE(FindMainCommand(caption), nullptr) << caption.toStdString();
    EXPECT_EQ(MainMenuTitles(), (QStringList{"基础资料", "账务处理", "账簿查询", "出纳管理", "固定资产", "工资管理",
                                             "财务报表", "系统维护", "帮助"}));
    // A few rights as the rights catalogue lists them.
    const QList<std::pair<const char *, int>> rights = {
        {"凭证录入", 200}, {"启用账套", 10}, {"账套升级", 0}, {"客户余额表", 102}, {"界面设置", kNoRightCheck}, {"会计期间", 290},
        {"工资分配设置", 174}, {"工资费用分配", 173}, {"工资项目", 481}, {"个人所得税", 482}, {"基本工资录入", 170}};
    for (const auto &[caption, right] : rights)
        EXPECT_EQ(FindMainCommand(QString::fromUtf8(caption))->Right, right) << caption;
    // Registering a window for a caption that is not in the table throws and does not add a
    // command.
    EXPECT_THROW(RegisterCommandWindow(QStringLiteral("没有的命令"), [](QWidget *) {}), std::invalid_argument);
}

TEST(ToolbarCaption, LongCaptionsAreShortenedByTheRule)
{
    // Short captions stay unchanged. Longer ones lose words, spaces and bracketed parts, for
    // example "固定资产 清单(新)" becomes "固定资产清单".
    const QList<std::pair<const char *, const char *>> cases = {
        {"现金日记账录入", "现金日记账"},   {"工种工序统计表", "工种工序表"}, {"计件工资查询", "计件工资"},
        {"资金日报表", "资金日报表"},       {"凭证录入", "凭证录入"},         {"固定资产使用状况", "固定资产使用"},
        {"经营情况表(利润表)", "利润表"},   {"固定资产 清单(新)", "固定资产清单"}, {"单位应收应付明细", "应收应付明细"},
        {"统计", "统计"},                   {"科目汇总表", "科目汇总表"},       {"Sql查询分析器", "Sql分析器"},
    };
    for (const auto &[caption, shown] : cases)
        EXPECT_EQ(ShortToolbarCaption(QString::fromUtf8(caption)), QString::fromUtf8(shown)) << caption;
}

TEST(Rights, HasRightFollowsTheRightNumbersAndSaysWhyItRefuses)
{
    TDataModule1 dm;
    const QString general = QStringLiteral("对不起，您没有使用此项功能的权限！");
    const QString admin = QStringLiteral("此项功能只有系统管理员才能使用！");
    const QString supervisor = QStringLiteral("此项功能只有会计主管和系统管理才能使用！");
    // In this string of 300 '1' characters, rights 1 to 300 are set and 301 falls past the end.
    const QString ones300 = QString(300, u'1');
    const struct {
        const char *id;
        bool manager;
        QString rights;
        int right;
        QString refusal;   // empty: granted
    } cases[] = {
        {"00000", false, QString(), 0, QString()},
        {"00000", false, QString(), 10, QString()},
        {"00000", false, QString(), 5, QString()},
        {"00000", false, QString(), 1200, QString()},
        {"00002", true, QString(9, u'1') + u' ', 10, QString()},   // supervisor without position 10
        {"00003", false, QString(10, u'1'), 10, supervisor},
        {"00003", false, ones300, 0, admin},
        {"00003", false, QString(), 1000, QString()},
        {"00003", false, QString(), 999, general},
        {"00003", false, ones300, 300, QString()},
        {"00003", false, ones300, 301, general},                    // past the end of the string
        {"00003", false, ones300, -1, general},
        {"00003", false, QString(), 202, general + QStringLiteral("\r（凭证审核）")},   // a grantable right is named
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 right %2").arg(QLatin1String(c.id)).arg(c.right).toStdString());
        dm.SetOperator(QLatin1String(c.id), QStringLiteral("某人"), c.manager);
        dm.SetRightsString(c.rights);
        // A new script per case makes Shown count this case's messages only.
        TMessageFormScript script({QStringLiteral("myok")});
        EXPECT_EQ(HasRight(c.right), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(script.Shown.isEmpty());
            continue;
        }
        ASSERT_EQ(script.Shown.size(), 1);
        EXPECT_EQ(script.Shown[0].Text, c.refusal);
        // General refusals use the caption 提示 with the info icon. The administrator and supervisor
        // refusals use 错误 with the stop icon.
        EXPECT_EQ(script.Shown[0].Caption, c.refusal.startsWith(general) ? QStringLiteral("提示") : QStringLiteral("错误"));
        EXPECT_EQ(script.Shown[0].Icon, c.refusal.startsWith(general) ? QStringLiteral("info") : QStringLiteral("stop"));
        // Without the message flag a refusal is silent.
        EXPECT_FALSE(HasRight(c.right, false));
        EXPECT_EQ(script.Shown.size(), 1);
    }
}

TEST_F(MainWindow, MenusCarryEveryCommandAndOnlyBuiltWindowsAreEnabled)
{
    const QList<QAction *> tops = main->menuBar()->actions();
    ASSERT_EQ(tops.size(), 9);
    EXPECT_EQ(tops[0]->text(), QStringLiteral("基础资料"));
    for (const TMainCommand &c : MainCommands()) {
        // Every command gets an action, hidden ones included. Disabled actions carry the reason as
        // their status tip.
        QAction *action = main->CommandAction(CommandCaption(c));
        ASSERT_NE(action, nullptr) << c.Caption;
        EXPECT_EQ(action->isVisible(), !c.Hidden) << c.Caption;
        if (!action->isEnabled()) {
            EXPECT_EQ(action->statusTip(), QStringLiteral("此功能在本版本中尚未提供")) << c.Caption;
        }
    }
    // Exactly these thirteen commands are enabled: the three with registered windows plus the
    // window's own commands.
    EXPECT_EQ(main->EnabledCommands(),
              (QStringList{"部门资料", "职员资料", "凭证录入", "更换用户", "更换账套", "界面设置", "退出系统", "平铺窗口",
                           "层叠窗口", "上一窗口", "下一窗口", "全部关闭", "关于信息"}));
    // Toolbars share the menu's actions, shortened; both start hidden.
    EXPECT_FALSE(main->QuickToolbar->isVisible());
    EXPECT_FALSE(main->CashierToolbar->isVisible());
    // The toolbar holds the same QAction as the menu. Only iconText is shortened, and text keeps
    // the full caption.
    EXPECT_EQ(main->CashierToolbar->actions().value(0), main->CommandAction(QStringLiteral("现金日记账录入")));
    EXPECT_EQ(main->CashierToolbar->actions().value(0)->iconText(), QStringLiteral("现金日记账"));
    EXPECT_EQ(main->CommandAction(QStringLiteral("现金日记账录入"))->text(), QStringLiteral("现金日记账录入"));
}

TEST_F(MainWindow, ARefusedRightOpensNothing)
{
    dm.SetOperator(QStringLiteral("00003"), QStringLiteral("王芳"), false);
    QString rights(500, u'1');
    // Rights read position n-1 of the string: blanking index 316 refuses right 317 and leaves the
    // others granted.
    rights[316] = u' ';   // 部门资料 is right 317
    dm.SetRightsString(rights);
    TMessageFormScript script({QStringLiteral("myok")});
    main->CommandAction(QStringLiteral("部门资料"))->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("对不起，您没有使用此项功能的权限！\r（基本信息-部门）"));
    // ChildCount includes the home page, so 1 means nothing opened.
    EXPECT_EQ(main->ChildCount(), 1);   // the home page alone
    main->CommandAction(QStringLiteral("职员资料"))->trigger();
    EXPECT_EQ(main->ChildCount(), 2);
}

TEST_F(MainWindow, TabsFollowTheModuleWindowsAndTheWindowCommandsSpareTheHomePage)
{
    ASSERT_NE(HomePage(), nullptr);
    // The home page is an MDI child but gets no tab.
    EXPECT_EQ(main->tabModule->count(), 0);   // the home page has no tab
    // 上一窗口 with only the home page does nothing.
    main->RunCommand(QStringLiteral("上一窗口"));
    EXPECT_EQ(main->ChildCount(), 1);

    main->RunCommand(QStringLiteral("部门资料"));
    main->RunCommand(QStringLiteral("职员资料"));
    QCoreApplication::processEvents();
    EXPECT_EQ(TabTexts(), (QStringList{"部门资料", "职员资料"}));
    EXPECT_EQ(main->tabModule->currentIndex(), 1);
    EXPECT_EQ(ActiveTitle(), QStringLiteral("职员资料"));

    // Choosing a tab brings its window forward, restoring it when minimised.
    main->MdiArea->subWindowList(QMdiArea::CreationOrder)[1]->showMinimized();
    main->tabModule->setCurrentIndex(0);
    EXPECT_EQ(ActiveTitle(), QStringLiteral("部门资料"));
    // Activation elsewhere moves the tab.
    main->RunCommand(QStringLiteral("下一窗口"));
    EXPECT_EQ(ActiveTitle(), QStringLiteral("职员资料"));
    EXPECT_EQ(main->tabModule->currentIndex(), 1);

    // 更换账套 with module windows open only says so.
    TMessageFormScript script({QStringLiteral("myok")});
    main->RunCommand(QStringLiteral("更换账套"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("你有窗口还未关闭，请先关闭所有打开的窗口使用该功能！"));
    // The refusal stops before Timer1 is started.
    EXPECT_FALSE(main->Timer1->isActive());

    // A double click on a tab closes its window and its tab.
    const QRect first = main->tabModule->tabRect(0);
    // The double click lands in the middle of the first tab. The tab and its window close
    // together.
    QTest::mouseDClick(main->tabModule, Qt::LeftButton, {}, first.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(TabTexts(), (QStringList{"职员资料"}));

    main->RunCommand(QStringLiteral("凭证录入"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->ChildCount(), 3);
    // 全部关闭 closes module windows only. The home page remains and the strip is left empty.
    main->RunCommand(QStringLiteral("全部关闭"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->ChildCount(), 1);
    EXPECT_NE(HomePage(), nullptr);
    EXPECT_EQ(main->tabModule->count(), 0);
}

TEST_F(MainWindow, AListOpensOnceAndItsTabClosesItWithItsButton)
{
    main->RunCommand(QStringLiteral("部门资料"));
    main->RunCommand(QStringLiteral("职员资料"));
    // A list window opens once. Running its command again activates the open one.
    main->RunCommand(QStringLiteral("部门资料"));   // the open list comes forward
    QCoreApplication::processEvents();
    EXPECT_EQ(TabTexts(), (QStringList{"部门资料", "职员资料"}));
    EXPECT_EQ(ActiveTitle(), QStringLiteral("部门资料"));
    // A work window such as 凭证录入 opens a new instance each time, giving four tabs.
    main->RunCommand(QStringLiteral("凭证录入"));   // a work window opens anew each time
    main->RunCommand(QStringLiteral("凭证录入"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->tabModule->count(), 4);

    ASSERT_TRUE(main->tabModule->tabsClosable());
    // Tabs are closable. The button on tab 0 closes 部门资料 and leaves the order of the rest
    // unchanged.
    QWidget *close = main->tabModule->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(TabTexts(), (QStringList{"职员资料", "凭证录入", "凭证录入"}));
}

TEST_F(MainWindow, ADisabledCommandSaysWhyInTheStatusBar)
{
    QAction *audit = main->CommandAction(QStringLiteral("凭证审核"));
    ASSERT_FALSE(audit->isEnabled());
    QMenu *menu = nullptr;
    for (QObject *o : audit->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o))
            menu = m;
    ASSERT_NE(menu, nullptr);
    // The menu must be shown and exposed before actionGeometry is valid. A synthetic mouse move
    // over the disabled action then stands in for hovering.
    menu->popup(main->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(audit).center();
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("此功能在本版本中尚未提供"));
    menu->hide();

    // A disabled button of a window says why as well.
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("测试"));
    auto *print = new QPushButton(QStringLiteral("打印"), window);
    print->setStatusTip(QStringLiteral("报表打印组件尚未安装，暂不能打印"));
    print->setEnabled(false);
    main->AddMdiChild(window);
    // An Enter event on the disabled button is enough to put its status tip in the main window's
    // status bar.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(print, &enter);
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("报表打印组件尚未安装，暂不能打印"));
}

TEST(MdiTabs, OnlyAWindowWithAnMdiAreaOwnsTheStrip)
{
    QWidget plain;
    // Building the strip on a widget with no MDI area must throw a logic_error with exactly this
    // text.
    try {
        TMDITabs tabs(&plain);
        FAIL() << "a strip without an MDI area";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "FormStyle 必须为 fsMDIForm");
    }
}

TEST_F(MainWindow, TheHomePageShowsThePictureAloneWhenAskedAndLeavesCtrlKeysToTheMainWindow)
{
    TfrmWebNavigate *home = HomePage();
    ASSERT_NE(home, nullptr);
    // With no page archive, the home page shows an empty browser.
    EXPECT_TRUE(home->PagePath().isEmpty());   // no archive here: an empty browser
    EXPECT_TRUE(home->pnlWebBrowser->isVisible());
    WriteClientConfig(QStringLiteral("UseWebNavigate"), QStringLiteral("False"));
    // ApplyBackground rereads UseWebNavigate. False hides the browser and paints the built-in
    // picture as the window brush.
    home->ApplyBackground();
    EXPECT_FALSE(home->pnlWebBrowser->isVisible());
    EXPECT_TRUE(home->pnlStatus->isVisible());
    EXPECT_FALSE(home->palette().brush(QPalette::Window).texture().isNull());   // the built-in picture
    WriteClientConfig(QStringLiteral("UseWebNavigate"), QStringLiteral("True"));
    home->ApplyBackground();

    int runs = 0;
    auto *action = new QAction(main.get());
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    main->addAction(action);
    QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
    // The main window must be the active window for its Ctrl+N shortcut to fire while the keys go
    // to the home page's browser.
    QApplication::setActiveWindow(main.get());
    home->WebBrowser->setPlainText(QStringLiteral("导航"));
    home->WebBrowser->setFocus();
    QTest::keyClick(home->WebBrowser, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // Ctrl+A would select the page's text; it is the main window's key here.
    QTest::keyClick(home->WebBrowser, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(home->WebBrowser->textCursor().hasSelection());
}
