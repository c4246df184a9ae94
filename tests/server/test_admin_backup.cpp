// Backup and restore of account sets: names only, consistent copies while others write,
// damaged files refused, and a backup or restore that a crash cannot leave half done.

#include "AdminCalls.h"
#include "ServerDatabase.h"
#include "ServerHooks.h"
#include "TsqlEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace admin_calls;
using wire::ServerError;

namespace {

class AdminBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        ASSERT_TRUE(server.start());
        client = logIn(QStringLiteral("Books"));
        ASSERT_TRUE(client);
    }

    std::unique_ptr<ServerTestClient> logIn(const QString &set)
    {
        auto c = std::make_unique<ServerTestClient>();
        if (!c->connectTo(server) || !c->logIn(set))
            return nullptr;
        return c;
    }

    int markers(ServerTestClient &c, const QString &like = QStringLiteral("Mark%"))
    {
        return c.queryRows(QStringLiteral("select count(*) from AAAAAHB where Abstract like '%1'").arg(like))
            .rows.value(0).value(0).toInt();
    }

    void addMarker(ServerTestClient &c, const QString &name)
    {
        ASSERT_GE(c.execSql(QStringLiteral("insert into AAAAAHB (Abstract, CodeName) values ('%1', 'x')").arg(name)), 0);
    }

    QString backupPath(const QString &name) { return folderTextBeforeLogin(server, QStringLiteral("Backup")) + '\\' + name; }
    QString backupFile(const QString &name) { return server.dataFolder() + "/Backup/" + name + ".bak"; }

    // The integrity check and row count of a set's file, opened as the server opens it.
    std::pair<QStringList, int> inspect(const QString &set, const QString &like)
    {
        server::Database db = openServerDatabase(server, set);
        tsql::install(db);
        const int rows = db.query(QStringLiteral("SELECT COUNT(*) FROM AAAAAHB WHERE Abstract LIKE ?"), {like})
                             .rows.value(0).value(0).toInt();
        return {db.integrityProblems(), rows};
    }

    ServerProcess server;
    std::unique_ptr<ServerTestClient> client;
};

} // namespace

TEST_F(AdminBackup, BackupChangeRestoreTakesTheChangeBack)
{
    addMarker(*client, QStringLiteral("Mark1"));
    ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("Books20261214")), 0);
    EXPECT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("Books20261214")), -1);   // same name
    const QStringList list = listBackups(*client, folderText(*client, QStringLiteral("Backup")));
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("Books20261214|20")));

    addMarker(*client, QStringLiteral("Mark2"));
    ASSERT_EQ(markers(*client), 2);
    // Over the set the operator works in: his session must log in again.
    ASSERT_EQ(restore(*client, QStringLiteral("Books"), backupPath(QStringLiteral("Books20261214")),
                      QStringLiteral("恢复的账套")),
              0);
    EXPECT_THROW(client->openQuery(QStringLiteral("select 1")), ServerError);
    auto again = logIn(QStringLiteral("Books"));
    ASSERT_TRUE(again);
    EXPECT_EQ(markers(*again), 1);

    // As a new set; the name of another set is taken.
    ASSERT_EQ(restore(*again, QStringLiteral("Copy"), backupPath(QStringLiteral("Books20261214")),
                      QStringLiteral("副本")),
              0);
    auto copy = logIn(QStringLiteral("Copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(markers(*copy), 1);
    EXPECT_EQ(restore(*again, QStringLiteral("Copy"), backupPath(QStringLiteral("Books20261214")), QStringLiteral("x")), -2);
    EXPECT_EQ(restore(*again, QStringLiteral("Other"), backupPath(QStringLiteral("Missing")), QStringLiteral("x")), -1);
    // Another session in the set: in use.
    auto third = logIn(QStringLiteral("Books"));
    ASSERT_TRUE(third);
    EXPECT_EQ(restore(*again, QStringLiteral("Books"), backupPath(QStringLiteral("Books20261214")), QStringLiteral("x")),
              3101);

    // Deleting a backup file.
    const auto remove = [&again] {
        return again
            ->invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                          {"DBName", QStringLiteral("[#Delete#]")},
                                                          {"FileName", QStringLiteral("Books20261214")},
                                                          {"Kind", QStringLiteral("Backup")}})
            .value("Result")
            .toInt();
    };
    EXPECT_EQ(remove(), 0);
    EXPECT_FALSE(QFile::exists(backupFile(QStringLiteral("Books20261214"))));
    EXPECT_EQ(remove(), -1);
}

