/*
 * Converts values between the QVariant types a data set stores and the typed reads and writes of
 * fields and parameters, and keeps the case-blind parameter list. Every read goes through a
 * DataValue function that maps null to an empty or zero result, and throws EDatabaseError through
 * NotConvertible when text or another type cannot be read as the target. Writes go the other way:
 * TField::SetValue and TParam::Set pass the value through Coerce, so what is stored matches the
 * field's or parameter's DataType. TField reads and writes by its Index through the owning data
 * set's current record.
 */
#include "DataFields.h"
#include "ClientDataSet.h"

#include <cmath>

namespace {

[[noreturn]] void NotConvertible(const QVariant &v, const char *what)
{
    // This is thrown from inside Coerce before anything is assigned, so a value that fails to
    // convert leaves the field or parameter unchanged.
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

bool IsDecimal(const QVariant &v)
{
    // Decimal is a custom meta type, so it is matched by its metaType rather than by one of the
    // built-in type ids the switches below use.
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool IsText(const QVariant &v)
{
    // Byte arrays count as text; AsString decodes them as UTF-8 before they are parsed.
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QDateTime ParseDateTime(const QString &s)
{
    const QString t = s.trimmed();
    // The formats are tried in order and the first valid parse wins; the date-only formats give a
    // time of midnight.
    for (const char *format : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                               "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    // An invalid QDateTime tells the caller that no format matched.
    return {};
}

} // namespace

namespace DataValue {

QString AsString(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3 rather
        // than 0.30000000000000004.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A date-time at exactly midnight prints without its time, so a value from a date column
        // reads as a plain date; any other time prints to the second, without milliseconds.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

qint64 AsLargeInt(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles round half away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return qRound64(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (IsDecimal(v))
        return v.value<Decimal>().rescaled(0).units();
    if (IsText(v)) {
        // Blank text reads as 0, and any other text must be a whole number: "12" gives 12, while
        // "1.5" throws instead of being truncated.
        const QString s = AsString(v).trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok)
            NotConvertible(v, "integer");
        return n;
    }
    bool ok = false;
    // Other types go through QVariant's own conversion, and they throw when that conversion
    // reports failure.
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        NotConvertible(v, "integer");
    return n;
}

int AsInteger(const QVariant &v)
{
    return int(AsLargeInt(v));
}

double AsFloat(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        NotConvertible(v, "floating point");
    if (IsText(v)) {
        const QString s = AsString(v).trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            NotConvertible(v, "floating point");
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        NotConvertible(v, "floating point");
    return d;
}

Decimal AsCurrency(const QVariant &v)
{
    if (v.isNull())
        return Decimal();
    if (IsDecimal(v))
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble());
    if (IsText(v)) {
        const QString s = AsString(v).trimmed();
        if (s.isEmpty())
            return Decimal();
        const std::optional<Decimal> d = Decimal::parse(s);
        if (!d)
            NotConvertible(v, "BCD");
        return *d;
    }
    // Any other type is read as a whole number by AsLargeInt, which raises the error for values it
    // cannot read.
    return Decimal(AsLargeInt(v), 0);
}

bool AsBoolean(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (IsText(v)) {
        const QString s = AsString(v).trimmed();
        // Text accepts only True or False in any case, with blank text counting as false; "yes" or
        // "1" given as text throws.
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        NotConvertible(v, "boolean");
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Numbers are true when they are non-zero, so 0.0 is false, and a date throws inside AsFloat.
    return AsFloat(v) != 0;
}

QDateTime AsDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (IsText(v)) {
        const QString s = AsString(v);
        if (s.trimmed().isEmpty())
            return {};
        const QDateTime d = ParseDateTime(s);
        if (!d.isValid())
            NotConvertible(v, "date and time");
        return d;
    }
    // Numbers and other non-text types are never read as dates.
    NotConvertible(v, "date and time");
}

QVariant Coerce(const QVariant &v, TFieldType type)
{
    // Null stays null for every field type, so clearing a field or parameter never throws.
    if (v.isNull())
        return QVariant();
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        return AsString(v);
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return AsInteger(v);
    case TFieldType::ftLargeint:
        return AsLargeInt(v);
    case TFieldType::ftFloat:
        return AsFloat(v);
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return QVariant::fromValue(AsCurrency(v));
    case TFieldType::ftBoolean:
        return AsBoolean(v);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        const QDateTime d = AsDateTime(v);
        // All three date and time types store a QDateTime; blank text comes back invalid and is
        // stored as null.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TFieldType::ftBlob:
        // Blob fields keep a byte array unchanged and store any other value as the UTF-8 bytes of
        // its text.
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(AsString(v).toUtf8());
    case TFieldType::ftUnknown:
        break;
    }
    // ftUnknown stores the value with the type it arrived with.
    return v;
}

} // namespace DataValue

QVariant TField::Value() const
{
    return m_dataSet->FieldValue(Index);
}

QString TField::AsString() const
{
    return m_dataSet->FieldText(Index);
}

void TField::SetValue(const QVariant &value)
{
    // Coercing before storing is what turns SetAsString("12") on an integer field into the int 12.
    m_dataSet->SetFieldValue(Index, DataValue::Coerce(value, DataType));
}

void TParam::SetValue(const QVariant &v)
{
    // Chooses the type the variant naturally has; unlisted types, such as a date or an unsigned
    // int, give ftUnknown unless they hold a Decimal.
    switch (v.typeId()) {
    case QMetaType::QString:
        return Set(v, TFieldType::ftString);
    case QMetaType::Int:
        return Set(v, TFieldType::ftInteger);
    case QMetaType::LongLong:
        return Set(v, TFieldType::ftLargeint);
    case QMetaType::Double:
        return Set(v, TFieldType::ftFloat);
    case QMetaType::Bool:
        return Set(v, TFieldType::ftBoolean);
    case QMetaType::QDateTime:
        return Set(v, TFieldType::ftDateTime);
    default:
        return Set(v, IsDecimal(v) ? TFieldType::ftBCD : TFieldType::ftUnknown);
    }
}

void TParam::Set(const QVariant &v, TFieldType natural)
{
    if (DataType == TFieldType::ftUnknown)
        DataType = natural;
    Value = DataValue::Coerce(v, DataType);
}

TParam *TParams::FindParam(const QString &name)
{
    // When names repeat, the first matching parameter wins.
    for (TParam &p : m_items)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam &TParams::ParamByName(const QString &name)
{
    if (TParam *p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParam &TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    TParam p;
    p.Name = name;
    p.DataType = type;
    p.ParamType = paramType;
    // Nothing checks for an existing name, so after a duplicate is appended, FindParam still
    // returns the earlier parameter.
    m_items.push_back(p);
    return m_items.back();
}
