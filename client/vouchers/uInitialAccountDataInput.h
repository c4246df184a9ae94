#pragma once
// 期初账务数据: the chart of accounts with the opening figures of every subject. An edit goes
// to the dialog that fits the subject (its own figures, or its auxiliary rows); the toolbar
// also runs the trial balance of the opening data and the opening check.

#include "uBaseQueryForm.h"

class TQueryDataSet;

class TfrmInitialAccountDataInput : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TfrmInitialAccountDataInput(int FunctionID, QWidget *parent = nullptr);

    TQueryDataSet *QueryExDataSet;
    QAction *tbCheck, *tbCompare;
    int FunctionID;

    void SetupOpeningGrid();
    void WidenSubjectColumns();
    bool LoadOpeningRows();
    void FillOpeningGrid();
    void EditCurrentSubject();
    void tbCheckClick();
    // 试算平衡 over the loaded rows.
    void CheckOpeningBalance();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool ReloadRows();
    void ReloadShowingTheSameRows();
    // The 合计 line: each figure once, balances on the debit side.
    void ShowTotals();
    bool m_booksOpened = false;
};

// The menu entry (right 331).
void ShowInitialBalances(int FunctionID, QWidget *parent = nullptr);
