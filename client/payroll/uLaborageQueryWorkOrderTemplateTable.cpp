/*
 * A modal dialog that writes one day's piece-wage records from a template. The constructor reuses
 * the template window in mode "U", adds 保存 and a production-date editor, and loads the types. Only
 * the quantity cell is edited in place, and leaving it re-validates the quantity and recomputes
 * the row's amount. Add, edit and delete change the grid rows locally and send nothing.
 * tbSaveClick sends one SavePieceRate per row with a non-zero quantity, on the chosen day.
 * ShowTemplateEntry runs the dialog modally, or hands it to TemplateEntryScript, and reports
 * Saved.
 */
#include "uLaborageQueryWorkOrderTemplateTable.h"

#include "NumberRoutines.h"
#include "ResultCodes.h"
#include "uDataModule1.h"
#include "uLaborageAddPieceRateSalary.h"
#include "uMessageForm.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Empty by default; ShowTemplateEntry checks it before choosing the modal loop.
std::function<int(TfrmWorkOrderTemplateQuery &)> TemplateEntryScript;

namespace {

// Visible column order of the line grid, matching the captions passed to the base window.
enum Column { RowNo, Code, Name, ClassName, ProcedureName, Price, Quantity, Amount };

void Hint(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

} // namespace

TfrmWorkOrderTemplateQuery::TfrmWorkOrderTemplateQuery(const QString &DefaultDate, const QString &FirstDay,
                                                       const QString &LastDay, QWidget *parent)
    : TTemplateWindow(QStringLiteral("U"), QStringLiteral("计件工资模板查询"), QStringLiteral("计件工资模板 "),
                      {QStringLiteral("编号"), QStringLiteral("名称")},
                      {QStringLiteral("序号"), QStringLiteral("员工编号"), QStringLiteral("员工姓名"), QStringLiteral("工种"),
                       QStringLiteral("工序"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")},
                      {QStringLiteral("增加"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("保存"),
                       QStringLiteral("退出")},
                      parent),
      m_first(FirstDay), m_last(LastDay)
{
    // Fetches the base window's command button captioned 保存.
    tbSave = Command(QStringLiteral("保存"));
    dtDate = new QDateEdit(this);
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("生产日期："), this));
    bar->addWidget(dtDate);
    // Places the date bar at index 2 of the window's main layout.
    m_layout->insertLayout(2, bar);
    // Only 数量 is typed in.
    MainGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    MainGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The signal reports the cell being left, so a quantity is checked once the cursor moves away
    // from the quantity column; previousRow is -1 when there was no earlier cell.
    connect(MainGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
        if (previousColumn == Quantity && previousRow >= 0)
            QuantityEdited(previousRow);
    });
    connect(tbSave, &QPushButton::clicked, this, &TfrmWorkOrderTemplateQuery::tbSaveClick);
    // The base handler is removed so that 退出 just rejects the dialog, which leaves Saved false.
    disconnect(tbExit, nullptr, this, nullptr);
    connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
    LoadTypes(0);
    // DefaultDate must be ISO (yyyy-MM-dd); an empty or invalid string falls back to today.
    const QDate day = QDate::fromString(DefaultDate, Qt::ISODate);
    dtDate->setDate(day.isValid() ? day : QDate::currentDate());
}

void TfrmWorkOrderTemplateQuery::QuantityEdited(int row)
{
    if (!LineRow(row))
        return;
    Decimal quantity = StrToDecimalKind(1, Cell(row, Quantity));
    // A quantity that reads as zero is reported and replaced by 1, so the row keeps a usable
    // quantity.
    if (quantity.isZero()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("数量不能为0!"), QStringLiteral("myok"), QString(),
                        QStringLiteral("error"));
        quantity = Decimal(1, 0);
    }
    MainGrid->item(row, Quantity)->setText(DecimalToStrKind(1, quantity));
    // A price that cannot be read counts as a default Decimal; when PieceAmount gives no value,
    // the amount cell is cleared.
    const std::optional<Decimal> amount = PieceAmount(quantity, TextToDecimal(Cell(row, Price)).value_or(Decimal()));
    MainGrid->item(row, Amount)->setText(amount ? DecimalToStrKind(3, *amount) : QString());
}

// Returns the first row that is not a line row and grows the grid so at least one spare row
// follows it; for example, 18 rows all filled gives row 18 and a grid of 20 rows, while a free row
// 5 of 18 leaves the count as is.
int TfrmWorkOrderTemplateQuery::FirstFreeRow() const
{
    int row = 0;
    while (row < MainGrid->rowCount() && LineRow(row))
        ++row;
    if (row >= MainGrid->rowCount() - 1)
        MainGrid->setRowCount(row + 2);
    return row;
}

