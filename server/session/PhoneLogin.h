#pragma once
// Telephone logins, kept in the registry database: the set that telephone clients work on
// (with the switch that accepts telephone logins only) and each operator's telephone number.

#include "DataFolder.h"

namespace server {

class OperationRegistry;

// phoneOnly: only telephone logins are accepted. setName: a registered set, or empty.
void setPhoneLoginSetting(const DataFolder &folder, bool phoneOnly, const QString &setName);
// Lets the operator of a registered set log in with the telephone number; an empty set
// name removes the number.
void setOperatorPhone(const DataFolder &folder, const QString &phone, const QString &setName,
                      const QString &personId);

// GetPhoneLoginSetting and CheckPhoneLogin.
void registerPhoneLoginOperations(OperationRegistry &registry);

} // namespace server
