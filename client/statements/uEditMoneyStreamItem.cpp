/*
 * Shows the cash flow items as an MDI list for adding, changing and deleting them. LoadItems sets
 * the columns, asks the server to prepare the items, then fills one grid row per item with its
 * number, code, name and direction, shown as 流入 or 流出. The linked grid holds each row's id,
 * ParentID and NodeSum at the same row index. Add and edit go through EditCashFlowItem, and every
 * change reloads the list. A refresh request reloads it as well. ShowCashFlowItems creates the
 * form, frees it on close, shows it and loads it.
 */
#include "uEditMoneyStreamItem.h"

#include "ResultCodes.h"
#include "IVornServerAllDisp.h"
#include "QueryDataSet.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAddMoneyStreamItem.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>

namespace {

// The grid never shows fewer rows than this, with or without items.
constexpr int kLeastRows = 18;
// Direction "+" shows as 流入 and any other value as 流出; edit maps 流入 back to "+" and the rest to
// "-".
const QString kInflow = QStringLiteral("流入"), kOutflow = QStringLiteral("流出");

void Say(const QString &caption, const QString &text, const QString &icon)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

TEMoneySTform::TEMoneySTform(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionID(Function)
{
    setWindowTitle(QStringLiteral("现金流量项目"));
    lblCaption->setText(QStringLiteral("现金流量项目"));
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbExit})
        item->setVisible(true);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->SetCreateLinkGrid(true);
    connect(tbAdd, &QAction::triggered, this, &TEMoneySTform::tbAddClick);
    connect(tbEdit, &QAction::triggered, this, &TEMoneySTform::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TEMoneySTform::tbDelClick);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, &TEMoneySTform::tbEditClick);
    connect(this, &TfrmBaseQueryForm::RefreshRequested, this, &TEMoneySTform::LoadItems);
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) { GridKeyDown(key); };
    FormCreate();
}

void TEMoneySTform::LoadItems()
{
    MainGrid->InitCols(4, {QStringLiteral("No"), QStringLiteral("CodeName"), QStringLiteral("ShortName"), QStringLiteral("Direction")},
                       {QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("方向")},
                       {40, 80, 240, 80}, {}, {1, 1, 1, 1}, {}, {});
    // The width left after the No column and 22 more is cut into five parts: one each for code and
    // direction, three for name. Example: width 622 with No at 40 gives c = 112, so code 112, name
    // 336, direction 112. At c ≤ 20 the widths given above stay.
    const int c = (MainGrid->width() - MainGrid->ColWidths(colNo) - 22) / 5;
    if (c > 20) {
        MainGrid->SetColWidths(colCode, c);
        MainGrid->SetColWidths(colName, 3 * c);
        MainGrid->SetColWidths(colDirection, c);
    }
    MainGrid->LoadColSetup();
    // Pending events run before the server call, so the new columns can show while the call runs.
    QApplication::processEvents();

    auto items = std::make_unique<TClientDataSet>();
    items->setObjectName(QStringLiteral("CW_GetMoneyStreamDataSet"));
    items->ProviderName = QStringLiteral("QueryProvider");
    items->RemoteServer = DataModule1->ComConnect;
    int result = -1;
    try {
        // Items are fetched only when the prepare call leaves a result of 0 or more. A thrown
        // error shows the message and leaves the grid as it was.
        DataModule1->GetAppServer().PrepareCashFlowItems(0, result);
        if (result >= 0)
            items->SetData(items->DataRequest(QVariant()));
    } catch (const std::exception &) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("error"));
        return;
    }
    // This result also leaves the grid untouched; any other negative result clears it to blank
    // rows.
    if (result == resultcode::kCashFlowFailed)
        return;
    MainGrid->ClearGrid();
    int row = 0;
    if (result >= 0) {
        MainGrid->SetRowCount(std::max(kLeastRows, items->RecordCount() + 2));
        TStringExGrid *link = MainGrid->LinkGrid();
        link->SetRowCount(MainGrid->RowCount());
        for (items->First(); !items->Eof(); items->Next()) {
            ++row;
            // The number shown is the row's position in the list, not a stored value.
            MainGrid->SetCells(colNo, row, QString::number(row));
            MainGrid->SetCells(colCode, row, items->FieldByName(QStringLiteral("CodeName")).AsString());
            MainGrid->SetCells(colName, row, items->FieldByName(QStringLiteral("ShortName")).AsString());
            MainGrid->SetCells(colDirection, row,
                               items->FieldByName(QStringLiteral("Direction")).AsString().trimmed() == QLatin1String("+") ? kInflow
                                                                                                                       : kOutflow);
            link->SetCells(linkId, row, items->FieldByName(QStringLiteral("id")).AsString());
            link->SetCells(linkParentId, row, items->FieldByName(QStringLiteral("ParentID")).AsString());
            link->SetCells(linkNodeSum, row, items->FieldByName(QStringLiteral("NodeSum")).AsString());
        }
    }
    // Runs for every result, so an empty or failed load still gets at least 18 rows, and the
    // linked grid keeps the same count.
    MainGrid->SetRowCount(std::max(kLeastRows, row + 2));
    MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
}

