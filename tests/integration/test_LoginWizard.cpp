// The login road against a real server: the wizard's three pages, its messages, the settings
// file it leaves, and the main window it opens on.

#include "ServerProcess.h"
#include "TestPaths.h"

#include "ClientConfig.h"
#include "GbkText.h"
#include "HelpFiles.h"
#include "MainCommands.h"
#include "ProgramIdentity.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uLogin.h"
#include "uMainWindow.h"
#include "uMessageForm.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The settings file as a plain GBK INI parse sees it: "section/key" -> value.
QHash<QString, QString> ReadSettings(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> values;
    QString section;
    for (const QString &line : FromGbk(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(u'['))
            section = line.mid(1, line.indexOf(u']') - 1);
        else if (line.contains(u'='))
            values.insert(section + u'/' + line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return values;
}

// The wizard is modal: acts on it from the event loop it runs, once it is there.
void WhenWizardShows(std::function<void(TfrmLogin &)> act)
{
    QTimer::singleShot(20, [act] {
        if (auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget()))
            act(*login);
        else
            WhenWizardShows(act);
    });
}

class LoginWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.start());
        qputenv("LEDRA_PORT", QByteArray::number(server.port()));
        SetClientConfigFile(settings.filePath(QStringLiteral("VornClientCW.dat")));
        SetDeploymentMode(u'w');
        wizard = std::make_unique<TfrmLogin>();
        wizard->PrepareForMode(u'w');
        wizard->cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
        wizard->show();
    }
    void TearDown() override
    {
        wizard.reset();
        SetClientConfigFile(QString());
        qunsetenv("LEDRA_PORT");
    }

    void Next() { QTest::mouseClick(wizard->btnNext, Qt::LeftButton); }
    // Through the first two pages to the password page of the set "Books".
    void ToPasswordPage()
    {
        Next();
        ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
        Next();
        ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgPassword);
    }

    ServerProcess server;
    QTemporaryDir settings;
    TDataModule1 dm;
    std::unique_ptr<TfrmLogin> wizard;
};

} // namespace

TEST_F(LoginWizard, AdministratorLogsInWithAnEmptyPasswordAndTheSettingsAreKept)
{
    TMessageFormScript script;
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("登录向导"));
    EXPECT_FALSE(wizard->btnPrior->isVisible());
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    EXPECT_TRUE(wizard->btnPrior->isVisible());
    EXPECT_EQ(wizard->MainGrid->RowCount(), 7);
    EXPECT_EQ(wizard->MainGrid->GetCellAt(0, 1), QStringLiteral("1"));
    EXPECT_EQ(wizard->MainGrid->GetCellAt(1, 1), QStringLiteral("测试账套"));
    EXPECT_EQ(wizard->MainGrid->GetCellAt(2, 1), QStringLiteral("Books"));
    EXPECT_EQ(wizard->MainGrid->GetCellAt(0, 2), QString());

    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgPassword);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("用户密码输入"));
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("完成(&F)"));
    EXPECT_EQ(wizard->cbxUserList->currentText(), QStringLiteral("系统管理员"));
    Next();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_EQ(dm.GetOperatorID(), QStringLiteral("00000"));
    EXPECT_EQ(dm.GetOperatorName(), QStringLiteral("系统管理员"));
    EXPECT_EQ(dm.GetCurrentDBName(), QStringLiteral("Books"));
    EXPECT_EQ(dm.GetAccountSetName(), QStringLiteral("测试账套"));
    EXPECT_EQ(dm.GetWorkingDate(), QDate::currentDate());

    const auto ini = ReadSettings(ClientConfigFile());
    EXPECT_EQ(ini.value(QStringLiteral("ClientConfig/SERVERNAME")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini.value(QStringLiteral("ClientConfig/LoginOnlineDB")), QStringLiteral("Books"));
    EXPECT_EQ(ini.value(QStringLiteral("ClientConfig/LoginOfflineDB")), QStringLiteral("BooksOffline"));
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerCount")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerName0")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini.value(QStringLiteral("LoginConfig/测试账套_SelectUser")), QStringLiteral("0"));
}

