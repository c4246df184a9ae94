// The client's start-up against a real server, as a user logs in: the login wizard, then the
// main window's start-up sequence (default subjects, module switches, caption, database
// version, system options) on the demonstration set and on a new standard set, and again
// after 更换账套 and 更换用户.

#include "LoggedInTest.h"

#include "MainCommands.h"
#include "NumberRoutines.h"
#include "ProgramIdentity.h"
#include "StoredParameter.h"
#include "SharedLookups.h"
#include "ShutDown.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccBasicInfoList.h"
#include "uAccSysCheck.h"
#include "uMessageForm.h"
#include "uLogin.h"
#include "uWebNavigate.h"

#include <QDateEdit>
#include <QTest>
#include <QTimer>

namespace {

class StartUp : public LoggedInTest, public ::testing::WithParamInterface<LoginSet>
{
public:
    StartUp() : LoggedInTest(LoginOn(GetParam())) {}

protected:
    // The options as the set stores them: ConID -> on.
    QMap<int, bool> StoredOptions()
    {
        int result = -1;
        dm().GetAppServer().OpenQuery(QStringLiteral("select ConID, Stats from AAAAAHK"), result);
        EXPECT_EQ(result, 0);
        TClientDataSet &rows = *dm().QueryDataSet2;
        rows.Open();
        QMap<int, bool> options;
        for (rows.First(); !rows.Eof(); rows.Next())
            options.insert(rows.Fields(0).AsInteger(), rows.Fields(1).AsInteger() == 1);
        rows.Close();
        return options;
    }
    void ExpectOptionsAsStored()
    {
        const QMap<int, bool> stored = StoredOptions();
        ASSERT_FALSE(stored.isEmpty());
        for (int id = 1; id <= 100; ++id)
            EXPECT_EQ(SystemOptions[id], stored.value(id)) << "option " << id;
        EXPECT_EQ(WorkLogEnabled, stored.value(95));
    }
    void FlipOption(int id)
    {
        ExecAsServer(QStringLiteral("update AAAAAHK set Stats = 1 - Stats where ConID = %1").arg(id));
    }
    // The first subject under each visible tab of a subject window.
    static QMap<QString, QString> FirstSubjectPerTab(TfrmAccBasicInfoList &list)
    {
        QMap<QString, QString> first;
        for (int tab = 0; tab < list.Main_PageControl->count(); ++tab) {
            if (!list.Main_PageControl->isTabVisible(tab))
                continue;
            list.Main_PageControl->setCurrentIndex(tab);
            first.insert(list.Main_PageControl->tabText(tab),
                         list.MainGrid->Cells(1, 1) + u' ' + list.MainGrid->Cells(2, 1));
        }
        return first;
    }
};

INSTANTIATE_TEST_SUITE_P(Sets, StartUp, ::testing::Values(LoginSet::Demo, LoginSet::NewStandard),
                         [](const auto &info) { return info.param == LoginSet::Demo ? "Demo" : "NewStandard"; });

} // namespace

TEST_P(StartUp, TheSessionCaptionOptionsAndDefaultSubjectsAreTheSets)
{
    EXPECT_EQ(dm().GetCurrentDBName(), setName());
    EXPECT_EQ(dm().GetAccountSetName(), setCaption());
    EXPECT_EQ(dm().GetOperatorID(), QStringLiteral("00000"));
    // A new set, before 初始账套 names its company, shows its own caption.
    EXPECT_EQ(mainWindow().windowTitle(), GetParam() == LoginSet::Demo
                                              ? ProductLineText() + QStringLiteral("【北京华信商贸有限公司】")
                                              : ProductLineText() + QStringLiteral("【测试账套】"));
    ASSERT_NE(HomePage(), nullptr);
    // The home page refreshes its status line from the event loop.
    const QString account = QStringLiteral("账套：") + setCaption();
    EXPECT_TRUE(QTest::qWaitFor([&] { return HomePage()->lblAccount->text() == account; }, 5000))
        << HomePage()->lblAccount->text().toStdString();

    ExpectOptionsAsStored();
    EXPECT_EQ(KindDecimals(dkAmount), StoredParameter(QStringLiteral("Sum_CustomDecimal")).toInt());

    ASSERT_EQ(AccountSubjectIDs.size(), AccountSubjectNames().size());
    for (qsizetype i = 0; i < AccountSubjectNames().size(); ++i)
        EXPECT_EQ(AccountSubjectIDs[i], GetDefaultSubjectID(AccountSubjectNames()[i]))
            << AccountSubjectNames()[i].toStdString();
    EXPECT_EQ(AccountSubjectID(QStringLiteral("ACCOUNT_ROOT_DEBT_ID")), QStringLiteral("00002"));
    const QString cash = AccountSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    ASSERT_FALSE(cash.isEmpty());
    EXPECT_TRUE(IsCashOrBankSubject(cash));
    EXPECT_FALSE(IsCashOrBankSubject(QStringLiteral("0000200001")));
}

