#include "TsqlEngine.h"

#include "Decimal.h"
#include "Functions.h"
#include "PostgresWriter.h"
#include "ReadSnapshot.h"
#include "ResultCodes.h"
#include "ResultReader.h"
#include "SqliteWriter.h"
#include "Translator.h"

#include <QHash>
#include <QMutex>
#include <QReadWriteLock>
#include <memory>

namespace tsql {

struct Translation {
    std::vector<Statement> statements;
    bool needsSavepoint;   // reads, or one change alone, are atomic in SQLite already
    bool readsOnly;
};

namespace {

using Batch = std::vector<Statement>;

// Statements that may write.
int writesOf(const Batch &statements)
{
    int n = 0;
    for (const Statement &s : statements) {
        if (s.kind == Statement::Change || s.kind == Statement::Exec) ++n;
        n += writesOf(s.body) + writesOf(s.otherwise);
    }
    return n;
}

// The column types of a database, and the translations made with them. Databases with
// the same tables share one: the client sends the same texts again and again.
struct Schema {
    Catalog catalog;
    QReadWriteLock lock;   // every session of the set looks its texts up at once
    QHash<QString, std::shared_ptr<const Translation>> translations;
};

struct ConnectionState {
    unsigned dataVersion = 0;
    int schemaVersion = -1;
    std::shared_ptr<Schema> schema;
};

std::shared_ptr<Schema> loadSchema(const server::Database &db)
{
    static QMutex mutex;
    static QHash<QByteArray, std::weak_ptr<Schema>> shared;
    Catalog catalog;
    // Translations are written for one dialect: its databases share none with the other's.
    QByteArray signature = db.dialect() == server::SqlDialect::PostgreSQL ? QByteArrayLiteral("postgresql\x1e") : QByteArray();
    QStringList tables = db.tableNames(/*withViews=*/true);
    tables.sort();
    for (const QString &table : std::as_const(tables)) {
        try {
            for (const server::Database::Column &c : db.columns(table)) {
                const QString declaration = QString::fromUtf8(c.declaredType);
                catalog.add(table, {c.name, typeOfDeclaration(declaration)});
                signature += (table + u'\x1f' + c.name + u'\x1f' + declaration + u'\x1e').toUtf8();
            }
        } catch (const server::DbError &) {
            // a view that no longer compiles has no columns to offer; the rest still do
        }
    }
    QMutexLocker lock(&mutex);
    if (std::shared_ptr<Schema> known = shared.value(signature).lock()) return known;
    auto schema = std::make_shared<Schema>();
    schema->catalog = std::move(catalog);
    shared.insert(signature, schema);
    return schema;
}

// The schema of a connection, kept with it and read again when its tables changed. A commit
// by any connection moves the data version; only then is the schema version asked.
std::shared_ptr<Schema> schemaOf(const server::Database &db)
{
    static const char stateKey = 0;
    std::shared_ptr<void> &slot = server::keptWithConnection(db, &stateKey);
    if (!slot) slot = std::make_shared<ConnectionState>();
    ConnectionState &state = *static_cast<ConnectionState *>(slot.get());
    const std::optional<unsigned> dataVersion = db.dataVersion();
    if (dataVersion && state.schema && state.dataVersion == *dataVersion) return state.schema;
    const int schemaVersion = db.schemaVersion();
    if (!state.schema || state.schemaVersion != schemaVersion) {
        state.schema = loadSchema(db);
        state.schemaVersion = schemaVersion;
    }
    state.dataVersion = dataVersion.value_or(0);
    return state.schema;
}

std::shared_ptr<const Translation> translated(const server::Database &db, Schema &schema, const QString &text,
                                              const ResultLimits &limits)
{
    constexpr int kCapacity = 2000;
    if (limits.maxTextChars > 0 && text.size() > limits.maxTextChars)
        throw LimitReached(QStringLiteral("SQL 语句长度超过 %1 KB，已拒绝").arg(limits.maxTextChars / 1024));
    // A text reads other rows under other row filters: translated apart.
    const QString key = limits.tables && !limits.tables->rowFilters.isEmpty()
                            ? QString::fromUtf8(limits.tables->key) + u'\x1f' + text
                            : text;
    {
        QReadLocker lock(&schema.lock);
        if (const auto it = schema.translations.constFind(key); it != schema.translations.constEnd()) return *it;
    }
    const WriterDialect &dialect = db.dialect() == server::SqlDialect::PostgreSQL ? postgresDialect() : sqliteDialect();
    Batch statements = translate(dialect, text, schema.catalog, limits.deadline,
                                 limits.tables ? limits.tables->rowFilters : RowFilters{});
    const bool single = statements.size() == 1 && statements[0].kind == Statement::Change;
    const int writes = writesOf(statements);
    auto batch = std::make_shared<const Translation>(Translation{std::move(statements), writes > 0 && !single, writes == 0});
    QWriteLocker lock(&schema.lock);
    if (schema.translations.size() >= kCapacity) schema.translations.clear();
    schema.translations.insert(key, batch);
    return batch;
}

bool named(const char *detail, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (detail && qstricmp(detail, name) == 0) return true;
    return false;
}

// The server's own tables: the registry, the password store, resume tickets, the server
// administrator and the telephone logins. They live in "Master", apart from the account
// sets, and client text never reaches them, wherever they are found.
bool serversOwn(const char *table)
{
    return named(table, {"FerroDataBaseCW", "OperatorPassword", "ResumeTicket", "ServerAdmin", "PhoneLoginSetting",
                         "PhoneLoginOperator"});
}

// Tables that the server's operations own: they keep the books balanced, the trail and
// the balances in step with the vouchers, the log true to what happened, and the settings
// that an operation writes under its right: the business subjects the sub-ledgers post to
// (AAAAAGF), the entry rules of master data (AAAAAHF), the import's subject map
// (VoucherInterfaceMap) and the operators' multi-column schemes (ASONCOLNDX, ASONCOL); and
// the voucher types (AAAAAHS), whose rules every voucher is checked by. Client SQL reads them
// and never writes them.
bool serverWritesOnly(const char *table)
{
    return named(table, {"AAAAAHR", "AAAAAHO", "AAAAAHM", "PeriodBalance", "VoucherTrail", "AAAAAGH", "AAAAAHJ",
                         "AAAAAHK", "AAAAAHL", "AAAAAHA", "AAAAAGX", "AAAAAGY", "AAAAAGZ", "AAAAAGF", "AAAAAHF",
                         "VoucherInterfaceMap", "ASONCOLNDX", "ASONCOL", "AAAAAHS"});
}

// Kept per operator and served by the server to the session's own operator alone.
bool operatorsOwn(const char *table)
{
    return named(table, {"AAAAAHE"});
}

// Lets through what a translated batch may do: reads always, changes of rows only
// when writing is allowed. Schema changes, ATTACH, PRAGMA, loading code and the server's
// own tables never.
bool listed(const QSet<QString> &tables, const char *table)
{
    return !tables.isEmpty() && table && tables.contains(QString::fromUtf8(table).toUpper());
}

bool mayRead(const TableRules *rules, const char *table)
{
    return !serversOwn(table) && !operatorsOwn(table) && !(rules && listed(rules->unreadable, table));
}

bool mayWrite(Access access, const TableRules *rules, const char *table)
{
    return access == Access::ReadWrite && !serversOwn(table) && !serverWritesOnly(table) && !operatorsOwn(table)
        && !(rules && listed(rules->unwritable, table));
}

bool authorize(Access access, const TableRules *rules, server::SqlAction action, const char *detail)
{
    using server::SqlAction;
    switch (action) {
    case SqlAction::Select:
    case SqlAction::Recursive:
    case SqlAction::Savepoint:
        return true;
    case SqlAction::Read:
        return mayRead(rules, detail);
    case SqlAction::Function:
        return !named(detail, {"load_extension"});
    case SqlAction::Insert:
    case SqlAction::Update:
    case SqlAction::Delete:
        return mayWrite(access, rules, detail);
    case SqlAction::Other:
        return false;
    }
    return false;
}

class Runner {
public:
    Runner(const server::Database &db, Access access, ProcedureHost *procedures, ResultLimits limits)
        : m_db(db), m_access(access), m_procedures(procedures), m_limits(limits)
    {
    }

