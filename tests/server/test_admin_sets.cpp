// Creating and deleting account sets with the server administrator's credential, the
// demonstration set, upgrade packages, maintenance actions and the folder check.

#include "AdminCalls.h"
#include "SetFileWrite.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace admin_calls;
using wire::ServerError;

namespace {

// The password contains non-ASCII characters, and every call below that passes it expects the
// server to match it exactly.
const QString kAdminPassword = QStringLiteral("s3cret-管理");

// Each test gets its own server process and one client. The client has a product session and the
// Master set open but no operator logged in, which is where the create, delete and demonstration
// calls are made from.
class AdminSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The extra argument is set before start(), so the launched process is given it.
        server.extraArguments = {QStringLiteral("--demo-master-data")};
        // Each step is asserted, so a failed step ends SetUp and the test body never runs against
        // a half-opened session.
        ASSERT_TRUE(server.setAdminPassword(kAdminPassword));
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.connectTo(server));
        ASSERT_EQ(client.openProductSession(), 0);
        ASSERT_EQ(client.openAccountSet(QStringLiteral("Master")), 0);
    }

    // The tests inspect the server's data folder on disk (sets/, Backup/) as well as talking to
    // the process.
    ServerProcess server;
    ServerTestClient client;   // at the login window: no operator
};

} // namespace

// createSet and deleteSet accept only the user sa with the administrator password. The results are
// -2 for a bad credential, -3 for a name that is not allowed, -1 for a duplicate or unknown set,
// and 0 for success.
TEST_F(AdminSets, CreateAndDeleteNeedTheAdministrator)
{
    // A wrong password and a different user name both give -2, the same code.
    EXPECT_EQ(createSet(client, QStringLiteral("sa"), QStringLiteral("wrong"), QStringLiteral("Shop"), QStringLiteral("商店")), -2);
    EXPECT_EQ(createSet(client, QStringLiteral("root"), kAdminPassword, QStringLiteral("Shop"), QStringLiteral("商店")), -2);
    // setId gives -1 when no set of that name exists, which shows the refused calls created
    // nothing.
    EXPECT_EQ(setId(server, QStringLiteral("Shop")), -1);
    // The names tried are one starting with a digit, the existing Master, one with a hyphen, a
    // relative path, an empty name and 65 characters. All give -3, so a name clash with Master
    // counts as a bad name, not as a duplicate.
    for (const QString &name : {QStringLiteral("1Shop"), QStringLiteral("Master"), QStringLiteral("a-b"),
                                QStringLiteral("../x"), QStringLiteral(""), QString(65, 'a')}) {
        // The trace shows which of the names failed.
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(createSet(client, QStringLiteral("SA"), kAdminPassword, name, QStringLiteral("商店")), -3);
    }
    // "SA" in capitals succeeds, so the user name is compared without regard to case. The rest of
    // the test needs the set, hence ASSERT.
    ASSERT_EQ(createSet(client, QStringLiteral("SA"), kAdminPassword, QStringLiteral("Shop"), QStringLiteral("商店")), 0);
    // "shop" differs from "Shop" only in case and gives -1 rather than being created, so set names
    // also ignore case.
    EXPECT_EQ(createSet(client, QStringLiteral("sa"), kAdminPassword, QStringLiteral("shop"), QStringLiteral("again")), -1);
    {
        // The client lives only in this block. The delete inside the block is expected to fail
        // while the set is in use, and the later delete succeeds once the block has ended.
        ServerTestClient shop;
        ASSERT_TRUE(shop.connectTo(server));
        ASSERT_TRUE(shop.logIn(QStringLiteral("Shop")));   // standard content: subjects
        // A newly created set already holds its standard content: more than 50 rows in the table
        // counted here.
        EXPECT_GT(shop.queryRows(QStringLiteral("select count(*) from AAAAAGE")).rows.value(0).value(0).toInt(), 50);
        // In use: not deleted.
        EXPECT_NE(deleteSet(client, QStringLiteral("sa"), kAdminPassword, setId(server, QStringLiteral("Shop"))), 0);
    }
    // The id is read once and reused, so the -1 from the second delete below refers to the same,
    // now removed, set.
    const qint64 id = setId(server, QStringLiteral("Shop"));
    // A wrong password is refused with -2 and leaves the set in place.
    EXPECT_EQ(deleteSet(client, QStringLiteral("sa"), QStringLiteral("nope"), id), -2);
    EXPECT_EQ(setId(server, QStringLiteral("Shop")), id);
    ASSERT_EQ(deleteSet(client, QStringLiteral("sa"), kAdminPassword, id), 0);
    EXPECT_EQ(setId(server, QStringLiteral("Shop")), -1);
    // Deleting removes the set's database file under sets/ as well as its record.
    EXPECT_FALSE(QFile::exists(server.dataFolder() + "/sets/Shop.db"));
    // Deleting an id that no longer exists gives -1.
    EXPECT_EQ(deleteSet(client, QStringLiteral("sa"), kAdminPassword, id), -1);
    // The final backup is kept, and restores as a set.
    const QStringList files = QDir(server.dataFolder() + "/Backup").entryList({QStringLiteral("Shop_deleted_*.bak")});
    ASSERT_EQ(files.size(), 1);
    // The restore is made by a client logged into Demo; the AdminSets fixture's client is still at
    // the login window.
    ServerTestClient demo;
    ASSERT_TRUE(demo.connectTo(server));
    ASSERT_TRUE(demo.logIn(QStringLiteral("Demo")));
    // The path is the server's own folder text, a backslash and the file name with ".bak" cut off
    // (chopped(4)), so restore takes the name without its extension. "Shop" is free again because
    // the set was deleted.
    EXPECT_EQ(restore(demo, QStringLiteral("Shop"), folderText(demo, QStringLiteral("Backup")) + '\\' + files[0].chopped(4),
                      QStringLiteral("商店")),
              0);
    // A fresh client logging into Shop proves the restored set opens.
    ServerTestClient back;
    ASSERT_TRUE(back.connectTo(server));
    EXPECT_TRUE(back.logIn(QStringLiteral("Shop")));
}

