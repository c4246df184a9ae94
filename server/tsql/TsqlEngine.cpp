#include "TsqlEngine.h"

#include "Decimal.h"
#include "Functions.h"
#include "Translator.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace tsql {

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

struct Translation {
    Batch statements;
    bool needsSavepoint;   // reads, or one change alone, are atomic in SQLite already
};

// The column types of a database, and the translations made with them. Databases with
// the same tables share one: the client sends the same texts again and again.
struct Schema {
    Catalog catalog;
    QMutex mutex;
    QHash<QString, std::shared_ptr<const Translation>> translations;
};

struct ConnectionState {
    unsigned dataVersion = 0;
    int schemaVersion = -1;
    std::shared_ptr<Schema> schema;
};

QMutex &schemaMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<sqlite3 *, ConnectionState> &connections()
{
    static QHash<sqlite3 *, ConnectionState> states;
    return states;
}

int schemaVersionOf(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

std::shared_ptr<Schema> loadSchema(sqlite3 *db)
{
    static QHash<QByteArray, std::weak_ptr<Schema>> shared;
    Catalog catalog;
    QByteArray signature;
    const auto textAt = [](sqlite3_stmt *st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
    };
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) tables << textAt(st, 0);
    sqlite3_finalize(st);
    for (const QString &table : tables) {
        // a view that no longer compiles has no columns to offer; the rest still do
        const QByteArray name = table.toUtf8();
        st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString column = textAt(st, 0), declaration = textAt(st, 1);
                catalog.add(table, {column, typeOfDeclaration(declaration)});
                signature += (table + u'\x1f' + column + u'\x1f' + declaration + u'\x1e').toUtf8();
            }
        }
        sqlite3_finalize(st);
    }
    QMutexLocker lock(&schemaMutex());
    if (std::shared_ptr<Schema> known = shared.value(signature).lock()) return known;
    auto schema = std::make_shared<Schema>();
    schema->catalog = std::move(catalog);
    shared.insert(signature, schema);
    return schema;
}

// The schema of a connection, read again when its tables changed. A commit by any
// connection moves the data version; only then is the schema version asked.
std::shared_ptr<Schema> schemaOf(sqlite3 *db)
{
    unsigned dataVersion = 0;
    const bool versioned = sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion) == SQLITE_OK;
    {
        QMutexLocker lock(&schemaMutex());
        const auto it = connections().constFind(db);
        if (versioned && it != connections().constEnd() && it->dataVersion == dataVersion) return it->schema;
    }
    const int schemaVersion = schemaVersionOf(db);
    {
        QMutexLocker lock(&schemaMutex());
        ConnectionState &state = connections()[db];
        if (state.schema && state.schemaVersion == schemaVersion) {
            state.dataVersion = dataVersion;
            return state.schema;
        }
    }
    std::shared_ptr<Schema> schema = loadSchema(db);
    QMutexLocker lock(&schemaMutex());
    connections()[db] = {dataVersion, schemaVersion, schema};
    return schema;
}

std::shared_ptr<const Translation> translated(Schema &schema, const QString &text)
{
    constexpr int kCapacity = 2000;
    {
        QMutexLocker lock(&schema.mutex);
        if (const auto it = schema.translations.constFind(text); it != schema.translations.constEnd()) return *it;
    }
    Batch statements = translate(text, schema.catalog);
    const bool single = statements.size() == 1 && statements[0].kind == Statement::Change;
    const bool needsSavepoint = writesOf(statements) > 0 && !single;
    auto batch = std::make_shared<const Translation>(Translation{std::move(statements), needsSavepoint});
    QMutexLocker lock(&schema.mutex);
    if (schema.translations.size() >= kCapacity) schema.translations.clear();
    schema.translations.insert(text, batch);
    return batch;
}

