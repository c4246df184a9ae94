#pragma once
// 固定资产变更记录: the changes of one asset in order, with who made them; the current
// period's change can be taken back.

#include "FixChangeWindows.h"

class TfrmFixChangeHistory : public TfrmFixChangeRecordBase
{
    Q_OBJECT
public:
    explicit TfrmFixChangeHistory(QWidget *parent = nullptr);
};

// Nothing for an empty id.
void ShowFixChangeHistory(const QString &FixID, QWidget *parent);
