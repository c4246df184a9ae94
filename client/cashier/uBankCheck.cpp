/*
 * Bank reconciliation. The bank journal rows of the chosen subjects fill MainGrid and the
 * statement rows fill CheckGrid. Each row's DailyAcntID and reconciled flag are kept in that
 * grid's link grid. Lines are paired automatically, by opposite amounts plus the chosen
 * conditions, or ticked by double click and confirmed with ManualCheck. Every mark goes to the
 * server at once through BankReconciliationRequest, and a mode 3 request later saves or drops the
 * marks together. m_changed and m_balanced record whether unsaved marks exist and whether they
 * balance. Saving, the include-reconciled toggle and closing act on the marks only when both are
 * set.
 */
#include "uBankCheck.h"

#include "BookCommon.h"
#include "CashierCommon.h"
#include "ClientDataSet.h"
#include "ExEdit.h"
#include "IVornServerAllDisp.h"
#include "LedgerAmounts.h"
#include "Rights.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SubjectSelect.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The floor on each grid's row count; FillGrid grows a grid beyond it only for count + 1 rows.
constexpr int kLeastRows = 30;
// The texts in colMark: kAutoMark marks an automatic match, kTickMark a hand-picked line not yet
// confirmed, and kHandMark a tick that ManualCheck confirmed as part of a balanced set. Double
// click toggles only empty and ticked rows.
const QString kAutoMark = QStringLiteral("自");
const QString kTickMark = QStringLiteral("√");
const QString kHandMark = QStringLiteral("手");
const QString kSaveFailed = QStringLiteral("保存对账结果时失败，请检查！");


QColor InfoColour()
{
    // The highlight for marked or reconciled rows, taken from the application palette;
    // WindowColour below restores unmarked rows.
    return QApplication::palette().color(QPalette::ToolTipBase);
}

QColor WindowColour()
{
    return QApplication::palette().color(QPalette::Base);
}

Decimal CellAmount(const TStringExGrid *grid, int col, int row)
{
    // A blank or unparsable cell reads as zero, so a row with an amount on one side only still
    // compares on both sides.
    return Decimal::parse(grid->Cells(col, row).trimmed()).value_or(Decimal(0, Decimal::kMoneyScale));
}

qint64 RowId(const TStringExGrid *grid, int row)
{
    // Past the data the link cell is empty and converts to 0. Every row loop in this file stops at
    // the first 0.
    return grid->LinkGrid()->Cells(TfrmBankCheck::linkID, row).toLongLong();
}

} // namespace

bool TBankCheckTotals::Empty() const
{
    const Decimal zero(0, Decimal::kMoneyScale);
    // True when no counted row carried any amount; callers take this to mean nothing was marked.
    return JournalDebit == zero && JournalCredit == zero && StatementDebit == zero && StatementCredit == zero;
}

bool TBankCheckTotals::Balanced() const
{
    // The company's debit must equal the bank's credit, and its credit the bank's debit. This is
    // the same pairing AutoCheckBankAccount matches on.
    return JournalDebit == StatementCredit && JournalCredit == StatementDebit;
}

