/*
 * Runs the dialog that sets the month the cashier books start in, and lists the balances read by
 * ReadCashierOpenings for that month. The month lives only in the combo box, where index 0 is
 * month 1. Changing it checks the month against GetOpenPeriod and reloads the grid. OK sends the
 * month with SetCashierOpenMonth. ShowRPOpenMonth builds the dialog, locks it once the cashier is
 * started, picks the first month and loads the balances before exec.
 */
#include "uRPOpenMonth.h"

#include "BookCommon.h"
#include "CashierCommon.h"
#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "ServerProcedures.h"
#include "StringExGrid.h"
#include "uDataModule1.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid never shows fewer rows than this, even with fewer records, so the table keeps its
// height.
constexpr int kLeastRows = 9;

} // namespace

TfrmRPOpenMonth::TfrmRPOpenMonth(QWidget *parent) : TfrmBaseEditForm(parent)
{
    setWindowTitle(QStringLiteral("设置出纳账启用月份"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("启用月份"), this);
    cbOpenMonth = new QComboBox(this);
    cbOpenMonth->addItems(MonthItems());
    label->setBuddy(cbOpenMonth);
    top->addWidget(label);
    top->addWidget(cbOpenMonth);
    top->addStretch(1);
    layout->addLayout(top);

    MainGrid = new TStringExGrid(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetCreateLinkGrid(true);
    PrepareBookGrid(*MainGrid);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetColCount(ColCount);
    // Column 1 of the hidden link grid holds each row's SelfID beside the visible cells.
    MainGrid->LinkGrid()->SetColCount(2);
    const QList<std::pair<QString, int>> columns{
        {QStringLiteral("行号"), 40}, {QStringLiteral("科目名称"), 160}, {QStringLiteral("会计账余额"), 120}};
    for (int c = 0; c < ColCount; ++c) {
        MainGrid->GridCols()[c]->SetCaption(columns[c].first);
        MainGrid->SetColWidths(c, columns[c].second);
    }
    MainGrid->GridCols()[colBalance]->SetControlType(ctCurrency);
    MainGrid->SetRowCount(kLeastRows);
    MainGrid->setMinimumSize(360, 230);
    layout->addWidget(MainGrid, 1);

    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfrmRPOpenMonth::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbOpenMonth, &QComboBox::currentIndexChanged, this, &TfrmRPOpenMonth::MonthChanged);
    FormCreate();
}

int TfrmRPOpenMonth::Month() const
{
    // Index 0 is month 1. With no current item (index -1) this gives 0.
    return cbOpenMonth->currentIndex() + 1;
}

void TfrmRPOpenMonth::SetMonth(int month)
{
    // Blocks currentIndexChanged, so setting the month here never runs MonthChanged; that is what
    // stops MonthChanged's own SetMonth from recursing. Out-of-range months are clamped: 0 becomes
    // 1 and 15 becomes 12.
    const QSignalBlocker quiet(cbOpenMonth);
    cbOpenMonth->setCurrentIndex(std::clamp(month, 1, 12) - 1);
}

void TfrmRPOpenMonth::LoadCashBankBalances()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MainGrid->ClearGrid();
    MainGrid->LinkGrid()->ClearGrid();
    MainGrid->SetRowCount(kLeastRows);
    TQueryDataSet openings;
    TQueryDataSet *ds = &openings;
    int row = 0;
    if (ProcedureRowsRead([&] { return ReadCashierOpenings(openings, Month()); })) {
        // One row per record plus a spare, and never fewer than kLeastRows: 12 records give 13
        // rows, 3 records give 9.
        MainGrid->SetRowCount(std::max(kLeastRows, ds->RecordCount() + 1));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            // Data rows are numbered from 1, and that number is also the text of the line column.
            ++row;
            MainGrid->SetRowCells(row, {QString::number(row), ds->FieldByName(QStringLiteral("LongName")).AsString(),
                                        AmountFieldText(ds->FieldByName(QStringLiteral("Balance")).AsCurrency())});
            MainGrid->LinkGrid()->SetCells(1, row, ds->FieldByName(QStringLiteral("SelfID")).AsString());
        }
        ds->Close();
    }
    QApplication::restoreOverrideCursor();
}

void TfrmRPOpenMonth::MonthChanged()
{
    const int first = GetOpenPeriod();
    // Months before the ledger's open period are refused. With open period 4, choosing 2 shows the
    // error, moves the box back to 4 without a signal, and the grid then loads month 4.
    if (Month() < first) {
        ShowCashierError(QStringLiteral("不能选择系统开账期间(%1)前的期间！").arg(first));
        SetMonth(first);
    }
    LoadCashBankBalances();
}

void TfrmRPOpenMonth::btnOkClick()
{
    // The box is disabled only when the cashier is already started (see ShowRPOpenMonth), so OK
    // just closes without sending.
    if (!cbOpenMonth->isEnabled()) {
        accept();
        return;
    }
    int result = 0;
    try {
        DataModule1->GetAppServer().SetCashierOpenMonth(Month(), result);
    } catch (const std::exception &e) {
        ShowCashierError(QString::fromUtf8(e.what()));
        return;
    }
    // Any nonzero result keeps the dialog open. kCashierStarted has its own text, and every other
    // code is reported as a month before the open period.
    if (result != 0) {
        ShowCashierError(result == resultcode::kCashierStarted ? QStringLiteral("出纳已经启用，不能再修改启用月份！")
                                                               : QStringLiteral("不能选择系统开账期间(%1)前的期间！").arg(GetOpenPeriod()));
        return;
    }
    accept();
}

void ShowRPOpenMonth(QWidget *parent)
{
    // Refused before the dialog is built, so no balances are read while the ledger is not opened.
    if (IsLedgerNotOpened()) {
        ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
        return;
    }
    TfrmRPOpenMonth form(parent);
    const bool notStarted = IsCashierNotStarted();
    form.btnOk->setEnabled(notStarted);
    form.cbOpenMonth->setEnabled(notStarted);
    const int month = GetCashierOpenMonth();
    // A stored month outside 1..12, such as 0, falls back to the current period.
    form.SetMonth(month >= 1 && month <= 12 ? month : GetCurrentPeriod());
    form.LoadCashBankBalances();
    form.exec();
}
