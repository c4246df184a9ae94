// The SQLite engine: opening the file, scripts, transactions, versions and the file's own
// operations. Statements are in SqliteStatement.cpp, SQL functions and the authorizer in
// SqliteFunctions.cpp, what the file holds in SqliteCatalog.cpp.

#include "SqliteEngine.h"

#include "SqliteWalWriteVfs.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>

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

constexpr qsizetype kMostCachedStatements = 128;

// The names statements are kept under: the storage's own, and those prepared with no rules.
const QByteArray kOwnStatements = QByteArrayLiteral("\1");
const QByteArray kNoRules;

} // namespace

SqliteEngine::SqliteEngine(Database::Connection &shared, const QString &path, bool create) : m_shared(shared)
{
    // Before the engine starts: its memory statistics take one lock of the whole process
    // for every allocation, which serialises connections that should run side by side.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, walWriteVfs());
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        throw DbError::fromSqlite(QStringLiteral("cannot open %1: %2").arg(path, text), rc);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // Client SQL must never load code or reach other files.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_create_function_v2(m_db, "ledra_server_write", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, this, serverWrite,
                               nullptr, nullptr, nullptr);
    try {
        // Mapped reads: a book walks a year of lines through two tables, and a system call
        // per page missed in the connection's cache cost a quarter of the time.
        executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                                     "PRAGMA mmap_size=1073741824;"));
    } catch (...) {
        sqlite3_close_v2(m_db);
        throw;
    }
    m_file = fileShareOf(path);
    if (m_file)
        m_file->checkpointer.watch(m_db);
}

SqliteEngine::~SqliteEngine()
{
    dropKeptStatements();
    // The checkpointer stops first when this is the file's last connection, which then
    // folds the log in as it closes.
    sqlite3_wal_hook(m_db, nullptr, nullptr);
    m_file.reset();
    // The functions' data is freed by the engine with the connection.
    sqlite3_close_v2(m_db);
}

void SqliteEngine::fail() const
{
    throw DbError::fromSqlite(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db));
}

EngineStatement *SqliteEngine::prepare(const QByteArray &sql)
{
    // The storage's own statements are kept apart: prepared past every authorizer, they
    // must not serve the same text of anyone else.
    const bool own = m_shared.ownStatements > 0;
    const bool keep = own || !m_authorizer || !m_authorizerName.isEmpty();
    const QByteArray &rules = own ? kOwnStatements : m_authorizer ? m_authorizerName : kNoRules;
    if (keep) {
        if (const auto under = m_cache.constFind(rules); under != m_cache.cend()) {
            if (SqliteStatement *kept = under->value(sql); kept && !kept->m_inUse) {
                kept->m_inUse = true;
                return kept;
            }
        }
    }
    m_schemaStatement = false;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        fail();
    if (!statement)
        throw DbError(QStringLiteral("empty statement"));
    auto *made = new SqliteStatement(*this, statement);
    if (keep)
        keepStatement(rules, sql, made);
    return made;
}

void SqliteEngine::keepStatement(const QByteArray &rules, const QByteArray &sql, SqliteStatement *statement)
{
    // Full: start again, so that a stream of one-off texts cannot keep out the ones that
    // repeat.
    if (m_cachedCount >= kMostCachedStatements)
        dropKeptStatements();
    QHash<QByteArray, SqliteStatement *> &under = m_cache[rules];
    if (under.contains(sql))
        return;   // the kept one is in use: this one goes when done with
    under.insert(sql, statement);
    statement->m_kept = true;
    statement->m_inUse = true;
    ++m_cachedCount;
}

// Those in use are left to their users, who finish them.
void SqliteEngine::dropKeptStatements()
{
    for (const QHash<QByteArray, SqliteStatement *> &under : std::as_const(m_cache)) {
        for (SqliteStatement *statement : under) {
            if (statement->m_inUse)
                statement->m_kept = false;
            else
                delete statement;
        }
    }
    m_cache.clear();
    m_cachedCount = 0;
}

void SqliteEngine::finish(EngineStatement *done)
{
    auto *statement = static_cast<SqliteStatement *>(done);
    if (!statement->m_kept) {
        delete statement;
        return;
    }
    sqlite3_reset(statement->m_stmt);
    sqlite3_clear_bindings(statement->m_stmt);
    statement->m_inUse = false;
}

void SqliteEngine::executeScript(const QString &sql)
{
    // One statement after the other, each prepared afresh (the guard looks at each alone).
    const QByteArray utf8 = sql.toUtf8();
    const char *next = utf8.constData();
    while (*next) {
        sqlite3_stmt *statement = nullptr;
        m_schemaStatement = false;
        if (sqlite3_prepare_v2(m_db, next, -1, &statement, &next) != SQLITE_OK)
            fail();
        if (!statement)   // blanks or a comment at the end
            continue;
        const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
        int rc;
        do {
            m_schemaStatement = false;
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE)
            fail();
    }
}

qint64 SqliteEngine::changes() const
{
    return sqlite3_changes64(m_db);
}

bool SqliteEngine::inTransaction() const
{
    return !sqlite3_get_autocommit(m_db);
}

