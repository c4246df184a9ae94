#pragma once
// The wire's field types and the Qt value types that carry them, mapped once for both ends.

#include "Messages.h"

#include <QMetaType>

namespace wire {

// The Qt type a value of the field type is held in.
QMetaType::Type metaTypeOf(FieldType type);
// The field type of a value of the Qt type: a type the wire has no name for travels as text.
FieldType fieldTypeOf(QMetaType::Type type);

} // namespace wire