TfrmBankCheck::TfrmBankCheck(QWidget *parent)
    : TfrmBaseQueryForm(parent), dstBankDaily(new TClientDataSet(this)), dstBankCheck(new TClientDataSet(this))
{
    setObjectName(QStringLiteral("frmBankCheck"));
    setWindowTitle(QStringLiteral("银行对账"));
    lblCaption->setText(QStringLiteral("银行对账"));
    for (TClientDataSet *rows : {dstBankDaily, dstBankCheck}) {
        rows->ProviderName = QStringLiteral("QueryProvider");
        rows->RemoteServer = DataModule1 ? DataModule1->ComConnect : nullptr;
    }
    edtSubject = new TExEdit(pnlTitle);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setReadOnly(true);
    edtSubject->Button().SetVisible(true);   // any bank account is picked here
    edtSubject->setMinimumWidth(240);
    dtpCheckDate = new QDateEdit(pnlTitle);
    dtpCheckDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpCheckDate->setDate(CashierWorkingDate());
    chkHaveChecked = new QCheckBox(QStringLiteral("包含已勾兑记录"), pnlTitle);
    AddTitleRow(pnlTitle, {{QStringLiteral("银行科目"), edtSubject}, {QStringLiteral("对账日期"), dtpCheckDate}, {QString(), chkHaveChecked}});
    // Both ends of the cancel range start as the check date and are reset to it whenever the date
    // changes. ShowCancelCheck receives both ends.
    m_cancelStart = m_cancelEnd = CheckDateText();

    tbCheck = AddToolItem(TBToolbar1, QStringLiteral("自动对账"), "tbCheck");
    tbBalance = AddToolItem(TBToolbar1, QStringLiteral("手工对账"), "tbBalance");
    tbDel->setText(QStringLiteral("取消对账"));
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("对账条件"), "tbQuery");
    for (QAction *item : {tbDel, tbSave, tbExit})
        item->setVisible(true);

    // The journal above, the statement below a splitter.
    auto *sides = new QSplitter(Qt::Vertical);
    // MainGrid's slot in SplitterTree is handed to the new splitter first. Only then is MainGrid
    // moved into the journal pane; the other order would leave indexOf unable to find it.
    SplitterTree->replaceWidget(SplitterTree->indexOf(MainGrid), sides);
    auto *journal = new QWidget(sides);
    auto *journalLayout = new QVBoxLayout(journal);
    journalLayout->setContentsMargins(0, 0, 0, 0);
    journalLayout->addWidget(new QLabel(QStringLiteral(" 银行日记账"), journal));
    journalLayout->addWidget(MainGrid);
    gbCheck = new QGroupBox(QStringLiteral("银行对账单"), sides);
    CheckGrid = new TStringExGrid(gbCheck);
    CheckGrid->setObjectName(QStringLiteral("CheckGrid"));
    CheckGrid->setToolTip(QStringLiteral("明细数据2"));
    CheckGrid->SetReadOnly(true);
    CheckGrid->SetCreateLinkGrid(true);
    (new QVBoxLayout(gbCheck))->addWidget(CheckGrid);
    pbCheck = new QProgressBar(pnlStatus);
    if (pnlStatus->layout())
        pnlStatus->layout()->addWidget(pbCheck);
    // The status panel holding the progress bar is shown only while AutoCheckBankAccount runs.
    pnlStatus->hide();
    SetupGrid(MainGrid);
    SetupGrid(CheckGrid);

    connect(edtSubject, &TCustomExEdit::OnButtonClick, this, &TfrmBankCheck::edtSubjectButtonClick);
    connect(dtpCheckDate, &QDateEdit::dateChanged, this, [this] { m_cancelStart = m_cancelEnd = CheckDateText(); });
    connect(chkHaveChecked, &QCheckBox::clicked, this, [this] {
        // Pending marks would show as unmarked lines after the reload: they are dropped first.
        if (m_balanced && m_changed) {
            // The same mode 3, state 0 request a declined close sends. A failure stops here, so
            // nothing reloads.
            if (Request(3, 0, 0, 0, QString()) != 0) {
                ShowCashierError(kSaveFailed);
                return;
            }
            m_changed = false;
        }
        // Reloads both datasets using the new checkbox state as the include flag.
        LoadBankCheckRows();
        FillBankCheckGrids();
    });
    connect(tbCheck, &QAction::triggered, this, &TfrmBankCheck::AutoCheckBankAccount);
    connect(tbBalance, &QAction::triggered, this, &TfrmBankCheck::ManualCheck);
    connect(tbSave, &QAction::triggered, this, &TfrmBankCheck::SaveCheck);
    connect(tbDel, &QAction::triggered, this, &TfrmBankCheck::CancelCheck);
    connect(tbQuery, &QAction::triggered, this, [this] { ShowAutoCheckCond(m_conditions); });
    // MainGrid passes 1 and CheckGrid passes 2, the same numbers LoadBankCheckRows pairs with
    // dstBankDaily and dstBankCheck.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] { ToggleMark(MainGrid, 1, MainGrid->Row()); });
    connect(CheckGrid, &TCustomExGrid::OnDblClick, this, [this] { ToggleMark(CheckGrid, 2, CheckGrid->Row()); });
    FormCreate();
    MainGrid->LoadColSetup(QStringLiteral("银行对账"));
}

