/*
 * Window for preparing cash-flow data. The upper grid lists the lines of the vouchers in a chosen
 * period, and the lower grid shows the cash-flow split stored for the voucher under the cursor.
 * AskAndLoad sets the period; LoadVouchers then has the server prepare the lines and reads them
 * through the query provider, and LoadAssignment does the same for one voucher's split. Each
 * line's hidden link row holds the voucher id, cash flag, complete flag, lock holder and lock
 * state, which row moves and every action read. ShownVoucher records whose split is displayed, and
 * every change reloads the list and then the split.
 */
#include "uMoneyStreamDataReady.h"

#include "ResultCodes.h"
#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccountBillVoucherForm.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uMoneySAllot.h"
#include "uMoneyStreamDataFilter.h"
#include "VoucherNumberText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Given to every amount conversion here, both when cells are written and when VoucherCash reads
// them back.
constexpr int kAmountKind = 3;
// Passed to LoadAssignment to empty the split grid when no voucher applies.
constexpr int kNoVoucher = -100;
const QColor kCompleteColor(0x80, 0x80, 0xC0);   // the colour of "已处理完凭证"
// Code and name of the subject in one cell, apart by a blank (a control character would show
// as a box in our grid).
const QChar kSubjectSeparator(u' ');

// Each set reads the query provider, which holds the result that the preceding server preparation
// call left.
std::unique_ptr<TClientDataSet> ProviderSet(const char *name)
{
    auto rows = std::make_unique<TClientDataSet>();
    rows->setObjectName(QString::fromLatin1(name));
    rows->ProviderName = QStringLiteral("QueryProvider");
    rows->RemoteServer = DataModule1->ComConnect;
    return rows;
}

// Zero amounts show as empty cells, so a debit line shows a blank credit cell.
QString AmountText(double value)
{
    const QString text = FloatToStrKind(kAmountKind, value);
    return text == QLatin1String("0") ? QString() : text;
}

void ServerFailed()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                    QString(), QStringLiteral("error"));
}

// A legend entry: a framed square of the colour and its text.
QWidget *Swatch(const QColor &colour, const QString &text, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(6, 0, 6, 0);
    auto *square = new QLabel(entry);
    square->setFixedSize(14, 14);
    square->setFrameShape(QFrame::Box);
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, colour);
    square->setPalette(palette);
    layout->addWidget(square);
    layout->addWidget(new QLabel(text, entry));
    return entry;
}

} // namespace

