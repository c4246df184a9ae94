#pragma once
// "自定义项目设置": the custom items of voucher lines; 设置 changes one, 定义 opens the
// subjects' grid.

#include "uBaseForm.h"

#include <QPushButton>
#include <QTableWidget>

class TQueryDataSet;

class TfrmCustomItemSetList : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmCustomItemSetList(int FunctionId, QWidget *parent = nullptr);

    void LoadList();
    void btnSetClick();
    void btnDefineClick();
    // The item id of a row; 0 for a row without one.
    int RowItemId(int row) const;

    QTableWidget *MainGrid;
    QPushButton *btnSet, *btnDefine;

private:
    int m_functionId;
    TQueryDataSet *m_query;
};

// Opens the list window (it frees itself when closed); True.
bool ShowCustomItemSetup(int FunctionId);
