// The restore window with a backup file this server did not sign, after a real login: the
// server's refusal becomes a question, then the server administrator's credential.

#include "LoggedInTest.h"

#include "BackupFiles.h"
#include "Database.h"
#include "StringExGrid.h"
#include "uDataBackup.h"
#include "uMessageForm.h"
#include "uRestoreConfirm.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

namespace {

const QString kAdminPassword = QStringLiteral("Restore-pw3");

class RestoreWindow : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_TRUE(server().setAdminPassword(kAdminPassword));
    }

    // A backup of the set as another server writes it: signed with a key of its own.
    void PutForeignBackup(const QString &name)
    {
        server::Database set;
        set.open(server().dataFolder() + QStringLiteral("/sets/") + setName() + QStringLiteral(".db"), false);
        server::BackupHeader header;
        header.set = setName();
        header.caption = setCaption();
        header.schemaVersion = set.userVersion();
        header.time = QDateTime::currentDateTimeUtc();
        QByteArray otherKey(32, Qt::Uninitialized);
        QRandomGenerator::system()->generate(otherKey.begin(), otherKey.end());
        ASSERT_TRUE(QDir().mkpath(server().dataFolder() + QStringLiteral("/Backup")));
        server::writeBackup(set, header, server().dataFolder() + QStringLiteral("/Backup/") + name + QStringLiteral(".bak"),
                            otherKey);
    }

    bool Registered(const QString &dbName)
    {
        server::Database master;
        master.open(server().dataFolder() + QStringLiteral("/Master.db"), false);
        return !master.query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW WHERE DBName = ?"), {dbName}).rows.isEmpty();
    }

    // Restores the listed file as dbName through the window; the credential dialog, when it
    // comes, gets `password` (or is cancelled when it is null). The texts shown, in order.
    QStringList RestoreAs(const QString &file, const QString &dbName, const QString &password, bool *asked)
    {
        TMessageFormScript script(QStringList(4, QStringLiteral("myok")));
        TfrmDataBackup form(QStringLiteral("R"));
        const int row = int(form.FileNames().indexOf(file)) + 1;
        EXPECT_GT(row, 0);
        form.MainGrid->SetRow(row);
        form.MainGridClick();
        form.edtDataRestoreDB->setText(dbName);
        *asked = false;
        // The dialog opens inside the window's own loops: look for it as they run.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *confirm = qobject_cast<TfrmRestoreConfirm *>(QApplication::activeModalWidget());
            if (!confirm)
                return;
            *asked = true;
            EXPECT_EQ(confirm->UserName_Edit->text(), QStringLiteral("sa"));
            if (password.isNull()) {
                confirm->BitBtn2->click();
                return;
            }
            confirm->Pass_Edit->setText(password);
            confirm->BitBtn1->click();
        });
        watch.start(10);
        form.bbYesClick();
        QStringList texts;
        for (const TShownMessage &m : script.Shown)
            texts << m.Text;
        return texts;
    }
};

} // namespace

TEST_F(RestoreWindow, AForeignBackupAsksForTheServerAdministrator)
{
    PutForeignBackup(QStringLiteral("Foreign1"));
    bool asked = false;

    // Cancelled at the credential: nothing restored.
    QStringList texts = RestoreAs(QStringLiteral("Foreign1"), QStringLiteral("FromAfar"), QString(), &asked);
    EXPECT_TRUE(asked);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("请确定是否要恢复数据？"));
    EXPECT_EQ(texts[1], QStringLiteral("备份文件(Foreign1)是由其他服务器签名的，无法确认它在备份之后没有被改动。\n"
                                       "确实要恢复它，须由服务器管理员确认。是否继续？"));
    EXPECT_FALSE(Registered(QStringLiteral("FromAfar")));

    // A wrong password: refused by the server.
    texts = RestoreAs(QStringLiteral("Foreign1"), QStringLiteral("FromAfar"), QStringLiteral("guess"), &asked);
    EXPECT_TRUE(asked);
    EXPECT_EQ(texts.value(2), QStringLiteral("管理员账号或密码不对，没有恢复数据！"));
    EXPECT_FALSE(Registered(QStringLiteral("FromAfar")));

    // The right one: restored.
    texts = RestoreAs(QStringLiteral("Foreign1"), QStringLiteral("FromAfar"), kAdminPassword, &asked);
    EXPECT_TRUE(asked);
    EXPECT_EQ(texts.value(2), QStringLiteral("数据恢复成功，请确定退出！"));
    EXPECT_TRUE(Registered(QStringLiteral("FromAfar")));
}

TEST_F(RestoreWindow, OwnBackupRestoresWithoutAsking)
{
    int result = -1;
    dm().GetAppServer().BackupAccountSet(QStringLiteral("CW"), dm().GetCurrentDBName(), QStringLiteral("Own1"),
                                         QStringLiteral("Backup"), result);
    ASSERT_EQ(result, 0);
    bool asked = false;
    const QStringList texts = RestoreAs(QStringLiteral("Own1"), QStringLiteral("OwnCopy"), kAdminPassword, &asked);
    EXPECT_FALSE(asked);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("请确定是否要恢复数据？"), QStringLiteral("数据恢复成功，请确定退出！")}));
    EXPECT_TRUE(Registered(QStringLiteral("OwnCopy")));
}
