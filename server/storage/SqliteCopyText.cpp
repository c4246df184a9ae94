// SQLite's side of copies in COPY's text form (CopyText.h): rows made from the statement's
// raw cells, and rows written by binding each value straight from its text.

#include "SqliteEngine.h"

#include "Decimal.h"

#include <QScopeGuard>
#include <algorithm>
#include <charconv>

namespace server {

namespace {

// Rows handed to a sink at once.
constexpr qsizetype kChunk = 1 << 16;

void appendCell(QByteArray &out, sqlite3_stmt *statement, int column, const CopyColumn &copied)
{
    char number[32];
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        out += "\\N";
        return;
    case SQLITE_INTEGER: {
        const qint64 value = sqlite3_column_int64(statement, column);
        if (copied.from.isExact())   // units of the column's scale
            return appendDecimalText(out, decimal::rescale(value, copied.from.scale, copied.to.scale), copied.to.scale);
        out.append(number, std::to_chars(number, number + sizeof number, value).ptr - number);
        return;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        if (copied.from.isExact())
            return appendDecimalText(out, Decimal::fromDouble(value, copied.to.scale).units(), copied.to.scale);
        // The shortest text that reads back as the same double.
        out.append(number, std::to_chars(number, number + sizeof number, value).ptr - number);
        return;
    }
    case SQLITE_BLOB: {
        // bytea's hex form, its backslash escaped
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        out += "\\\\x";
        out += QByteArray::fromRawData(bytes, sqlite3_column_bytes(statement, column)).toHex();
        return;
    }
    default: {
        // The text first, then its length: the length of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        appendCopyEscaped(out, QByteArrayView(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

// Binds one value by the kind its column declares: numbers as numbers, exact ones as units
// of the column's scale. A text that is no such number goes in as the text it is.
int bindText(sqlite3_stmt *statement, int index, const CopyColumn &column, QByteArrayView text, bool copied,
             QByteArray &bytes)
{
    const char *const end = text.data() + text.size();
    if (column.to.isExact()) {
        if (const std::optional<qint64> units = unitsOfDecimalText(text, column.to.scale))
            return sqlite3_bind_int64(statement, index, *units);
    } else if (column.toKind == wire::FieldType::Integer) {
        qint64 value = 0;
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && stop == end)
            return sqlite3_bind_int64(statement, index, value);
    } else if (column.toKind == wire::FieldType::Float) {
        double value = 0;
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && stop == end)
            return sqlite3_bind_double(statement, index, value);
    } else if (column.toKind == wire::FieldType::Bytes && text.startsWith("\\x")) {
        bytes = QByteArray::fromHex(QByteArray::fromRawData(text.data() + 2, text.size() - 2));
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    // The rows' own bytes stay until the row is written; an unescaped copy does not.
    return sqlite3_bind_text64(statement, index, text.data(), sqlite3_uint64(text.size()),
                               copied ? SQLITE_TRANSIENT : SQLITE_STATIC, SQLITE_UTF8);
}

// Rows into one table by an INSERT of many rows at a time: a statement's own work (and an
// AUTOINCREMENT table's mark read and written again) once per batch, not per row. The rows
// wait in their text until a batch is whole; the values bind to the text where it holds them.
class SqliteCopySink final : public CopyTextSink {
public:
    SqliteCopySink(SqliteEngine &engine, const QString &table, const QList<CopyColumn> &columns)
        : m_engine(engine), m_columns(columns)
    {
        m_insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quotedName(table), quotedColumnNames(columns)).toUtf8();
        m_row = '(' + QByteArray("?,").repeated(columns.size()).chopped(1) + ')';
        m_one = prepareFor(1);
        const int variables = sqlite3_limit(sqlite3_db_handle(handle(m_one)), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        m_batchRows = std::clamp(variables / int(columns.size()), 1, kLargestBatch);
        m_batch = m_batchRows > 1 ? prepareFor(m_batchRows) : nullptr;
    }
    ~SqliteCopySink() override
    {
        for (EngineStatement *statement : {m_one, m_batch}) {
            if (!statement)
                continue;
            sqlite3_reset(handle(statement));
            sqlite3_clear_bindings(handle(statement));
            m_engine.finish(statement);
        }
    }

    void write(QByteArrayView rows) override
    {
        m_pending.append(rows.data(), rows.size());
        m_pendingRows += std::count(rows.begin(), rows.end(), '\n');
        if (m_pendingRows >= m_batchRows)
            insertPending(false);
    }

    qint64 finish() override
    {
        insertPending(true);
        return m_rows;
    }

private:
    static constexpr int kLargestBatch = 64;

    static sqlite3_stmt *handle(EngineStatement *statement) { return static_cast<SqliteStatement *>(statement)->handle(); }

    EngineStatement *prepareFor(int rows)
    {
        return m_engine.prepare(m_insert + (m_row + ',').repeated(rows).chopped(1));
    }

    // Whole batches of the rows waiting, and with `all` the rest a row at a time.
    void insertPending(bool all)
    {
        CopyTextFields fields(m_pending);
        QByteArray bytes;
        while (m_pendingRows > 0 && (all || m_pendingRows >= m_batchRows)) {
            const int rows = m_pendingRows >= m_batchRows ? m_batchRows : 1;
            sqlite3_stmt *s = handle(rows == 1 ? m_one : m_batch);
            int index = 0;
            for (int row = 0; row < rows; ++row) {
                for (const CopyColumn &column : m_columns) {
                    QByteArrayView text;
                    const int rc = fields.next(text) ? bindText(s, ++index, column, text, fields.copied(), bytes)
                                                     : sqlite3_bind_null(s, ++index);
                    if (rc != SQLITE_OK)
                        m_engine.fail();
                }
                fields.endRow();
            }
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine.fail();
            sqlite3_reset(s);
            m_pendingRows -= rows;
            m_rows += rows;
        }
        m_pending.remove(0, fields.position());
    }

    SqliteEngine &m_engine;
    QList<CopyColumn> m_columns;
    QByteArray m_insert;   // up to VALUES
    QByteArray m_row;      // one row's parameters
    EngineStatement *m_one = nullptr;
    EngineStatement *m_batch = nullptr;
    int m_batchRows = 1;
    QByteArray m_pending;   // whole rows not written yet
    qsizetype m_pendingRows = 0;
    qint64 m_rows = 0;
};

} // namespace

void SqliteEngine::readCopyText(const QString &table, const QList<CopyColumn> &columns, CopyTextSink &sink)
{
    EngineStatement *statement =
        prepare(QStringLiteral("SELECT %1 FROM %2").arg(quotedColumnNames(columns), quotedName(table)).toUtf8());
    sqlite3_stmt *s = static_cast<SqliteStatement *>(statement)->handle();
    const auto done = qScopeGuard([&] {
        sqlite3_reset(s);
        finish(statement);
    });
    QByteArray rows;
    rows.reserve(kChunk + 4096);
    const int width = int(columns.size());
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail();
        for (int i = 0; i < width; ++i) {
            if (i > 0)
                rows += '\t';
            appendCell(rows, s, i, columns[i]);
        }
        rows += '\n';
        if (rows.size() >= kChunk) {
            sink.write(rows);
            rows.resize(0);
        }
    }
    if (!rows.isEmpty())
        sink.write(rows);
}

std::unique_ptr<CopyTextSink> SqliteEngine::copyTextInto(const QString &table, const QList<CopyColumn> &columns)
{
    return std::make_unique<SqliteCopySink>(*this, table, columns);
}

} // namespace server
