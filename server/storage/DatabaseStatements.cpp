#include "DatabaseConnection.h"

#include "Decimal.h"

#include <QRegularExpression>
#include <algorithm>

namespace server {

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

Decimal exactValue(const QVariant &answered, int scale)
{
    if (answered.metaType() == QMetaType::fromType<Decimal>()) return answered.value<Decimal>().rescaled(scale);
    return Decimal(answered.toLongLong(), scale);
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

// On PostgreSQL the statement runs whole at its first step and its rows are read from the
// result (no statement there streams: one result holds what SQLite would step through).
struct Statement::OnPostgres {
    QByteArray written;   // as the caller wrote it
    QByteArray sql;       // with $n placeholders
    QVariantList values;
    PgResult result;  // null until it ran (and again once a value is bound anew)
    int row = -1;
    // A row is there to read (off one, columns read as null, as on SQLite).
    bool onRow() const;
};

bool Statement::OnPostgres::onRow() const
{
    return result && row >= 0 && row < PQntuples(result.get());
}

Statement::OnPostgres &Statement::ranOnPostgres() const
{
    OnPostgres &p = *m_postgres;
    if (!p.result) {
        const Database::Connection &c = *m_db.d;
        p.result = c.pg->run(p.sql, p.values, c.deadline, c.serverWrites > 0);
        p.row = -1;
    }
    return p;
}

Statement::Statement(const Database &db, const QByteArray &sql) : m_db(db)
{
    Database::Connection &c = *db.d;
    if (c.pg) {
        if (sql.trimmed().isEmpty())
            throw DbError(QStringLiteral("empty statement"));
        m_postgres = std::make_unique<OnPostgres>();
        int count = 0;
        m_postgres->written = sql;
        m_postgres->sql = postgresText(sql, &count);
        m_postgres->values.resize(count);
        return;
    }
    // The storage's own statements are kept apart: prepared past every authorizer, they
    // must not serve the same text of anyone else.
    const bool own = c.ownStatements > 0;
    const bool keep = own || !c.authorizer || !c.authorizerName.isEmpty();
    const QByteArray key = own ? '\1' + sql : c.authorizer ? c.authorizerName + '\0' + sql : sql;
    if (keep) {
        m_stmt = c.cache.take(key);
        if (m_stmt) {
            m_cacheKey = key;
            return;
        }
    }
    c.schemaStatement = false;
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
    if (m_postgres)
        return;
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
    if (m_postgres)
        return int(m_postgres->values.size());
    return sqlite3_bind_parameter_count(m_stmt);
}

int Statement::parameterIndex(const char *name) const
{
    // PostgreSQL numbers its parameters only.
    if (m_postgres)
        return 0;
    return sqlite3_bind_parameter_index(m_stmt, name);
}

void Statement::bind(int index, const QVariant &v)
{
    if (m_postgres) {
        if (index < 1 || index > m_postgres->values.size())
            throw DbError(QStringLiteral("no parameter %1").arg(index));
        m_postgres->values[index - 1] = v;
        m_postgres->result.reset();
        return;
    }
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

bool Statement::writesAlone() const
{
    if (!m_stmt || !m_db.d->file || sqlite3_stmt_readonly(m_stmt) || !sqlite3_get_autocommit(m_db.d->db))
        return false;
    // Rows only: pragmas such as a checkpoint, and VACUUM, refuse to run inside a transaction.
    const char *text = sqlite3_sql(m_stmt);
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    for (const char *verb : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"})
        if (qstrnicmp(text, verb, qstrlen(verb)) == 0)
            return true;
    return false;
}

bool Statement::step()
{
    if (m_postgres) {
        OnPostgres &p = ranOnPostgres();
        return ++p.row < PQntuples(p.result.get());
    }
    m_db.d->schemaStatement = false;   // for the guard, should the engine prepare it again
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_db.d->db);
    return false;
}

int Statement::columnCount() const
{
    if (m_postgres)
        return PQnfields(ranOnPostgres().result.get());
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    if (m_postgres)
        return m_db.d->pg->columnName(ranOnPostgres().result.get(), column, m_postgres->written);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QByteArray Statement::declaredType(int column) const
{
    if (m_postgres)
        return m_db.d->pg->declaredType(ranOnPostgres().result.get(), column);
    return QByteArray(sqlite3_column_decltype(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    if (m_postgres)
        return m_postgres->onRow() ? valueOf(m_postgres->result.get(), m_postgres->row, column) : QVariant();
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
    if (m_postgres) {
        switch (storageOf(value(column))) {
        case Storage::Null: return SqlValue::Type::Null;
        case Storage::Integer: return SqlValue::Type::Integer;
        case Storage::Real: return SqlValue::Type::Real;
        case Storage::Blob: return SqlValue::Type::Blob;
        case Storage::Text: return SqlValue::Type::Text;
        }
    }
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
    if (m_postgres)
        return value(column).toLongLong();
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    if (m_postgres)
        return value(column).toDouble();
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Statement::utf8(int column) const
{
    if (m_postgres) {
        // The text PostgreSQL sent, valid while the result lives.
        if (!m_postgres->onRow())
            return {};
        const PGresult *result = m_postgres->result.get();
        return QByteArrayView(PQgetvalue(result, m_postgres->row, column), PQgetlength(result, m_postgres->row, column));
    }
    // The text first, then its length: the length of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

SqlCell Statement::cell(int column) const
{
    SqlCell cell;
    if (m_postgres) {
        const QVariant v = value(column);
        switch (storageOf(v)) {
        case Storage::Null: break;
        case Storage::Integer:
            cell.type = SqlValue::Type::Integer;
            cell.integer = v.toLongLong();
            break;
        case Storage::Real:
            cell.type = SqlValue::Type::Real;
            cell.real = v.toDouble();
            break;
        case Storage::Blob:
            cell.type = SqlValue::Type::Blob;
            break;
        case Storage::Text: {
            // The text PostgreSQL sent, valid while the result lives.
            const PGresult *result = m_postgres->result.get();
            cell.type = SqlValue::Type::Text;
            cell.text = QByteArrayView(PQgetvalue(result, m_postgres->row, column),
                                       PQgetlength(result, m_postgres->row, column));
            break;
        }
        }
        return cell;
    }
    // One call that takes the statement's column, then the value's own readers: the
    // connection serves one thread at a time, so the column's value needs no lock of its own.
    sqlite3_value *v = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        cell.type = SqlValue::Type::Integer;
        cell.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        cell.type = SqlValue::Type::Real;
        cell.real = sqlite3_value_double(v);
        break;
    case SQLITE_NULL:
        break;
    case SQLITE_BLOB:
        cell.type = SqlValue::Type::Blob;
        break;
    default: {
        // The text first, then its length: the length of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        cell.type = SqlValue::Type::Text;
        cell.text = QByteArrayView(text, sqlite3_value_bytes(v));
        break;
    }
    }
    return cell;
}

} // namespace server
