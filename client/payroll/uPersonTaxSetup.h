#pragma once
// "个人所得税设置": the monthly threshold (起征金额) and which wages count toward taxable
// income: the piece-rate wage (fixed first row) and each wage item but the income tax
// itself. Saved together through the server (SaveIncomeTaxSetup), which keeps the two
// parameters and the items' flags under the income-tax right. The bracket table opens
// from 税率. The grid keeps the column layout the operator saved for it.

#include "uBaseQueryForm.h"

#include <QLineEdit>

class TfrmPersonTaxSetup : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum Column { cNo, cName, cTaxed, cColumns };
    // The grid row of the piece-rate wage; the wage items follow it.
    static constexpr int kPieceWageRow = 1;

    explicit TfrmPersonTaxSetup(QWidget *parent = nullptr);

    void LoadSetup();
    // True when the server kept everything; otherwise the reason is shown.
    bool tbSaveClick();
    // Opens the bracket window; a table saved there brings its threshold here.
    void tbRateClick();
    // The item id of a grid row after the piece-rate row; nothing for that row and empty rows.
    std::optional<qint64> RowItemId(int row) const;
    // Whether a row counts toward taxable income, as its check shows.
    bool Taxed(int row) const;
    // Ticks or unticks the check of the piece-rate row or an item's row.
    void ToggleTaxed(int row);
    bool Changed() const { return m_changed; }

    QLineEdit *edtTotal;
    QAction *tbRate;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void NormaliseTotal();
    bool OnTaxedColumn() const;
    QList<qint64> m_itemIds;   // from the row after the piece-rate row on
    bool m_changed = false;
};

// Opens the window as an MDI child of the main window.
void ShowPersonTaxSetup(QWidget *parent);
