#pragma once
// 固定资产减值准备卡片: one impairment of a stored asset in the current period. Only the
// impairment and the storage place may change; a changed impairment makes its voucher.

#include "FixChangeWindows.h"

class TfrmFixDevalueCard : public TfrmFixChangeCardBase
{
    Q_OBJECT
public:
    explicit TfrmFixDevalueCard(QWidget *parent = nullptr);

    void LockFields() override;
    void bbYesClick() override;

private:
    Decimal m_shownImpairment;
};

// 0 for an empty id, else 1 after the card was shown.
int ShowFixDevalueCard(const QString &FixID, QWidget *parent = nullptr);
