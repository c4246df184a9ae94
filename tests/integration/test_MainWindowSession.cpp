// The main window against a real server with the demonstration set: the commands the
// program enables, rights from the operator's groups, 更换用户, the iniover gate and the home
// page with its archive and links.

#include "LoggedInTest.h"
#include "TestPaths.h"

#include "ClientConfig.h"
#include "ClientLook.h"
#include "CommandWindows.h"
#include "HelpFiles.h"
#include "MainCommands.h"
#include "MdiTabs.h"
#include "NumberRoutines.h"
#include "Rights.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccSysCheck.h"
#include "uEditSkinSetup.h"
#include "uDataModule1.h"
#include "uMainWindow.h"
#include "uMessageForm.h"
#include "uWebNavigate.h"
#include "WindowHelp.h"
#include "StoredParameter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The commands the program enables today; the list only grows as windows are registered.
const QStringList kEnabledCommands = {"初始账套", "会计期间", "会计科目", "现金银行", "摘要类别", "结算方式", "项目信息", "外币资料",
                                      "科目自定义项", "部门资料", "职员资料", "地区资料", "往来单位", "期初账务数据", "启用账套", "凭证录入",
                                      "凭证查找", "凭证审核", "凭证记账",
                                      "汇兑损益", "结转损益", "期末结账", "反审核", "反记账", "反结账", "自动编号", "凭证草稿", "现金日记账", "银行日记账", "明细分类账", "多栏账",
                                      "总分类账", "科目汇总表", "试算平衡表", "部门科目账", "科目部门账", "部门三栏账", "部门多栏账", "职员科目账",
                                      "科目职员账", "职员三栏账", "职员多栏账", "客户科目账", "科目客户账", "客户三栏账", "客户多栏账",
                                      "供应商科目账", "科目供应商账", "供应商三栏账", "供应商多栏账", "项目科目账", "科目项目账",
                                      "项目三栏账", "项目多栏账", "打印账务报表", "凭证连续打印",
                                      "设置启用月份", "现金期初录入", "银行期初录入", "出纳账启用", "现金日记账录入", "银行日记账录入", "出纳轧账", "支票管理", "银行票据管理", "银行对账单",
                                      "银行对账", "余额调节表", "会计对账", "资金日报表",
                                      "固定资产初始数据", "固定资产类别", "固定资产增减方式", "固定资产使用状况", "固定资产增加", "固定资产减少", "固定资产变更", "固定资产减值准备", "工作量录入", "计提折旧", "反计提折旧", "固定资产清单", "固定资产折旧表", "累计工作量查询", "工资项目", "核算方法", "计件工种", "计件工序", "个人所得税", "基本工资录入", "工资数据录入", "计件工资模板", "计件数据录入", "工资分配设置", "工资费用分配", "支付工资", "打印工资条", "工资发放表", "职员工资报表", "计件工资查询", "工种工序统计表", "资产负债表", "利润表", "现金流量代码设置", "现金流量初始数据", "现金流量数据准备", "现金流量表", "利润分配表", "自定义报表", "资金风险预警指标分析", "经营风险预警指标分析", "现金流量表指标分析", "资产负债表指标分析", "利润表指标分析", "现金流量比率", "盈利能力比率", "资产负债比率", "资产管理比率", "变现能力比率", "更换用户", "修改密码", "更换账套", "界面设置", "系统配置", "年终结存", "业务核算科目",
                                      "基础资料规则", "系统重建", "账套升级", "账套内部对账", "恢复出厂设置", "Sql查询分析器", "登陆用户设置",
                                      "分组权限设置", "用户权限设置", "账套备份", "账套恢复", "导入凭证", "导出凭证", "系统日志", "退出系统", "查看帮助", "电子计算器",
                                      "电子日历", "平铺窗口", "层叠窗口", "上一窗口", "下一窗口", "全部关闭", "关于信息"};

// Logged in through the wizard as the administrator; tests that need another operator change
// to him through 更换用户 as a user does.
class MainWindowSession : public LoggedInTest
{
protected:
    void RegisterTestWindow(const QString &caption)
    {
        RegisterCommandWindow(caption, [caption](QWidget *parent) {
            auto *window = new QWidget;
            window->setWindowTitle(caption);
            ShowMdiChild(window, parent);
        });
    }
};

