/*
 * Splits a voucher's cash over cash-flow items, as inflow and outflow per item. The rows come from
 * the server's item list, with each item's id and direction in the link grid. Any amounts already
 * stored for the bill are then merged in, along with their stored ids. ShowCashFlowAssignment
 * either starts from a grid the caller already edited or builds one from the server, and on save
 * copies the result back into the caller's grid. SaveCashFlowAssignment later sends that grid to
 * the server row by row and asks it to write the lot. Server rows are read through the data
 * module's one shared set, so each set of rows is read and closed before the next request.
 */
#include "uMoneySAllot.h"

#include "DataFields.h"
#include "Decimal.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "SharedLookups.h"
#include "SocketConnection.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tag value that marks a caller's grid as already filled by this dialog, so a second opening
// starts from it and not from the server.
constexpr int kEditedTag = 2;

// The rows the last operation left on "QueryProvider", in the data module's set.
TClientDataSet *ProvidedRows()
{
    // The data module's shared set: it is closed and refilled with an empty request, and each
    // caller closes it after reading.
    TClientDataSet *ds = DataModule1->QueryDataSet;
    ds->Close();
    ds->SetData(ds->DataRequest(QVariant()));
    return ds;
}

void ShowError(const QString &text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

int GridTag(const TStringExGrid &grid)
{
    return grid.property("Tag").toInt();
}

QVariant Amount(const Decimal &value)
{
    // Rescaled to the money scale before being sent.
    return QVariant::fromValue(value.rescaled(Decimal::kMoneyScale));
}

} // namespace

TMoneySAllot::TMoneySAllot(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("现金流量金额分配"));
    auto *layout = new QVBoxLayout(this);
    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetCreateLinkGrid(true);
    // Editing is turned on for the grid, but SetColumns leaves only the inflow and outflow columns
    // writable.
    MainGrid->SetOptions(MainGrid->Options() | goEditing);
    layout->addWidget(MainGrid, 1);
    auto *buttons = new QHBoxLayout;
    btnDebitCash = new QPushButton(QStringLiteral("取借方现金"), this);
    btnCreditCash = new QPushButton(QStringLiteral("取贷方现金"), this);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    for (QPushButton *b : {btnDebitCash, btnCreditCash, btnSave, btnExit}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);   // the grid keeps the current cell
    }
    buttons->addWidget(btnDebitCash);
    buttons->addWidget(btnCreditCash);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    resize(780, 460);
    connect(btnDebitCash, &QPushButton::clicked, this, &TMoneySAllot::btnDebitCashClick);
    connect(btnCreditCash, &QPushButton::clicked, this, &TMoneySAllot::btnCreditCashClick);
    connect(btnSave, &QPushButton::clicked, this, &TMoneySAllot::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Only the two money columns get the currency control and data type; every other column is
// read-only. The link grid gets columns up to and including linkDirection.
void TMoneySAllot::SetColumns()
{
    MainGrid->SetColCount(ColCount);
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("现金流量代码"), QStringLiteral("现金流量名称"),
                               QStringLiteral("流入"), QStringLiteral("流出")};
    for (int c = 0; c < ColCount; ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->SetCaption(captions[c]);
        const bool money = c == colInput || c == colOutput;
        col->SetControlType(money ? ctCurrency : ctDefault);
        if (money)
            col->SetDataTypePro(dpCurrency);
        col->SetReadOnly(!money);
    }
    MainGrid->LinkGrid()->SetColCount(linkDirection + 1);
}

// Code, input and output a fifth each of what column 0 leaves, the name two fifths.
void TMoneySAllot::SizeColumns()
{
    // Example: a grid 780 wide with column 0 at 40 gives (780 − 40 − 23) / 5 = 143, so code,
    // inflow and outflow get 143 each and the name gets 286. A grid too narrow for that is left
    // alone, and resizeEvent tries again.
    const int fifth = (MainGrid->width() - MainGrid->ColWidths(colNo) - 23) / 5;
    if (fifth <= 0)
        return;
    for (int c : {colCode, colInput, colOutput})
        MainGrid->SetColWidths(c, fifth);
    MainGrid->SetColWidths(colName, 2 * fifth);
}

