#pragma once
// The list of asset additions (固定资产增加) and its opening variant (固定资产期初录入): the
// cards of the period or of the opening data, added, corrected, viewed and deleted through
// the addition card.

#include "uBaseForm.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

class TClientDataSet;
struct TFixCardResult;

class TfrmFixAdd : public TfrmBaseForm
{
    Q_OBJECT
public:
    // Mode 'A'; Opening for the cards of the opening data.
    TfrmFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent = nullptr);

    void LoadRows(const QString &FirstDate = QString(), const QString &LastDate = QString());
    void tbAddClick();
    void tbEditClick();
    void tbQuerySeeClick();
    void tbDelClick();
    void RefreshToolbar();

    qint64 RowBillID(int row) const;
    int RowCount() const { return m_rows; }

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbAdd, *tbEdit, *tbDel, *tbQuerySee, *tbExit;

private:
    void FillRow(int row, qint64 id, int period, const QStringList &texts);
    void FillRow(int row, const TFixCardResult &card);
    // The card opens read-only once its voucher is audited, it is depreciated, changed or
    // impaired: the message that says which, empty when it may change.
    bool LockedCard(qint64 id, QString &why) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_functionId;
    QChar m_mode;
    bool m_opening;
    int m_iniOver = 0;
    int m_rows = 0;
    TClientDataSet *cdsFixAdd;
};

void ShowFixAdd(int FunctionId, QChar Mode, bool Opening, QWidget *parent);
