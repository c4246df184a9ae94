#pragma once
// "个人所得税设置": the monthly threshold (起征金额) and which wages count toward taxable
// income: the piece-rate wage (fixed first row) and each wage item but the income tax
// itself. Saved together through the server (SaveIncomeTaxSetup), which keeps the two
// parameters and the items' flags under the income-tax right. The bracket table opens
// from 税率.

#include "uBaseForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class TfrmPersonTaxSetup : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPersonTaxSetup(QWidget *parent = nullptr);

    void LoadSetup();
    // True when the server kept everything; otherwise the reason is shown.
    bool tbSaveClick();
    // Opens the bracket window; a table saved there brings its threshold here.
    void tbRateClick();
    // The item id of a grid row from the second; nothing for the piece-rate row and empty rows.
    std::optional<qint64> RowItemId(int row) const;
    bool Changed() const { return m_changed; }

    QLineEdit *edtTotal;
    QTableWidget *MainGrid;
    QPushButton *tbSave, *tbRate, *tbExit;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void NormaliseTotal();
    QList<qint64> m_itemIds;   // from grid row 2 on
    bool m_loading = false;
    bool m_changed = false;
};

// Opens the window as an MDI child of the main window.
void ShowPersonTaxSetup(QWidget *parent);