TEST_F(AdminSets, WithoutACredentialNothingIsCreated)
{
    // A separate server process with no administrator password set.
    ServerProcess bare;
    ASSERT_TRUE(bare.start());
    ServerTestClient c;
    ASSERT_TRUE(c.connectTo(bare));
    ASSERT_EQ(c.openProductSession(), 0);
    // With no password configured, neither an empty password nor "sa" as the password is accepted;
    // both give -2.
    EXPECT_EQ(createSet(c, QStringLiteral("sa"), QString(), QStringLiteral("Shop"), QStringLiteral("商店")), -2);
    EXPECT_EQ(createSet(c, QStringLiteral("sa"), QStringLiteral("sa"), QStringLiteral("Shop"), QStringLiteral("商店")), -2);
    // Nor may an empty password be set.
    EXPECT_FALSE(bare.setAdminPassword(QString()));
}

// Before any login only the Demo folder's backups can be listed. A restore there may create only
// the set "Demo", and only one try is allowed per interval. A logged-in client can restore the
// same backup under other names.
TEST_F(AdminSets, DemonstrationSetBeforeTheLogin)
{
    const QString folder = folderTextBeforeLogin(server, QStringLiteral("Demo"));
    const QStringList list = listBackups(client, folder);
    // The Demo folder lists exactly one entry, and its text starts with the set name followed by
    // "|".
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("Demo|")));
    // The ordinary backups need a login.
    EXPECT_THROW(listBackups(client, folderTextBeforeLogin(server, QStringLiteral("Backup"))), ServerError);
    EXPECT_THROW(restore(client, QStringLiteral("X"), folderTextBeforeLogin(server, QStringLiteral("Backup")) + "\\Demo",
                         QStringLiteral("x")),
                 ServerError);

    // Before a login the demonstration restore makes the set "Demo" alone, one try per few seconds.
    try {
        // The Demo2 attempt is refused with Refused. It still counts as the try: the Demo restore
        // made right after is held back with Limit.
        restore(client, QStringLiteral("Demo2"), folder + QStringLiteral("\\Demo"), QStringLiteral("演示二"));
        ADD_FAILURE() << "a set other than Demo was made before the login";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.code(), wire::ErrorCode::Refused);
    }
    try {
        restore(client, QStringLiteral("Demo"), folder + QStringLiteral("\\Demo"), QStringLiteral("演示"));
        ADD_FAILURE() << "a second demonstration restore was not held back";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.code(), wire::ErrorCode::Limit);
    }
    // Neither refused attempt created the set.
    EXPECT_EQ(setId(server, QStringLiteral("Demo2")), -1);
    // A server without the set makes it once.
    ServerProcess bare;
    ASSERT_TRUE(bare.start());
    ServerTestClient first;
    ASSERT_TRUE(first.connectTo(bare));
    ASSERT_EQ(first.openProductSession(), 0);
    ASSERT_EQ(first.openAccountSet(QStringLiteral("Master")), 0);
    // The name is sent as "demo", yet setId finds "Demo" afterwards. The lowercase name is
    // accepted and the set exists under "Demo".
    EXPECT_EQ(restore(first, QStringLiteral("demo"), folderTextBeforeLogin(bare, QStringLiteral("Demo")) + "\\Demo",
                      QStringLiteral("演示")), 0);
    EXPECT_GT(setId(bare, QStringLiteral("Demo")), 0);

    // The administrator, logged in, restores it under any new name.
    ServerTestClient admin;
    ASSERT_TRUE(admin.connectTo(server));
    ASSERT_TRUE(admin.logIn(QStringLiteral("Demo")));
    ASSERT_EQ(restore(admin, QStringLiteral("Demo2"), folder + QStringLiteral("\\Demo"), QStringLiteral("演示二")), 0);
    // Restoring again onto the now existing Demo2 gives -2, and a backup name that is not in the
    // folder gives -1.
    EXPECT_EQ(restore(admin, QStringLiteral("Demo2"), folder + QStringLiteral("\\Demo"), QStringLiteral("演示二")), -2);
    EXPECT_EQ(restore(admin, QStringLiteral("Demo3"), folder + QStringLiteral("\\Other"), QStringLiteral("x")), -1);
    ServerTestClient demo2;
    ASSERT_TRUE(demo2.connectTo(server));
    ASSERT_TRUE(demo2.logIn(QStringLiteral("Demo2")));
    // The restored copy carries the demonstration content, checked through the LongName of the row
    // with SelfID '00003'.
    EXPECT_EQ(demo2.queryRows(QStringLiteral("select LongName from AAAAADG where SelfID = '00003'")).rows.value(0).value(0),
              QStringLiteral("王芳"));
}