TMoneyStreamReady::TMoneyStreamReady(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionID(Function)
{
    setWindowTitle(QStringLiteral("现金流量数据准备"));
    lblCaption->setText(QStringLiteral("现金流量数据准备"));
    resize(960, 620);
    lblYear = new QLabel(pnlTitle);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblPeriods = new QLabel(pnlTitle);
    lblPeriods->setObjectName(QStringLiteral("lblPeriods"));
    auto *title = static_cast<QHBoxLayout *>(pnlTitle->layout());
    title->addWidget(lblYear);
    title->addWidget(lblPeriods);
    title->addWidget(Swatch(kCompleteColor, QStringLiteral("已处理完凭证"), pnlTitle));
    title->addWidget(Swatch(Qt::white, QStringLiteral("未处理完凭证"), pnlTitle));

    // 查询, 凭证, 现金流量, 锁定/解锁 (the base window's 修改 item, a toggle) and 退出.
    tbSelect->setText(QStringLiteral("查询"));
    // The base window's open and edit actions are reused under new texts. Only the cash-flow
    // action is new, and it is placed before Exit.
    acVoucher = tbOpen;
    acVoucher->setText(QStringLiteral("凭证"));
    acCashFlow = new QAction(QStringLiteral("现金流量"), TBToolbar1);
    acCashFlow->setObjectName(QStringLiteral("acCashFlow"));
    TBToolbar1->insertAction(tbExit, acCashFlow);
    acLock = tbEdit;
    acLock->setText(QStringLiteral("锁定/解锁"));
    acLock->setCheckable(true);
    for (QAction *item : {tbSelect, acVoucher, acLock, tbExit})
        item->setVisible(true);

    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    // Each visible grid has a hidden link grid, sized to its rows, that holds the ids and flags.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid2 = new TStringExGrid(this);
    MainGrid2->setObjectName(QStringLiteral("MainGrid2"));
    MainGrid2->SetCreateLinkGrid(true);
    // MoneyStreamGrid is never shown. acCashFlowExecute passes it to the assignment dialog and to
    // the save as the buffer for the edited split.
    MoneyStreamGrid = new TStringExGrid(this);
    MoneyStreamGrid->setObjectName(QStringLiteral("MoneyStreamGrid"));
    MoneyStreamGrid->hide();
    // The assignment grid below the voucher grid.
    auto *grids = new QSplitter(Qt::Vertical);
    // The splitter takes MainGrid's place in SplitterTree, giving the voucher grid three parts of
    // the height and the split grid one.
    SplitterTree->replaceWidget(SplitterTree->indexOf(MainGrid), grids);
    grids->addWidget(MainGrid);
    grids->addWidget(MainGrid2);
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 1);
    MainGrid->show();

    connect(tbSelect, &QAction::triggered, this, &TMoneyStreamReady::acQueryExecute);
    connect(acVoucher, &QAction::triggered, this, &TMoneyStreamReady::acVoucherExecute);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TMoneyStreamReady::acVoucherExecute);
    connect(acCashFlow, &QAction::triggered, this, &TMoneyStreamReady::acCashFlowExecute);
    connect(acLock, &QAction::triggered, this, &TMoneyStreamReady::acLockExecute);
    MainGrid->OnSelectCell = [this](int, int row, bool &) { MainGridRowMoved(row); };
    // Setting key to 0 keeps the grid from handling the key itself. Enter opens the cash-flow
    // assignment for the current line, and Esc closes the window.
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            acCashFlowExecute();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            close();
        }
    };
    FormCreate();
}

bool TMoneyStreamReady::AskAndLoad()
{
    if (!AskCashFlowPeriod(FromDate, ToDate, Year, FromPeriod, ToPeriod, IncludeComplete, this))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // -1 matches no voucher, so selecting row 1 in LoadVouchers is sure to load its split.
    ShownVoucher = -1;
    LoadVouchers();
    lblYear->setText(QStringLiteral("会计年度 %1 年").arg(Year));
    lblPeriods->setText(QStringLiteral("会计期间 %1 至 %2").arg(FromPeriod, ToPeriod));
    QApplication::restoreOverrideCursor();
    return true;
}

