#pragma once
// 请输入信息: one auxiliary opening row of a subject (its department, supplier, employee,
// customer and project as the subject asks, its opening quantity and its figures), written
// through SaveAuxOpeningRow.

#include "Decimal.h"
#include "uBaseEditForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

class TExEdit;

// One auxiliary opening row as ReadOpeningFiguresByMode 'P' lists it.
struct TAuxOpeningRow {
    qint64 RowID = 0;   // hstypeid; 0 while adding
    QString SubjectID, Direction;
    QString DeptID, SupplierID, EmployeeID, CustomerID, ProjectID;
    QString DeptName, SupplierName, EmployeeName, CustomerName, ProjectName;
    double Quantity = 0;
    // Debit, Lend, DebitTTL, LendTTL, DebitLend and the same five in foreign currency.
    Decimal Figures[10];
};

// Picks one row of basic information of a kind (D, S, E, C, M) under a class; tests answer
// without the picker window.
using TAuxItemPicker = std::function<bool(QChar kind, const QString &classId, QString &selfId, QString &longName)>;
TAuxItemPicker &AuxItemPicker();

class TFrmBeginData5 : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TFrmBeginData5(QWidget *parent = nullptr);

    TExEdit *Dtype_Edit, *Btype_Edit, *Etype_Edit, *Client_Edit, *Mtype_Edit, *BeginQty_Edit;
    TExEdit *Debit_Edit, *Lend_Edit, *Begin_Edit, *DlAll_Edit;
    TExEdit *wDebit_Edit, *wLend_Edit, *wBegin_Edit, *wDlAll_Edit;
    QGroupBox *BeginGroup;
    QLabel *Main_Label, *Waibi_Label;
    QList<QLabel *> CurrencyLabels;
    QPushButton *OK_Button, *Cancel_Button;

    void SetRow(const TAuxOpeningRow &row, const QString &subjectName, const QString &flags, const QString &projectClass,
                QChar mode, int foreign, const QString &currencyName, const QString &currencyCode);
    bool SaveAuxOpeningRow();
    void OK_ButtonClick();
    // The pick button of an item box (or Enter in it).
    void PickItem(TExEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Refuse(const QString &text, QWidget *focus);
    TAuxOpeningRow m_row;
    QString m_flags, m_projectClass;
    QChar m_mode;
};

// Shows the dialog modally; it always answers True, so the list reloads after every use.
bool ShowAuxOpeningRowDialog(const TAuxOpeningRow &row, const QString &subjectName, const QString &flags,
                             const QString &projectClass, QChar mode, int foreign, const QString &currencyName,
                             const QString &currencyCode, QWidget *parent = nullptr);

// SaveAuxOpeningRow for the row; a refusal shows the server's text under "提示". False when refused.
bool WriteAuxOpeningRow(QChar mode, const TAuxOpeningRow &row);
