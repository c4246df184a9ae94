#pragma once
// What the windows of asset changes (变更) and impairments (减值准备) share: they differ only in
// their kind, their columns and their texts. The list of assets, the history of one asset
// with the deletion of its current period's row, and the card that writes one row.

#include "uBaseForm.h"
#include "uFixedAssetsBasicInfoCard.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TQueryDataSet;

// The kind letters of AAAAAIE.
inline constexpr QChar kFixChange = u'C';
inline constexpr QChar kFixImpairment = u'D';

// A returned column shown in a list or history grid, from column 1.
struct TFixColumn {
    const char *field;
    bool amount = false;
};

// The assets in use (ListAssetsInUse), each row linked to its asset; the subclass's tbEdit makes the
// change of the current row.
class TfrmFixChangeListBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFixChangeListBase(int FunctionId, const QString &caption, const QString &title, const QStringList &headings,
                          const QList<TFixColumn> &columns, const QString &editCaption, const QString &allCaption,
                          QWidget *parent = nullptr);

    void LoadList();
    // The asset id of the current row; empty for an empty row.
    QString CurrentAssetID() const;
    int RowCount() const { return m_rows; }

    virtual void tbEditClick() = 0;
    virtual void tbAllClick() = 0;

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbEdit, *tbAll, *tbExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_functionId;
    int m_rows = 0;
    QList<TFixColumn> m_columns;
    TQueryDataSet *qdsFix;
};

// The texts by which the two histories differ.
struct TFixRecordTexts {
    QString deleteQuestion, noVoucher, deleted;
};

// The rows of one asset (ListAssetChanges): the card before its first change, then each change of the
// kind; 变更 rows highlighted, the others without year and period.
class TfrmFixChangeRecordBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFixChangeRecordBase(QChar Kind, const QString &caption, const QStringList &headings, const QList<TFixColumn> &columns,
                            const TFixRecordTexts &texts, QWidget *parent = nullptr);

    QString FixID;
    void LoadRecords();
    int RowCount() const { return m_rows; }
    // The current period's row of the asset goes, with its voucher.
    void tbDelClick();
    // The voucher of the current row.
    void tbBillModeClick();

    QLabel *lblCaption;
    QTableWidget *MainGrid;
    QToolButton *tbDel, *tbBillMode, *tbExit;

private:
    QChar m_kind;
    QList<TFixColumn> m_columns;
    TFixRecordTexts m_texts;
    int m_rows = 0;
    TQueryDataSet *qdsFix;
};

// The card on which one change or impairment is made: what it shows on opening, its voucher
// and its write (SaveAssetChange).
class TfrmFixChangeCardBase : public TfrmFixCardNew
{
    Q_OBJECT
public:
    explicit TfrmFixChangeCardBase(QWidget *parent = nullptr);

    virtual void bbYesClick() = 0;

    QPushButton *BitBtn1, *bbYes, *BtnVoucher;

protected:
    // Original value less accumulated depreciation, impairment and residual value: refused
    // below 0 with "固定资产净值减预计净残值必须大于0".
    bool NetAboveResidual();
    // The card's row of the kind, written with the voucher's origin code: the result, -1 when
    // refused here or by the server (with its message).
    int WriteChange(QChar Kind, qint64 Origin, const QString &Comment);
    // The card's voucher (1000, 'B', 'V'), or why there is none.
    void ShowCardVoucher(qint64 Origin);
    void keyPressEvent(QKeyEvent *event) override;
};

// A change or impairment card shown modally on the asset: 0 for an empty id, else 1.
template <class Card>
int ShowFixChangeKindCard(const QString &FixID, QWidget *parent)
{
    if (FixID.trimmed().isEmpty())
        return 0;
    Card card(parent);
    card.FixID = FixID.trimmed();
    card.ShowCard();
    return 1;
}

void ShowFixListWindow(TfrmFixChangeListBase *window, QWidget *parent);
void ShowFixRecordWindow(TfrmFixChangeRecordBase *window, const QString &FixID, QWidget *parent);

// A history window of the asset; nothing for an empty id.
template <class Record>
void ShowFixChangeKindRecord(const QString &FixID, QWidget *parent)
{
    if (!FixID.trimmed().isEmpty())
        ShowFixRecordWindow(new Record, FixID, parent);
}
