/*
 * The main window: menus and two toolbars built from the MainCommands table, an MDI area for work
 * windows with a tab strip above it, and a one-shot timer that runs the login wizard.
 * RunMainCommand is the single path from an action to a window. It checks the right, rereads the
 * set's options, then runs a built-in lambda or the command's window function, and tags the new
 * sub-windows with the command's right and caption. ChangeOperator later reads those tags to close
 * the windows the new operator may not use. After the first show builds the home page, the timer
 * runs the login and the set's start-up checks.
 */
#include "uMainWindow.h"

#include "ClientConfig.h"
#include "ClientLog.h"
#include "ClientLook.h"
#include "DisabledTips.h"
#include "MainCommands.h"
#include "MdiTabs.h"
#include "NumberRoutines.h"
#include "ProgramIdentity.h"
#include "Rights.h"
#include "SetState.h"
#include "ToolBarVisibility.h"
#include "uAbout.h"
#include "uAccSysCheck.h"
#include "uBaseForm.h"
#include "SharedLookups.h"
#include "ShutDown.h"
#include "CommandIcons.h"
#include "SystemOptions.h"
#include "uDataModule1.h"
#include "uEditSkinSetup.h"
#include "uLogin.h"
#include "ServerIdentityQuestion.h"
#include "uServerIdentity.h"
#include "uMessageForm.h"
#include "uWebNavigate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Tip and status text given to every command that is neither built in nor has a window function.
const QString kNotInThisVersion = QStringLiteral("此功能在本版本中尚未提供");
// ApplySkin treats this skin name like an empty one and clears the style sheet.
const QString kDefaultSkin = QStringLiteral("（Windows默认界面）");
// The right of the command that opened a child window; a window opened from another window
// has none.
const char *const kOpenedWithRight = "OpenedWithRight";
// The caption of the command that opened a child window.
const char *const kOpenedByCommand = "OpenedByCommand";

// The lists and the administrator's windows open once: their command again brings the open
// window forward. Books, statements and the other work windows open with conditions of their
// own each time.
bool OpensOnce(const TMainCommand &command)
{
    const QString menu = CommandMenu(command);
    // CommandMenu returns slash-separated paths, as BuildMenus splits them. startsWith therefore
    // also takes the sub-menus under the maintenance menu.
    return menu == QStringLiteral("基础资料") || menu.startsWith(QStringLiteral("系统维护"));
}

} // namespace


TfrmMainWindow::TfrmMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainWindow"));
    setMinimumSize(640, 480);
    setFont(TfrmBaseForm::DesignFont());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A 1 ms one-shot timer defers the login wizard until the current event handler has returned.
    // It is started from showEvent and from ChangeAccountSet.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmMainWindow::Timer1Timer);

    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MdiArea = new QMdiArea(centre);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    // Creation order makes previous and next window follow the order in which the windows were
    // opened.
    MdiArea->setActivationOrder(QMdiArea::CreationOrder);
    pnlModule = new QWidget(centre);
    pnlModule->setObjectName(QStringLiteral("pnlModule"));
    auto *tabLayout = new QVBoxLayout(pnlModule);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(centre);
    tabModule = new TMDITabs(this);
    tabLayout->addWidget(tabModule);
    layout->addWidget(pnlModule);
    layout->addWidget(MdiArea, 1);
    // Called for its side effect: the status bar exists before the home page is handed it in
    // showEvent.
    statusBar();

    // A reconnect that meets a server certificate not confirmed asks here, as the login does.
    SetServerIdentityQuestion([window = QPointer<TfrmMainWindow>(this)](const EServerIdentity &shown) {
        // Once the window is gone, the QPointer turns the question into a refusal instead of a
        // dangling call.
        return window && ConfirmServerIdentity(window, shown.Server, shown);
    });

    // Order matters. BuildMenus fills m_actions through MakeAction, BuildToolbars looks its
    // captions up there, and FormCreate's UpdateCommandStates reads an action for every command.
    AddBuiltInCommands();
    BuildMenus();
    BuildToolbars();
    ApplyCommandIcons(this);
    ShowDisabledTips(this);
    FormCreate();
}

