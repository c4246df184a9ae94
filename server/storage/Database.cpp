#include "Database.h"

#include "Decimal.h"
#include "WalCheckpointer.h"
#include "WalWriteVfs.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <utility>

namespace server {

// Writers of the file in this process queue at writeLock (see Transaction); its log is
// checkpointed off their path.
struct FileShare {
    explicit FileShare(const QString &file) : checkpointer(file.toUtf8(), writeLock) {}
    QMutex writeLock;
    WalCheckpointer checkpointer;
};

struct Database::Connection {
    sqlite3 *db = nullptr;
    QString path;
    const Database *owner = nullptr;   // follows moves, for the SQL functions' callbacks
    int serverWrites = 0;              // read by ledra_server_write()
    SqlAuthorizer authorizer;
    QByteArray authorizerName;   // statements prepared under a named authorizer are kept too
    bool authorizerInstalled = false;
    std::chrono::steady_clock::time_point deadline;   // of a TimeLimit
    // Statements kept for the next use of the same text (the server's own statements and
    // the clients' queries repeat on every request), under the name of the authorizer they
    // were prepared under; none prepared under an unnamed one.
    QHash<QByteArray, sqlite3_stmt *> cache;
    // What the connections of one file in this process share (see fileShareOf).
    std::shared_ptr<FileShare> file;
};

namespace {

constexpr int kBusyTimeoutMs = 10000;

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

[[noreturn]] void fail(sqlite3 *db)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

// How a value is stored: the engine's five storage classes.
enum class Storage { Null, Integer, Real, Blob, Text };

Storage storageOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return Storage::Null;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Storage::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Storage::Real;
    case QMetaType::QByteArray:
        return Storage::Blob;
    default:
        return Storage::Text;
    }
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
    const auto *connection = static_cast<const Database::Connection *>(user);
    if (!connection->authorizer)
        return SQLITE_OK;
    const char *detail = action == SQLITE_FUNCTION ? second : first;
    return connection->authorizer(actionOf(action), detail) ? SQLITE_OK : SQLITE_DENY;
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

SqlValue::Type SqlValue::type() const
{
    switch (sqlite3_value_type(m_value)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_NULL: return Type::Null;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Text;
    }
}

qint64 SqlValue::toInt64() const
{
    return sqlite3_value_int64(m_value);
}

double SqlValue::toDouble() const
{
    return sqlite3_value_double(m_value);
}

QByteArrayView SqlValue::utf8() const
{
    // The text first, then its length: the length of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    return QByteArrayView(text, sqlite3_value_bytes(m_value));
}

QString SqlValue::toText() const
{
    return QString::fromUtf8(utf8());
}

QVariant SqlValue::toVariant() const
{
    switch (type()) {
    case Type::Integer: return toInt64();
    case Type::Real: return toDouble();
    case Type::Null: return QVariant();
    case Type::Blob:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(m_value)), sqlite3_value_bytes(m_value));
    case Type::Text: return toText();
    }
    return QVariant();
}

QVariantList SqlArgs::toList(int from) const
{
    QVariantList list;
    for (int i = from; i < m_count; ++i)
        list.append((*this)[i].toVariant());
    return list;
}

