#include "PostgresConnection.h"

#include "Decimal.h"
#include "DatabaseConnection.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <poll.h>
#include <vector>

namespace server {

namespace {

// Type oids of the catalog (pg_type), fixed since PostgreSQL's first releases.
enum TypeOid : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
    kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kNumeric = 1700,
};

// The state of a prepared statement whose result's columns changed since it was prepared.
constexpr char kPlanOutdated[] = "0A000";

// A numeric's type modifier holds ((precision << 16) | scale) + 4; -1 when unconstrained.
constexpr int kNumericModifierOffset = 4;

int numericScale(int modifier)
{
    return modifier >= kNumericModifierOffset ? (modifier - kNumericModifierOffset) & 0xffff : -1;
}

void countNotice(void *count, const char *)
{
    ++*static_cast<int *>(count);
}

} // namespace

QByteArray postgresText(const QByteArray &sql, int *placeholders)
{
    QByteArray out;
    out.reserve(sql.size() + 8);
    int count = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = sql[i];
        const char next = i + 1 < n ? sql[i + 1] : '\0';
        const auto copyThrough = [&](const QByteArray &end) {
            const qsizetype stop = sql.indexOf(end, i + 1);
            const qsizetype last = stop < 0 ? n : stop + end.size();
            out += sql.mid(i, last - i);
            i = last - 1;
        };
        if (c == '\'') {
            copyThrough("'");   // '' inside a literal is two literals back to back: same text
        } else if (c == '"') {
            // Names are SQL Server's, blind to case: PostgreSQL's folded form, as unquoted.
            const qsizetype stop = sql.indexOf('"', i + 1);
            const qsizetype last = stop < 0 ? n : stop + 1;
            out += sql.mid(i, last - i).toLower();
            i = last - 1;
        } else if (c == '-' && next == '-') {
            copyThrough("\n");
        } else if (c == '/' && next == '*') {
            copyThrough("*/");
        } else if (c == '$' && (next == '$' || std::isalpha(static_cast<unsigned char>(next)) || next == '_')) {
            // A dollar-quoted body ($$ or $tag$) is PostgreSQL's own text: left whole.
            qsizetype tagEnd = i + 1;
            while (tagEnd < n && (std::isalnum(static_cast<unsigned char>(sql[tagEnd])) || sql[tagEnd] == '_'))
                ++tagEnd;
            if (tagEnd < n && sql[tagEnd] == '$')
                copyThrough(sql.mid(i, tagEnd - i + 1));
            else
                out += c;
        } else if (c == '?' && placeholders) {
            qsizetype digits = i + 1;
            while (digits < n && sql[digits] >= '0' && sql[digits] <= '9')
                ++digits;
            // "?" takes the number after the highest so far, as SQLite numbers it
            const int number = digits > i + 1 ? sql.mid(i + 1, digits - i - 1).toInt() : count + 1;
            count = std::max(count, number);
            out += '$' + QByteArray::number(number);
            i = digits - 1;
        } else {
            out += c;
        }
    }
    if (placeholders)
        *placeholders = count;
    return out;
}

DbError DbError::fromPostgres(const QString &text, const QByteArray &sqlState)
{
    struct Named {
        const char *state;
        Fault fault;
    };
    static constexpr Named kFaults[] = {
        {"23505", Fault::Duplicate},     // unique_violation
        {"40001", Fault::Busy},          // serialization_failure
        {"40P01", Fault::Busy},          // deadlock_detected
        {"55P03", Fault::Busy},          // lock_not_available: past lock_timeout
        {"57014", Fault::Interrupted},   // query_canceled: past statement_timeout
        {"42501", Fault::Denied},        // insufficient_privilege
    };
    DbError error(text);
    error.m_engine = DbEngine::PostgreSQL;
    error.m_sqlState = sqlState;
    for (const Named &n : kFaults) {
        if (sqlState == n.state)
            error.m_fault = n.fault;
    }
    return error;
}

