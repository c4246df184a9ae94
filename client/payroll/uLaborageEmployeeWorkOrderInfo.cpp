/*
 * Lists the work procedures of piece wages, each with its name, class name and unit price, keeping
 * the procedure id and the class id hidden. Adding and editing send a procedure record to the
 * server and hand the result to Saved. Saved reports a failure or a duplicate name within one
 * class, and otherwise reloads the list. Deleting also reloads unless the server reports failure.
 */
#include "uLaborageEmployeeWorkOrderInfo.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uLaborageAddSalaryWorkProcedure.h"
#include "uMessageForm.h"

TEWorkOform::TEWorkOform(QWidget *parent)
    : TPieceWageList(QStringLiteral("工序信息"), QStringLiteral("工序信息"),
                     {QStringLiteral("序号"), QStringLiteral("工序名称"), QStringLiteral("工种名称"), QStringLiteral("单件工价")}, 16,
                     {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("退出")}, parent)
{
    MainGrid->setColumnWidth(1, 180);
    MainGrid->setColumnWidth(2, 180);
}

void TEWorkOform::LoadList()
{
    TClientDataSet rows;
    if (!LoadRows(rows, [](IVornServerAllDisp &s, int &r) { s.PrepareWorkProcedures(r); }))
        return;
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
        SetRow(n, {QString::number(n + 1), rows.FieldByName(QStringLiteral("gx")).AsString(),
                   rows.FieldByName(QStringLiteral("gz")).AsString(), PlainNumber(rows.FieldByName(QStringLiteral("cost")).AsFloat())},
               {rows.FieldByName(QStringLiteral("id")).AsInteger(), rows.FieldByName(QStringLiteral("gzid")).AsInteger()});
}

// Returns false after a message: kSameProcedureName gets its own text, and kPieceFailed gets the
// caller's. Any other result reloads the list and returns true.
bool TEWorkOform::Saved(int result, const QString &failure)
{
    if (result == payrollcode::kPieceFailed || result == payrollcode::kSameProcedureName) {
        ShowMessageForm(QStringLiteral("错误"),
                        result == payrollcode::kSameProcedureName ? QStringLiteral("同一工种内不能有相同名字的两个工序,请修改。") : failure,
                        QStringLiteral("myok"), QString(), QStringLiteral("error"));
        return false;
    }
    LoadList();
    return true;
}

// Procedures are entered one after another until the dialog is cancelled.
void TEWorkOform::tbAddClick()
{
    QString className, name;
    double price = 0;
    // The dialog reopens after each saved procedure, getting the last entry's values, until it is
    // cancelled or a save fails.
    while (EditWorkProcedure(u'A', 0, className, price, name)) {
        int result = -1;
        try {
            DataModule1->GetAppServer().SaveWorkProcedure(
                {.ClassName = className, .Name = name, .Price = Decimal::fromDouble(price), .Mode = QStringLiteral("A")}, result);
        } catch (const std::exception &) {
            // An exception leaves result at -1, which Saved then judges like a server answer.
            result = -1;
        }
        if (!Saved(result, QStringLiteral("添加数据错误！")))
            return;
    }
}

void TEWorkOform::tbEditClick()
{
    const int row = MainGrid->currentRow();
    if (!RowHolds(row))
        return;
    QString name = Cell(row, 1), className = Cell(row, 2);
    double price = TextToFloatOrZero(Cell(row, 3));
    // The row's class id goes to the dialog together with the current name, class and price.
    if (!EditWorkProcedure(u'U', Hidden(row, 2).toLongLong(), className, price, name))
        return;
    int result = -1;
    try {
        DataModule1->GetAppServer().SaveWorkProcedure({.ID = Hidden(row, 1).toLongLong(),
                                                       .ClassName = className,
                                                       .Name = name,
                                                       .Price = Decimal::fromDouble(price),
                                                       .Mode = QStringLiteral("U")},
                                                      result);
    } catch (const std::exception &) {
        result = -1;
    }
    Saved(result, QStringLiteral("修改数据错误！"));
}

void TEWorkOform::tbDelClick()
{
    const int row = MainGrid->currentRow();
    // Only an explicit myok answer deletes.
    if (!RowHolds(row)
        || ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否是否删除当前数据？"), QStringLiteral("myokcancel"), QString(),
                           QStringLiteral("question"))
               != QLatin1String("myok"))
        return;
    int result = 0;
    try {
        DataModule1->GetAppServer().DeleteWorkProcedure(Hidden(row, 1).toLongLong(), result);
    } catch (const std::exception &) {
        // A thrown call reports that the data cannot be deleted and leaves the list as it is.
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("数据不能删除!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    if (result == payrollcode::kPieceInUse)
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("数据已使用，不能删除！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("warning"));
    // Any result but kPieceFailed reloads the list, including after the in-use warning.
    if (result != payrollcode::kPieceFailed)
        LoadList();
}

void ShowWorkProcedureList(int FunctionId, QWidget *parent)
{
    auto *window = new TEWorkOform;
    window->setProperty("FunctionId", FunctionId);
    ShowPieceWageWindow(window, parent);
}
