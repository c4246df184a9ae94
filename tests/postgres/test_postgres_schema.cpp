// The schema scripts of the registry and of account sets, translated for PostgreSQL and
// applied to a database of the throw-away cluster: the same tables and columns as on
// SQLite, the collation's uniqueness kept, the server-only tables guarded.

#include "DataFolder.h"
#include "Database.h"
#include "PgTestSession.h"
#include "TestStorage.h"
#include "PostgresSchema.h"
#include "TestPaths.h"
#include "TsqlEngine.h"

#include <QDir>
#include <QTemporaryDir>

using server::Database;
using server::DbError;

namespace {

// Reads every .sql file under server/schema/<kind> of the source tree, sorted by name, so the
// scripts run in the order their file names sort. A file that cannot be opened throws a
// runtime_error instead of leaving a partial schema. A folder with no .sql files gives an empty
// list.
QStringList scriptsOf(const QString &kind)
{
    const QDir folder(LedraSourceDir() + QStringLiteral("/server/schema/") + kind);
    QStringList scripts;
    for (const QString &name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + name.toStdString());
        scripts << QString::fromUtf8(file.readAll());
    }
    return scripts;
}

// A database of each engine with the scripts of one kind applied.
class PostgresSchemaTest : public ::testing::TestWithParam<const char *> {
protected:
    // Builds two databases from the same scripts of one kind, so the tests can compare them:
    // schema_<kind> on the shared cluster (for example schema_master) and an SQLite file in a
    // fresh temporary folder. The test is skipped when the cluster is not running.
    void SetUp() override
    {
        PostgresCluster *cluster = PostgresCluster::shared();
        if (!cluster->isRunning())
            GTEST_SKIP() << qPrintable(cluster->skipReason());
        const QString kind = QString::fromLatin1(GetParam());
        const QString database = QStringLiteral("schema_") + kind;
        m_pg.openPostgres(cluster->connectionString(QStringLiteral("postgres")), database, true);
        // Scripts are applied only while the PostgreSQL database holds no tables. A database that
        // already has them, for example from an earlier test of the same kind, is used as it
        // stands rather than given the scripts twice.
        if (m_pg.tableNames().isEmpty()) {
            server::Transaction whole(m_pg, server::Transaction::Write);   // all or nothing
            const server::ServerWrite schemaRows(m_pg);   // scripts fill server-only tables
            for (const QString &script : teststorage::postgresScripts())
                m_pg.executeScript(script);
            // Each script of the kind is translated from its SQLite text before it runs. The
            // SQLite database below takes the same files untranslated, which is what makes the
            // column comparison meaningful.
            server::PostgresSchema schema;
            for (const QString &script : scriptsOf(kind))
                m_pg.executeScript(schema.translate(script));
            whole.commit();
        }
        ASSERT_TRUE(m_dir.isValid());
        // Unlike the PostgreSQL database, the SQLite file is made anew in a fresh temporary folder
        // for every test. tsql::install is called on it before any script runs.
        m_sqlite.open(m_dir.filePath(QStringLiteral("schema.db")), true);
        tsql::install(m_sqlite);
        // Held as a local across the whole loop, so every script runs under it, as on the
        // PostgreSQL side.
        const server::ServerWrite schemaRows(m_sqlite);
        for (const QString &script : scriptsOf(kind))
            m_sqlite.executeScript(script);
    }

    // Declared before both databases, so it is destroyed after them: m_pg and m_sqlite close
    // before the folder holding schema.db is removed.
    QTemporaryDir m_dir;
    Database m_sqlite;
    Database m_pg;
};

// Lower-cases every name and sorts the list, so table lists match regardless of letter case and of
// the order each engine reports them. For example, {"Item", "AAAAAGF"} and {"aaaaagf", "item"}
// both give {"aaaaagf", "item"}.
QStringList folded(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << name.toLower();
    out.sort();
    return out;
}

