#pragma once
// "现金流量初始数据": for books that began after January, the inflow and outflow of each
// cash-flow item in each month before the start, typed by hand. A typed amount is stored as
// the cursor leaves its cell (and when the window closes).

#include "uBaseQueryForm.h"

class TMoneyStreamIniform : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    enum { colNo, colCode, colName, colDirection, colInflow, colOutflow };
    enum { linkId = 1 };

    TMoneyStreamIniform(int FunctionID, QWidget *parent = nullptr);

    int FunctionID;
    QComboBox *cbxMonth;

    // The months before the books' start; false (and a message) when there are none.
    bool FillMonths();
    void LoadGrid();
    // The month the grid shows, 1..12; 0 when none.
    int ChosenMonth() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SaveRemembered();
    void Remember(int col, int row);
    void GridKeyPress(QChar &key);

    QString m_rememberedText;
    int m_rememberedCol = 0, m_rememberedRow = 0;
};

void ShowCashFlowInitData(int FunctionID, QWidget *parent = nullptr);
