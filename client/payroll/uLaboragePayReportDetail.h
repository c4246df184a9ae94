#pragma once
// 个人工资明细: one employee's wages month by month over a range of accounting periods of the
// working year, with a totals row.

#include "PayReportColumns.h"
#include "uBaseQueryForm.h"

class TfrmPayReportDetail : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmPayReportDetail(QWidget *parent = nullptr);

    QLabel *lblE, *lblDate;
    TPayColumns Columns;

    void BuildColumns();
    void LoadRows(const QString &employeeId, int firstMonth, int lastMonth);
};

TfrmPayReportDetail *ShowPayReportDetail(const QString &employeeId, const QString &employeeName, int firstMonth,
                                         int lastMonth, QWidget *parent = nullptr);
