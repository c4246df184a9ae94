/*
 * Builds the 会计对账 window, which sets a subject's cashier journal against its ledger day by day.
 * ShowRPAndAccountCheck opens the window with the cash subject as the default condition, then asks
 * for a condition; the 对账条件 toolbar action repeats that step later. LoadLedgerCheck stores both
 * sides' end-date balances in m_cashier and m_ledger and has the server prepare the day rows that
 * dstRPCheck opens. FillLedgerCheckGrid copies those rows and then derives the balance columns
 * from the stored balances, so it must run after LoadLedgerCheck.
 */
#include "uRPAndAccountCheck.h"

#include "AccountingPeriods.h"
#include "BookCommon.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "Rights.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

#include <QApplication>

namespace {

// The grid keeps at least this many rows even when there are fewer records, and one extra row
// because data starts at row 1.
constexpr int kLeastRows = 32;

Decimal CellAmount(const TStringExGrid *grid, int col, int row)
{
    // A blank or unparsable cell counts as zero at money scale, so an empty amount leaves the
    // running balance unchanged.
    return Decimal::parse(grid->Cells(col, row).trimmed()).value_or(Decimal(0, Decimal::kMoneyScale));
}

} // namespace

TfrmRPAndAccountCheck::TfrmRPAndAccountCheck(QWidget *parent)
    : TfrmBaseQueryForm(parent), m_cashier(0, Decimal::kMoneyScale), m_ledger(0, Decimal::kMoneyScale),
      dstRPCheck(new TClientDataSet(this))
{
    setObjectName(QStringLiteral("frmRPAndAccountCheck"));
    dstRPCheck->ProviderName = QStringLiteral("QueryProvider");
    dstRPCheck->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    labSubject = new QLabel(pnlTitle);
    labDate = new QLabel(pnlTitle);
    labSubject->setMinimumWidth(240);
    labDate->setMinimumWidth(200);
    AddTitleRow(pnlTitle, {{QStringLiteral("科目名称:"), labSubject}, {QStringLiteral("日期范围:"), labDate}});
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("对账条件"), "tbQuery");
    tbExit->setVisible(true);
    connect(tbQuery, &QAction::triggered, this, [this] {
        if (AskLedgerCheckCond()) {
            LoadLedgerCheck();
            FillLedgerCheckGrid();
        }
    });
    SetupLedgerCheckGrid();
    FormCreate();
    MainGrid->LoadColSetup(QStringLiteral("会计对账"));
}

void TfrmRPAndAccountCheck::SetupLedgerCheckGrid()
{
    setWindowTitle(QStringLiteral("会计对账"));
    lblCaption->setText(QStringLiteral("会计对账"));
    PrepareBookGrid(*MainGrid);
    MainGrid->AutoColWidth = false;
    const QStringList captions{QStringLiteral("年|月"),          QStringLiteral("年|日"),          QStringLiteral("借方金额|出纳账"),
                               QStringLiteral("借方金额|会计账"), QStringLiteral("借方金额|差额"),   QStringLiteral("贷方金额|出纳账"),
                               QStringLiteral("贷方金额|会计账"), QStringLiteral("贷方金额|差额"),   QStringLiteral("余额|出纳账"),
                               QStringLiteral("余额|会计账"),     QStringLiteral("余额|差额")};
    MainGrid->SetColCount(colCount);
    for (int c = 0; c < colCount; ++c) {
        MainGrid->GridCols()[c]->SetCaption(captions[c]);
        // Only the month and day columns (indexes up to colDay) are centred and narrow; every
        // amount column is right-aligned at width 100.
        MainGrid->GridCols()[c]->Alignment = c <= colDay ? taCenter : taRightJustify;
        MainGrid->SetColWidths(c, c <= colDay ? 36 : 100);
    }
    MainGrid->SetRowCount(kLeastRows);
}