void TfrmBankCheck::SetupGrid(TStringExGrid *grid)
{
    SetupListGrid(*grid,
                  {{"行号", 45}, {"勾兑", 45}, {"结算日期", 105}, {"结算方式", 90}, {"结算号", 60}, {"摘要", 120}, {"借方金额", 90},
                   {"贷方金额", 90}, {"对账日期", 105}},
                  linkIsCheck + 1);
    // Whole-row selection, so a double click anywhere on a row toggles that row.
    grid->SetOptions(grid->Options() | goRowSelect);
    grid->GridCols()[colMark]->Alignment = taCenter;
    grid->GridCols()[colDebit]->Alignment = taRightJustify;
    grid->GridCols()[colCredit]->Alignment = taRightJustify;
    grid->SetRowCount(kLeastRows);
}

QString TfrmBankCheck::CheckDateText() const
{
    return dtpCheckDate->date().toString(Qt::ISODate);
}

void TfrmBankCheck::ShowSubject()
{
    QStringList names;
    for (int i = 0; i < m_subject.Count(); ++i)
        names << m_subject.GetCodeName(i) + QStringLiteral(" - ") + m_subject.GetLongName(i);
    edtSubject->setText(names.join(QStringLiteral(", ")));
}

int TfrmBankCheck::Request(int mode, int state, int automatic, qint64 id, const QString &date, const QString &end)
{
    // A thrown call is turned into -1, so callers treat any failure as a nonzero result.
    int result = -1;
    try {
        DataModule1->GetAppServer().BankReconciliationRequest(mode, state, automatic, id, date, end, result);
    } catch (const std::exception &) {
        result = -1;
    }
    return result;
}

void TfrmBankCheck::SelectDefaultBankSubject()
{
    const TCashierSubject subject = FirstLeafSubject(GetDefaultSubjectID(QStringLiteral("ACCOUNT_CASH_BANK_ID")), 1);
    m_subject.Clear();
    if (subject.Found())
        m_subject.Add(subject.SelfID, subject.LongName, subject.CodeName, 0);
    ShowSubject();
    // Matching starts with only bcAmount set. The date, mode and number checks in
    // AutoCheckBankAccount stay off until ShowAutoCheckCond changes m_conditions.
    m_conditions = bcAmount;
    // Sent before any rows are loaded or marked, with the same mode 3, state 0 the unsaved-mark
    // paths use.
    Request(3, 0, 0, 0, QString());
    m_changed = false;
}

void TfrmBankCheck::edtSubjectButtonClick()
{
    TSubjectList chosen = m_subject;
    if (!SelectSubjectList(chosen, 2, false, false) || chosen.Count() == 0)
        return;
    m_subject = chosen;
    ShowSubject();
    LoadBankCheckRows();
    FillBankCheckGrids();
}

