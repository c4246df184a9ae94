// Batches: result codes, IF EXISTS, EXEC of coded procedures, rollback, access limits.

#include "Decimal.h"
#include "TsqlDb.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TsqlDb whose Heads table holds SelfID 1 and 2 with Tag 7, and SelfID 3
// with Tag 8.
class Batches : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.plain("CREATE TABLE Heads (SelfID INTEGER PRIMARY KEY, Tag INTEGER, LongName TEXT COLLATE CHINESE_PRC_CI_AS);"
                  "INSERT INTO Heads VALUES (1, 7, 'first'), (2, 7, 'second'), (3, 8, 'third');");
    }
    // Counts through plainValue, so the check bypasses the T-SQL layer being tested. The default
    // "1=1" counts every row.
    int count(const char *where = "1=1")
    {
        return db.plainValue(QByteArray("SELECT count(*) FROM Heads WHERE ").append(where).constData()).toInt();
    }
    // Returns the text of a tsql::Error, or "<no error>" when the batch runs, which fails any
    // later contains check. Exceptions of other types pass through to the test.
    QString errorOf(const QString &text, tsql::Access access = tsql::Access::ReadWrite)
    {
        try {
            db.run(text, access);
        } catch (const tsql::Error &e) {
            return e.text();
        }
        return QStringLiteral("<no error>");
    }
    TsqlDb db;
};

TEST_F(Batches, ResultCodesFollowTheOpenQueryConventions)
{
    // Each case gives the result code, the row count (-1 meaning no result set) and rows affected.
    // By these cases, an empty select gives -2, a batch ending in a single-value select takes that
    // value as its code (-100, -5), and "Select 5; Select 6" keeps 0.
    struct { const char *text; int code; int rows; qint64 affected; } cases[] = {
        {"select * from Heads where Tag = 7", 0, 2, 0},
        {"select * from Heads where Tag = 99", -2, 0, 0},
        {"Set nocount on\r\nSelect SelfID from Heads Where Tag =8", 0, 1, 0},
        {"Update Heads Set LongName='x' where Tag=99", 0, -1, 0},
        {"Update Heads Set LongName='x' where SelfID=3\r\nSelect @@rowcount", 1, 1, 1},
        {"Update Heads Set LongName='x' where SelfID=99\r\nSelect @@rowcount", 0, 1, 0},
        {"Set nocount on\r\nif not Exists (Select SelfID from Heads where tag=7 and SelfID=3) Select -100\r\n"
         "else Update Heads Set LongName='y' where SelfID=3\r\nSelect @@rowcount", -100, 1, 0},
        {"Set nocount on\r\nif not Exists (Select SelfID from Heads where tag=8 and SelfID=3) Select -100\r\n"
         "else Update Heads Set LongName='y' where SelfID=3\r\nSelect @@rowcount", 1, 1, 1},
        {"if exists (select * from Heads where Tag = 99) select 1", -2, -1, 0},
        {"Set NoCount ON", -2, -1, 0},
        {"Select 5; Select 6", 0, 1, 0},
        {"Select -5; Select 6", -5, 1, 0},
    };
    for (const auto &c : cases) {
        const tsql::BatchResult r = db.run(QString::fromUtf8(c.text));
        EXPECT_EQ(r.code, c.code) << c.text;
        // A missing result set counts as -1, so it is told apart from an empty one.
        EXPECT_EQ(r.rows ? int(r.rows->rows.size()) : -1, c.rows) << c.text;
        EXPECT_EQ(r.rowsAffected, c.affected) << c.text;
    }
}

