#pragma once
// The employee card "基本信息--公司职员录入框".

#include "BasicInfoCard.h"

#include <QDateEdit>

class TfrmAccBasicEInfo : public TBasicInfoCard
{
    Q_OBJECT
public:
    TfrmAccBasicEInfo(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet, QWidget *parent = nullptr);

    QString BirthdayText() const { return m_birthday; }
    QString DepartmentID() const { return m_departmentId; }
    // The date the picker shows for a stored birthday text.
    static QDate PickerDate(const QString &birthday);

    QLineEdit *EditFull, *EditCode, *EditDarp, *EditTel, *EditAddr, *EditPiyi, *EditMemo, *EditUpLimit;
    QDateEdit *EditBDay;

protected:
    void LoadRow(TClientDataSet &DataSet) override;
    void LockCard() override;
    bool SaveCard() override;
    QList<QWidget *> EscBoxes() const override;

private:
    // The department of the text typed into 所在部门; False (and said) when none is chosen.
    bool FindTypedDepartment();
    QString m_birthday = QStringLiteral("1900-01-01");
    QString m_departmentId;
};

bool EditEmployeeCard(int RowNo, int CopyFlag, QChar Action, TClientDataSet *DataSet);