TEST_F(AdminBackup, NamesNeverPaths)
{
    ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("好名字_a-1")), 0);
    const QString root = folderText(*client, QString()).chopped(1);
    // Backup names: only letters, digits, "_", "-" and Chinese characters.
    for (const QString &name : {QStringLiteral("../Master"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral(".."), QStringLiteral("/etc/passwd"), QStringLiteral("a.b"),
                                QStringLiteral(""), QString(101, 'a'), QStringLiteral("a b")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(backup(*client, QStringLiteral("Books"), name), ServerError);
        EXPECT_THROW(client->invoke(QStringLiteral("BackupAccountSet"), {{"ProductCode", QStringLiteral("CW")},
                                                                         {"DBName", QStringLiteral("[#Delete#]")},
                                                                         {"FileName", name},
                                                                         {"Kind", QStringLiteral("Backup")}}), ServerError);
    }
    // Folders: the server's own Backup or Demo folder, nothing else.
    for (const QString &folder : {QStringLiteral("/tmp\\Backup"), root + QStringLiteral("\\..\\Backup"),
                                  root + QStringLiteral("\\sets"), QStringLiteral("Back"), root,
                                  root + QStringLiteral("\\Backup\\x")}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_THROW(listBackups(*client, folder), ServerError);
        EXPECT_THROW(restore(*client, QStringLiteral("New"), folder + QStringLiteral("\\好名字_a-1"), QStringLiteral("x")),
                     ServerError);
    }
    EXPECT_EQ(restore(*client, QStringLiteral("New"), root + QStringLiteral("/Backup/好名字_a-1"), QStringLiteral("x")), 0);
    EXPECT_EQ(listBackups(*client, QStringLiteral("\\Backup")).size(), 1);   // the sub-folder alone: the server's
    // Database names of new sets.
    for (const QString &db : {QStringLiteral("1abc"), QStringLiteral("_a"), QStringLiteral("Master"),
                              QStringLiteral("a-b"), QStringLiteral("a.b"), QStringLiteral("中文"), QString(65, 'a')}) {
        SCOPED_TRACE(db.toStdString());
        EXPECT_THROW(restore(*client, db, backupPath(QStringLiteral("好名字_a-1")), QStringLiteral("x")), ServerError);
    }
    // Only the set the session works in is backed up.
    EXPECT_THROW(backup(*client, QStringLiteral("New"), QStringLiteral("other")), ServerError);
}

TEST_F(AdminBackup, BackupWhileFourSessionsWrite)
{
    std::atomic<bool> stop{false};
    std::atomic<int> committed[4] = {};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            ServerTestClient c;
            if (!c.connectTo(server) || !c.logIn(QStringLiteral("Books")))
                return;
            for (int i = 0; !stop; ++i) {
                if (c.execSql(QStringLiteral("insert into AAAAAHB (Abstract, CodeName) values ('W%1_%2', 'x')").arg(w).arg(i)) < 0)
                    return;
                committed[w] = i + 1;
            }
        });
    }
    // Until every writer is well under way.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(std::begin(committed), std::end(committed), [](const auto &n) { return n >= 20; });
    }, 20000));
    int before[4];
    for (int w = 0; w < 4; ++w)
        before[w] = committed[w];
    const int status = backup(*client, QStringLiteral("Books"), QStringLiteral("busy"));
    // Every writer goes on past the backup before they stop.
    int after[4];
    for (int w = 0; w < 4; ++w)
        after[w] = committed[w];
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (int w = 0; w < 4; ++w)
            if (committed[w] <= after[w])
                return false;
        return true;
    }, 20000));
    stop = true;
    for (std::thread &t : writers)
        t.join();
    ASSERT_EQ(status, 0);
    ASSERT_EQ(restore(*client, QStringLiteral("Busy"), backupPath(QStringLiteral("busy")), QStringLiteral("忙")), 0);
    const auto [problems, rows] = inspect(QStringLiteral("Busy"), QStringLiteral("W%"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    auto copy = logIn(QStringLiteral("Busy"));
    ASSERT_TRUE(copy);
    for (int w = 0; w < 4; ++w) {
        EXPECT_GT(before[w], 0);
        // Every row committed before the backup began is in it, each writer's rows a prefix.
        const int held = markers(*copy, QStringLiteral("W%1_%").arg(w));
        EXPECT_GE(held, before[w]);
        EXPECT_EQ(markers(*copy, QStringLiteral("W%1_%2").arg(w).arg(held - 1)), 1);
    }
}

TEST_F(AdminBackup, DamagedBackupsAreRefusedAndChangeNothing)
{
    addMarker(*client, QStringLiteral("Mark1"));
    ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("good")), 0);
    QFile good(backupFile(QStringLiteral("good")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    struct Damage {
        const char *name;
        QByteArray bytes;
    };
    QByteArray flippedData = bytes;
    flippedData[bytes.size() / 2] = char(flippedData[bytes.size() / 2] ^ 0x10);
    QByteArray flippedHeader = bytes;
    flippedHeader[20] = char(flippedHeader[20] ^ 0x01);
    const QList<Damage> damages = {{"flipped", flippedData},
                                   {"flippedHeader", flippedHeader},
                                   {"truncated", bytes.left(bytes.size() - 100)},
                                   {"cutHeader", bytes.left(10)},
                                   {"empty", QByteArray()},
                                   {"notABackup", QByteArray("SQLite format 3") + QByteArray(4096, 'x')}};
    addMarker(*client, QStringLiteral("Mark2"));
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        QFile f(backupFile(QString::fromLatin1(d.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.bytes);
        f.close();
        for (const QString &target : {QStringLiteral("Books"), QStringLiteral("Fresh")}) {
            try {
                restore(*client, target, backupPath(QString::fromLatin1(d.name)), QStringLiteral("x"));
                ADD_FAILURE() << "restored from a damaged file into " << target.toStdString();
            } catch (const ServerError &e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("没有恢复任何数据"))) << e.text().toStdString();
            }
        }
        EXPECT_EQ(markers(*client), 2);   // the set stays as it was, the session in it
        EXPECT_EQ(setId(server, QStringLiteral("Fresh")), -1);
        EXPECT_FALSE(QFile::exists(server.dataFolder() + "/sets/Fresh.db"));
        EXPECT_FALSE(QFile::exists(server.dataFolder() + "/sets/Books.db.restore"));
    }
}

