/*
 * Lists one cashier journal as a grid: the cash journal, the bank journal, the bank statement, or
 * the opening items of one of them. JournalColumns picks each kind's columns, and Col maps a field
 * to its grid column. ShowDailyAccount builds the form, sets the default condition with
 * InitDailyQueryCond and, for a journal, asks for the condition. QueryDailyAccount then reads the
 * prior balance and the rows into qdsDailyAccountList, and FillDailyAccountGrid writes entries,
 * day totals and a grand total into MainGrid, with each row's ids in its link grid. Adding,
 * editing or deleting an entry emits RefreshRequested, which queries again with the same condition
 * and refills the grid.
 */
#include "uDailyAccount.h"

#include "AccountingPeriods.h"
#include "BookCommon.h"
#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uModifyDaily.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using F = TJournalField;

// The grid never shows fewer rows than this, even when the list is empty or short.
constexpr int kLeastRows = 30;

const QString kClosedEdit = QStringLiteral("该行单据已经轧账，不能再修改！");
const QString kClosedDelete = QStringLiteral("该行单据已经轧账，不能删除！");

QString FieldCaption(F field)
{
    switch (field) {
    case F::Row: return QStringLiteral("行号");
    case F::Check: return QStringLiteral("勾兑");
    case F::Date: return QStringLiteral("日期");
    case F::SettleDate: return QStringLiteral("结算日期");
    case F::Serial: return QStringLiteral("序号");
    case F::Period: return QStringLiteral("期间");
    case F::Summary: return QStringLiteral("摘要");
    case F::Voucher: return QStringLiteral("凭证号");
    case F::Other: return QStringLiteral("对方科目编号");
    case F::Mode: return QStringLiteral("结算方式");
    case F::SettleNo: return QStringLiteral("结算号");
    case F::Debit: return QStringLiteral("借方金额");
    case F::Credit: return QStringLiteral("贷方金额");
    case F::Balance: return QStringLiteral("余额");
    case F::Handler: return QStringLiteral("经办人");
    }
    // A field with no case above gets an empty caption.
    return {};
}

int FieldWidth(F field)
{
    switch (field) {
    case F::Row: case F::Check: case F::Serial: case F::Period: return 44;
    case F::Date: case F::SettleDate: return 84;
    case F::Summary: return 180;
    case F::Voucher: return 70;
    case F::Other: return 110;
    case F::Mode: case F::SettleNo: case F::Handler: return 80;
    case F::Debit: case F::Credit: case F::Balance: return 110;
    }
    // A field with no case above gets this width.
    return 64;
}

bool IsAmount(F field)
{
    return field == F::Debit || field == F::Credit || field == F::Balance;
}

// The id column of each kind's list rows.
const char *const kIdColumns[] = {"CashDailyAcntID", "BankDailyAcntID", "BankCheckBillID"};

} // namespace

// The lists are built once and shared. The statement list has no voucher or counter-subject
// column, so Col returns -1 for those fields on a statement.
const QList<TJournalField> &JournalColumns(int Kind)
{
    static const QList<F> cash{F::Row, F::Date, F::Serial, F::Period, F::Summary, F::Voucher,
                               F::Other, F::Debit, F::Credit, F::Balance, F::Handler};
    static const QList<F> bank{F::Row, F::Check, F::Date, F::SettleDate, F::Serial, F::Period, F::Summary, F::Voucher,
                               F::Other, F::Mode, F::SettleNo, F::Debit, F::Credit, F::Balance, F::Handler};
    static const QList<F> statement{F::Row, F::Check, F::Date, F::SettleDate, F::Serial, F::Period, F::Summary,
                                    F::Mode, F::SettleNo, F::Debit, F::Credit, F::Balance, F::Handler};
    // Any kind other than bank or statement gets the cash columns.
    return Kind == jkBank ? bank : Kind == jkStatement ? statement : cash;
}

QString JournalCaption(int Kind)
{
    return Kind == jkBank ? QStringLiteral("银行日记账") : Kind == jkStatement ? QStringLiteral("银行对账单") : QStringLiteral("现金日记账");
}

