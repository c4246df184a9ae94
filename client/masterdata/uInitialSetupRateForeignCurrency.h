#pragma once
// One period-end rate of a currency, stored through CallCurrencyRates mode 'U'.

#include "uBaseEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmWaiBiRate : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFrmWaiBiRate(const QString &periodText, int rateRowId, const QString &name, const QString &symbol,
                  const QString &yearText, const QString &rateText, QWidget *parent = nullptr);

    void Butt_SaveClick();
    void Butt_CancelClick() { reject(); }

    QLabel *Label_Name;
    QLabel *Label_Time;
    QLineEdit *Edit_Rate;
    QPushButton *Butt_Save;
    QPushButton *Butt_Cancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_periodText;
    int m_rateRowId;
};

// The rate dialog, modal; True when the server took the rate.
bool EditCurrencyRate(const QString &periodText, int rateRowId, const QString &name, const QString &symbol,
                      const QString &yearText, const QString &rateText, QWidget *parent = nullptr);
