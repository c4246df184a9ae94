#pragma once
// What the pickers ask of the session and the account set: the quiet rights check, the
// system options and the default subjects, read from the server when asked.

#include <QString>

namespace picker {

// The operator holds the right (no message): "00000" every right, 1000 and up always,
// else his rights string.
bool HasRightQuiet(int Right);
// System option ConID (1 to 100) as the account set holds it.
bool SysOption(int ConID);
// The default subject of a role ("ACCOUNT_CASH_MONEY_ID", "ACCOUNT_CASH_BANK_ID", ...);
// empty when none is set.
QString DefaultSubjectID(const QString &Role);
// A value as an SQL string literal: between single quotes, inner quotes doubled.
QString SqlLiteral(const QString &Text);
// Whether the subject may be chosen under restriction 'B': every subject may.
inline bool CanUseSubject(const QString &) { return true; }

} // namespace picker
