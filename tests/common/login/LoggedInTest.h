#pragma once
// The login road for window tests: a real VornServerAll on loopback holding the
// demonstration set (or a new standard set), then the client's own start-up as a user goes
// through it: splash, main window, login wizard (server "127.0.0.1", the set's row, the
// operator and his password, driven through the wizard's test seam), and the start-up
// sequence of the main window. Each test gets a main window and a data module in the state
// a user has right after login; the server is shared by the tests of a suite.
//
//   class SubjectWindow : public LoggedInTest {};
//   TEST_F(SubjectWindow, ListsTheChart)
//   {
//       // Open a command's window as a user does: through the main window's command (its
//       // rights check and gates run), then find the window among the MDI children.
//       mainWindow().RunCommand(QStringLiteral("会计科目"));
//       auto *list = activeWindow<TfrmAccBasicInfoList>();
//       ASSERT_NE(list, nullptr);
//       ...
//   }
//
// A command whose window is a modal dialog runs its own loop: act on it from a
// QTimer::singleShot(0, ...) that finds it as QApplication::activeModalWidget(), or through
// the dialog's test seam where it has one. 更换账套 and other roads back to the wizard go
// through logInThrough(), which drives the wizard again.
//
// A new standard set, another operator or a server of its own for each test (for tests that
// change what the next one reads) are chosen in the fixture's constructor:
//
//   class NewSetTest : public LoggedInTest {
//   public:
//       NewSetTest() : LoggedInTest(LoginOn(LoginSet::NewStandard)) {}
//   };
//
// What the windows of a suite open on is prepared on the server before the client starts
// (written as the server's own code writes it), then the login goes the real road:
//
//   class OpeningTest : public LoggedInTest {
//   public:
//       OpeningTest() : LoggedInTest([] {
//           LoginOptions options;
//           options.prepareServer = [](ServerProcess &server) {
//               ExecOnSet(server, QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88"));
//           };
//           return options;
//       }()) {}
//   };
//
// Another operator comes in through 更换用户: changeOperator(QStringLiteral("王芳")).
//
// Modal questions during a test go through TMessageFormScript as everywhere; a message shown
// during the login itself, or later while the test has no script of its own, fails the test. Link the test executable with ledra_testlogin.

#include "GroupRights.h"
#include "ServerProcess.h"
#include "SetFileWrite.h"

#include "uDataModule1.h"
#include "uMainWindow.h"
#include "uMessageForm.h"

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TfrmLogin;

enum class LoginSet {
    Demo,          // the demonstration set "Demo" (演示账套) with its master data alone
    DemoBooks,     // the demonstration set as a new user gets it: master data and its books
    NewStandard,   // a new set "Books" (测试账套) with the standard content only
};

struct LoginOptions {
    LoginSet set = LoginSet::Demo;
    // The operator as the wizard's list shows him, and his password.
    QString operatorName = QStringLiteral("系统管理员");
    QString password;
    // The wizard's login date; today's (the set's periods are this year's) when null.
    QDate workingDate;
    // A server of its own for each test instead of one for the suite.
    bool serverPerTest = false;
    // Runs once on each new server, after it holds the set and before the client starts:
    // prepares what the test's windows open on (rows written as the server's own code, an
    // administrator's password, ...).
    std::function<void(ServerProcess &)> prepareServer;
    // Given to each new server after --port and --data (a short --login-timeout, say).
    QStringList serverArguments;
    // Runs on each page of the wizard before 下一步 (完成 on the last page) is clicked: what
    // the operator does meanwhile (a pause, ...).
    std::function<void(TfrmLogin &)> beforeNext;
};

// The options of a login on that set, the others as their defaults.
inline LoginOptions LoginOn(LoginSet set)
{
    LoginOptions options;
    options.set = set;
    return options;
}

// A login on that set through a server of the test's own, for tests that change the books.
inline LoginOptions LoginOnOwnServer(LoginSet set)
{
    LoginOptions options = LoginOn(set);
    options.serverPerTest = true;
    return options;
}

// The first column of the first row of a query through that data module ("" when none).
QString QueryScalar(TDataModule1 &dm, const QString &sql);

// The login road for programs that are not tests (the benchmarks), in its two steps as SetUp
// goes them. StartProgram: the program's start (its settings files in filesFolder, the server
// at port on loopback) up to the main window, not shown yet. LogInThroughWizard: runs trigger
// (showing the main window, or a command that leads to the wizard) and drives the wizard to
// the set of that database name; true when the start-up sequence ran to its end.
void StartProgram(quint16 port, const QString &filesFolder, std::unique_ptr<TDataModule1> &dm,
                  std::unique_ptr<TfrmMainWindow> &main);
bool LogInThroughWizard(TfrmMainWindow &main, const QString &setName, const LoginOptions &options,
                        const std::function<void()> &trigger);

class LoggedInTest : public ::testing::Test
{
public:
    explicit LoggedInTest(LoginOptions options = {}) : m_options(std::move(options)) {}

    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    TfrmMainWindow &mainWindow() { return *m_main; }
    TDataModule1 &dm() { return *m_dm; }
    ServerProcess &server() { return *s_server; }
    // A temporary folder of the test; the settings files of the run lie there too.
    QTemporaryDir &files() { return m_files; }
    // The database and display name of the set the test logged in to.
    QString setName() const;
    QString setCaption() const;

    // The widget of the active MDI child when it is a T; null otherwise.
    template <class T> T *activeWindow() const
    {
        QMdiSubWindow *sub = m_main->MdiArea->activeSubWindow();
        return sub ? qobject_cast<T *>(sub->widget()) : nullptr;
    }
    // Runs `trigger` (a command that leads to the login wizard, such as 更换账套) and goes
    // through the wizard as SetUp did; true when the start-up sequence ran to its end, false
    // when it stopped (the main window closed or the wizard was refused).
    bool logInThrough(const std::function<void()> &trigger);
    // Closes the main window as the end of the program does (no closing question).
    void closeMainWindow() { m_main.reset(); }
    // 更换用户 as a user goes through it: the operator as the dialog lists him, his password.
    void changeOperator(const QString &operatorName, const QString &password = QString());
    // Makes an employee of the set an operator in a group of his own that grants `rights`,
    // through the administrator's operations (the administrator logged in): another operator
    // of known rights, whatever groups the set's own operators are in. Made by an earlier test
    // of the suite, he keeps his group and it gets these rights. The group's id.
    int addOperatorInOwnGroup(const QString &employee, const QString &rights);

    // Runs SQL on the set through the client's own operation as the logged-in operator.
    void Exec(const QString &sql);
    // Writes the set's tables as the server's own code does, in SQLite's SQL: for the tables
    // client SQL may not write (options, periods, vouchers).
    void ExecAsServer(const QString &sql);
    // The first column of the first row of a query ("" when none).
    QString Scalar(const QString &sql);
    // The values of one column of a data set, in order.
    static QStringList Column(TClientDataSet *ds, const QString &name);

private:
    void StartServer();

    LoginOptions m_options;
    QTemporaryDir m_files;
    std::unique_ptr<TDataModule1> m_dm;
    std::unique_ptr<TfrmMainWindow> m_main;
    // Answers the messages shown while no script of the test is active (a refusal, say), so
    // that the test fails at its end instead of waiting on the box.
    std::unique_ptr<TMessageFormScript> m_unexpectedMessages;

    static inline ServerProcess *s_server = nullptr;
    static inline LoginSet s_serverSet = LoginSet::Demo;
};
