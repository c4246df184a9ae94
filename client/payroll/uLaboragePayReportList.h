#pragma once
// 职员工资列表: every employee below the pay report's level, without the categories, with
// the report's columns, a totals row, the department view and 个人明细.

#include "PayReportColumns.h"
#include "uBaseQueryForm.h"
#include "uLaboragePayReportCondition.h"

class TfrmPayReport;

class TfrmPayReportList : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmPayReportList(QWidget *parent = nullptr);

    QLabel *lblD, *lblE, *lblDate, *lblPar;
    QAction *tbDetail, *tbDistribution;
    TStringExGrid *DepGrid;
    TPayColumns Columns;
    TPayReportConditions Conditions;
    QString FirstDate, LastDate, Level;
    int Employees = 0;

    // The report's columns, conditions and labels.
    void TakeOver(const TfrmPayReport &report);
    void LoadRows();
    void tbDetailClick();
    void tbDistributionClick();
    void tbExitClick();
};

TfrmPayReportList *ShowPayReportList(const TfrmPayReport &report, QWidget *parent = nullptr);
