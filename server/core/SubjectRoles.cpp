#include "SubjectRoles.h"

#include <QStringList>

namespace server {

bool subjectRoleIsRoot(const QString &role)
{
    static const QStringList roots{QStringLiteral("ACCOUNT_CASH_MONEY_ID"), QStringLiteral("ACCOUNT_CASH_BANK_ID"),
                                   QStringLiteral("ACCOUNT_SHOULD_RECEIVE_ID"), QStringLiteral("ACCOUNT_PAYOUT_ARREAR_ID"),
                                   QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID")};
    return roots.contains(role, Qt::CaseInsensitive) || role.startsWith(QLatin1String("ACCOUNT_ROOT_"), Qt::CaseInsensitive);
}

} // namespace server
