#pragma once
// The reversal of the period's depreciation (固定资产反计提折旧): asked once more, then the
// server takes the period's runs back with their vouchers; the dialog stays open.

#include "uBaseEditForm.h"

class QLabel;
class QPushButton;

class TfrmFixedAssetsDeliberateDepreciation : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    // Mode 'F': the reversal.
    explicit TfrmFixedAssetsDeliberateDepreciation(QChar Mode, QWidget *parent = nullptr);

    void BitBtn4Click();

    QLabel *Label1, *Label2;
    QPushButton *BitBtn4, *BitBtn3;
};

void ShowFixDepreciation(QChar Mode, QWidget *parent = nullptr);

// Tells the open depreciation lists that the period's depreciation was taken back, from
// whichever window: they load their rows again.
class TFixDepreciationEvents : public QObject
{
    Q_OBJECT
public:
    static TFixDepreciationEvents &Instance();

signals:
    void Reversed();
};
