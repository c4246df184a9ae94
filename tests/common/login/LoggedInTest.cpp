#include "LoggedInTest.h"
#include "TestPaths.h"

#include "ClientConfig.h"
#include "CommandWindows.h"
#include "MainCommands.h"
#include "PrintButton.h"
#include "ProgramIdentity.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "StringExGrid.h"
#include "uAccSysCheck.h"
#include "uLogin.h"
#include "uLoginFace.h"
#include "uMessageForm.h"
#include "uWebNavigate.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

struct TSetNames {
    QString name, caption;
};

TSetNames NamesOf(LoginSet set)
{
    return set != LoginSet::NewStandard ? TSetNames{QStringLiteral("Demo"), QStringLiteral("演示账套")}
                                 : TSetNames{QStringLiteral("Books"), QStringLiteral("测试账套")};
}

// The wizard as a user goes through it: the server, the row of the set of that database name,
// the operator, Finish.
void DriveWizard(TfrmLogin &wizard, const QString &name, const LoginOptions &options)
{
    const auto next = [&] {
        if (options.beforeNext)
            options.beforeNext(wizard);
        QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
    };
    wizard.cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
    next();
    ASSERT_EQ(wizard.CurrentPage(), TfrmLogin::pgAccountSet) << wizard.lblErrMsg->text().toStdString();
    int row = 1;
    while (row < wizard.MainGrid->RowCount() && wizard.MainGrid->GetCellAt(2, row) != name)
        ++row;
    ASSERT_LT(row, wizard.MainGrid->RowCount()) << "the wizard does not list " << name.toStdString();
    wizard.MainGrid->SetRow(row);
    next();
    ASSERT_EQ(wizard.CurrentPage(), TfrmLogin::pgPassword) << wizard.lblErrMsg->text().toStdString();
    const int user = wizard.cbxUserList->findText(options.operatorName);
    ASSERT_GE(user, 0) << "the wizard does not list " << options.operatorName.toStdString();
    wizard.cbxUserList->setCurrentIndex(user);
    QTest::keyClicks(wizard.edtPassword, options.password);
    if (options.workingDate.isValid())
        wizard.DateTimePicker1->setDate(options.workingDate);
    next();
    ASSERT_EQ(wizard.result(), QDialog::Accepted);
}

} // namespace

QString QueryScalar(TDataModule1 &dm, const QString &sql)
{
    int result = -1;
    dm.GetAppServer().OpenQuery(sql, result);
    if (result != 0)
        return QString();
    TClientDataSet &rows = *dm.QueryDataSet2;
    rows.Close();
    rows.Open();
    const QString value = rows.IsEmpty() ? QString() : rows.Fields(0).AsString();
    rows.Close();
    return value;
}

void LoggedInTest::StartServer()
{
    if (s_server && (s_serverSet != m_options.set || m_options.serverPerTest))
        TearDownTestSuite();
    if (s_server)
        return;
    s_server = new ServerProcess;
    s_serverSet = m_options.set;
    s_server->extraArguments << m_options.serverArguments;
    if (m_options.set == LoginSet::Demo) {
        s_server->extraArguments << QStringLiteral("--demo-master-data");
    } else if (m_options.set == LoginSet::DemoBooks) {
        s_server->extraArguments << QStringLiteral("--demo");
    } else {
        ASSERT_TRUE(s_server->createAccountSet(setName(), setCaption()));
    }
    ASSERT_TRUE(s_server->start());
    if (m_options.prepareServer) {
        ASSERT_NO_FATAL_FAILURE(m_options.prepareServer(*s_server));
    }
}

void LoggedInTest::TearDownTestSuite()
{
    delete s_server;
    s_server = nullptr;
}

void StartProgram(quint16 port, const QString &filesFolder, std::unique_ptr<TDataModule1> &dm,
                  std::unique_ptr<TfrmMainWindow> &main)
{
    const QDir files(filesFolder);
    SetClientConfigFile(files.filePath(QStringLiteral("VornClientCW.dat")));
    SetWinPrintFileName(files.filePath(QStringLiteral("WinPrint.Dat")));
    SetPageArchiveFile(LedraBinDir() + QStringLiteral("/FerroGraphicsCW.Dll"));
    qputenv("LEDRA_PORT", QByteArray::number(port));
    SetDeploymentMode(u'w');

    // As the program starts: splash, data module, the windows of the commands, main window.
    auto *splash = new TfrmLoginFace;
    splash->show();
    dm = std::make_unique<TDataModule1>();
    RegisterCommandWindows();
    main = std::make_unique<TfrmMainWindow>();
    TfrmMainWindow *window = main.get();
    dm->OnOfflineLogin = [window] { return window->OfflineLogin(); };
    main->SetSplash(splash);
}

