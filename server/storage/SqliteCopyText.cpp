// SQLite's side of copies in COPY's text form (CopyText.h): rows made from the statement's
// raw cells, and rows written by binding each value straight from its text.

#include "SqliteEngine.h"

#include "Decimal.h"

#include <QScopeGuard>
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

// Rows into one table by one INSERT stepped a row at a time.
class SqliteCopySink final : public CopyTextSink {
public:
    SqliteCopySink(SqliteEngine &engine, const QString &table, const QList<CopyColumn> &columns)
        : m_engine(engine), m_columns(columns)
    {
        const QString values = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        m_statement = engine.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(table), quotedColumnNames(columns), values).toUtf8());
    }
    ~SqliteCopySink() override
    {
        sqlite3_stmt *s = static_cast<SqliteStatement *>(m_statement)->handle();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        m_engine.finish(m_statement);
    }

    void write(QByteArrayView rows) override
    {
        sqlite3_stmt *s = static_cast<SqliteStatement *>(m_statement)->handle();
        CopyTextFields fields(rows);
        QByteArray bytes;
        while (!fields.atEnd()) {
            for (int i = 0; i < m_columns.size(); ++i) {
                QByteArrayView text;
                const int rc = fields.next(text) ? bindText(s, i + 1, m_columns[i], text, fields.copied(), bytes)
                                                 : sqlite3_bind_null(s, i + 1);
                if (rc != SQLITE_OK)
                    m_engine.fail();
            }
            fields.endRow();
            if (sqlite3_step(s) != SQLITE_DONE)
                m_engine.fail();
            sqlite3_reset(s);
            ++m_rows;
        }
    }

    qint64 finish() override { return m_rows; }

private:
    SqliteEngine &m_engine;
    QList<CopyColumn> m_columns;
    EngineStatement *m_statement = nullptr;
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
