/*
 * Runs the three-step login wizard (connect to a server, choose an account set, check an
 * operator's password) as pages of one stacked widget, and on success leaves the connection,
 * account set, operator, rights and working date set on DataModule1. Control moves by
 * btnNextClick, which sends the connect page to ConnectPageNext (optional cloud login,
 * ConnectToServer, telephone-login rules), the account-set page to OpenSelectedAccountSet plus
 * LoadLoginUsers, and the password page to CheckLoginPassword before accept. One dataset,
 * dstLoginUser, is reused for both the set list and the operator list, so each loader closes it
 * and clears its filter and params first. Two lists run parallel to widgets: m_setIds to grid rows
 * 1..n and m_users to cbxUserList items. RunLoginWizard and RunOfflineLogin build the dialog,
 * prepare it and run it modally, or hand it to a hook that drives it without exec.
 */
#include "uLogin.h"

#include "AutoUpdate.h"
#include "ClientConfig.h"
#include "CloudLogin.h"
#include "HelpFiles.h"
#include "ClientLog.h"
#include "LocalServer.h"
#include "MainCommands.h"
#include "ProgramIdentity.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uServerIdentity.h"
#include "WindowHelp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// Shown in the server box for the local deployment mode; ConnectToServer turns it into "Localhost"
// before connecting.
const QString kLocalComputer = QStringLiteral("本地计算机");
const QString kOpenSetFailed = QStringLiteral("打开账套出错，请同管理员联系。");
const QString kUserListFailed = QStringLiteral("读取用户列表出错，请选择正确的账套。");
const QString kNoSuchCode = QStringLiteral("没用此编号,请重新输入！");
// The set grid keeps at least this many rows (header plus six) so the list never shrinks: 3 sets
// give max(3 + 1, 7) = 7 rows, 10 sets give 11.
constexpr int kMinGridRows = 7;

// Every label is 22 pixels high; the widget is returned so a caller such as BuildPasswordPage can
// keep it in lblUser and change its text later.
QLabel *MakeLabel(const QString &text, QWidget *parent, int x, int y, int w = 90)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 22);
    return label;
}

// autoDefault is off so no button becomes the dialog's default on focus and fires on Enter; Enter
// reaches btnNextClick only through eventFilter or GridKey, and keyPressEvent drops the rest.
QPushButton *MakeButton(const QString &name, const QString &text, QWidget *parent, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// A page's heading: the step's name in bold with a rule under it.
void MakeHeading(QWidget *page, const QString &text, const QString &hint)
{
    auto *title = new QLabel(text, page);
    QFont bold = TfrmBaseForm::DesignFont(QStringLiteral("黑体"), 16);
    title->setFont(bold);
    title->setGeometry(24, 16, 300, 24);
    auto *note = new QLabel(hint, page);
    note->setGeometry(24, 42, 530, 20);
    auto *rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(16, 66, 548, 2);
}

} // namespace

