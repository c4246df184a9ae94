/*
 * Sets up a database for the T-SQL tests and gives them two ways into it: plain SQL for fixtures,
 * sent straight to the database, and client text that goes through tsql::run. The constructor
 * picks either SQLite in memory or a scratch PostgreSQL database, and installs the T-SQL layer on
 * both. A non-empty m_postgresDatabase marks the PostgreSQL case everywhere: it decides whether
 * fixture scripts are rewritten and whether the destructor drops anything. Database errors in
 * fixtures become test failures rather than exceptions, so the test goes on to its own checks.
 * renderRows flattens result rows into one string for comparisons.
 */
#include "TsqlDb.h"

#include "Decimal.h"
#include "TestStorage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

TsqlDb::TsqlDb(Engine engine)
{
    // Engine::SQLite forces the in-memory database even during the PostgreSQL pass; OfThePass
    // follows teststorage::onPostgres().
    if (engine == Engine::OfThePass && teststorage::onPostgres()) {
        m_postgresDatabase = teststorage::createScratchDatabase();
        db.openPostgres(teststorage::postgresConnection(), m_postgresDatabase, false);
    } else {
        // SQLite gives each connection to ":memory:" a database of its own, so every TsqlDb starts
        // empty.
        db.open(QStringLiteral(":memory:"), true);
    }
    // The layer is installed right after opening on either engine, so it is in place before the
    // first plain or run call.
    tsql::install(db);
}

TsqlDb::~TsqlDb()
{
    // On SQLite there is nothing to drop; the in-memory database goes away with its connection.
    if (m_postgresDatabase.isEmpty())
        return;
    // The connection is closed first because PostgreSQL will not drop a database that still has a
    // session open.
    db.close();
    teststorage::dropDatabase(m_postgresDatabase);
}

