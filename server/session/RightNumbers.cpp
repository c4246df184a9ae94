#include "RightNumbers.h"

#include <QHash>

namespace server::rights {

namespace {

const QHash<QString, int> &listRights()
{
    static const QHash<QString, int> lists = {
        {QStringLiteral("AAAAAGE"), kSubjects},        {QStringLiteral("AAAAABY"), kUnits},
        {QStringLiteral("AAAAADG"), kEmployees},       {QStringLiteral("AAAAABS"), kDepartments},
        {QStringLiteral("AAAAAAJ"), kAreas},           {QStringLiteral("AAAAAIK"), kSettlementModes},
        {QStringLiteral("AAAAAIJ"), kProjects},        {QStringLiteral("AAAAAGV"), kCurrencies},
        {QStringLiteral("AAAAAGW"), kCurrencies},      {QStringLiteral("AAAAAHB"), kSummaries},
        {QStringLiteral("AAAAAGS"), kCustomItems},
    };
    return lists;
}

} // namespace

std::optional<int> listRightOfTable(const QString &table)
{
    const auto it = listRights().constFind(table.toUpper());
    if (it == listRights().constEnd())
        return std::nullopt;
    return *it;
}

QStringList masterDataTables()
{
    return listRights().keys();
}

} // namespace server::rights
