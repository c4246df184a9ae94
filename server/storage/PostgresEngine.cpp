// The PostgreSQL engine: statements, transactions, versions, locks of names and what a copy
// of a whole database needs, over one PgConnection.

#include "PostgresEngine.h"

#include "PostgresSchema.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <utility>

namespace server {

namespace {

// One writer at a time in a database, of any process, as SQLite's write lock has it: a
// lock of the database held to the transaction's end (released by COMMIT and ROLLBACK),
// waited for up to lock_timeout (then busy). Writers then never fail at commit for having
// read what another changed, as they would under SERIALIZABLE, and need no retry. A writer
// inside a reader takes it too; a row another writer changed since the reader's snapshot
// then fails as busy (40001), as SQLite refuses such a reader its upgrade.
constexpr char kWriteLock[] = "; SELECT pg_advisory_xact_lock(7291045022)";
// A reader sees one snapshot throughout, as a SQLite read transaction does.
constexpr char kBeginRead[] = "BEGIN ISOLATION LEVEL REPEATABLE READ";
constexpr char kRollbackNested[] = "ROLLBACK TO SAVEPOINT ledra_nested; RELEASE SAVEPOINT ledra_nested";
// A cursor's transaction reads one snapshot, as the statement alone would. Its plan is made
// for the first rows to come soon (PostgreSQL's cursor_tuple_fraction).
constexpr char kBeginCursor[] = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
constexpr char kCursor[] = "ledra_rows";
// Rows a round trip: a screen or so first, for the first rows to come soon; then enough that
// the round trips cost little beside the rows.
constexpr int kFirstBatchRows = 500;
constexpr int kBatchRows = 5000;

// A name's key among the database's advisory locks: 64 bits of its SHA-256, so that names
// meet the key of the write lock or each other by chance alone.
qint64 lockKey(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

// The identity columns of a table of the current schema: name, then its sequence.
constexpr char kIdentities[] = "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                               "WHERE c.relnamespace = current_schema()::regnamespace AND lower(c.relname) = lower(?) "
                               "AND a.attidentity <> ''";

} // namespace

// --- PostgresStatement -------------------------------------------------------------------

PostgresStatement::PostgresStatement(PostgresEngine &engine, const QByteArray &sql) : m_engine(engine), m_written(sql)
{
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("empty statement"));
    const PostgresEngine::PlaceholderText &text = engine.placeholderText(sql);
    m_sql = text.sql;
    m_values.resize(text.placeholders);
}

PostgresStatement::~PostgresStatement()
{
    try {
        closeCursor();
    } catch (const DbError &) {
        // the connection is gone: so is the cursor
    }
}

const PGresult *PostgresStatement::ran() const
{
    if (!m_result) {
        PgConnection &pg = m_engine.pg(this);
        m_row = -1;
        if (m_inBatches && (!pg.inTransaction() || m_engine.m_reading) && openCursor())
            return m_result.get();
        const Database::Connection &c = m_engine.m_shared;
        m_result = pg.run(m_sql, m_values, c.deadline, c.serverWrites > 0);
    }
    return m_result.get();
}

const PGresult *PostgresStatement::columns() const
{
    ran();
    return m_described ? m_described.get() : m_result.get();
}

bool PostgresStatement::openCursor() const
{
    PgConnection &pg = *m_engine.m_pg;
    const Database::Connection &c = m_engine.m_shared;
    m_ownsTransaction = !pg.inTransaction();
    if (m_ownsTransaction)
        pg.control(kBeginCursor);
    m_cursorOpen = true;
    m_engine.m_batched = this;
    try {
        pg.run(QByteArray("DECLARE ") + kCursor + " NO SCROLL CURSOR FOR " + m_sql, m_values, c.deadline,
               c.serverWrites > 0);
    } catch (const DbError &) {
        // Not a query a cursor takes (or a faulty one): it runs whole, and says so itself.
        m_cursorOpen = false;
        m_engine.m_batched = nullptr;
        if (m_ownsTransaction)
            pg.control("COMMIT");
        return false;
    }
    try {
        m_described = pg.describeCursor(kCursor);
        fetchBatch();
    } catch (...) {
        closeCursor();
        throw;
    }
    return true;
}

void PostgresStatement::fetchBatch() const
{
    const Database::Connection &c = m_engine.m_shared;
    PgConnection &pg = *m_engine.m_pg;
    const bool first = !m_result;
    const int asked = first ? kFirstBatchRows : kBatchRows;
    const QByteArray next = QByteArray("FETCH ") + QByteArray::number(kBatchRows) + " FROM " + kCursor;
    try {
        if (m_ahead) {
            m_ahead = false;
            m_result = pg.receive();
        } else {
            m_result = pg.run(QByteArray("FETCH ") + QByteArray::number(asked) + " FROM " + kCursor, {}, c.deadline,
                              c.serverWrites > 0);
        }
        m_row = -1;
        if (PQntuples(m_result.get()) < asked) {
            closeCursor();
        } else if (m_ownsTransaction && !first) {
            // Not after the first: the caller may still read the columns' names then.
            pg.send(next);
            m_ahead = true;
        }
    } catch (...) {
        closeCursor();
        throw;
    }
}

void PostgresStatement::landAhead() const
{
    if (!m_ahead)
        return;
    m_ahead = false;
    try {
        m_rest.push_back(m_engine.m_pg->receive());
    } catch (...) {
        closeCursor();
        throw;
    }
}

void PostgresStatement::readRest() const
{
    landAhead();
    if (!m_cursorOpen)
        return;
    const Database::Connection &c = m_engine.m_shared;
    try {
        m_rest.push_back(m_engine.m_pg->run(QByteArray("FETCH ALL FROM ") + kCursor, {}, c.deadline, c.serverWrites > 0));
    } catch (...) {
        closeCursor();
        throw;
    }
    closeCursor();
}

void PostgresStatement::closeCursor() const
{
    if (!m_cursorOpen)
        return;
    m_cursorOpen = false;
    m_engine.m_batched = nullptr;
    if (std::exchange(m_ahead, false)) {
        try {
            m_engine.m_pg->receive();   // rows no one will read
        } catch (const DbError &) {
            // the commit below ends what failed
        }
    }
    // Nothing was written: its own transaction commits; in the caller's the name is freed.
    m_engine.m_pg->control(m_ownsTransaction ? QByteArray("COMMIT") : QByteArray("CLOSE ") + kCursor);
}

void PostgresStatement::keepTransaction() const
{
    m_ownsTransaction = true;
}

bool PostgresStatement::onRow() const
{
    return m_result && m_row >= 0 && m_row < PQntuples(m_result.get());
}

int PostgresStatement::parameterCount() const
{
    return int(m_values.size());
}

int PostgresStatement::parameterIndex(const char *) const
{
    return 0;   // PostgreSQL numbers its parameters only
}

void PostgresStatement::bind(int index, const QVariant &value)
{
    if (index < 1 || index > m_values.size())
        throw DbError(QStringLiteral("no parameter %1").arg(index));
    m_values[index - 1] = value;
    closeCursor();
    m_result.reset();
    m_rest.clear();
    m_described.reset();
}

bool PostgresStatement::writesAlone() const
{
    return false;   // its own locks order the writers
}

bool PostgresStatement::step()
{
    // Run first: running starts the row count afresh, before this step moves it on.
    const int rows = PQntuples(ran());
    if (++m_row < rows)
        return true;
    if (!m_rest.empty()) {
        m_result = std::move(m_rest.front());
        m_rest.pop_front();
    } else if (m_cursorOpen)
        fetchBatch();
    else
        return false;
    m_row = 0;
    return m_row < PQntuples(m_result.get());
}

int PostgresStatement::columnCount() const
{
    return PQnfields(columns());
}

QString PostgresStatement::columnName(int column) const
{
    const PGresult *described = columns();
    landAhead();   // the catalog may be asked
    return m_engine.m_pg->columnName(described, column, m_written);
}

QByteArray PostgresStatement::declaredType(int column) const
{
    const PGresult *described = columns();
    landAhead();
    return m_engine.m_pg->declaredType(described, column);
}

QVariant PostgresStatement::value(int column) const
{
    return onRow() ? valueOf(m_result.get(), m_row, column) : QVariant();
}

SqlValue::Type PostgresStatement::columnType(int column) const
{
    return cell(column).type;
}

qint64 PostgresStatement::int64(int column) const
{
    return value(column).toLongLong();
}

double PostgresStatement::real(int column) const
{
    return value(column).toDouble();
}

QByteArrayView PostgresStatement::utf8(int column) const
{
    // The text PostgreSQL sent, valid while the result lives.
    if (!onRow())
        return {};
    return QByteArrayView(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
}

SqlCell PostgresStatement::cell(int column) const
{
    return onRow() ? cellOf(m_result.get(), m_row, column) : SqlCell();
}

// --- PostgresEngine ----------------------------------------------------------------------

PostgresEngine::PostgresEngine(Database::Connection &shared, const QString &connection, const QString &database,
                               bool create)
    : m_shared(shared)
{
    if (create)
        createPostgresDatabase(connection, database);
    m_pg = std::make_unique<PgConnection>(connection, database);
}

PgResult PostgresEngine::run(const QByteArray &sql, const QVariantList &params)
{
    return pg().run(sql, params, m_shared.deadline);
}

const PostgresEngine::PlaceholderText &PostgresEngine::placeholderText(const QByteArray &sql)
{
    constexpr qsizetype kMostKept = 500;
    if (const auto known = m_placeholderTexts.constFind(sql); known != m_placeholderTexts.constEnd())
        return *known;
    if (m_placeholderTexts.size() >= kMostKept)
        m_placeholderTexts.clear();
    PlaceholderText text;
    text.sql = postgresText(sql, &text.placeholders);
    return *m_placeholderTexts.insert(sql, std::move(text));
}

PgConnection &PostgresEngine::pg(const PostgresStatement *reader) const
{
    if (m_batched && m_batched != reader)
        m_batched->readRest();
    return *m_pg;
}

EngineStatement *PostgresEngine::prepare(const QByteArray &sql)
{
    return new PostgresStatement(*this, sql);
}

void PostgresEngine::finish(EngineStatement *statement)
{
    delete statement;   // PgConnection keeps what it prepared
}

void PostgresEngine::executeScript(const QString &sql)
{
    pg().runStatements(sql.toUtf8(), m_shared.deadline, m_shared.serverWrites > 0);
}

qint64 PostgresEngine::changes() const
{
    return m_pg->changes();
}

bool PostgresEngine::inTransaction() const
{
    return pg().inTransaction();
}

bool PostgresEngine::idle()
{
    return m_pg->idle();
}

QString PostgresEngine::collated(const QString &sql) const
{
    return QStringLiteral("ledra_text_key(%1)").arg(sql);
}

QString PostgresEngine::collatedLike(const QString &value, const QString &pattern, const QString &escape) const
{
    return QStringLiteral("tsql_like(%1, %2%3)")
        .arg(value, pattern, escape.isEmpty() ? QString() : QStringLiteral(", ") + escape);
}

void PostgresEngine::begin(Transaction::Kind kind, bool nested)
{
    const QByteArray begin = nested ? "SAVEPOINT ledra_nested" : kind == Transaction::Write ? "BEGIN" : kBeginRead;
    try {
        pg().control(kind == Transaction::Write ? begin + kWriteLock : begin);
        if (!nested)
            m_reading = kind == Transaction::Read;
    } catch (const DbError &) {
        // Back to where it was: the enclosing transaction goes on, or none is left open.
        if (pg().inTransaction())
            pg().control(nested ? kRollbackNested : "ROLLBACK");
        throw;
    }
}

void PostgresEngine::commit(bool nested)
{
    // A reader's statement still reading keeps its snapshot, as on SQLite: the transaction
    // ends with its cursor.
    if (!nested && m_reading && m_batched && !m_pg->transactionFailed()) {
        m_reading = false;
        m_batched->keepTransaction();
        return;
    }
    // COMMIT of a failed transaction rolls it back without a word.
    if (pg().transactionFailed())
        throw DbError(QStringLiteral("the transaction failed and cannot commit"));
    pg().control(nested ? "RELEASE SAVEPOINT ledra_nested" : "COMMIT");
    if (!nested)
        m_reading = false;
}

void PostgresEngine::rollback(bool nested)
{
    if (!nested)
        m_reading = false;
    try {
        pg().control(nested ? kRollbackNested : "ROLLBACK");
    } catch (const DbError &) {
        // the connection is gone: so is the transaction
    }
}

void PostgresEngine::watchDeadline(bool)
{
    // Its statements run under statement_timeout (see PgConnection::run).
}

int PostgresEngine::userVersion()
{
    return pg().userVersion();
}

void PostgresEngine::setUserVersion(int version)
{
    pg().setUserVersion(version);
}

int PostgresEngine::engineScriptsVersion()
{
    return pg().engineScriptsVersion();
}

void PostgresEngine::setEngineScriptsVersion(int version)
{
    pg().setEngineScriptsVersion(version);
}

void PostgresEngine::setReadOnly()
{
    pg().runScript("SET default_transaction_read_only = on");
}

bool PostgresEngine::isReadOnly()
{
    return db().query(QStringLiteral("SHOW default_transaction_read_only")).rows.value(0).value(0).toString()
        == QLatin1String("on");
}

void PostgresEngine::backupTo(const QString &)
{
    throw DbError(QStringLiteral("%1 is not copied page by page on PostgreSQL: copy its rows instead").arg(m_shared.path));
}

QStringList PostgresEngine::integrityProblems(int)
{
    return {};   // PostgreSQL checks its pages as it reads them and has no check of a whole database
}

void PostgresEngine::compact()
{
    pg().runScript("VACUUM");
}

void PostgresEngine::identitiesPastTheirRows()
{
    executeScript(PostgresSchema::identitiesPastTheirRows());
}

int PostgresEngine::schemaVersion()
{
    return pg().schemaVersion();
}

std::optional<unsigned> PostgresEngine::dataVersion()
{
    return std::nullopt;   // PostgreSQL tells no version of its data
}

std::optional<unsigned> PostgresEngine::readSnapshot()
{
    return std::nullopt;   // nothing is kept per snapshot here
}

qint64 PostgresEngine::lastInsertId()
{
    return pg().lastInsertId();
}

bool PostgresEngine::tableExists(const QString &name)
{
    return pg().tableExists(name);
}

QStringList PostgresEngine::tableNames(bool withViews)
{
    return pg().tableNames(withViews);
}

QList<Database::Column> PostgresEngine::columns(const QString &table)
{
    return pg().columns(table);
}

qint64 PostgresEngine::nextInSequence(const QString &name, qint64 floor, qint64 count)
{
    return pg().nextInSequence(name, floor, count, m_shared.deadline);
}

qint64 PostgresEngine::nextInWatchedSequence(const QString &name)
{
    return pg().nextInSequence(name, 0, 1, m_shared.deadline, true);
}

qint64 PostgresEngine::watchedSequenceValue(const QString &name)
{
    return pg().watchedSequenceValue(name);
}

bool PostgresEngine::checkpoint()
{
    return true;   // PostgreSQL folds its log in by itself (forcing it takes a superuser)
}

void PostgresEngine::guardEngineSql()
{
    // PostgreSQL refuses SQLite's own objects by itself.
}

// --- locks of names: the session's advisory locks ----------------------------------------

void PostgresEngine::lockName(const QString &name, Database::LockMode mode, std::optional<std::chrono::milliseconds> wait)
{
    const auto setWait = [this](qint64 ms) { pg().runScript("SET lock_timeout = " + QByteArray::number(ms)); };
    if (wait)
        setWait(wait->count());
    try {
        run(mode == Database::LockMode::Shared ? "SELECT pg_advisory_lock_shared($1)" : "SELECT pg_advisory_lock($1)",
            {lockKey(name)});
    } catch (const DbError &) {
        // A failed transaction takes the setting back with its rollback.
        if (wait && !pg().transactionFailed())
            setWait(kBusyTimeoutMs);
        throw;
    }
    if (wait)
        setWait(kBusyTimeoutMs);
}

bool PostgresEngine::tryLockName(const QString &name, Database::LockMode mode)
{
    const PgResult result = run(mode == Database::LockMode::Shared ? "SELECT pg_try_advisory_lock_shared($1)"
                                                                    : "SELECT pg_try_advisory_lock($1)",
                                {lockKey(name)});
    return PQgetvalue(result.get(), 0, 0)[0] == 't';
}

void PostgresEngine::unlockName(const QString &name, Database::LockMode mode)
{
    run(mode == Database::LockMode::Shared ? "SELECT pg_advisory_unlock_shared($1)" : "SELECT pg_advisory_unlock($1)",
        {lockKey(name)});
}

// --- SQL extensions: the scripts of schema/postgresql make the database's functions ------

void PostgresEngine::registerFunction(const char *, int, SqlFunction, bool) {}

void PostgresEngine::registerAggregate(const char *, int, SqlAggregateFactory) {}

void PostgresEngine::registerCollation(const char *, SqlCollation) {}

void PostgresEngine::registerSortKey(const char *, SqlSortKey) {}

void PostgresEngine::setAuthorizer(SqlAuthorizer authorizer, const QByteArray &)
{
    // PostgreSQL cannot ask us about each table a statement touches: statements that need
    // the rules are refused there rather than run without them.
    if (authorizer)
        throw DbError(QStringLiteral("statements under an authorizer do not run on PostgreSQL yet"), DbError::Fault::Denied);
}

// --- copies of whole databases -----------------------------------------------------------

QStringList PostgresEngine::referencedTables(const QString &table)
{
    return textsOf(db().query(QStringLiteral("SELECT DISTINCT lower(p.relname) FROM pg_catalog.pg_constraint k "
                                             "JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
                                             "JOIN pg_catalog.pg_class p ON p.oid = k.confrelid "
                                             "WHERE k.contype = 'f' AND c.relnamespace = current_schema()::regnamespace "
                                             "AND lower(c.relname) = lower(?)"),
                              {table}));
}

// The triggers are disabled and enabled again.
QStringList PostgresEngine::silenceTriggers(const QStringList &tables)
{
    QStringList again;
    for (const QString &t : tables) {
        db().execute(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(quotedName(t)));
        again << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(quotedName(t));
    }
    return again;
}

// The indexes of the schema's tables that no constraint owns (keys need theirs): the
// collated and expression indexes, each of which a row written would compute its key for
// and move through; and the foreign keys.
QStringList PostgresEngine::setIndexesAside(const QStringList &tables)
{
    QStringList folded;
    for (const QString &t : tables)
        folded << t.toLower();
    const wire::DataPacket indexes = db().query(
        QStringLiteral("SELECT quote_ident(x.relname), pg_get_indexdef(i.indexrelid), lower(c.relname) "
                       "FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class x ON x.oid = i.indexrelid "
                       "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
                       "WHERE c.relnamespace = current_schema()::regnamespace "
                       "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conindid = i.indexrelid) "
                       "ORDER BY x.oid"));
    QStringList again;
    for (const QVariantList &index : indexes.rows) {
        if (!folded.contains(index.value(2).toString()))
            continue;
        db().execute(QStringLiteral("DROP INDEX %1").arg(index.value(0).toString()));
        again << index.value(1).toString();
    }
    // Foreign keys check each row written by a query of their own; made again, they check
    // all rows by one join.
    const wire::DataPacket foreignKeys = db().query(
        QStringLiteral("SELECT quote_ident(c.relname), quote_ident(k.conname), pg_get_constraintdef(k.oid), lower(c.relname) "
                       "FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid = k.conrelid "
                       "WHERE k.contype = 'f' AND c.relnamespace = current_schema()::regnamespace ORDER BY k.oid"));
    for (const QVariantList &key : foreignKeys.rows) {
        if (!folded.contains(key.value(3).toString()))
            continue;
        const QString table = key.value(0).toString(), name = key.value(1).toString();
        db().execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, name));
        again << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(table, name, key.value(2).toString());
    }
    return again;
}