void TfrmWorkOrderTemplateQuery::tbAddClick()
{
    const qint64 type = ChosenType();
    if (type == 0)
        return Hint(QStringLiteral("请先选择一种类型，如果没有，请先添加类型。"));
    TTemplateLine line = LineOf(MainGrid->currentRow());
    // The line's status is set to "查询" before the dialog opens, in both add and edit.
    line.Status = QStringLiteral("查询");
    if (!EditTemplateLine(ChosenTypeName(), line))
        return;
    if (const int duplicate = DuplicateRow(line, -1); duplicate >= 0) {
        SelectRow(duplicate);
        return Hint(QStringLiteral("你录入了重复的数据，如果需要改变数量，请选择更改。"));
    }
    const int row = FirstFreeRow();
    // The new line fills the first free row, numbered row+1, under the selected type.
    ShowLine(row, row + 1, line, type, QStringLiteral("1"));
}

void TfrmWorkOrderTemplateQuery::tbEditClick()
{
    const int row = MainGrid->currentRow();
    if (!LineRow(row))
        return Hint(QStringLiteral("请选择你要修改的明细内容。"));
    TTemplateLine line = LineOf(row);
    line.Status = QStringLiteral("查询");
    if (!EditTemplateLine(ChosenTypeName(), line))
        return;
    if (const int duplicate = DuplicateRow(line, row); duplicate >= 0) {
        SelectRow(duplicate);
        return Hint(QStringLiteral("修改后的数据和已有的数据重复。"));
    }
    // The line stays in its row and keeps the row's hidden type and column-5 value.
    ShowLine(row, row + 1, line, Hidden(row, 1).toLongLong(), Hidden(row, 5));
}

void TfrmWorkOrderTemplateQuery::tbDelClick()
{
    const int row = MainGrid->currentRow();
    if (!LineRow(row))
        return Hint(QStringLiteral("请选择你要删除的数据。"));
    // Only the grid row is removed; Renumber then closes the gap in the numbering.
    MainGrid->removeRow(row);
    Renumber();
}

// Numbers the line rows 1, 2, 3… in grid order and pads the grid back to 18 rows after deletions.
void TfrmWorkOrderTemplateQuery::Renumber()
{
    int n = 0;
    for (int row = 0; row < MainGrid->rowCount(); ++row)
        if (LineRow(row))
            MainGrid->item(row, RowNo)->setText(QString::number(++n));
    if (MainGrid->rowCount() < 18)
        MainGrid->setRowCount(18);
}

void TfrmWorkOrderTemplateQuery::tbSaveClick()
{
    // An empty number in the first row means no line has been loaded or added.
    if (Cell(0, RowNo).isEmpty())
        return Hint(QStringLiteral("没有计件数据，请重新选择。"));
    const QString day = dtDate->date().toString(Qt::ISODate);
    // Outside the period from FirstDay to LastDay, focus returns to the date and nothing is
    // written.
    if (!DayInPeriod(day, m_first, m_last)) {
        dtDate->setFocus();
        return;
    }
    // Stops at the first row with no number, which ends the lines.
    for (int row = 0; row < MainGrid->rowCount() && !Cell(row, RowNo).isEmpty(); ++row) {
        const Decimal quantity = StrToDecimalKind(1, Cell(row, Quantity));
        if (quantity.isZero())
            continue;
        int result = -1;
        // Each row is sent separately with id 0 and mode "A"; the values of hidden columns 2 and 4
        // go with the quantity.
        DataModule1->GetAppServer().SavePieceRate(0, Hidden(row, 2).toString(), day, Hidden(row, 4).toLongLong(), quantity,
                                                  QStringLiteral("A"), result);
        // Only kPieceFailed stops the loop; rows sent before it stay written and Saved remains
        // false.
        if (result == payrollcode::kPieceFailed) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("数据保存失败!"), QStringLiteral("myok"), QString(),
                            QStringLiteral("error"));
            return;
        }
    }
    Saved = true;
    accept();
}

bool ShowTemplateEntry(const QString &DefaultDate, const QString &FirstDay, const QString &LastDay)
{
    // The dialog lives on the stack; the script's return value is ignored and only Saved is
    // reported.
    TfrmWorkOrderTemplateQuery window(DefaultDate, FirstDay, LastDay);
    if (TemplateEntryScript)
        TemplateEntryScript(window);
    else
        window.exec();
    return window.Saved;
}