// ShowPage passes a Page value straight to setCurrentIndex and btnPriorClick steps back by
// subtracting one, so the order the three Build calls add their pages fixes which index each Page
// names.
TfrmLogin::TfrmLogin(QWidget *parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录向导"));
    setFixedSize(580, 415);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Bound to the same socket connection that ConnectToServer later opens and points at a server.
    dstLoginUser = new TClientDataSet(this);
    dstLoginUser->setObjectName(QStringLiteral("dstLoginUser"));
    dstLoginUser->ProviderName = QStringLiteral("QueryProvider");
    dstLoginUser->RemoteServer = DataModule1->ComConnect;

    Login_Notebook = new QStackedWidget(this);
    Login_Notebook->setObjectName(QStringLiteral("Login_Notebook"));
    Login_Notebook->setGeometry(0, 0, 580, 340);
    BuildConnectPage();
    BuildAccountSetPage();
    BuildPasswordPage();

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 344, 564, 2);
    // Hidden until ShowError gives it text; both navigation buttons hide it again at the start of
    // each click.
    lblErrMsg = new QLabel(QStringLiteral("登录服务器出错，请检查网络。"), this);
    lblErrMsg->setObjectName(QStringLiteral("lblErrMsg"));
    lblErrMsg->setGeometry(16, 350, 548, 18);
    lblErrMsg->setStyleSheet(QStringLiteral("color: red;"));
    lblErrMsg->hide();
    btnPrior = MakeButton(QStringLiteral("btnPrior"), QStringLiteral("< 上一步"), this, {236, 376, 96, 28});
    btnNext = MakeButton(QStringLiteral("btnNext"), QStringLiteral("下一步(&N) >"), this, {336, 376, 104, 28});
    btnCancel = MakeButton(QStringLiteral("btnCancel"), QStringLiteral("退　出"), this, {468, 376, 96, 28});
    connect(btnPrior, &QPushButton::clicked, this, &TfrmLogin::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmLogin::btnNextClick);
    // Rejecting makes RunWizard report false.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // F1 as a shortcut of the window, so that the grids and boxes that hold the focus do not
    // take it: on the password page it switches between the list and the code, elsewhere it
    // opens the login's help.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        // sbModeChange is hidden by PrepareForMode in cloud mode, so there F1 falls through to
        // help even on the password page.
        if (CurrentPage() == pgPassword && sbModeChange->isVisible())
            SetUserMode(!m_userListMode);
        else
            ShowHelp(HelpTopicForWindow(windowTitle()));
    });

    // The server history.
    const int count = ReadClientConfig(QStringLiteral("LoginServerCount"), kLoginServerLog).toInt();
    // Names left empty are skipped, which is how entries blanked by ClearServerHistory disappear
    // even if the stored count were still higher.
    for (int i = 0; i < count; ++i) {
        const QString name = ReadClientConfig(QStringLiteral("LoginServerName%1").arg(i), QString(), kLoginServerLog);
        if (!name.isEmpty())
            cbxServerName->addItem(name);
    }
    // The telephone number saved by the last successful ConnectToServer.
    edtTelePhone->setText(ReadClientConfig(QStringLiteral("LoginTelePhone")));
    ShowPage(pgConnect);
    FormCreate();
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::BuildConnectPage()
{
    // The server box, the help text and the cloud telephone panel share this page; PrepareForMode
    // shows either the help text or the panel.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("连接服务"));
    MakeHeading(page, QStringLiteral("连接服务"), QStringLiteral("第一步：选择要连接的服务器。"));
    MakeLabel(QStringLiteral("服务器名称："), page, 70, 112);
    cbxServerName = new QComboBox(page);
    cbxServerName->setObjectName(QStringLiteral("cbxServerName"));
    cbxServerName->setEditable(true);
    cbxServerName->setGeometry(160, 110, 280, 24);
    // A default only: PrepareForMode replaces this text with the one for the deployment mode.
    cbxServerName->setEditText(kLocalComputer);
    cbxServerName->installEventFilter(this);
    // The filter is put on the line edit as well because key presses in an editable combo box go
    // to its line edit, not to the box.
    cbxServerName->lineEdit()->installEventFilter(this);
    sbClearLoginLog = new QToolButton(page);
    sbClearLoginLog->setObjectName(QStringLiteral("sbClearLoginLog"));
    sbClearLoginLog->setText(QStringLiteral("清除"));
    sbClearLoginLog->setToolTip(QStringLiteral("清除登陆服务器名称记录"));
    sbClearLoginLog->setGeometry(446, 110, 48, 24);
    connect(sbClearLoginLog, &QToolButton::clicked, this, &TfrmLogin::sbClearLoginLogClick);
    // Read-only text; eventFilter passes its focus on to btnNext so it can't hold the keyboard.
    pnlInfoServer = new QPlainTextEdit(page);
    pnlInfoServer->setObjectName(QStringLiteral("pnlInfoServer"));
    pnlInfoServer->setReadOnly(true);
    pnlInfoServer->setPlainText(QStringLiteral("请您输入要连接的服务器名称或IP地址，\n网络版输入中间层服务端运行的机器名，\n"
                                               "单机版请输入Localhost或127.0.0.1。"));
    pnlInfoServer->setGeometry(70, 160, 424, 72);
    pnlInfoServer->setFrameShape(QFrame::NoFrame);
    pnlInfoServer->setStyleSheet(QStringLiteral("background: transparent;"));
    pnlInfoServer->installEventFilter(this);
    // The telephone login of the cloud mode.
    pnlYunServer = new QWidget(page);
    pnlYunServer->setObjectName(QStringLiteral("pnlYunServer"));
    // Placed over the same area as pnlInfoServer; PrepareForMode makes exactly one of the two
    // visible.
    pnlYunServer->setGeometry(60, 150, 440, 80);
    MakeLabel(QStringLiteral("手机号"), pnlYunServer, 10, 10);
    edtTelePhone = new QLineEdit(pnlYunServer);
    edtTelePhone->setObjectName(QStringLiteral("edtTelePhone"));
    edtTelePhone->setMaxLength(25);
    edtTelePhone->setGeometry(100, 8, 200, 24);
    MakeLabel(QStringLiteral("登录密码"), pnlYunServer, 10, 44);
    edtTelePassword = new QLineEdit(pnlYunServer);
    edtTelePassword->setObjectName(QStringLiteral("edtTelePassword"));
    edtTelePassword->setMaxLength(25);
    edtTelePassword->setEchoMode(QLineEdit::Password);
    edtTelePassword->setGeometry(100, 42, 200, 24);
    // Each link button opens CloudServiceUrl of its path in the system browser; path is captured
    // by value because the lambda outlives this call.
    const auto link = [this](const QString &name, const QString &text, const QString &path, int y) {
        auto *button = new QToolButton(pnlYunServer);
        button->setObjectName(name);
        button->setText(text);
        button->setAutoRaise(true);
        button->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        button->setGeometry(320, y, 100, 22);
        connect(button, &QToolButton::clicked, this, [path] { QDesktopServices::openUrl(CloudServiceUrl(path)); });
        return button;
    };
    btCheckServerNewUser = link(QStringLiteral("btCheckServerNewUser"), QStringLiteral("新用户注册"),
                                QStringLiteral("/mfc_login/reg.htm"), 0);
    btCheckServerGetPass = link(QStringLiteral("btCheckServerGetPass"), QStringLiteral("密码管理"),
                                QStringLiteral("/mfc_login/pwd.htm"), 26);
    btCheckServerUserSet = link(QStringLiteral("btCheckServerUserSet"), QStringLiteral("用户中心"),
                                QStringLiteral("/mfc_login/loginp.htm"), 52);
    Login_Notebook->addWidget(page);
}

