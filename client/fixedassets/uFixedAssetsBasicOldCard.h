#pragma once
// The read-only card that the asset list opens (固定资产卡片).

#include "uFixedAssetsBasicInfoCard.h"

class QPushButton;

class TfrmFixListCard : public TfrmFixCardNew
{
    Q_OBJECT
public:
    explicit TfrmFixListCard(QWidget *parent = nullptr);

    void LockFields() override;

    QPushButton *BitBtn1;
};

// False for an empty id; otherwise shows the card modally.
bool ShowFixCard(const QString &FixID, QWidget *parent = nullptr);
