// The administration windows against a real server: creating and deleting sets from the
// login window, the demonstration set, backup and restore through the window, the upgrade,
// the automatic backup's schedule and the factory reset of this computer's layouts.

#include "LoggedInTest.h"
#include "ServerProcess.h"

#include "Database.h"
#include "ServerDatabase.h"
#include "GridLayout.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uCreateDataBase.h"
#include "uDataBackup.h"
#include "uDataModule1.h"
#include "uDatabaseAutoBackup.h"
#include "uDeleteDataBase.h"
#include "uFactorySetup.h"
#include "uMessageForm.h"
#include "uUpdateForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAdminPassword = QStringLiteral("管理-pw1");

// The registry id of the named set, -1 when it is not registered.
qint64 SetIdOn(const ServerProcess &server, const QString &name)
{
    // The registry is read straight from the server's master data folder, so these checks see what
    // the server stored and not what a window reports.
    server::Database master = openServerDatabase(server, server::DataFolder::kMaster);
    // The name is passed as a bound parameter. An empty result means the set is absent; otherwise
    // only the first row's ID is used.
    const auto rows = master.query(QStringLiteral("SELECT ID FROM FerroDataBaseCW WHERE DBName = ?"), {name}).rows;
    return rows.isEmpty() ? -1 : rows[0][0].toLongLong();
}

QString LastText(const TMessageFormScript &script)
{
    // Gives an empty string when no message box has been shown yet. A comparison with an expected
    // message then fails instead of reading past an empty list.
    return script.Shown.isEmpty() ? QString() : script.Shown.last().Text;
}

class AdminDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the extra argument and the password are given before start(). The client is pointed
        // at the port only after start() succeeds, because a failed ASSERT_TRUE returns from
        // SetUp.
        server.extraArguments = {QStringLiteral("--demo-master-data")};
        ASSERT_TRUE(server.setAdminPassword(kAdminPassword));
        ASSERT_TRUE(server.start());
        dm.SetServer(QStringLiteral("127.0.0.1"), server.port());
    }

    // The login window's connection: "Master" open, nobody logged in.
    void AtLoginWindow()
    {
        // The empty second argument leaves nobody logged in. ReconnectServer(false) then opens the
        // connection with that choice, and the test stops if it fails.
        dm.SetAccountSet(QStringLiteral("Master"), QString());
        ASSERT_TRUE(dm.ReconnectServer(false));
    }

    qint64 SetId(const QString &name) { return SetIdOn(server, name); }

    ServerProcess server;
    TDataModule1 dm;
};

// The windows the administrator opens once logged in: backup and restore, the upgrade. A
// server of its own for each: they add sets.
class LoggedInAdminDialogs : public LoggedInTest
{
public:
    LoggedInAdminDialogs()
        : LoggedInTest([] {
              LoginOptions options;
              options.serverPerTest = true;
              return options;
          }())
    {
    }

protected:
    qint64 SetId(const QString &name) { return SetIdOn(server(), name); }
};

} // namespace

TEST_F(AdminDialogs, CreateAndDeleteFromTheLoginWindow)
{
    // A database name starting with a digit is refused before anything is registered. With the
    // name cleared and a wrong password, the refusal comes only after the caption has been copied
    // into the name. The right password then registers the set.
    AtLoginWindow();
    TMessageFormScript script;
    TfrmCreateDataBase create;
    EXPECT_EQ(create.UserName_Edit->text(), QStringLiteral("sa"));
    EXPECT_EQ(create.Pass_Edit->echoMode(), QLineEdit::Password);
    create.Pass_Edit->setText(kAdminPassword);
    create.ztname_Edit->setText(QStringLiteral("Shop"));
    create.dbname_edit->setText(QStringLiteral("1Shop"));
    create.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("数据库名称不能使用以数字开头的字符串，请重新输入！"));
    EXPECT_EQ(SetId(QStringLiteral("1Shop")), -1);

    create.dbname_edit->clear();   // the caption becomes the database name
    create.Pass_Edit->setText(QStringLiteral("wrong"));
    create.bbYesClick();
    EXPECT_EQ(LastText(script),
              QStringLiteral("用户名或密码不正确,创建账套失败!\n服务器管理员的密码在服务器上设置：VornServerAll --set-admin-password"));
    // The name was filled from the caption even though the password was refused, so the next
    // attempt needs only the password.
    EXPECT_EQ(create.dbname_edit->text(), QStringLiteral("Shop"));
    create.Pass_Edit->setText(kAdminPassword);
    create.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("创建账套成功!"));
    const qint64 id = SetId(QStringLiteral("Shop"));
    ASSERT_GT(id, 0);

    // The delete window is built from the registry id just read, narrowed to int.
    TfrmDeleteDataBase remove{int(id)};
    EXPECT_TRUE(remove.Memo1->toPlainText().contains(QStringLiteral("最后的备份")));
    remove.Pass_Edit->setText(QStringLiteral("wrong"));
    remove.BitBtn1Click();
    EXPECT_EQ(LastText(script), QStringLiteral("管理员密码不对,删除账套失败!"));
    EXPECT_EQ(SetId(QStringLiteral("Shop")), id);
    remove.Pass_Edit->setText(kAdminPassword);
    remove.BitBtn1Click();
    EXPECT_EQ(LastText(script), QStringLiteral("删除账套成功!"));
    EXPECT_EQ(SetId(QStringLiteral("Shop")), -1);
    // One backup matching the set name with the deleted suffix shows that the deletion wrote its
    // last backup before removing the set.
    EXPECT_EQ(QDir(server.dataFolder() + QStringLiteral("/Backup")).entryList({QStringLiteral("Shop_deleted_*")}).size(), 1);
}

