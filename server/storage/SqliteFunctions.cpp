// SQLite's extensions of the dialect (functions, aggregates, collations, sort keys), its
// authorizer with the guard of the engine's own objects, and its result codes.

#include "SqliteEngine.h"

namespace server {

namespace {

// Connects the connection's functions, aggregates, collations and sort keys to SQLite's callbacks,
// each carrying its code in the callback's user data, and maps values and errors between the two
// sides. A scalar call goes through callFunction to setResult, which picks SQLite's result by the
// value's storage. An aggregate keeps a heap state in SQLite's per-group memory from its first
// step until finishAggregate takes it back. The authorizer, installed once, lets the storage's own
// statements through, defers to the rules when there are any, and otherwise applies the guard of
// the engine's objects. A schema change lifts that guard until the next statement is prepared.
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
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b ends with
        // this case.
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case Storage::Text: {
        const QByteArray utf8 = v.toString().toUtf8();
        // utf8 is local too, so the text is also handed over as transient.
        sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

// One per registration, freed by the destructor given to SQLite: function is set for scalars,
// factory for aggregates, and connection supplies the Database passed to each call.
struct FunctionData {
    SqlFunction function;
    SqlAggregateFactory factory;
    const Database::Connection *connection;
};

SqlArgs argsOf(int argc, sqlite3_value **argv)
{
    return SqlArgs(reinterpret_cast<EngineValue **>(argv), argc);
}

void callFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *data = static_cast<const FunctionData *>(sqlite3_user_data(ctx));
    try {
        setResult(ctx, data->function(argsOf(argc, argv), *data->connection->owner));
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.what(), -1);
        if (e.sqliteCode() != 0)
            sqlite3_result_error_code(ctx, e.sqliteCode());
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The aggregate's state lives in the engine's per-group memory as a pointer.
SqlAggregate *&aggregateOf(sqlite3_context *ctx, bool make)
{
    // Returned when SQLite has no memory for the group: with make false and no step ever run, no
    // slot exists, and finish then reads a null state.
    static SqlAggregate *none = nullptr;
    // SQLite zeroes this memory when it first allocates it, so a group's first step sees a null
    // state and calls the factory.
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
        state->step(argsOf(argc, argv));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void finishAggregate(sqlite3_context *ctx)
{
    const auto *data = static_cast<const FunctionData *>(sqlite3_user_data(ctx));
    SqlAggregate *&state = aggregateOf(ctx, false);
    std::unique_ptr<SqlAggregate> owned(state);
    // The slot is cleared before finish runs, so no pointer to the freed state stays behind,
    // whether finish returns or throws.
    state = nullptr;
    try {
        // A group with no rows never stepped, so a fresh aggregate gives the result for zero rows.
        if (!owned)
            owned = data->factory();
        setResult(ctx, owned->finish());
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

int compareTexts(void *compare, int la, const void *a, int lb, const void *b)
{
    // compare is the collation's own function pointer, stored as user data by registerCollation.
    return reinterpret_cast<SqlCollation>(compare)(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
}

void sortKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Numbers, nulls and blobs pass through unchanged; only text gets a key.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // The buffer is reused across calls on the thread; SQLITE_TRANSIENT copies it before the next
    // call overwrites it.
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

bool startsWith(const char *name, const char *prefix)
{
    // The match ignores case and covers the prefix's length only, so "SQLITE_SEQUENCE" matches
    // "sqlite_"; a null name never matches.
    return name && qstrnicmp(name, prefix, qstrlen(prefix)) == 0;
}

bool engineOwn(const char *name)
{
    return startsWith(name, "sqlite_") || startsWith(name, "pragma_");
}

// True for the authorizer's actions of CREATE, DROP, ALTER, REINDEX and ANALYZE.
bool isSchemaChange(int action)
{
    // The codes from SQLITE_CREATE_INDEX to SQLITE_DROP_VIEW are creates and drops, apart from
    // SQLITE_DELETE, which falls inside that range.
    return (action >= SQLITE_CREATE_INDEX && action <= SQLITE_DROP_VIEW && action != SQLITE_DELETE) || action == SQLITE_ALTER_TABLE
        || action == SQLITE_REINDEX || action == SQLITE_ANALYZE || action == SQLITE_CREATE_VTABLE
        || action == SQLITE_DROP_VTABLE;
}

// True when the guard of guardEngineSql refuses what the authorizer asks about.
bool refusedByEngineGuard(int action, const char *first, const char *second)
{
    switch (action) {
    case SQLITE_PRAGMA:
        return true;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The schema table is written by schema changes alone (its own writes need a pragma);
        // they announce themselves by such a write before anything else.
        if (first && (qstricmp(first, "sqlite_master") == 0 || qstricmp(first, "sqlite_temp_master") == 0))
            return false;
        // Writes to the engine's other tables are refused: for example, an INSERT into
        // sqlite_sequence matches the "sqlite_" prefix.
        return engineOwn(first);
    case SQLITE_READ:
        return engineOwn(first);
    case SQLITE_FUNCTION:
        // Functions under either prefix are refused, and so are the three that report this
        // connection's own row ids and change counts.
        return engineOwn(second)
            || (second && (qstricmp(second, "last_insert_rowid") == 0 || qstricmp(second, "changes") == 0
                           || qstricmp(second, "total_changes") == 0));
    default:
        return false;
    }
}

} // namespace

DbError DbError::fromSqlite(const QString &text, int code)
{
    DbError error(text);
    error.m_engine = DbEngine::SQLite;
    error.m_code = code;
    // The low byte of an extended code is its primary code. For example, SQLITE_CONSTRAINT_UNIQUE
    // is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT; other constraint codes get no fault.
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            error.m_fault = Fault::Duplicate;
        break;
    case SQLITE_AUTH: error.m_fault = Fault::Denied; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: error.m_fault = Fault::Busy; break;
    case SQLITE_INTERRUPT: error.m_fault = Fault::Interrupted; break;
    default: break;
    }
    return error;
}

// SQLite names a function in its second text and a table in its first.
int SqliteEngine::authorize(void *self, int action, const char *first, const char *second, const char *, const char *)
{
    auto *engine = static_cast<SqliteEngine *>(self);
    // The storage's own statements skip both the rules and the guard; prepare keeps them under a
    // name of their own.
    if (engine->m_shared.ownStatements > 0)
        return SQLITE_OK;
    // Once rules are set they decide alone, and the guard is not consulted.
    if (engine->m_authorizer) {
        const char *detail = action == SQLITE_FUNCTION ? second : first;
        return engine->m_authorizer(actionOf(action), detail) ? SQLITE_OK : SQLITE_DENY;
    }
    if (!engine->m_engineGuarded)
        return SQLITE_OK;
    // A schema change reads and writes the engine's tables for itself, in statements it
    // prepares inside the one being prepared.
    if (isSchemaChange(action))
        engine->m_schemaStatement = true;
    // m_schemaStatement stays true for the rest of the statement being prepared, so that the
    // statements SQLite prepares inside a schema change pass the guard.
    return !engine->m_schemaStatement && refusedByEngineGuard(action, first, second) ? SQLITE_DENY : SQLITE_OK;
}

// Non-zero stops the running statement.
int SqliteEngine::pastDeadline(void *self)
{
    // Called by the progress handler of watchDeadline; a non-zero result ends the statement with
    // SQLITE_INTERRUPT, which fromSqlite maps to Interrupted.
    return std::chrono::steady_clock::now() > static_cast<const SqliteEngine *>(self)->m_shared.deadline ? 1 : 0;
}

void SqliteEngine::serverWrite(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *engine = static_cast<const SqliteEngine *>(sqlite3_user_data(context));
    // ledra_server_write(), registered by the constructor, returns 1 while the connection's
    // serverWrites count is above zero, and 0 otherwise.
    sqlite3_result_int(context, engine->m_shared.serverWrites > 0 ? 1 : 0);
}

void SqliteEngine::registerFunction(const char *name, int argc, SqlFunction function, bool deterministic)
{
    // SQLite owns data from here and frees it with the lambda when the function is replaced or the
    // connection closes.
    auto *data = new FunctionData{std::move(function), {}, &m_shared};
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(m_db, name, argc, flags, data, callFunction, nullptr, nullptr,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail();
}

void SqliteEngine::registerAggregate(const char *name, int argc, SqlAggregateFactory factory)
{
    auto *data = new FunctionData{{}, std::move(factory), &m_shared};
    // An aggregate has no scalar callback, only step and final, and is always registered as
    // deterministic.
    if (sqlite3_create_function_v2(m_db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, nullptr,
                                   stepAggregate, finishAggregate,
                                   [](void *p) { delete static_cast<FunctionData *>(p); })
        != SQLITE_OK)
        fail();
}

void SqliteEngine::registerCollation(const char *name, SqlCollation compare)
{
    // No destructor is given: a plain function pointer needs no freeing.
    if (sqlite3_create_collation(m_db, name, SQLITE_UTF8, reinterpret_cast<void *>(compare), compareTexts) != SQLITE_OK)
        fail();
}

void SqliteEngine::registerSortKey(const char *name, SqlSortKey key)
{
    // SQLITE_INNOCUOUS lets the key be used from the schema, such as in indexes and views, even
    // though the constructor turns trusted_schema off.
    if (sqlite3_create_function_v2(m_db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   reinterpret_cast<void *>(key), sortKey, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        fail();
}

void SqliteEngine::setAuthorizer(SqlAuthorizer authorizer, const QByteArray &name)
{
    m_authorizer = std::move(authorizer);
    // The name is kept only alongside rules, so clearing the rules also ends the keeping of
    // statements under that name.
    m_authorizerName = m_authorizer ? name : QByteArray();
    // Clearing the rules never uninstalls the callback; authorize then falls back to the guard, or
    // lets everything through.
    if (m_authorizer)
        installAuthorizer();
}

void SqliteEngine::guardEngineSql()
{
    // Nothing shown turns the guard off again once it is on.
    m_engineGuarded = true;
    installAuthorizer();
}

void SqliteEngine::installAuthorizer()
{
    // Installed once and left in place: installing or removing one makes the engine prepare
    // every statement again, the kept ones too. Without rules it lets everything through
    // (but what the guard refuses); statements are kept under the rules' name (see prepare).
    if (!m_authorizerInstalled) {
        sqlite3_set_authorizer(m_db, authorize, this);
        m_authorizerInstalled = true;
    }
}

bool Database::isKeyword(const QByteArray &word)
{
    // SQLite's own list, for the T-SQL writer of SQLite's dialect.
    return sqlite3_keyword_check(word.constData(), int(word.size())) != 0;
}

} // namespace server