TEST_P(PostgresSchemaTest, HoldsTheTablesAndColumnsOfSqlite)
{
    const QStringList tables = folded(m_sqlite.tableNames());
    ASSERT_EQ(folded(m_pg.tableNames()), tables);
    for (const QString &table : tables) {
        const QList<Database::Column> expected = m_sqlite.columns(table);
        // The table name here is the lower-cased one from the folded SQLite list, and it is passed
        // as is to the PostgreSQL side.
        const QList<Database::Column> columns = m_pg.columns(table);
        ASSERT_EQ(columns.size(), expected.size()) << qPrintable(table);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(qPrintable(table + u'.' + expected[i].name));
            // Names are compared position by position, so the column order must match as well as
            // the names.
            EXPECT_EQ(columns[i].name, expected[i].name) << "as the script declares it";
            // The two engines spell declared types differently, so each type is mapped through
            // fieldTypeForDeclared and only the resulting field types must agree.
            EXPECT_EQ(server::fieldTypeForDeclared(QString::fromUtf8(columns[i].declaredType)),
                      server::fieldTypeForDeclared(QString::fromUtf8(expected[i].declaredType)));
        }
    }
}

// Runs every test of the fixture twice, once with master and once with accountset; the name
// generator makes each test name end in the kind.
INSTANTIATE_TEST_SUITE_P(Kinds, PostgresSchemaTest, ::testing::Values("master", "accountset"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// Instantiated only with accountset, so its tests run against the account-set schema alone.
class PostgresAccountSetSchema : public PostgresSchemaTest {};

TEST_P(PostgresAccountSetSchema, NamesStayUniqueAsTheCollationComparesThem)
{
    struct Case {
        const char *first;
        const char *second;
        bool duplicate;
    };
    // Each pair is inserted under subjectIDs 101 and 102. The duplicate flag marks the pairs whose
    // second insert the collation-based uniqueness must refuse.
    const Case cases[] = {
        {"ab01", "AB01", true},        // case-blind
        {"ab01", "ＡＢ０１", true},    // width-blind
        {"ab01", "ab01  ", true},      // trailing blanks cut
        {"ab01", "ab02", false},
    };
    // Clears every row above subjectID 100, so the IDs 101 and 102 used below are free.
    m_pg.execute(QStringLiteral("DELETE FROM AAAAAGF WHERE subjectID > 100"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        // One transaction per case, so each case starts from the same rows.
        server::Transaction t(m_pg, server::Transaction::Write);
        m_pg.execute(QStringLiteral("INSERT INTO AAAAAGF (subjectID, ProjectID, ProjectName) VALUES (101, ?, 'p')"),
                     {QString::fromUtf8(c.first)});
        // A second insert that succeeds must belong to a non-duplicate case, such as ab01 and
        // ab02. One that throws must belong to a duplicate case, and the error must be classed as
        // a duplicate key rather than some other failure.
        try {
            m_pg.execute(QStringLiteral("INSERT INTO AAAAAGF (subjectID, ProjectID, ProjectName) VALUES (102, ?, 'p')"),
                         {QString::fromUtf8(c.second)});
            EXPECT_FALSE(c.duplicate);
        } catch (const DbError &e) {
            EXPECT_TRUE(c.duplicate) << e.what();
            EXPECT_TRUE(e.isDuplicate()) << e.what();
        }
    }   // rolled back
}

TEST_P(PostgresAccountSetSchema, ServerOnlyTablesRefuseOthersWrites)
{
    const QString write = QStringLiteral("INSERT INTO VoucherTrail (BillID, Action, OperatorID, At) VALUES (1, 'a', 'o', 't')");
    server::Transaction t(m_pg, server::Transaction::Write);
    // The plain write must throw with the guard's message; if it succeeds, the test records a
    // failure.
    try {
        m_pg.execute(write);
        ADD_FAILURE() << "a client wrote the voucher trail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("凭证操作记录只能由服务器写入"));
    }
    {
        // Inside this scope the same insert affects exactly one row and yields a positive id.
        server::ServerWrite server(m_pg);
        EXPECT_EQ(m_pg.execute(write), 1);
        EXPECT_GT(m_pg.lastInsertId(), 0);
    }
    // Once the ServerWrite scope has ended, a delete is refused as well, so the guard covers
    // deletes and not only inserts.
    EXPECT_THROW(m_pg.execute(QStringLiteral("DELETE FROM VoucherTrail")), DbError);
}

INSTANTIATE_TEST_SUITE_P(Sets, PostgresAccountSetSchema, ::testing::Values("accountset"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A database opened by the server holds every script of schema/postgresql; one made before
// their count was kept, or missing a later one, takes them again as it opens, and what it
// holds over the collation key (an index) still answers.
TEST(PostgresEngineScripts, ADatabaseTakesTheScriptsItLacksAsItOpens)
{
    PostgresCluster *cluster = PostgresCluster::shared();
    if (!cluster->isRunning())
        GTEST_SKIP() << qPrintable(cluster->skipReason());
    const QString connection = cluster->connectionString(QStringLiteral("postgres"));
    const QString database = QStringLiteral("engine_scripts");
    // The version of the final postgresql schema script, which a freshly made database must
    // report.
    const int last = server::schemaScripts(QStringLiteral("postgresql")).last().version;
    {
        const Database made = server::openPostgresDatabase(connection, database, true);
        EXPECT_EQ(made.engineScriptsVersion(), last);
        // Builds a table with a unique index over ledra_text_key, then drops a function and the
        // engine_scripts table. The database then reports version 0, like one made before the
        // count was kept.
        made.executeScript(QStringLiteral(
            "DROP TABLE IF EXISTS item; CREATE TABLE item (code text);"
            "CREATE UNIQUE INDEX item_code ON item (ledra_text_key(code));"
            "INSERT INTO item VALUES ('ab '), ('银行'), ('a😀');"
            "DROP FUNCTION ledra_text_kept_case(); DROP TABLE ledra_storage.engine_scripts"));
        EXPECT_EQ(made.engineScriptsVersion(), 0);
    }
    // Opening it again with false must take every script again and reach the last version, while
    // item and its index keep answering.
    const Database opened = server::openPostgresDatabase(connection, database, false);
    EXPECT_EQ(opened.engineScriptsVersion(), last);
    // Returns the stored code whose key equals the key of the given text, or an empty string when
    // no row matches.
    const auto find = [&](const QString &text) {
        return opened.query(QStringLiteral("SELECT code FROM item WHERE ledra_text_key(code) = ledra_text_key(?)"), {text})
            .rows.value(0).value(0).toString();
    };
    // Each lookup differs from the stored value: "AB" differs by case, "银行  " by trailing blanks,
    // and "A😀" by case next to a character outside the BMP.
    EXPECT_EQ(find(QStringLiteral("AB")), QStringLiteral("ab "));
    EXPECT_EQ(find(QStringLiteral("银行  ")), QStringLiteral("银行"));
    EXPECT_EQ(find(QStringLiteral("A😀")), QStringLiteral("a😀"));
}

// Autovacuum, pg_dump and pg_restore evaluate the key indexes without a search path; a key
// that called its helpers by bare name failed there, and the tables were never analysed.
TEST(PostgresEngineScripts, TheKeyIndexesAreEvaluatedWithoutASearchPath)
{
    PostgresCluster *cluster = PostgresCluster::shared();
    if (!cluster->isRunning())
        GTEST_SKIP() << qPrintable(cluster->skipReason());
    const Database db = server::openPostgresDatabase(cluster->connectionString(QStringLiteral("postgres")),
                                                     QStringLiteral("key_search_path"), true);
    // search_path is emptied before ANALYZE and REINDEX, so the index expression must reach its
    // helpers without it; the path is reset afterwards.
    db.executeScript(QStringLiteral(
        "DROP TABLE IF EXISTS item; CREATE TABLE item (code text);"
        "CREATE INDEX item_code ON item (ledra_text_key(code));"
        "INSERT INTO item VALUES ('ab '), ('银行'), ('a😀'), ('ＡＢ'), ('ı');"
        "SET search_path = ''; ANALYZE public.item;"
        "REINDEX TABLE public.item; RESET search_path"));
    // 'AB' must match exactly two rows, 'ab ' and 'ＡＢ'. The other three rows ('银行', 'a😀', 'ı')
    // must stay apart.
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM item WHERE ledra_text_key(code) = ledra_text_key('AB')"))
                  .rows.value(0).value(0).toInt(),
              2);
    // One pg_stats row for the table's single column shows that ANALYZE completed under the empty
    // search path.
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM pg_stats WHERE tablename = 'item'")).rows.value(0).value(0).toInt(),
              1);
}

} // namespace