bool DbError::isDuplicate() const
{
    return m_code == SQLITE_CONSTRAINT_UNIQUE || m_code == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool DbError::isDenied() const
{
    return (m_code & 0xff) == SQLITE_AUTH;
}

bool DbError::isBusy() const
{
    return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED;
}

bool DbError::isInterrupted() const
{
    return (m_code & 0xff) == SQLITE_INTERRUPT;
}

ExactDeclaration exactDeclaration(const QString &declared)
{
    constexpr int kMaxPrecision = 18;   // digits that a 64-bit integer always holds
    const QString d = declared.trimmed().toLower();
    if (d == QLatin1String("money")) return {19, 4, true};
    if (d == QLatin1String("smallmoney")) return {10, 4, true};
    static const QRegularExpression withScale(QStringLiteral("^(decimal|numeric|dec)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"));
    if (const QRegularExpressionMatch m = withScale.match(d); m.hasMatch())
        return {std::min(m.captured(2).toInt(), kMaxPrecision), std::min(m.captured(3).toInt(), kMaxPrecision), false};
    return {};
}

wire::FieldType fieldTypeForDeclared(const QString &declared)
{
    if (exactDeclaration(declared).isExact())
        return wire::FieldType::Decimal;
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return wire::FieldType::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")) || t.contains(QLatin1String("MONEY")))
        return wire::FieldType::Float;
    if (t.contains(QLatin1String("BLOB")))
        return wire::FieldType::Bytes;
    if (t.contains(QLatin1String("DATETIME")))
        return wire::FieldType::DateTime;
    return wire::FieldType::Text;
}

// --- Statement --------------------------------------------------------------------------

namespace {

constexpr qsizetype kMostCachedStatements = 128;

} // namespace

Statement::Statement(const Database &db, const QByteArray &sql) : m_db(db)
{
    Database::Connection &c = *db.d;
    const bool keep = !c.authorizer || !c.authorizerName.isEmpty();
    const QByteArray key = c.authorizer ? c.authorizerName + '\0' + sql : sql;
    if (keep) {
        m_stmt = c.cache.take(key);
        if (m_stmt) {
            m_cacheKey = key;
            return;
        }
    }
    if (sqlite3_prepare_v2(c.db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(c.db);
    if (!m_stmt)
        throw DbError(QStringLiteral("empty statement"));
    if (keep)
        m_cacheKey = key;
}

Statement::~Statement()
{
    Database::Connection *c = m_db.d.get();
    if (c && !m_cacheKey.isEmpty() && !c->cache.contains(m_cacheKey)) {
        // Full: start again, so that a stream of one-off texts cannot keep out the ones
        // that repeat.
        if (c->cache.size() >= kMostCachedStatements) {
            for (sqlite3_stmt *kept : std::as_const(c->cache))
                sqlite3_finalize(kept);
            c->cache.clear();
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        c->cache.insert(m_cacheKey, m_stmt);
        return;
    }
    sqlite3_finalize(m_stmt);
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

int Statement::parameterIndex(const char *name) const
{
    return sqlite3_bind_parameter_index(m_stmt, name);
}

void Statement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    // a Decimal binds as its units: rescale it to the column's scale first
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        if (sqlite3_bind_int64(m_stmt, index, v.value<Decimal>().units()) != SQLITE_OK)
            fail(m_db.d->db);
        return;
    }
    switch (storageOf(v)) {
    case Storage::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Storage::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        break;
    case Storage::Real:
        rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case Storage::Blob: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case Storage::Text: {
        const QByteArray t = v.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail(m_db.d->db);
}

void Statement::bindAll(const QVariantList &values)
{
    if (parameterCount() != values.size())
        throw DbError(QStringLiteral("statement expects %1 values, %2 given").arg(parameterCount()).arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_db.d->db);
    return false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QByteArray Statement::declaredType(int column) const
{
    return QByteArray(sqlite3_column_decltype(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, column);
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default: {
        // The text first, then its length: the length of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
    }
    }
}

SqlValue::Type Statement::columnType(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return SqlValue::Type::Integer;
    case SQLITE_FLOAT: return SqlValue::Type::Real;
    case SQLITE_NULL: return SqlValue::Type::Null;
    case SQLITE_BLOB: return SqlValue::Type::Blob;
    default: return SqlValue::Type::Text;
    }
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Statement::utf8(int column) const
{
    // The text first, then its length: the length of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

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

void Database::close()
{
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

QString Database::path() const
{
    return d ? d->path : QString();
}

wire::DataPacket Database::query(const QString &sql, const QVariantList &binds) const
{
    Statement s(*this, sql.toUtf8());
    s.bindAll(binds);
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
    return packet;
}

qint64 Database::execute(const QString &sql, const QVariantList &binds) const
{
    Statement s(*this, sql.toUtf8());
    s.bindAll(binds);
    while (s.step()) {
    }
    return changes();
}

void Database::executeScript(const QString &sql) const
{
    char *message = nullptr;
    if (sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(d->db));
        sqlite3_free(message);
        throw DbError(text, sqlite3_extended_errcode(d->db));
    }
}

qint64 Database::changes() const
{
    return sqlite3_changes64(d->db);
}

bool Database::inTransaction() const
{
    return d && !sqlite3_get_autocommit(d->db);
}

int Database::userVersion() const
{
    return query(QStringLiteral("PRAGMA user_version")).rows.value(0).value(0).toInt();
}

void Database::setUserVersion(int version) const
{
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void Database::setReadOnly() const
{
    executeScript(QStringLiteral("PRAGMA query_only = 1"));
}

void Database::backupTo(const QString &path) const
{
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
    // The engine rebuilds the file through a temporary database that it attaches; client
    // SQL stays without attachments.
    sqlite3_limit(d->db, SQLITE_LIMIT_ATTACHED, 1);
    const auto noAttachments = qScopeGuard([this] { sqlite3_limit(d->db, SQLITE_LIMIT_ATTACHED, 0); });
    executeScript(QStringLiteral("VACUUM"));
}

QStringList Database::integrityProblems(int limit) const
{
    QStringList problems;
    for (const QVariantList &row : query(QStringLiteral("PRAGMA integrity_check(%1)").arg(limit)).rows)
        problems << row.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        problems.clear();
    return problems;
}

int Database::schemaVersion() const
{
    return query(QStringLiteral("PRAGMA schema_version")).rows.value(0).value(0).toInt();
}

std::optional<unsigned> Database::dataVersion() const
{
    unsigned version = 0;
    if (sqlite3_file_control(d->db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return version;
}

void Database::registerFunction(const char *name, int argc, SqlFunction function, bool deterministic) const
{
    auto *data = new FunctionData{std::move(function), {}, d.get()};
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(d->db, name, argc, flags, data, callFunction, nullptr, nullptr,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail(d->db);
}

void Database::registerAggregate(const char *name, int argc, SqlAggregateFactory factory) const
{
    auto *data = new FunctionData{{}, std::move(factory), d.get()};
    if (sqlite3_create_function_v2(d->db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, nullptr,
                                   stepAggregate, finishAggregate,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail(d->db);
}

void Database::registerCollation(const char *name, SqlCollation compare) const
{
    if (sqlite3_create_collation(d->db, name, SQLITE_UTF8, reinterpret_cast<void *>(compare), compareTexts) != SQLITE_OK)
        fail(d->db);
}

void Database::registerSortKey(const char *name, SqlSortKey key) const
{
    if (sqlite3_create_function_v2(d->db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   reinterpret_cast<void *>(key), sortKey, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        fail(d->db);
}

void Database::setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name) const
{
    d->authorizer = std::move(authorizer);
    d->authorizerName = d->authorizer ? name : QByteArray();
    // Installed once and left in place: installing or removing one makes the engine prepare
    // every statement again, the kept ones too. Without rules it lets everything through;
    // statements are kept under the rules' name (see Statement).
    if (d->authorizer && !d->authorizerInstalled) {
        sqlite3_set_authorizer(d->db, authorize, d.get());
        d->authorizerInstalled = true;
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
    sqlite3_progress_handler(db.d->db, kStepsBetweenChecks, pastDeadline, db.d.get());
}

TimeLimit::~TimeLimit()
{
    m_db.d->deadline = m_previous;
    if (m_previous == std::chrono::steady_clock::time_point{})
        sqlite3_progress_handler(m_db.d->db, 0, nullptr, nullptr);
}

// --- ServerWrite, Transaction -----------------------------------------------------------

ServerWrite::ServerWrite(const Database &db) : m_count(db.d->serverWrites)
{
    ++m_count;
}

ServerWrite::~ServerWrite()
{
    --m_count;
}

namespace {

// BEGIN, COMMIT and the savepoints run on every request: prepared once per connection.
void runKept(const Database &db, const char *sql)
{
    Statement statement(db, QByteArray(sql));
    statement.step();
}

} // namespace

Transaction::Transaction(const Database &db, Kind kind) : m_db(db)
{
    m_nested = db.inTransaction();
    if (m_nested) {
        runKept(m_db, "SAVEPOINT ledra_nested");
    } else {
        // Past the busy time the engine's own lock decides, as it does between processes.
        QMutex *lock = kind == Write && db.d->file ? &db.d->file->writeLock : nullptr;
        if (lock && lock->tryLock(kBusyTimeoutMs))
            m_writeLock = lock;
        try {
            runKept(m_db, kind == Write ? "BEGIN IMMEDIATE" : "BEGIN");
        } catch (...) {
            releaseWriteLock();
            throw;
        }
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        // Savepoints are named alike: ROLLBACK TO and RELEASE take the innermost.
        sqlite3_exec(m_db.d->db, m_nested ? "ROLLBACK TO ledra_nested; RELEASE ledra_nested" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
    }
    releaseWriteLock();
}

void Transaction::commit()
{
    runKept(m_db, m_nested ? "RELEASE ledra_nested" : "COMMIT");
    m_open = false;
    releaseWriteLock();
}

void Transaction::releaseWriteLock()
{
    if (m_writeLock)
        m_writeLock->unlock();
    m_writeLock = nullptr;
}

} // namespace server
