#pragma once
// The asset card's controls shared by every card window: loading a card row, the live net
// value, residual value and monthly depreciation (exact decimals, the engine's methods), the
// pickers of class, way, state, department and depreciation subject, and the attached
// equipment. Never shown by itself.

#include "Decimal.h"
#include "uBaseEditForm.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TClientDataSet;
class TQueryDataSet;

class TfrmFixCardNew : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmFixCardNew(QWidget *parent = nullptr);

    // The asset's id as text; empty for a new card.
    QString FixID;

    // Prepares qdsFix, loads the card and its equipment, locks what the kind may not change
    // and shows the window modally.
    void ShowCard();
    virtual bool SetQueryParams();
    void ShowCardData();
    virtual void LockFields() {}

    // The recalculations: 'P' forward from cost, depreciation, rate or impairment, 'I'
    // backward from net or residual value.
    void RecalcValues(QChar mode);
    void UpdateMonthlyDepreciation();
    void CheckMonthsForMethod();
    void cbxDeptypeChange();

    bool IsReadOnly() const { return m_readOnly; }

    QTabWidget *PageControl;
    QLineEdit *mkUserCode, *mkfullName, *mkTypeName, *mkStand, *mkDepartName, *mkAddMinus, *mkState, *mkOriTotal, *mkHisdep,
        *mkNetValue, *mkStockPlace, *mkPvalrate, *mkPvalue, *mkPMonth, *mkAMonth, *mkMonthrate, *mkMonthdep, *mkDepatype,
        *mkJobUnit, *REditLess;
    QDateEdit *dtpDate;
    QComboBox *cbxDeptype;
    QCheckBox *CbxIsDec;
    QLabel *lblPMonth, *lblAMonth, *lblJobUnit;
    QTableWidget *sgdFixing;
    QWidget *pnlButtons;

protected:
    // Every field empty, ids 0, the entry date today.
    void ClearCard();
    // The card row at the data set's cursor into the fields and the kept values.
    void FillFromRow(TClientDataSet &row);
    // The card's equipment through the procedure the cards read it with.
    virtual void LoadEquipment();
    // The listed rows into the grid from its first row.
    void FillEquipment(TClientDataSet &rows);
    // Disables every field (read-only) or enables those the operator types; net value,
    // monthly rate and amount are always computed.
    void SetReadOnly(bool readOnly);
    // Locks every field but those given (the computed ones always).
    void LockAllBut(const QList<QWidget *> &editable);
    QList<QWidget *> CardFields() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The field's amount: blank counts 0; nullopt for a text that is no number.
    static std::optional<Decimal> AmountOf(const QLineEdit *edit);
    static Decimal AmountOrZero(const QLineEdit *edit);
    static QString AmountText(const Decimal &value);
    // The amount fields hold numbers at the set's places; false after the message about the
    // first that does not, which is emptied.
    bool AmountsSound(const QList<QLineEdit *> &fields);

    TQueryDataSet *qdsFix;
    qint64 m_typeId = 0, m_departmentId = 0, m_wayId = 0, m_stateId = 0, m_acountcode = 0;
    int m_period = 0;
    QString m_departmentTree, m_subjectId;
    QString m_enteredOri, m_enteredRate, m_enteredResidual;

    // After a depreciation subject was chosen and accepted: the addition card asks for its
    // auxiliary items and may give the previous subject back.
    virtual void SubjectChosen(const QString & /*previousName*/, const QString & /*previousId*/) {}

private:
    void PickField(QLineEdit *field);
    void PickSubject();
    void LeaveField(QLineEdit *field);
    void EquipmentCellLeft(int row, int column);
    QLineEdit *AddField(const QString &label, int row, int column, int maxLength, QLabel **labelOut = nullptr,
                        const QString &unit = QString());
    QLineEdit *AddPickerField(const QString &label, int row, int column);

    bool m_readOnly = false;
    bool m_checkingCell = false;
    class QGridLayout *m_grid;
};
