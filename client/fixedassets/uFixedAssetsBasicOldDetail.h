#pragma once
// 固定资产清单: the asset cards in use, all or those added in a period, of a department or
// of all, with their values; a row opens its read-only card.

#include "uBaseForm.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

class TQueryDataSet;

class TfrmFixList : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmFixList(int FunctionId, QWidget *parent = nullptr);

    // Asks the conditions and, when they are given, loads; False when they were cancelled.
    bool tbQueryClick();
    void tbEditClick();
    int RowCount() const { return m_rows; }

    QLabel *lblCaption, *pnlYear, *pnlMonth;
    QTableWidget *MainGrid;
    QToolButton *tbEdit, *tbQuery, *tbExit;

private:
    void LoadRows(int Period, const QString &DepartmentID);
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_functionId;
    int m_rows = 0;
    TQueryDataSet *qdsFix;
};

bool ShowFixList(int FunctionId, QWidget *parent);