TEST_P(StartUp, TheFirstSubjectWindowListsEachClassUnderItsOwnTab)
{
    mainWindow().RunCommand(QStringLiteral("会计科目"));
    auto *list = activeWindow<TfrmAccBasicInfoList>();
    ASSERT_NE(list, nullptr);
    const QMap<QString, QString> first = FirstSubjectPerTab(*list);
    EXPECT_EQ(first.value(QStringLiteral("资产类")), QStringLiteral("1001 库存现金"));
    EXPECT_EQ(first.value(QStringLiteral("负债类")), QStringLiteral("2001 短期借款"));
    EXPECT_EQ(first.value(QStringLiteral("所有者权益类")), QStringLiteral("3001 实收资本"));
    EXPECT_EQ(first.value(QStringLiteral("成本类")), QStringLiteral("4001 生产成本"));
}

TEST_P(StartUp, ChangingTheAccountSetReadsOptionsAndDecimalPlacesAgain)
{
    const bool before = SystemOptions[22];
    FlipOption(22);
    ASSERT_TRUE(SetState::Write(QStringLiteral("Pri_CustomDecimal"), QStringLiteral("6")));
    ASSERT_TRUE(logInThrough([this] { mainWindow().RunCommand(QStringLiteral("更换账套")); }));
    EXPECT_EQ(SystemOptions[22], !before);
    ExpectOptionsAsStored();
    EXPECT_EQ(KindDecimals(dkPrice), 6);
    FlipOption(22);
    ASSERT_TRUE(SetState::Write(QStringLiteral("Pri_CustomDecimal"), QStringLiteral("4")));
}

TEST_P(StartUp, ChangingTheOperatorReadsTheOptionsAgain)
{
    const bool before = SystemOptions[26];
    FlipOption(26);
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TfrmAccSysCheck *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->cbUserName->setCurrentIndex(form->cbUserName->findText(QStringLiteral("系统管理员")));
        form->btnOk->click();   // the administrator again, empty password
    });
    mainWindow().RunCommand(QStringLiteral("更换用户"));
    EXPECT_EQ(SystemOptions[26], !before);
    ExpectOptionsAsStored();
    FlipOption(26);
}

namespace {

// The database's version as an older or newer program left it; a server of its own each.
class DatabaseVersion : public LoggedInTest
{
public:
    DatabaseVersion()
        : LoggedInTest([] {
              LoginOptions options;
              options.serverPerTest = true;
              return options;
          }())
    {
    }

protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        StartUpWindows().AutoBackup = [this] { ++backups; };
        StartUpWindows().UpgradeDatabase = [this](QWidget *) {
            ++upgrades;
            if (upgradeSucceeds)
                SetVersion(ClientDBVersion());
            return upgradeSucceeds;
        };
    }
    void TearDown() override
    {
        StartUpWindows().AutoBackup = nullptr;
        StartUpWindows().UpgradeDatabase = nullptr;
        LoggedInTest::TearDown();
    }
    void SetVersion(const QString &version)
    {
        ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '%1' WHERE Name = 'TabVersion'").arg(version));
    }
    bool ChangeAccountSet()
    {
        return logInThrough([this] { mainWindow().RunCommand(QStringLiteral("更换账套")); });
    }

    int backups = 0, upgrades = 0;
    bool upgradeSucceeds = true;
};

} // namespace

TEST_F(DatabaseVersion, AnOlderDatabaseIsUpgradedAndTheWorkGoesOn)
{
    SetVersion(QStringLiteral("CW9.10"));
    TMessageFormScript script;
    EXPECT_TRUE(ChangeAccountSet());
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(script.Shown.isEmpty());
    EXPECT_TRUE(mainWindow().isVisible());
}

TEST_F(DatabaseVersion, AnOlderDatabaseNotUpgradedClosesTheProgramWithTheBackup)
{
    SetVersion(QStringLiteral("CW9.10"));
    upgradeSucceeds = false;
    TMessageFormScript script;
    EXPECT_FALSE(ChangeAccountSet());
    EXPECT_EQ(upgrades, 1);
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_EQ(backups, 1);
}

