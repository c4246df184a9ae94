#pragma once
// 工作量录入: the workload of this period of each asset depreciated by workload, typed in the
// grid and saved row by row; an asset depreciated in the period keeps its workload. A list
// window like the others: its column layout, print and export menus, find and filter.

#include "uBaseQueryForm.h"

#include <QSet>

class TFw_fixWork : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum Column { cNo, cCode, cName, cTotal, cDone, cWorkload, cColumns };

    explicit TFw_fixWork(QWidget *parent = nullptr);

    // False (after its message) when there is nothing to enter.
    bool LoadRows();
    bool SaveRows();
    void tbSaveClick();
    int RowCount() const { return m_rows; }
    // The asset of a grid row (rows from 1); 0 for a row without one.
    qint64 RowBillID(int row) const;

    bool Modified = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The workload left in the cell: whole units within what is left of the total.
    void CheckCell(int col, int row);
    // The cell entered: the workload is typed only where the asset is not yet depreciated.
    void EnterCell(int col, int row);
    bool DepreciatedThisPeriod(qint64 asset) const;

    QString m_period;
    int m_rows = 0;
    QSet<qint64> m_depreciated;
    bool m_checking = false;
};

void ShowFixWorkload(int FunctionId, QWidget *parent);