void TfrmMainWindow::FormCreate()
{
    QApplication::setApplicationDisplayName(QString());
    setWindowTitle(ProductLineText());
    m_closing = false;
    LoadClientLook();
    ApplySkin();
    QuickToolbar->hide();
    CashierToolbar->hide();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Geometry is set first, so a window restored from maximised still covers the available area.
    setWindowState(windowState() | Qt::WindowMaximized);
    UpdateCommandStates();
}

void TfrmMainWindow::AddBuiltInCommands()
{
    // Keyed by menu caption. RunMainCommand runs these instead of a command window, and
    // UpdateCommandStates enables any caption listed here.
    m_builtIn = {
        {QStringLiteral("退出系统"), [this] { close(); }},
        {QStringLiteral("更换用户"), [this] { ChangeOperator(); }},
        {QStringLiteral("更换账套"), [this] { ChangeAccountSet(); }},
        {QStringLiteral("界面设置"),
         [this] {
             ShowInterfaceSettings(this);
             // The settings dialog can change the skin file, so the style sheet is read again
             // after it.
             ApplySkin();
         }},
        {QStringLiteral("平铺窗口"), [this] { MdiArea->tileSubWindows(); }},
        {QStringLiteral("层叠窗口"), [this] { MdiArea->cascadeSubWindows(); }},
        {QStringLiteral("上一窗口"), [this] { ActivateNeighbour(false); }},
        {QStringLiteral("下一窗口"), [this] { ActivateNeighbour(true); }},
        {QStringLiteral("全部关闭"), [this] { CloseAllButHomePage(); }},
        {QStringLiteral("关于信息"), [this] { ShowAboutBox(this); }},
    };
}

QAction *TfrmMainWindow::MakeAction(const TMainCommand &command)
{
    const QString caption = CommandCaption(command);
    auto *action = new QAction(caption, this);
    action->setObjectName(caption);
    action->setIconText(ShortToolbarCaption(caption));
    action->setVisible(!command.Hidden);
    // A null Shortcut means the command has no key.
    if (command.Shortcut)
        action->setShortcut(QKeySequence(QLatin1String(command.Shortcut)));
    // The lambda keeps a reference to the command, so that entry must stay alive as long as the
    // action does.
    connect(action, &QAction::triggered, this, [this, &command] { RunMainCommand(command); });
    // The caption is the key: a later command with the same caption replaces the earlier one in
    // the lookup.
    m_actions.insert(caption, action);
    return action;
}

void TfrmMainWindow::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QHash<QString, QMenu *> menus;
    for (const QString &title : MainMenuTitles())
        menus.insert(title, bar->addMenu(title));
    for (const TMainCommand &command : MainCommands()) {
        const QString path = CommandMenu(command);
        QMenu *menu = menus.value(path);
        // A path that is not a top-level title is a sub-menu. For "A/B" the parent "A" is found
        // with section(0, -2) and "B" is added under it. The parent must already exist, either as
        // a title or as a sub-menu met earlier.
        if (!menu) {
            // Sub-menus come in the order of their first command.
            QMenu *parentMenu = menus.value(path.section(u'/', 0, -2));
            menu = parentMenu->addMenu(path.section(u'/', -1));
            menus.insert(path, menu);
        }
        menu->addAction(MakeAction(command));
    }
}

void TfrmMainWindow::BuildToolbars()
{
    const auto makeBar = [this](const QString &title, const QStringList &captions) {
        auto *bar = new QToolBar(title, this);
        bar->setObjectName(title);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const QString &caption : captions)
            bar->addAction(m_actions.value(caption));
        addToolBar(Qt::TopToolBarArea, bar);
        HideWhileEmpty(bar);
        return bar;
    };
    QuickToolbar = makeBar(QStringLiteral("快捷工具栏"), QuickToolbarCaptions());
    // The break puts the cashier toolbar on its own row below the quick toolbar.
    addToolBarBreak();
    CashierToolbar = makeBar(QStringLiteral("出纳工具栏"), CashierToolbarCaptions());
}

QAction *TfrmMainWindow::CommandAction(const QString &caption) const
{
    return m_actions.value(caption);
}

void TfrmMainWindow::UpdateCommandStates()
{
    for (const TMainCommand &command : MainCommands()) {
        const QString caption = CommandCaption(command);
        QAction *action = m_actions.value(caption);
        // A command is enabled only when it is built in or has a window function. The rest are
        // disabled, and both their status tip and tooltip carry the not-provided text.
        const bool built = m_builtIn.contains(caption) || CommandWindow(caption);
        action->setEnabled(built);
        action->setStatusTip(built ? QString() : kNotInThisVersion);
        action->setToolTip(built ? action->text() : action->text() + QStringLiteral("：") + kNotInThisVersion);
    }
}