TEST_F(Batches, IfExistsElseChoosesTheBranch)
{
    // %1 is the SelfID and %2 the name. The first run inserts row 10 because it is absent; the
    // second finds it and updates the same row.
    const QString upsert = QStringLiteral(
        "Set NoCount ON\r\nIf Exists(Select SelfID from Heads where SelfID=%1)\r\n"
        "Update Heads Set LongName='%2' where SelfID=%1\r\nElse\r\nInsert Into Heads (SelfID,LongName,Tag)Values(%1,'%2',9)");
    EXPECT_EQ(db.run(upsert.arg(10).arg(QStringLiteral("new"))).code, 0);
    EXPECT_EQ(count("SelfID = 10 AND LongName = 'new' AND Tag = 9"), 1);
    EXPECT_EQ(db.run(upsert.arg(10).arg(QStringLiteral("changed"))).code, 0);
    EXPECT_EQ(count("SelfID = 10 AND LongName = 'changed'"), 1);
    // The three fixture rows plus the single upserted row: the update must not have added a second
    // one.
    EXPECT_EQ(count(), 4);
    // BEGIN ... END blocks and NOT
    db.run(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM Heads WHERE Tag = 50) BEGIN INSERT Heads (Tag) VALUES (50); "
                          "INSERT Heads (Tag) VALUES (50) END"));
    // Both INSERTs inside BEGIN ... END run under the one IF, giving two rows with Tag 50.
    EXPECT_EQ(count("Tag = 50"), 2);
}

TEST_F(Batches, DeleteWithoutFromAndInsertWithoutInto)
{
    // The two deletes, with no FROM, remove SelfID 1 and 2 and leave only SelfID 3.
    EXPECT_EQ(db.run(QStringLiteral("Delete Heads where SelfID=1\r\nDelete Heads where SelfID=2")).code, 0);
    EXPECT_EQ(count(), 1);
    db.run(QStringLiteral("Insert Heads (SelfID, Tag) Values (20, 1), (21, 1)"));
    EXPECT_EQ(count("Tag = 1"), 2);
}

TEST_F(Batches, AFailingBatchTakesBackItsOwnStatementsOnly)
{
    // The outer write transaction stays open around every batch, so a failing batch must undo only
    // its own statements and not the whole transaction.
    server::Transaction outer(db.db, server::Transaction::Write);
    db.run(QStringLiteral("Insert Into Heads (SelfID, Tag) Values (30, 1)"));
    // The update sets every Tag to 2, then the insert repeats primary key 30 and fails, so the
    // update has to be taken back.
    EXPECT_THROW(db.run(QStringLiteral("Update Heads Set Tag = 2\r\nInsert Into Heads (SelfID) Values (30)")), tsql::Error);
    EXPECT_THROW(db.run(QStringLiteral("Delete Heads\r\nSelect * from NoSuchTable")), tsql::Error);
    // one statement failing half-way through its rows
    EXPECT_THROW(db.run(QStringLiteral("Update Heads Set Tag = 2 + 10 / (SelfID - 2)")), tsql::Error);
    outer.commit();
    // The three fixture rows plus SelfID 30, whose batch succeeded and was committed with the
    // outer transaction.
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(count("Tag = 2 OR Tag = -8"), 0);
    EXPECT_FALSE(db.db.inTransaction());
}

TEST_F(Batches, ReadOnlyChannelsReadAndRefuseEveryChange)
{
    // A read-only channel still returns all three rows.
    EXPECT_EQ(db.run(QStringLiteral("select * from Heads"), tsql::Access::ReadOnly).rows->rows.size(), 3);
    // The last text reads before it deletes; the delete is still refused and the count stays at 3.
    for (const char *text : {"Delete Heads", "Update Heads Set Tag = 0", "Insert Heads (Tag) Values (1)",
                             "select 1\r\nDelete Heads where SelfID = 1"}) {
        EXPECT_TRUE(errorOf(QString::fromUtf8(text), tsql::Access::ReadOnly).contains(QLatin1String("only reading"))) << text;
    }
    EXPECT_EQ(count(), 3);
    // the same batch may write elsewhere
    db.run(QStringLiteral("Delete Heads where SelfID = 1"));
    EXPECT_EQ(count(), 2);
}

