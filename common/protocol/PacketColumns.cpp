/*
 * Stores a table column by column. Each column keeps a null flag per row and holds its values in
 * one typed array, chosen by the first non-null value it receives: 64-bit integers, doubles,
 * decimal units with scales, or UTF-8 text packed into a byte arena and addressed by offset and
 * length. A column starts with no kind and takes one from its first value. It falls back to a list
 * of QVariants once a value of another kind arrives. prepare handles both steps and storeAt writes
 * through it. The typed add methods append straight into the array when the kind already matches
 * and go through addValue otherwise.
 */
#include "PacketColumns.h"

#include "Cbor.h"

namespace wire {

// Every column goes back to kind None with no rows, so each one picks its kind again from its next
// value.
void PacketColumns::reset(qsizetype columnCount)
{
    m_columns.assign(size_t(columnCount), Column());
    m_rowCount = 0;
}

// Int and LongLong are separate kinds. A column filled through addInteger (LongLong) that later
// receives a QVariant holding an int is therefore turned into a Variant column.
PacketColumns::Kind PacketColumns::kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Kind::None;
    case QMetaType::Int:
        return Kind::Int;
    case QMetaType::LongLong:
        return Kind::LongLong;
    case QMetaType::Double:
        return Kind::Double;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return v.metaType() == QMetaType::fromType<Decimal>() ? Kind::Decimal : Kind::Variant;
    }
}

// Adds one zeroed slot to the arrays that the column's kind uses, so those arrays keep one entry
// per row. A None column stores nothing, and only its null flags grow.
void PacketColumns::pushBlank(Column &c)
{
    switch (c.kind) {
    case Kind::None:
        break;
    case Kind::Int:
    case Kind::LongLong:
        c.numbers.push_back(0);
        break;
    case Kind::Double:
        c.reals.push_back(0);
        break;
    case Kind::Decimal:
    case Kind::Text:
        c.numbers.push_back(0);
        c.extras.push_back(0);
        break;
    case Kind::Variant:
        c.variants.append(QVariant());
        break;
    }
}

// Returns the kind the column has after it is made ready for a value of the given kind. A None
// value, or a column that is already Variant, leaves the column as it is.
PacketColumns::Kind PacketColumns::prepare(Column &c, Kind kind)
{
    if (c.kind == kind || c.kind == Kind::Variant || kind == Kind::None)
        return c.kind;
    // nulls always has one entry per stored row, including a row that addValue has just opened.
    const size_t rows = c.nulls.size();
    if (c.kind == Kind::None) {
        c.kind = kind;
        for (size_t i = 0; i < rows; ++i)
            pushBlank(c);
        return kind;
    }
    // The values are read out through valueOf before the typed arrays are dropped. The null flags
    // carry over unchanged.
    QVariantList values;
    values.reserve(qsizetype(rows));
    for (size_t i = 0; i < rows; ++i)
        values.append(valueOf(c, i));
    Column converted;
    converted.kind = Kind::Variant;
    converted.nulls = std::move(c.nulls);
    converted.variants = std::move(values);
    c = std::move(converted);
    return Kind::Variant;
}

// The row must already exist in nulls and in the arrays of the column's current kind. prepare may
// then convert the column before the write.
void PacketColumns::storeAt(Column &c, size_t row, const QVariant &v)
{
    const Kind kind = prepare(c, kindOf(v));
    c.nulls[row] = !v.isValid();
    switch (kind) {
    case Kind::None:
        return;
    case Kind::Int:
    case Kind::LongLong:
        c.numbers[row] = v.isValid() ? v.toLongLong() : 0;
        return;
    case Kind::Double:
        c.reals[row] = v.isValid() ? v.toDouble() : 0;
        return;
    case Kind::Decimal: {
        const Decimal d = v.isValid() ? v.value<Decimal>() : Decimal();
        c.numbers[row] = d.units();
        c.extras[row] = d.scale();
        return;
    }
    case Kind::Text: {
        // An edited text goes to the end of the arena; its old bytes stay unused.
        const QByteArray utf8 = v.isValid() ? v.toString().toUtf8() : QByteArray();
        // For example, with an arena of 10 bytes, writing "ab" stores offset 10 and length 2, and
        // the arena grows to 12 bytes.
        c.numbers[row] = c.arena.size();
        c.extras[row] = qint32(utf8.size());
        c.arena.append(utf8);
        return;
    }
    case Kind::Variant:
        c.variants[qsizetype(row)] = v;
        return;
    }
}

// An Int column returns its stored 64-bit number narrowed to int.
QVariant PacketColumns::valueOf(const Column &c, size_t row) const
{
    if (c.nulls[row])
        return QVariant();
    switch (c.kind) {
    case Kind::None:
        break;
    case Kind::Int:
        return int(c.numbers[row]);
    case Kind::LongLong:
        return c.numbers[row];
    case Kind::Double:
        return c.reals[row];
    case Kind::Decimal:
        return QVariant::fromValue(Decimal(c.numbers[row], c.extras[row]));
    case Kind::Text:
        return QString::fromUtf8(c.arena.constData() + c.numbers[row], c.extras[row]);
    case Kind::Variant:
        return c.variants[qsizetype(row)];
    }
    return QVariant();
}

void PacketColumns::addNull(qsizetype column)
{
    Column &c = m_columns[size_t(column)];
    c.nulls.push_back(1);
    pushBlank(c);
}

// The fast path applies only when the column already has exactly this kind. A None column goes
// through addValue instead, which gives it its kind.
bool PacketColumns::takesAsIs(Column &c, Kind kind)
{
    if (c.kind != kind)
        return false;
    c.nulls.push_back(0);
    return true;
}

