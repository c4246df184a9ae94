#pragma once
// The asset list of one job by its mode: the additions (固定资产增加, 'A') and their opening
// variant (固定资产期初录入), the decreases (固定资产减少, 'D'), and the period's depreciation
// (固定资产计提折旧, 'Z': the assets with this period's amounts, chosen and run with their
// voucher, or taken back).

#include "uBaseForm.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

class TClientDataSet;
struct TFixCardResult;
struct TFixDecResult;

class TfrmFixAdd : public TfrmBaseForm
{
    Q_OBJECT
public:
    // Mode 'A', 'D' or 'Z'; Opening for the cards of the opening data.
    TfrmFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent = nullptr);

    void LoadRows(const QString &FirstDate = QString(), const QString &LastDate = QString());
    void tbAddClick();
    void tbEditClick();
    void tbQuerySeeClick();
    void tbDelClick();
    void tbDateClick();
    void RefreshToolbar();
    // Mode 'Z'.
    void tbAllClick();
    void tbCheckClick();
    void tbNoCheckClick();
    void ToggleRow(int row);
    void EditAmount(int row);
    QString Mark(int row) const;

    qint64 RowBillID(int row) const;
    int RowCount() const { return m_rows; }

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbAdd, *tbEdit, *tbDel, *tbQuerySee, *tbDate, *tbAll, *tbCheck, *tbNoCheck, *tbExit;

private:
    void FillRow(int row, qint64 id, int period, const QStringList &texts);
    void FillRow(int row, const TFixCardResult &card);
    void FillRow(int row, const TFixDecResult &decrease);
    void LoadDepreciationRows();
    // The card opens read-only once its voucher is audited, it is depreciated, changed or
    // impaired: the message that says which, empty when it may change.
    bool LockedCard(qint64 id, QString &why) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_functionId;
    QChar m_mode;
    bool m_opening;
    bool m_booksOpened = false;
    int m_rows = 0;
    TClientDataSet *cdsFixAdd;
    int m_runToken = 0;
};

void ShowFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent);
