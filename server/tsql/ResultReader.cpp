#include "ResultReader.h"

#include "Decimal.h"

#include <QDateTime>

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

// Memory a row takes in the server, roughly: the list, its values and their payloads.
qint64 rowBytes(const QVariantList &row)
{
    qint64 bytes = 64 + qint64(row.size()) * qint64(sizeof(QVariant));
    for (const QVariant &v : row) {
        if (v.typeId() == QMetaType::QString)
            bytes += 24 + 2 * v.toString().size();
        else if (v.typeId() == QMetaType::QByteArray)
            bytes += 24 + v.toByteArray().size();
    }
    return bytes;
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

} // namespace

ResultReader::ResultReader(std::unique_ptr<server::Statement> statement, const QList<SqlType> &types,
                           ResultLimits limits)
    : m_statement(std::move(statement)), m_limits(limits)
{
    server::Statement &st = *m_statement;
    const int cols = st.columnCount();
    const bool typed = types.size() == cols;
    for (int i = 0; i < cols; ++i) {
        m_head.columns << st.columnName(i);
        const QByteArray decl = st.declaredType(i);
        SqlType type = typed ? types[i] : SqlType::unknown();
        if (type.kind == SqlType::Unknown && !decl.isEmpty()) type = typeOfDeclaration(QString::fromUtf8(decl));
        m_head.scales << (type.kind == SqlType::Exact ? type.scale : -1);
        m_head.types << (type.kind == SqlType::Exact ? QMetaType::Type(qMetaTypeId<Decimal>())
                         : type.kind == SqlType::Float ? QMetaType::Double
                                                       : declaredType(decl));
        if (m_head.types.last() == QMetaType::UnknownType) m_unsettled << i;
    }
}

QVariantList ResultReader::readRow() const
{
    const int cols = int(m_head.columns.size());
    QVariantList row;
    row.reserve(cols);
    for (int i = 0; i < cols; ++i) {
        if (m_head.scales[i] >= 0) {
            row << exactValue(m_statement->value(i), m_head.scales[i]);
            continue;
        }
        row << m_statement->value(i);
        if (m_head.types[i] != QMetaType::UnknownType) convert(row.last(), m_head.types[i]);
    }
    return row;
}

QList<QVariantList> ResultReader::next(qint64 maxRows, qint64 maxBytes)
{
    QList<QVariantList> rows;
    qint64 bytes = 0;
    try {
        while (!m_end && (maxRows <= 0 || rows.size() < maxRows) && (maxBytes <= 0 || bytes < maxBytes)) {
            if (!m_statement->step()) {
                m_end = true;
                break;
            }
            rows << readRow();
            const qint64 size = rowBytes(rows.last());
            bytes += size;
            m_bytes += size;
            ++m_rows;
            checkLimits();
        }
    } catch (const server::DbError &e) {
        throw Error(e.text(), e.code());
    }
    if (m_end) m_statement.reset();   // finalised now: its snapshot and memory go at once
    if (!m_started) {
        m_started = true;
        settleTypes(rows);
    }
    return rows;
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
