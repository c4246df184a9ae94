#include "DatabaseConnection.h"

#include "Decimal.h"
#include "WalWriteVfs.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace server {

namespace {

// One lock per database file for the writers of this process: a writer that finds the engine's
// write lock taken would sleep in steps of milliseconds before it asks again, while one
// waiting here starts the moment the other commits. Writers of other processes still meet
// at the engine's lock.
std::shared_ptr<FileShare> fileShareOf(const QString &path)
{
    static QMutex guard;
    static QHash<QString, std::weak_ptr<FileShare>> shares;
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return nullptr;
    QMutexLocker locked(&guard);
    std::shared_ptr<FileShare> share = shares.value(file).lock();
    if (!share) {
        share = std::make_shared<FileShare>(file);
        shares.insert(file, share);
    }
    return share;
}

void setResult(sqlite3_context *ctx, const QVariant &v)
{
    switch (storageOf(v)) {
    case Storage::Null:
        sqlite3_result_null(ctx);
        break;
    case Storage::Integer:
        sqlite3_result_int64(ctx, v.toLongLong());
        break;
    case Storage::Real:
        sqlite3_result_double(ctx, v.toDouble());
        break;
    case Storage::Blob: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case Storage::Text: {
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

struct FunctionData {
    SqlFunction function;
    SqlAggregateFactory factory;
    const Database::Connection *connection;
};

void callFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *data = static_cast<const FunctionData *>(sqlite3_user_data(ctx));
    try {
        setResult(ctx, data->function(SqlArgs(argv, argc), *data->connection->owner));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The aggregate's state lives in the engine's per-group memory as a pointer.
SqlAggregate *&aggregateOf(sqlite3_context *ctx, bool make)
{
    static SqlAggregate *none = nullptr;
    auto **slot = static_cast<SqlAggregate **>(sqlite3_aggregate_context(ctx, make ? sizeof(SqlAggregate *) : 0));
    return slot ? *slot : none;
}

void stepAggregate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *data = static_cast<const FunctionData *>(sqlite3_user_data(ctx));
    SqlAggregate *&state = aggregateOf(ctx, true);
    try {
        if (!state)
            state = data->factory().release();
        state->step(SqlArgs(argv, argc));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void finishAggregate(sqlite3_context *ctx)
{
    const auto *data = static_cast<const FunctionData *>(sqlite3_user_data(ctx));
    SqlAggregate *&state = aggregateOf(ctx, false);
    std::unique_ptr<SqlAggregate> owned(state);
    state = nullptr;
    try {
        if (!owned)
            owned = data->factory();
        setResult(ctx, owned->finish());
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

int compareTexts(void *compare, int la, const void *a, int lb, const void *b)
{
    return reinterpret_cast<SqlCollation>(compare)(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
}

void sortKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    thread_local std::string key;
    if (reinterpret_cast<SqlSortKey>(sqlite3_user_data(ctx))(text, length, key))
        sqlite3_result_text(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_value(ctx, argv[0]);
}

SqlAction actionOf(int code)
{
    switch (code) {
    case SQLITE_SELECT: return SqlAction::Select;
    case SQLITE_READ: return SqlAction::Read;
    case SQLITE_RECURSIVE: return SqlAction::Recursive;
    case SQLITE_SAVEPOINT: return SqlAction::Savepoint;
    case SQLITE_FUNCTION: return SqlAction::Function;
    case SQLITE_INSERT: return SqlAction::Insert;
    case SQLITE_UPDATE: return SqlAction::Update;
    case SQLITE_DELETE: return SqlAction::Delete;
    default: return SqlAction::Other;
    }
}

// SQLite names a function in its second text and a table in its first.
int authorize(void *user, int action, const char *first, const char *second, const char *, const char *)
{
    auto *connection = static_cast<Database::Connection *>(user);
    if (connection->ownStatements > 0)
        return SQLITE_OK;
    if (connection->authorizer) {
        const char *detail = action == SQLITE_FUNCTION ? second : first;
        return connection->authorizer(actionOf(action), detail) ? SQLITE_OK : SQLITE_DENY;
    }
    if (!connection->engineGuarded)
        return SQLITE_OK;
    // A schema change reads and writes the engine's tables for itself, in statements it
    // prepares inside the one being prepared.
    if (isSchemaChange(action))
        connection->schemaStatement = true;
    return !connection->schemaStatement && refusedByEngineGuard(action, first, second) ? SQLITE_DENY : SQLITE_OK;
}

// Non-zero stops the running statement.
int pastDeadline(void *user)
{
    return std::chrono::steady_clock::now() > static_cast<const Database::Connection *>(user)->deadline ? 1 : 0;
}

void serverWrite(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *connection = static_cast<const Database::Connection *>(sqlite3_user_data(context));
    sqlite3_result_int(context, connection->serverWrites > 0 ? 1 : 0);
}

} // namespace

// --- Database ---------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    close();
}

Database::Database(Database &&other) noexcept : d(std::move(other.d))
{
    if (d)
        d->owner = this;
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        d = std::move(other.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

void Database::open(const QString &path, bool create)
{
    // Before the engine starts: its memory statistics take one lock of the whole process
    // for every allocation, which serialises connections that should run side by side.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    close();
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, walWriteVfs());
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DbError(QStringLiteral("cannot open %1: %2").arg(path, text), rc);
    }
    d = std::make_unique<Connection>();
    d->db = db;
    d->path = path;
    d->owner = this;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // Client SQL must never load code or reach other files.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_create_function_v2(db, "ledra_server_write", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, d.get(), serverWrite,
                               nullptr, nullptr, nullptr);
    try {
        OwnStatements own(*this);
        // Mapped reads: a book walks a year of lines through two tables, and a system call
        // per page missed in the connection's cache cost a quarter of the time.
        executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                                     "PRAGMA mmap_size=1073741824;"));
    } catch (...) {
        close();
        throw;
    }
    d->file = fileShareOf(path);
    if (d->file)
        d->file->checkpointer.watch(db);
}

void Database::openPostgres(const QString &connection, const QString &database, bool create)
{
    close();
    if (create)
        createPostgresDatabase(connection, database);
    auto pg = std::make_unique<PgConnection>(connection, database);
    d = std::make_unique<Connection>();
    d->pg = std::move(pg);
    d->path = QStringLiteral("postgresql:") + database;
    d->owner = this;
}

void Database::close()
{
    if (d && d->pg) {
        d.reset();
        return;
    }
    if (d) {
        for (sqlite3_stmt *statement : std::as_const(d->cache))
            sqlite3_finalize(statement);
        // The checkpointer stops first when this is the file's last connection, which
        // then folds the log in as it closes.
        sqlite3_wal_hook(d->db, nullptr, nullptr);
        d->file.reset();
        // The functions' data is freed by the engine with the connection.
        sqlite3_close_v2(d->db);
        d.reset();
    }
}

bool Database::isOpen() const
{
    return d != nullptr;
}

Database::Engine Database::engine() const
{
    return d && d->pg ? Engine::PostgreSQL : Engine::SQLite;
}

QString Database::collated(const QString &sql) const
{
    return engine() == Engine::PostgreSQL ? QStringLiteral("ledra_text_key(%1)").arg(sql) : sql;
}

QString Database::collatedLike(const QString &value, const QString &pattern, const QString &escape) const
{
    // On SQLite LIKE is the T-SQL one of the collation (server/tsql Functions).
    if (engine() == Engine::SQLite)
        return QStringLiteral("%1 LIKE %2").arg(value, pattern)
               + (escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + escape);
    return QStringLiteral("tsql_like(%1, %2%3)")
        .arg(value, pattern, escape.isEmpty() ? QString() : QStringLiteral(", ") + escape);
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
    QList<int> scales;   // of exact columns, whose values are stored in units; -1 for others
    for (int i = 0; i < width; ++i) {
        const QString declared = QString::fromUtf8(s.declaredType(i));
        const ExactDeclaration exact = exactDeclaration(declared);
        scales.append(exact.isExact() ? exact.scale : -1);
        packet.fields.append({s.columnName(i), fieldTypeForDeclared(declared), exact.isExact() ? exact.scale : 0});
    }
    while (s.step()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) {
            QVariant value = s.value(i);
            if (scales[i] >= 0 && value.typeId() == QMetaType::LongLong)
                value = QVariant::fromValue(Decimal(value.toLongLong(), scales[i]));
            row.append(std::move(value));
        }
        packet.rows.append(std::move(row));
    }
    alone.commit();
    return packet;
}

qint64 Database::execute(const QString &sql, const QVariantList &binds) const
{
    Statement s(*this, sql.toUtf8());
    s.bindAll(binds);
    AloneWrite alone(*this, s);
    while (s.step()) {
    }
    const qint64 changed = changes();
    alone.commit();
    return changed;
}

void Database::executeScript(const QString &sql) const
{
    if (d->pg)
        return d->pg->runStatements(sql.toUtf8(), d->deadline, d->serverWrites > 0);
    // One statement after the other, each prepared afresh (the guard looks at each alone).
    const QByteArray utf8 = sql.toUtf8();
    const char *next = utf8.constData();
    while (*next) {
        sqlite3_stmt *statement = nullptr;
        d->schemaStatement = false;
        if (sqlite3_prepare_v2(d->db, next, -1, &statement, &next) != SQLITE_OK)
            fail(d->db);
        if (!statement)   // blanks or a comment at the end
            continue;
        const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
        int rc;
        do {
            d->schemaStatement = false;
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE)
            fail(d->db);
    }
}

qint64 Database::changes() const
{
    if (d->pg)
        return d->pg->changes();
    return sqlite3_changes64(d->db);
}

bool Database::inTransaction() const
{
    if (d && d->pg)
        return d->pg->inTransaction();
    return d && !sqlite3_get_autocommit(d->db);
}

int Database::userVersion() const
{
    if (d->pg)
        return d->pg->userVersion();
    OwnStatements own(*this);
    return query(QStringLiteral("PRAGMA user_version")).rows.value(0).value(0).toInt();
}

void Database::setUserVersion(int version) const
{
    if (d->pg)
        return d->pg->setUserVersion(version);
    OwnStatements own(*this);
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

int Database::engineScriptsVersion() const
{
    if (!d->pg)
        throw DbError(QStringLiteral("the engine's scripts are PostgreSQL's"));
    return d->pg->engineScriptsVersion();
}

void Database::setEngineScriptsVersion(int version) const
{
    if (!d->pg)
        throw DbError(QStringLiteral("the engine's scripts are PostgreSQL's"));
    d->pg->setEngineScriptsVersion(version);
}

void Database::setReadOnly() const
{
    if (d->pg)
        return d->pg->runScript("SET default_transaction_read_only = on");
    OwnStatements own(*this);
    executeScript(QStringLiteral("PRAGMA query_only = 1"));
}

bool Database::isReadOnly() const
{
    if (d->pg)
        return query(QStringLiteral("SHOW default_transaction_read_only")).rows.value(0).value(0).toString() == QLatin1String("on");
    OwnStatements own(*this);
    return query(QStringLiteral("PRAGMA query_only")).rows.value(0).value(0).toInt() != 0;
}

void Database::backupTo(const QString &path) const
{
    if (d->pg)
        throw DbError(QStringLiteral("%1 is not copied page by page on PostgreSQL: copy its rows instead").arg(d->path));
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString text = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
        sqlite3_close(target);
        throw DbError(QStringLiteral("cannot make %1: %2").arg(path, text));
    }
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", d->db, "main");
    if (!backup) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        throw DbError(QStringLiteral("cannot back up %1: %2").arg(d->path, text));
    }
    // All pages in one step: the copy is the snapshot of one read transaction.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    const QString text = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close(target);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("backup of %1 failed: %2").arg(d->path, text), rc);
}

void Database::compact() const
{
    if (d->pg)
        return d->pg->runScript("VACUUM");
    // The engine rebuilds the file through a temporary database that it attaches; client
    // SQL stays without attachments.
    sqlite3_limit(d->db, SQLITE_LIMIT_ATTACHED, 1);
    const auto noAttachments = qScopeGuard([this] { sqlite3_limit(d->db, SQLITE_LIMIT_ATTACHED, 0); });
    OwnStatements own(*this);
    executeScript(QStringLiteral("VACUUM"));
}

QStringList Database::integrityProblems(int limit) const
{
    // PostgreSQL checks its pages as it reads them and has no check of a whole database.
    if (d->pg)
        return {};
    OwnStatements own(*this);
    QStringList problems;
    for (const QVariantList &row : query(QStringLiteral("PRAGMA integrity_check(%1)").arg(limit)).rows)
        problems << row.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        problems.clear();
    return problems;
}

int Database::schemaVersion() const
{
    if (d->pg)
        return d->pg->schemaVersion();
    OwnStatements own(*this);
    return query(QStringLiteral("PRAGMA schema_version")).rows.value(0).value(0).toInt();
}

std::optional<unsigned> Database::dataVersion() const
{
    if (d->pg)
        return std::nullopt;
    unsigned version = 0;
    if (sqlite3_file_control(d->db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return version;
}

void Database::registerFunction(const char *name, int argc, SqlFunction function, bool deterministic) const
{
    if (d->pg)   // the PostgreSQL scripts make the database's functions
        return;
    auto *data = new FunctionData{std::move(function), {}, d.get()};
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(d->db, name, argc, flags, data, callFunction, nullptr, nullptr,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail(d->db);
}

void Database::registerAggregate(const char *name, int argc, SqlAggregateFactory factory) const
{
    if (d->pg)   // the PostgreSQL scripts make the database's functions
        return;
    auto *data = new FunctionData{{}, std::move(factory), d.get()};
    if (sqlite3_create_function_v2(d->db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, nullptr,
                                   stepAggregate, finishAggregate,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail(d->db);
}

void Database::registerCollation(const char *name, SqlCollation compare) const
{
    if (d->pg)   // the PostgreSQL scripts make the database's functions
        return;
    if (sqlite3_create_collation(d->db, name, SQLITE_UTF8, reinterpret_cast<void *>(compare), compareTexts) != SQLITE_OK)
        fail(d->db);
}

void Database::registerSortKey(const char *name, SqlSortKey key) const
{
    if (d->pg)   // the PostgreSQL scripts make the database's functions
        return;
    if (sqlite3_create_function_v2(d->db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   reinterpret_cast<void *>(key), sortKey, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        fail(d->db);
}

void Database::setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name) const
{
    // PostgreSQL cannot ask us about each table a statement touches: statements that need
    // the rules are refused there rather than run without them.
    if (d->pg && authorizer)
        throw DbError(QStringLiteral("statements under an authorizer do not run on PostgreSQL yet"), SQLITE_AUTH);
    d->authorizer = std::move(authorizer);
    d->authorizerName = d->authorizer ? name : QByteArray();
    if (d->authorizer)
        installAuthorizer(*d);
}

void installAuthorizer(Database::Connection &connection)
{
    // Installed once and left in place: installing or removing one makes the engine prepare
    // every statement again, the kept ones too. Without rules it lets everything through
    // (but what the guard refuses); statements are kept under the rules' name (see Statement).
    if (!connection.authorizerInstalled) {
        sqlite3_set_authorizer(connection.db, authorize, &connection);
        connection.authorizerInstalled = true;
    }
}

bool Database::isKeyword(const QByteArray &word)
{
    return sqlite3_keyword_check(word.constData(), int(word.size())) != 0;
}

// --- TimeLimit ---------------------------------------------------------------------------

TimeLimit::TimeLimit(const Database &db, int seconds)
    : TimeLimit(db, std::chrono::steady_clock::now() + std::chrono::seconds(seconds))
{
}

TimeLimit::TimeLimit(const Database &db, std::chrono::steady_clock::time_point deadline)
    : m_db(db), m_previous(db.d->deadline)
{
    static_assert(kInterruptedCode == SQLITE_INTERRUPT);
    // The clock is asked every few thousand steps of the engine: cheap, and still prompt.
    constexpr int kStepsBetweenChecks = 10000;
    // One inside another (a procedure that runs client text) keeps the earlier end.
    const bool nested = m_previous != std::chrono::steady_clock::time_point{};
    db.d->deadline = nested ? std::min(m_previous, deadline) : deadline;
    if (db.d->pg)   // its statements run under statement_timeout (see PgConnection::run)
        return;
    sqlite3_progress_handler(db.d->db, kStepsBetweenChecks, pastDeadline, db.d.get());
}

TimeLimit::~TimeLimit()
{
    m_db.d->deadline = m_previous;
    if (m_previous == std::chrono::steady_clock::time_point{} && !m_db.d->pg)
        sqlite3_progress_handler(m_db.d->db, 0, nullptr, nullptr);
}

} // namespace server
