// SQLite's statements, and the arguments of SQL functions as SQLite hands them over.

#include "SqliteEngine.h"

#include "Decimal.h"

namespace server {

namespace {

sqlite3_value *sqliteValue(EngineValue *value)
{
    return reinterpret_cast<sqlite3_value *>(value);
}

SqlValue::Type typeOf(int storageClass)
{
    switch (storageClass) {
    case SQLITE_INTEGER: return SqlValue::Type::Integer;
    case SQLITE_FLOAT: return SqlValue::Type::Real;
    case SQLITE_NULL: return SqlValue::Type::Null;
    case SQLITE_BLOB: return SqlValue::Type::Blob;
    default: return SqlValue::Type::Text;
    }
}

} // namespace

// --- SqlValue ----------------------------------------------------------------------------

SqlValue::Type SqlValue::type() const
{
    return typeOf(sqlite3_value_type(sqliteValue(m_value)));
}

qint64 SqlValue::toInt64() const
{
    return sqlite3_value_int64(sqliteValue(m_value));
}

double SqlValue::toDouble() const
{
    return sqlite3_value_double(sqliteValue(m_value));
}

QByteArrayView SqlValue::utf8() const
{
    // The text first, then its length: the length of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(sqliteValue(m_value)));
    return QByteArrayView(text, sqlite3_value_bytes(sqliteValue(m_value)));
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
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(sqliteValue(m_value))),
                          sqlite3_value_bytes(sqliteValue(m_value)));
    case Type::Text: return toText();
    }
    return QVariant();
}

// --- SqliteStatement ---------------------------------------------------------------------

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

int SqliteStatement::parameterIndex(const char *name) const
{
    return sqlite3_bind_parameter_index(m_stmt, name);
}

void SqliteStatement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    // a Decimal binds as its units: rescale it to the column's scale first
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        if (sqlite3_bind_int64(m_stmt, index, v.value<Decimal>().units()) != SQLITE_OK)
            m_engine.fail();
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
        m_engine.fail();
}

bool SqliteStatement::writesAlone() const
{
    if (!m_engine.m_file || sqlite3_stmt_readonly(m_stmt) || !sqlite3_get_autocommit(m_engine.m_db))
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

bool SqliteStatement::step()
{
    m_engine.m_schemaStatement = false;   // for the guard, should the engine prepare it again
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_engine.fail();
    return false;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QByteArray SqliteStatement::declaredType(int column) const
{
    return QByteArray(sqlite3_column_decltype(m_stmt, column));
}

QVariant SqliteStatement::value(int column) const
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

SqlValue::Type SqliteStatement::columnType(int column) const
{
    return typeOf(sqlite3_column_type(m_stmt, column));
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    // The text first, then its length: the length of the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

SqlCell SqliteStatement::cell(int column) const
{
    // One call that takes the statement's column, then the value's own readers: the
    // connection serves one thread at a time, so the column's value needs no lock of its own.
    SqlCell cell;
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
