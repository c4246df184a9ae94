#pragma once
// The part the piece-wage record dialog and the template-line dialog share: an employee from
// the picker, a class and one of its procedures from the procedure pool, the procedure's
// price, and a quantity and an amount that follow each other at that price.

#include "PieceWageWindow.h"
#include "uBaseEditForm.h"

#include "Decimal.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The quantity at the price, exactly; nothing when the product is out of range.
std::optional<Decimal> PieceAmount(const Decimal &quantity, const Decimal &price);

class TPieceWageEntry : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TPieceWageEntry(QWidget *parent = nullptr);

    // Loads the pool; false (its message shown) when the dialog may not open.
    bool LoadPool();
    // The class of the id chosen (the first when it is not in the pool) with its procedures.
    void ChooseClass(qint64 classId);
    // The procedure of the id chosen in the class's list (the first when it is not there).
    void ChooseProcedure(qint64 procedureId);
    void cobworkkChange();
    void cobworkoChange();
    void PickEmployee();
    void edtqtyExit();
    void edttotalExit();
    qint64 ClassId() const;
    qint64 ProcedureId() const;

    QLineEdit *cobname;
    QComboBox *cobworkk, *cobworko;
    QLineEdit *edtcost, *edtqty, *edttotal;
    QPushButton *btbyes, *btbno;
    TProcedurePool PoolGrid;
    QString EmployeeId, EmployeeCode;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The amount of the quantity at the shown price, with the amount decimals.
    void ShowAmount();
    // The price text "0": the message, the amount 0 and the focus on 取消.
    bool ZeroPrice();
    // Where Enter opens the picker until an employee is chosen, and Esc cancels.
    QList<QWidget *> m_employeeFields;

private:
    QList<qint64> m_classIds, m_procedureIds;
};
