#pragma once
// The rows of a data packet held column by column: one contiguous array per column of
// integers, doubles or decimal units, texts as UTF-8 in one byte arena per column, and
// values of any other kind as QVariants. A large result costs a few arrays instead of a
// QVariant and a QString per cell. A column takes the kind of its first value; a later
// value of another kind turns it into a column of QVariants, so that a cell reads back
// exactly the value stored.

#include "Decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace wire {

class PacketColumns {
public:
    PacketColumns() = default;
    explicit PacketColumns(qsizetype columnCount) { reset(columnCount); }

    // Empties it and gives it `columnCount` columns of no kind yet.
    void reset(qsizetype columnCount);
    qsizetype columnCount() const { return qsizetype(m_columns.size()); }
    qsizetype rowCount() const { return m_rowCount; }

    // Filling row by row: one call per cell in column order, then endRow().
    void addNull(qsizetype column);
    void addInteger(qsizetype column, qint64 v);
    void addReal(qsizetype column, double v);
    void addDecimal(qsizetype column, qint64 units, int scale);
    void addText(qsizetype column, QByteArrayView utf8);
    void addValue(qsizetype column, const QVariant &v);
    void endRow() { ++m_rowCount; }

    // A row of values: missing cells are null, cells past the last column are dropped.
    void appendRow(const QVariantList &row);
    // The rows of another table of the same width after these.
    void append(PacketColumns &&more);
    void removeRow(qsizetype row);

    bool isNull(qsizetype row, qsizetype column) const { return m_columns[size_t(column)].nulls[size_t(row)]; }
    QVariant value(qsizetype row, qsizetype column) const;
    QVariantList row(qsizetype row) const;
    void setValue(qsizetype row, qsizetype column, const QVariant &v);
    // A text cell as its UTF-8 bytes, without a QString; null when the cell is no text.
    const char *utf8(qsizetype row, qsizetype column, qsizetype &size) const;

    bool operator==(const PacketColumns &other) const;

private:
    enum class Kind { None, Int, LongLong, Double, Decimal, Text, Variant };
    struct Column {
        Kind kind = Kind::None;
        std::vector<quint8> nulls;
        std::vector<qint64> numbers;   // Int, LongLong: the value; Decimal: units; Text: offset
        std::vector<double> reals;     // Double
        std::vector<qint32> extras;    // Decimal: scale; Text: byte length
        QByteArray arena;              // Text: the UTF-8 bytes
        QVariantList variants;         // Variant
    };

    static Kind kindOf(const QVariant &v);
    // Makes the column ready for a value of `kind` (turning it into QVariants when it holds
    // another kind) and answers the kind it stores values as.
    Kind prepare(Column &c, Kind kind);
    void storeAt(Column &c, size_t row, const QVariant &v);
    QVariant valueOf(const Column &c, size_t row) const;
    void pushBlank(Column &c);
    // True, with the cell marked not null, when the column keeps values of `kind` as they are.
    static bool takesAsIs(Column &c, Kind kind);

    std::vector<Column> m_columns;
    qsizetype m_rowCount = 0;
};

} // namespace wire
