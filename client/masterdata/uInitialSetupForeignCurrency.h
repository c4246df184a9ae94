#pragma once
// The currencies of the account set and, per currency, the twelve period-end rates of a year.

#include "uBaseEditForm.h"

class QPushButton;
class QSpinBox;
class QTableWidget;
class TQueryDataSet;

class TFrmSetWaiBi : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TFrmSetWaiBi(QWidget *parent = nullptr);

    void SetUpGrids();
    bool LoadCurrencies();
    bool LoadRates(int foreignId, const QString &year, const QString &name);

    void Butt_AddClick();
    void Butt_UpdateClick();
    void Butt_DeleteClick();
    void Butt_SaveClick();

    QTableWidget *SG_Waibi;
    QTableWidget *SG_WaibiRate;
    QSpinBox *YearEdit;
    QPushButton *Butt_Add, *Butt_Update, *Butt_Delete, *Butt_Save, *Butt_Exit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString Cell(const QTableWidget *grid, int row, int col) const;
    void SetRow(QTableWidget *grid, int row, const QStringList &texts);
    // The current currency row's ForeignId, or 0 when the row holds none.
    int CurrentForeignId() const;
    void LoadCurrentRates();

    TQueryDataSet *QDS_Waibi;
    TQueryDataSet *QDS_WaibiRate;
};

// Opens the currency window when foreign currencies are on (system option 88).
void ShowCurrencyList(QWidget *parent = nullptr);