// Runs `drive` on the re-check dialog once it is shown modally.
void WhenRecheckShows(const std::function<void(TfrmAccSysCheck &)> &drive)
{
    QTimer::singleShot(0, [drive] {
        auto *form = qobject_cast<TfrmAccSysCheck *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        drive(*form);
        if (form->isVisible())
            form->reject();
    });
}

} // namespace

TEST_F(MainWindowSession, TheAdministratorSeesEveryBuiltCommandEnabledAndPassesItsRight)
{
    EXPECT_EQ(mainWindow().EnabledCommands().join(u',').toStdString(), kEnabledCommands.join(u',').toStdString());
    TMessageFormScript script;
    for (const QString &caption : mainWindow().EnabledCommands())
        if (const int right = FindMainCommand(caption)->Right; right != kNoRightCheck) {
            EXPECT_TRUE(HasRight(right)) << caption.toStdString();
        }
    for (int right : {0, 10, 5, 1200})
        EXPECT_TRUE(HasRight(right));
    EXPECT_TRUE(script.Shown.isEmpty());
}

TEST_F(MainWindowSession, AnOperatorWithoutTheRightOfHisGroupsGetsTheMessageAndNoWindow)
{
    // 张伟's only group lacks 部门资料 (right 317).
    QString rights(500, u'1');
    rights[316] = u' ';
    addOperatorInOwnGroup(QStringLiteral("00001"), rights);
    changeOperator(QStringLiteral("张伟"));
    EXPECT_EQ(dm().GetRightsString(), rights);
    TMessageFormScript script({QStringLiteral("myok")});
    mainWindow().CommandAction(QStringLiteral("部门资料"))->trigger();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("对不起，您没有使用此项功能的权限！\r（基本信息-部门）"));
    EXPECT_EQ(mainWindow().ChildCount(), 1);
    // Right 10 is the supervisor's, whatever the group grants.
    EXPECT_FALSE(HasRight(10));
    EXPECT_EQ(script.Shown.last().Text, QStringLiteral("此项功能只有会计主管和系统管理才能使用！"));
}

TEST_F(MainWindowSession, ChangingTheOperatorClosesTheWindowsHisRightsDoNotOpen)
{
    // 张伟's group grants 部门资料 (317) and not 会计科目 (319).
    QString rights(500, u'1');
    rights[318] = u' ';
    addOperatorInOwnGroup(QStringLiteral("00001"), rights);
    mainWindow().RunCommand(QStringLiteral("会计科目"));
    const QPointer<QMdiSubWindow> subjects = mainWindow().MdiArea->activeSubWindow();
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    const QPointer<QMdiSubWindow> departments = mainWindow().MdiArea->activeSubWindow();
    ASSERT_EQ(mainWindow().ChildCount(), 3);
    ASSERT_NE(subjects, departments);
    changeOperator(QStringLiteral("张伟"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return subjects.isNull() || !subjects->isVisible(); }));
    EXPECT_TRUE(departments && departments->isVisible());
    // The status bar names him while the list covers the home page.
    auto *line = mainWindow().statusBar()->findChild<QLabel *>(QStringLiteral("lblSessionLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->text().contains(QStringLiteral("操作员：张伟")); }))
        << line->text().toStdString();
    // Uncovered, the home page shows its own line and the bar does not repeat it.
    departments->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !line->isVisible(); }));
}

