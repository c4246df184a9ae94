// Schema versions: databases made by an earlier version step forward with their rows, a
// database newer than the program is refused, and the scripts come in version order.

#include "DataFolder.h"
#include "Database.h"
#include "TsqlEngine.h"

#include <QDir>
#include <QTemporaryDir>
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

TEST(Schema, ThePreviousAccountSetStepsForwardWithItsRows)
{
    const int previous = previousVersion(QStringLiteral("accountset"));
    if (previous == 0)
        GTEST_SKIP() << "the account-set schema has one version so far";
    QTemporaryDir dir;
    server::DataFolder folder(dir.path());
    folder.prepare();
    folder.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套"));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sets/Books.db"));
    ASSERT_TRUE(QFile::remove(path));
    {
        const server::Database old = openFile(path);
        server::upgradeSchema(old, QStringLiteral("accountset"), previous);
        server::ServerWrite write(old);
        old.execute(QStringLiteral("INSERT INTO AAAAADG (SelfID, LongName, CodeName) VALUES ('00000', '系统管理员', '00000')"));
        old.execute(QStringLiteral("INSERT INTO AAAAAHA (PersonID, IsManager) VALUES ('00000', 1)"));
    }
    const server::Database set = folder.openAccountSet(QStringLiteral("Books"));
    EXPECT_EQ(set.userVersion(), server::schemaScripts(QStringLiteral("accountset")).last().version);
    EXPECT_EQ(set.query(QStringLiteral("SELECT a.PersonID, a.IsManager, e.LongName FROM AAAAAHA a "
                                       "JOIN AAAAADG e ON e.SelfID = a.PersonID"))
                  .rows,
              (QList<QVariantList>{{QStringLiteral("00000"), qint64(1), QStringLiteral("系统管理员")}}));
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