bool TMoneySAllot::LoadItems()
{
    int result = 0;
    DataModule1->GetAppServer().PrepareCashFlowItems(1, result);
    // A refusal returns false before the shared set is read, with the grid untouched.
    if (result == resultcode::kRefused)
        return false;
    TClientDataSet *ds = ProvidedRows();
    // With no items, the grid is cleared and false keeps BuildGrid from loading a stored split.
    if (result == resultcode::kNoCashFlowRows || ds->IsEmpty()) {
        ds->Close();
        MainGrid->ClearGrid();
        return false;
    }
    MainGrid->ClearGrid();
    // One row per item, plus the header row.
    MainGrid->SetRowCount(ds->RecordCount() + 1);
    int row = 1;
    for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
        MainGrid->SetCells(colNo, row, QString::number(row));
        MainGrid->SetCells(colCode, row, ds->FieldByName(QStringLiteral("CodeName")).AsString());
        MainGrid->SetCells(colName, row, ds->FieldByName(QStringLiteral("ShortName")).AsString());
        MainGrid->LinkGrid()->SetCells(linkItem, row, ds->FieldByName(QStringLiteral("id")).AsString());
        MainGrid->LinkGrid()->SetCells(linkDirection, row, ds->FieldByName(QStringLiteral("Direction")).AsString());
    }
    ds->Close();
    return true;
}

void TMoneySAllot::LoadStoredSplit()
{
    int result = 0;
    DataModule1->GetAppServer().PrepareVoucherCashFlow(BillID, result);
    // A refusal or no stored rows leaves the amounts empty.
    if (result == resultcode::kRefused || result == resultcode::kNoCashFlowRows)
        return;
    TClientDataSet *ds = ProvidedRows();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Stored rows are matched to grid rows by item id, not by position.
        const int row = MainGrid->LinkGrid()->LocateRow(linkItem, ds->FieldByName(QStringLiteral("msdType")).AsString());
        if (row < 1)
            continue;   // an item no longer listed
        // The stored id stays in the link grid, and SaveCashFlowAssignment uses it to word its
        // error.
        MainGrid->LinkGrid()->SetCells(linkStored, row, ds->FieldByName(QStringLiteral("msdid")).AsString());
        MainGrid->SetCells(colInput, row, FloatToStrKind(dkAmount, ds->FieldByName(QStringLiteral("input")).AsFloat()));
        MainGrid->SetCells(colOutput, row, FloatToStrKind(dkAmount, ds->FieldByName(QStringLiteral("output")).AsFloat()));
    }
    ds->Close();
}

void TMoneySAllot::BuildGrid()
{
    SetColumns();
    SizeColumns();
    // Any exception from either request becomes one connection message; rows already filled stay
    // in the grid.
    try {
        if (LoadItems())
            LoadStoredSplit();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("连接服务器失败，请检查网络是否正确连接。"));
    }
}

void TMoneySAllot::PutCash(const Decimal &amount)
{
    // Only works while the current cell is an inflow or outflow cell; anywhere else the button
    // does nothing.
    const int col = MainGrid->GetCurColIndex();
    if (col != colInput && col != colOutput)
        return;
    // The cell editor is closed before the amount is written into the cell.
    MainGrid->HideEditor();
    MainGrid->SetCells(col, MainGrid->Row(), DecimalToStrKind(dkAmount, amount));
}

void TMoneySAllot::btnDebitCashClick()
{
    PutCash(DebitCash);
}

void TMoneySAllot::btnCreditCashClick()
{
    PutCash(CreditCash);
}

void TMoneySAllot::btnSaveClick()
{
    // The editor is closed before the dialog ends. Saved is what ShowCashFlowAssignment checks:
    // Exit and Escape reject and leave it false.
    MainGrid->HideEditor();
    Saved = true;
    accept();
}

