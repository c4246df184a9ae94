#pragma once
// Industry charts of accounts (行业科目): data the server ships, loaded into a set by
// AAAABLA while the set has neither vouchers nor opening figures.

#include <QString>

namespace server {

class ProcedureRegistry;

// The name of the industry of the initial set-up's list (0 "新会计制度" .. 10 "小企业会计准则"),
// empty for an index outside it.
QString industryName(int index);
// Whether the server ships the chart of the industry of that name.
bool isShippedChart(const QString &industry);

// AAAABLA (@AccountVocation).
void registerIndustryChartProcedures(ProcedureRegistry &registry);

} // namespace server