void TMoneyStreamReady::LoadVouchers()
{
    MainGrid->InitCols(7,
                       {QStringLiteral("No"), QStringLiteral("date"), QStringLiteral("Number"), QStringLiteral("Subject"),
                        QStringLiteral("Summary"), QStringLiteral("Debit"), QStringLiteral("Credit")},
                       {QStringLiteral("序号"), QStringLiteral("凭证日期"), QStringLiteral("凭证号"), QStringLiteral("会计科目"),
                        QStringLiteral("摘要"), QStringLiteral("借方"), QStringLiteral("贷方")},
                       {40, 90, 70, 200, 180, 100, 100}, {}, {1, 1, 1, 1, 1, 1, 1}, {}, {});
    MainGrid->GridCols()[colDebit]->SetControlType(ctCurrency);
    MainGrid->GridCols()[colCredit]->SetControlType(ctCurrency);
    MainGrid->LoadColSetup();
    // The split grid is emptied first, so it never shows a voucher from the previous list.
    LoadAssignment(kNoVoucher);

    auto lines = ProviderSet("MoneySRDataSet");
    int result = -1;
    try {
        // The server prepares the lines for the date span, including complete vouchers only when
        // the flag is set. The rows are fetched only on a non-negative result.
        DataModule1->GetAppServer().PrepareCashFlowVouchers(FromDate, ToDate, IncludeComplete ? 1 : 0, result);
        if (result >= 0)
            lines->SetData(lines->DataRequest(QVariant()));
    } catch (const std::exception &) {
        ServerFailed();
        return;
    }
    // A thrown error and kCashFlowFailed both return before clearing. Any other negative result
    // clears the list to 18 blank rows.
    if (result == resultcode::kCashFlowFailed)
        return;
    MainGrid->ClearGrid();
    for (int r = 1; r < MainGrid->RowCount(); ++r)
        MainGrid->SetRowColor(r, QColor());
    TStringExGrid *link = MainGrid->LinkGrid();
    int row = 0, vouchers = 0;
    if (result >= 0) {
        // At least 18 rows, and otherwise one blank row after the data plus the header: 30 lines
        // give 32 rows.
        MainGrid->SetRowCount(std::max(18, lines->RecordCount() + 2));
        link->SetRowCount(MainGrid->RowCount());
        QString previous;
        for (lines->First(); !lines->Eof(); lines->Next()) {
            ++row;
            const auto field = [&](const char *name) { return lines->FieldByName(QString::fromLatin1(name)).AsString(); };
            const QString bill = field("dxvchcode");
            link->SetCells(linkBill, row, bill);
            link->SetCells(linkCash, row, field("acheck"));
            link->SetCells(linkComplete, row, field("dxcashover"));
            link->SetCells(linkHolder, row, field("cashfloweid"));
            link->SetCells(linkLock, row, field("cashflowlock"));
            // Grouping relies on a voucher's lines being consecutive; only the first line of each
            // voucher gets the running number, date and voucher number. Example: voucher 7 with
            // two lines, then voucher 9. Rows 1 and 3 show numbers 1 and 2, and row 2 shows only
            // its subject, summary and amounts.
            if (bill != previous) {
                ++vouchers;
                MainGrid->SetCells(colNo, row, QString::number(vouchers));
                MainGrid->SetCells(colDate, row, field("date"));
                MainGrid->SetCells(colNumber, row, VoucherNumberText(field("dxpzz"), StrToIntLead(field("dxcomment"))));
            }
            previous = bill;
            MainGrid->SetCells(colSubject, row, field("ausercode") + kSubjectSeparator + field("aname"));
            MainGrid->SetCells(colSummary, row, field("dxsummary"));
            MainGrid->SetCells(colDebit, row, AmountText(lines->FieldByName(QStringLiteral("dadtotal")).AsFloat()));
            MainGrid->SetCells(colCredit, row, AmountText(lines->FieldByName(QStringLiteral("daltotal")).AsFloat()));
            if (field("dxcashover") == QLatin1String("1"))
                MainGrid->SetRowColor(row, kCompleteColor);
        }
    }
    // Repeated here so that the no-data path also gets its 18 rows.
    MainGrid->SetRowCount(std::max(18, row + 2));
    link->SetRowCount(MainGrid->RowCount());
    // Selecting the first line sets the toolbar states and loads that voucher's split unless it is
    // the one already shown.
    if (row > 0) {
        MainGrid->SetRow(1);
        MainGridRowMoved(1);
    }
}

void TMoneyStreamReady::LoadAssignment(int billId)
{
    MainGrid2->InitCols(5,
                        {QStringLiteral("No"), QStringLiteral("mstusercode"), QStringLiteral("mstname"), QStringLiteral("input"),
                         QStringLiteral("output")},
                        {QStringLiteral("序号"), QStringLiteral("现金流量代码"), QStringLiteral("现金流量名称"), QStringLiteral("流入"),
                         QStringLiteral("流出")},
                        {40, 100, 260, 100, 100}, {}, {1, 1, 1, 1, 1}, {}, {});
    auto rows = ProviderSet("MoneySRDataSet");
    int result = -1;
    try {
        // Same two-step pattern as LoadVouchers: the server prepares the split, then the rows are
        // fetched on a non-negative result.
        DataModule1->GetAppServer().PrepareVoucherCashFlow(billId, result);
        if (result >= 0)
            rows->SetData(rows->DataRequest(QVariant()));
    } catch (const std::exception &) {
        ServerFailed();
        return;
    }
    if (result == resultcode::kCashFlowFailed)
        return;
    MainGrid2->ClearGrid();
    int row = 0;
    if (result >= 0) {
        MainGrid2->SetRowCount(std::max(6, rows->RecordCount() + 1));
        MainGrid2->LinkGrid()->SetRowCount(MainGrid2->RowCount());
        for (rows->First(); !rows->Eof(); rows->Next()) {
            ++row;
            MainGrid2->LinkGrid()->SetCells(1, row, rows->FieldByName(QStringLiteral("msdid")).AsString());
            MainGrid2->SetCells(col2No, row, QString::number(row));
            MainGrid2->SetCells(col2Code, row, rows->FieldByName(QStringLiteral("mstusercode")).AsString());
            MainGrid2->SetCells(col2Name, row, rows->FieldByName(QStringLiteral("mstname")).AsString());
            MainGrid2->SetCells(col2Inflow, row, AmountText(rows->FieldByName(QStringLiteral("input")).AsFloat()));
            MainGrid2->SetCells(col2Outflow, row, AmountText(rows->FieldByName(QStringLiteral("output")).AsFloat()));
        }
    }
    MainGrid2->SetRowCount(std::max(6, row + 1));
    // The rows of a complete voucher's split take the colour of its lines.
    const int line = MainGrid->LinkGrid()->LocateRow(linkBill, QString::number(billId));
    const bool complete = line > 0 && MainGrid->LinkGrid()->Cells(linkComplete, line) == QLatin1String("1");
    for (int r = 1; r < MainGrid2->RowCount(); ++r)
        MainGrid2->SetRowColor(r, complete && r <= row ? kCompleteColor : QColor());
}