void TfrmBankCheck::LoadBankCheckRows()
{
    QStringList ids;
    for (int i = 0; i < m_subject.Count(); ++i)
        ids << m_subject.GetSelfID(i);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Kind 1 fills dstBankDaily and kind 2 fills dstBankCheck. Each is closed, prepared on the
        // server, then reopened; a throw on the first skips the second.
        for (const auto &[kind, rows] : {std::pair{1, dstBankDaily}, std::pair{2, dstBankCheck}}) {
            rows->Close();
            int result = 0;
            DataModule1->GetAppServer().PrepareBankJournalRows(kind, ids.join(u','), chkHaveChecked->isChecked() ? 1 : 0, result);
            rows->Open();
        }
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void TfrmBankCheck::FillGrid(TStringExGrid *grid, TClientDataSet *rows)
{
    grid->ClearGrid();
    grid->LinkGrid()->ClearGrid();
    grid->SetRowCount(2);
    const int count = rows->Active() ? rows->RecordCount() : 0;
    // count + 1 leaves room for the header: 50 records give 51 rows, while fewer than 30 keep 30.
    // The link grid gets the same count, so RowId can read every row.
    grid->SetRowCount(std::max(kLeastRows, count + 1));
    grid->LinkGrid()->SetRowCount(grid->RowCount());
    // With no records both grids stay cleared, so RowId reads 0 on row 1 and every row loop ends
    // at once.
    if (count == 0)
        return;
    // One repaint at the end: each cell set alone works out its place on the screen, a large
    // part of the filling over years of open items.
    grid->BeginUpdate();
    grid->LinkGrid()->BeginUpdate();
    const auto updated = qScopeGuard([grid] {
        grid->LinkGrid()->EndUpdate();
        grid->EndUpdate();
    });
    int row = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ++row;
        const auto text = [rows](const char *field) { return rows->FieldByName(QString::fromLatin1(field)).AsString(); };
        // Only an IsCheck of exactly 1 counts as reconciled; it decides the date cell, the link
        // flag and the highlight.
        const bool reconciled = rows->FieldByName(QStringLiteral("IsCheck")).AsInteger() == 1;
        grid->SetCells(colRow, row, QString::number(row));
        grid->SetCells(colMark, row, text("IsAutoCheck"));
        grid->SetCells(colDate, row, text("SettlementDate"));
        grid->SetCells(colMode, row, text("SettlementType"));
        grid->SetCells(colNumber, row, text("SettlementNo"));
        grid->SetCells(colSummary, row, text("Summary"));
        grid->SetCells(colDebit, row, AmountText(rows->FieldByName(QStringLiteral("DebitTotal")).AsCurrency()));
        grid->SetCells(colCredit, row, AmountText(rows->FieldByName(QStringLiteral("LendTotal")).AsCurrency()));
        grid->SetCells(colCheckDate, row, reconciled ? text("CheckDate") : QString());
        grid->LinkGrid()->SetCells(linkID, row, text("DailyAcntID"));
        grid->LinkGrid()->SetCells(linkIsCheck, row, reconciled ? QStringLiteral("1") : QStringLiteral("0"));
        // Reconciled rows and rows with any mark text are highlighted, so loaded auto marks look
        // the same as new ones.
        if (reconciled || !text("IsAutoCheck").trimmed().isEmpty())
            grid->SetRowColor(row, InfoColour());
    }
}

void TfrmBankCheck::FillBankCheckGrids()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillGrid(MainGrid, dstBankDaily);
    FillGrid(CheckGrid, dstBankCheck);
    // The bar's maximum is the journal record count. Journal rows skipped because they are already
    // marked do not advance it, so it can stop short of the end.
    pbCheck->setMaximum(dstBankDaily->Active() ? dstBankDaily->RecordCount() : 0);
    pbCheck->setValue(0);
    QApplication::restoreOverrideCursor();
}

void TfrmBankCheck::Mark(TStringExGrid *grid, int row, const QString &mark, bool withDate)
{
    grid->SetCells(colMark, row, mark);
    // withDate also records the check date and sets the link flag to 1. Ticks pass false, so a
    // ticked row keeps its old date and flag.
    if (withDate) {
        grid->SetCells(colCheckDate, row, CheckDateText());
        grid->LinkGrid()->SetCells(linkIsCheck, row, QStringLiteral("1"));
    }
    // An empty mark restores the base colour; any other mark highlights the row.
    grid->SetRowColor(row, mark.isEmpty() ? WindowColour() : InfoColour());
}