void PacketColumns::addInteger(qsizetype column, qint64 v)
{
    Column &c = m_columns[size_t(column)];
    if (!takesAsIs(c, Kind::LongLong))
        return addValue(column, v);
    c.numbers.push_back(v);
}

void PacketColumns::addReal(qsizetype column, double v)
{
    Column &c = m_columns[size_t(column)];
    if (!takesAsIs(c, Kind::Double))
        return addValue(column, v);
    c.reals.push_back(v);
}

void PacketColumns::addDecimal(qsizetype column, qint64 units, int scale)
{
    Column &c = m_columns[size_t(column)];
    if (!takesAsIs(c, Kind::Decimal))
        return addValue(column, QVariant::fromValue(Decimal(units, scale)));
    c.numbers.push_back(units);
    c.extras.push_back(scale);
}

void PacketColumns::addText(qsizetype column, QByteArrayView utf8)
{
    Column &c = m_columns[size_t(column)];
    if (!takesAsIs(c, Kind::Text))
        return addValue(column, QString::fromUtf8(utf8));
    c.numbers.push_back(c.arena.size());
    c.extras.push_back(qint32(utf8.size()));
    appendBytes(c.arena, utf8.data(), utf8.size());
}

// The row is opened as null first. If prepare then converts the column, valueOf reads this row as
// an empty QVariant and never touches a typed slot that does not exist. storeAt then clears the
// flag for a valid value.
void PacketColumns::addValue(qsizetype column, const QVariant &v)
{
    Column &c = m_columns[size_t(column)];
    c.nulls.push_back(1);
    pushBlank(c);
    storeAt(c, c.nulls.size() - 1, v);
}

// Missing trailing cells become nulls, and cells beyond columnCount are ignored.
void PacketColumns::appendRow(const QVariantList &row)
{
    for (qsizetype i = 0; i < columnCount(); ++i) {
        if (i < row.size())
            addValue(i, row[i]);
        else
            addNull(i);
    }
    endRow();
}

void PacketColumns::append(PacketColumns &&more)
{
    // An empty target takes over the other table whole, and the source is left empty with its
    // width kept.
    if (m_rowCount == 0) {
        const qsizetype width = more.columnCount();
        *this = std::move(more);
        more.reset(width);
        return;
    }
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        Column &o = more.m_columns[i];
        // prepare gives a None target the source's kind. A target that becomes Variant or keeps a
        // different kind copies the source row by row through addValue.
        const Kind kind = prepare(c, o.kind);
        if (kind != o.kind && o.kind != Kind::None) {
            for (size_t row = 0; row < o.nulls.size(); ++row)
                addValue(qsizetype(i), more.valueOf(o, row));
            continue;
        }
        if (o.kind == Kind::None) {
            for (size_t row = 0; row < o.nulls.size(); ++row)
                addNull(qsizetype(i));
            continue;
        }
        // The source's text offsets are shifted by the target arena's current length, so they
        // still point at the same bytes once the arenas are concatenated.
        if (kind == Kind::Text)
            for (qint64 &offset : o.numbers)
                offset += c.arena.size();
        c.nulls.insert(c.nulls.end(), o.nulls.begin(), o.nulls.end());
        c.numbers.insert(c.numbers.end(), o.numbers.begin(), o.numbers.end());
        c.reals.insert(c.reals.end(), o.reals.begin(), o.reals.end());
        c.extras.insert(c.extras.end(), o.extras.begin(), o.extras.end());
        c.arena.append(o.arena);
        c.variants.append(std::move(o.variants));
    }
    m_rowCount += more.m_rowCount;
    more.reset(more.columnCount());
}

// Only the arrays the column's kind uses are non-empty, and those are the ones erased. The row's
// text bytes stay in the arena.
void PacketColumns::removeRow(qsizetype row)
{
    const auto at = [row](auto &v) {
        if (!v.empty())
            v.erase(v.begin() + row);
    };
    for (Column &c : m_columns) {
        at(c.nulls);
        at(c.numbers);
        at(c.reals);
        at(c.extras);
        if (!c.variants.isEmpty())
            c.variants.removeAt(row);
    }
    --m_rowCount;
}

QVariant PacketColumns::value(qsizetype row, qsizetype column) const
{
    return valueOf(m_columns[size_t(column)], size_t(row));
}

QVariantList PacketColumns::row(qsizetype row) const
{
    QVariantList out;
    out.reserve(columnCount());
    for (const Column &c : m_columns)
        out.append(valueOf(c, size_t(row)));
    return out;
}

void PacketColumns::setValue(qsizetype row, qsizetype column, const QVariant &v)
{
    storeAt(m_columns[size_t(column)], size_t(row), v);
}

// Returns the text without copying, or nullptr for a null cell or a non-text column. The pointer
// addresses the arena, so any later text write or append can move it.
const char *PacketColumns::utf8(qsizetype row, qsizetype column, qsizetype &size) const
{
    const Column &c = m_columns[size_t(column)];
    if (c.kind != Kind::Text || c.nulls[size_t(row)])
        return nullptr;
    size = c.extras[size_t(row)];
    return c.arena.constData() + c.numbers[size_t(row)];
}

// Tables are compared by decoded values, not by storage. A Variant column and a typed column with
// equal values compare equal, and unused arena bytes do not count.
bool PacketColumns::operator==(const PacketColumns &other) const
{
    if (m_rowCount != other.m_rowCount || columnCount() != other.columnCount())
        return false;
    for (qsizetype r = 0; r < m_rowCount; ++r)
        for (qsizetype c = 0; c < columnCount(); ++c)
            if (value(r, c) != other.value(r, c))
                return false;
    return true;
}

} // namespace wire
