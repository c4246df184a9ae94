#pragma once
// One currency: its name and symbol, added ('I') or changed ('U') through CallCurrencies.

#include "uBaseEditForm.h"

class QLineEdit;
class QPushButton;

class TFrmWaiBi : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFrmWaiBi(QChar mode, int foreignId, const QString &name, const QString &symbol, QWidget *parent = nullptr);

    void Butt_SaveClick();
    void Butt_CancelClick() { reject(); }

    QLineEdit *Edit_Name;
    QLineEdit *Edit_Flat;
    QPushButton *Butt_Save;
    QPushButton *Butt_Cancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QChar m_mode;
    int m_foreignId;
};

// The currency dialog, modal; True when the server took the currency.
bool EditCurrency(QChar mode, int foreignId, const QString &name, const QString &symbol, QWidget *parent = nullptr);