TEST_F(AdminSets, UpgradePackagesAndMaintenance)
{
    ServerTestClient demo;
    ASSERT_TRUE(demo.connectTo(server));
    ASSERT_TRUE(demo.logIn(QStringLiteral("Demo")));
    // ExecOnSet writes straight into Demo's database, setting both stamps to CW9.10. Each
    // upgrade's effect then shows as a changed value read through ReadSystemValue.
    ExecOnSet(server, QStringLiteral("Demo"),
              QStringLiteral("UPDATE AAAAAHJ SET Value = 'CW9.10' WHERE Name IN ('TabVersion', 'ProVersion')"));
    // The Folder text is an arbitrary value. The expected results here vary only with Package and
    // Kind, and the Result member of the answer carries the code.
    auto upgrade = [&](const QString &package, const QString &kind) {
        const wire::OperationCall call = demo.invoke(QStringLiteral("UpgradeDatabase"), {{"ProductCode", QStringLiteral("CW")},
                                                                                         {"Folder", QStringLiteral("C:\\anything\\Data")},
                                                                                         {"Package", package},
                                                                                         {"Kind", kind},
                                                                                         {"Message", QString()}});
        return call.value("Result").toInt();
    };
    auto stamp = [&](const QString &name) {
        const wire::OperationCall answered = demo.invoke(QStringLiteral("ReadSystemValue"), {{"Name", name}});
        return answered.value("Value").toString();
    };
    // The Pro package moves only ProVersion to CW9.23; TabVersion keeps CW9.10.
    EXPECT_EQ(upgrade(QStringLiteral("UpgradeCWPro"), QStringLiteral("ZIP")), 0);
    EXPECT_EQ(stamp(QStringLiteral("TabVersion")), QStringLiteral("CW9.10"));
    EXPECT_EQ(stamp(QStringLiteral("ProVersion")), QStringLiteral("CW9.23"));
    // The package and kind are given in lowercase and still accepted, so both are matched without
    // regard to case. This one moves TabVersion.
    EXPECT_EQ(upgrade(QStringLiteral("upgradecwtab"), QStringLiteral("zip")), 0);
    EXPECT_EQ(stamp(QStringLiteral("TabVersion")), QStringLiteral("CW9.23"));
    // Each of these gives -100: an unknown package, a relative path, a known package with kind
    // SQL, and another name with an empty kind.
    for (const auto &[package, kind] : QList<std::pair<QString, QString>>{{"DropAll", "ZIP"},
                                                                       {"..\\..\\evil", "ZIP"},
                                                                       {"UpgradeCWTab", "SQL"},
                                                                       {"CreateCWTab", ""}})
        EXPECT_EQ(upgrade(package, kind), -100) << package.toStdString();

    // RunAdminSql takes the name of a maintenance action in Sql. The named actions return a Result
    // code, while an arbitrary statement is answered with a ServerError.
    auto maintain = [&](ServerTestClient &c, const QString &action) {
        const wire::OperationCall answered = c.invoke(QStringLiteral("RunAdminSql"), {{"Sql", action},
                                                                                      {"Flag", false}});
        return answered.value("Result").toInt();
    };
    EXPECT_EQ(maintain(demo, QStringLiteral("CHECK")), 0);
    EXPECT_TRUE(demo.dataRequest(QStringLiteral("QueryProvider")).rows.isEmpty());
    // The row count taken before COMPACT must be the same after it, so compacting keeps the data.
    const int subjects = demo.queryRows(QStringLiteral("select count(*) from AAAAAGE")).rows.value(0).value(0).toInt();
    EXPECT_EQ(maintain(demo, QStringLiteral("COMPACT")), 0);
    EXPECT_EQ(demo.queryRows(QStringLiteral("select count(*) from AAAAAGE")).rows.value(0).value(0).toInt(), subjects);
    EXPECT_EQ(maintain(demo, QStringLiteral("TruncateLog")), 0);
    // A raw statement is not one of the actions and is refused with an exception rather than a
    // code.
    EXPECT_THROW(maintain(demo, QStringLiteral("DBCC CHECKDB ('Demo', REPAIR_ALLOW_DATA_LOSS)")), ServerError);
    // Administrator only.
    ServerTestClient clerk;
    ASSERT_TRUE(clerk.connectTo(server));
    ASSERT_EQ(clerk.openProductSession(), 0);
    ASSERT_EQ(clerk.openAccountSet(QStringLiteral("Demo")), 0);
    ASSERT_EQ(clerk.checkPassword(QStringLiteral("00003"), QString()), 0);
    EXPECT_THROW(maintain(clerk, QStringLiteral("CHECK")), ServerError);
}

