#pragma once
// The main window: menus and toolbars built from the command table, the MDI area with its
// tab strip and the home page. Once it is on screen its one-shot timer runs the login and
// the start-up checks of the chosen account set.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class TMDITabs;
struct TMainCommand;

class TfrmMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMainWindow(QWidget *parent = nullptr);

    // The splash, freed once the main window shows.
    void SetSplash(QWidget *splash) { m_splash = splash; }
    // Set when the login was cancelled: closing then asks nothing.
    bool Closing() const { return m_closing; }
    // Tests show the window without the login: the start-up timer stays off.
    void SetRunLoginOnShow(bool run) { m_runLoginOnShow = run; }
    // The connection has opened the offline twin: the operator logs in to it and the twin's
    // defaults, caption and options replace the set's. True when he logged in.
    bool OfflineLogin();

    QTimer *Timer1;
    QToolBar *QuickToolbar;     // 快捷工具栏
    QToolBar *CashierToolbar;   // 出纳工具栏
    QWidget *pnlModule;
    TMDITabs *tabModule;
    QMdiArea *MdiArea;

    // The action of a command, also for hidden commands; null for an unknown caption.
    QAction *CommandAction(const QString &caption) const;
    // Runs the command as a click on its menu item does (rights check, gates, window).
    void RunCommand(const QString &caption);
    // Enables the commands whose window is registered; the others get the status tip.
    void UpdateCommandStates();
    // The captions of the enabled commands, in menu order.
    QStringList EnabledCommands() const;

    // Adds a module window as a framed MDI child that frees itself when closed.
    QMdiSubWindow *AddMdiChild(QWidget *window);
    // The number of child windows, the home page included.
    int ChildCount() const;

    // Switches the skin named by SkinFile on, or off when none is chosen.
    static void ApplySkin();

public slots:
    // The start-up sequence: login wizard, default subjects, module switches, caption,
    // database version (with the upgrade), system options.
    void Timer1Timer();

signals:
    // After the login and after 更换用户: the home page refreshes its status line.
    void SessionChanged();
    // The start-up sequence has run to its end: the operator works on the chosen set.
    void StartedUp();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void BuildMenus();
    void BuildToolbars();
    QAction *MakeAction(const TMainCommand &command);
    void RunMainCommand(const TMainCommand &command);
    void AddBuiltInCommands();

    // Commands of the main window itself.
    void ChangeOperator();
    void ChangeAccountSet();
    void CloseAllButHomePage();
    void ActivateNeighbour(bool next);
    void ShowFixedAssetChange(const QString &caption, const QString &refusal);

    // The parameter, or nullopt when the account set's parameters cannot be read.
    std::optional<QString> ReadParameter(const QString &name) const;
    void SetModuleSwitches();
    // What every window relies on, read again after each login; a failure is logged and
    // leaves the earlier values.
    void LoadSubjectDefaults();
    void LoadOptions();
    void ShowCompanyInCaption();
    // A database of another product brings the wizard again; one of another version closes.
    // False when the window does not go on with this set.
    bool CheckDatabaseVersion();

    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_builtIn;
    QPointer<QWidget> m_splash;
    bool m_closing = false;
    bool m_runLoginOnShow = true;
    bool m_shown = false;
};
