#pragma once
// The auxiliary items of one voucher line (department, employee, unit, project, quantity
// and price, settlement, custom items) and the dialog "输入辅助核算项目" that fills them.

#include "VoucherLine.h"
#include "uBaseEditForm.h"

#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TExEdit;

struct TAsstAcnt {
    QString UnitID, UnitName;
    QString DeptID, DeptName;
    QString EmpID, EmpName;
    QString ProjectID, ProjectName;
    QString SettleID, SettleName;
    QString BillNo;
    double SettleDate = 0;   // days since 1899-12-30; 0 not set
    TCustomItems CustomItems;
    QChar Direction = QLatin1Char('d');   // 'd' debit, 'l' credit
    QChar IsClient = QLatin1Char('F');    // 'T' customer, 'F' supplier
    Decimal Qty;
    Decimal Price;
    Decimal Total;
};

// What a subject carries, read from its row of the chart of accounts.
struct TSubjectAuxFlags {
    QString SelfID, LongName, CodeName, CheckMTypeID, CustomItemSelect, QtyUnit;
    bool CheckQty = false, CheckDep = false, CheckClient = false, CheckBType = false, CheckEType = false,
         CheckJType = false, CheckMType = false;
    // Any of the seven auxiliary flags.
    bool HasAuxItems() const { return CheckQty || CheckDep || CheckClient || CheckBType || CheckEType || CheckJType || CheckMType; }
    // CustomItemSelect other than thirty '0' characters.
    bool HasCustomItems() const;
    // Custom item n (1..16) is selected: the mask is read from its right end.
    bool CustomItemSelected(int n) const;
};
// False when the subject's row cannot be read.
bool ReadSubjectAuxFlags(const QString &SubjectID, TSubjectAuxFlags &Flags);

// One custom-item definition (AAAAAGS), row k standing for item k + 1.
struct TCustomItemDef {
    QString ItemName, DataType;
    bool Required = false;
    int MaxLength = 0;
};
// The definitions in the server's order; empty when they cannot be read.
QList<TCustomItemDef> ReadCustomItemDefs();

// FocusItem: 0 every band the subject carries, 1 department, 2 employee, 3 or 4 the units,
// 5 quantity, 6 project. True on OK, with Rec rewritten; False on cancel or when the
// subject's row cannot be read (no dialog).
bool EditAuxiliaryItems(const QString &SubjectID, bool Editable, bool WithSettlement, TAsstAcnt &Rec,
                        int FocusItem);

class TfrmAsstAcnt : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    TfrmAsstAcnt(const TSubjectAuxFlags &Subject, bool Editable, bool WithSettlement, const TAsstAcnt &Rec,
                 int FocusItem, QWidget *parent = nullptr);

    // The bands, null when not shown.
    QGroupBox *gbDept = nullptr, *gbEmp = nullptr, *gbClient = nullptr, *gbSupplier = nullptr, *gbProject = nullptr,
              *gbQty = nullptr, *gbSettle = nullptr, *gbCustom = nullptr;
    TExEdit *edtDept = nullptr, *edtEmp = nullptr, *edtClient = nullptr, *edtSupplier = nullptr,
            *edtProject = nullptr, *edtQty = nullptr, *edtPrice = nullptr, *edtTotal = nullptr,
            *edtSettle = nullptr, *edtBillNo = nullptr, *edtSettleDate = nullptr;
    QRadioButton *rbDebit = nullptr, *rbCredit = nullptr;
    QList<QLabel *> CustomLabels;
    QList<TExEdit *> CustomEdits;   // in creation order; the item number is the edit's "item" property
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    const TAsstAcnt &Record() const { return m_rec; }
    // The OK checks; false (after the message) keeps the dialog open.
    bool CheckAndTake();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGroupBox *AddPickerBand(const QString &title, TExEdit *&edit, const QString &text, QChar kind);
    // False when nothing was chosen.
    bool Pick(TExEdit *edit);
    // To the next box; from the last one, OK.
    void MoveOn();
    void ClearBlankId(TExEdit *edit);
    void QtyLeft();
    void PriceLeft();
    void TotalLeft();
    bool CustomLeft(TExEdit *edit);
    void BuildCustomBand();

    TSubjectAuxFlags m_subject;
    bool m_editable;
    TAsstAcnt m_rec;
    QList<TCustomItemDef> m_defs;
    class QVBoxLayout *m_bands = nullptr;
};
