#pragma once
// The asset list of one job by its mode: the additions (固定资产增加, 'A') and their opening
// variant (固定资产期初录入), the decreases (固定资产减少, 'D'), and the period's depreciation
// (固定资产计提折旧, 'Z': the assets with this period's amounts, chosen and run with their
// voucher, or taken back). A list window like the others: its column layout, print and
// export menus, find and filter.

#include "uBaseQueryForm.h"

class TClientDataSet;
struct TFixCardResult;
struct TFixDecResult;

class TfrmFixAdd : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    // The linked grid's columns: the row's id, the card's period and, in mode 'Z', the
    // asset's method, department and what is left to depreciate.
    enum LinkColumn { lId, lPeriod, lMethod, lDepartment, lRest, lColumns = 15 };

    // Mode 'A', 'D' or 'Z'; Opening for the cards of the opening data.
    TfrmFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent = nullptr);

    void LoadRows(const QString &FirstDate = QString(), const QString &LastDate = QString());
    // The commands of the toolbar; the query window writes their log line first.
    void tbAddClick();
    void tbEditClick();
    void tbQuerySeeClick();
    void tbDelClick();
    void tbDateClick();
    // The commands that need a row, for the row made current.
    void RefreshToolbar(int row);
    // Mode 'Z'.
    void tbAllClick();
    void tbCheckClick();
    void tbNoCheckClick();
    void ToggleRow(int row);
    void EditAmount(int row);
    QString Mark(int row) const;

    // Rows count from 1; 0 for a row without an id.
    qint64 RowBillID(int row) const;
    int RowCount() const { return m_rows; }

    QAction *tbQuerySee, *tbDate, *tbAll, *tbCheck, *tbNoCheck;

private:
    void SetUpGrid();
    void FillRow(int row, qint64 id, int period, const QStringList &texts);
    void FillRow(int row, const TFixCardResult &card);
    void FillRow(int row, const TFixDecResult &decrease);
    // A new last row, made current.
    int AppendRow();
    void RemoveRow(int row);
    void LoadDepreciationRows();
    // The card opens read-only once its voucher is audited, it is depreciated, changed or
    // impaired: the message that says which, empty when it may change.
    bool LockedCard(qint64 id, QString &why) const;
    // An id below 1 in a filled row: says so; true then.
    bool BadRecord(qint64 id) const;
    void GridKey(int &key);

    int m_functionId;
    QChar m_mode;
    bool m_opening;
    bool m_booksOpened = false;
    int m_rows = 0;
    TClientDataSet *cdsFixAdd;
    int m_runToken = 0;
};

void ShowFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent);
