/*
 * Lets the operator type, for one month before the books' start month, the opening inflow and
 * outflow of each cash-flow item, and stores each typed amount on the server. ShowCashFlowInitData
 * creates the window, FillMonths lists the months before the start month, and LoadGrid has the
 * server prepare the items and reads that month's two amount fields for each one. Edits pass
 * through a remember-and-save pair: selecting a cell first saves the amount cell remembered
 * earlier if its text changed, then remembers the new cell. Closing the window saves the last
 * remembered cell.
 */
#include "uMoneyStreamInitData.h"

#include "ResultCodes.h"
#include "IVornServerAllDisp.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The grid never has fewer rows than this, whatever the item count: 5 items give 17 rows, not 6.
constexpr int kLeastRows = 17;
// The same kind is used both to show and to parse amounts, so a typed value goes through the same
// format in both directions.
constexpr int kAmountKind = 3;
// Indexed by month minus one.
const QString kMonthNames[] = {QStringLiteral("一月份"), QStringLiteral("二月份"), QStringLiteral("三月份"),
                               QStringLiteral("四月份"), QStringLiteral("五月份"), QStringLiteral("六月份"),
                               QStringLiteral("七月份"), QStringLiteral("八月份"), QStringLiteral("九月份"),
                               QStringLiteral("十月份"), QStringLiteral("十一月份"), QStringLiteral("十二月份")};

QString TwoDigits(int month)
{
    // Zero-pads the month for the per-month field names, so month 3 gives "03" and the fields
    // D_Ttl03 and L_Ttl03.
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The books' start month: that of INIDATE once the books are opened, else of the working date.
int StartMonth()
{
    bool opened = false;
    // If BooksOpened throws, the books count as not opened, and the working date's month is used.
    try {
        opened = SetState::BooksOpened();
    } catch (const std::exception &) {
    }
    if (opened) {
        QDate start = QDate::fromString(SetState::StartDate(), Qt::ISODate);
        // An unreadable start date falls back to the current month instead of the working date.
        return (start.isValid() ? start : QDate::currentDate()).month();
    }
    return DataModule1->GetWorkingDate().month();
}

} // namespace

TMoneyStreamIniform::TMoneyStreamIniform(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionID(Function)
{
    setWindowTitle(QStringLiteral("现金流量初始数据"));
    lblCaption->setText(QStringLiteral("现金流量初始数据"));
    tbExit->setVisible(true);
    cbxMonth = new QComboBox(pnlTitle);
    cbxMonth->setObjectName(QStringLiteral("cbxMonth"));
    static_cast<QHBoxLayout *>(pnlTitle->layout())->addWidget(new QLabel(QStringLiteral("月份："), pnlTitle));
    static_cast<QHBoxLayout *>(pnlTitle->layout())->addWidget(cbxMonth);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    // The hidden link grid holds each row's item id in column linkId. SaveRemembered sends that id
    // back to the server.
    MainGrid->SetCreateLinkGrid(true);
    // Cell by cell, not row by row: the amounts are typed in place.
    MainGrid->SetOptions((MainGrid->Options() | goEditing) & ~TGridOptions(goRowSelect));
    MainGrid->SetReadOnly(false);
    MainGrid->OnKeyPress = [this](QChar &key) { GridKeyPress(key); };
    // The save must come before Remember, because Remember overwrites the remembered cell and its
    // text.
    MainGrid->OnSelectCell = [this](int col, int row, bool &) {
        SaveRemembered();
        Remember(col, row);
    };
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            // Escape is consumed and closes the window, and closeEvent then saves any pending
            // amount.
            key = 0;
            close();
        }
    };
    connect(cbxMonth, &QComboBox::activated, this, [this] { LoadGrid(); });
    FormCreate();
}

int TMoneyStreamIniform::ChosenMonth() const
{
    return cbxMonth->currentData().toInt();
}