namespace {

// Rows into one table by COPY FROM STDIN: no statement to parse and plan per handful of
// rows, and no savepoint per statement.
class PostgresCopySink final : public CopyTextSink {
public:
    PostgresCopySink(PgConnection &pg, const QByteArray &copy) : m_pg(pg) { pg.startCopyIn(copy); }
    ~PostgresCopySink() override
    {
        if (!m_ended)
            m_pg.abandonCopyIn();
    }
    void write(QByteArrayView rows) override { m_pg.putCopyData(rows); }
    qint64 finish() override
    {
        m_ended = true;
        return m_pg.endCopyIn();
    }

private:
    PgConnection &m_pg;
    bool m_ended = false;
};

QByteArray copyStatement(const QString &table, const QList<CopyColumn> &columns, const char *direction)
{
    return postgresText(QStringLiteral("COPY %1 (%2) %3").arg(quotedName(table), quotedColumnNames(columns), QLatin1String(direction)).toUtf8(),
                        nullptr);
}

} // namespace

void PostgresEngine::readCopyText(const QString &table, const QList<CopyColumn> &columns, CopyTextSink &sink)
{
    pg().copyOut(copyStatement(table, columns, "TO STDOUT"), [&](QByteArrayView row) { sink.write(row); });
}

std::unique_ptr<CopyTextSink> PostgresEngine::copyTextInto(const QString &table, const QList<CopyColumn> &columns)
{
    return std::make_unique<PostgresCopySink>(pg(), copyStatement(table, columns, "FROM STDIN"));
}

// PostgreSQL keeps it in the identity's sequence.
qint64 PostgresEngine::identityHighWater(const QString &table)
{
    return db().query(QStringLiteral("SELECT coalesce(max(pg_sequence_last_value(pg_get_serial_sequence(quote_ident(c.relname), "
                                     "a.attname)::regclass)), 0) ")
                          + QLatin1String(kIdentities),
                      {table})
        .rows.value(0).value(0).toLongLong();
}

void PostgresEngine::advanceIdentities(const QString &table, qint64 highWater)
{
    const wire::DataPacket identities = db().query(
        QStringLiteral("SELECT a.attname, pg_get_serial_sequence(quote_ident(c.relname), a.attname) ") + QLatin1String(kIdentities),
        {table});
    for (const QVariantList &identity : identities.rows) {
        const qint64 largest = db().query(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                              .arg(quotedName(identity.value(0).toString()), quotedName(table)))
                                   .rows.value(0).value(0).toLongLong();
        const qint64 past = std::max(largest, highWater);
        if (past > 0)
            db().query(QStringLiteral("SELECT setval(?::regclass, greatest(?, coalesce(pg_sequence_last_value(?::regclass), 0)))"),
                       {identity.value(1), past, identity.value(1)});
    }
}

} // namespace server