TEST_F(LoginWizard, WrongPasswordIsRefusedAndThePageStays)
{
    ToPasswordPage();
    TMessageFormScript script;
    QTest::keyClicks(wizard->edtPassword, QStringLiteral("nicht"));
    Next();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("警告"));
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("密码输入错误,请重新输入！"));
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgPassword);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(dm.GetOperatorID().isEmpty());
    EXPECT_EQ(wizard->edtPassword->selectedText(), QStringLiteral("nicht"));
}

TEST_F(LoginWizard, PasswordIsComparedAsTyped)
{
    ToPasswordPage();
    TMessageFormScript script;
    QTest::keyClicks(wizard->edtPassword, QStringLiteral(" "));
    Next();
    EXPECT_EQ(script.Shown.size(), 1);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
}

TEST_F(LoginWizard, UnknownHostIsReportedOnTheFirstPage)
{
    TMessageFormScript script;
    wizard->cbxServerName->setEditText(QStringLiteral("no-such-host.invalid"));
    Next();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Caption, QStringLiteral("错误"));
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("连接失败，请确认输入正确的服务器名！"));
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    EXPECT_TRUE(wizard->lblErrMsg->isVisible());
    EXPECT_EQ(wizard->lblErrMsg->text(), QStringLiteral("连接失败，请输入正确的服务器名！"));
}

TEST_F(LoginWizard, AltF2ShowsTheHiddenSetsThenTheVisibleOnesAgain)
{
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    QTest::keyClick(wizard.get(), Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(wizard->MainGrid->GetCellAt(2, 1), QString());
    EXPECT_EQ(wizard->MainGrid->RowCount(), 7);
    QTest::keyClick(wizard.get(), Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(wizard->MainGrid->GetCellAt(2, 1), QStringLiteral("Books"));
}

TEST_F(LoginWizard, F1OpensTheLoginHelpAndThePageStays)
{
    SetHelpFolder(LedraSourceDir() + QStringLiteral("/data/help"));
    QStringList opened;
    SetHelpOpener([&](const QString &page) { opened << QFileInfo(page).fileName(); return true; });
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    QTest::keyClick(wizard.get(), Qt::Key_F1);
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgConnect);
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    wizard->MainGrid->setFocus();
    QTest::keyClick(wizard->MainGrid, Qt::Key_F1);   // the grid holding the focus does not take it
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    SetHelpOpener(nullptr);
    SetHelpFolder(QString());
    EXPECT_EQ(opened, QStringList({QStringLiteral("core.htm"), QStringLiteral("core.htm")}));
}

TEST_F(LoginWizard, DigitKeysChooseGridRowsBelowTheRowCount)
{
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    QTest::keyClick(wizard->MainGrid, Qt::Key_6);
    EXPECT_EQ(wizard->MainGrid->Row(), 6);
    QTest::keyClick(wizard->MainGrid, Qt::Key_7);
    EXPECT_EQ(wizard->MainGrid->Row(), 6);
    // An empty row opens nothing.
    Next();
    EXPECT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
}

TEST_F(LoginWizard, CodeModeFindsTheOperatorByHisCode)
{
    ToPasswordPage();
    TMessageFormScript script;
    wizard->SetUserMode(false);
    EXPECT_EQ(wizard->lblUser->text(), QStringLiteral("账户编号"));
    wizard->edtPersonID->setText(QStringLiteral("99999"));
    Next();
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("没用此编号,请重新输入！"));
    wizard->edtPersonID->setText(QStringLiteral("00000"));
    Next();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(dm.GetOperatorID(), QStringLiteral("00000"));
}

TEST_F(LoginWizard, ServerHistoryGrowsAndClears)
{
    wizard->AddServerToHistory(QStringLiteral("alpha"));
    wizard->AddServerToHistory(QStringLiteral("beta"));
    wizard->AddServerToHistory(QStringLiteral("gamma"));
    wizard->AddServerToHistory(QStringLiteral("beta"));
    auto ini = ReadSettings(ClientConfigFile());
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerCount")), QStringLiteral("3"));
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerName2")), QStringLiteral("gamma"));
    TMessageFormScript script({QStringLiteral("myok")});
    wizard->sbClearLoginLogClick();
    ini = ReadSettings(ClientConfigFile());
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerCount")), QStringLiteral("0"));
    EXPECT_EQ(ini.value(QStringLiteral("LoginServerLog/LoginServerName0")), QString());
    EXPECT_EQ(wizard->cbxServerName->count(), 0);
    // A new wizard reads the history back.
    wizard->AddServerToHistory(QStringLiteral("delta"));
    TfrmLogin again;
    ASSERT_EQ(again.cbxServerName->count(), 1);
    EXPECT_EQ(again.cbxServerName->itemText(0), QStringLiteral("delta"));
}

