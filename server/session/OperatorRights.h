#pragma once
// An operator's rights: the position-wise union of his groups' strings. Groups are the one
// place rights are kept; nothing is stored on the operator himself.

#include "Database.h"
#include "RightRule.h"

#include <QString>

namespace server {

inline constexpr int kRightsLength = 500;

// True when character `right` (counted from 1) of the string is '1'.
using rightrule::grantsRight;
// 500 characters, '1' where any of his groups grants the right and a blank elsewhere; empty
// when he belongs to no group.
QString combinedRights(const Database &db, const QString &personId);
bool groupsGrant(const Database &db, const QString &personId, int right);
// The operator's id as AAAAAHA stores it, for an id as a client spells it (full-width
// digits, trailing blanks: the collation's equal); empty when there is no such operator.
// Every id the server stores or compares goes through it first.
QString storedOperatorId(const Database &db, const QString &spelled);

} // namespace server