bool TMoneyStreamIniform::FillMonths()
{
    // A working date in January needs no initial data. The method returns before the month list is
    // touched.
    if (DataModule1->GetWorkingDate().month() == 1) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("现在是一月，不需要输入初始数据"), QStringLiteral("myok"), QString(),
                        QStringLiteral("info"));
        return false;
    }
    const int start = StartMonth();
    cbxMonth->clear();
    // Lists the months 1 to start-1 and selects the last one. A start in April gives 一月份 to 三月份,
    // with 三月份 chosen.
    for (int m = 1; m < start; ++m)
        cbxMonth->addItem(kMonthNames[m - 1], m);
    cbxMonth->setCurrentIndex(cbxMonth->count() - 1);
    // A start month of 1 leaves the list empty, so ChosenMonth would return 0.
    if (start == 1) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("期初是一月份，不用设置现金流量的初始数据。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
        return false;
    }
    return true;
}

void TMoneyStreamIniform::LoadGrid()
{
    MainGrid->InitCols(6,
                       {QStringLiteral("No"), QStringLiteral("CodeName"), QStringLiteral("ShortName"), QStringLiteral("Direction"),
                        QStringLiteral("D_Ttl"), QStringLiteral("L_Ttl")},
                       {QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("方向"),
                        QStringLiteral("借方期初"), QStringLiteral("贷方期初")},
                       {40, 80, 240, 60, 120, 120}, {}, {1, 1, 1, 1, 0, 0}, {}, {});
    MainGrid->GridCols()[colInflow]->SetControlType(ctCurrency);
    MainGrid->GridCols()[colOutflow]->SetControlType(ctCurrency);
    MainGrid->LoadColSetup();
    // Lets the window repaint its new columns before the server round trip.
    QApplication::processEvents();

    auto items = std::make_unique<TClientDataSet>();
    items->setObjectName(QStringLiteral("CW_GetMoneyStreamIniSet"));
    items->ProviderName = QStringLiteral("QueryProvider");
    items->RemoteServer = DataModule1->ComConnect;
    int result = -1;
    try {
        // The item rows are fetched only when preparation returns a non-negative result.
        DataModule1->GetAppServer().PrepareCashFlowItems(1, result);
        if (result >= 0)
            items->SetData(items->DataRequest(QVariant()));
    } catch (const std::exception &) {
        // On a connection failure the grid keeps its previous contents.
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("error"));
        return;
    }
    // This result also leaves the grid untouched. Any other negative result clears it to empty
    // rows.
    if (result == resultcode::kCashFlowFailed)
        return;
    // With no cell remembered, a save cannot write an old cell's text against the reloaded rows.
    m_rememberedCol = 0;
    MainGrid->ClearGrid();
    const QString month = TwoDigits(ChosenMonth());
    int row = 0;
    if (result >= 0) {
        // Row 0 holds the captions, so 20 items need 21 rows. The link grid is sized to match so
        // its ids line up row for row.
        MainGrid->SetRowCount(std::max(kLeastRows, items->RecordCount() + 1));
        TStringExGrid *link = MainGrid->LinkGrid();
        link->SetRowCount(MainGrid->RowCount());
        for (items->First(); !items->Eof(); items->Next()) {
            ++row;
            link->SetCells(linkId, row, items->FieldByName(QStringLiteral("id")).AsString());
            MainGrid->SetCells(colNo, row, QString::number(row));
            MainGrid->SetCells(colCode, row, items->FieldByName(QStringLiteral("CodeName")).AsString());
            MainGrid->SetCells(colName, row, items->FieldByName(QStringLiteral("ShortName")).AsString());
            // Only "+" counts as inflow. SaveRemembered turns 流入 back into "+" and everything else
            // into "-".
            MainGrid->SetCells(colDirection, row,
                               items->FieldByName(QStringLiteral("Direction")).AsString().trimmed() == QLatin1String("+")
                                   ? QStringLiteral("流入")
                                   : QStringLiteral("流出"));
            MainGrid->SetCells(colInflow, row,
                               DecimalToStrKind(kAmountKind, items->FieldByName(QStringLiteral("D_Ttl") + month).AsCurrency()));
            MainGrid->SetCells(colOutflow, row,
                               DecimalToStrKind(kAmountKind, items->FieldByName(QStringLiteral("L_Ttl") + month).AsCurrency()));
        }
    }
    // The final size comes from the rows actually read, so an empty or failed result still gives
    // kLeastRows rows.
    MainGrid->SetRowCount(std::max(kLeastRows, row + 1));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
    m_rememberedCol = 0;
}

