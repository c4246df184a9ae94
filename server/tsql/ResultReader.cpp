#include "ResultReader.h"

#include "Decimal.h"
#include "PostgresWriter.h"
#include "ScalarFunctions.h"
#include "TsqlError.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <ranges>

namespace tsql {

namespace {

QMetaType::Type declaredType(const QByteArray &decl)
{
    if (decl.isEmpty()) return QMetaType::UnknownType;
    const QByteArray upper = decl.toUpper();
    auto mentions = [&upper](const char *word) { return upper.contains(word); };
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
template <typename Ids>
QMetaType::Type typeOfValueIds(Ids &&ids)
{
    QMetaType::Type type = QMetaType::UnknownType;
    for (const int id : ids) {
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

QMetaType::Type typeOfValues(const QList<QVariantList> &rows, int column)
{
    return typeOfValueIds(rows | std::views::transform([column](const QVariantList &row) { return row[column].typeId(); }));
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

// Memory a row takes in the server, roughly: the list, its values and their payloads.
qint64 rowBytes(qsizetype columns)
{
    return 64 + qint64(columns) * qint64(sizeof(QVariant));
}

qint64 textBytes(qsizetype utf16Units)
{
    return 24 + 2 * qint64(utf16Units);
}

qint64 cellBytes(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return textBytes(static_cast<const QString *>(v.constData())->size());
    if (v.typeId() == QMetaType::QByteArray)
        return 24 + static_cast<const QByteArray *>(v.constData())->size();
    return 0;
}

qint64 rowBytes(const QVariantList &row)
{
    qint64 bytes = rowBytes(row.size());
    for (const QVariant &v : row)
        bytes += cellBytes(v);
    return bytes;
}

// The UTF-16 length of a UTF-8 text: a unit per lead byte, two for a four-byte sequence.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8) {
        const auto b = uchar(c);
        n += (b & 0xc0) != 0x80 ? (b >= 0xf0 ? 2 : 1) : 0;
    }
    return n;
}

// An exact column's value: the units SQLite holds, at the column's scale.
QVariant exactValue(const QVariant &stored, int scale)
{
    switch (stored.typeId()) {
    case QMetaType::UnknownType: return QVariant();
    case QMetaType::LongLong: return QVariant::fromValue(Decimal(stored.toLongLong(), scale));
    // SQLite leaves 64-bit integers for a double when a sum or product overflows
    case QMetaType::Double: throw Error(QString::fromUtf8(DecimalOverflow().what()));
    default: {
        const std::optional<Decimal> d = Decimal::parse(stored.toString());
        if (!d) throw Error(QStringLiteral("Error converting data type varchar to numeric."));
        return QVariant::fromValue(d->rescaled(scale));
    }
    }
}

// The length of a value on the wire.
qsizetype encodedSize(const QVariant &v)
{
    QByteArray bytes;
    wire::CborWriter w(bytes);
    wire::writeValue(w, v);
    return bytes.size();
}

} // namespace

ResultReader::ResultReader(std::unique_ptr<server::Statement> statement, const QList<SqlType> &types,
                           ResultLimits limits, const server::Database &db, const QList<DboColumn> &dboColumns,
                           const KeptHead *kept)
    : m_statement(std::move(statement)), m_db(db), m_limits(limits)
{
    server::Statement &st = *m_statement;
    const int cols = st.columnCount();
    if (!dboColumns.isEmpty()) m_dboFunctions.resize(cols);
    for (const DboColumn &c : dboColumns) m_dboFunctions[c.column] = c.function;
    if (const ResultHead *known = kept ? kept->get() : nullptr; known && known->columns.size() == cols) {
        m_head.columns = known->columns;
        m_head.types = known->types;
        m_head.scales = known->scales;
        m_unsettled = known->unsettled;
        return;
    }
    const bool typed = types.size() == cols;
    m_head.columns.reserve(cols);
    m_head.scales.reserve(cols);
    m_head.types.reserve(cols);
    for (int i = 0; i < cols; ++i) {
        // the PostgreSQL writer gives a column SQL Server leaves unnamed PostgreSQL's own name
        const QString name = st.columnName(i);
        m_head.columns << (name == QLatin1String("?column?") ? QString() : name);
        // a computed column's type is the function's, not that of the arguments it carries
        const QByteArray decl = computed(i) ? QByteArray() : st.declaredType(i);
        SqlType type = typed ? types[i] : SqlType::unknown();
        if (type.kind == SqlType::Unknown && !decl.isEmpty()) type = typeOfDeclaration(QString::fromUtf8(decl));
        m_head.scales << (type.kind == SqlType::Exact ? type.scale : -1);
        m_head.types << (type.kind == SqlType::Exact ? QMetaType::Type(qMetaTypeId<Decimal>())
                         : type.kind == SqlType::Float ? QMetaType::Double
                                                       : declaredType(decl));
        if (m_head.types.last() == QMetaType::UnknownType) m_unsettled << i;
    }
    if (kept) kept->keep(std::make_unique<ResultHead>(ResultHead{m_head.columns, m_head.types, m_head.scales, m_unsettled}));
}

bool ResultReader::computed(int column) const
{
    return !m_dboFunctions.isEmpty() && !m_dboFunctions[column].isEmpty();
}

QVariant ResultReader::cellValue(int column) const
{
    QVariant v = m_statement->value(column);
    if (computed(column)) v = callScalarFunction(m_db, m_dboFunctions[column], dboArgumentsOf(v));
    if (m_head.scales[column] >= 0) return exactValue(v, m_head.scales[column]);
    if (m_head.types[column] != QMetaType::UnknownType) convert(v, m_head.types[column]);
    return v;
}

QVariantList ResultReader::readRow() const
{
    const int cols = int(m_head.columns.size());
    QVariantList row;
    row.reserve(cols);
    for (int i = 0; i < cols; ++i) row << cellValue(i);
    return row;
}

// Steps through at most maxRows rows, and no more once they take maxBytes, handing each to
// take(), which answers its size; every row counts against the run's limits.
template <typename Take>
qint64 ResultReader::stepRows(qint64 maxRows, qint64 maxBytes, Take take)
{
    qint64 rows = 0;
    qint64 bytes = 0;
    try {
        while (!m_end && (maxRows <= 0 || rows < maxRows) && (maxBytes <= 0 || bytes < maxBytes)) {
            if (!m_statement->step()) {
                m_end = true;
                break;
            }
            const qint64 size = take();
            ++rows;
            bytes += size;
            m_bytes += size;
            ++m_rows;
            checkLimits();
        }
    } catch (const server::DbError &e) {
        throw Error(e);
    }
    if (m_end) m_statement.reset();   // finalised now: its snapshot and memory go at once
    return rows;
}

QList<QVariantList> ResultReader::next(qint64 maxRows, qint64 maxBytes)
{
    QList<QVariantList> rows;
    stepRows(maxRows, maxBytes, [&] {
        rows << readRow();
        return rowBytes(rows.last());
    });
    if (!m_started) {
        m_started = true;
        settleTypes(rows);
    }
    return rows;
}

// The current row as next() would make it, written as it goes on the wire; answers its
// size as rowBytes() counts it. Numbers and texts that need no conversion go straight
// from the statement, and the row's room is made once, when its cells are known.
qint64 ResultReader::encodeRow(QByteArray &out, QList<StoredCell> *stored)
{
    const server::Statement &st = *m_statement;
    const int cols = int(m_head.columns.size());
    qint64 bytes = rowBytes(cols);
    qsizetype room = wire::CborWriter::kMostHeadBytes;
    const qsizetype firstStored = stored ? stored->size() : 0;
    m_cells.resize(cols);
    for (int i = 0; i < cols; ++i) {
        // Read without detaching: the head's lists may be shared with the statement's kept head.
        const QMetaType::Type type = m_head.types.at(i);
        const bool exact = m_head.scales.at(i) >= 0;
        const bool asStored = !exact && type == QMetaType::UnknownType;
        EncodedCell &cell = m_cells[i];
        cell.converted.clear();
        if (computed(i)) {
            const QVariant v = cellValue(i);
            if (asStored && stored) stored->append({i, 0, v});
            bytes += cellBytes(v);
            wire::CborWriter w(cell.converted);
            wire::writeValue(w, v);
            room += cell.converted.size();
            continue;
        }
        if (asStored && stored) stored->append({i, 0, st.value(i)});
        cell.sql = st.cell(i);
        switch (cell.sql.type) {
        case server::SqlValue::Type::Null:
            room += 1;
            continue;
        case server::SqlValue::Type::Integer:
            if (asStored || (!exact && type == QMetaType::LongLong)) {
                room += wire::CborWriter::kMostHeadBytes;
                continue;
            }
            break;
        case server::SqlValue::Type::Real:
            if (asStored || (!exact && type == QMetaType::Double)) {
                room += wire::CborWriter::kMostHeadBytes;
                continue;
            }
            break;
        case server::SqlValue::Type::Text:
            if (asStored || (!exact && type == QMetaType::QString)) {
                room += wire::CborWriter::kMostHeadBytes + cell.sql.text.size();
                bytes += textBytes(utf16Length(cell.sql.text));
                continue;
            }
            break;
        case server::SqlValue::Type::Blob:
            break;
        }
        const QVariant v = cellValue(i);
        bytes += cellBytes(v);
        wire::CborWriter w(cell.converted);
        wire::writeValue(w, v);
        room += cell.converted.size();
    }
    const qsizetype at = out.size();
    out.resize(at + room);
    char *const begin = out.data();
    char *p = wire::CborWriter::headAt(begin + at, 4, quint64(cols));
    qsizetype nextStored = firstStored;
    for (int i = 0; i < cols; ++i) {
        const EncodedCell &cell = m_cells[i];
        if (stored && nextStored < stored->size() && (*stored)[nextStored].column == i)
            (*stored)[nextStored++].offset = p - begin;
        if (!cell.converted.isNull()) {
            std::memcpy(p, cell.converted.constData(), size_t(cell.converted.size()));
            p += cell.converted.size();
            continue;
        }
        switch (cell.sql.type) {
        case server::SqlValue::Type::Null:
            *p++ = char(0xf6);
            break;
        case server::SqlValue::Type::Integer:
            p = cell.sql.integer >= 0 ? wire::CborWriter::headAt(p, 0, quint64(cell.sql.integer))
                                      : wire::CborWriter::headAt(p, 1, quint64(-(cell.sql.integer + 1)));
            break;
        case server::SqlValue::Type::Real:
            p = wire::CborWriter::realAt(p, cell.sql.real);
            break;
        case server::SqlValue::Type::Text:
            p = wire::CborWriter::headAt(p, 3, quint64(cell.sql.text.size()));
            std::memcpy(p, cell.sql.text.data(), size_t(cell.sql.text.size()));
            p += cell.sql.text.size();
            break;
        case server::SqlValue::Type::Blob:
            break;
        }
    }
    out.resize(p - begin);
    return bytes;
}

qint64 ResultReader::encodeNext(QByteArray &out, qint64 maxRows, qint64 maxBytes)
{
    // Room for the window as the last one took it, so the rows append without regrowing;
    // a window asked for by count alone may be any size, so the room has a bound.
    if (maxRows > 0 && m_wireRowBytes > 0) {
        constexpr qint64 kMostRoom = 16 << 20;
        const qint64 room = std::min({(std::min(maxRows, kMostRoom) + 16) * m_wireRowBytes, kMostRoom,
                                      maxBytes > 0 ? maxBytes : kMostRoom});
        out.reserve(out.size() + qsizetype(room));
    }
    const qsizetype start = out.size();
    // The first window goes as stored and settles the open columns' types after.
    const bool settles = !m_started && !m_unsettled.isEmpty();
    m_started = true;
    QList<StoredCell> stored;
    const qint64 rows = stepRows(maxRows, maxBytes, [&] { return encodeRow(out, settles ? &stored : nullptr); });
    if (settles) settleEncoded(out, start, stored);
    if (rows > 0) m_wireRowBytes = (out.size() - start) / rows + 1;
    return rows;
}

// Gives the open columns of a window encoded as stored their settled types: cells whose
// value is of another type are written again, converted as next() converts them.
void ResultReader::settleEncoded(QByteArray &out, qsizetype start, const QList<StoredCell> &stored)
{
    bool converts = false;
    for (int i : std::as_const(m_unsettled)) {
        auto ids = stored | std::views::filter([i](const StoredCell &c) { return c.column == i; })
                          | std::views::transform([](const StoredCell &c) { return c.value.typeId(); });
        m_head.types[i] = typeOfValueIds(ids);
        for (const int id : ids) converts |= id != QMetaType::UnknownType && id != m_head.types[i];
    }
    if (!converts) return;
    QByteArray settled = out.left(start);
    settled.reserve(out.size() + out.size() / 4);
    wire::CborWriter w(settled);
    qsizetype from = start;
    for (const StoredCell &cell : stored) {
        settled.append(out.constData() + from, cell.offset - from);
        QVariant v = cell.value;
        convert(v, m_head.types[cell.column]);
        wire::writeValue(w, v);
        from = cell.offset + encodedSize(cell.value);
    }
    settled.append(out.constData() + from, out.size() - from);
    out = std::move(settled);
}

void ResultReader::settleTypes(QList<QVariantList> &rows)
{
    for (int i : std::as_const(m_unsettled)) {
        m_head.types[i] = typeOfValues(rows, i);
        for (QVariantList &row : rows) convert(row[i], m_head.types[i]);
    }
}

void ResultReader::checkLimits() const
{
    if (m_limits.maxRows > 0 && m_rows > m_limits.maxRows)
        throw LimitReached(QStringLiteral("查询结果超过 %1 行，请缩小查询范围").arg(m_limits.maxRows));
    if (m_limits.maxBytes > 0 && m_bytes > m_limits.maxBytes)
        throw LimitReached(QStringLiteral("查询结果超过 %1 MB，请缩小查询范围").arg(m_limits.maxBytes >> 20));
}

} // namespace tsql
