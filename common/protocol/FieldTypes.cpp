/*
 * Maps each wire field type to the Qt type its values are held in, and back. Every integer width
 * becomes Integer and both float widths become Float. Any other type without a case, Decimal
 * aside, falls back to Text, so the mapping back is many-to-one.
 */
#include "FieldTypes.h"

#include "Decimal.h"

namespace wire {

QMetaType::Type metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QMetaType::LongLong;
    case FieldType::Float: return QMetaType::Double;
    case FieldType::Boolean: return QMetaType::Bool;
    case FieldType::DateTime: return QMetaType::QDateTime;
    case FieldType::Bytes: return QMetaType::QByteArray;
    case FieldType::Text: return QMetaType::QString;
    case FieldType::Decimal: return QMetaType::Type(qMetaTypeId<Decimal>());
    }
    // Reached only for a value outside the enum's cases; such a field is held as text.
    return QMetaType::QString;
}

FieldType fieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Bytes;
    default:
        // Decimal's type id is assigned at registration rather than being a constant, so it cannot
        // be a case label and is compared here.
        return type == qMetaTypeId<Decimal>() ? FieldType::Decimal : FieldType::Text;
    }
}

} // namespace wire
