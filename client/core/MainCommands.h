#pragma once
// The main window's commands: one constant table (menu, caption, right, the show routine it
// runs) that the menus, the toolbars, the home page's links and the rights catalogue share.
//
// A command whose window is not part of the program yet stays in its menu, disabled, with a
// status tip saying so. The subsystem that builds the window enables the command with one
// line, naming the command by its caption:
//
//   RegisterCommandWindow(QStringLiteral("会计科目"),
//                         [](QWidget *parent) { ShowBasicInfoList(parent, 319, "A", "00001"); });
//
// The main window asks HasRight for the command's right (and runs the gates the command has,
// such as the books-opened test of 固定资产增加) before it calls the routine; the routine gets
// the main window as parent and opens its window (an MDI child through ShowMdiChild, or a modal
// dialog). Registration may happen before or after the main window exists.

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QWidget;

inline constexpr int kNoRightCheck = -1;

struct TMainCommand
{
    const char *Menu;      // the top menu, then sub-menus, separated by "/"
    const char *Caption;   // unique; the key of registration and of the home page's links
    int Right;             // passed to HasRight; kNoRightCheck runs without a check
    const char *Runs;      // what the command runs, as the rights catalogue shows it
    bool Hidden = false;   // never shown in the menus
    const char *Shortcut = nullptr;
};

// Every command in menu order.
std::span<const TMainCommand> MainCommands();
// Null for a caption that names no command.
const TMainCommand *FindMainCommand(const QString &caption);
QString CommandCaption(const TMainCommand &command);
QString CommandMenu(const TMainCommand &command);
// The top menus in their order.
QStringList MainMenuTitles();
// The toolbars' items: captions of commands.
QStringList QuickToolbarCaptions();
QStringList CashierToolbarCaptions();

using TCommandWindow = std::function<void(QWidget *parent)>;
// Enables the command of that caption with its show routine (an empty routine takes it back).
// Throws std::invalid_argument for a caption that names no command.
void RegisterCommandWindow(const QString &caption, TCommandWindow show);
// The registered routine; empty when none.
TCommandWindow CommandWindow(const QString &caption);
// Forgets every registration and hook, so that registering again starts clean (tests).
void ForgetCommandWindows();

// The windows the login dialog, the start-up sequence and the closing of the main window
// open, which live in subsystems above this one. Registered with the command windows, by
// field (an empty one is not offered), and forgotten with them.
struct TStartUpWindows {
    // The account-set page's buttons: the new set, the deletion of the set with the given
    // registry id, the restore of the demonstration set ("DEMO"). A button whose window is
    // not registered stays disabled; a window that fails raises an exception.
    std::function<void()> CreateDataBase;
    std::function<void(int id)> DeleteDataBase;
    std::function<void(const QString &kind)> DataBackup;
    // The automatic backup of the open set when the main window closes after a login; an
    // exception it raises is logged and does not stop closing.
    std::function<void()> AutoBackup;
    // The upgrade of an older database: true when it was upgraded and the work can go on.
    // Unregistered, an older database cannot be worked on.
    std::function<bool(QWidget *parent)> UpgradeDatabase;
};
TStartUpWindows &StartUpWindows();

// Work of other subsystems that the main window's own commands run at fixed moments.
enum class TMainWindowEvent {
    AccountSetChanging,   // 更换账套, before the start-up sequence runs again (the picker's cache)
    OperatorChanged,      // 更换用户 accepted a new operator (the system options)
};
void RegisterMainWindowHook(TMainWindowEvent event, std::function<void()> hook);
void RunMainWindowHooks(TMainWindowEvent event);