TEST_F(AdminDialogs, DemonstrationSetFromTheLoginWindow)
{
    AtLoginWindow();
    // The first box, the restore question, is answered with OK. Any later box, here the refusal,
    // is only recorded.
    TMessageFormScript script({QStringLiteral("myok")});
    TfrmDataBackup form(QStringLiteral("DEMO"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("恢复演示账套"));
    EXPECT_EQ(form.PageControl1->count(), 1);
    EXPECT_TRUE(form.bbDelete->isHidden());
    EXPECT_EQ(form.bbYes->text(), QStringLiteral("恢复"));
    EXPECT_EQ(form.FileNames(), QStringList{QStringLiteral("Demo")});
    EXPECT_EQ(form.MainGrid->RowCount(), 7);
    // Before a login the server makes only the set "Demo", and only when it is missing.
    form.edtRestoreZT->setText(QStringLiteral("演示二"));
    form.edtDataRestoreDB->setText(QStringLiteral("Demo2"));
    // Row 1 is the first data row; row 0 holds the captions.
    form.MainGrid->SetRow(1);
    form.bbYesClick();
    EXPECT_EQ(script.Shown.value(0).Text, QStringLiteral("请确定是否要恢复数据？"));
    // The actual refusal text is printed on failure, so a changed server message shows in the log.
    EXPECT_TRUE(LastText(script).contains(QStringLiteral("登录前只能恢复演示账套到数据库 Demo"))) << LastText(script).toStdString();
    EXPECT_FALSE(form.Succeeded());
    EXPECT_EQ(SetId(QStringLiteral("Demo2")), -1);
}

TEST_F(LoggedInAdminDialogs, BackupAndRestoreThroughTheWindow)
{
    // Twenty OK answers cover every question and result box this test raises.
    TMessageFormScript script(QStringList(20, QStringLiteral("myok")));
    TfrmDataBackup form(QStringLiteral("B"));
    EXPECT_EQ(form.bbYes->text(), QStringLiteral("备份"));
    // The list's two columns fit without sideways scrolling.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The width is compared only after the window is exposed; before that the viewport has no real
    // size.
    EXPECT_LE(form.MainGrid->GridWidth(), form.MainGrid->viewport()->width());
    // A name of 21 characters, a name of only spaces, and a name starting with a digit; the first
    // two share one message.
    const QList<std::pair<QString, QString>> refusals = {
        {QString(21, 'a'), QStringLiteral("备份文件名不能为空，长度不能超过20！")},
        {QStringLiteral("   "), QStringLiteral("备份文件名不能为空，长度不能超过20！")},
        {QStringLiteral("2026Books"), QStringLiteral("备份文件名称不能使用以数字开头的字符串，请重新输入！")}};
    for (const auto &[name, message] : refusals) {
        form.edtBackupFile->setText(name);
        form.bbYesClick();
        EXPECT_EQ(LastText(script), message) << name.toStdString();
    }
    // None of the refused names produced a backup.
    EXPECT_TRUE(form.FileNames().isEmpty());
    // Twenty characters is the longest name accepted, one more than the limit the first refusal
    // tested.
    form.edtBackupFile->setText(QString(20, 'a'));
    form.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("数据库备份成功！"));
    EXPECT_EQ(form.FileNames(), QStringList{QString(20, 'a')});
    // The surrounding spaces are trimmed before the duplicate check, so the padded name clashes
    // with the backup just made.
    form.edtBackupFile->setText(QStringLiteral(" ") + QString(20, 'a') + QStringLiteral(" "));
    form.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("录入的备份文件名称重复，请重新输入！"));

    form.PageControl1->setCurrentWidget(form.TabSheet2);
    EXPECT_EQ(form.bbYes->text(), QStringLiteral("恢复"));
    form.MainGrid->SetRow(1);
    // Clicking the row copies its backup name into the restore database field.
    form.MainGridClick();
    EXPECT_EQ(form.edtDataRestoreDB->text(), QString(20, 'a'));
    form.edtDataRestoreDB->setText(QStringLiteral("Copy1"));
    form.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("数据恢复成功，请确定退出！"));
    EXPECT_EQ(form.result(), QDialog::Accepted);   // confirmed, the window leaves
    EXPECT_GT(SetId(QStringLiteral("Copy1")), 0);
    // The field still holds the name just restored, which the server now has registered.
    form.bbYesClick();
    EXPECT_EQ(LastText(script), QStringLiteral("恢复数据库名已存在，请重新录入！"));
}