void TMoneySAllot::keyPressEvent(QKeyEvent *event)
{
    // Escape rejects at once, without passing through the base handler.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

void TMoneySAllot::resizeEvent(QResizeEvent *event)
{
    TfrmBaseEditForm::resizeEvent(event);
    // Widths are recomputed on every resize.
    SizeColumns();
}

bool ShowCashFlowAssignment(int BillID, int &Mode, TStringExGrid &Grid, const Decimal &NetCash,
                            const Decimal &DebitCash, const Decimal &CreditCash)
{
    TMoneySAllot form(QApplication::activeWindow());
    form.BillID = BillID;
    form.NetCash = NetCash;
    form.DebitCash = DebitCash;
    form.CreditCash = CreditCash;
    // A grid tagged as already edited is copied in as it is, with the number, code and name
    // columns set read-only; any other grid is built from the server.
    if (GridTag(Grid) == kEditedTag) {
        CopyGrid(Grid, *form.MainGrid);
        for (int c : {TMoneySAllot::colNo, TMoneySAllot::colCode, TMoneySAllot::colName})
            form.MainGrid->GridCols()[c]->SetReadOnly(true);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        form.BuildGrid();
        QApplication::restoreOverrideCursor();
    }
    form.exec();
    // A cancelled dialog returns false and leaves Grid and Mode untouched.
    if (!form.Saved)
        return false;
    // The caller's grid gets a link grid if it has none, then receives the copy and the edited
    // tag. Mode becomes 0.
    if (!Grid.LinkGrid())
        Grid.SetCreateLinkGrid(true);
    CopyGrid(*form.MainGrid, Grid);
    Grid.setProperty("Tag", kEditedTag);
    Mode = 0;
    return true;
}

bool SaveCashFlowAssignment(int BillID, int &Mode, TStringExGrid &Grid)
{
    // Only modes 0 and 1 are accepted; any other returns false before the server is called.
    if (Mode != 0 && Mode != 1)
        return false;
    const auto rows = [&](int mode, const QString &date, int item, const Decimal &input, const Decimal &output) {
        int result = 0;
        DataModule1->GetAppServer().CashFlowAssignmentRows(mode, date, BillID, item, Amount(input), Amount(output),
                                                           result);
        return result;
    };
    // The order of calls is fixed. First the call chosen by Mode runs: its refusal is shown, but
    // saving goes on. Next the −3 call runs: its refusal stops the save. Then one call per row,
    // then the finishing call.
    if (rows(Mode == 1 ? -1 : -2, QString(), 0, Decimal(), Decimal()) == resultcode::kRefused)
        ShowError(QStringLiteral("修改数据错误！"));
    if (rows(-3, QString(), 0, Decimal(), Decimal()) == resultcode::kRefused) {
        ShowError(QStringLiteral("添加现金流量表出错!"));
        return false;
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const TStringExGrid *link = Grid.LinkGrid();
    // Without a link grid no row is sent, but the finishing call still runs.
    for (int row = 1; link && row < Grid.RowCount(); ++row) {
        const int item = StrToIntLead(link->Cells(TMoneySAllot::linkItem, row));
        const Decimal input = StrToDecimalKind(dkAmount, Grid.Cells(TMoneySAllot::colInput, row));
        const Decimal output = StrToDecimalKind(dkAmount, Grid.Cells(TMoneySAllot::colOutput, row));
        // Rows with no item id, or with both amounts zero, are skipped.
        if (item == 0 || (input.isZero() && output.isZero()))
            continue;
        // Each row is sent with mode 0 and today's date in ISO form. The first refusal stops the
        // save, with "修改" for a row that had a stored id and "添加" for one that had none.
        if (rows(0, today, item, input, output) == resultcode::kRefused) {
            ShowError(StrToIntLead(link->Cells(TMoneySAllot::linkStored, row)) != 0 ? QStringLiteral("修改数据错误！")
                                                                                   : QStringLiteral("添加数据错误！"));
            return false;
        }
    }
    // The server writes the gathered rows whole, or says why not.
    QString message;
    if (DataModule1->GetAppServer().FinishCashFlowAssignment(BillID, message) < 0) {
        ShowError(message);
        return false;
    }
    return true;
}
