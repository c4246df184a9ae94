/*
 * Maps values and declared column types onto storage and wire types, and implements Statement as a
 * thin forwarder to the engine's prepared statement, which goes back to the engine when the
 * Statement is destroyed.
 */
#include "DatabaseConnection.h"

#include "Decimal.h"

#include <QRegularExpression>
#include <algorithm>

namespace server {

// Bool counts as Integer, and every type not listed here, dates and strings alike, falls to Text.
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

QVariantList SqlArgs::toList(int from) const
{
    QVariantList list;
    for (int i = from; i < m_count; ++i)
        list.append((*this)[i].toVariant());
    return list;
}

// A Decimal answer is rescaled to the given scale; any other value's integer form is handed to
// Decimal together with that scale.
Decimal exactValue(const QVariant &answered, int scale)
{
    if (answered.metaType() == QMetaType::fromType<Decimal>()) return answered.value<Decimal>().rescaled(scale);
    return Decimal(answered.toLongLong(), scale);
}

// The text is trimmed and lower-cased first. Money and smallmoney get fixed digits with the third
// field true. decimal, numeric or dec with parentheses give their digits, each capped at 18, so
// numeric(20,4) gives {18, 4}. A missing scale captures empty and reads as 0. Anything else gives
// the default declaration.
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

// Exact declarations become Decimal before the substring tests, which then run in this order on
// the upper-cased text. So a bare NUMERIC, with no parentheses, is not exact and becomes Float,
// and BIGINT becomes Integer.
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

Statement::Statement(const Database &db, const QByteArray &sql) : m_db(db), m_engine(db.d->engine->prepare(sql)) {}

// While the connection is open, the engine takes the statement back through finish, which may keep
// it for the next use of the same text. Once the connection is gone, the statement is deleted
// directly.
Statement::~Statement()
{
    if (m_db.d)
        m_db.d->engine->finish(m_engine);
    else
        delete m_engine;
}

int Statement::parameterCount() const
{
    return m_engine->parameterCount();
}

int Statement::parameterIndex(const char *name) const
{
    return m_engine->parameterIndex(name);
}

void Statement::bind(int index, const QVariant &value)
{
    m_engine->bind(index, value);
}

// A count mismatch throws DbError before anything is bound. Parameters are numbered from 1, so
// values[0] binds to index 1.
void Statement::bindAll(const QVariantList &values)
{
    if (parameterCount() != values.size())
        throw DbError(QStringLiteral("statement expects %1 values, %2 given").arg(parameterCount()).arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::writesAlone() const
{
    return m_engine->writesAlone();
}

void Statement::readInBatches()
{
    m_engine->readInBatches();
}

bool Statement::step()
{
    return m_engine->step();
}

int Statement::columnCount() const
{
    return m_engine->columnCount();
}

QString Statement::columnName(int column) const
{
    return m_engine->columnName(column);
}

QByteArray Statement::declaredType(int column) const
{
    return m_engine->declaredType(column);
}

QVariant Statement::value(int column) const
{
    return m_engine->value(column);
}

SqlValue::Type Statement::columnType(int column) const
{
    return m_engine->columnType(column);
}

qint64 Statement::int64(int column) const
{
    return m_engine->int64(column);
}

double Statement::real(int column) const
{
    return m_engine->real(column);
}

QByteArrayView Statement::utf8(int column) const
{
    return m_engine->utf8(column);
}

SqlCell Statement::cell(int column) const
{
    return m_engine->cell(column);
}

} // namespace server
