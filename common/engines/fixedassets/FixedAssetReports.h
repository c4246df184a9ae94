#pragma once
// The SQL of the fixed-asset reports, the text the client sends for the server's tables. The
// figures are whole numbers put in as numbers: nothing the operator types reaches the text.

#include <QString>

// 固定资产折旧表 of one period: the assets depreciated in it and not decreased before it,
// with the period's depreciation (Total1), the year's (YearDep), the accumulated depreciation
// at the year's start (qhisdep) and in all (AllYearDep), by BillID.
QString DepreciationTableSql(int period);

// 累计工作量查询 from one period to another, of one class or all (class 0): per asset and
// period with workload, the planned total (Qty1), the period's workload (Qty2) and the
// workload accumulated at the end of the last period (Qty3), by BillID and period.
QString WorkloadReportSql(int firstPeriod, int lastPeriod, qint64 classId);
