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

// Report rows arrive under a batch from the computation, the formula save, the audit, and go
// with the report list's delete; heads from the computation, the lock and the audit, the
// report type dialog and the delete. Which key a batch becomes is checked by the server
// (SaveStatementHeader), and the fixed rows by the tables' triggers. A wage item's taxable
// flag is the income-tax set-up's to write (the rest of the row the triggers of schema 059
// keep for the server).
QList<std::pair<QString, QList<int>>> commandTableWriters()
{
    return {
        {QStringLiteral("AAAAAGK"), {kComputeStatement, kSaveFormulas, kAuditStatement, kDeleteReport}},
        {QStringLiteral("AAAAAGN"), {kComputeStatement, kAuditStatement, kCustomReports, kDeleteReport}},
        {QStringLiteral("AAAAAIR"), {kIncomeTax}},
        {QStringLiteral("AAAAAIT"), {kPieceWages}},
        {QStringLiteral("AAAAAIU"), {174}},   // 工资费用分配设置
    };
}

} // namespace server::rights