TEST_F(LoginWizard, MainWindowRunsTheWizardAndKeepsItsTitleAfterLogin)
{
    wizard.reset();
    WriteClientConfig(QStringLiteral("SERVERNAME"), QStringLiteral("127.0.0.1"));
    TfrmMainWindow mainWindow;
    bool drove = false;
    WhenWizardShows([&](TfrmLogin &login) {
        for (int i = 0; i < 3 && login.isVisible(); ++i)
            login.btnNext->click();
        drove = true;
    });
    mainWindow.show();
    QTRY_VERIFY_WITH_TIMEOUT(drove && !QApplication::activeModalWidget(), 10000);
    EXPECT_FALSE(mainWindow.Closing());
    EXPECT_EQ(dm.GetOperatorID(), QStringLiteral("00000"));
    EXPECT_TRUE(mainWindow.windowTitle().startsWith(QStringLiteral("《FerroLedra》网络版(Build 9.23)")));
}

TEST_F(LoginWizard, CancelledWizardClosesTheMainWindowWithoutQuestion)
{
    wizard.reset();
    TfrmMainWindow mainWindow;
    WhenWizardShows([](TfrmLogin &login) { login.btnCancel->click(); });
    mainWindow.show();
    QTRY_VERIFY_WITH_TIMEOUT(mainWindow.Closing(), 10000);
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST(LocalServer, SecondServerOnAHeldDataFolderRefusesToStart)
{
    ServerProcess first;
    ASSERT_TRUE(first.start());
    QProcess second;
    second.start(ServerProcess::binary(),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), first.dataFolder()});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("in use")));
    EXPECT_TRUE(first.isRunning());
}

TEST_F(LoginWizard, AccountSetButtonsRunTheAdministrationDialogsAndListAgain)
{
    // Without the dialogs the buttons stay disabled.
    EXPECT_FALSE(wizard->btnCreate->isEnabled());
    QList<QString> calls;
    StartUpWindows().CreateDataBase = [&] {
        calls << QStringLiteral("create");
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Second"), QStringLiteral("第二账套")));
    };
    StartUpWindows().DeleteDataBase = [&](int id) { calls << QStringLiteral("delete %1").arg(id); };
    StartUpWindows().DataBackup = [&](const QString &kind) {
        calls << kind;
        throw std::runtime_error("restore failed");
    };
    wizard = std::make_unique<TfrmLogin>();
    wizard->PrepareForMode(u'w');
    wizard->cbxServerName->setEditText(QStringLiteral("127.0.0.1"));
    wizard->show();
    Next();
    ASSERT_EQ(wizard->CurrentPage(), TfrmLogin::pgAccountSet);
    EXPECT_TRUE(wizard->btnCreate->isEnabled() && wizard->btnDelete->isEnabled() && wizard->sbCreateDemo->isEnabled());

    wizard->btnCreate->click();
    EXPECT_EQ(wizard->MainGrid->GetCellAt(1, 2), QStringLiteral("第二账套"));   // listed again
    EXPECT_FALSE(wizard->lblErrMsg->isVisible());
    wizard->MainGrid->SetRow(2);
    wizard->btnDelete->click();
    wizard->sbCreateDemo->click();
    EXPECT_TRUE(wizard->lblErrMsg->isVisible());
    EXPECT_EQ(wizard->lblErrMsg->text(), QStringLiteral("创建演示账套出错，请同管理员联系。"));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("create"));
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("delete ")) && calls[1] != QStringLiteral("delete 0"));
    EXPECT_EQ(calls[2], QStringLiteral("DEMO"));
    StartUpWindows().CreateDataBase = nullptr;
    StartUpWindows().DeleteDataBase = nullptr;
    StartUpWindows().DataBackup = nullptr;
}
