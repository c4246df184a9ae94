#pragma once
// 固定资产变更卡片: one change of a stored asset in the current period. Department, use state,
// cost, storage place, residual rate and value, method, planned life, depreciation subject
// and "不记提折旧" may change; a changed cost makes its voucher.

#include "FixChangeWindows.h"

class TfrmFixChangeCard : public TfrmFixChangeCardBase
{
    Q_OBJECT
public:
    explicit TfrmFixChangeCard(QWidget *parent = nullptr);

    void LockFields() override;
    void bbYesClick() override;
    void BtnVoucherClick();

private:
    Decimal m_shownCost;
};

// 0 for an empty id, else 1 after the card was shown.
int ShowFixChangeCard(const QString &FixID, QWidget *parent = nullptr);
