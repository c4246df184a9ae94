#include "CommandWindows.h"

#include "FileRoutines.h"
#include "MainCommands.h"
#include "ShutDown.h"
#include "uCreateDataBase.h"
#include "uDataBackup.h"
#include "uDatabaseAutoBackup.h"
#include "uDeleteDataBase.h"
#include "uFactorySetup.h"
#include "uLogin.h"
#include "uOtherBasicInfoSummaryQuery.h"
#include "uOtherUserCustomItemSetupList.h"
#include "uUpdateForm.h"

// One line per window, naming the command by its caption, e.g.
//   RegisterCommandWindow(QStringLiteral("部门资料"),
//                         [](QWidget *p) { ShowBasicInfoList(p, 317, "D", "00000"); });
// The main window's own commands (更换用户, 更换账套, 界面设置, the window commands, 关于信息,
// 退出系统) need no line.
void RegisterCommandWindows()
{
    // Master data.
    RegisterCommandWindow(QStringLiteral("摘要类别"), [](QWidget *) {
        QString chosen;
        SelectSummary(320, chosen);
    });
    RegisterCommandWindow(QStringLiteral("科目自定义项"), [](QWidget *) { ShowCustomItemSetup(343); });

    // Administration.
    RegisterCommandWindow(QStringLiteral("账套升级"), [](QWidget *p) { ShowUpgradeForm(1, p); });
    RegisterCommandWindow(QStringLiteral("恢复出厂设置"), [](QWidget *p) { ShowFactorySetup(p); });
    RegisterCommandWindow(QStringLiteral("账套备份"), [](QWidget *p) { ShowDataBackup(QStringLiteral("B"), p); });
    RegisterCommandWindow(QStringLiteral("账套恢复"), [](QWidget *p) { ShowDataBackup(QStringLiteral("R"), p); });
    RegisterCommandWindow(QStringLiteral("电子计算器"), [](QWidget *) { RunCalculator(); });

    // The login wizard's account-set buttons and the backup when the program closes.
    ShowCreateDataBaseHook = [] { ShowCreateDataBase(); };
    ShowDeleteDataBaseHook = [](int id) { ShowDeleteDataBase(id); };
    ShowDataBackupHook = [](const QString &kind) { ShowDataBackup(kind); };
    RunAutoBackupHook = [] { RunAutoBackup(); };
}