QByteArray declaredTypeOf(unsigned typeOid, int typeModifier)
{
    switch (typeOid) {
    case kBool: return "boolean";
    case kInt2: return "smallint";
    case kInt4:
    case kOid: return "integer";
    case kInt8: return "bigint";
    case kFloat4: return "real";
    case kFloat8: return "double precision";
    case kNumeric: {
        const int scale = numericScale(typeModifier);
        if (scale < 0)
            return "numeric";
        const int precision = ((typeModifier - kNumericModifierOffset) >> 16) & 0xffff;
        return "numeric(" + QByteArray::number(precision) + ',' + QByteArray::number(scale) + ')';
    }
    case kBytea: return "blob";
    case kText: return "text";
    case kVarchar: return typeModifier > 4 ? "varchar(" + QByteArray::number(typeModifier - 4) + ')' : "varchar";
    case kBpchar: return typeModifier > 4 ? "char(" + QByteArray::number(typeModifier - 4) + ')' : "char";
    case kDate: return "date";
    case kTime: return "time";
    case kTimestamp:
    case kTimestampTz: return "datetime";
    default: return "";
    }
}

QVariant valueOf(const PGresult *result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (PQftype(result, column)) {
    case kBool: return qint64(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return bytes.toLongLong();
    case kFloat4:
    case kFloat8: return bytes.toDouble();
    case kNumeric: {
        const std::optional<Decimal> value = Decimal::parse(QString::fromLatin1(bytes));
        if (!value)   // NaN, or more digits than 64 bits hold
            return bytes.toDouble();
        const int scale = numericScale(PQfmod(result, column));
        if (scale >= 0)
            return value->rescaled(scale).units();
        return QVariant::fromValue(*value);
    }
    case kBytea:
        // The hex form: "\x" and two digits a byte.
        return QByteArray::fromHex(bytes.mid(2));
    default: return QString::fromUtf8(text, length);
    }
}

SqlCell cellOf(const PGresult *result, int row, int column)
{
    // Numbers and texts straight from the text PostgreSQL sent, without a value made of
    // them; the rest as valueOf makes them.
    SqlCell cell;
    if (PQgetisnull(result, row, column))
        return cell;
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case kBool:
        cell.type = SqlValue::Type::Integer;
        cell.integer = text[0] == 't' ? 1 : 0;
        return cell;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        cell.type = SqlValue::Type::Integer;
        std::from_chars(text, text + length, cell.integer);
        return cell;
    case kFloat4:
    case kFloat8:
        // PostgreSQL writes the shortest text that reads back exact.
        if (std::from_chars(text, text + length, cell.real).ptr == text + length) {
            cell.type = SqlValue::Type::Real;
            return cell;
        }
        break;
    case kNumeric:
    case kBytea:
        break;
    default:
        cell.type = SqlValue::Type::Text;
        cell.text = QByteArrayView(text, length);
        return cell;
    }
    const QVariant v = valueOf(result, row, column);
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
    case Storage::Text:   // a numeric without a scale, as PostgreSQL wrote it
        cell.type = SqlValue::Type::Text;
        cell.text = QByteArrayView(text, length);
        break;
    }
    return cell;
}

// --- PgConnection -------------------------------------------------------------------------

bool holdsPassword(const QString &connection)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);   // may repeat the text: never shown
        throw DbError(QStringLiteral("the PostgreSQL connection is not a connection string, URI or service"));
    }
    bool found = false;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        found = found || (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val);
    PQconninfoFree(options);
    return found;
}

PgConnection::PgConnection(const QString &connection, const QString &database) : m_database(database)
{
    // A password in the text would sit in command lines and process lists.
    if (holdsPassword(connection))
        throw DbError(QStringLiteral("the PostgreSQL connection names a password: keep it in the password file "
                                     "(~/.pgpass or PGPASSFILE) or PGPASSWORD instead"));
    // The first dbname is expanded as a connection string or URI; the second names the
    // database over whatever the first said.
    const QByteArray expanded = connection.toUtf8();
    const QByteArray name = database.toUtf8();
    const char *keywords[] = {"dbname", "dbname", "fallback_application_name", "client_encoding", nullptr};
    const char *values[] = {expanded.constData(), name.constData(), "ledra", "UTF8", nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn)
        throw DbError(QStringLiteral("cannot connect to PostgreSQL: out of memory"));
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DbError(QStringLiteral("cannot open the database %1: %2").arg(database, text));
    }
    PQsetNoticeProcessor(m_conn, countNotice, &m_noticesHeard);
    try {
        // A writer waits as long as SQLite's busy timeout before it gives up on a lock.
        runScript("SET lock_timeout = " + QByteArray::number(kBusyTimeoutMs) + "; SET standard_conforming_strings = on; "
                  + "LISTEN " + kSchemaChannel + "; LISTEN " + kSequenceChannel);
    } catch (...) {
        PQfinish(m_conn);
        throw;
    }
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