    void run(const Batch &statements)
    {
        for (const Statement &s : statements) runOne(s);
    }

    // A batch that is one query: its first window, and the rest left open for later. The
    // window goes in its wire form, unless its first value is the batch's answer.
    void stream(const Statement &s)
    {
        try {
            auto reader = std::make_unique<ResultReader>(prepare(s), s.columns, m_limits, m_db, s.dboColumns, keptHead(s));
            if (s.answer) {
                QList<QVariantList> rows = reader->next(m_limits.windowRows, m_limits.windowBytes);
                ResultSet rs = reader->head();
                rs.rows = std::move(rows);
                answerRows(s, std::move(rs));
            } else {
                QByteArray encoded;
                const qint64 count = reader->encodeNext(encoded, m_limits.windowRows, m_limits.windowBytes);
                ResultSet rs = reader->head();
                rs.encodedRows = std::move(encoded);
                rs.encodedCount = count;
                answer(count == 0 ? resultcode::kBatchNoRows : resultcode::kDone, std::move(rs));
            }
            if (!reader->atEnd()) result.rest = std::move(reader);
        } catch (const server::DbError &e) {
            fail(e);
        }
    }

    // Puts the batch under the authorizer, or takes it off again. An engine that cannot ask
    // about each table a statement touches has each statement's tables checked before it
    // runs instead (prepare).
    void guard(bool on)
    {
        if (!m_authorized) return;
        if (!on) return m_db.setAuthorizer({});
        QByteArray name = m_access == Access::ReadOnly ? QByteArrayLiteral("tsql read") : QByteArrayLiteral("tsql write");
        if (m_limits.tables) name += ' ' + m_limits.tables->key;
        m_db.setAuthorizer(
            [access = m_access, rules = m_limits.tables](server::SqlAction action, const char *detail) {
                return authorize(access, rules.get(), action, detail);
            },
            name);
    }

