// Database and TimeLimit: what both engines share, the rest handed to the connection's
// engine (DatabaseEngine.h).

#include "DatabaseConnection.h"

#include "PostgresEngine.h"
#include "SqliteEngine.h"

#include "Decimal.h"
#include "ResultCodes.h"
#include "ResultMessages.h"

#include <QHash>

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace server {

// --- Database ---------------------------------------------------------------------------

Database::Database() = default;

// Before closing, the connection may be handed on instead. This happens only if a recycler is
// armed, no named lock is held, no read-only mark is set and the engine reports idle. The
// connection moves into a fresh Database, `kept`, so the recycler receives a whole object. If the
// recycler throws, `kept` still owns the connection and closes it when the catch block ends.
Database::~Database()
{
    if (d && d->recycle && d->namedLocks == 0 && !d->readOnly && d->engine->idle()) {
        // The recycler is moved out of the connection before the hand-over. This leaves the
        // connection unarmed, so its next owner closes it unless recycleWith is called again. It
        // also stops `kept`'s own destructor from recycling a second time when the recycler
        // throws.
        const Recycler recycle = std::move(d->recycle);
        Database kept;
        kept.d = std::move(d);
        // Every holder of a Connection sets owner to itself, as the move constructor and move
        // assignment do, so owner always names the Database that holds d.
        kept.d->owner = &kept;
        try {
            recycle(std::move(kept));
        } catch (...) {
            // not kept: it closes as any other
        }
    }
    // After a hand-over, d is already null and this does nothing; otherwise the connection closes
    // here.
    close();
}

void Database::recycleWith(Recycler recycle) const
{
    // Recycling needs an open database, since d is not checked here.
    d->recycle = std::move(recycle);
}

bool Database::idle() const
{
    // A closed database is never idle.
    return d && d->engine->idle();
}

Database::Database(Database &&other) noexcept : d(std::move(other.d))
{
    if (d)
        d->owner = this;
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        // The current connection closes before the other's is taken. The self check keeps `db =
        // std::move(db)` from closing the connection it would then take.
        close();
        d = std::move(other.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

void Database::open(const QString &path, bool create)
{
    // Any connection open before is closed first. If the engine's constructor throws, this object
    // stays closed, because d is assigned only once the engine is built.
    close();
    auto connection = std::make_unique<Connection>();
    connection->path = path;
    connection->owner = this;
    connection->engine = std::make_unique<SqliteEngine>(*connection, path, create);
    d = std::move(connection);
}

void Database::openPostgres(const QString &connection, const QString &database, bool create)
{
    close();
    auto opened = std::make_unique<Connection>();
    // path() answers this form, e.g. "postgresql:ledger" for the database "ledger".
    opened->path = QStringLiteral("postgresql:") + database;
    opened->owner = this;
    opened->engine = std::make_unique<PostgresEngine>(*opened, connection, database, create);
    d = std::move(opened);
}

void Database::close()
{
    d.reset();
}

bool Database::isOpen() const
{
    return d != nullptr;
}

Database::Engine Database::engine() const
{
    // A closed Database answers SQLite.
    return d ? d->engine->kind() : Engine::SQLite;
}

int DbError::refusalCode() const
{
    // Duplicate and Busy are decided by the fault alone, so they map the same on either engine and
    // for a failure the server raised itself. Any other failure with no engine answers 0.
    if (isDuplicate())
        return resultcode::kRowExists;
    if (isBusy())
        return resultcode::kDataBusy;
    if (m_engine == DbEngine::SQLite) {
        switch (m_code) {
        case SQLITE_CONSTRAINT_FOREIGNKEY: return resultcode::kReferenceBroken;
        case SQLITE_CONSTRAINT_NOTNULL: return resultcode::kRequiredEmpty;
        case SQLITE_CONSTRAINT_CHECK: return resultcode::kRuleBroken;
        case SQLITE_TOOBIG: return resultcode::kValueTooLong;
        case kSqlitePatternRefused: return resultcode::kPatternRefused;
        default: break;
        }
    } else if (m_engine == DbEngine::PostgreSQL) {
        // The map is built once and shared. An SQLSTATE not in it, such as "40001", answers 0, so
        // clientText falls back to the engine's text.
        static const QHash<QByteArray, int> codes{
            {"23503", resultcode::kReferenceBroken},   // foreign_key_violation
            {"23502", resultcode::kRequiredEmpty},     // not_null_violation
            {"23514", resultcode::kRuleBroken},        // check_violation
            {"22001", resultcode::kValueTooLong},      // string_data_right_truncation
            {"2201B", resultcode::kPatternRefused},    // invalid_regular_expression: also one too complex to run
        };
        return codes.value(m_sqlState, 0);
    }
    return 0;
}

QString DbError::clientText() const
{
    const int code = refusalCode();
    // For example, a PostgreSQL failure with state "23502" gives kRequiredEmpty's message instead
    // of the engine's words.
    return code != 0 ? resultcode::message(code) : text();
}

SqlDialect Database::dialect() const
{
    // These forwarders dereference d unchecked: they require an open database.
    return d->engine->dialect();
}

bool Database::statementsAreRoundTrips() const
{
    return d->engine->statementsAreRoundTrips();
}

bool Database::authorizesEachTable() const
{
    return d->engine->authorizesEachTable();
}

bool Database::copiesPageByPage() const
{
    return d->engine->copiesPageByPage();
}

QString Database::collated(const QString &sql) const
{
    return d->engine->collated(sql);
}

QString Database::collatedLike(const QString &value, const QString &pattern, const QString &escape) const
{
    return d->engine->collatedLike(value, pattern, escape);
}

QString Database::path() const
{
    return d ? d->path : QString();
}

wire::DataPacket Database::query(const QString &sql, const QVariantList &binds) const
{
    Statement s(*this, sql.toUtf8());
    s.bindAll(binds);
    AloneWrite alone(*this, s);   // a write with RETURNING
    wire::DataPacket packet;
    const int width = s.columnCount();
    // Exact columns get their scale here. A column declared decimal(10,2) gets 2, so a stored
    // integer 1234 is read as Decimal(1234, 2), that is 12.34.
    QList<int> scales;   // of exact columns, whose values are stored in units; -1 for others
    for (int i = 0; i < width; ++i) {
        const QString declared = QString::fromUtf8(s.declaredType(i));
        const ExactDeclaration exact = exactDeclaration(declared);
        scales.append(exact.isExact() ? exact.scale : -1);
        // Non-exact columns report scale 0 in the packet but keep -1 in scales, so their integers
        // are never turned into Decimal.
        packet.fields.append({s.columnName(i), fieldTypeForDeclared(declared), exact.isExact() ? exact.scale : 0});
    }
    while (s.step()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) {
            QVariant value = s.value(i);
            // Only a LongLong is rescaled. A null stays null, and a value the engine already
            // answers as something else passes unchanged.
            if (scales[i] >= 0 && value.typeId() == QMetaType::LongLong)
                value = QVariant::fromValue(Decimal(value.toLongLong(), scales[i]));
            row.append(std::move(value));
        }
        packet.rows.append(std::move(row));
    }
    // The commit comes only after every row has been stepped, since rows of a RETURNING write come
    // out while it runs.
    alone.commit();
    return packet;
}

qint64 Database::execute(const QString &sql, const QVariantList &binds) const
{
    Statement s(*this, sql.toUtf8());
    s.bindAll(binds);
    AloneWrite alone(*this, s);
    // Stepping to the end runs the whole statement. Rows it answers are dropped.
    while (s.step()) {
    }
    // The change count is read before commit, while it still belongs to this statement.
    const qint64 changed = changes();
    alone.commit();
    return changed;
}

void Database::executeScript(const QString &sql) const
{
    d->engine->executeScript(sql);
}

qint64 Database::changes() const
{
    return d->engine->changes();
}

bool Database::inTransaction() const
{
    return d && d->engine->inTransaction();
}

int Database::userVersion() const
{
    return d->engine->userVersion();
}

void Database::setUserVersion(int version) const
{
    d->engine->setUserVersion(version);
}

int Database::engineScriptsVersion() const
{
    return d->engine->engineScriptsVersion();
}

void Database::setEngineScriptsVersion(int version) const
{
    d->engine->setEngineScriptsVersion(version);
}

void Database::setReadOnly() const
{
    d->engine->setReadOnly();
    // The mark is set only once the engine has accepted read-only. The destructor reads it to
    // refuse recycling a connection that can no longer write.
    d->readOnly = true;
}

bool Database::isReadOnly() const
{
    return d->engine->isReadOnly();
}

void Database::backupTo(const QString &path) const
{
    d->engine->backupTo(path);
}

void Database::compact() const
{
    d->engine->compact();
}

QStringList Database::integrityProblems(int limit) const
{
    return d->engine->integrityProblems(limit);
}

int Database::schemaVersion() const
{
    return d->engine->schemaVersion();
}

std::optional<unsigned> Database::dataVersion() const
{
    return d->engine->dataVersion();
}

void Database::registerFunction(const char *name, int argc, SqlFunction function, bool deterministic) const
{
    d->engine->registerFunction(name, argc, std::move(function), deterministic);
}

void Database::registerAggregate(const char *name, int argc, SqlAggregateFactory factory) const
{
    d->engine->registerAggregate(name, argc, std::move(factory));
}

void Database::registerCollation(const char *name, SqlCollation compare) const
{
    d->engine->registerCollation(name, compare);
}

void Database::registerSortKey(const char *name, SqlSortKey key) const
{
    d->engine->registerSortKey(name, key);
}

void Database::setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name) const
{
    d->engine->setAuthorizer(std::move(authorizer), name);
}

// --- TimeLimit ---------------------------------------------------------------------------

TimeLimit::TimeLimit(const Database &db, int seconds)
    : TimeLimit(db, std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
{
}

TimeLimit::TimeLimit(const Database &db, std::chrono::steady_clock::time_point deadline)
    : m_db(db), m_previous(db.d->deadline)
{
    // One inside another (a procedure that runs client text) keeps the earlier end.
    const bool nested = m_previous != std::chrono::steady_clock::time_point{};
    // A default time_point means no limit is set. For example, an outer limit ending at now+30s
    // stays in force under an inner one asking for now+60s.
    db.d->deadline = nested ? std::min(m_previous, deadline) : deadline;
    db.d->engine->watchDeadline(true);
}

TimeLimit::~TimeLimit()
{
    m_db.d->deadline = m_previous;
    // Only the outermost limit stops the engine's watch. Nested limits must therefore end in
    // reverse order of their making, as scoped objects do.
    if (m_previous == std::chrono::steady_clock::time_point{})
        m_db.d->engine->watchDeadline(false);
}

} // namespace server