int TMoneyStreamReady::RowVoucher(int row) const
{
    return StrToIntLead(MainGrid->LinkGrid()->Cells(linkBill, row));
}

TMoneyStreamReady::CashSums TMoneyStreamReady::VoucherCash(int billId) const
{
    // Only lines flagged as cash (acheck "1") count, and amounts are parsed back from the
    // displayed text. Example: cash debits of 500 and 300 plus a non-cash debit of 100 give debit
    // 800.
    CashSums sums;
    for (int r = 1; r < MainGrid->RowCount(); ++r)
        if (RowVoucher(r) == billId && MainGrid->LinkGrid()->Cells(linkCash, r) == QLatin1String("1")) {
            sums.debit = sums.debit + StrToDecimalKind(kAmountKind, MainGrid->Cells(colDebit, r));
            sums.credit = sums.credit + StrToDecimalKind(kAmountKind, MainGrid->Cells(colCredit, r));
        }
    return sums;
}

void TMoneyStreamReady::ShowRowState(int row)
{
    // The lock toggle is usable when nobody holds the voucher or the current operator does
    // (compared case-insensitively). Cash-flow assignment also needs the lock flag cleared.
    const QString holder = MainGrid->LinkGrid()->Cells(linkHolder, row).trimmed();
    acLock->setEnabled(holder.isEmpty() || holder.compare(DataModule1->GetOperatorID(), Qt::CaseInsensitive) == 0);
    acLock->setChecked(StrToIntLead(MainGrid->LinkGrid()->Cells(linkLock, row)) > 0);
    acCashFlow->setEnabled(acLock->isEnabled() && !acLock->isChecked());
}

void TMoneyStreamReady::MainGridRowMoved(int row)
{
    ShowRowState(row);
    // Rows past the data have no subject. The split is cleared and ShownVoucher set to 0 so that
    // the next voucher row reloads.
    if (MainGrid->Cells(colSubject, row).isEmpty()) {
        ShownVoucher = 0;
        LoadAssignment(kNoVoucher);
        return;
    }
    const int bill = RowVoucher(row);
    // Moving between lines of the same voucher keeps its split and difference without a new query.
    if (bill != ShownVoucher) {
        ShownVoucher = bill;
        LoadAssignment(bill);
        ShownDifference = VoucherCash(bill).difference();
    }
}

void TMoneyStreamReady::acQueryExecute()
{
    if (AskAndLoad())
        MainGrid->SetRow(1);
}

void TMoneyStreamReady::acVoucherExecute()
{
    const int row = MainGrid->Row();
    if (MainGrid->Cells(colSubject, row).isEmpty())
        return;
    const int bill = RowVoucher(row);
    ShowVoucherForm(1000, bill, u'D', u'I', u'N');
    LoadAssignment(bill);
    // The list is reloaded because the voucher may have changed. The row is restored, clamped so
    // that row 20 on an 18-row list becomes 17. The split is loaded last because selecting row 1
    // in LoadVouchers may have shown another voucher's.
    LoadVouchers();
    MainGrid->SetRow(std::min(row, MainGrid->RowCount() - 1));
    ShownVoucher = bill;
    LoadAssignment(bill);
}