// kill -9 at each step of a restore over the set: after a restart the set is the old one or
// the new one, whole, and registered.
TEST_F(AdminBackup, CrashDuringRestoreLeavesOneWholeSet)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    addMarker(*client, QStringLiteral("Mark1"));
    ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("one")), 0);
    addMarker(*client, QStringLiteral("Mark2"));
    // Old set: Mark1, Mark2 and Mark3 (a change still in the log); the backup: Mark1.
    const QList<std::pair<const char *, int>> steps = {{"extracted", 3}, {"checked", 3}, {"folded", 3}, {"swapped", 1}};
    for (const auto &[step, expected] : steps) {
        SCOPED_TRACE(step);
        client.reset();
        server.stop();
        qputenv("VORNSERVER_TEST_CRASH_AT", step);
        const bool started = server.start(server.port());
        qunsetenv("VORNSERVER_TEST_CRASH_AT");
        ASSERT_TRUE(started);
        client = logIn(QStringLiteral("Books"));
        ASSERT_TRUE(client);
        ASSERT_GE(client->execSql(QStringLiteral("delete from AAAAAHB where Abstract = 'Mark3'")), 0);
        if (markers(*client) == 1)
            addMarker(*client, QStringLiteral("Mark2"));
        addMarker(*client, QStringLiteral("Mark3"));
        EXPECT_THROW(restore(*client, QStringLiteral("Books"), backupPath(QStringLiteral("one")), QStringLiteral("x")),
                     wire::WireError);
        server.stop();
        ASSERT_TRUE(server.start(server.port()));
        client = logIn(QStringLiteral("Books"));
        ASSERT_TRUE(client);
        EXPECT_EQ(markers(*client), expected);
        const auto [problems, rows] = inspect(QStringLiteral("Books"), QStringLiteral("Mark%"));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_EQ(rows, expected);
        EXPECT_FALSE(QFile::exists(server.dataFolder() + "/sets/Books.db.restore"));
    }
}

