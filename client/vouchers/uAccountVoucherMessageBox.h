#pragma once
// The voucher window's closing question "凭证处理": save, discard or stay.

#include "uBaseForm.h"

class QPushButton;

class Tthreebutton_window : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit Tthreebutton_window(QWidget *parent = nullptr);

    QPushButton *btnSave, *btnDiscard, *btnCancel;
    // 1 保存凭证, 3 废弃退出, 0 取消 or Esc.
    int Answer = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// Shows the question modally and gives back its answer.
int ShowThreeButtonWindow();
