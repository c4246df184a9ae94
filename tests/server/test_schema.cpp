// Schema versions: databases made by an earlier version step forward with their rows, a
// database newer than the program is refused, and the scripts come in version order.

#include "DataFolder.h"
#include "Database.h"
#include "TsqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The version before the newest, for databases "made by the previous program".
int previousVersion(const QString &kind)
{
    const QList<server::SchemaScript> scripts = server::schemaScripts(kind);
    return scripts.size() < 2 ? 0 : scripts[scripts.size() - 2].version;
}

server::Database openFile(const QString &path)
{
    server::Database db;
    db.open(path, true);
    tsql::install(db);
    return db;
}

} // namespace

TEST(Schema, ScriptsAreNumberedInOrder)
{
    for (const char *kind : {"master", "accountset"}) {
        const QList<server::SchemaScript> scripts = server::schemaScripts(QLatin1String(kind));
        ASSERT_FALSE(scripts.isEmpty());
        EXPECT_EQ(scripts.first().version, 1);
        for (int i = 1; i < scripts.size(); ++i)
            EXPECT_LT(scripts[i - 1].version, scripts[i].version);
    }
}

TEST(Schema, ThePreviousRegistryStepsForwardWithItsRows)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Master.db"));
    ASSERT_GE(previousVersion(QStringLiteral("master")), 1);
    {
        const server::Database old = openFile(path);
        server::upgradeSchema(old, QStringLiteral("master"), previousVersion(QStringLiteral("master")));
        old.execute(QStringLiteral("INSERT INTO FerroDataBaseCW (DBCaption, DBName) VALUES ('测试账套', 'Books')"));
        old.execute(QStringLiteral("INSERT INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES ('Books', '00000', 'h')"));
    }
    server::DataFolder folder(dir.path());
    folder.prepare();
    const server::Database master = folder.openMaster();
    EXPECT_EQ(master.userVersion(), server::schemaScripts(QStringLiteral("master")).last().version);
    EXPECT_EQ(master.query(QStringLiteral("SELECT DBCaption, DBName FROM FerroDataBaseCW")).rows,
              (QList<QVariantList>{{QStringLiteral("测试账套"), QStringLiteral("Books")}}));
    EXPECT_EQ(folder.passwordHash(QStringLiteral("Books"), QStringLiteral("00000")), QStringLiteral("h"));
    EXPECT_EQ(folder.registeredName(QStringLiteral("books")), QStringLiteral("Books"));
}

// A new set's file made again at an earlier version, with the rows `fill` writes.
static void makeSetAt(const QString &folderPath, int version, const std::function<void(const server::Database &)> &fill)
{
    server::DataFolder folder(folderPath);
    folder.prepare();
    folder.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套"));
    const QString path = QDir(folderPath).filePath(QStringLiteral("sets/Books.db"));
    ASSERT_TRUE(QFile::remove(path));
    const server::Database old = openFile(path);
    server::upgradeSchema(old, QStringLiteral("accountset"), version);
    server::ServerWrite write(old);
    fill(old);
}

TEST(Schema, ThePreviousAccountSetStepsForwardWithItsRows)
{
    const int previous = previousVersion(QStringLiteral("accountset"));
    if (previous == 0)
        GTEST_SKIP() << "the account-set schema has one version so far";
    QTemporaryDir dir;
    makeSetAt(dir.path(), previous, [](const server::Database &old) {
        old.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, LongName, CodeName) VALUES ('00000', '系统管理员', '00000')"));
        old.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager) VALUES ('00000', 1)"));
    });
    server::DataFolder folder(dir.path());
    const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
    EXPECT_EQ(set.userVersion(), server::schemaScripts(QStringLiteral("accountset")).last().version);
    EXPECT_EQ(set.query(QStringLiteral("SELECT a.PersonID, a.IsManager, e.LongName FROM AAAAAHA a "
                                       "JOIN AAAAADG e ON e.SelfID = a.PersonID"))
                  .rows,
              (QList<QVariantList>{{QStringLiteral("00000"), qint64(1), QStringLiteral("系统管理员")}}));
}

TEST(Schema, RedVouchersOfEarlierSetsGainThePairMark)
{
    constexpr int kBeforeBothMarks = 59;
    QTemporaryDir dir;
    makeSetAt(dir.path(), kBeforeBothMarks, [](const server::Database &old) {
        // A reversed voucher, its red voucher without the pair mark, and an ordinary voucher.
        old.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, Abolish, "
                                   "OldAbolish, AbolishID) VALUES (1, '2026-01-05', 1, 1, 1, 2, 'F', 'T', 2), "
                                   "(2, '2026-01-20', 1, 1, 2, 2, 'T', 'F', 1), (3, '2026-01-21', 1, 1, 3, 2, 'F', 'F', 0)"));
    });
    server::DataFolder folder(dir.path());
    const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
    EXPECT_EQ(set.query(QStringLiteral("SELECT BillID, Abolish, OldAbolish FROM AAAAAHR ORDER BY BillID")).rows,
              (QList<QVariantList>{{qint64(1), QStringLiteral("F"), QStringLiteral("T")},
                                   {qint64(2), QStringLiteral("T"), QStringLiteral("T")},
                                   {qint64(3), QStringLiteral("F"), QStringLiteral("F")}}));
}

TEST(Schema, ADatabaseNewerThanTheProgramIsRefused)
{
    QTemporaryDir dir;
    server::DataFolder folder(dir.path());
    folder.prepare();
    folder.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套"));
    const int newest = server::schemaScripts(QStringLiteral("accountset")).last().version;
    folder.openAccountSet(QStringLiteral("Books")).setUserVersion(newest + 1);
    try {
        folder.openAccountSet(QStringLiteral("Books"));
        FAIL() << "opened";
    } catch (const server::DbError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("newer than this program"))) << e.what();
    }
    // Left as it was: never downgraded.
    EXPECT_EQ(openFile(QDir(dir.path()).filePath(QStringLiteral("sets/Books.db"))).userVersion(), newest + 1);

    folder.openMaster().setUserVersion(999);
    EXPECT_THROW(folder.prepare(), server::DbError);
}
