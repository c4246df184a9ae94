/*
 * Lists the work classes of piece wages in a TPieceWageList grid, each row with its number, name
 * and memo and the class id kept hidden. Adding, editing and deleting each call the application
 * server, then reload the whole list when the server does not report failure.
 */
#include "uLaborageEmployeeWorkClassInfo.h"

#include "ClientDataSet.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uLaborageAddSalaryWorkClass.h"
#include "uMessageForm.h"

TEWorkKform::TEWorkKform(QWidget *parent)
    : TPieceWageList(QStringLiteral("工种信息"), QStringLiteral("工种信息"),
                     {QStringLiteral("序号"), QStringLiteral("工种"), QStringLiteral("工种简介")}, 13,
                     {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("退出")}, parent)
{
    MainGrid->setColumnWidth(1, 200);
}

void TEWorkKform::LoadList()
{
    TClientDataSet rows;
    // When LoadRows fails no rows are set.
    if (!LoadRows(rows, [](IVornServerAllDisp &s, int &r) { s.PrepareWorkClasses(r); }))
        return;
    int n = 0;
    // Row n shows n + 1 as its number; the class id is the hidden value that edit and delete read
    // back as Hidden(row, 1).
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
        SetRow(n, {QString::number(n + 1), rows.FieldByName(QStringLiteral("ShortName")).AsString(),
                   rows.FieldByName(QStringLiteral("memo")).AsString()},
               {rows.FieldByName(QStringLiteral("id")).AsInteger()});
}

// Classes are entered one after another until the dialog is cancelled.
void TEWorkKform::tbAddClick()
{
    // name and memo live outside the loop, so each dialog call receives the previous entry's
    // values.
    QString name, memo;
    while (EditWorkClass(u'A', name, memo)) {
        int result = 0;
        try {
            // Id 0 with mode "A" asks the server for a new class.
            DataModule1->GetAppServer().SaveWorkClass(0, QString(), name, memo, 0, QStringLiteral("A"), result);
        } catch (const std::exception &) {
            // A connection failure ends the loop without reloading.
            ShowConnectionFailure();
            return;
        }
        if (result == payrollcode::kPieceFailed) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("添加数据错误！"), QStringLiteral("myok"), QString(),
                            QStringLiteral("error"));
            return;
        }
        LoadList();
    }
}

void TEWorkKform::tbEditClick()
{
    const int row = MainGrid->currentRow();
    if (!RowHolds(row))
        return;
    QString name = Cell(row, 1), memo = Cell(row, 2);
    if (!EditWorkClass(u'U', name, memo))
        return;
    int result = 0;
    try {
        // The row's hidden id with mode "U" changes the existing class.
        DataModule1->GetAppServer().SaveWorkClass(Hidden(row, 1).toLongLong(), QString(), name, memo, 0, QStringLiteral("U"), result);
    } catch (const std::exception &) {
        ShowConnectionFailure();
        return;
    }
    if (result == payrollcode::kPieceFailed) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("修改数据错误！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        return;
    }
    LoadList();
}

void TEWorkKform::tbDelClick()
{
    const int row = MainGrid->currentRow();
    // The delete goes ahead unless the operator answers cancel.
    if (!RowHolds(row)
        || ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否删除当前数据?"), QStringLiteral("myokcancel"), QString(),
                           QStringLiteral("question"))
               == QLatin1String("mycancel"))
        return;
    int result = 0;
    try {
        DataModule1->GetAppServer().DeleteWorkClass(Hidden(row, 1).toLongLong(), result);
    } catch (const std::exception &) {
        ShowConnectionFailure();
        return;
    }
    // A class in use is kept with a warning. kPieceFailed leaves the list unreloaded without a
    // message, and any other result reloads.
    if (result == payrollcode::kPieceInUse)
        ShowMessageForm(QStringLiteral("警告"), QStringLiteral("数据已被使用，不能删除！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("warning"));
    else if (result != payrollcode::kPieceFailed)
        LoadList();
}

void ShowWorkClassList(int FunctionId, QWidget *parent)
{
    auto *window = new TEWorkKform;
    window->setProperty("FunctionId", FunctionId);
    ShowPieceWageWindow(window, parent);
}
