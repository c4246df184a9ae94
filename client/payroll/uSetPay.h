#pragma once
// "员工基本工资": each employee's base wage (基本工资) and whether he is paid (允许发工资),
// the salary sheet's first column and its list of employees. A changed row is saved through
// the server (SaveBaseWage, right 170), row by row; a row saved stays saved.

#include "Decimal.h"
#include "uBaseForm.h"

#include <QPushButton>
#include <QTableWidget>

// One employee as loaded and as edited.
struct TBaseWageRow {
    qint64 IndexID = 0;
    QString Code, Name;
    Decimal SavedWage, Wage;
    bool SavedPaid = true, Paid = true;
    bool Changed() const { return Wage != SavedWage || Paid != SavedPaid; }
};

class TfrmSetPay : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSetPay(QWidget *parent = nullptr);

    void LoadRows();
    // Saves the changed rows; false when one failed (the message is shown, the rows before it
    // are saved).
    bool tbSaveClick();
    const QList<TBaseWageRow> &Rows() const { return m_rows; }

    QTableWidget *MainGrid;
    QPushButton *tbSave, *tbExit;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The edited cell into its row: the wage normalised (or refused), the flag as checked.
    void ApplyCell(QTableWidgetItem *cell);
    void ShowRow(int row);
    // The cell being edited, if any, applied (as on leaving it).
    void CommitEdit();
    QList<TBaseWageRow> m_rows;
    bool m_showing = false;
};

// Opens the window as an MDI child of the main window.
void ShowSetPay(QWidget *parent);