void TfrmLogin::BuildAccountSetPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("选择账套"));
    MakeHeading(page, QStringLiteral("选择账套"), QStringLiteral("第二步：选择要登录的账套，按数字键可直接选中该行。"));
    // Column 0 holds the 1-based row number, 1 the set's caption and 2 its database name;
    // OpenSelectedAccountSet reads columns 1 and 2 of the chosen row and treats an empty column 0
    // as a padding row.
    MainGrid = new TStringExGrid(page);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setGeometry(24, 78, 532, 212);
    MainGrid->SetColCount(3);
    const QStringList captions{QStringLiteral("行号"), QStringLiteral("账套名称"), QStringLiteral("数据库名称")};
    const int widths[] = {48, 260, 200};
    for (int i = 0; i < 3; ++i) {
        MainGrid->GridCols()[i]->SetCaption(captions[i]);
        MainGrid->SetColWidths(i, widths[i]);
    }
    MainGrid->SetRowCount(kMinGridRows);
    MainGrid->SetReadOnly(true);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->installEventFilter(this);
    // Mouse events arrive at the viewport, not the grid, so the double-click that acts as Next is
    // caught there.
    MainGrid->viewport()->installEventFilter(this);
    btnCreate = MakeButton(QStringLiteral("btnCreate"), QStringLiteral("创建"), page, {24, 300, 80, 26});
    btnDelete = MakeButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), page, {112, 300, 80, 26});
    sbCreateDemo = MakeButton(QStringLiteral("sbCreateDemo"), QStringLiteral("演示账套"), page, {200, 300, 96, 26});
    // Each button works only when StartUpWindows supplies the matching callable; the click
    // handlers test it again before calling.
    btnCreate->setEnabled(bool(StartUpWindows().CreateDataBase));
    btnDelete->setEnabled(bool(StartUpWindows().DeleteDataBase));
    sbCreateDemo->setEnabled(bool(StartUpWindows().DataBackup));
    connect(btnCreate, &QPushButton::clicked, this, &TfrmLogin::btnCreateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmLogin::btnDeleteClick);
    connect(sbCreateDemo, &QPushButton::clicked, this, &TfrmLogin::sbCreateDemoClick);
    Login_Notebook->addWidget(page);
}

void TfrmLogin::BuildPasswordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("密码验证"));
    MakeHeading(page, QStringLiteral("密码验证"), QStringLiteral("第三步：选择操作员并输入密码。"));
    lblUser = MakeLabel(QStringLiteral("账户名称"), page, 90, 112);
    // cbxUserList and edtPersonID share one position; SetUserMode shows the list or the code box
    // with its name field.
    cbxUserList = new QComboBox(page);
    cbxUserList->setObjectName(QStringLiteral("cbxUserList"));
    cbxUserList->setGeometry(180, 110, 220, 24);
    cbxUserList->installEventFilter(this);
    edtPersonID = new QLineEdit(page);
    edtPersonID->setObjectName(QStringLiteral("edtPersonID"));
    edtPersonID->setMaxLength(25);
    edtPersonID->setGeometry(180, 110, 80, 24);
    edtPersonID->installEventFilter(this);
    edtPersonName = new QLineEdit(page);
    edtPersonName->setObjectName(QStringLiteral("edtPersonName"));
    edtPersonName->setReadOnly(true);
    edtPersonName->setGeometry(264, 110, 136, 24);
    sbModeChange = new QToolButton(page);
    sbModeChange->setObjectName(QStringLiteral("sbModeChange"));
    sbModeChange->setText(QStringLiteral("改变登陆模式(F1)"));
    sbModeChange->setGeometry(410, 110, 130, 24);
    connect(sbModeChange, &QToolButton::clicked, this, [this] { SetUserMode(!m_userListMode); });
    MakeLabel(QStringLiteral("账户密码"), page, 90, 152);
    edtPassword = new QLineEdit(page);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(50);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setGeometry(180, 150, 220, 24);
    edtPassword->installEventFilter(this);
    MakeLabel(QStringLiteral("登录日期"), page, 90, 192);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), page);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(180, 190, 220, 24);
    DateTimePicker1->installEventFilter(this);
    // A starting state only: each visit to the password page resets the mode from the stored
    // LoginUserMode setting.
    SetUserMode(true);
    Login_Notebook->addWidget(page);
}

void TfrmLogin::PrepareForMode(QChar mode)
{
    // 'y' is the cloud mode, 'd' takes the local computer, any other mode takes the last server
    // stored under SERVERNAME.
    const bool cloud = mode == u'y';
    m_cloud = cloud;
    cbxServerName->setEditText(mode == u'd' ? kLocalComputer
                               : cloud      ? CloudServerHost()
                                            : ReadClientConfig(QStringLiteral("SERVERNAME")));
    // The controls for local servers and account-set management are hidden in cloud mode, where
    // only the telephone panel is shown.
    for (QWidget *w : {static_cast<QWidget *>(sbClearLoginLog), static_cast<QWidget *>(sbModeChange),
                       static_cast<QWidget *>(btnCreate), static_cast<QWidget *>(btnDelete),
                       static_cast<QWidget *>(sbCreateDemo), static_cast<QWidget *>(pnlInfoServer)})
        w->setVisible(!cloud);
    pnlYunServer->setVisible(cloud);
}

