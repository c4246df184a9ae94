#include "CommandWindows.h"

#include "MainCommands.h"

// One line per window, naming the command by its caption, e.g.
//   RegisterCommandWindow(QStringLiteral("部门资料"),
//                         [](QWidget *p) { ShowBasicInfoList(p, 317, "D", "00000"); });
// The main window's own commands (更换用户, 更换账套, 界面设置, the window commands, 关于信息,
// 退出系统) need no line.
void RegisterCommandWindows()
{
}
