#pragma once
// "个人所得税税率": the monthly bracket table with a calculator. The table is edited in the
// grid (a row without a minimum is no bracket; the highest bracket's maximum is "+∞") and
// saved whole through the server (SaveIncomeTaxTable), which refuses a table with a gap,
// an overlap or a limited top bracket and says why. The calculator taxes a typed amount
// under the table and threshold as loaded: tax = (amount - threshold) x rate - quick
// deduction, in exact decimals. A quick deduction that does not follow from the bracket below
// is named before the table is saved.

#include "IncomeTax.h"
#include "uBaseForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class TfrmPersonTaxRate : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPersonTaxRate(QWidget *parent = nullptr);

    void LoadTable();
    // The tax of edtTax's amount, with its working, into edtTax.
    void btnCalClick();
    // Saves the grid and closes; a refused table keeps the window open with the reason shown.
    void bbSaveClick();
    // The grid's brackets one a line as the server takes them (min, max, rate, quick
    // deduction): a cell still showing what was loaded sends the value stored, at all its
    // places, a changed one what is typed.
    QString BracketLines() const;

    QLineEdit *edtTotal, *edtTax;
    QTableWidget *MainGrid;
    QPushButton *btnCal, *bbSave, *btnExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TIncomeTaxTable m_loaded;
    QList<QStringList> m_shown; // per bracket loaded: the texts of its cells Min .. Deduction
};

// Runs the window modally; true when the table was saved.
bool ShowPersonTaxRate(QWidget *parent);