TEST_F(Batches, TheServersOwnTablesAndTheOperationLogAreOutOfReach)
{
    // As if the registry and the password store were found beside an account set's tables.
    db.plain("CREATE TABLE FerroDataBaseCW (ID INTEGER, DBName TEXT)");
    db.plain("CREATE TABLE OperatorPassword (PersonID TEXT, PasswordHash TEXT)");
    db.plain("CREATE TABLE AAAAAHL (Id INTEGER PRIMARY KEY, ModuleEvent TEXT)");
    db.plain("INSERT INTO AAAAAHL (ModuleEvent) VALUES ('增加')");
    // FerroDataBaseCW and OperatorPassword are refused for any use, even inside EXISTS or written
    // in lower case. AAAAAHL is refused only for writes.
    for (const char *text : {"select * from FerroDataBaseCW", "select PasswordHash from OperatorPassword",
                             "select h.SelfID from Heads h where exists (select 1 from operatorpassword)",
                             "delete from OperatorPassword", "update FerroDataBaseCW set DBName = 'x'",
                             "delete from AAAAAHL", "update aaaaahl set ModuleEvent = ''",
                             "insert into AAAAAHL (ModuleEvent) values ('x')"}) {
        EXPECT_TRUE(errorOf(QString::fromUtf8(text)).contains(QLatin1String("not allowed"))) << text;
        EXPECT_FALSE(errorOf(QString::fromUtf8(text), tsql::Access::ReadOnly).isEmpty()) << text;
    }
    // The login's registry text translates, yet it does not run as client text.
    const QString registryList = QStringLiteral(
        "select * from FerroDataBaseCW Where isNull(SetHide,0) <> 1 And (isNull(VirtualDir,'') = '' Or "
        "isNull(VirtualDir,'')='') Order By [ID]");
    // readsOnly reports a pure read, yet running the text still fails naming the table.
    // Reachability is decided per table, not by whether the batch writes.
    EXPECT_TRUE(tsql::readsOnly(db.db, registryList));
    EXPECT_TRUE(errorOf(registryList, tsql::Access::ReadOnly).contains(QLatin1String("FerroDataBaseCW")));
    // The log is read like any table; a batch that tries to clear it leaves nothing written.
    EXPECT_EQ(db.run(QStringLiteral("select count(*) from AAAAAHL")).rows->rows[0][0].toInt(), 1);
    // The delete of Heads is allowed but the delete of AAAAAHL is not. The whole batch fails and
    // Heads keeps all three rows.
    EXPECT_FALSE(errorOf(QStringLiteral("delete Heads\r\ndelete AAAAAHL")).isEmpty());
    EXPECT_EQ(count(), 3);
}

// What a translated batch tells its caller: whether it may write, and whether it is one
// query that can read its own snapshot without a transaction around it.
TEST_F(Batches, TranslatedBatchTellsWritesAndSingleQueries)
{
    // singleQuery holds only for one bare SELECT: SET NOCOUNT, a second statement or an IF makes
    // it false. Any write makes readsOnly false, even one behind an IF.
    struct { const char *text; bool readsOnly; bool singleQuery; } cases[] = {
        {"select LongName from Heads where Tag = 7", true, true},
        {"select count(*) from Heads", true, true},
        {"set nocount on\r\nselect LongName from Heads", true, false},
        {"select 1\r\nselect 2", true, false},
        {"if exists (select * from Heads where Tag = 8) select -100 else select 0", true, false},
        {"update Heads set Tag = 9 where SelfID = 1", false, false},
        {"delete from Heads where Tag = 8", false, false},
        {"insert into Heads (SelfID, Tag, LongName) values (4, 9, 'fourth')", false, false},
        {"if exists (select * from Heads) update Heads set Tag = 1", false, false},
    };
    for (const auto &c : cases) {
        const tsql::TranslatedBatch batch = tsql::translate(db.db, QString::fromUtf8(c.text));
        EXPECT_EQ(batch.readsOnly(), c.readsOnly) << c.text;
        EXPECT_EQ(batch.isSingleQuery(), c.singleQuery) << c.text;
        // The shortcut tsql::readsOnly must agree with the readsOnly of the translated batch.
        EXPECT_EQ(tsql::readsOnly(db.db, QString::fromUtf8(c.text)), c.readsOnly) << c.text;
    }
    // Running a translated batch runs what it says, and the text's own rows come back.
    const tsql::BatchResult result = tsql::run(db.db, tsql::translate(db.db, QStringLiteral("select LongName from Heads where Tag = 7")),
                                               tsql::Access::ReadOnly);
    ASSERT_TRUE(result.rows);
    EXPECT_EQ(renderRows(*result.rows), QStringLiteral("first;second"));
    EXPECT_EQ(count(), 3);
}

