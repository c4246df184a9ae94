#pragma once
// 工种工序统计表: each work class with procedures, its number of procedures and the piece
// wages of one calendar month; 工序明细 opens the class's procedures.

#include "PieceWageReport.h"
#include "uBaseQueryForm.h"

class TWorksCount : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TWorksCount(QWidget *parent = nullptr);

    QLabel *labDate;
    QAction *tbDetail;
    TPieceMonth Month;

    void SetMonth(const TPieceMonth &month);
    void LoadRows();
    void tbDetailClick();
};

void ShowWorkOrderStatistic(int functionId, QWidget *parent = nullptr);