    BatchResult result;

private:
    const server::Database &m_db;
    Access m_access;
    ProcedureHost *m_procedures;
    ResultLimits m_limits;
    bool m_authorized = m_db.authorizesEachTable();
    bool m_rowcountSetting = m_db.dialect() == server::SqlDialect::PostgreSQL;
    qint64 m_rowcount = 0;
    bool m_answered = false;

    // The batch answers with its first result set, as the client's data set opens the
    // first one: "if not exists (...) Select -100 else Update ... Select @@rowcount"
    // answers -100 or the count. Changes alone answer 0; nothing at all kBatchNoRows.
    void answer(int code, std::optional<ResultSet> rows)
    {
        if (m_answered) return;
        m_answered = true;
        result.code = code;
        result.rows = std::move(rows);
    }

    void answerRows(const Statement &s, ResultSet rows)
    {
        const int code = s.answer && rows.rows.size() == 1 ? rows.rows[0][0].toInt() : rows.rows.isEmpty() ? resultcode::kBatchNoRows : resultcode::kDone;
        answer(code, std::move(rows));
    }

    void runOne(const Statement &s)
    {
        switch (s.kind) {
        case Statement::Query: {
            ResultSet rows = query(s, s.columns, keptHead(s));
            m_rowcount = rows.rows.size();
            answerRows(s, std::move(rows));
            break;
        }
        case Statement::Change:
            query(s);
            m_rowcount = m_db.changes();
            result.rowsAffected += m_rowcount;
            if (!m_answered) result.code = 0;
            break;
        case Statement::NoOp:
            m_rowcount = 0;
            break;
        case Statement::If: {
            const ResultSet test = query(s);
            run(test.rows.value(0).value(0).toInt() ? s.body : s.otherwise);
            break;
        }
        case Statement::Block:
            run(s.body);
            break;
        case Statement::Exec:
            exec(s);
            break;
        }
    }

    void exec(const Statement &s)
    {
        if (m_access == Access::ReadOnly) throw Error(QStringLiteral("EXEC %1 is not allowed on a read-only channel").arg(s.procedure));
        if (!m_procedures || !m_procedures->hasProcedure(s.procedure))
            throw Error(QStringLiteral("unknown procedure %1").arg(s.procedure));
        ResultSet rows;
        int code;
        {
            // Coded procedures are our own code: they run without the batch's limits.
            guard(false);
            struct Restore {
                Runner *runner;
                ~Restore() { runner->guard(true); }
            } restore{this};
            code = m_procedures->execProcedure(s.procedure, s.args, &rows);
        }
        m_rowcount = rows.rows.size();
        if (rows.columns.isEmpty()) answer(code, std::nullopt);
        else answer(code, std::move(rows));
    }

    [[noreturn]] void refuse(bool readRefused, const QString &reason) const
    {
        throw Error(m_access == Access::ReadOnly && !readRefused
                        ? QStringLiteral("only reading is allowed on this channel")
                        : QStringLiteral("statement not allowed: %1").arg(reason));
    }

    [[noreturn]] void fail(const server::DbError &e) const
    {
        // SQLite says "access to <table>.<column> is prohibited" for a refused read.
        if (e.isDenied()) refuse(e.text().contains(QLatin1String("prohibited")), e.text());
        // PostgreSQL's own faults that the functions on SQLite report in SQL Server's words
        if (e.sqlState() == "22012") throw Error(divideByZeroText(), e.fault());   // division_by_zero
        if (e.sqlState() == "21000") throw Error(severalRowsText(), e.fault());    // cardinality_violation
        throw Error(e);
    }

