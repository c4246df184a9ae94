#include "Database.h"

#include "Decimal.h"
#include "SqlType.h"

#include "tsql/TsqlEngine.h"

#include <sqlite3.h>
#include <utility>

namespace server {

namespace {

constexpr int kBusyTimeoutMs = 10000;

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void prepare(sqlite3 *db, const QString &sql, const QVariantList &binds, Statement &s)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s.stmt, nullptr) != SQLITE_OK)
        throw DbError(lastError(db));
    if (!s.stmt)
        throw DbError(QStringLiteral("empty statement"));
    if (sqlite3_bind_parameter_count(s.stmt) != binds.size())
        throw DbError(QStringLiteral("statement expects %1 values, %2 given")
                          .arg(sqlite3_bind_parameter_count(s.stmt))
                          .arg(binds.size()));
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds[i];
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(s.stmt, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(s.stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(s.stmt, i + 1, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(s.stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // a Decimal binds as its units: rescale it to the column's scale first
            if (v.metaType() == QMetaType::fromType<Decimal>()) {
                rc = sqlite3_bind_int64(s.stmt, i + 1, v.value<Decimal>().units());
                break;
            }
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(s.stmt, i + 1, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw DbError(lastError(db));
    }
}

void serverWrite(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, *static_cast<int *>(sqlite3_user_data(context)) > 0 ? 1 : 0);
}

} // namespace

wire::FieldType fieldTypeForDeclared(const QString &declared)
{
    if (tsql::typeOfDeclaration(declared).isExact())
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

Database::~Database()
{
    close();
}

Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)),
      m_serverWrites(std::exchange(other.m_serverWrites, std::make_unique<int>(0)))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        std::swap(m_serverWrites, other.m_serverWrites);
    }
    return *this;
}

void Database::open(const QString &path, bool create)
{
    close();
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? lastError(db) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DbError(QStringLiteral("cannot open %1: %2").arg(path, text));
    }
    m_db = db;
    m_path = path;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    // Client SQL must never load code or reach other files.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_create_function_v2(m_db, "ledra_server_write", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, m_serverWrites.get(),
                               serverWrite, nullptr, nullptr, nullptr);
    try {
        executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
        tsql::install(m_db);
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

wire::DataPacket Database::query(const QString &sql, const QVariantList &binds) const
{
    Statement s;
    prepare(m_db, sql, binds, s);
    wire::DataPacket packet;
    const int width = sqlite3_column_count(s.stmt);
    QList<int> scales;   // of exact columns, whose values are stored in units; -1 for others
    for (int i = 0; i < width; ++i) {
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(s.stmt, i));
        const tsql::SqlType type = tsql::typeOfDeclaration(declared);
        scales.append(type.isExact() ? type.scale : -1);
        packet.fields.append({QString::fromUtf8(sqlite3_column_name(s.stmt, i)), fieldTypeForDeclared(declared),
                              type.isExact() ? type.scale : 0});
    }
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) {
            const bool units = scales[i] >= 0 && sqlite3_column_type(s.stmt, i) == SQLITE_INTEGER;
            row.append(units ? QVariant::fromValue(Decimal(sqlite3_column_int64(s.stmt, i), scales[i]))
                             : tsql::columnValue(s.stmt, i));
        }
        packet.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw DbError(lastError(m_db));
    return packet;
}

qint64 Database::execute(const QString &sql, const QVariantList &binds) const
{
    Statement s;
    prepare(m_db, sql, binds, s);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DbError(lastError(m_db));
    return sqlite3_changes64(m_db);
}

void Database::executeScript(const QString &sql) const
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw DbError(text);
    }
}

int Database::userVersion() const
{
    return query(QStringLiteral("PRAGMA user_version")).rows.value(0).value(0).toInt();
}

void Database::setUserVersion(int version) const
{
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

Transaction::Transaction(const Database &db, Kind kind) : m_db(db)
{
    m_db.executeScript(kind == Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    m_db.executeScript(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace server
