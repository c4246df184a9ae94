#pragma once
// 固定资产减值准备: the assets in use with their impairment; 减值 opens the impairment card of
// the current row, 减值历史 its history.

#include "FixChangeWindows.h"

class TfrmFixDevalue : public TfrmFixChangeListBase
{
    Q_OBJECT
public:
    explicit TfrmFixDevalue(int FunctionId, QWidget *parent = nullptr);

    void tbEditClick() override;
    void tbAllClick() override;
};

void ShowFixDevalue(int FunctionId, QWidget *parent);

// The subject of a fixed-asset business item (业务核算科目); empty when none is set.
QString GetProjectAccountID(const QString &ProjectID);
