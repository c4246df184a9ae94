#pragma once
// 固定资产报表: 固定资产折旧表 ('D', one period) and 累计工作量查询 ('L', a range of periods of
// one class or all), computed by SQL over the asset tables, with a total row; printed and
// exported as any list window.

#include "uBaseQueryForm.h"

class TfrmFixReport : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TfrmFixReport(int FunctionId, QChar Kind, QWidget *parent = nullptr);

    // Asks the conditions; builds and totals the report when they are given.
    void tbQueryClick();
    // Builds the report of the conditions, then its total row.
    void BuildReport(int First, int Second, const QString &ClassID);
    // The number of the total row.
    int TotalRow() const { return m_totalRow; }

    QLabel *pnlYear, *pnlMonth, *PnlFixType;
    QAction *tbQuery;

private:
    void FillDepreciation(class TClientDataSet &rows);
    void FillWorkload(TClientDataSet &rows);
    void Total();

    QChar m_kind;
    int m_totalRow = 0;
};

void ShowFixReport(int FunctionId, QChar Kind, QWidget *parent);
