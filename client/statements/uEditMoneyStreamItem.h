#pragma once
// "现金流量项目": the cash-flow items, the rows of the cash-flow statement, as a tree by code
// (two characters a level), each an inflow or an outflow. Items are added, changed and
// deleted by the server; the list shows them in code order.

#include "uBaseQueryForm.h"

class TEMoneySTform : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // Visible columns and those of the hidden companion grid.
    enum { colNo, colCode, colName, colDirection };
    enum { linkId = 1, linkParentId = 2, linkNodeSum = 3 };

    TEMoneySTform(int FunctionID, QWidget *parent = nullptr);

    int FunctionID;

    void LoadItems();
    void tbAddClick();
    void tbEditClick();
    void tbDelClick();

private:
    bool IsItemRow(int row) const;
    void GridKeyDown(int &key);
};

void ShowCashFlowItems(int FunctionID, QWidget *parent = nullptr);
