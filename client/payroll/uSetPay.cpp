/*
 * Shows each employee's base wage and pay flag in an editable grid and sends only the changed rows
 * to the server. ShowSetPay loads the saved column layout, then LoadRows fills m_rows and draws
 * grid row N from employee N-1, with row 0 as the caption row. ApplyCurrentCell copies a cell's
 * text into its employee whenever a cell is selected, and again before saving and closing.
 * tbSaveClick sends each changed row and marks it saved. closeEvent offers to save first.
 */
#include "uSetPay.h"

#include "KnownIds.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The grid always has at least this many employee rows below the caption row; the rows with no
// employee stay empty.
constexpr int kMinRows = 19;
// Typed wage text longer than this is cut to its first 15 characters before it is read.
constexpr int kWageLength = 15;
// Background of the columns before cWage, which the operator cannot edit.
const QColor kReadOnlyColour(0xE8, 0xFF, 0xEC);   // 15532008

} // namespace

TfrmSetPay::TfrmSetPay(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("员工基本工资"));
    lblCaption->setText(QStringLiteral("员工基本工资"));
    tbSave->setVisible(true);
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("职员编号"), QStringLiteral("职员姓名"),
                               QStringLiteral("基本工资"), QStringLiteral("允许发工资")};
    MainGrid->SetColCount(cColumns);
    for (int col = 0; col < cColumns; ++col) {
        MainGrid->GridCols()[col]->SetCaption(captions[col]);
        // Number, code and name are read-only; only the wage and the pay flag can be edited.
        MainGrid->GridCols()[col]->SetReadOnly(col < cWage);
        if (col < cWage)
            MainGrid->SetColColor(col, kReadOnlyColour);
    }
    MainGrid->GridCols()[cWage]->Alignment = taRightJustify;
    // The check cell holds "1" or "0", which ShowRow writes and ApplyCurrentCell reads back.
    MainGrid->GridCols()[cPaid]->SetControlType(ctCheck);
    MainGrid->GridCols()[cPaid]->Alignment = taCenter;
    MainGrid->SetReadOnly(false);
    // Row selection is turned off and editing turned on, so single cells can take the editor.
    MainGrid->SetOptions((MainGrid->Options() & ~TGridOptions(goRowSelect)) | goEditing);
    MainGrid->SetDrawFooter(false);
    MainGrid->AutoColWidth = false;
    const std::pair<int, int> widths[] = {{cNo, 50}, {cCode, 90}, {cName, 120}, {cWage, 120}, {cPaid, 90}};
    for (const auto &[col, width] : widths)
        MainGrid->SetColWidths(col, width);
    // The extra row is the caption row, which Employee skips by subtracting one.
    MainGrid->SetRowCount(kMinRows + 1);
    // Each change of cell runs ApplyCurrentCell, so an edit reaches m_rows as soon as the operator
    // moves on.
    MainGrid->OnSelectCell = [this](int, int, bool &) { ApplyCurrentCell(); };
    // Enter leaves a typed wage for the row's pay flag, which Space then ticks in its editor.
    MainGrid->AutoNext = true;
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        // Esc closes the window only while no cell editor is open; key is set to 0 so the grid
        // does nothing more with it.
        if (key == Qt::Key_Escape && !MainGrid->EditorMode()) {
            key = 0;
            close();
        }
    };
    connect(tbSave, &QAction::triggered, this, &TfrmSetPay::tbSaveClick);
    // The layout is taken as a vertical column, and the hint label goes just below SplitterTree.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(SplitterTree) + 1,
                         new QLabel(QStringLiteral("直接输入基本工资，回车后按空格键选中或取消“允许发工资”。"), this));
    FormCreate();
    resize(620, 560);
}

int TfrmSetPay::Employee(int gridRow) const
{
    // Grid row 1 is employee 0. Row 0 and any row past the last employee give -1.
    const int index = gridRow - 1;
    return index >= 0 && index < m_rows.size() ? index : -1;
}

int TfrmSetPay::CurrentColumn() const
{
    // Col() is a display position; ColIndex gives the logical column even after the saved layout
    // has moved it.
    return MainGrid->GridCols()[MainGrid->Col()]->ColIndex;
}

void TfrmSetPay::LoadRows()
{
    m_rows.clear();
    TClientDataSet *rows = DataModule1->QueryDataSet2;
    // The tree's root is no employee.
    if (OpenSqlIntoDataSet(QStringLiteral("select IndexID, CodeName, LongName, Emolument, Incumbency from AAAAADG "
                                          "where NodeSum = 0 and Deleted = 0 and SelfID <> %1 order by CodeName, IndexID")
                               .arg(SqlLiteral(knownid::kTreeRoot)),
                           rows)) {
        // If the query fails, m_rows stays empty, and the grid is still cleared and redrawn with
        // empty rows only.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TBaseWageRow row;
            row.IndexID = rows->FieldByName(QStringLiteral("IndexID")).AsInteger();
            row.Code = rows->FieldByName(QStringLiteral("CodeName")).AsString();
            row.Name = rows->FieldByName(QStringLiteral("LongName")).AsString();
            // The column keeps the cent-rounded amount as a binary number.
            row.SavedWage = Decimal::fromDouble(rows->FieldByName(QStringLiteral("Emolument")).AsFloat(), 2);
            // Only the value 1 counts as paid.
            row.SavedPaid = rows->FieldByName(QStringLiteral("Incumbency")).AsInteger() == 1;
            // The edited copies start equal to the saved ones, so Changed() stays false until the
            // operator edits the row.
            row.Wage = row.SavedWage;
            row.Paid = row.SavedPaid;
            m_rows.append(row);
        }
        rows->Close();
    }
    MainGrid->HideEditor();
    MainGrid->ClearGrid();
    // With 5 employees the grid gets 20 rows (19 + caption); with 30 it gets 31.
    MainGrid->SetRowCount(std::max<int>(kMinRows, int(m_rows.size())) + 1);
    for (int row = 1; row < MainGrid->RowCount(); ++row)
        ShowRow(row);
    // Focus goes to the first employee's wage cell, at wherever the layout has put that column.
    MainGrid->FocusCell(MainGrid->ColIndexToPos(cWage), 1, true);
}