TBankCheckTotals TfrmBankCheck::SumMarkedRows(const QString &mark) const
{
    const Decimal zero(0, Decimal::kMoneyScale);
    TBankCheckTotals totals{zero, zero, zero, zero};
    // Journal rows add to the Journal fields and statement rows to the Statement fields. Each
    // grid's loop stops at its first row with no id.
    for (const auto &[grid, journal] : {std::pair{MainGrid, true}, std::pair{CheckGrid, false}})
        for (int row = 1; row < grid->RowCount() && RowId(grid, row) != 0; ++row) {
            // Only rows whose mark equals the given one are counted, so auto, tick and hand marks
            // are summed apart. For example, ticked journal rows with debits of 100 and 50 give a
            // JournalDebit of 150.
            if (grid->Cells(colMark, row).trimmed() != mark)
                continue;
            (journal ? totals.JournalDebit : totals.StatementDebit) =
                (journal ? totals.JournalDebit : totals.StatementDebit) + CellAmount(grid, colDebit, row);
            (journal ? totals.JournalCredit : totals.StatementCredit) =
                (journal ? totals.JournalCredit : totals.StatementCredit) + CellAmount(grid, colCredit, row);
        }
    return totals;
}

void TfrmBankCheck::AutoCheckBankAccount()
{
    pnlStatus->show();
    repaint();
    const QString date = CheckDateText();
    // Each unmarked journal row takes the first unmarked statement row that matches, then stops
    // looking. A statement row once marked is skipped by later journal rows, so no statement line
    // is paired twice.
    for (int j = 1; j < MainGrid->RowCount() && RowId(MainGrid, j) != 0; ++j) {
        if (!MainGrid->Cells(colMark, j).trimmed().isEmpty())
            continue;
        const Decimal debit = CellAmount(MainGrid, colDebit, j);
        const Decimal credit = CellAmount(MainGrid, colCredit, j);
        for (int s = 1; s < CheckGrid->RowCount() && RowId(CheckGrid, s) != 0; ++s) {
            if (!CheckGrid->Cells(colMark, s).trimmed().isEmpty())
                continue;
            // What the bank debits the company credits.
            if (CellAmount(CheckGrid, colDebit, s) != credit || CellAmount(CheckGrid, colCredit, s) != debit)
                continue;
            // A condition compares its column only when its bit is set in m_conditions. With only
            // bcAmount set, any date, mode and number pass.
            const auto differs = [&](int bit, int col) {
                return (m_conditions & bit) && MainGrid->Cells(col, j) != CheckGrid->Cells(col, s);
            };
            if (differs(bcDate, colDate) || differs(bcMode, colMode) || differs(bcNumber, colNumber))
                continue;
            // Both sides are marked with the check date and sent with the automatic flag before
            // the break, so the pair is recorded together.
            Mark(MainGrid, j, kAutoMark, true);
            Request(1, 3, 1, RowId(MainGrid, j), date);
            Mark(CheckGrid, s, kAutoMark, true);
            Request(2, 3, 1, RowId(CheckGrid, s), date);
            break;
        }
        pbCheck->setValue(pbCheck->value() + 1);
    }
    // Sums every row that now carries kAutoMark, not only the pairs made in this run.
    const TBankCheckTotals totals = SumMarkedRows(kAutoMark);
    pnlStatus->hide();
    // When no auto-marked row carries an amount, the flags stay as they were and no message is
    // shown.
    if (totals.Empty())
        return;
    m_changed = true;
    m_balanced = totals.Balanced();
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("自动对账成功！"), QStringLiteral("myok"), QString(), QString());
}