void TfrmLogin::PrepareForOfflineTwin()
{
    // Goes straight to the password page without connecting, so it relies on the session already
    // being open on a set; Prior is disabled so the user can't reach the connect page.
    ShowPage(pgPassword);
    btnPrior->setEnabled(false);
    if (!LoadLoginUsers())
        ShowError(kUserListFailed);
    else
        ShowError(QStringLiteral("已进入离线模式，请登录离线账套“%1”。")
                      .arg(DataModule1->GetCurrentDBName() + QStringLiteral("Offline")));
}

void TfrmLogin::ShowPage(Page page)
{
    // The Page value is the stack index, so it must match the order pages were added in the
    // constructor.
    Login_Notebook->setCurrentIndex(page);
    btnPrior->setVisible(page != pgConnect);
    btnNext->setText(page == pgPassword ? QStringLiteral("完成(&F)") : QStringLiteral("下一步(&N) >"));
    if (page == pgConnect)
        // The server box first: a user types a server or takes the shown one with Enter.
        (cbxServerName->isVisibleTo(this) ? static_cast<QWidget *>(cbxServerName) : btnNext)->setFocus();
    else if (page == pgAccountSet)
        MainGrid->setFocus();
    else {
        // Any text IsTrueText accepts means the list mode; otherwise the operator is typed by
        // code.
        SetUserMode(IsTrueText(ReadClientConfig(QStringLiteral("LoginUserMode"))));
    }
}

void TfrmLogin::SetUserMode(bool fromList)
{
    // Read by CheckLoginPassword, the F1 shortcut, sbModeChange and the code box's focus-out
    // check.
    m_userListMode = fromList;
    cbxUserList->setVisible(fromList);
    edtPersonID->setVisible(!fromList);
    edtPersonName->setVisible(!fromList);
    lblUser->setText(fromList ? QStringLiteral("账户名称") : QStringLiteral("账户编号"));
    if (fromList)
        edtPassword->setFocus();
    else
        edtPersonID->setFocus();
}

void TfrmLogin::ShowError(const QString &text)
{
    lblErrMsg->setText(text);
    lblErrMsg->show();
}