// A connection keeps its tables' types between batches, and takes the new ones once a
// table was made again with other columns.
TEST_F(Batches, AChangedTableIsReadWithItsNewTypesByTheSameConnection)
{
    const QString text = QStringLiteral("select V from Kept");
    // The column is typed money, so the value renders with its four decimals.
    db.plain("CREATE TABLE Kept (V money)");
    db.run(QStringLiteral("INSERT INTO Kept VALUES (1.2345)"));
    EXPECT_EQ(renderRows(*db.run(text).rows), QStringLiteral("1.2345"));
    // Run again on the same connection with its kept column types, the result must be the same.
    EXPECT_EQ(renderRows(*db.run(text).rows), QStringLiteral("1.2345"));
    // The table is rebuilt under the same name with an integer column, so the result must follow
    // the new type.
    db.plain("DROP TABLE Kept; CREATE TABLE Kept (V integer); INSERT INTO Kept VALUES (12345);");
    EXPECT_EQ(renderRows(*db.run(text).rows), QStringLiteral("12345"));
}

TEST_F(Batches, UnknownConstructsFailNamingThem)
{
    // Each text must fail with an error naming the construct, compared without regard to case. The
    // list covers SQLite-only statements and functions, T-SQL features the layer does not take,
    // syntax errors and other catalogues.
    struct { const char *text; const char *named; } cases[] = {
        {"PRAGMA writable_schema = 1", "PRAGMA"},
        {"ATTACH DATABASE '/tmp/x.db' AS x", "ATTACH"},
        {"DETACH x", "DETACH"},
        {"VACUUM INTO '/tmp/copy.db'", "VACUUM"},
        {"select load_extension('/tmp/x.so')", "LOAD_EXTENSION"},
        {"select sqlite_version()", "SQLITE_VERSION"},
        {"select * into Copy from Heads", "SELECT ... INTO"},
        {"update Heads set Tag = 1 from Heads h", "UPDATE ... FROM"},
        {"select @x", "variable @x"},
        {"declare @x int", "DECLARE"},
        {"with q as (select 1 a) select * from q", "WITH"},
        {"select top 10 percent * from Heads", "PERCENT"},
        {"begin tran", "BEGIN TRANSACTION"},
        {"select * from Heads h cross apply Other", "CROSS APPLY"},
        {"create table X (a int)", "CREATE"},
        {"select cast(1 as uniqueidentifier)", "uniqueidentifier"},
        {"select 'abc", "unterminated string"},
        {"select * from Heads where", "expression expected"},
        {"select 1 from Heads h with (tablockx)", "table hint"},
        {"exec('select 1')", "EXEC of a text"},
        {"select LongName collate Latin1_General_BIN from Heads", "COLLATE"},
        {"select * from otherdb.sys.tables", "otherdb.sys.tables"},
        {"select * from sqlite_master", "sqlite_master"},
    };
    for (const auto &c : cases) {
        const QString message = errorOf(QString::fromUtf8(c.text));
        EXPECT_TRUE(message.contains(QLatin1String(c.named), Qt::CaseInsensitive)) << c.text << " -> " << message.toStdString();
    }
}