void TfrmBankCheck::ToggleMark(TStringExGrid *grid, int mode, int row)
{
    // A row past the data has id 0 and is ignored.
    const qint64 id = RowId(grid, row);
    if (id == 0)
        return;
    const QString mark = grid->Cells(colMark, row).trimmed();
    // An empty mark becomes a tick, and a tick becomes empty. Each change happens only after the
    // server returns 0; auto and hand marks are left alone.
    if (mark.isEmpty()) {
        if (Request(mode, 3, 0, id, CheckDateText()) != 0)
            return;
        Mark(grid, row, kTickMark, false);
    } else if (mark == kTickMark) {
        if (Request(mode, 0, 0, id, CheckDateText()) != 0)
            return;
        Mark(grid, row, QString(), false);
    } else {
        return;
    }
    // Any toggle clears m_balanced until ManualCheck sums the ticks again, so SaveCheck and
    // closing will not save in between.
    m_balanced = false;
}

void TfrmBankCheck::ManualCheck()
{
    const TBankCheckTotals totals = SumMarkedRows(kTickMark);
    if (totals.Empty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请先选择(双击数据行)日记账和对账单中需要对账的行！"), QStringLiteral("myok"),
                        QString(), QString());
        return;
    }
    m_changed = true;
    m_balanced = totals.Balanced();
    // Only a balanced set of ticks becomes hand marks with the check date. An unbalanced set keeps
    // its ticks, and with m_balanced false, saving does nothing.
    if (m_balanced)
        for (TStringExGrid *grid : {MainGrid, CheckGrid})
            for (int row = 1; row < grid->RowCount() && RowId(grid, row) != 0; ++row)
                if (grid->Cells(colMark, row).trimmed() == kTickMark)
                    Mark(grid, row, kHandMark, true);
    ShowBankCheckResult(false, totals);
}

void TfrmBankCheck::SaveCheck()
{
    // Nothing is sent unless the current marks both balance and are unsaved.
    if (!m_balanced || !m_changed)
        return;
    if (Request(3, 1, 0, 0, CheckDateText()) != 0) {
        ShowCashierError(kSaveFailed);
        return;
    }
    // m_balanced is kept, so a second save does nothing until new marks set m_changed again.
    m_changed = false;
}

void TfrmBankCheck::CancelCheck()
{
    tbDelClick();
    if (!ShowCancelCheck(m_cancelStart, m_cancelEnd))
        return;
    if (!AskYesNo(QStringLiteral("注意！取消对账后不可恢复，只能重新对账，继续吗？")))
        return;
    // The chosen range is sent with mode 4. Both grids reload whatever the result, and only a zero
    // result clears m_balanced.
    const int result = Request(4, 0, 0, 0, m_cancelStart, m_cancelEnd);
    LoadBankCheckRows();
    FillBankCheckGrids();
    if (result != 0)
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("注意！选择时间区域没有对账记录不能取消对账！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("warning"));
    else
        m_balanced = false;
}

void TfrmBankCheck::closeEvent(QCloseEvent *event)
{
    // With unsaved balanced marks, Cancel keeps the window open and Yes saves, still keeping it
    // open if the save fails. No sends the mode 3, state 0 request and closes.
    if (m_balanced && m_changed) {
        switch (AskYesNoCancel(QStringLiteral("保存此次对账结果吗？"))) {
        case TAnswer::Cancel:
            event->ignore();
            return;
        case TAnswer::Yes:
            if (Request(3, 1, 0, 0, CheckDateText()) != 0) {
                ShowCashierError(kSaveFailed);
                event->ignore();
                return;
            }
            m_changed = false;
            break;
        case TAnswer::No:
            Request(3, 0, 0, 0, QString());
            break;
        }
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowBankCheck(QWidget *parent)
{
    if (IsCashierNotStarted()) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        return;
    }
    auto *window = new TfrmBankCheck(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The default subject is picked before the window is shown. The rows load only after it is
    // shown and pending events have run.
    window->SelectDefaultBankSubject();
    ShowMdiChild(window, parent);
    QApplication::processEvents();
    window->LoadBankCheckRows();
    window->FillBankCheckGrids();
}
