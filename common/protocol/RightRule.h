#pragma once
// Who may use a right: the one rule the client's menu gate and the server's checks share,
// and the texts that tell an operator he was refused.

#include "KnownIds.h"

#include <QString>

namespace rightrule {

inline constexpr int kAdministratorRight = 0;   // the administrator's alone
inline constexpr int kSupervisorRight = 10;     // the accounting supervisor's
inline constexpr int kFirstOpenRight = 1000;    // from here up, every operator's

inline bool isAdministrator(const QString &operatorId)
{
    return operatorId == knownid::kAdministrator;
}

// True when position `right` (counted from 1) of the rights string is '1'.
inline bool grantsRight(const QString &rights, int right)
{
    return right > 0 && right <= rights.size() && rights.at(right - 1) == u'1';
}

// The administrator has every right; right 0 is his alone, right 10 the supervisor's, rights
// from 1000 up everyone's; any other right is a position of the operator's rights. The
// callables are asked only when the rule needs them: isSupervisor(), hasBit(right).
template <typename Supervisor, typename Bit>
bool hasRight(const QString &operatorId, int right, Supervisor isSupervisor, Bit hasBit)
{
    if (isAdministrator(operatorId))
        return true;
    if (right == kAdministratorRight)
        return false;
    if (right == kSupervisorRight)
        return isSupervisor();
    if (right >= kFirstOpenRight)
        return true;
    // A negative number names no right: refused like any right not granted.
    return right > 0 && hasBit(right);
}

// What a refusal of the right says, and the title of its message box.
inline QString refusalText(int right)
{
    if (right == kAdministratorRight)
        return QStringLiteral("此项功能只有系统管理员才能使用！");
    if (right == kSupervisorRight)
        return QStringLiteral("此项功能只有会计主管和系统管理才能使用！");
    return QStringLiteral("对不起，您没有使用此项功能的权限！");
}

inline QString refusalTitle(int right)
{
    return right == kAdministratorRight || right == kSupervisorRight ? QStringLiteral("错误")
                                                                     : QStringLiteral("提示");
}

} // namespace rightrule