void TsqlDb::plain(const char *sql)
{
    try {
        QString script = QString::fromUtf8(sql);
        // Only on PostgreSQL is the SQLite-written script rewritten; SQLite runs it exactly as
        // given.
        if (!m_postgresDatabase.isEmpty()) {
            // Column types that the account sets do not have, and PostgresSchema therefore
            // does not know: dates as text, as the sets keep them; a bare NUMERIC, which
            // SQLite reads as a float, as one.
            static const QRegularExpression datetime(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
            // The lookahead leaves a NUMERIC with a precision alone, so "a NUMERIC, b
            // NUMERIC(18,2)" becomes "a REAL, b NUMERIC(18,2)". The word boundaries keep names
            // that merely contain DATETIME or NUMERIC untouched.
            static const QRegularExpression numeric(QStringLiteral("\\bNUMERIC\\b(?!\\s*\\()"), QRegularExpression::CaseInsensitiveOption);
            // QString::replace edits script in place, so m_schema.translate sees the text with
            // both substitutions already made.
            script = m_schema.translate(script.replace(datetime, QStringLiteral("TEXT")).replace(numeric, QStringLiteral("REAL")));
        }
        db.executeScript(script);
    } catch (const server::DbError &e) {
        // The script is echoed with the error so that the failing fixture can be found in the
        // output.
        ADD_FAILURE() << e.what() << "\n" << sql;
    }
}

QVariant TsqlDb::plainValue(const char *sql)
{
    try {
        // Unlike plain, this query goes to the database without any PostgreSQL rewriting.
        const wire::DataPacket rows = db.query(QString::fromUtf8(sql));
        if (!rows.rows.isEmpty()) {
            // what the table holds: an exact column's value as its stored units
            const QVariant v = rows.rows[0].value(0);
            // A Decimal is handed back as units() rather than as the Decimal itself; every other
            // type passes through as it was read.
            if (v.metaType() == QMetaType::fromType<Decimal>())
                return v.value<Decimal>().units();
            return v;
        }
        // An empty result fails the test and yields an invalid QVariant, which callers that use
        // toInt read as 0.
        ADD_FAILURE() << "no row\n" << sql;
    } catch (const server::DbError &e) {
        ADD_FAILURE() << e.what() << "\n" << sql;
    }
    return QVariant();
}

tsql::BatchResult TsqlDb::run(const QString &text, tsql::Access access, tsql::ProcedureHost *procedures)
{
    return tsql::run(db, text, access, procedures);
}

QVariant TsqlDb::value(const QString &expression)
{
    // The SELECT goes through the T-SQL layer with run's defaults: ReadWrite access and no
    // procedure host.
    const tsql::BatchResult r = run(QStringLiteral("SELECT ") + expression);
    // Anything other than exactly one row (no result set, zero rows or several rows) fails the
    // test and returns an invalid QVariant. Only the first column of the row is returned.
    if (!r.rows || r.rows->rows.size() != 1) {
        ADD_FAILURE() << "no single row for " << expression.toStdString();
        return QVariant();
    }
    return r.rows->rows[0][0];
}

void TsqlDb::createAccountSchema()
{
    // The tables are written in SQLite's dialect. On PostgreSQL, plain turns the DATETIME and bare
    // NUMERIC columns into TEXT and REAL and passes the rest to the schema translation.
    plain(R"(
CREATE TABLE AAAAAGE (SelfID TEXT COLLATE CHINESE_PRC_CI_AS PRIMARY KEY, ParentID TEXT COLLATE CHINESE_PRC_CI_AS,
  CodeName TEXT COLLATE CHINESE_PRC_CI_AS, LongName TEXT COLLATE CHINESE_PRC_CI_AS, NodeCount INTEGER, NodeIndex INTEGER,
  NodeSum INTEGER, Deleted INTEGER DEFAULT 0, Direction INTEGER, CheckDep BIT DEFAULT 0, CheckBType BIT DEFAULT 0,
  CheckEType BIT DEFAULT 0, CheckQty BIT DEFAULT 0, CheckClient BIT DEFAULT 0, CheckMType BIT DEFAULT 0,
  CheckJType BIT DEFAULT 0, CheckWaiBi BIT DEFAULT 0, foreignRateID TEXT COLLATE CHINESE_PRC_CI_AS,
  CustomItemSelect TEXT COLLATE CHINESE_PRC_CI_AS, QtyUnit TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAHA (PersonID TEXT COLLATE CHINESE_PRC_CI_AS, LongName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGZ (userid TEXT COLLATE CHINESE_PRC_CI_AS, groupid INTEGER);
CREATE TABLE AAAAAGX (id INTEGER PRIMARY KEY, "Limit" TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAHR (BillID INTEGER PRIMARY KEY, ModeNo INTEGER, OriginVchcode INTEGER, Period INTEGER,
  VoucherNo INTEGER, CountType INTEGER, "Date" DATETIME, accounte TEXT COLLATE CHINESE_PRC_CI_AS,
  checke TEXT COLLATE CHINESE_PRC_CI_AS, summary TEXT COLLATE CHINESE_PRC_CI_AS, debittotal NUMERIC, lendtotal NUMERIC);
CREATE TABLE AAAAABG (BillID INTEGER PRIMARY KEY, BillType INTEGER, Number TEXT COLLATE CHINESE_PRC_CI_AS, "Date" DATETIME);
CREATE TABLE AAAAABQ (BillType INTEGER, LongName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAIJ (SelfID TEXT COLLATE CHINESE_PRC_CI_AS, ParentID TEXT COLLATE CHINESE_PRC_CI_AS, deleted INTEGER,
  OrderNo INTEGER, LongName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGV (ForeignID INTEGER, ShortName TEXT COLLATE CHINESE_PRC_CI_AS, Flat INTEGER, deleted INTEGER);
CREATE TABLE AAAAAGS (NotNeed INTEGER, A TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAHS (vtid INTEGER, GroupNo INTEGER, VtShortName TEXT COLLATE CHINESE_PRC_CI_AS,
  vtName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAHO (BillID INTEGER, BillSerial INTEGER, AccountID TEXT COLLATE CHINESE_PRC_CI_AS,
  debitqty NUMERIC, lendqty NUMERIC);
CREATE TABLE AAAAAHM (BillSerial INTEGER, Memo TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGW (SelfID TEXT COLLATE CHINESE_PRC_CI_AS, Rate NUMERIC, ForeignID INTEGER, Year INTEGER, Period INTEGER,
  IsOvervch TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGP (AccountID TEXT COLLATE CHINESE_PRC_CI_AS, Quantity NUMERIC);
CREATE TABLE AAAAAHE (PersonID TEXT COLLATE CHINESE_PRC_CI_AS, ModuleName TEXT COLLATE CHINESE_PRC_CI_AS,
  BookName TEXT COLLATE CHINESE_PRC_CI_AS, Condition01 TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGN (SelfID INTEGER PRIMARY KEY AUTOINCREMENT, LongName TEXT COLLATE CHINESE_PRC_CI_AS,
  Memo TEXT COLLATE CHINESE_PRC_CI_AS, ColCount INTEGER, Tag INTEGER, LockEID TEXT COLLATE CHINESE_PRC_CI_AS,
  AuditEID TEXT COLLATE CHINESE_PRC_CI_AS, Version TEXT COLLATE CHINESE_PRC_CI_AS, A TEXT COLLATE CHINESE_PRC_CI_AS,
  B TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGK (ID INTEGER PRIMARY KEY AUTOINCREMENT, SelfID INTEGER, A TEXT COLLATE CHINESE_PRC_CI_AS,
  B TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGJ (CodeName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGH (period INTEGER, StartDate DATETIME, EndDate DATETIME);
CREATE TABLE AAAAAGL (ID INTEGER PRIMARY KEY AUTOINCREMENT, LTypeID INTEGER, LFormula TEXT COLLATE CHINESE_PRC_CI_AS,
  RTypeID INTEGER, RFormula TEXT COLLATE CHINESE_PRC_CI_AS, Tag INTEGER);
CREATE TABLE AAAAAGQ (SelfID INTEGER, Memo TEXT COLLATE CHINESE_PRC_CI_AS, Digital INTEGER);
CREATE TABLE AAAAAGT (SelfID INTEGER, LongName TEXT COLLATE CHINESE_PRC_CI_AS);
CREATE TABLE AAAAAGU (SelfID INTEGER, "Order" INTEGER, Item TEXT COLLATE CHINESE_PRC_CI_AS,
  Formular TEXT COLLATE CHINESE_PRC_CI_AS, Title TEXT COLLATE CHINESE_PRC_CI_AS, Pencent NUMERIC, Col INTEGER);
CREATE TABLE AAAACBK (id INTEGER);
CREATE TABLE FerroDataBaseCW (ID INTEGER PRIMARY KEY, DBName TEXT COLLATE CHINESE_PRC_CI_AS, SetHide INTEGER,
  VirtualDir TEXT COLLATE CHINESE_PRC_CI_AS);
)");
}

// Cells are joined with '|' and rows with ';'. A negative columns keeps every cell; otherwise each
// row is cut to its first columns cells. For rows (1,'a') and (2,NULL), -1 gives "1|a;2|NULL" and
// 1 gives "1;2".
QString renderRows(const tsql::ResultSet &rows, int columns)
{
    QStringList out;
    for (const QVariantList &row : rows.rows) {
        QStringList cells;
        for (int i = 0; i < row.size() && (columns < 0 || i < columns); ++i) {
            const QVariant &v = row[i];
            // Null is tested first, so a null of any type prints as NULL.
            if (v.isNull()) cells << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Bool) cells << QString::number(v.toBool() ? 1 : 0);
            else if (v.metaType() == QMetaType::fromType<Decimal>()) cells << v.value<Decimal>().toString();
            else if (v.typeId() == QMetaType::QDateTime)
                cells << v.toDateTime().toString(v.toDateTime().time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                                                     : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else cells << v.toString();
        }
        out << cells.join(u'|');
    }
    return out.join(u';');
}