TfrmDailyAccount::TfrmDailyAccount(int Kind, bool OpeningItems, QWidget *parent)
    : TfrmBaseQueryForm(parent), m_kind(Kind), m_opening(OpeningItems),
      qdsDailyAccountList(new TQueryDataSet(this))
{
    setObjectName(QStringLiteral("frmDailyAccount"));
    setWindowTitle(JournalCaption(Kind));
    lblCaption->setText(JournalCaption(Kind));
    labSubject = new QLabel(pnlTitle);
    labTotalName = new QLabel(QStringLiteral("上日余额："), pnlTitle);
    labPriorTotal = new QLabel(pnlTitle);
    labPriorTotal->setMinimumWidth(120);
    AddTitleRow(pnlTitle, {{QStringLiteral("科目："), labSubject}, {QString(), labTotalName}, {QString(), labPriorTotal}});
    tbBillMode = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbBillMode");
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbExit})
        item->setVisible(true);
    // Statement rows have no voucher column, so opening a voucher does not apply to them.
    tbBillMode->setVisible(Kind != jkStatement);
    // Opening items are read without a condition dialog and have no prior-day balance to show.
    if (OpeningItems) {
        tbQuery->setVisible(false);
        labTotalName->hide();
        labPriorTotal->hide();
    }
    connect(tbAdd, &QAction::triggered, this, &TfrmDailyAccount::AddEntry);
    connect(tbEdit, &QAction::triggered, this, &TfrmDailyAccount::EditEntry);
    connect(tbDel, &QAction::triggered, this, &TfrmDailyAccount::DeleteEntry);
    connect(tbBillMode, &QAction::triggered, this, &TfrmDailyAccount::OpenVoucher);
    connect(tbQuery, &QAction::triggered, this, &TfrmDailyAccount::QueryClick);
    // Emitted after a successful add, edit or delete; the grid is rebuilt from a fresh query with
    // the unchanged Cond.
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, [this] {
        QueryDailyAccount();
        FillDailyAccountGrid();
    });
    // A double click edits only when editing is allowed; ShowDailyAccount disables it for opening
    // items once the cashier has started.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] {
        if (tbEdit->isEnabled())
            EditEntry();
    });
    SetupDailyAccountGrid();
    // Lets eventFilter turn Insert, Enter and Delete on the grid into toolbar actions.
    MainGrid->installEventFilter(this);
    FormCreate();
    // After the form's look, which sizes the columns afresh.
    MainGrid->LoadColSetup(JournalCaption(m_kind));
}

// The position in the kind's column list, or -1 when the kind has no such field. For example,
// Col(F::Voucher) on a statement is -1, which the cell writers in FillDailyAccountGrid skip.
int TfrmDailyAccount::Col(TJournalField field) const
{
    return int(JournalColumns(m_kind).indexOf(field));
}

