#pragma once
// The addition card (固定资产详细资料): a new asset of the period, a new opening card, the
// correction of a stored card or the read-only view of one. 确定 checks and writes the card
// with its equipment and hands a summary back to the asset list.

#include "uAsstAcnt.h"
#include "uFixedAssetsBasicInfoCard.h"

#include <QDate>

// What the card hands back to the list; BillID 0 when nothing was saved.
struct TFixCardResult {
    int BillID = 0;
    int Reserved = 0;
    QString Code, Name, Model;
    QDate EntryDate;
    QString PlannedMonths, OriginalValue, AccumulatedDepreciation, ResidualRate;
    int Period = 0;
};

class TfrmFixAddEdit : public TfrmFixCardNew
{
    Q_OBJECT
public:
    // An opening card has no period, no voucher and no date check.
    TfrmFixAddEdit(bool Opening, QWidget *parent = nullptr);

    // Loads the card (0 for a new one) and locks it when read-only.
    void Prepare(qint64 CardID, bool ReadOnly);
    void bbYesClick();
    void bbVoucherClick();

    TFixCardResult Result;
    QPushButton *bbYes, *bbCancel, *bbVoucher;

protected:
    void SubjectChosen(const QString &previousName, const QString &previousId) override;
    void LoadEquipment() override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    bool FieldChecks();
    bool PreSaveCheck();
    // What the card's voucher books.
    struct VoucherFigures {
        Decimal cost, depreciated;
        qint64 way = 0;
        QString date, name, department;
        bool operator==(const VoucherFigures &) const = default;
    };
    VoucherFigures CurrentFigures(const QString &date) const;
    // The card's voucher asked for, or asked for again when its figures changed since it was
    // made or asked for; false when refused.
    bool MakeVoucher(const QString &date, int period);
    // The voucher asked for and not written goes back to the server.
    void GiveBackVoucher();
    bool FiguresAsLoaded() const;
    void WriteEquipment(qint64 card);

    bool m_opening;
    int m_currentPeriod = 0;
    TAsstAcnt m_aux;
    // The voucher figures as loaded: cost, accumulated depreciation, way.
    Decimal m_loadedCost, m_loadedDepreciated;
    qint64 m_loadedWay = 0;
    // The voucher asked for and not yet written with the card, and the figures it was asked
    // for: a write refused keeps it for the next 确定.
    qint64 m_promised = 0;
    VoucherFigures m_promisedFigures;
};

bool ShowFixAddEdit(qint64 CardID, bool ReadOnly, bool Opening, TFixCardResult &Result, QWidget *parent = nullptr);