void TMoneyStreamReady::acCashFlowExecute()
{
    const int row = MainGrid->Row();
    // The Enter key calls this directly even when the action is disabled. These checks therefore
    // refuse a locked voucher, one held by another operator, or a row past the data.
    if (acLock->isChecked() || !acCashFlow->isEnabled() || MainGrid->Cells(colSubject, row).isEmpty())
        return;
    const int bill = RowVoucher(row);
    const CashSums sums = VoucherCash(bill);
    // The dialog starts from the voucher's stored split, never from another voucher's rows.
    MoneyStreamGrid->setProperty("Tag", 0);
    int mode = 0;
    // The dialog gets the voucher's cash sums and their difference. The split is saved only when
    // the dialog returns true, with the mode the dialog sets.
    if (ShowCashFlowAssignment(bill, mode, *MoneyStreamGrid, sums.difference(), sums.debit, sums.credit))
        SaveCashFlowAssignment(bill, mode, *MoneyStreamGrid);
    // MainGrid is hidden while the list and split are rebuilt, then shown and focused so that its
    // keys work on the restored row. ShownVoucher and ShownDifference are set to match that row
    // rather than row 1.
    MainGrid->hide();
    LoadVouchers();
    MainGrid->SetRow(std::min(row, MainGrid->RowCount() - 1));
    ShownVoucher = bill;
    ShownDifference = VoucherCash(bill).difference();
    LoadAssignment(bill);
    MainGrid->show();
    MainGrid->setFocus();
}

void TMoneyStreamReady::acLockExecute()
{
    const int row = MainGrid->Row();
    const int bill = RowVoucher(row);
    // The toggle has flipped already: what it shows now is what is asked for.
    const int requested = acLock->isChecked() ? 1 : 0;
    // Rows past the data have no voucher, so the toggle is turned back and the server is not
    // asked.
    if (bill <= 0) {
        acLock->setChecked(!acLock->isChecked());
        return;
    }
    int result = -1;
    try {
        DataModule1->GetAppServer().LockCashFlowVoucher(bill, DataModule1->GetOperatorID(), requested, result);
    } catch (const std::exception &) {
        // A thrown error is treated as result -1 and reported through the default message.
        result = -1;
    }
    // These two codes are the successes. Every line of the voucher records the current operator as
    // holder and the requested state, so later moves onto those lines show it without a reload.
    if (result == resultcode::kCashFlowUnlocked || result == resultcode::kCashFlowLockTaken) {
        for (int r = 1; r < MainGrid->RowCount(); ++r)
            if (RowVoucher(r) == bill) {
                MainGrid->LinkGrid()->SetCells(linkHolder, r, DataModule1->GetOperatorID());
                MainGrid->LinkGrid()->SetCells(linkLock, r, QString::number(requested));
            }
        ShowRowState(row);
        return;
    }
    // On any other result the toggle is put back to match the stored state, and the message for
    // the code is shown.
    acLock->setChecked(!acLock->isChecked());
    switch (result) {
    case resultcode::kCashFlowLockedAlready:
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该凭证已经锁定，不用再次锁定。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        break;
    case resultcode::kCashFlowHeldOnLock:
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("该凭证已经被其他用户锁定，锁定失败。"), QStringLiteral("myok"), QString(),
                        QStringLiteral("warning"));
        break;
    case resultcode::kCashFlowHeldOnUnlock:
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("该凭证已经被其他用户锁定，不能再次锁定。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("warning"));
        break;
    default:
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("锁定失败，错误号：%1。").arg(result), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
    }
}

void ShowCashFlowDataReady(int FunctionID, QWidget *parent)
{
    // The form deletes itself on close. The period is asked for after the form is shown, so on
    // cancel it stays open with no list loaded.
    auto *form = new TMoneyStreamReady(FunctionID, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(form, parent);
    form->AskAndLoad();
}
