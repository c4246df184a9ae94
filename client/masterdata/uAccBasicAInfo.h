#pragma once
// The subject card "基本信息--会计科目录入框": adds, changes or shows one subject of the
// chart of accounts. The rules on codes and ids are the server's; the card asks.

#include "BasicInfoCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

class TQueryDataSet;

// What the card takes from the account set: option 88 (foreign currency in use) and the
// default subjects of the income and outlay roots and of the bank deposits.
struct TSubjectCardSettings
{
    bool ForeignCurrency = false;
    QString IncomeRootID, OutlayRootID, CashBankID;
};
// Read from the server (system options and default subjects).
TSubjectCardSettings LoadSubjectCardSettings();

class TInfoaForm : public TBasicInfoCard
{
    Q_OBJECT
public:
    TInfoaForm(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, const TSubjectCardSettings &Settings,
               QWidget *parent = nullptr);
    ~TInfoaForm() override;

    bool Prepare() override;

    QLineEdit *EditFull, *EditCode, *EditName, *EditPiyi, *EditMemo, *EditDanwei;
    QComboBox *DriectionBox, *Class_ComboBox;
    QLabel *Class_Label;
    QCheckBox *CheckCashBox, *CheckDepBox, *CheckEtypeBox, *CheckClientBox, *CheckBtypeBox;
    QCheckBox *CheckXmBox, *CheckQtyBox, *CheckWBBox, *CheckJtypeBox, *cbxForRetail;
    QComboBox *XiangMuBox, *XiangMuIDBox, *WaiBiBox, *WaiBiIDBox;

protected:
    void LoadRow(TClientDataSet &DataSet) override;
    void LockCard() override;
    bool SaveCard() override;
    QList<QWidget *> EscBoxes() const override;

private:
    bool PrepareRow();
    void LoadLists();
    // Selects the item named `name`; none when the list lacks it.
    static void SelectByName(QComboBox *names, QComboBox *ids, const QString &name);
    // The id of the chosen item, or the stored one while the list lacks it.
    static QString ChosenId(const QComboBox *names, const QComboBox *ids, const QString &stored);
    static void SetBoxUsable(QWidget *box, bool usable);
    void CheckQtyBoxClick();
    void CheckXmBoxClick();
    void CheckWBBoxClick();
    bool Refuse(const QString &title, const QString &text, QWidget *focus);

    TSubjectCardSettings m_settings;
    TQueryDataSet *m_query;
    QString m_storedProjectClass;
    QString m_storedCurrency;
};

// Opens the card; True when a subject was saved.
bool EditSubjectCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
