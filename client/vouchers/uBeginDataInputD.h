#pragma once
// 账务初始数据录入: the auxiliary opening rows of one subject (one per combination of its
// auxiliary items, with quantities), added, changed and deleted one at a time.

#include "uBaseQueryForm.h"

class TQueryDataSet;
struct TAuxOpeningRow;

class TFrmBeginData_InputD : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    TFrmBeginData_InputD(const QString &subjectId, const QString &subjectName, const QString &direction,
                         const QString &flags, int auxCount, const QString &projectClass, int foreign,
                         const QString &currencyName, const QString &currencyCode, QWidget *parent = nullptr);

    TQueryDataSet *QueryExDataSet;
    QLabel *lblHint;
    bool Changed = false;

    void SetupAuxOpeningGrid();
    void LoadAuxOpeningRows();
    // Mode 'I', 'U' or 'D' on the current grid row.
    void EditAuxOpeningRow(QChar mode);
    void tbEditClick();
    void tbDelClick();
    void tbSelectClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool RowIsEmpty() const;
    TAuxOpeningRow CurrentRow() const;
    QString m_id, m_name, m_direction, m_flags, m_projectClass, m_currencyName, m_currencyCode;
    int m_auxCount, m_foreign;
};

// Shows the list modally; True when the opening data may have changed.
bool EditAuxOpeningRows(const QString &SubjectID, const QString &SubjectName, const QString &Direction,
                        const QString &Flags, int AuxCount, const QString &ProjectClassID, int Foreign,
                        const QString &CurrencyName, const QString &CurrencyCode, QWidget *parent = nullptr);
