#include "FixedAssetReports.h"

QString DepreciationTableSql(int period)
{
    // A card's Hisdep holds the year's depreciation too: the year's start is what is left
    // when the year's rows are taken off.
    return QStringLiteral(
               "SELECT a.BillID, a.CodeName, a.LongName, a.Pmonth, a.OriTotal, a.Hisdep - y.YearDep AS qhisdep, a.Monthrate, "
               "a.DPeriod, y.YearDep, p.Total1, a.Hisdep AS AllYearDep "
               "FROM (SELECT c.BillID, c.CodeName, c.LongName, c.Pmonth, c.OriTotal, COALESCE(c.Hisdep, 0) AS Hisdep, c.Monthrate, "
               "COALESCE(b.period, -1) AS DPeriod FROM AAAAAID c LEFT JOIN AAAAAIB b ON b.fixcode = c.BillID "
               "WHERE c.IsBaseInfo = 0 AND COALESCE(b.period, 99) >= %1) a "
               "INNER JOIN (SELECT FixCode, SUM(COALESCE(SumTo, 0)) AS YearDep FROM AAAAAIC GROUP BY FixCode) y ON y.FixCode = a.BillID "
               "INNER JOIN (SELECT FixCode, SUM(COALESCE(SumTo, 0)) AS Total1 FROM AAAAAIC WHERE Period = %1 GROUP BY FixCode) p "
               "ON p.FixCode = a.BillID ORDER BY a.BillID")
        .arg(period);
}

QString WorkloadReportSql(int firstPeriod, int lastPeriod, qint64 classId)
{
    // The workload accumulated at the end of the last period: what the runs counted, less the
    // runs after it, and its own workload while it is not run yet.
    return QStringLiteral(
               "SELECT c.BillID, w.Period, c.CodeName, c.LongName, c.Pmonth AS Qty1, SUM(w.Quantity) AS Qty2, SUM(q.Qty3) AS Qty3 "
               "FROM AAAAAID c INNER JOIN AAAAAIF w ON w.FixCode = c.BillID "
               "INNER JOIN (SELECT t.BillID AS FixCode, COALESCE(t.Amonth, 0) "
               "- COALESCE((SELECT SUM(d.DepAmonth) FROM AAAAAIC d WHERE d.FixCode = t.BillID AND d.Period > %2), 0) "
               "+ COALESCE((SELECT SUM(l.Quantity) FROM AAAAAIF l WHERE l.FixCode = t.BillID AND l.Period = %2 "
               "AND NOT EXISTS (SELECT 1 FROM AAAAAIC r WHERE r.FixCode = t.BillID AND r.Period = %2)), 0) AS Qty3 "
               "FROM AAAAAID t) q ON q.FixCode = c.BillID "
               "WHERE c.IsBaseInfo = 0 AND w.Period >= %1 AND w.Period <= %2%3 "
               "GROUP BY c.BillID, w.Period, c.CodeName, c.LongName, c.Pmonth ORDER BY c.BillID, w.Period")
        .arg(firstPeriod)
        .arg(lastPeriod)
        .arg(classId > 0 ? QStringLiteral(" AND c.FixTypeID = %1").arg(classId) : QString());
}