QString SqliteEngine::collated(const QString &sql) const
{
    return sql;   // the column brings its collation and its index
}

QString SqliteEngine::collatedLike(const QString &value, const QString &pattern, const QString &escape) const
{
    // LIKE is the T-SQL one of the collation here (server/tsql Functions).
    return QStringLiteral("%1 LIKE %2").arg(value, pattern) + (escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE ") + escape);
}

// --- transactions ------------------------------------------------------------------------

void SqliteEngine::runKept(const char *sql)
{
    Statement statement(db(), QByteArray(sql));
    statement.step();
}

void SqliteEngine::begin(Transaction::Kind kind, bool nested)
{
    if (nested)
        return runKept("SAVEPOINT ledra_nested");
    // Past the busy time the engine's own lock decides, as it does between processes.
    QMutex *lock = kind == Transaction::Write && m_file ? &m_file->writeLock : nullptr;
    if (lock && lock->tryLock(kBusyTimeoutMs))
        m_writeLock = lock;
    try {
        runKept(kind == Transaction::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (...) {
        releaseWriteLock();
        throw;
    }
}

void SqliteEngine::commit(bool nested)
{
    runKept(nested ? "RELEASE ledra_nested" : "COMMIT");
    if (!nested)
        releaseWriteLock();
}

void SqliteEngine::rollback(bool nested)
{
    // Savepoints are named alike: ROLLBACK TO and RELEASE take the innermost.
    sqlite3_exec(m_db, nested ? "ROLLBACK TO ledra_nested; RELEASE ledra_nested" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!nested)
        releaseWriteLock();
}

void SqliteEngine::releaseWriteLock()
{
    if (m_writeLock)
        m_writeLock->unlock();
    m_writeLock = nullptr;
}

void SqliteEngine::watchDeadline(bool on)
{
    // The clock is asked every few thousand steps of the engine: cheap, and still prompt.
    constexpr int kStepsBetweenChecks = 10000;
    if (on)
        sqlite3_progress_handler(m_db, kStepsBetweenChecks, pastDeadline, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

// --- versions and the file ---------------------------------------------------------------

int SqliteEngine::userVersion()
{
    OwnStatements own(db());
    return db().query(QStringLiteral("PRAGMA user_version")).rows.value(0).value(0).toInt();
}

void SqliteEngine::setUserVersion(int version)
{
    OwnStatements own(db());
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

int SqliteEngine::engineScriptsVersion()
{
    throw DbError(QStringLiteral("the engine's scripts are PostgreSQL's"));
}

void SqliteEngine::setEngineScriptsVersion(int)
{
    throw DbError(QStringLiteral("the engine's scripts are PostgreSQL's"));
}

void SqliteEngine::setReadOnly()
{
    OwnStatements own(db());
    executeScript(QStringLiteral("PRAGMA query_only = 1"));
}

bool SqliteEngine::isReadOnly()
{
    OwnStatements own(db());
    return db().query(QStringLiteral("PRAGMA query_only")).rows.value(0).value(0).toInt() != 0;
}

void SqliteEngine::backupTo(const QString &path)
{
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString text = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
        sqlite3_close(target);
        throw DbError(QStringLiteral("cannot make %1: %2").arg(path, text));
    }
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
    if (!backup) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        throw DbError(QStringLiteral("cannot back up %1: %2").arg(m_shared.path, text));
    }
    // All pages in one step: the copy is the snapshot of one read transaction.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    const QString text = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close(target);
    if (rc != SQLITE_DONE)
        throw DbError::fromSqlite(QStringLiteral("backup of %1 failed: %2").arg(m_shared.path, text), rc);
}

void SqliteEngine::compact()
{
    // The engine rebuilds the file through a temporary database that it attaches; client
    // SQL stays without attachments.
    sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 1);
    const auto noAttachments = qScopeGuard([this] { sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0); });
    OwnStatements own(db());
    executeScript(QStringLiteral("VACUUM"));
}

QStringList SqliteEngine::integrityProblems(int limit)
{
    OwnStatements own(db());
    QStringList problems;
    for (const QVariantList &row : db().query(QStringLiteral("PRAGMA integrity_check(%1)").arg(limit)).rows)
        problems << row.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        problems.clear();
    return problems;
}

int SqliteEngine::schemaVersion()
{
    OwnStatements own(db());
    return db().query(QStringLiteral("PRAGMA schema_version")).rows.value(0).value(0).toInt();
}

std::optional<unsigned> SqliteEngine::dataVersion()
{
    unsigned version = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return version;
}

std::optional<unsigned> SqliteEngine::readSnapshot()
{
    if (sqlite3_txn_state(m_db, "main") == SQLITE_TXN_NONE && !sqlite3_get_autocommit(m_db)) {
        // BEGIN reads nothing yet: the snapshot is taken by the first statement that reads.
        OwnStatements own(db());
        db().query(QStringLiteral("SELECT 1 FROM sqlite_schema LIMIT 1"));
    }
    if (sqlite3_txn_state(m_db, "main") != SQLITE_TXN_READ)
        return std::nullopt;
    return dataVersion();
}

} // namespace server