QByteArray PgConnection::quoted(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *escaped = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    const QByteArray out(escaped);
    PQfreemem(escaped);
    return out;
}

void PgConnection::fail(const PGresult *result) const
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(m_conn)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    throw DbError::fromPostgres(text, QByteArray(state));
}

PgResult PgConnection::execScript(const QByteArray &sql)
{
    PgResult result(PQexec(m_conn, sql.constData()));
    noteNotifications();
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        fail(result.get());
    return result;
}

void PgConnection::runScript(const QByteArray &sql)
{
    // A script may change the settings or roll back: set them again before the next statement.
    m_settings.reset();
    execScript(sql);
}

void PgConnection::copyOut(const QByteArray &copy, const std::function<void(QByteArrayView row)> &take)
{
    const PgResult started(PQexec(m_conn, copy.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
        fail(started.get());
    const auto nextRow = [&](char **row) { return PQgetCopyData(m_conn, row, 0); };
    int length = 0;
    try {
        for (char *row = nullptr; (length = nextRow(&row)) >= 0; row = nullptr) {
            const std::unique_ptr<char, void (*)(void *)> owned(row, PQfreemem);
            take(QByteArrayView(row, length));
        }
    } catch (...) {
        for (char *row = nullptr; nextRow(&row) >= 0; row = nullptr)
            PQfreemem(row);
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
        throw;
    }
    PgResult result(PQgetResult(m_conn));
    while (PGresult *rest = PQgetResult(m_conn))
        PQclear(rest);
    if (length == -2 || !result)
        fail(result.get());
    checked(std::move(result));
}

void PgConnection::send(const QByteArray &sql)
{
    if (!PQsendQueryParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        fail(nullptr);
}

PgResult PgConnection::receive()
{
    PgResult result(PQgetResult(m_conn));
    while (PGresult *rest = PQgetResult(m_conn))
        PQclear(rest);
    if (!result)
        fail(nullptr);
    return checked(std::move(result));
}

PgResult PgConnection::describeCursor(const char *name)
{
    PgResult result(PQdescribePortal(m_conn, name));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        fail(result.get());
    return result;
}

void PgConnection::startCopyIn(const QByteArray &copy)
{
    const PgResult started(PQexec(m_conn, copy.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        fail(started.get());
}

void PgConnection::putCopyData(QByteArrayView rows)
{
    if (PQputCopyData(m_conn, rows.data(), int(rows.size())) != 1)
        fail(nullptr);
}

qint64 PgConnection::endCopyIn()
{
    const bool ended = PQputCopyEnd(m_conn, nullptr) == 1;
    PgResult result(PQgetResult(m_conn));
    while (PGresult *rest = PQgetResult(m_conn))
        PQclear(rest);
    if (!ended || !result)
        fail(nullptr);
    return QByteArray(PQcmdTuples(checked(std::move(result)).get())).toLongLong();
}

void PgConnection::abandonCopyIn()
{
    PQputCopyEnd(m_conn, "the copy was abandoned");
    while (PGresult *rest = PQgetResult(m_conn))
        PQclear(rest);
}

void PgConnection::control(const QByteArray &sql)
{
    // A rollback (also the one a failed commit makes) undoes the settings made since the
    // transaction or savepoint began; a begin, a savepoint and a commit keep them.
    try {
        const PgResult result = execScript(sql);
        if (sql.contains("ROLLBACK") || std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
            m_settings.reset();
    } catch (const DbError &) {
        m_settings.reset();
        throw;
    }
}

PgConnection::BoundValues::BoundValues(const QVariantList &params)
{
    const auto n = static_cast<size_t>(params.size());
    texts.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    types.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const QVariant &v = params[qsizetype(i)];
        QByteArray &text = texts[i];
        if (v.metaType() == QMetaType::fromType<Decimal>()) {
            text = v.value<Decimal>().toString().toLatin1();
            types[i] = kNumeric;
        } else {
            switch (storageOf(v)) {
            case Storage::Null:
                continue;
            case Storage::Integer:
                text = QByteArray::number(v.toLongLong());
                types[i] = kInt8;
                break;
            case Storage::Real:
                text = QByteArray::number(v.toDouble(), 'g', 17);
                types[i] = kFloat8;
                break;
            case Storage::Blob:
                text = v.toByteArray();
                types[i] = kBytea;
                formats[i] = 1;   // binary: the bytes as they are
                break;
            case Storage::Text:
                // Left untyped, as SQLite's text goes into any column: PostgreSQL reads it
                // as the type the statement wants there.
                text = v.toString().toUtf8();
                break;
            }
        }
        values[i] = text.constData();
        lengths[i] = int(text.size());
    }
}

PgResult PgConnection::exec(const QByteArray &sql, const QVariantList &params)
{
    const BoundValues bound(params);
    if (!inTransaction()) {
        if (const QByteArray name = preparedName(sql, bound); !name.isEmpty()) {
            PgResult result(PQexecPrepared(m_conn, name.constData(), int(params.size()), bound.values.data(),
                                           bound.lengths.data(), bound.formats.data(), 0));
            // A change of a table's columns since it was prepared fails it ("cached plan must
            // not change result type"): outside a transaction nothing ran, so it runs anew.
            const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            if (!state || std::strcmp(state, kPlanOutdated) != 0)
                return checked(std::move(result));
            forgetPrepared();
        }
    }
    return checked(PgResult(PQexecParams(m_conn, sql.constData(), int(params.size()), bound.types.data(),
                                         bound.values.data(), bound.lengths.data(), bound.formats.data(), 0)));
}

QByteArray PgConnection::preparedName(const QByteArray &sql, const BoundValues &bound)
{
    // A text is prepared the second time it comes: the client's one-off texts cost no
    // round trip more, and those that come again are parsed and planned once.
    constexpr qsizetype kMostKept = 500;
    QByteArray key = sql;
    key.append(reinterpret_cast<const char *>(bound.types.data()), qsizetype(bound.types.size() * sizeof(Oid)));
    const auto known = m_prepared.find(key);
    if (known == m_prepared.end()) {
        if (m_prepared.size() >= kMostKept)
            forgetPrepared();
        m_prepared.insert(key, QByteArray());
        return {};
    }
    if (known->isEmpty()) {
        const QByteArray name = "ledra_" + QByteArray::number(++m_preparedCount);
        const PgResult made(PQprepare(m_conn, name.constData(), sql.constData(), int(bound.types.size()), bound.types.data()));
        if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
            return {};   // its own run reports what is wrong with it
        *known = name;
    }
    return *known;
}

void PgConnection::forgetPrepared()
{
    execScript("DEALLOCATE ALL");
    m_prepared.clear();
}

PgResult PgConnection::checked(PgResult result)
{
    noteNotifications();
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result.get());
    // Like SQLite's changes(): the rows of the last INSERT, UPDATE or DELETE.
    const char *command = PQcmdStatus(result.get());
    if (std::strncmp(command, "INSERT", 6) == 0 || std::strncmp(command, "UPDATE", 6) == 0
        || std::strncmp(command, "DELETE", 6) == 0 || std::strncmp(command, "MERGE", 5) == 0)
        m_changes = QByteArray(PQcmdTuples(result.get())).toLongLong();
    return result;
}

PgResult PgConnection::execUnderSavepoint(const QByteArray &sql, const QVariantList &params)
{
    // A failed statement ends PostgreSQL's transaction but for a rollback; SQLite's goes on.
    if (!inTransaction())
        return exec(sql, params);
    // The savepoint, the statement and the release go in one round trip (a pipeline): after
    // a failure the server skips the release, and the rollback to the savepoint follows.
    const BoundValues bound(params);
    if (!PQenterPipelineMode(m_conn))
        fail(nullptr);
    const bool sent = PQsendQueryParams(m_conn, "SAVEPOINT ledra_statement", 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQsendQueryParams(m_conn, sql.constData(), int(params.size()), bound.types.data(), bound.values.data(),
                             bound.lengths.data(), bound.formats.data(), 0)
        && PQsendQueryParams(m_conn, "RELEASE SAVEPOINT ledra_statement", 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQpipelineSync(m_conn);
    // The three results, each followed by a null, then the sync's; the first failure counts.
    PgResult results[3];
    int failed = -1;
    for (int i = 0; sent && i < 3; ++i) {
        results[i].reset(PQgetResult(m_conn));
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
        const ExecStatusType status = PQresultStatus(results[i].get());
        if (failed < 0 && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failed = i;
    }
    bool synced = false;
    while (sent && !synced) {
        const PgResult next(PQgetResult(m_conn));
        if (!next)
            break;   // the connection is lost
        synced = PQresultStatus(next.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    if (!sent || !synced)
        fail(nullptr);
    if (failed == 0)   // no savepoint was made
        fail(results[0].get());
    if (failed > 0) {
        exec("ROLLBACK TO SAVEPOINT ledra_statement", {});
        exec("RELEASE SAVEPOINT ledra_statement", {});
        fail(results[failed].get());
    }
    return checked(std::move(results[1]));
}

template <typename Work>
auto PgConnection::underSavepoint(Work work) -> decltype(work())
{
    // A failed statement ends PostgreSQL's transaction but for a rollback; SQLite's goes on.
    if (!inTransaction())
        return work();
    exec("SAVEPOINT ledra_statement", {});
    try {
        auto result = work();
        exec("RELEASE SAVEPOINT ledra_statement", {});
        return result;
    } catch (const DbError &) {
        exec("ROLLBACK TO SAVEPOINT ledra_statement", {});
        exec("RELEASE SAVEPOINT ledra_statement", {});
        throw;
    }
}

void PgConnection::applySettings(const StatementSettings &wanted)
{
    if (m_settings && m_settings->timeoutMs == wanted.timeoutMs && m_settings->serverWrite == wanted.serverWrite)
        return;
    exec("SELECT set_config('statement_timeout', $1, false), set_config('ledra.server_write', $2, false)",
         {QString::number(wanted.timeoutMs), QString::number(wanted.serverWrite ? 1 : 0)});
    m_settings = wanted;
}

void PgConnection::settleFor(std::chrono::steady_clock::time_point deadline, bool serverWrite)
{
    StatementSettings wanted{0, serverWrite};
    if (deadline != std::chrono::steady_clock::time_point{}) {
        using namespace std::chrono;
        const qint64 left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            throw DbError::fromPostgres(QStringLiteral("interrupted"), "57014");
        // Set again when the time left is a second shorter than the limit in force, so that
        // no statement runs more than a second past the end.
        constexpr qint64 kSlackMs = 1000;
        const bool inForce = m_settings && m_settings->timeoutMs > 0 && m_settings->timeoutMs <= left + kSlackMs;
        wanted.timeoutMs = inForce ? m_settings->timeoutMs : left;
    }
    applySettings(wanted);
}

PgResult PgConnection::run(const QByteArray &sql, const QVariantList &params, std::chrono::steady_clock::time_point deadline,
                           bool serverWrite)
{
    settleFor(deadline, serverWrite);
    return execUnderSavepoint(sql, params);
}

void PgConnection::runStatements(const QByteArray &sql, std::chrono::steady_clock::time_point deadline, bool serverWrite)
{
    settleFor(deadline, serverWrite);
    underSavepoint([&] {
        runScript(postgresText(sql, nullptr));
        return 0;
    });
}

bool PgConnection::idle()
{
    if (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return false;
    pollfd socket{PQsocket(m_conn), POLLIN, 0};
    if (::poll(&socket, 1, 0) == 0)
        return true;
    // Notifications leave it fit; a notice between statements is the news of its end.
    const int heard = m_noticesHeard;
    return takeNotifications() && m_noticesHeard == heard && ::poll(&socket, 1, 0) == 0;
}

void createPostgresDatabase(const QString &connection, const QString &database)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    if (PQntuples(maintenance.run("SELECT 1 FROM pg_database WHERE datname = $1", {database}).get()) > 0)
        return;
    try {
        // From template0 in UTF-8 whatever the cluster's default: texts are compared by
        // our own keys, never by the cluster's locale.
        maintenance.runScript("CREATE DATABASE " + maintenance.quoted(database) + " TEMPLATE template0 ENCODING 'UTF8'");
    } catch (const DbError &) {
        // Another process made it meanwhile.
        if (PQntuples(maintenance.run("SELECT 1 FROM pg_database WHERE datname = $1", {database}).get()) == 0)
            throw;
    }
}

namespace {

bool databaseExists(PgConnection &maintenance, const QString &database)
{
    return PQntuples(maintenance.run("SELECT 1 FROM pg_database WHERE datname = $1", {database}).get()) > 0;
}

} // namespace

bool postgresDatabaseExists(const QString &connection, const QString &database)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    return databaseExists(maintenance, database);
}

QStringList postgresDatabasesNamed(const QString &connection, const QString &prefix)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    const PgResult result = maintenance.run(
        "SELECT datname FROM pg_database WHERE left(datname, length($1::text)) = $1::text ORDER BY datname", {prefix});
    QStringList names;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        names << valueOf(result.get(), row, 0).toString();
    return names;
}

bool copyPostgresDatabase(const QString &connection, const QString &database, const QString &source,
                          const std::function<void(const QString &making)> &makeSource)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    if (databaseExists(maintenance, database))
        return false;
    if (!databaseExists(maintenance, source)) {
        // One process makes it; the others wait here and find it made.
        maintenance.run("SELECT pg_advisory_lock(hashtext($1))", {source});
        try {
            if (!databaseExists(maintenance, source)) {
                const QString making = source + QStringLiteral("_making");
                maintenance.runScript("DROP DATABASE IF EXISTS " + maintenance.quoted(making) + " WITH (FORCE)");
                maintenance.runScript("CREATE DATABASE " + maintenance.quoted(making) + " TEMPLATE template0 ENCODING 'UTF8'");
                makeSource(making);
                // Copies need it free of connections: none may connect to it.
                maintenance.runScript("ALTER DATABASE " + maintenance.quoted(making) + " RENAME TO " + maintenance.quoted(source)
                                      + "; ALTER DATABASE " + maintenance.quoted(source)
                                      + " WITH IS_TEMPLATE true ALLOW_CONNECTIONS false");
            }
        } catch (...) {
            maintenance.run("SELECT pg_advisory_unlock(hashtext($1))", {source});
            throw;
        }
        maintenance.run("SELECT pg_advisory_unlock(hashtext($1))", {source});
    }
    try {
        // Copying the files is a fifth of the work of logging each page of the template (the
        // default since PostgreSQL 15), at the price of two checkpoints: sets are made seldom.
        const QByteArray strategy = maintenance.serverVersion() >= 150000 ? " STRATEGY FILE_COPY" : "";
        maintenance.runScript("CREATE DATABASE " + maintenance.quoted(database) + " TEMPLATE " + maintenance.quoted(source)
                              + strategy);
    } catch (const DbError &) {
        // Another process made it meanwhile.
        if (!databaseExists(maintenance, database))
            throw;
        return false;
    }
    return true;
}

void dropPostgresDatabase(const QString &connection, const QString &database)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    maintenance.runScript("DROP DATABASE IF EXISTS " + maintenance.quoted(database));
}

void swapPostgresDatabase(const QString &connection, const QString &replacement, const QString &database,
                          const QString &previous)
{
    PgConnection maintenance(connection, QStringLiteral("postgres"));
    QByteArray script = "BEGIN; ";
    if (databaseExists(maintenance, database))
        script += "ALTER DATABASE " + maintenance.quoted(database) + " RENAME TO " + maintenance.quoted(previous) + "; ";
    script += "ALTER DATABASE " + maintenance.quoted(replacement) + " RENAME TO " + maintenance.quoted(database) + "; COMMIT";
    // A failure leaves the transaction to the connection's end, which rolls it back.
    maintenance.runScript(script);
}

} // namespace server
