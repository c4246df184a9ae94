#pragma once
// "凭证查找": vouchers found by a panel of conditions, one grid row per voucher line. From
// the main window a list window whose 调阅凭证 opens the voucher window; from the voucher
// window a modal picker whose 打开凭证 answers the chosen voucher's id. The list's commands
// (红冲, 复制 to the drafts, 删除) are in SearchVoucherCommands.cpp.

#include "QueryDataSet.h"
#include "uBaseQueryForm.h"

class QDateEdit;
class QPushButton;
class QTabWidget;
class TExEdit;

class TSearchVoucherForm : public TfrmBaseQueryForm
{
    Q_OBJECT
public:
    explicit TSearchVoucherForm(QWidget *parent = nullptr);

    // 'S' list window of the main window, 'L' modal picker of the voucher window.
    QChar Mode = u'S';
    int FunctionID = 201;
    int ChosenID = 0;

    // ---- the condition panel
    QFrame *pnlCondition;
    QTabWidget *pcCondition;
    QDateEdit *edtStartDate, *edtEndDate;
    QComboBox *cbVoucherType, *cbPeriod, *cbRed, *cbAudited, *cbPosted, *cbDebit, *cbCredit;
    TExEdit *edtNumberFrom, *edtNumberTo, *edtSummary, *edtLineSummary, *edtDebit, *edtCredit;
    // Picker boxes, read-only: filled only by their pickers (Delete empties them).
    TExEdit *edtUnit, *edtEmployee, *edtDepartment, *edtMaker, *edtAuditor, *edtPoster, *edtSubject;
    QPushButton *btnOK, *btnCancel;
    QAction *tbSearch, *tbReset, *tbRed;

    // The result of the last search; each grid row's column 0 is its record's number.
    TQueryDataSet Result;

    bool LoadVoucherTypes();
    void ResetConditions();
    // The condition text of the panel, for SearchVouchers; empty (after its message) when a
    // length check fails.
    bool BuildCondition(QString &condition);
    // Builds, runs and fills; the panel hides on success.
    bool Search();
    void ShowConditionPanel();
    // The record behind a grid row, false for a row without one.
    bool LocateRecord(int row);
    void OpenRow(int row);

    // ---- the list's commands
    void tbRedClick();
    void tbCopyClick();
    void tbDelClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPanel();
    void Pick(TExEdit *box);
    void FillGrid();
    QList<int> m_typeIds;
    QList<TExEdit *> m_pickers;
    // The id each picker box stands for.
    QHash<TExEdit *, QString> m_picked;
};

// The main window's list window (it only differs by its open command).
class TMainSearchVoucherForm : public TSearchVoucherForm
{
    Q_OBJECT
public:
    using TSearchVoucherForm::TSearchVoucherForm;
};

// 'S': the list window inside the main window, 0 at once; otherwise modal, answering the
// chosen voucher's id (0 when none). Refused while the books are not opened.
int ShowVoucherSearch(int FunctionID, QChar Mode, QWidget *parent = nullptr);