void TfrmDailyAccount::SetupDailyAccountGrid()
{
    const QList<F> &columns = JournalColumns(m_kind);
    // The link grid holds hidden per-row ids (entry, bill, person, reconciled flag) beside the
    // visible cells.
    MainGrid->SetCreateLinkGrid(true);
    // Its own day and grand totals stand in for a footer; its widths hold until the
    // operator sets his own.
    PrepareBookGrid(*MainGrid);
    MainGrid->AutoColWidth = false;
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetColCount(int(columns.size()));
    // Sized so that every link column up to linkIsCheck exists.
    MainGrid->LinkGrid()->SetColCount(linkIsCheck + 1);
    for (int c = 0; c < columns.size(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(FieldCaption(columns[c]));
        MainGrid->SetColWidths(c, FieldWidth(columns[c]));
        if (IsAmount(columns[c])) {
            col->SetControlType(ctCurrency);
            col->Alignment = taRightJustify;
        }
    }
    // The bank's entry date is its settlement date; opening items have no running balance.
    if (m_kind != jkCash)
        MainGrid->GridCols()[Col(F::Date)]->IsSystemID = true;
    if (m_opening)
        MainGrid->GridCols()[Col(F::Balance)]->IsSystemID = true;
    // A blank grid of the least height until the first fill.
    MainGrid->SetRowCount(kLeastRows);
}

// Opening items use the subject passed in. Journals use the configured default money subject for
// cash, and the default bank subject for both the bank journal and the statement.
void TfrmDailyAccount::InitDailyQueryCond(const QString &SubjectID)
{
    const QString prefix = m_opening ? SubjectID
                                     : GetDefaultSubjectID(m_kind == jkCash ? QStringLiteral("ACCOUNT_CASH_MONEY_ID")
                                                                            : QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    Cond = DefaultDailyQueryCond(prefix, m_kind);
    // With no subject found, the subject label is left blank.
    labSubject->setText(Cond.SubjectID.isEmpty() ? QString() : Cond.SubjectCode + QStringLiteral(" - ") + Cond.SubjectName);
}

// Opening items never ask. A cancelled dialog returns false and leaves Cond and the grid
// unchanged.
bool TfrmDailyAccount::AskDailyAccountCond()
{
    if (m_opening)
        return true;
    if (!ShowDailyQueryCond(m_kind, Cond))
        return false;
    labSubject->setText(Cond.SubjectCode + QStringLiteral(" - ") + Cond.SubjectName);
    return true;
}

void TfrmDailyAccount::QueryDailyAccount()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Reset first, so opening items, and a failed balance call, show a zero prior balance.
        m_prior = Decimal(0, Decimal::kMoneyScale);
        if (!m_opening) {
            int result = 0;
            // The prior balance is taken at the day before the start date, so a range starting on
            // a month's 1st uses the closing balance of the previous month's last day.
            const QString dayBefore = QDate::fromString(Cond.StartDate, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
            DataModule1->GetAppServer().GetCashierBalance(m_kind, Cond.SubjectID, dayBefore, m_prior, result);
        }
        labPriorTotal->setText(AmountFieldText(m_prior));
        // Opening items are read as the same kind offset by 10.
        ReadCashierJournal(*qdsDailyAccountList, m_kind + (m_opening ? 10 : 0), Cond);
    } catch (const std::exception &e) {
        // A failed list shows what came; the refusal is said once.
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    // Outside the try, so a std::exception still restores the cursor.
    QApplication::restoreOverrideCursor();
}

// Writes a day-total row into the summary and amount columns and tints it like the grand total.
void TfrmDailyAccount::WriteDayTotal(int row, const Decimal &debit, const Decimal &credit, const Decimal &balance)
{
    MainGrid->SetCells(Col(F::Summary), row, QStringLiteral("本日合计"));
    MainGrid->SetCells(Col(F::Debit), row, AmountText(debit));
    MainGrid->SetCells(Col(F::Credit), row, AmountText(credit));
    MainGrid->SetCells(Col(F::Balance), row, AmountFieldText(balance));
    MainGrid->SetRowColor(row, QApplication::palette().color(QPalette::ToolTipBase));
}

// Rebuilds both grids from the current dataset. m_totalRow stays 0 when there is nothing to list.
void TfrmDailyAccount::FillDailyAccountGrid()
{
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    m_totalRow = 0;
    TQueryDataSet &ds = *qdsDailyAccountList;
    // An inactive or empty dataset gives a blank grid of the least height.
    if (!ds.Active() || ds.RecordCount() == 0) {
        MainGrid->SetRowCount(kLeastRows);
        return;
    }
    labPriorTotal->setText(AmountFieldText(m_prior));
    // A balance over part of the entries means nothing for a later layout: left out of it.
    if (m_kind != jkCash && (Cond.InState == 0 || Cond.InState == 1 || Cond.RangeType == 1 || Cond.RangeType == 2))
        MainGrid->GridCols()[MainGrid->ColIndexToPos(Col(F::Balance))]->IsSystemID = true;
    // This is an upper bound: each record gives one entry row and at most one day-total row before
    // it, plus the last day total and the grand total. Five records give 13 rows; the count is
    // trimmed after the loop.
    MainGrid->SetRowCount(ds.RecordCount() * 2 + 3);
    const bool statement = m_kind == jkStatement;
    const int places = KindDecimals(dkAmount);
    // The balance moves by a movement's debit and credit; the statement is the bank's own
    // record, so its credits raise the balance.
    const auto moved = [statement](const Decimal &balance, const Decimal &debit, const Decimal &credit) {
        // Example: with a balance of 100, a debit of 30 and a credit of 10, the journals give 120
        // and the statement gives 80.
        return statement ? balance - debit + credit : balance + debit - credit;
    };
    const Decimal zero(0, Decimal::kMoneyScale);
    // The running balance moves per entry, dayBalance moves per day, and both start from the prior
    // balance.
    Decimal totalDebit = zero, totalCredit = zero, running = m_prior, dayBalance = m_prior, dayDebit = zero, dayCredit = zero;
    ds.First();
    // The first record's date starts the first day, so no day total is written ahead of it.
    QString day = ds.FieldByName(QStringLiteral("KeepAcntDate")).AsString();
    int n = 0, entries = 0;   // grid rows, and entries: 行号 numbers the entries alone
    const QString idColumn = QString::fromLatin1(kIdColumns[m_kind]);
    // A date change writes the previous day's total at row n and pushes the entry down one row.
    // With dates A, A, B, the entries fill rows 1, 2 and 4, the A total is at row 3, the B total
    // at row 5 and the grand total at row 6.
    for (; !ds.Eof(); ds.Next()) {
        ++n;
        ++entries;
        const Decimal debit = ds.FieldByName(QStringLiteral("DebitTotal")).AsCurrency();
        const Decimal credit = ds.FieldByName(QStringLiteral("LendTotal")).AsCurrency();
        const QString date = ds.FieldByName(QStringLiteral("KeepAcntDate")).AsString();
        totalDebit = totalDebit + debit;
        totalCredit = totalCredit + credit;
        if (date != day) {
            dayBalance = moved(dayBalance, dayDebit, dayCredit);
            WriteDayTotal(n, dayDebit, dayCredit, dayBalance);
            // The new day's sums start with this entry, because it has already moved past the date
            // check.
            dayDebit = debit;
            dayCredit = credit;
            day = date;
            ++n;
        } else {
            dayDebit = dayDebit + debit;
            dayCredit = dayCredit + credit;
        }
        // Fields absent from this kind's columns are skipped silently.
        const auto set = [&](F field, const QString &text) {
            if (const int c = Col(field); c >= 0)
                MainGrid->SetCells(c, n, text);
        };
        set(F::Row, QString::number(entries));
        set(F::Check, ds.FieldByName(QStringLiteral("IsAutoCheck")).AsString());
        set(F::Date, date);
        set(F::SettleDate, ds.FieldByName(QStringLiteral("SettlementDate")).AsString());
        set(F::Serial, ds.FieldByName(QStringLiteral("SerialNo")).AsString());
        set(F::Period, m_opening ? QStringLiteral("期初") : ds.FieldByName(QStringLiteral("Period")).AsString());
        set(F::Summary, ds.FieldByName(QStringLiteral("Summary")).AsString());
        // A voucher number of 0 means the entry has no voucher, and the cell stays blank.
        const qint64 voucherNo = ds.FieldByName(QStringLiteral("VoucherNo")).AsLargeInt();
        set(F::Voucher, voucherNo == 0 ? QString()
                                       : VoucherNumberText(ds.FieldByName(QStringLiteral("vtShortName")).AsString(), voucherNo));
        set(F::Other, ds.FieldByName(QStringLiteral("OtherATypeID")).AsString());
        set(F::Mode, ds.FieldByName(QStringLiteral("JFullName")).AsString());
        set(F::SettleNo, ds.FieldByName(QStringLiteral("SettlementNo")).AsString());
        set(F::Debit, AmountText(debit));
        set(F::Credit, AmountText(credit));
        set(F::Handler, ds.FieldByName(QStringLiteral("EFullName")).AsString());
        // Opening items leave the balance blank. The running balance is rounded to the amount
        // decimals after each entry, while the day and grand-total balances are not rounded.
        if (!m_opening) {
            running = moved(running, debit, credit).rescaled(places);
            set(F::Balance, AmountFieldText(running));
        }
        // Only entry rows get link cells. Day-total and grand-total rows have an id of 0, so
        // CurrentEntry and OpenVoucher refuse them.
        MainGrid->LinkGrid()->SetCells(linkID, n, ds.FieldByName(idColumn).AsString());
        MainGrid->LinkGrid()->SetCells(linkBillID, n, ds.FieldByName(QStringLiteral("BillID")).AsString());
        MainGrid->LinkGrid()->SetCells(linkPersonID, n, ds.FieldByName(QStringLiteral("PersonID")).AsString());
        if (m_kind != jkCash)
            MainGrid->LinkGrid()->SetCells(linkIsCheck, n, ds.FieldByName(QStringLiteral("IsCheck")).AsString());
    }
    // The last day never meets a date change, so its total is written here.
    ++n;
    dayBalance = moved(dayBalance, dayDebit, dayCredit);
    WriteDayTotal(n, dayDebit, dayCredit, dayBalance);
    m_totalRow = n + 1;
    // Trims the upper-bound row count to the rows used, but not below the least height.
    MainGrid->SetRowCount(std::max(n + 2, kLeastRows));
    MainGrid->SetCells(Col(F::Summary), m_totalRow, QStringLiteral("合计"));
    MainGrid->SetCells(Col(F::Debit), m_totalRow, AmountText(totalDebit));
    MainGrid->SetCells(Col(F::Credit), m_totalRow, AmountText(totalCredit));
    // The grand-total balance is the prior balance moved by the whole period's sums.
    MainGrid->SetCells(Col(F::Balance), m_totalRow, AmountFieldText(moved(m_prior, totalDebit, totalCredit)));
    MainGrid->SetRowColor(m_totalRow, QApplication::palette().color(QPalette::ToolTipBase));
    // Selects the first entry row.
    MainGrid->SetRow(1);
}

// Returns the entry id of the current row, or 0 after telling the user why it cannot be changed.
// Rows without an id, reconciled bank or statement rows, and rows dated on or before the
// settlement date are refused.
qint64 TfrmDailyAccount::CurrentEntry(bool deleting)
{
    const int row = MainGrid->Row();
    const qint64 id = MainGrid->LinkGrid()->Cells(linkID, row).toLongLong();
    if (id == 0)
        return 0;
    if (m_kind != jkCash && MainGrid->LinkGrid()->Cells(linkIsCheck, row).toInt() == 1) {
        ShowCashierError(deleting ? QStringLiteral("不能删除已勾兑单据！") : QStringLiteral("不能修改已勾兑单据！"));
        return 0;
    }
    // Dates are compared as strings, which orders correctly only when both share one fixed-width
    // date format.
    if (MainGrid->Cells(Col(F::Date), row) <= GetRPSettleDate()) {
        ShowMessageForm(QStringLiteral("提示"), deleting ? kClosedDelete : kClosedEdit, QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return 0;
    }
    return id;
}

void TfrmDailyAccount::AddEntry()
{
    // Opening items need the cashier start month to be set before any can be added.
    if (m_opening && GetCashierOpenMonth() == 0) {
        ShowCashierError(QStringLiteral("请先设置出纳启用月份！"));
        return;
    }
    // Mode 1 adds; it has no entry id, person or handler yet.
    if (ShowModifyDaily(m_kind, 1, Cond, m_opening, 0, QString(), QString()))
        emit RefreshRequested();
}

void TfrmDailyAccount::EditEntry()
{
    const int row = MainGrid->Row();
    const qint64 id = CurrentEntry(false);
    if (id == 0)
        return;
    // Mode 2 edits the entry, passing the row's person id and handler name to the dialog.
    if (ShowModifyDaily(m_kind, 2, Cond, m_opening, id, MainGrid->LinkGrid()->Cells(linkPersonID, row),
                        MainGrid->Cells(Col(F::Handler), row)))
        emit RefreshRequested();
}

void TfrmDailyAccount::DeleteEntry()
{
    const qint64 id = CurrentEntry(true);
    // Nothing is sent unless the row passes CurrentEntry and the user confirms.
    if (id == 0 || !AskYesNo(QStringLiteral("删除的数据将不可恢复，是否确定删除该数据？")))
        return;
    int result = 0;
    try {
        DataModule1->GetAppServer().DeleteDailyAccount(m_kind, id, result);
    } catch (const std::exception &e) {
        ShowCashierError(QStringLiteral("不可预料的错误，错误信息: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // The server can still refuse an entry the grid showed as open, for example one closed or
    // reconciled since the last query.
    switch (result) {
    case 0:
        emit RefreshRequested();
        return;
    case resultcode::kJournalClosed:
        ShowCashierError(kClosedDelete);
        return;
    case resultcode::kJournalReconciled:
        ShowCashierError(QStringLiteral("不能删除已勾兑单据！"));
        return;
    default:
        // Any other code is shown as a number.
        ShowCashierError(QStringLiteral("不可预料的错误，错误代码: %1").arg(result));
    }
}

void TfrmDailyAccount::OpenVoucher()
{
    // A bill id of 0 covers entries without a voucher and also total or blank rows.
    const int bill = MainGrid->LinkGrid()->Cells(linkBillID, MainGrid->Row()).toInt();
    if (bill == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该行日记账没有设置对应的会计凭证！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        return;
    }
    ShowVoucherForm(1000, bill, u'D', u'I', u'N');
}

void TfrmDailyAccount::QueryClick()
{
    if (!AskDailyAccountCond())
        return;
    QueryDailyAccount();
    FillDailyAccountGrid();
}

// Maps Insert to add, Enter or Return to edit, and Delete to delete. It returns true for these
// keys even when the action is disabled, so the key is consumed either way.
bool TfrmDailyAccount::RunKey(int key)
{
    QAction *item = key == Qt::Key_Insert                                ? tbAdd
                    : key == Qt::Key_Return || key == Qt::Key_Enter     ? tbEdit
                    : key == Qt::Key_Delete                              ? tbDel
                                                                         : nullptr;
    if (!item)
        return false;
    if (item->isEnabled())
        item->trigger();
    return true;
}

void TfrmDailyAccount::keyPressEvent(QKeyEvent *event)
{
    // Keys that are not mapped go to the base form.
    if (!RunKey(event->key()))
        TfrmBaseQueryForm::keyPressEvent(event);
}

bool TfrmDailyAccount::eventFilter(QObject *watched, QEvent *event)
{
    // The grid is read-only here: its editing keys add, change and delete entries.
    if (watched == MainGrid && event->type() == QEvent::KeyPress && RunKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // Other events, and unmapped grid keys, go to the base form.
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// Opening items open as a modal dialog under the parent and are editable only while the cashier is
// not yet started. Journals need a started cashier and open as an MDI child that is always
// editable.
void ShowDailyAccount(int Kind, bool OpeningItems, const QString &SubjectID, QWidget *parent)
{
    if (!OpeningItems && IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        return;
    }
    auto *window = new TfrmDailyAccount(Kind, OpeningItems, OpeningItems ? parent : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !OpeningItems || IsCashierNotStarted();
    for (QAction *item : {window->tbAdd, window->tbEdit, window->tbDel})
        item->setEnabled(editable);
    window->InitDailyQueryCond(SubjectID);
    if (OpeningItems) {
        window->QueryDailyAccount();
        window->FillDailyAccountGrid();
        window->exec();
        return;
    }
    ShowMdiChild(window, parent);
    // Cancelling the first condition dialog leaves the journal window open with an empty grid.
    if (window->AskDailyAccountCond()) {
        window->QueryDailyAccount();
        window->FillDailyAccountGrid();
    }
}