TEST_F(AdminSets, CommandLineCheckOfADataFolder)
{
    // The server binary runs in check mode on the data folder, and the lambda returns its exit
    // code. If the 30-second wait fails, the EXPECT records it and the exit code of the unfinished
    // process is returned.
    auto check = [&](QString *output) {
        QProcess p;
        p.start(ServerProcess::binary(), {QStringLiteral("--check"), server.dataFolder()});
        EXPECT_TRUE(p.waitForFinished(30000));
        *output = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString output;
    // The first check runs while the server is still running on the same folder and still reports
    // success.
    EXPECT_EQ(check(&output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Master.db: ok")));
    EXPECT_TRUE(output.contains(QStringLiteral("sets/Demo.db: ok")));
    // The server is stopped before the set's file is changed on disk.
    server.stop();
    // A damaged page in the middle of the set.
    QFile set(server.dataFolder() + "/sets/Demo.db");
    ASSERT_TRUE(set.open(QIODevice::ReadWrite));
    const qint64 size = set.size();
    // With the file over 40960 bytes, the 8192 bytes written at size/2 fall wholly inside it. For
    // example, at 49152 bytes the write covers 24576 to 32768, leaving the start and the end
    // untouched.
    ASSERT_GT(size, 40960);
    set.seek(size / 2);
    // The file is overwritten with a fixed filler byte, not extended: the write starts at size/2
    // and ends inside the file.
    set.write(QByteArray(8192, '\x5a'));
    set.close();
    // A damaged file makes the check exit with 2. The line for Demo.db is still printed but no
    // longer ends in "ok".
    EXPECT_EQ(check(&output), 2) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("sets/Demo.db: ")));
    EXPECT_FALSE(output.contains(QStringLiteral("sets/Demo.db: ok")));
}