void TfrmRPAndAccountCheck::SetDefaultLedgerCheckCond()
{
    Cond = DefaultDailyQueryCond(GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID")), 0);
    Cond.SubjectName = QStringLiteral("\"%1\"").arg(Cond.SubjectName);
}

bool TfrmRPAndAccountCheck::AskLedgerCheckCond()
{
    // Mode 3 of the condition dialog; when it is declined, the labels stay as they were and
    // callers skip loading and filling.
    if (!ShowDailyQueryCond(3, Cond))
        return false;
    labSubject->setText(Cond.SubjectCode + QStringLiteral(" - ") + Cond.SubjectName);
    labDate->setText(QStringLiteral("%1 至 %2").arg(Cond.StartDate, Cond.EndDate));
    return true;
}

void TfrmRPAndAccountCheck::LoadLedgerCheck()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The subject counts as cash when the first 10 characters of its id match the default cash
        // subject id; that picks kind 0 for the cashier balance, otherwise 1.
        const bool cash = Cond.SubjectID.left(10) == GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
        int result = 0;
        DataModule1->GetAppServer().GetCashierBalance(cash ? 0 : 1, Cond.SubjectID, Cond.EndDate, m_cashier, result);
        // The ledger side's balance at the end date, with a non-zero InState passed on as true.
        m_ledger = ReadOpeningFigures(Cond.SubjectID, Cond.EndDate, Cond.InState != 0).Balance;
        // The dataset is closed before the server prepares the check, and Open runs only after
        // that call.
        dstRPCheck->Close();
        DataModule1->GetAppServer().PrepareCashierLedgerCheck(Cond.SubjectID, Cond.StartDate, Cond.EndDate, Cond.InState, result);
        dstRPCheck->Open();
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void TfrmRPAndAccountCheck::FillLedgerCheckGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainGrid->ClearGrid();
    const QString year = Cond.StartDate.left(4);
    MainGrid->GridCols()[colMonth]->SetCaption1(year);
    MainGrid->GridCols()[colDay]->SetCaption1(year);
    const int count = dstRPCheck->Active() ? dstRPCheck->RecordCount() : 0;
    // For example, 40 records give 41 rows, and 10 records give 32.
    MainGrid->SetRowCount(std::max(kLeastRows, count + 1));
    // Field names in the same order as the column enum, so index c reads the field for column c.
    static const char *const fields[colCount] = {"Month",    "Day",       "RPDebitTotal", "DebitTotal", "DebitBalance", "RPLendTotal",
                                                 "LendTotal", "LendBalance", "RPTotal",     "SumTo",      "Balance"};
    int row = 0;
    if (count > 0)
        for (dstRPCheck->First(); !dstRPCheck->Eof(); dstRPCheck->Next()) {
            ++row;
            for (int c = 0; c < colCount; ++c) {
                const auto &field = dstRPCheck->FieldByName(QString::fromLatin1(fields[c]));
                MainGrid->SetCells(c, row, c <= colDay ? field.AsString() : AmountText(field.AsCurrency()));
            }
        }
    // With no rows there are no balances to show, so the balance columns stay empty.
    if (row > 0)
        FillRunningBalances(row);
    QApplication::restoreOverrideCursor();
}

void TfrmRPAndAccountCheck::FillRunningBalances(int rows)
{
    // From the end date's balances backwards: a day's balance is the next day's less its
    // debits plus its credits.
    Decimal cashier = m_cashier, ledger = m_ledger;
    for (int r = rows; r >= 1; --r) {
        if (r < rows) {
            // For example, with an end-date balance of 1000 and last-row debits of 200 and credits
            // of 50, the row before shows 1000 − 200 + 50 = 850.
            cashier = cashier - CellAmount(MainGrid, colRPDebit, r + 1) + CellAmount(MainGrid, colRPCredit, r + 1);
            ledger = ledger - CellAmount(MainGrid, colDebit, r + 1) + CellAmount(MainGrid, colCredit, r + 1);
        }
        MainGrid->SetCells(colRPBalance, r, AmountFieldText(cashier));
        MainGrid->SetCells(colBalance, r, AmountFieldText(ledger));
        // The difference is always the cashier side minus the ledger side.
        MainGrid->SetCells(colBalanceDiff, r, AmountFieldText(cashier - ledger));
    }
}

void ShowRPAndAccountCheck(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        return;
    }
    auto *window = new TfrmRPAndAccountCheck(parent);
    // The window deletes itself on close; processEvents lets it show before the condition dialog
    // opens, and a declined condition leaves it open and empty.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetDefaultLedgerCheckCond();
    ShowMdiChild(window, parent);
    QApplication::processEvents();
    if (window->AskLedgerCheckCond()) {
        window->LoadLedgerCheck();
        window->FillLedgerCheckGrid();
    }
}
