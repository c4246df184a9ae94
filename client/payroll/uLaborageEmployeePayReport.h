#pragma once
// 职员工资报表: for a range of months of the working year, each employee's base wage, piece
// wage and wage items with the row totals, one level of the employee tree at a time (a
// category row sums everybody below it); a double click opens a category, 退出 goes back up.

#include "PayReportColumns.h"
#include "uBaseQueryForm.h"
#include "uLaboragePayReportCondition.h"

class TfrmPayReport : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmPayReport(QWidget *parent = nullptr);

    QLabel *lblD, *lblE, *lblDate, *lblPar;
    QAction *tbQuery, *tbDetail, *tbDistribution, *tbList;
    TStringExGrid *DepGrid;
    TPayColumns Columns;
    TPayReportConditions Conditions;
    QString FirstDate, LastDate;
    QString Level = QStringLiteral("00000"), LevelName = QStringLiteral("全部");

    // Hidden key columns after the wage block.
    int DepartmentIdCol() const { return Columns.End(); }
    int EmployeeIdCol() const { return Columns.End() + 1; }
    int NodeSumCol() const { return Columns.End() + 2; }
    int ParentIdCol() const { return Columns.End() + 3; }

    void BuildColumns();
    // Asks the conditions; true when confirmed.
    bool tbQueryClick();
    void LoadRows();
    bool RowHolds(int row) const;
    void MainGridDblClick();
    void tbExitClick();
    void tbDetailClick();
    void tbDistributionClick();
    void tbListClick();
    // The number of rows that hold data.
    int DataRows() const;
};

void ShowPayReport(int functionId, QWidget *parent = nullptr);