bool TfrmLogin::ConnectToServer(const QString &serverName)
{
    LaunchLocalServer(serverName);
    TSocketConnection *connection = DataModule1->ComConnect;
    // Closed first so the new address, port and trust settings take effect on the next Open.
    connection->Close();
    QString name = serverName.trimmed();
    if (name == kLocalComputer)
        name = QStringLiteral("Localhost");
    const quint16 port = ServerPort();
    // Both fields are cleared and only one is set, so a host from an earlier attempt can't linger
    // when an IP address is given, or the reverse.
    connection->Address.clear();
    connection->Host.clear();
    if (IsIPAddress(name))
        connection->Address = name;
    else
        connection->Host = name;
    connection->Port = port;
    connection->TrustFile = ClientConfigFile();
    connection->EncryptLoopback = IsTrueText(ReadClientConfig(QStringLiteral("EncryptLoopback")));
    bool opened = false;
    // Runs once, plus one more round each time the user confirms an unknown server certificate and
    // TrustServer records it; the wait cursor is restored before the dialog and at the end of each
    // round, so set and restore stay paired.
    for (bool asking = true; asking;) {
        asking = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            connection->Open();
            opened = connection->Connected();
        } catch (const EServerIdentity &e) {
            QApplication::restoreOverrideCursor();
            qCWarning(lcAppServer) << "server" << e.Server << "showed a certificate not confirmed:" << e.Fingerprint
                                   << (e.Changed() ? "(another one was confirmed)" : "(first connection)");
            // A refusal sets m_identityRefused so ConnectPageNext does not cover this more precise
            // message with its generic one.
            if (!ConfirmServerIdentity(this, serverName.trimmed(), e)) {
                m_identityRefused = true;
                ShowError(e.Changed() ? QStringLiteral("服务器证书与上次确认的不同，已拒绝连接。")
                                      : QStringLiteral("服务器证书未经确认，未连接。"));
                return false;
            }
            connection->TrustServer(e.Fingerprint);
            asking = true;
            continue;
        } catch (const std::exception &e) {
            // Any other failure only leaves opened false; the message box below reports it.
            qCWarning(lcAppServer) << "connection to" << name << "failed:" << e.what();
        }
        QApplication::restoreOverrideCursor();
    }
    if (!opened) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接失败，请确认输入正确的服务器名！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
        return false;
    }
    // The server and telephone are stored only after the socket opened, so a failed attempt keeps
    // the last good server.
    DataModule1->SetServer(name, port);
    WriteClientConfig(QStringLiteral("SERVERNAME"), name);
    WriteClientConfig(QStringLiteral("LoginTelePhone"), edtTelePhone->text().trimmed());
    try {
        IVornServerAllDisp server = DataModule1->GetAppServer();
        int result = 0;
        // The client database version is sent without its first two characters; a mismatch closes
        // the connection before the answer is looked at.
        if (server.CheckClientVersion(ProductCode(), ClientDBVersion().mid(2), GetFileDate(GetExeName()), result)
            == resultcode::kVersionMismatch) {
            connection->Close();
            if (result == resultcode::kNewerClientHeld) {
                // The server holds a newer client: the update takes over, this step ends silently.
                m_updateOffered = true;
                RunAutoUpdate(name);
                return false;
            }
            ShowMessageForm(QStringLiteral("版本错误"),
                            QStringLiteral("你连接的服务器版本不对，请重新升级安装服务器应用程序。"),
                            QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return false;
        }
        // A negative result means no product session; zero or more goes on to list the account
        // sets.
        server.OpenProductSession(ProductCode(), result);
        if (result < 0) {
            ShowMessageForm(QStringLiteral("错误"),
                            QStringLiteral("读取账套出错，请检查服务端是否启动或服务端是否正确设置SQLServer登陆密码。"),
                            QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return false;
        }
        // Fills the set grid while still on the connect page, so it is ready when ShowPage moves
        // on.
        LoadAccountSetList(true);
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "session with" << name << "failed:" << e.what();
        ShowMessageForm(QStringLiteral("错误"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return false;
    }
    return true;
}

void TfrmLogin::LoadAccountSetList(bool visible)
{
    // true lists sets whose SetHide is null or not 1, false lists only the hidden ones (SetHide =
    // 1); keyPressEvent switches between them with Alt+F2.
    const QString filter = visible ? QStringLiteral("isNull(SetHide,0) <> 1") : QStringLiteral("SetHide = 1");
    dstLoginUser->Close();
    dstLoginUser->SetFilter(QString());
    dstLoginUser->Params.Clear();
    // Cut to header plus one row and cleared so no cells of a longer earlier list survive the
    // resize below.
    MainGrid->SetRowCount(2);
    MainGrid->ClearGrid();
    m_setIds.clear();
    IVornServerAllDisp server = DataModule1->GetAppServer();
    int result = 0;
    // The session is put on the "Master" set before the query over the registered sets.
    server.OpenAccountSet(QStringLiteral("Master"), result, ClientDBVersion());
    server.OpenMasterQuery(QStringLiteral("FerroDataBaseCW Where ") + filter
                               + QStringLiteral(" And (isNull(VirtualDir,'') = '' Or isNull(VirtualDir,'')='') Order By [ID]"),
                           result);
    int count = 0;
    // A non-zero result leaves count 0, so the grid shows only its seven empty rows and m_setIds
    // stays empty.
    if (result == 0) {
        dstLoginUser->Open();
        count = dstLoginUser->RecordCount();
    }
    MainGrid->SetRowCount(std::max(count + 1, kMinGridRows));
    if (result == 0) {
        int n = 0;
        for (dstLoginUser->First(); !dstLoginUser->Eof(); dstLoginUser->Next()) {
            ++n;
            MainGrid->SetCellAt(0, n, QString::number(n));
            MainGrid->SetCellAt(1, n, dstLoginUser->FieldByName(QStringLiteral("DBCaption")).AsString());
            MainGrid->SetCellAt(2, n, dstLoginUser->FieldByName(QStringLiteral("DBName")).AsString());
            // m_setIds[n - 1] is the ID of grid row n, which btnDeleteClick relies on.
            m_setIds << dstLoginUser->FieldByName(QStringLiteral("ID")).AsString();
        }
        dstLoginUser->Close();
    }
    // Row 1 is chosen even when the list is empty; OpenSelectedAccountSet then finds its number
    // cell empty.
    MainGrid->SetRow(1);
    MainGrid->viewport()->update();
}

TfrmLogin::SetOpening TfrmLogin::OpenSelectedAccountSet()
{
    const int row = MainGrid->Row();
    // Row 0 is the header and padding rows have no number, so both mean no choice; btnNextClick
    // shows nothing for NoneChosen.
    if (row < 1 || MainGrid->GetCellAt(0, row).trimmed().isEmpty())
        return SetOpening::NoneChosen;
    return OpenAccountSetByName(MainGrid->GetCellAt(2, row), MainGrid->GetCellAt(1, row));
}

TfrmLogin::SetOpening TfrmLogin::OpenAccountSetByName(const QString &dbName, const QString &caption)
{
    if (dbName.trimmed().isEmpty())
        return SetOpening::NoneChosen;
    // Anything other than kDone after the call counts as Refused.
    int result = resultcode::kSetNotRegistered;
    try {
        DataModule1->GetAppServer().OpenAccountSet(dbName, result, ClientDBVersion());
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "opening the account set" << dbName << "failed:" << e.what();
        return SetOpening::CallFailed;
    }
    // A set the server did not open leaves the session on no set: its operators are not listed.
    if (result != resultcode::kDone) {
        qCWarning(lcAppServer) << "the server did not open the account set" << dbName << "answer" << result;
        return SetOpening::Refused;
    }
    // Reached only for an opened set; e.g. set "Acct1" stores LoginOnlineDB "Acct1" and
    // LoginOfflineDB "Acct1Offline".
    DataModule1->SetAccountSet(dbName, caption);
    WriteClientConfig(QStringLiteral("LoginOnlineDB"), dbName);
    WriteClientConfig(QStringLiteral("LoginOfflineDB"), dbName + QStringLiteral("Offline"));
    return SetOpening::Opened;
}

bool TfrmLogin::LoadLoginUsers(const QString &preselectName)
{
    cbxUserList->clear();
    m_users.clear();
    // Rights and supervisor are cleared first so a failed load can't leave the previous operator's
    // values in place.
    DataModule1->SetRightsString(QString());
    DataModule1->SetSupervisorName(QString());
    dstLoginUser->Close();
    dstLoginUser->SetFilter(QString());
    dstLoginUser->Params.Clear();
    try {
        int result = 0;
        DataModule1->GetAppServer().PrepareLoginUsers(result);
        if (result < 0)
            return false;
        dstLoginUser->Open();
        // Without an IsManager column every operator is loaded as not a manager.
        m_hasManagerColumn = dstLoginUser->FindField(QStringLiteral("IsManager")) != nullptr;
        for (dstLoginUser->First(); !dstLoginUser->Eof(); dstLoginUser->Next()) {
            TLoginUser user;
            user.CodeName = dstLoginUser->FieldByName(QStringLiteral("eCodeName")).AsString();
            user.LongName = dstLoginUser->FieldByName(QStringLiteral("eLongName")).AsString();
            user.PersonID = dstLoginUser->FieldByName(QStringLiteral("PersonID")).AsString();
            user.Manager = m_hasManagerColumn && dstLoginUser->FieldByName(QStringLiteral("IsManager")).AsInteger() == 1;
            // m_users[i] belongs to cbxUserList item i; both lists are filled in the same loop.
            m_users << user;
            cbxUserList->addItem(user.LongName);
        }
        dstLoginUser->Close();
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "operator list failed:" << e.what();
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("访问账套出错，请检查帐套是否正常！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info2"));
        return false;
    }
    cbxUserList->setEnabled(true);
    if (!preselectName.isEmpty()) {
        // The telephone login's operator is selected and the list locked; a name not in the list
        // gives index -1 and no selection, and CheckLoginPassword then returns false for that
        // index.
        cbxUserList->setCurrentIndex(cbxUserList->findText(preselectName));
        cbxUserList->setEnabled(false);
    } else {
        const int stored = ReadClientConfig(DataModule1->GetAccountSetName() + QStringLiteral("_SelectUser"),
                                            kLoginConfig)
                               .toInt();
        // The index stored per set is checked against the list: 5 stored with 3 operators selects
        // item 0.
        cbxUserList->setCurrentIndex(stored >= 0 && stored < cbxUserList->count() ? stored : 0);
    }
    edtPassword->clear();
    setWindowTitle(QStringLiteral("用户密码输入"));
    return true;
}

// The first operator whose code equals the trimmed text, compared without case, or -1 when none
// does.
int TfrmLogin::RowOfCode(const QString &code) const
{
    for (int i = 0; i < m_users.size(); ++i)
        if (m_users[i].CodeName.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TfrmLogin::CheckLoginPassword(int row)
{
    // row is the 1-based combo position (currentIndex + 1), so row 1 is m_users[0]; in code mode
    // the row is ignored and the typed code decides.
    int index = row - 1;
    if (!m_userListMode) {
        index = RowOfCode(edtPersonID->text());
        if (index < 0) {
            ShowMessageForm(QStringLiteral("警告"), kNoSuchCode, QStringLiteral("myok"), QString(),
                            QStringLiteral("info2"));
            edtPersonID->selectAll();
            return false;
        }
    }
    // Covers an empty list or no selection, where currentIndex + 1 - 1 is -1; nothing is shown.
    if (index < 0 || index >= m_users.size())
        return false;
    const TLoginUser &user = m_users[index];
    // The password as typed: blanks are part of it.
    if (!CheckPassword(user.PersonID, edtPassword->text())) {
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("密码输入错误,请重新输入！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info2"));
        edtPassword->selectAll();
        return false;
    }
    // The operator is set only after the password matched; a manager also becomes the supervisor
    // name.
    DataModule1->SetOperator(user.PersonID, user.LongName, user.Manager);
    if (user.Manager)
        DataModule1->SetSupervisorName(user.LongName);
    // The rights as the server computes them for this operator now that he is logged in.
    DataModule1->SetRightsString(BuildRightsString(user.PersonID));
    // Remembers the chosen index per account set so LoadLoginUsers can preselect it next time.
    WriteClientConfig(DataModule1->GetAccountSetName() + QStringLiteral("_SelectUser"), QString::number(index),
                      kLoginConfig);
    return true;
}

void TfrmLogin::AddServerToHistory(const QString &name)
{
    // Empty names and names already in the box are not added twice.
    if (name.isEmpty() || cbxServerName->findText(name) >= 0)
        return;
    // addItem can change the edit text of an empty combo box, so the typed text is restored
    // afterwards.
    const QString current = cbxServerName->currentText();
    cbxServerName->addItem(name);
    cbxServerName->setEditText(current);
    // The whole list is written back, count first, so the stored entries always match the box.
    WriteClientConfig(QStringLiteral("LoginServerCount"), QString::number(cbxServerName->count()), kLoginServerLog);
    for (int i = 0; i < cbxServerName->count(); ++i)
        WriteClientConfig(QStringLiteral("LoginServerName%1").arg(i), cbxServerName->itemText(i), kLoginServerLog);
}

void TfrmLogin::ClearServerHistory()
{
    // Each stored name is blanked as well as the count set to zero; the constructor skips blank
    // names.
    WriteClientConfig(QStringLiteral("LoginServerCount"), QStringLiteral("0"), kLoginServerLog);
    for (int i = 0; i < cbxServerName->count(); ++i)
        WriteClientConfig(QStringLiteral("LoginServerName%1").arg(i), QString(), kLoginServerLog);
    const QString current = cbxServerName->currentText();
    cbxServerName->clear();
    cbxServerName->setEditText(current);
}

void TfrmLogin::sbClearLoginLogClick()
{
    // The yes/no form answers "myok" for yes.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要清除所有登陆服务器名称记录吗？"),
                        QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
        == QLatin1String("myok"))
        ClearServerHistory();
}

// After a create, delete or demo dialog the visible sets are reloaded and the hidden-set toggle
// reset, so the next Alt+F2 shows hidden sets again; an exception leaves the grid as it was and
// shows the failed text.
void TfrmLogin::RunSetDialog(const std::function<void()> &dialog, const QString &failed)
{
    lblErrMsg->hide();
    try {
        dialog();
        LoadAccountSetList(true);
        m_hiddenShown = false;
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "account-set dialog failed:" << e.what();
        ShowError(failed);
    }
}

void TfrmLogin::btnCreateClick()
{
    if (StartUpWindows().CreateDataBase)
        RunSetDialog(StartUpWindows().CreateDataBase, QStringLiteral("创建账套出错，请同管理员联系。"));
}

void TfrmLogin::btnDeleteClick()
{
    const int row = MainGrid->Row();
    // Row n maps to m_setIds[n - 1]; rows past the last set and the header are ignored, e.g. row 3
    // deletes m_setIds[2].
    if (!StartUpWindows().DeleteDataBase || row < 1 || row > m_setIds.size())
        return;
    const int id = m_setIds[row - 1].toInt();
    // The ID is captured by value because the dialog runs inside RunSetDialog.
    RunSetDialog([id] { StartUpWindows().DeleteDataBase(id); }, QStringLiteral("删除账套出错，请同管理员联系。"));
}

void TfrmLogin::sbCreateDemoClick()
{
    if (StartUpWindows().DataBackup)
        RunSetDialog([] { StartUpWindows().DataBackup(QStringLiteral("DEMO")); },
                     QStringLiteral("创建演示账套出错，请同管理员联系。"));
}

void TfrmLogin::btnPriorClick()
{
    lblErrMsg->hide();
    // The page before is the stack index minus one, as ShowPage takes pages in build order.
    if (CurrentPage() != pgConnect)
        ShowPage(Page(CurrentPage() - 1));
}

void TfrmLogin::btnNextClick()
{
    lblErrMsg->hide();
    switch (CurrentPage()) {
    case pgConnect:
        ConnectPageNext();
        return;
    case pgAccountSet: {
        const SetOpening opened = OpenSelectedAccountSet();
        if (opened == SetOpening::CallFailed) {
            ShowError(kOpenSetFailed);
        } else if (opened == SetOpening::Refused) {
            ShowError(QStringLiteral("服务器未能打开账套“%1”，请同管理员联系。").arg(MainGrid->GetCellAt(1, MainGrid->Row())));
        } else if (opened == SetOpening::Opened) {
            // The page still changes when the operator list fails, with the error shown on it.
            if (!LoadLoginUsers())
                ShowError(kUserListFailed);
            ShowPage(pgPassword);
        }
        return;
    }
    case pgPassword:
        // The list's current index plus one is the 1-based row CheckLoginPassword expects.
        if (CheckLoginPassword(cbxUserList->currentIndex() + 1)) {
            // The chosen date is stored only after a correct password, just before the dialog
            // closes as accepted.
            DataModule1->SetWorkingDate(DateTimePicker1->date());
            accept();
        } else {
            edtPassword->setFocus();
        }
        return;
    }
}

void TfrmLogin::ConnectPageNext()
{
    const QString name = cbxServerName->currentText().trimmed();
    // In cloud mode the telephone login must succeed before any connection is tried.
    if (m_cloud && !CloudLogin())
        return;
    // ConnectToServer sets these flags only on its update and refusal paths, so they are reset
    // before each attempt.
    m_updateOffered = false;
    m_identityRefused = false;
    if (!ConnectToServer(name)) {
        if (!m_updateOffered && !m_identityRefused)
            ShowError(QStringLiteral("连接失败，请输入正确的服务器名！"));
        return;
    }
    int setting = 0, allowed = 0;
    QString settingDB, phoneDB, operatorName;
    try {
        IVornServerAllDisp server = DataModule1->GetAppServer();
        server.GetPhoneLoginSetting(setting, settingDB);
        // Setting 1 with no set named means the server has not chosen the set for the telephone
        // version, and login stops here.
        if (setting == 1 && settingDB.isEmpty()) {
            ShowMessageForm(QStringLiteral("警告"), QStringLiteral("请先在服务端选择手机版使用帐套！"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info2"));
            return;
        }
        // isHidden reflects only PrepareForMode's explicit hiding, not whether the page or the
        // window is shown yet.
        const bool phoneShown = !pnlYunServer->isHidden();
        server.CheckPhoneLogin(phoneShown ? edtTelePhone->text().trimmed() : QString(), allowed, phoneDB, operatorName);
        // allowed 1 with no set named refuses this number, or, without the telephone panel, tells
        // the user that only telephone login is allowed.
        if (allowed == 1 && phoneDB.isEmpty()) {
            ShowMessageForm(QStringLiteral("警告"),
                            phoneShown ? QStringLiteral("请录入正确的手机号或该手机号不允许登录！")
                                       : QStringLiteral("服务器设置为只允许用手机号登录，请使用云版登录！"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info2"));
            return;
        }
    } catch (const std::exception &e) {
        qCWarning(lcAppServer) << "telephone-login rules not read:" << e.what();
        ShowError(QStringLiteral("连接失败，请输入正确的服务器名！"));
        return;
    }
    // The server joins the history only once every check above passed.
    AddServerToHistory(name);
    ShowPage(pgAccountSet);
    // Without either telephone rule the user picks a set from the grid as usual.
    if (setting != 1 && allowed != 1)
        return;
    // The server named the set and the operator of this telephone number.
    if (OpenAccountSetByName(phoneDB, phoneDB) != SetOpening::Opened) {
        ShowError(kOpenSetFailed);
        return;
    }
    if (!LoadLoginUsers(operatorName))
        ShowError(kUserListFailed);
    ShowPage(pgPassword);
    // Prior is disabled so the user can't go back and choose another set than the one the server
    // named.
    btnPrior->setEnabled(false);
}

bool TfrmLogin::CloudLogin()
{
    // refuse always returns false, so each check can show its text and end the login in one
    // return.
    const auto refuse = [](const QString &text) {
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
        return false;
    };
    if (edtTelePhone->text().trimmed().isEmpty())
        return refuse(QStringLiteral("登录手机号不能为空"));
    if (edtTelePassword->text().isEmpty())
        return refuse(QStringLiteral("登录密码不能为空"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    // The telephone is trimmed but the password is sent as typed.
    const bool ok = PostCloudLogin(edtTelePhone->text().trimmed(), edtTelePassword->text(), message);
    QApplication::restoreOverrideCursor();
    // The server's message is shown only when the login failed.
    return ok || refuse(message);
}

// Queued from the code box's focus-out: fills in the operator's name for a known code, otherwise
// warns, clears the name and sends the focus back.
void TfrmLogin::CheckPersonCode()
{
    const int index = RowOfCode(edtPersonID->text());
    if (index >= 0) {
        edtPersonName->setText(m_users[index].LongName);
        return;
    }
    ShowMessageForm(QStringLiteral("警告"), kNoSuchCode, QStringLiteral("myok"), QString(), QStringLiteral("info2"));
    edtPersonName->clear();
    edtPersonID->setFocus();
}

bool TfrmLogin::GridKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnNextClick();
        return true;
    }
    // Only unmodified 1 to 9; the digit is the row, e.g. "3" selects row 3 (the third set), and a
    // digit at or beyond RowCount is swallowed without moving.
    if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9 && event->modifiers() == Qt::NoModifier) {
        const int row = event->key() - Qt::Key_0;
        if (row < MainGrid->RowCount())
            MainGrid->SetRow(row);
        return true;
    }
    // Other keys go on to the grid itself.
    return false;
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Every key press on the grid goes through GridKey, which decides whether the grid sees
        // it.
        if (watched == MainGrid)
            return GridKey(key);
        if (enter && (watched == cbxServerName || watched == cbxServerName->lineEdit() || watched == edtPassword
                      || watched == DateTimePicker1)) {
            btnNextClick();
            return true;
        }
        // Enter in the operator list or the code box moves on to the password instead of
        // finishing.
        if (enter && (watched == cbxUserList || watched == edtPersonID)) {
            edtPassword->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == MainGrid->viewport()) {
        // Let the grid move to the clicked row first.
        QMetaObject::invokeMethod(this, &TfrmLogin::btnNextClick, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusIn && watched == pnlInfoServer) {
        btnNext->setFocus();
    } else if (event->type() == QEvent::FocusOut && watched == edtPersonID && !m_userListMode) {
        const QWidget *next = QApplication::focusWidget();
        if (next != btnPrior && next != btnCancel && isVisible())
            QMetaObject::invokeMethod(this, &TfrmLogin::CheckPersonCode, Qt::QueuedConnection);
    }
    // Events not consumed above, including the double-click, still reach the base form.
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Alt+F2 on the set page switches between visible and hidden sets; RunSetDialog resets the
    // flag after each set dialog.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::AltModifier && CurrentPage() == pgAccountSet) {
        m_hiddenShown = !m_hiddenShown;
        LoadAccountSetList(!m_hiddenShown);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;   // Enter acts only where a box hands it on
    TfrmBaseForm::keyPressEvent(event);
}

namespace {

// A function-local static, so the hook exists on first use regardless of start-up order.
std::function<void(TfrmLogin &)> &LoginWizardHook()
{
    static std::function<void(TfrmLogin &)> hook;
    return hook;
}

// With a hook set, the wizard is shown without exec and the hook drives it; the answer is whatever
// result() holds when the hook returns.
bool RunWizard(TfrmLogin &wizard)
{
    // The hook is copied, so it may replace itself while it runs.
    if (const auto hook = LoginWizardHook()) {
        wizard.show();
        hook(wizard);
        return wizard.result() == QDialog::Accepted;
    }
    return wizard.exec() == QDialog::Accepted;
}

} // namespace

void SetLoginWizardHook(std::function<void(TfrmLogin &)> hook)
{
    LoginWizardHook() = std::move(hook);
}

bool RunLoginWizard(QWidget *parent)
{
    TfrmLogin wizard(parent);
    // The deployment mode decides the server text and which controls show before the wizard runs.
    wizard.PrepareForMode(DeploymentMode());
    return RunWizard(wizard);
}

bool RunOfflineLogin(QWidget *parent)
{
    TfrmLogin wizard(parent);
    // Opens on the password page of the current set's offline twin instead of the connect page.
    wizard.PrepareForOfflineTwin();
    return RunWizard(wizard);
}