TEST_F(LoggedInAdminDialogs, UpgradeRunsThePackagesTheServerShips)
{
    // ShowUpgradeForm returns false for both 0 and 6.
    EXPECT_FALSE(ShowUpgradeForm(0));
    EXPECT_FALSE(ShowUpgradeForm(6));
    // One answer is for the question asked because the stamps are current, the other for the
    // success box.
    TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok")});
    TupdateForm form(1);
    EXPECT_EQ(form.lblContents->text(), QStringLiteral("升级数据库及存储过程"));
    form.bbUpgradeClick();
    // The stamps are current: the forced upgrade is asked, then it succeeds.
    EXPECT_TRUE(script.Shown.value(0).Text.startsWith(QStringLiteral("您的数据库系统版本已经是")));
    EXPECT_EQ(LastText(script), QStringLiteral("恭喜！数据库升级成功！"));
    EXPECT_TRUE(form.Succeeded());
}

TEST(AutoBackupSchedule, DueAfterTheInterval)
{
    const QDate working(2026, 12, 14);
    // Each case gives the interval in days as text, the last backup date as text, and whether a
    // backup is due on the working day. An interval of 7 with the last backup six days earlier is
    // not yet due, and seven days earlier is due. An empty last date with a positive interval is
    // due. A zero, empty or non-numeric interval is never due.
    const QList<std::tuple<QString, QString, bool>> cases = {{"7", "2026-12-08", false}, {"7", "2026-12-07", true},
                                                              {"1", "", true},           {"1", "2026-12-14", false},
                                                              {"0", "", false},          {"", "", false},
                                                              {"abc", "", false},        {"30", "2026-11-14", true}};
    for (const auto &[days, last, due] : cases)
        EXPECT_EQ(AutoBackupDue(days, last, working), due) << days.toStdString() << " " << last.toStdString();
}

TEST(FactorySetup, LayoutFilesGoOnlyAfterTheQuestion)
{
    QTemporaryDir dir;
    // The current layout path is kept and put back at the end, so the redirect into the temporary
    // directory does not outlast this test.
    const QString previous = GridLayoutFile();
    SetGridLayoutFile(dir.filePath(QStringLiteral("WinGrid.Dat")));
    // Empty files are enough, because only their existence is checked.
    for (const QString &name : {QStringLiteral("WinGrid.Dat"), QStringLiteral("WinPrint.Dat")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A nested folder under Report shows that the print reset removes the whole Report tree.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Report/styles")));
    TfrmFactorySetup form;
    {
        // The script is scoped, so the cancel answer applies only to the two clicks inside this
        // block.
        TMessageFormScript script({QStringLiteral("mycancel")});
        form.bbFactoryGridClick();
        form.bbFactoryPrintClick();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("WinGrid.Dat"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("WinPrint.Dat"))));
    {
        // The three answers cover the grid question, its success box, and the print question;
        // Shown[1] is therefore the grid's success box.
        TMessageFormScript script({QStringLiteral("myok"), QStringLiteral("myok"), QStringLiteral("myok")});
        form.bbFactoryGridClick();
        EXPECT_EQ(script.Shown.value(1).Text, QStringLiteral("已成功恢复所有表格列配置到默认配置！"));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("WinGrid.Dat"))));
        // The grid reset removes only the grid layout file.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("WinPrint.Dat"))));
        form.bbFactoryPrintClick();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("WinPrint.Dat"))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Report"))).exists());
    SetGridLayoutFile(previous);
}
