#pragma once
// 减值准备变更记录: the impairments of one asset in order, with who made them; the current
// period's impairment can be taken back.

#include "FixChangeWindows.h"

class TfrmFixDevalueRecord : public TfrmFixChangeRecordBase
{
    Q_OBJECT
public:
    explicit TfrmFixDevalueRecord(QWidget *parent = nullptr);
};

// Nothing for an empty id.
void ShowFixDevalueRecord(const QString &FixID, QWidget *parent);
