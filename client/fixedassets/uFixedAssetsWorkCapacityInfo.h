#pragma once
// 工作量录入: the workload of this period of each asset depreciated by workload, typed in the
// grid and saved row by row; an asset depreciated in the period keeps its workload.

#include "uBaseForm.h"

class QLabel;
class QTableWidget;
class QToolButton;

class TFw_fixWork : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFw_fixWork(QWidget *parent = nullptr);

    // False (after its message) when there is nothing to enter.
    bool LoadRows();
    bool SaveRows();
    void tbSaveClick();
    int RowCount() const { return m_rows; }
    qint64 RowBillID(int row) const;

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbSave, *tbExit;
    bool Modified = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CheckCell(int row, int column);
    bool DepreciatedThisPeriod(qint64 asset) const;

    QString m_period;
    int m_rows = 0;
    bool m_checking = false;
};

void ShowFixWorkload(int FunctionId, QWidget *parent);