QStringList TfrmMainWindow::EnabledCommands() const
{
    QStringList captions;
    for (const TMainCommand &command : MainCommands())
        if (m_actions.value(CommandCaption(command))->isEnabled())
            captions << CommandCaption(command);
    return captions;
}

void TfrmMainWindow::RunCommand(const QString &caption)
{
    // An unknown caption does nothing.
    if (const TMainCommand *command = FindMainCommand(caption))
        RunMainCommand(*command);
}

void TfrmMainWindow::RunMainCommand(const TMainCommand &command)
{
    const QString caption = CommandCaption(command);
    // kNoRightCheck marks a command open to every operator. Without the right, the command returns
    // here before anything is read or opened.
    if (command.Right != kNoRightCheck && !HasRight(command.Right))
        return;
    // The set's state read anew: what period end, the opening of the books or another
    // operator changed on the server holds for the window this command opens. A dropped
    // connection is taken up by the window's own first call, as before.
    if (DataModule1->ComConnect->Connected())
        LoadSystemOptions();
    // Built-ins return before the window lookup, the asset check and the once-only reuse.
    if (const auto builtIn = m_builtIn.value(caption)) {
        builtIn();
        return;
    }
    const TCommandWindow show = CommandWindow(caption);
    if (!show)
        return;
    // Both asset commands need opened books. The message is chosen by the caption's "增加" suffix.
    if (caption == QStringLiteral("固定资产增加") || caption == QStringLiteral("固定资产减少")) {
        // Assets come and go only in opened books.
        if (!SetState::BooksOpened()) {
            ShowMessageForm(QStringLiteral("提示"),
                            caption.endsWith(QStringLiteral("增加")) ? QStringLiteral("系统还未开账，不能增加固定资产！")
                                                                 : QStringLiteral("系统还未开账，不能减少固定资产！"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info"));
            return;
        }
    }
    const QList<QMdiSubWindow *> before = MdiArea->subWindowList();
    // For a once-only command, an open frame of the same caption whose widget is visible is
    // restored if minimised and activated, and no second window opens.
    if (OpensOnce(command))
        for (QMdiSubWindow *sub : before)
            if (sub->property(kOpenedByCommand).toString() == caption && !sub->isHidden() && sub->widget()
                && !sub->widget()->isHidden()) {
                if (sub->isMinimized())
                    sub->showNormal();
                MdiArea->setActiveSubWindow(sub);
                return;
            }
    show(this);
    // 初始账套 names the company: the caption follows at once.
    if (caption == QStringLiteral("初始账套"))
        ShowCompanyInCaption();
    // Every sub-window that did not exist before show() is tagged with this command. A window
    // opened later from inside another gets no tag.
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (!before.contains(sub)) {
            sub->setProperty(kOpenedWithRight, command.Right);
            sub->setProperty(kOpenedByCommand, caption);
        }
}

QMdiSubWindow *TfrmMainWindow::AddMdiChild(QWidget *window)
{
    // Both the form and its frame delete themselves on close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself (its 退出, Esc) takes its frame and tab with it; the frame
    // would otherwise stay open and empty. Queued: a frame closed first is gone by then.
    connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    // The program's icon, not the toolkit's, in the frame and in the menu bar when maximised.
    sub->setWindowIcon(window->windowIcon().isNull() ? QApplication::windowIcon() : window->windowIcon());
    ApplyCommandIcons(window);
    // ClientLook's AutoMaxWindows decides whether new windows open maximised.
    if (ClientLook().AutoMaxWindows)
        sub->showMaximized();
    else
        sub->show();
    return sub;
}

int TfrmMainWindow::ChildCount() const
{
    // The home page is counted too.
    return int(MdiArea->subWindowList().size());
}

void TfrmMainWindow::ChangeOperator()
{
    // Unsaved work is settled by the operator who typed it, before another takes the session:
    // each such window asks its closing question now, and one kept open stops the change.
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) {
        // A form is asked only when its meta-object has HoldsUnsavedWork() and the call succeeds
        // returning true. Forms without it, or whose call fails, are skipped.
        QWidget *form = sub->widget();
        bool unsaved = false;
        if (!form || form->metaObject()->indexOfMethod("HoldsUnsavedWork()") < 0
            || !QMetaObject::invokeMethod(form, "HoldsUnsavedWork", Qt::DirectConnection, Q_RETURN_ARG(bool, unsaved)) || !unsaved)
            continue;
        MdiArea->setActiveSubWindow(sub);
        const QPointer<QMdiSubWindow> asked(sub);
        // A refused close stops the change before the check dialog runs. A frame already deleted
        // by its close leaves asked null, which counts as closed.
        if (!sub->close() && asked)
            return;
    }
    const QString before = DataModule1->GetOperatorID();
    // A cancelled check leaves the session and every window as they were.
    if (!ShowAccSysCheck(this))
        return;
    // The new operator works only in the windows his rights open: a window of a command he may
    // not use closes, and so does one opened from inside another when the operator changed.
    const bool changed = DataModule1->GetOperatorID() != before;
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) {
        if (sub->widget() == HomePage())
            continue;
        const QVariant right = sub->property(kOpenedWithRight);
        // A tagged window stays when its right is kNoRightCheck or HasRight grants it. An untagged
        // window stays only if the operator ID is unchanged, for example when the same operator
        // checks in again.
        const bool allowed = right.isValid() ? right.toInt() == kNoRightCheck || HasRight(right.toInt(), false) : !changed;
        if (!allowed)
            sub->close();
    }
    RunMainWindowHooks(TMainWindowEvent::OperatorChanged);
    LoadSubjectDefaults();
    LoadOptions();
    emit SessionChanged();
}

