#pragma once
// "支票管理": the cheques bought from the banks, listed by purchase date, bank and state;
// bought a range of numbers at a time (支票购入), handed out, written off or voided
// (支票使用), and deleted while unused. The server keeps the numbers unique per bank and
// the states in order.

#include "uBaseEditForm.h"
#include "uBaseQueryForm.h"

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class TClientDataSet;

class TFrm_checkmanage : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum { colRow, colBank, colNumber, colBought, colBuyer, colStatus, colKind, colUser, colLimit, colAmount, colUsed,
           colWriteOffMan, colPurpose, colPayee, colWrittenOff, colCount };
    explicit TFrm_checkmanage(QWidget *parent = nullptr);

    TExEdit *TovPickEdit1;
    QComboBox *ComboBox2;
    QDateEdit *Date1, *Date2;
    QAction *tbQuery;
    QString BankFilter;

    void QueryCheques();
    void UpdateToolbar();
    // The cheque id of the grid's current row, 0 for none.
    qint64 CurrentCheque() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuyClick();
    void UseClick();
    void DeleteClick();
    TClientDataSet *ClientDataSet1;
};

class TFrm_buycheck : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TFrm_buycheck(QWidget *parent = nullptr);
    TExEdit *TovPickEdit1;
    QComboBox *ComboBox1;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QDateTimeEdit *Date1;
    QPushButton *b_ok, *b_out;
    QString BankID;
    bool Bought = false;
    void b_okClick();
};

class TFrm_checkuse : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TFrm_checkuse(qint64 ChequeID, const QString &BoughtOn, QWidget *parent = nullptr);
    QLineEdit *Edit1, *Edit2, *TovPickEdit1, *Edit3, *Edit4, *Edit5, *TovPickEdit2, *TovPickEdit3, *Edit6;
    QDateTimeEdit *Date1, *Date2;
    QPushButton *b_hx, *b_zf, *b_whx, *b_out;
    void LoadChequeUse();
    // Saves with the status of the button ("1" hand out, "2" write off, "3" void).
    void SaveChequeUse(int Status);

private:
    qint64 m_id;
    QDate m_bought;
};

// The purchase dialog; true when cheques were registered, with the bank chosen.
bool ShowBuyCheque(QString &BankID);
// The use dialog on one cheque; true when it was saved.
bool ShowChequeUse(qint64 ChequeID, const QString &BoughtOn);
// Opened by 支票管理 (right 414); refused while the cashier is not started.
void ShowChequeManage(QWidget *parent);
