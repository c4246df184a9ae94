#pragma once
// The unit card "基本信息--单位录入框": customers, suppliers, units that are both, stores.

#include "BasicInfoCard.h"

#include <QComboBox>

class TQueryDataSet;

class TInfoCForm : public TBasicInfoCard
{
    Q_OBJECT
public:
    TInfoCForm(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

    bool Prepare() override;
    QString AreaID() const { return m_areaId; }
    int UnitType() const { return m_unitType; }

    QLineEdit *UserCodeEdit, *FullNameEdit, *NameEdit, *EditPiyi, *TaxEdit, *AreaEdit, *BankEdit;
    QLineEdit *AddressEdit, *TelEdit, *FaxEdit, *PostCodeEdit, *PersonEdit, *CommentMemo;
    QComboBox *cbxUnitType, *Price_Box;

protected:
    void LoadRow(TClientDataSet &DataSet) override;
    void LockCard() override;
    bool SaveCard() override;
    QList<QWidget *> EscBoxes() const override;

private:
    void AreaEditButtonClick();
    void cbxUnitTypeChange(int index);

    QString m_areaId;
    int m_unitType = 0;
    TQueryDataSet *m_update;
};

// Opens the card for the kinds 'B', 'C' and 'S'; True when a unit was saved (or changed
// before a later refusal, so that the caller reloads).
bool EditUnitCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
