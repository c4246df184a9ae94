/*
 * Maintains the piece-wage template types (the upper NdxGrid) and each type's lines (MainGrid) on
 * the server. Every add or change first goes through an edit dialog, then one server save call
 * carrying a mode letter: "A" to add, "M" to modify, "D" to delete. Saved judges the answer, and
 * only a successful answer reloads the affected grid. Before a line is sent, it is checked against
 * the lines already in the grid, and a duplicate is refused. A line row's hidden columns 1 and 5
 * provide its type id and its own index id.
 */
#include "uLaboragePieceRateTemplateManage.h"

#include "uDataModule1.h"
#include "uLaborageAddWorkOrderTemplateMaster.h"
#include "uMessageForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// An information box with a single OK button.
void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

// True only when the yes/no box answers "myok"; closing the box any other way counts as no.
bool Confirmed(const QString &text)
{
    return ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
        == QLatin1String("myok");
}

} // namespace

// The base window is built in mode "A" with the captions of the type grid, the line grid and the
// command buttons; the three type buttons are then added below the type grid.
TfrmWorkOrderTemplate::TfrmWorkOrderTemplate(QWidget *parent)
    : TTemplateWindow(QStringLiteral("A"), QStringLiteral("计件工资模板维护"), QStringLiteral("计件工资模板维护"),
                      {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("在用标志")},
                      {QStringLiteral("序号"), QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("工种"),
                       QStringLiteral("工序"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额"),
                       QStringLiteral("在用标志")},
                      {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("退出")}, parent)
{
    btnAddT = new QPushButton(QStringLiteral("增加"), GroupBox1);
    btnModT = new QPushButton(QStringLiteral("修改"), GroupBox1);
    btnDelT = new QPushButton(QStringLiteral("删除"), GroupBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddT);
    buttons->addWidget(btnModT);
    buttons->addWidget(btnDelT);
    // The static_cast assumes GroupBox1 already has a QVBoxLayout from the base window; any other
    // layout type would make this call invalid.
    static_cast<QVBoxLayout *>(GroupBox1->layout())->addLayout(buttons);
    connect(btnAddT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnAddTClick);
    connect(btnModT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnModTClick);
    connect(btnDelT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnDelTClick);
    // An empty type row (TypeId 0) opens the add dialog and a filled one opens the edit dialog, so
    // double-clicking a blank row is another way to create a type; the slot takes only the row and
    // ignores the column.
    connect(NdxGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (TypeId(row) != 0)
            btnModTClick();
        else
            btnAddTClick();
    });
}

// Any result of 0 or above counts as success, and 0 included; only negative answers show the
// failure message.
bool TfrmWorkOrderTemplate::Saved(int result)
{
    if (result >= 0)
        return true;
    Hint(QStringLiteral("数据保存失败，请重新操作。"));
    return false;
}

// The chosen type's code, name and status in the dialog, saved by the mode.
void TfrmWorkOrderTemplate::SaveType(qint64 id, const QString &mode)
{
    // With no current row (-1), item() returns null, so the dialog opens with empty code, name and
    // status; in add mode the selected type's values are offered as a starting point.
    const int row = NdxGrid->currentRow();
    const auto cell = [&](int col) { return NdxGrid->item(row, col) ? NdxGrid->item(row, col)->text() : QString(); };
    QString code = cell(0), name = cell(1), status = cell(2);
    // Cancelling the dialog sends nothing to the server.
    if (!EditTemplateType(code, name, status))
        return;
    int result = -1;
    // Only the status text "禁用" is sent as 0; any other status, including an empty one, is sent as
    // 1.
    DataModule1->GetAppServer().SaveWorkOrderTemplate(id, name, code, status == QLatin1String("禁用") ? 0 : 1, QString(), mode,
                                                      result);
    // On success, the save's answer is passed on to LoadTypes.
    if (Saved(result))
        LoadTypes(result);
}

void TfrmWorkOrderTemplate::btnAddTClick()
{
    SaveType(0, QStringLiteral("A"));
}

void TfrmWorkOrderTemplate::btnModTClick()
{
    // ChosenType() returns 0 when no saved type is selected.
    if (ChosenType() == 0)
        return Hint(QStringLiteral("请选择你要修改的数据。"));
    SaveType(ChosenType(), QStringLiteral("M"));
}