// kill -9 while a backup is taken or written (the server waits at the step and says so in a
// marker file): after a restart nothing of it is left, the set is whole and the folder's
// check is clean, round after round.
TEST_F(AdminBackup, KillDuringBackupLeavesNothingBehind)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    addMarker(*client, QStringLiteral("Mark0"));
    QTemporaryDir markerFolder;
    const QStringList steps = {QStringLiteral("backup-copied"), QStringLiteral("backup-writing"),
                               QStringLiteral("backup-copied"), QStringLiteral("backup-writing")};
    const QDir backups(server.dataFolder() + QStringLiteral("/Backup"));
    for (int round = 1; round <= steps.size(); ++round) {
        const QString step = steps[round - 1];
        SCOPED_TRACE(step.toStdString());
        const QString marker = markerFolder.filePath(QString::number(round));
        client.reset();
        ASSERT_EQ(server.stop(), 0);
        qputenv("VORNSERVER_TEST_PAUSE_AT", step.toLatin1());
        qputenv("VORNSERVER_TEST_PAUSE_MARKER", QFile::encodeName(marker));
        const bool started = server.start(server.port());
        qunsetenv("VORNSERVER_TEST_PAUSE_AT");
        qunsetenv("VORNSERVER_TEST_PAUSE_MARKER");
        ASSERT_TRUE(started);
        client = logIn(QStringLiteral("Books"));
        ASSERT_TRUE(client);
        addMarker(*client, QStringLiteral("Mark%1").arg(round));

        client.reset();
        // The backup's call waits on a thread (and a connection) of its own until the server goes.
        std::thread call([this] {
            auto caller = logIn(QStringLiteral("Books"));
            ASSERT_TRUE(caller);
            EXPECT_THROW(backup(*caller, QStringLiteral("Books"), QStringLiteral("cut")), wire::WireError);
        });
        const bool paused = QTest::qWaitFor([&] { return QFile::exists(marker); }, 30000);
        server.kill();
        call.join();
        ASSERT_TRUE(paused);
        // What the kill left: the snapshot (the half-written file has no name of its own
        // where the system makes unnamed temporary files), and no backup under the name.
        const QStringList left = backups.entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.contains(QStringLiteral(".cut.bak.copy"))) << left.join(' ').toStdString();
        EXPECT_FALSE(left.contains(QStringLiteral("cut.bak")));

        ASSERT_TRUE(server.start(server.port()));
        EXPECT_EQ(backups.entryList(QDir::Files | QDir::Hidden), QStringList{}) << "leftovers after the restart";
        EXPECT_EQ(QProcess::execute(ServerProcess::binary(), QStringList{QStringLiteral("--check"), server.dataFolder()} + server.storageArguments), 0);
        client = logIn(QStringLiteral("Books"));
        ASSERT_TRUE(client);
        EXPECT_EQ(markers(*client), round + 1);
    }
    // The name is free again, and a backup under it restores whole.
    ASSERT_EQ(backup(*client, QStringLiteral("Books"), QStringLiteral("cut")), 0);
    ASSERT_EQ(restore(*client, QStringLiteral("Whole"), backupPath(QStringLiteral("cut")), QStringLiteral("整")), 0);
    const auto [problems, rows] = inspect(QStringLiteral("Whole"), QStringLiteral("Mark%"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(rows, int(steps.size()) + 1);
}

// Only the serving process clears what interrupted backups and restores left: a one-shot
// command run beside it must not take the files of a backup or restore still under way.
TEST_F(AdminBackup, OneShotCommandsLeaveTheServingFolderAlone)
{
    const QString backups = server.dataFolder() + QStringLiteral("/Backup");
    ASSERT_TRUE(QDir().mkpath(backups));
    const QStringList underWay{backups + QStringLiteral("/.running.bak.copy"),
                               server.dataFolder() + QStringLiteral("/sets/Books.db.restore")};
    for (const QString &path : underWay) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Second"), QStringLiteral("第二账套")));
    for (const QString &path : underWay)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    // The serving process clears them when it starts.
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(server.start(server.port()));
    for (const QString &path : underWay)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}