void TMoneyStreamIniform::Remember(int col, int row)
{
    // Reset first, so selecting a non-amount cell leaves nothing pending.
    m_rememberedCol = 0;
    // An empty cell too: what is typed into it is stored like any other change.
    if (col != colInflow && col != colOutflow)
        return;
    m_rememberedText = MainGrid->Cells(col, row);
    m_rememberedCol = col;
    m_rememberedRow = row;
}

void TMoneyStreamIniform::SaveRemembered()
{
    const int col = m_rememberedCol, row = m_rememberedRow;
    // Cleared before anything else, so each remembered cell is saved at most once.
    m_rememberedCol = 0;
    if (col != colInflow && col != colOutflow)
        return;
    const QString text = MainGrid->Cells(col, row);
    // Unchanged text and a cleared cell are not sent to the server.
    if (text == m_rememberedText || text.isEmpty())
        return;
    // A row without a number has no item, so text typed there is wiped.
    if (MainGrid->Cells(colNo, row).trimmed().isEmpty()) {
        MainGrid->ClearRow(row);
        return;
    }
    // Both amounts of the row are sent, not only the one that was edited.
    const Decimal inflow = StrToDecimalKind(kAmountKind, MainGrid->Cells(colInflow, row));
    const Decimal outflow = StrToDecimalKind(kAmountKind, MainGrid->Cells(colOutflow, row));
    int result = -1;
    try {
        DataModule1->GetAppServer().SaveCashFlowItem(
            {.ID = MainGrid->LinkGrid()->Cells(linkId, row).toInt(),
             .Code = MainGrid->Cells(colCode, row),
             .Name = MainGrid->Cells(colName, row),
             .Direction = MainGrid->Cells(colDirection, row) == QLatin1String("流入") ? QStringLiteral("+") : QStringLiteral("-"),
             .OpeningInflow = inflow,
             .OpeningOutflow = outflow,
             .OpeningMonth = ChosenMonth(),
             .OpeningAmounts = true},
            result);
    } catch (const std::exception &) {
        // A failed call is handled like a refusal: the message is shown and the old text is put
        // back.
        result = resultcode::kCashFlowOpeningRefused;
    }
    if (result == resultcode::kCashFlowOpeningRefused) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("修改数据错误!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        MainGrid->SetCells(col, row, m_rememberedText);
        return;
    }
    // Any result other than a refusal counts as success. The cell is rewritten in the standard
    // amount format.
    MainGrid->SetCells(col, row, DecimalToStrKind(kAmountKind, StrToDecimalKind(kAmountKind, text)));
}

void TMoneyStreamIniform::GridKeyPress(QChar &key)
{
    // Backspace and digits pass. A dot passes only if the current cell has none yet, so "12.5"
    // accepts no second dot. Every other key is replaced by a null character.
    if (key == u'\b' || key.isDigit())
        return;
    if (key == u'.' && !MainGrid->Cells(MainGrid->Col(), MainGrid->Row()).contains(u'.'))
        return;
    key = QChar();
}

void TMoneyStreamIniform::closeEvent(QCloseEvent *event)
{
    // Saves before the base class closes the form, so the last edit is kept.
    SaveRemembered();
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowCashFlowInitData(int FunctionID, QWidget *parent)
{
    auto *form = new TMoneyStreamIniform(FunctionID, parent);
    // The form deletes itself on close.
    form->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(form, parent);
    // When FillMonths returns false, the window stays open after its message with an empty grid.
    if (form->FillMonths())
        form->LoadGrid();
}