TEST_F(MainWindowSession, ChangingTheOperatorTakesThreeTriesAndRefreshesTheHomePage)
{
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    WhenRecheckShows([](TfrmAccSysCheck &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("用户密码输入"));
        const int row = form.cbUserName->findText(QStringLiteral("王芳"));
        ASSERT_GE(row, 0);
        form.cbUserName->setCurrentIndex(row);
        form.edtPassword->setText(QStringLiteral("wrong"));
        form.btnOk->click();
        EXPECT_TRUE(form.isVisible());
        form.edtPassword->setText(QStringLiteral("  "));   // blanks are trimmed: the empty password
        form.btnOk->click();
    });
    mainWindow().RunCommand(QStringLiteral("更换用户"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("密码输入错误,请重输一次!"));
    EXPECT_EQ(dm().GetOperatorID(), QStringLiteral("00003"));
    EXPECT_EQ(dm().GetOperatorName(), QStringLiteral("王芳"));
    EXPECT_FALSE(dm().IsOperatorManager());
    EXPECT_EQ(dm().GetRightsString().size(), 500);
    EXPECT_EQ(dm().GetSupervisorName(), QStringLiteral("李娜"));
    QCoreApplication::processEvents();
    EXPECT_EQ(HomePage()->lblOperator->text(), QStringLiteral("操作员：王芳"));
    EXPECT_EQ(HomePage()->lblAccount->text(), QStringLiteral("账套：演示账套"));
    // A new account set starts in period 1, whose row the calendar holds.
    EXPECT_EQ(GetCurrentPeriod(), 1);
    EXPECT_EQ(HomePage()->lblDateTime->text(), QStringLiteral("系统会计期间：第1期"));

    // Three wrong passwords: refused, the operator stays but his rights are gone.
    TMessageFormScript second({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
    WhenRecheckShows([](TfrmAccSysCheck &form) {
        form.cbUserName->setCurrentIndex(form.cbUserName->findText(QStringLiteral("王芳")));
        for (int i = 0; i < 3; ++i) {
            form.edtPassword->setText(QStringLiteral("wrong"));
            form.btnOk->click();
        }
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_FALSE(ShowAccSysCheck(&mainWindow()));
    ASSERT_EQ(second.Shown.size(), 3);
    EXPECT_EQ(second.Shown[2].Text, QStringLiteral("您无权使用该软件!"));
    EXPECT_EQ(dm().GetOperatorID(), QStringLiteral("00003"));
    EXPECT_TRUE(dm().GetRightsString().isEmpty());
}

TEST_F(MainWindowSession, AssetsComeAndGoOnlyInOpenedBooks)
{
    RegisterTestWindow(QStringLiteral("固定资产增加"));
    ASSERT_NE(StrToIntLead(StoredParameter(QStringLiteral("iniover"))), 1);
    TMessageFormScript script({QStringLiteral("myok")});
    mainWindow().RunCommand(QStringLiteral("固定资产增加"));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("系统还未开账，不能增加固定资产！"));
    EXPECT_EQ(mainWindow().ChildCount(), 1);
}

TEST_F(MainWindowSession, TheHomePageUnpacksItsArchivePrivatelyAndItsLinksRunCommands)
{
    RegisterTestWindow(QStringLiteral("部门资料"));
    TfrmWebNavigate *home = HomePage();
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->PagePath().isEmpty());
    const QString folder = home->WorkFolder();
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(home->WebBrowser->toHtml().contains(QStringLiteral("凭证录入")));

    // A link as the page writes it, then in lower case with a trailing slash.
    emit home->WebBrowser->anchorClicked(QUrl(QStringLiteral("Open://《部门资料》")));
    EXPECT_EQ(mainWindow().ChildCount(), 2);
    // Again: the open list comes forward instead of a second one.
    EXPECT_TRUE(home->RunOpenCommand(QStringLiteral("open://《部门资料》/")));
    EXPECT_EQ(mainWindow().ChildCount(), 2);
    // A hidden command does nothing; a disabled one says why; neither is navigated to.
    TMessageFormScript script({QStringLiteral("myok")});
    EXPECT_TRUE(home->RunOpenCommand(QStringLiteral("Open://《客户余额表》")));
    EXPECT_TRUE(script.Shown.isEmpty());
    // Every command has its window: one taken back stands for a command not built.
    RegisterCommandWindow(QStringLiteral("工资分配设置"), {});
    mainWindow().UpdateCommandStates();
    EXPECT_TRUE(home->RunOpenCommand(QStringLiteral("Open://《工资分配设置》")));
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("工资分配设置：此功能在本版本中尚未提供"));
    EXPECT_EQ(mainWindow().ChildCount(), 2);
    EXPECT_FALSE(home->RunOpenCommand(QStringLiteral("http://example.com/")));

    mainWindow().RunCommand(QStringLiteral("全部关闭"));
    QCoreApplication::processEvents();
    EXPECT_EQ(HomePage(), home);
    closeMainWindow();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Two module windows over the home page, and the settings window with the shipped skins.
// With LEDRA_SCREENSHOT_DIR set (a run under a real display) the two are saved as pictures.
TEST_F(MainWindowSession, TwoModuleWindowsAndTheSettingsWindow)
{
    WriteClientConfig(QStringLiteral("AutoMaxWindows"), QStringLiteral("False"));
    LoadClientLook();
    for (const QString &caption : {QStringLiteral("部门资料"), QStringLiteral("职员资料")})
        RegisterCommandWindow(caption, [caption](QWidget *parent) {
            auto *grid = new TStringExGrid;
            grid->setWindowTitle(caption);
            grid->SetColCount(4);
            grid->SetRowCount(12);
            for (int col = 0; col < 4; ++col)
                grid->SetCellAt(col, 0, QStringList{"行号", "编号", "名称", "备注"}[col]);
            for (int row = 1; row < 12; ++row) {
                grid->SetCellAt(0, row, QString::number(row));
                grid->SetCellAt(1, row, QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0')));
                grid->SetCellAt(2, row, caption + QString::number(row));
            }
            grid->resize(520, 300);
            ShowMdiChild(grid, parent);
        });
    mainWindow().resize(1024, 700);
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    mainWindow().RunCommand(QStringLiteral("职员资料"));
    mainWindow().RunCommand(QStringLiteral("层叠窗口"));
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindow().ChildCount(), 3);
    EXPECT_EQ(mainWindow().tabModule->count(), 2);

    SetSkinFolder(LedraBinDir() + QStringLiteral("/Skin/"));
    TfrmEditSkinSetup settings(&mainWindow());
    settings.LoadSkinList();
    settings.LoadValues();
    EXPECT_EQ(settings.MainGrid->GetCellAt(0, 2), QStringLiteral("翠绿清新"));
    settings.show();
    QCoreApplication::processEvents();

    const QString folder = qEnvironmentVariable("LEDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        EXPECT_TRUE(mainWindow().grab().save(folder + QStringLiteral("/main-window.png")));
        EXPECT_TRUE(settings.grab().save(folder + QStringLiteral("/interface-settings.png")));
    }
    SetSkinFolder(QString());
    for (const char *caption : {"部门资料", "职员资料"})
        RegisterCommandWindow(QString::fromUtf8(caption), {});
}

TEST(WindowHelp, AWindowsTopicIsItsLinkThenItsCommandsMenuThenTheStartPage)
{
    SetHelpFolder(LedraSourceDir() + QStringLiteral("/data/help"));
    const std::pair<const char *, const char *> cases[] = {
        {"凭证查询【2024年】", "凭证查询"},   // linked, the bracket cut
        {"记账凭证", "记账凭证"},             // linked
        {"现金银行", "基础资料"},             // a command's caption: its menu
        {"基本信息--现金银行", "基础资料"},   // a list named after its command
        {"选择科目", ""},                     // neither: the start page
        {"", ""},
    };
    for (const auto &[title, topic] : cases)
        EXPECT_EQ(HelpTopicForWindow(QString::fromUtf8(title)), QString::fromUtf8(topic)) << title;
    SetHelpFolder(QString());
}

TEST_F(MainWindowSession, F1OpensTheHelpPageOfTheWindowInFront)
{
    SetHelpFolder(LedraSourceDir() + QStringLiteral("/data/help"));
    QStringList opened;
    SetHelpOpener([&](const QString &page) { opened << QFileInfo(page).fileName(); return true; });
    mainWindow().show();
    mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    const auto pressF1 = [&] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &mainWindow(), Qt::Key_F1);
    };
    pressF1();
    mainWindow().RunCommand(QStringLiteral("凭证录入"));
    QTRY_VERIFY(mainWindow().ChildCount() > 0);
    pressF1();
    mainWindow().RunCommand(QStringLiteral("现金银行"));
    QCoreApplication::processEvents();
    pressF1();
    SetHelpOpener(nullptr);
    SetHelpFolder(QString());
    EXPECT_EQ(opened, QStringList({QStringLiteral("index.htm"), QStringLiteral("vouchers.htm"),
                                   QStringLiteral("masterdata.htm")}));
}

TEST_F(MainWindowSession, PasswordsAreCheckedAndChangedWithoutAMessage)
{
    TMessageFormScript script;
    const QString id = QStringLiteral("00002");
    EXPECT_FALSE(CheckPassword(id, QStringLiteral("wrong")));
    ASSERT_TRUE(CheckPassword(id, QString()));
    EXPECT_FALSE(ChangePassword(id, QStringLiteral("wrong"), QStringLiteral("新密码")));
    EXPECT_TRUE(ChangePassword(id, QString(), QStringLiteral("新密码")));
    EXPECT_FALSE(CheckPassword(id, QString()));
    EXPECT_TRUE(CheckPassword(id, QStringLiteral("新密码")));
    EXPECT_TRUE(ChangePassword(id, QStringLiteral("新密码"), QString()));
    EXPECT_TRUE(script.Shown.isEmpty());
}