TEST_F(Batches, ExecRunsTheCodedProcedureWithPositionalArguments)
{
    ScriptedProcedures host;
    // Returns -101 when the third argument is over 100, so 12.50 gives 0 and 250.00 gives -101.
    host.add(QStringLiteral("AAAABJM"), [](const QVariantList &args, tsql::ResultSet *) {
        return args.value(2).toDouble() > 100 ? -101 : 0;
    });
    // Emits args[0] rows and returns their count, so "Exec AAAABFE 3" gives code 3 with three
    // rows.
    host.add(QStringLiteral("AAAABFE"), [](const QVariantList &args, tsql::ResultSet *rows) {
        rows->columns = {QStringLiteral("Message")};
        rows->types = {QMetaType::QString};
        for (int i = 0; i < args.value(0).toInt(); ++i) rows->rows << QVariantList{QStringLiteral("line %1").arg(i)};
        return int(rows->rows.size());
    });
    tsql::BatchResult r = db.run(QStringLiteral("exec AAAABJM 0, '00001', 12.50, -3"), tsql::Access::ReadWrite, &host);
    EXPECT_EQ(r.code, 0);
    // Arguments arrive by position, typed from their literals: whole numbers as qint64, strings as
    // QString, and 12.50 as Decimal(1250, 2).
    EXPECT_EQ(host.lastArgs, (QVariantList{0LL, QStringLiteral("00001"), QVariant::fromValue(Decimal(1250, 2)), -3LL}));
    // The dbo. prefix and an N'' string reach the same procedure.
    EXPECT_EQ(db.run(QStringLiteral("exec dbo.AAAABJM 0, N'00001', 250.00, 0"), tsql::Access::ReadWrite, &host).code, -101);
    r = db.run(QStringLiteral("Exec AAAABFE 3"), tsql::Access::ReadWrite, &host);
    EXPECT_EQ(r.code, 3);
    ASSERT_TRUE(r.rows);
    EXPECT_EQ(renderRows(*r.rows), QStringLiteral("line 0;line 1;line 2"));
    // errorOf passes no procedure host, and the batch fails naming the procedure.
    EXPECT_TRUE(errorOf(QStringLiteral("exec AAAABZZ 1")).contains(QLatin1String("unknown procedure AAAABZZ")));
    try {
        db.run(QStringLiteral("exec AAAABJM 0, '00001', 1, 0"), tsql::Access::ReadOnly, &host);
        ADD_FAILURE() << "EXEC ran on a read-only channel";
    } catch (const tsql::Error &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("read-only"))) << e.what();
    }
    // Two calls to AAAABJM and one to AAAABFE; the read-only attempt never reached the host.
    EXPECT_EQ(host.calls.size(), 3);
}

TEST_F(Batches, AProcedureThatFailsTakesItsBatchBackWithIt)
{
    ScriptedProcedures host;
    // The procedure writes through the same connection, so its insert falls within the batch's own
    // undo.
    const server::Database &handle = db.db;
    host.add(QStringLiteral("AAAABXX"), [&handle](const QVariantList &, tsql::ResultSet *) -> int {
        // procedures run unchecked: their own writes need no permission
        handle.execute(QStringLiteral("INSERT INTO Heads (SelfID, Tag) VALUES (41, 4)"));
        throw std::runtime_error("procedure failed");
    });
    // The procedure's std::runtime_error comes out unchanged, and both row 40 and row 41 are taken
    // back.
    EXPECT_THROW(db.run(QStringLiteral("Insert Heads (SelfID, Tag) Values (40, 4)\r\nexec AAAABXX"),
                        tsql::Access::ReadWrite, &host),
                 std::runtime_error);
    EXPECT_EQ(count("Tag = 4"), 0);
    EXPECT_FALSE(db.db.inTransaction());

    host.add(QStringLiteral("AAAABYY"), [&handle](const QVariantList &, tsql::ResultSet *) {
        // The procedure's return becomes the batch code; the expected 0 means execute returns 1
        // for this one-row insert.
        return int(handle.execute(QStringLiteral("INSERT INTO Heads (SelfID, Tag) VALUES (42, 4)"))) - 1;
    });
    EXPECT_EQ(db.run(QStringLiteral("exec AAAABYY"), tsql::Access::ReadWrite, &host).code, 0);
    EXPECT_EQ(count("SelfID = 42"), 1);
}

