#pragma once
// 固定资产变更: the assets in use; 变更 opens the change card of the current row, 变更历史 its
// history.

#include "FixChangeWindows.h"

class TfrmFixChange : public TfrmFixChangeListBase
{
    Q_OBJECT
public:
    explicit TfrmFixChange(int FunctionId, QWidget *parent = nullptr);

    void tbEditClick() override;
    void tbAllClick() override;
};

void ShowFixChange(int FunctionId, QWidget *parent);