    // The authorizer's rules over the tables the statement names, where no authorizer asks.
    void check(const Statement &s) const
    {
        const TableRules *rules = m_limits.tables.get();
        for (const QString &table : s.reads)
            if (!mayRead(rules, table.toUtf8().constData()))
                refuse(true, QStringLiteral("access to %1 is prohibited").arg(table));
        if (!s.writes.isEmpty() && !mayWrite(m_access, rules, s.writes.toUtf8().constData()))
            refuse(false, QStringLiteral("not authorized"));
    }

    // `types`: the translator's type of each column, when it knows them all; `kept`: where
    // the head of the result is kept.
    ResultSet query(const Statement &s, const QList<SqlType> &types = {}, const KeptHead *kept = nullptr)
    {
        try {
            return select(s, types, kept);
        } catch (const server::DbError &e) {
            fail(e);
        }
    }

    ResultSet select(const Statement &s, const QList<SqlType> &types, const KeptHead *kept)
    {
        ResultReader reader(prepare(s), types, m_limits, m_db, s.dboColumns, kept);
        QList<QVariantList> rows = reader.next(0, 0);
        ResultSet rs = reader.head();
        rs.rows = std::move(rows);
        return rs;
    }

    // A query's head is the same at every run, but where values the server binds (the dbo.
    // functions' answers) may give PostgreSQL's parameters, and so the columns, other types.
    static const KeptHead *keptHead(const Statement &s)
    {
        return s.dboValues.isEmpty() ? &s.head : nullptr;
    }

    std::unique_ptr<server::Statement> prepare(const Statement &s) const
    {
        if (!m_authorized) check(s);
        // The PostgreSQL writer reads @@ROWCOUNT from this setting, its statements having no
        // named parameters; the SQLite writer from a named parameter.
        if (m_rowcountSetting && s.sql.contains("ledra.rowcount"))
            m_db.execute(QStringLiteral("SELECT set_config('ledra.rowcount', ?, false)"), {QString::number(m_rowcount)});
        auto st = std::make_unique<server::Statement>(m_db, s.sql);
        for (qsizetype i = 0; i < s.dboValues.size(); ++i)
            st->bind(int(i) + 1, callScalarFunction(m_db, s.dboValues[i].function, s.dboValues[i].args));
        if (const int p = st->parameterIndex(kRowcountParameter)) st->bind(p, m_rowcount);
        return st;
    }

};

} // namespace

void install(const server::Database &db)
{
    registerFunctions(db);
}

bool TranslatedBatch::readsOnly() const
{
    return m_translation->readsOnly;
}

bool TranslatedBatch::isSingleQuery() const
{
    return m_translation->statements.size() == 1 && m_translation->statements[0].kind == Statement::Query;
}

TranslatedBatch translate(const server::Database &db, const QString &text, const ResultLimits &limits)
{
    return TranslatedBatch(translated(db, *schemaOf(db), text, limits));
}

bool readsOnly(const server::Database &db, const QString &text, const ResultLimits &limits)
{
    return translate(db, text, limits).readsOnly();
}

BatchResult run(const server::Database &db, const QString &text, Access access, ProcedureHost *procedures,
                ResultLimits limits)
{
    return run(db, translate(db, text, limits), access, procedures, std::move(limits));
}

BatchResult run(const server::Database &db, const TranslatedBatch &translation, Access access,
                ProcedureHost *procedures, ResultLimits limits)
{
    std::optional<server::TimeLimit> timeLimit;
    if (limits.deadline != std::chrono::steady_clock::time_point{}) timeLimit.emplace(db, limits.deadline);
    const Translation *batch = translation.m_translation.get();
    Runner runner(db, access, procedures, limits);
    runner.result.code = resultcode::kBatchNoRows;
    // A transaction of our own (a savepoint inside the caller's): a failing batch takes
    // back its own statements and leaves the caller's transaction as it was.
    std::optional<server::Transaction> own;
    try {
        if (batch->needsSavepoint) own.emplace(db, server::Transaction::Write);
    } catch (const server::DbError &e) {
        throw Error(e);
    }
    runner.guard(true);
    const bool streamed = limits.windowRows > 0 && translation.isSingleQuery();
    try {
        if (streamed) runner.stream(batch->statements[0]);
        else runner.run(batch->statements);
    } catch (...) {
        // Off before the rollback, which the guard would refuse.
        runner.guard(false);
        throw;
    }
    runner.guard(false);
    try {
        if (own) own->commit();
    } catch (const server::DbError &e) {
        throw Error(e);
    }
    return std::move(runner.result);
}

} // namespace tsql