TEST_F(DatabaseVersion, ANewerDatabaseIsRefusedAndTheProgramCloses)
{
    SetVersion(QStringLiteral("CW9.30"));
    TMessageFormScript script;
    EXPECT_FALSE(ChangeAccountSet());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您连接的数据库版本比当前客户端更新，不能升级！"));
    EXPECT_EQ(upgrades, 0);
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_EQ(backups, 1);
}

TEST_F(DatabaseVersion, ADatabaseOfAnotherProductBringsTheWizardAgain)
{
    SetVersion(QStringLiteral("GZ9.23"));
    TMessageFormScript script;
    // While the message shows, the set is put right: the wizard's second round opens it.
    script.OnShow = [this](TfrmMessageForm &) { SetVersion(ClientDBVersion()); };
    EXPECT_TRUE(ChangeAccountSet());
    ASSERT_EQ(script.Shown.size(), 1);
    EXPECT_EQ(script.Shown[0].Text, QStringLiteral("您连接的不是") + ProductLineText() + QStringLiteral("的数据库！"));
    EXPECT_EQ(upgrades, 0);
}

namespace {

// An operator who pauses on each page of the wizard longer than the server waits for a login
// (its --login-timeout): the server closes the connection each time, and each step must still
// go through, without a question and in the set the wizard chose.
class PausedLogin : public LoggedInTest
{
public:
    PausedLogin()
        : LoggedInTest([] {
              LoginOptions options;
              options.serverPerTest = true;
              options.serverArguments = {QStringLiteral("--login-timeout"), QStringLiteral("1")};
              options.beforeNext = [](TfrmLogin &) {
                  TSocketConnection *connection = DataModule1->ComConnect;
                  if (!connection->Connected())
                      return;   // the first page: nothing is connected yet
                  EXPECT_TRUE(QTest::qWaitFor([connection] { return !connection->Alive(); }, 60000))
                      << "the server did not close the idle wizard's connection";
              };
              return options;
          }())
    {
    }
};

TEST_F(PausedLogin, EachPageGoesOnAfterTheServerClosedTheConnection)
{
    // The login went through (a message during it fails the fixture): the main window works
    // on the chosen set, under the operator the wizard checked.
    EXPECT_EQ(dm().GetCurrentDBName(), QStringLiteral("Demo"));
    EXPECT_EQ(dm().GetOperatorID(), QStringLiteral("00000"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from AAAAAHR where 1 = 0")), QStringLiteral("0"));
}

} // namespace

namespace {

// The login date typed by keyboard into the wizard's box, shown as "2026年3月25日": digits
// alone or with "-", "/" or "." between each give the date typed; the
// last one typed is the session's.
const int kYear = QDate::currentDate().year();
const QString kY = QString::number(kYear);
const std::pair<QString, QDate> kTypedLoginDates[] = {
    {kY + QStringLiteral("0325"), QDate(kYear, 3, 25)},    {kY + QStringLiteral("-3-25"), QDate(kYear, 3, 25)},
    {kY + QStringLiteral("/03/08"), QDate(kYear, 3, 8)},   {kY + QStringLiteral(".3.8"), QDate(kYear, 3, 8)},
    {kY + QStringLiteral("1205"), QDate(kYear, 12, 5)},    {kY + QStringLiteral("113"), QDate(kYear, 11, 3)},
    {kY + QStringLiteral("-1-5"), QDate(kYear, 1, 5)},     {kY + QStringLiteral("0231"), QDate(kYear, 2, QDate(kYear, 2, 1).daysInMonth())},
    {kY + QStringLiteral("-10-31"), QDate(kYear, 10, 31)}, {kY + QStringLiteral("0325"), QDate(kYear, 3, 25)},
};

class TypedLoginDate : public LoggedInTest
{
public:
    TypedLoginDate()
        : LoggedInTest([] {
              LoginOptions options;
              options.beforeNext = [](TfrmLogin &wizard) {
                  if (wizard.CurrentPage() != TfrmLogin::pgPassword)
                      return;
                  QDateEdit *box = wizard.DateTimePicker1;
                  wizard.activateWindow();
                  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
                  box->setFocus();
                  for (const auto &[typed, date] : kTypedLoginDates) {
                      box->setSelectedSection(QDateTimeEdit::YearSection);
                      QTest::keyClicks(box, typed);
                      EXPECT_EQ(box->date(), date) << typed.toStdString();
                  }
              };
              return options;
          }())
    {
    }
};

TEST_F(TypedLoginDate, DigitsAndSeparatorsTypedGiveTheDateShown)
{
    EXPECT_EQ(dm().GetWorkingDate(), QDate(kYear, 3, 25));
}

} // namespace