void TfrmSetPay::ShowRow(int gridRow)
{
    const int index = Employee(gridRow);
    if (index < 0) {
        MainGrid->SetRowCells(gridRow, {});
        return;
    }
    const TBaseWageRow &row = m_rows[index];
    // The number column shows the grid row number, which equals the employee index + 1.
    MainGrid->SetRowCells(gridRow, {QString::number(gridRow), row.Code, row.Name, WageAmountText(row.Wage),
                                    row.Paid ? QStringLiteral("1") : QStringLiteral("0")});
}

void TfrmSetPay::ApplyCurrentCell()
{
    const int gridRow = MainGrid->Row();
    const int col = CurrentColumn();
    // Only the wage and flag columns carry data into m_rows; other columns are ignored.
    if (col != cWage && col != cPaid)
        return;
    const int index = Employee(gridRow);
    // Anything typed into a row with no employee is wiped, and nothing is stored.
    if (index < 0) {
        if (!MainGrid->Cells(col, gridRow).isEmpty()) {
            MainGrid->HideEditor();
            MainGrid->SetCells(col, gridRow, QString());
        }
        return;
    }
    TBaseWageRow &row = m_rows[index];
    const QString text = MainGrid->Cells(col, gridRow);
    if (col == cPaid) {
        row.Paid = text == QLatin1String("1");
        return;
    }
    QString typed = text.trimmed();
    if (typed.size() > kWageLength - 1)
        typed.truncate(kWageLength);
    const std::optional<Decimal> wage = ReadWageAmount(typed);
    // Text that is unreadable or negative shows the employee's current wage again. For example,
    // "abc" or "-5" restores the last accepted wage, while a valid amount is shown as
    // WageAmountText formats it.
    const QString shown = WageAmountText(wage && *wage >= Decimal() ? *wage : row.Wage);
    if (shown != text) {
        MainGrid->HideEditor();
        MainGrid->SetCells(cWage, gridRow, shown);
    }
    // The message comes after the cell has been restored, and row.Wage keeps its old value.
    if (!wage || *wage < Decimal()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("“%1”不是有效的基本工资，请输入不小于0的金额。").arg(text.trimmed()),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    row.Wage = *wage;
}

bool TfrmSetPay::tbSaveClick()
{
    // The cell being edited is applied first, so a value typed but not yet left is also saved.
    ApplyCurrentCell();
    for (TBaseWageRow &row : m_rows) {
        if (!row.Changed())
            continue;
        // A negative result means the server refused the row.
        int result = -1;
        try {
            DataModule1->GetAppServer().SaveBaseWage(row.IndexID, WageAmountText(row.Wage), row.Paid ? 1 : 0, result);
        } catch (const std::exception &) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("myok"),
                            QString(), QStringLiteral("error"));
            return false;
        }
        if (result < 0) {
            ShowMessageForm(QStringLiteral("错误"),
                            QStringLiteral("职员“%1”的基本工资没有保存（错误码 %2），可能该职员已被删除。").arg(row.Name).arg(result),
                            QStringLiteral("myok"), QString(), QStringLiteral("error"));
            return false;
        }
        // Once the saved copies match, Changed() is false, so closing will not ask about this row
        // again.
        row.SavedWage = row.Wage;
        row.SavedPaid = row.Paid;
    }
    return true;
}

void TfrmSetPay::closeEvent(QCloseEvent *event)
{
    ApplyCurrentCell();
    // Asked only after a change: the question says the data was changed. A save refused on
    // the way out keeps the window open with what is not yet saved.
    const bool changed = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const TBaseWageRow &r) { return r.Changed(); });
    // Answering yes returns "myok" and saves. A failed save keeps the window open. Answering no
    // closes without saving.
    if (changed
        && ShowMessageForm(QStringLiteral("提示"),
                           QStringLiteral("数据已经被更改，请选择在退出前是否保存数据？\r如果需要保存，请按[是]按钮，保存数据后再退出本模块；"
                                          "\r如果不需要保存，请按[否]按钮直接退出本模块。"),
                           QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
               == QLatin1String("myok")
        && !tbSaveClick()) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void TfrmSetPay::keyPressEvent(QKeyEvent *event)
{
    // Esc at window level closes the window, whether or not a change is pending; closeEvent still
    // asks about it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void ShowSetPay(QWidget *parent)
{
    auto *window = new TfrmSetPay;
    // The column layout is loaded before LoadRows, so the first focused wage cell uses the saved
    // positions.
    window->MainGrid->LoadColSetup();
    window->LoadRows();
    ShowMdiChild(window, parent);
}
