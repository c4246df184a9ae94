#pragma once
// "现金流量金额分配": a voucher's cash movement split over the cash-flow items, typed per item
// as what flows in (流入) and out (流出). The caller keeps the split in a grid of its own
// between showing and saving.

#include "Decimal.h"
#include "uBaseEditForm.h"

class QPushButton;
class TStringExGrid;

class TMoneySAllot : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    // Columns of the split grid; the linked grid keeps the item id, the stored row's id and
    // the item's direction.
    enum { colNo, colCode, colName, colInput, colOutput, ColCount };
    enum { linkItem = 1, linkStored = 2, linkDirection = 3 };

    explicit TMoneySAllot(QWidget *parent = nullptr);

    TStringExGrid *MainGrid;
    QPushButton *btnDebitCash, *btnCreditCash, *btnSave, *btnExit;

    int BillID = 0;
    Decimal NetCash, DebitCash, CreditCash;
    bool Saved = false;

    // The columns, the items and the voucher's stored split, from the server.
    void BuildGrid();
    void btnDebitCashClick();
    void btnCreditCashClick();
    void btnSaveClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetColumns();
    void SizeColumns();
    bool LoadItems();
    void LoadStoredSplit();
    void PutCash(const Decimal &amount);
};

// Shows the split of voucher BillID (0 or less: not saved yet). With Grid's Tag 2 the grid
// holds the operator's earlier split and is shown again as it is; otherwise the split comes
// from the server. True on 保存: Grid then holds the split, its Tag is 2 and Mode 0.
bool ShowCashFlowAssignment(int BillID, int &Mode, TStringExGrid &Grid, const Decimal &NetCash,
                            const Decimal &DebitCash, const Decimal &CreditCash);
// Writes Grid as the split of the saved voucher BillID when Mode is 0 or 1 (else nothing):
// the server replaces the stored split whole, or refuses with a message that is shown. True
// when the split went to the server (for a voucher being saved: with it, to its finish).
bool SaveCashFlowAssignment(int BillID, int &Mode, TStringExGrid &Grid);