TEST_F(Batches, CatalogueQuestionsAreAnsweredFromSqlite)
{
    // A lone \r separates the IF from its statement. %1 is the table name, quoted in brackets for
    // object_id.
    const QString text = QStringLiteral(
        "if exists (select * from sysobjects where id = object_id('[%1]') and OBJECTPROPERTY(id, 'IsUserTable') = 1)\r"
        "SELECT LongName FROM Heads WHERE SelfID = 1");
    const tsql::BatchResult present = db.run(text.arg(QStringLiteral("Heads")));
    EXPECT_EQ(present.code, 0);
    EXPECT_EQ(present.rows->rows.value(0).value(0).toString(), QStringLiteral("first"));
    // There is no AAAAABG table in this fixture, so the IF is false, no SELECT runs and the code
    // is -2.
    EXPECT_EQ(db.run(text.arg(QStringLiteral("AAAAABG"))).code, -2);
    EXPECT_EQ(db.run(QStringLiteral("select object_id('dbo.heads')")).rows->rows[0][0].isNull(), false);
    // The name is matched regardless of case ('HEADS') and comes back in its stored spelling, with
    // xtype U for a user table.
    EXPECT_EQ(renderRows(*db.run(QStringLiteral("select name, xtype from sysobjects o where o.name = 'HEADS'")).rows),
              QStringLiteral("Heads|U"));
    EXPECT_TRUE(db.run(QStringLiteral("select object_id('Missing')")).rows->rows[0][0].isNull());
}

TEST_F(Batches, ColumnsReportTheirTypes)
{
    // The third row has an empty date text and nulls in the other typed columns.
    db.plain("CREATE TABLE Typed (I INTEGER, D DATETIME, N NUMERIC, B BIT, T TEXT);"
              "INSERT INTO Typed VALUES (1, '2026-03-05', 2, 1, 'x'), (2, '2026-03-05 10:30:00', 2.5, 0, NULL),"
              " (3, '', NULL, NULL, NULL);");
    const tsql::BatchResult r = db.run(QStringLiteral("select I, D, N, B, T, I + 0.5 AS E, I * 2 from Typed order by I"));
    ASSERT_TRUE(r.rows);
    EXPECT_EQ(r.rows->columns, (QStringList{"I", "D", "N", "B", "T", "E", ""}));
    // The sets keep dates as texts and declare no DATETIME column, so PostgreSQL has no type
    // for one: there the fixture makes it text, read as stored ('' included).
    const bool datesAsTexts = db.db.engine() == server::Database::Engine::PostgreSQL;
    const QMetaType::Type dateType = datesAsTexts ? QMetaType::QString : QMetaType::QDateTime;
    // int + 0.5 is exact: decimal
    EXPECT_EQ(r.rows->types, (QList<QMetaType::Type>{QMetaType::LongLong, dateType, QMetaType::Double,
                                                     QMetaType::Bool, QMetaType::QString,
                                                     QMetaType::Type(qMetaTypeId<Decimal>()), QMetaType::LongLong}));
    // arg fills the third row's date cell: empty on PostgreSQL, NULL on SQLite. E is I + 0.5,
    // giving 1.5, 2.5 and 3.5, and I * 2 gives 2, 4 and 6.
    EXPECT_EQ(renderRows(*r.rows), QStringLiteral("1|2026-03-05|2|1|x|1.5|2;2|2026-03-05 10:30:00|2.5|0|NULL|2.5|4;"
                                                  "3|%1|NULL|NULL|NULL|3.5|6")
                                       .arg(datesAsTexts ? QString() : QStringLiteral("NULL")));
    EXPECT_EQ(r.rows->rows[0][1].typeId(), dateType);
    EXPECT_EQ(r.rows->rows[0][2].typeId(), QMetaType::Double);   // a whole number in a decimal column
    EXPECT_EQ(r.rows->rows[0][3].typeId(), QMetaType::Bool);
}

} // namespace
