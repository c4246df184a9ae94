#pragma once
// "密码输入": the administrator types a new password for one operator, twice, so that a slip
// of the finger does not lock the operator out.

#include "uBaseEditForm.h"

class QLineEdit;
class QPushButton;

class TfrmAccInputPass : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccInputPass(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// True with the typed password when confirmed.
bool ShowAccInputPass(const QString &name, const QString &preset, QString &password);