// Lets through what a translated batch may do: reads always, changes of rows only
// when writing is allowed. Schema changes, ATTACH, PRAGMA and the like never.
int authorize(void *user, int action, const char *detail, const char *, const char *, const char *)
{
    const auto access = *static_cast<const Access *>(user);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return detail && qstricmp(detail, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return access == Access::ReadWrite ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

QMetaType::Type declaredType(const char *decl)
{
    if (!decl) return QMetaType::UnknownType;
    char upper[64];   // an upper-case copy, long enough for any type name
    size_t n = 0;
    for (; decl[n] && n + 1 < sizeof upper; ++n) upper[n] = char(toupper(static_cast<unsigned char>(decl[n])));
    upper[n] = 0;
    auto mentions = [&upper](const char *word) { return strstr(upper, word) != nullptr; };
    if (mentions("BIT") || mentions("BOOL")) return QMetaType::Bool;
    if (mentions("INT")) return QMetaType::LongLong;
    if (mentions("DATE") || mentions("TIME")) return QMetaType::QDateTime;
    if (mentions("CHAR") || mentions("TEXT") || mentions("CLOB")) return QMetaType::QString;
    if (mentions("BLOB") || mentions("BINARY") || mentions("IMAGE")) return QMetaType::QByteArray;
    for (const char *word : {"REAL", "FLOA", "DOUB", "DEC", "NUM", "MONEY"})
        if (mentions(word)) return QMetaType::Double;
    return QMetaType::UnknownType;
}

// A column without a declared type (an expression) takes the type of its values.
QMetaType::Type typeOfValues(const QList<QVariantList> &rows, int column)
{
    QMetaType::Type type = QMetaType::UnknownType;
    for (const QVariantList &row : rows) {
        const int id = row[column].typeId();
        if (id == QMetaType::UnknownType) continue;
        if (type == QMetaType::UnknownType) type = QMetaType::Type(id);
        else if (type != id) {
            const bool numbers = (type == QMetaType::LongLong || type == QMetaType::Double)
                              && (id == QMetaType::LongLong || id == QMetaType::Double);
            return numbers ? QMetaType::Double : QMetaType::QString;
        }
    }
    return type == QMetaType::UnknownType ? QMetaType::QString : type;
}

// Gives a value its column's type; a text in a date column that is no date stays text.
void convert(QVariant &v, QMetaType::Type type)
{
    if (v.isNull() || v.typeId() == type) return;
    switch (type) {
    case QMetaType::Bool: v = v.toLongLong() != 0; break;
    case QMetaType::Double: v = v.toDouble(); break;
    case QMetaType::QString: v = v.toString(); break;
    case QMetaType::QDateTime: {
        const QString s = v.toString();
        const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (dt.isValid()) v = dt;
        else if (s.trimmed().isEmpty()) v = QVariant();   // a blank date is no date
        break;
    }
    default: break;
    }
}

class Runner {
public:
    Runner(sqlite3 *db, Access access, ProcedureHost *procedures) : m_db(db), m_access(access), m_procedures(procedures) {}

    void run(const Batch &statements)
    {
        for (const Statement &s : statements) runOne(s);
    }

    // Puts the batch under the authorizer, or takes it off again.
    void guard(bool on) { sqlite3_set_authorizer(m_db, on ? authorize : nullptr, on ? &m_access : nullptr); }

    BatchResult result;

private:
    sqlite3 *m_db;
    Access m_access;
    ProcedureHost *m_procedures;
    qint64 m_rowcount = 0;
    bool m_answered = false;

    // The batch answers with its first result set, as the client's data set opens the
    // first one: "if not exists (...) Select -100 else Update ... Select @@rowcount"
    // answers -100 or the count. Changes alone answer 0; nothing at all answers -2.
    void answer(int code, std::optional<ResultSet> rows)
    {
        if (m_answered) return;
        m_answered = true;
        result.code = code;
        result.rows = std::move(rows);
    }

    void runOne(const Statement &s)
    {
        switch (s.kind) {
        case Statement::Query: {
            ResultSet rows = query(s.sql, s.columns);
            m_rowcount = rows.rows.size();
            const int code = s.answer && rows.rows.size() == 1 ? rows.rows[0][0].toInt() : rows.rows.isEmpty() ? -2 : 0;
            answer(code, std::move(rows));
            break;
        }
        case Statement::Change:
            query(s.sql);
            m_rowcount = sqlite3_changes(m_db);
            result.rowsAffected += m_rowcount;
            if (!m_answered) result.code = 0;
            break;
        case Statement::NoOp:
            m_rowcount = 0;
            break;
        case Statement::If: {
            const ResultSet test = query(s.sql);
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

    [[noreturn]] void fail(sqlite3_stmt *st) const
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        if (message.contains(QLatin1String("not authorized")))
            throw Error(m_access == Access::ReadOnly ? QStringLiteral("only reading is allowed on this channel")
                                                     : QStringLiteral("statement not allowed: %1").arg(message));
        throw Error(message);
    }

    // `types`: the translator's type of each column, when it knows them all.
    ResultSet query(const QByteArray &sql, const QList<SqlType> &types = {})
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK || !st) fail(st);
        if (const int p = sqlite3_bind_parameter_index(st, kRowcountParameter)) sqlite3_bind_int64(st, p, m_rowcount);
        const int cols = sqlite3_column_count(st);
        const bool typed = types.size() == cols;
        ResultSet rs;
        QList<QMetaType::Type> declared;
        for (int i = 0; i < cols; ++i) {
            rs.columns << QString::fromUtf8(sqlite3_column_name(st, i));
            const char *decl = sqlite3_column_decltype(st, i);
            SqlType type = typed ? types[i] : SqlType::unknown();
            if (type.kind == SqlType::Unknown && decl) type = typeOfDeclaration(QString::fromUtf8(decl));
            rs.scales << (type.kind == SqlType::Exact ? type.scale : -1);
            declared << (type.kind == SqlType::Exact ? QMetaType::Type(qMetaTypeId<Decimal>())
                         : type.kind == SqlType::Float ? QMetaType::Double
                                                       : declaredType(decl));
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            row.reserve(cols);
            for (int i = 0; i < cols; ++i) {
                if (rs.scales[i] >= 0) {
                    row << exactValue(st, i, rs.scales[i]);
                    continue;
                }
                row << columnValue(st, i);
                if (declared[i] != QMetaType::UnknownType) convert(row.last(), declared[i]);
            }
            rs.rows << std::move(row);
        }
        if (rc != SQLITE_DONE) fail(st);
        sqlite3_finalize(st);
        rs.types = declared;
        for (int i = 0; i < cols; ++i) {
            if (declared[i] != QMetaType::UnknownType) continue;
            rs.types[i] = typeOfValues(rs.rows, i);
            for (QVariantList &row : rs.rows) convert(row[i], rs.types[i]);
        }
        return rs;
    }

    // An exact column's value: the units SQLite holds, at the column's scale.
    QVariant exactValue(sqlite3_stmt *st, int column, int scale)
    {
        switch (sqlite3_column_type(st, column)) {
        case SQLITE_NULL: return QVariant();
        case SQLITE_INTEGER: return QVariant::fromValue(Decimal(sqlite3_column_int64(st, column), scale));
        case SQLITE_FLOAT: {
            // SQLite leaves 64-bit integers for a double when a sum or product overflows
            sqlite3_finalize(st);
            throw Error(QString::fromUtf8(DecimalOverflow().what()));
        }
        default: {
            const std::optional<Decimal> d = Decimal::parse(columnValue(st, column).toString());
            if (!d) {
                sqlite3_finalize(st);
                throw Error(QStringLiteral("Error converting data type varchar to numeric."));
            }
            return QVariant::fromValue(d->rescaled(scale));
        }
        }
    }
};

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

void install(sqlite3 *db)
{
    registerFunctions(db);
    QMutexLocker lock(&schemaMutex());
    connections().remove(db);   // a new connection where an old one was
}

BatchResult run(sqlite3 *db, const QString &text, Access access, ProcedureHost *procedures)
{
    const std::shared_ptr<Schema> schema = schemaOf(db);
    const std::shared_ptr<const Translation> batch = translated(*schema, text);
    Runner runner(db, access, procedures);
    runner.result.code = -2;
    // A savepoint of our own: a failing batch takes back its own statements and
    // leaves the caller's transaction as it was.
    const bool savepoint = batch->needsSavepoint;
    if (savepoint) exec(db, "SAVEPOINT tsql_batch");
    runner.guard(true);
    try {
        runner.run(batch->statements);
    } catch (...) {
        runner.guard(false);
        if (savepoint) sqlite3_exec(db, "ROLLBACK TO tsql_batch; RELEASE tsql_batch", nullptr, nullptr, nullptr);
        throw;
    }
    runner.guard(false);
    if (savepoint) exec(db, "RELEASE tsql_batch");
    return runner.result;
}

QVariant columnValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT: return sqlite3_column_double(st, column);
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column));
    default: {
        // The text first, then its length: the length of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(st, column));
    }
    }
}

} // namespace tsql