void TfrmWorkOrderTemplate::btnDelTClick()
{
    const qint64 id = ChosenType();
    if (id == 0)
        return Hint(QStringLiteral("请选择你要删除的数据。"));
    if (!Confirmed(QStringLiteral("你确定要删除类型[%1]吗?").arg(ChosenTypeName())))
        return;
    int result = -1;
    // A delete sends the id with mode "D"; name, code and the remaining fields are placeholders.
    DataModule1->GetAppServer().SaveWorkOrderTemplate(id, QString(), QString(), 1, QString(), QStringLiteral("D"), result);
    if (Saved(result))
        LoadTypes(0);
}

void TfrmWorkOrderTemplate::tbAddClick()
{
    const qint64 type = ChosenType();
    if (type == 0)
        return Hint(QStringLiteral("请先选择一种类型，如果没有，请先添加类型。"));
    // Starts from the current line's values, with the employee code cleared so that it does not
    // carry over into the new line.
    TTemplateLine line = LineOf(MainGrid->currentRow());
    line.EmployeeCode.clear();
    if (!EditTemplateLine(ChosenTypeName(), line))
        return;
    // Passing -1 excludes no row from the comparison; when a duplicate is found, its row is
    // selected and nothing is saved.
    if (const int duplicate = DuplicateRow(line, -1); duplicate >= 0) {
        SelectRow(duplicate);
        return Hint(QStringLiteral("你录入了重复的数据，如果需要改变数量，请选择更改。"));
    }
    int result = -1;
    // IndexID is left at its default because a new line has no index yet.
    DataModule1->GetAppServer().SaveWorkOrderTemplateLine({.TemplateID = type,
                                                           .PersonID = line.EmployeeId,
                                                           .ProcedureID = line.ProcedureId,
                                                           .Quantity = line.Quantity,
                                                           .InUse = line.Status != QLatin1String("禁用"),
                                                           .Mode = QStringLiteral("A")},
                                                          result);
    if (Saved(result))
        LoadLines(type, result);
}

void TfrmWorkOrderTemplate::tbEditClick()
{
    const int row = MainGrid->currentRow();
    if (!LineRow(row))
        return Hint(QStringLiteral("请选择你要修改的明细内容。"));
    TTemplateLine line = LineOf(row);
    line.EmployeeCode.clear();
    if (!EditTemplateLine(ChosenTypeName(), line))
        return;
    // The edited row is passed so the line is not reported as a duplicate of itself.
    if (const int duplicate = DuplicateRow(line, row); duplicate >= 0) {
        SelectRow(duplicate);
        return Hint(QStringLiteral("你录入了重复的数据。"));
    }
    // The type comes from the row's hidden column 1, not from the selected type, and is used for
    // both the save and the reload.
    const qint64 type = Hidden(row, 1).toLongLong();
    int result = -1;
    DataModule1->GetAppServer().SaveWorkOrderTemplateLine({.IndexID = Hidden(row, 5).toLongLong(),
                                                           .TemplateID = type,
                                                           .PersonID = line.EmployeeId,
                                                           .ProcedureID = line.ProcedureId,
                                                           .Quantity = line.Quantity,
                                                           .InUse = line.Status != QLatin1String("禁用"),
                                                           .Mode = QStringLiteral("M")},
                                                          result);
    if (Saved(result))
        LoadLines(type, result);
}

void TfrmWorkOrderTemplate::tbDelClick()
{
    const int row = MainGrid->currentRow();
    if (!LineRow(row))
        return Hint(QStringLiteral("请选择你要删除的数据。"));
    if (!Confirmed(QStringLiteral("你确定要删除选中的数据吗?")))
        return;
    const qint64 type = Hidden(row, 1).toLongLong();
    int result = -1;
    // Deletion needs only the line's index id from hidden column 5 and the mode.
    DataModule1->GetAppServer().SaveWorkOrderTemplateLine({.IndexID = Hidden(row, 5).toLongLong(), .Mode = QStringLiteral("D")},
                                                          result);
    if (Saved(result))
        LoadLines(type);
}

void ShowWorkOrderTemplate(int FunctionId, QWidget *parent)
{
    // The window is created without a parent and handed to ShowPieceWageWindow together with the
    // caller's parent; FunctionId is kept as a dynamic property.
    auto *window = new TfrmWorkOrderTemplate;
    window->setProperty("FunctionId", FunctionId);
    ShowPieceWageWindow(window, parent);
}