void TfrmMainWindow::ChangeAccountSet()
{
    // The home page counts as one window.
    if (ChildCount() >= 2) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你有窗口还未关闭，请先关闭所有打开的窗口使用该功能！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    RunMainWindowHooks(TMainWindowEvent::AccountSetChanging);
    // The wizard runs in Timer1Timer, after this handler returns.
    Timer1->start();
}

void TfrmMainWindow::CloseAllButHomePage()
{
    const QList<QMdiSubWindow *> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    // Walks the list backwards, closing the newest window first.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->widget() != HomePage())
            (*it)->close();
}

void TfrmMainWindow::ActivateNeighbour(bool next)
{
    // With only the home page open, there is nothing to switch to.
    if (ChildCount() <= 1)
        return;
    if (next)
        MdiArea->activateNextSubWindow();
    else
        MdiArea->activatePreviousSubWindow();
}

void TfrmMainWindow::ApplySkin()
{
    const QString skin = ReadClientConfig(QStringLiteral("SkinFile"));
    QString sheet;
    // An empty or default skin name clears the application style sheet. An unreadable file also
    // clears it and logs a warning.
    if (!skin.isEmpty() && skin != kDefaultSkin) {
        QFile file(SkinFolder() + skin);
        if (file.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(file.readAll());
        else
            qCWarning(lcAppServer) << "skin file not read:" << file.fileName();
    }
    qApp->setStyleSheet(sheet);
}

void TfrmMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show builds the home page, starts the login and closes the splash. Later
    // shows, such as a restore from minimised, skip all of it.
    if (m_shown)
        return;
    m_shown = true;
    TfrmWebNavigate *home = ShowHomePage(
        {[this](const QString &caption) { return CommandAction(caption); }, MdiArea, statusBar()});
    // Queued, so the status line updates after the emitting handler has finished.
    connect(this, &TfrmMainWindow::SessionChanged, home, &TfrmWebNavigate::UpdateStatusLine, Qt::QueuedConnection);
    if (m_runLoginOnShow)
        Timer1->start();
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
    }
}

void TfrmMainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (TfrmWebNavigate *home = HomePage())
        QMetaObject::invokeMethod(home, &TfrmWebNavigate::FormResize, Qt::QueuedConnection);
}

void TfrmMainWindow::closeEvent(QCloseEvent *event)
{
    event->setAccepted(MainWindowCloseQuery(m_closing, ChildCount()));
    // When the close is refused, the windows and the program are left as they are.
    if (!event->isAccepted())
        return;
    m_closing = true;
    // Sub-windows close before EndProgram runs.
    MdiArea->closeAllSubWindows();
    EndProgram(this);
}