bool TEMoneySTform::IsItemRow(int row) const
{
    // A row counts as an item only when its number cell is filled, so the blank filler rows don't.
    return row >= 1 && row < MainGrid->RowCount() && !MainGrid->Cells(colNo, row).trimmed().isEmpty();
}

void TEMoneySTform::tbAddClick()
{
    // One item after another, until the operator leaves the dialog.
    while (true) {
        // Called with zero ids and direction "+", so each new item starts as an inflow; the list
        // reloads after each dialog, and the loop ends at the first dialog that returns false.
        const bool added = EditCashFlowItem(0, 0, 0, u'A', QStringLiteral("+"), QString(), QString(), this);
        LoadItems();
        if (!added)
            return;
    }
}

void TEMoneySTform::tbEditClick()
{
    const int row = MainGrid->Row();
    if (!IsItemRow(row))
        return;
    TStringExGrid *link = MainGrid->LinkGrid();
    // Ids and the child count come from the linked grid's row, and the direction is mapped back to
    // "+" or "-".
    EditCashFlowItem(link->Cells(linkId, row).toInt(), link->Cells(linkParentId, row).toInt(),
                     link->Cells(linkNodeSum, row).toInt(), u'U',
                     MainGrid->Cells(colDirection, row) == kInflow ? QStringLiteral("+") : QStringLiteral("-"),
                     MainGrid->Cells(colName, row), MainGrid->Cells(colCode, row), this);
    LoadItems();
}

void TEMoneySTform::tbDelClick()
{
    const int row = MainGrid->Row();
    if (!IsItemRow(row))
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    // Anything but "0" in NodeSum, empty included, counts as having child items; this check runs
    // only after the operator confirms.
    if (MainGrid->LinkGrid()->Cells(linkNodeSum, row).trimmed() != QLatin1String("0")) {
        Say(QStringLiteral("警告"), QStringLiteral("该项目有下级项目，不能删除！"), QStringLiteral("warning"));
        return;
    }
    int result = -1;
    try {
        DataModule1->GetAppServer().DeleteCashFlowItem(MainGrid->LinkGrid()->Cells(linkId, row).toInt(), result);
    } catch (const std::exception &) {
        // A thrown error is treated the same as the server refusing the delete.
        result = resultcode::kCashFlowItemNotDeleted;
    }
    if (result == resultcode::kCashFlowItemNotDeleted) {
        Say(QStringLiteral("错误"), QStringLiteral("数据不能删除!"), QStringLiteral("error"));
        return;
    }
    // A used item is reported, and the list still reloads, as it does for any other result.
    if (result == resultcode::kCashFlowItemUsed || result == resultcode::kCashFlowItemInUse)
        Say(QStringLiteral("警告"), QStringLiteral("该项目在往来业务中已使用，不能删除！"), QStringLiteral("warning"));
    LoadItems();
}

void TEMoneySTform::GridKeyDown(int &key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Setting key to 0 consumes the key; Enter edits an item row and adds from a blank row.
        key = 0;
        IsItemRow(MainGrid->Row()) ? tbEdit->trigger() : tbAdd->trigger();
        break;
    case Qt::Key_Insert:
        key = 0;
        tbAdd->trigger();
        break;
    case Qt::Key_Delete:
        key = 0;
        tbDel->trigger();
        break;
    case Qt::Key_Escape:
        key = 0;
        close();
        break;
    default: break;
    }
}

void ShowCashFlowItems(int FunctionID, QWidget *parent)
{
    auto *form = new TEMoneySTform(FunctionID, parent);
    // The form frees itself when closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    ShowMdiChild(form, parent);
    // LoadItems runs after the form is shown, so the column widths it derives from the grid's
    // width use the shown size.
    form->LoadItems();
}
