#pragma once
// Ids with a fixed meaning on both ends of the wire. The two are spelled alike and are
// different things: an operator and the root of a tree.

#include <QString>

namespace knownid {

// The system administrator's operator id.
inline const QString kAdministrator = QStringLiteral("00000");
// The root of every tree of basic information (subjects, units, departments, ...); as a
// filter it stands for "any".
inline const QString kTreeRoot = QStringLiteral("00000");

} // namespace knownid