void TfrmMainWindow::Timer1Timer()
{
    Timer1->stop();
    // The old session is closed before the wizard, so the wizard starts from a closed connection.
    DataModule1->ComConnect->Close();
    if (!RunLoginWizard(this)) {
        // A cancelled or failed login ends the program. m_closing is set before close() so the
        // close query knows.
        m_closing = true;
        close();
        return;
    }
    emit SessionChanged();
    LoadSubjectDefaults();
    SetModuleSwitches();
    ShowCompanyInCaption();
    // On a version problem, the options are not loaded and StartedUp is not emitted.
    if (!CheckDatabaseVersion())
        return;
    LoadOptions();
    emit StartedUp();
}

bool TfrmMainWindow::OfflineLogin()
{
    // The twin is a copy of this set kept by the server: its version is this set's.
    if (!RunOfflineLogin(this))
        return false;
    emit SessionChanged();
    LoadSubjectDefaults();
    ShowCompanyInCaption();
    LoadOptions();
    return true;
}

void TfrmMainWindow::LoadSubjectDefaults()
{
    try {
        // A false result and an exception both end in the general warning, and start-up goes on
        // either way.
        if (LoadDefaultSubjectIDs())
            return;
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "default subjects not read:" << e.what();
    }
    qCWarning(lcAppServer) << "the default subjects of the set could not be read";
}

void TfrmMainWindow::LoadOptions()
{
    try {
        if (LoadSystemOptions())
            return;
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "system options not read:" << e.what();
    }
    qCWarning(lcAppServer) << "the system options of the set could not be read";
}

void TfrmMainWindow::ShowCompanyInCaption()
{
    // A new set has no company until 初始账套 names it: the set's own caption stands for it.
    const auto company = ReadParameter(QStringLiteral("CO_LongName"));
    // A company name of only spaces counts as none: the set's name is shown. When that is empty
    // too, the caption is the product text alone.
    const QString shown = company && !company->trimmed().isEmpty() ? company->trimmed() : DataModule1->GetAccountSetName();
    setWindowTitle(shown.isEmpty() ? ProductLineText() : ProductLineText() + QStringLiteral("【") + shown + QStringLiteral("】"));
}

std::optional<QString> TfrmMainWindow::ReadParameter(const QString &name) const
{
    try {
        // Exceptions become nullopt, so callers treat an unreadable parameter like a missing one.
        return SetState::Text(name);
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "system parameter" << name << "not read:" << e.what();
        return std::nullopt;
    }
}

void TfrmMainWindow::SetModuleSwitches()
{
    // The initial set-up chooses the modules; login only fills in a switch that is missing.
    for (const char *name : {"SYS_GD_IN", "SYS_GZ_IN", "SYS_CW_IN", "SYS_CN_IN"}) {
        const auto value = ReadParameter(QLatin1String(name));
        // A switch that cannot be read stops the loop, and the switches after it are not looked
        // at.
        if (!value)
            return;
        try {
            // Only an empty switch is written, as "1"; a switch already holding a value keeps it.
            if (value->isEmpty() && !SetState::Write(QLatin1String(name), QStringLiteral("1")))
                qCWarning(lcAppServer) << "module switch" << name << "not written";
        } catch (const std::exception &e) {
            qCWarning(lcAppServer) << "module switch" << name << "not written:" << e.what();
        }
    }
}

bool TfrmMainWindow::CheckDatabaseVersion()
{
    const auto version = ReadParameter(QStringLiteral("TabVersion"));
    // An unreadable version, or one equal to the client's, is accepted.
    if (!version || *version == ClientDBVersion())
        return true;
    // A version that does not begin with ProductCode belongs to another program's database.
    if (!version->startsWith(ProductCode())) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的不是") + ProductLineText() + QStringLiteral("的数据库！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        // With only the home page open, this restarts Timer1, so the wizard runs again.
        ChangeAccountSet();   // no window is open yet: the wizard again
        return false;
    }
    // Newer than the client: message, then close. Older with no upgrade window: message, then
    // close. An upgrade that succeeds accepts the set; one that fails falls through to close.
    if (IsNewerVersion(*version)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的数据库版本比当前客户端更新，不能升级！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    } else if (!StartUpWindows().UpgradeDatabase) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("您连接的数据库版本比当前客户端旧，请先升级数据库！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    } else if (StartUpWindows().UpgradeDatabase(this)) {
        return true;
    }
    close();
    return false;
}