bool LogInThroughWizard(TfrmMainWindow &main, const QString &setName, const LoginOptions &options,
                        const std::function<void()> &trigger)
{
    bool wizardShown = false;
    SetLoginWizardHook([&](TfrmLogin &wizard) {
        wizardShown = true;
        DriveWizard(wizard, setName, options);
    });
    QSignalSpy startedUp(&main, &TfrmMainWindow::StartedUp);
    trigger();
    // Every stop of the sequence closes the main window.
    const bool settled = QTest::qWaitFor([&] { return startedUp.count() > 0 || !main.isVisible(); }, 20000);
    SetLoginWizardHook(nullptr);
    EXPECT_TRUE(wizardShown) << "the login wizard did not come";
    EXPECT_TRUE(settled) << "the start-up sequence neither finished nor closed the window";
    return startedUp.count() > 0;
}

void LoggedInTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(m_files.isValid());
    StartProgram(s_server->port(), m_files.path(), m_dm, m_main);

    bool started = false;
    {
        TMessageFormScript messages;
        started = logInThrough([this] { m_main->show(); });
        for (const TShownMessage &shown : messages.Shown)
            ADD_FAILURE() << "message during the login: " << shown.Text.toStdString();
    }
    ASSERT_TRUE(started) << "the start-up sequence did not finish";
    m_unexpectedMessages = std::make_unique<TMessageFormScript>();
}

bool LoggedInTest::logInThrough(const std::function<void()> &trigger)
{
    return LogInThroughWizard(*m_main, setName(), m_options, trigger);
}

void LoggedInTest::changeOperator(const QString &operatorName, const QString &password)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TfrmAccSysCheck *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "更换用户 shows no dialog";
        shown = true;
        const int row = form->cbUserName->findText(operatorName);
        ASSERT_GE(row, 0) << "更换用户 does not list " << operatorName.toStdString();
        form->cbUserName->setCurrentIndex(row);
        form->edtPassword->setText(password);
        form->btnOk->click();
        if (form->isVisible())
            form->reject();
    });
    m_main->RunCommand(QStringLiteral("更换用户"));
    ASSERT_TRUE(shown);
    ASSERT_EQ(m_dm->GetOperatorName(), operatorName);
}

void LoggedInTest::TearDown()
{
    if (m_unexpectedMessages) {
        for (const TShownMessage &shown : m_unexpectedMessages->Shown)
            ADD_FAILURE() << "a message no script of the test expected: " << shown.Text.toStdString();
        m_unexpectedMessages.reset();
    }
    // Leaving as a crash would: no closing question, no automatic backup.
    m_main.reset();
    m_dm.reset();
    ForgetCommandWindows();
    SetClientConfigFile(QString());
    SetWinPrintFileName(QString());
    SetPageArchiveFile(QString());
    qunsetenv("LEDRA_PORT");
    if (m_options.serverPerTest)
        TearDownTestSuite();
}

int LoggedInTest::addOperatorInOwnGroup(const QString &employee, const QString &rights)
{
    IVornServerAllDisp server = m_dm->GetAppServer();
    int result = -1;
    server.OperatorRequest(1, employee, QString(), QString(), result);
    // An earlier test of the suite may have made him already.
    EXPECT_TRUE(result == 0 || result == resultcode::kAlreadyOperator) << "employee " << employee.toStdString() << ": " << result;
    const QString name = QStringLiteral("测试组") + employee;
    int group = Scalar(QStringLiteral("select Id from AAAAAGX where GroupName = '%1'").arg(name)).toInt();
    if (group == 0)
        server.AddUserGroup(name, QString(), group);
    EXPECT_GT(group, 0);
    result = -1;
    server.SetGroupRights(group, rights, result);
    EXPECT_EQ(result, 0);
    result = -1;
    server.SetOperatorGroups(employee, QString::number(group), result);
    EXPECT_EQ(result, 0);
    return group;
}

QString LoggedInTest::setName() const
{
    return NamesOf(m_options.set).name;
}

QString LoggedInTest::setCaption() const
{
    return NamesOf(m_options.set).caption;
}

void LoggedInTest::Exec(const QString &sql)
{
    int result = -1;
    m_dm->GetAppServer().ExecSql(sql, result);
    ASSERT_EQ(result, 0) << sql.toStdString();
}

void LoggedInTest::ExecAsServer(const QString &sql)
{
    ExecOnSet(server(), setName(), sql);
}

QString LoggedInTest::Scalar(const QString &sql)
{
    return QueryScalar(*m_dm, sql);
}

QStringList LoggedInTest::Column(TClientDataSet *ds, const QString &name)
{
    QStringList values;
    for (ds->First(); !ds->Eof(); ds->Next())
        values << ds->FieldByName(name).AsString();
    return values;
}
