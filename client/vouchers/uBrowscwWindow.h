#pragma once
// "查看草稿凭证": the draft vouchers in a date range, one row per line, narrowed by 查询 to a
// number and a summary. 修改凭证 opens a draft
// in the voucher window (its deletion is offered once that window really saved it), 删除凭证
// deletes drafts, 批量过账 turns up to 50 drafts into vouchers on the server.

#include "QueryDataSet.h"
#include "uAccAllQueryIf.h"
#include "uBaseQueryForm.h"

class TfrmBill_AccountForm;

class TBrowscwWindow : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TBrowscwWindow(QWidget *parent = nullptr);

    static constexpr int kMostAtOnce = 50;
    int FunctionID = 415;
    QString StartDate, EndDate;   // empty: no limit
    QString NumberText, SummaryText;   // parts of the number and summary shown; empty: any
    QAction *tbModify, *tbDelete, *tbFinish, *tbDate, *tbQuery;

    // Lists the drafts; true when at least one row came.
    bool ListDrafts();
    // The draft id a grid row carries (its draft's first row), 0 for none.
    int DraftIdOf(int row) const;
    // The draft ids of the selected rows, each once, in row order.
    QList<int> SelectedDrafts() const;

    void tbModifyClick();
    void tbDeleteClick();
    void tbFinishClick();
    void tbDateClick();
    // The general query condition: its dates, number and summary narrow the list.
    void tbQueryClick();
    // The voucher window saved the draft it was opened on: offer to delete the draft.
    void DraftSaved(int DraftID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool DeleteDraft(int DraftID);
};

// Opens the window (refused while the books are not opened); says when there is no draft.
void ShowDraftVouchers(int FunctionID, QWidget *parent = nullptr);
