/*
 * Builds the window shared by the template manager and the template entry: a type grid in a group
 * box to the left of the line grid. Both grids are filled from server prepare operations called
 * with the window's mode. LoadTypes fills the types, picks one and loads its lines. After that, a
 * change of the current type row loads that type's lines through the connected lambda, but only
 * while m_switching is true; both loaders clear the flag while they rebuild. ShowLine writes a
 * line's cells and hidden values, LineOf reads them back into a TTemplateLine, and DuplicateRow
 * searches the hidden ids.
 */
#include "TemplateWindow.h"

#include "ClientDataSet.h"
#include "NumberRoutines.h"
#include "uDataModule1.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Both grids show at least this many rows: the base list gets it as its minimum, and LoadTypes
// pads the type grid to it.
constexpr int kMinRows = 18;
// Visible columns of the line grid. Use exists only when LineHeaders has at least nine entries,
// which the code checks as columnCount() > Use.
enum Column { RowNo, Code, Name, ClassName, ProcedureName, Price, Quantity, Amount, Use };

} // namespace

TTemplateWindow::TTemplateWindow(const QString &Mode, const QString &Caption, const QString &Title,
                                 const QStringList &TypeHeaders, const QStringList &LineHeaders, const QStringList &Commands,
                                 QWidget *parent)
    : TPieceWageList(Caption, Title, LineHeaders, kMinRows, Commands, parent), m_mode(Mode)
{
    GroupBox1 = new QGroupBox(QStringLiteral("模板类型"), this);
    NdxGrid = new QTableWidget(kMinRows, int(TypeHeaders.size()), GroupBox1);
    NdxGrid->setHorizontalHeaderLabels(TypeHeaders);
    NdxGrid->verticalHeader()->hide();
    NdxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NdxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NdxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    NdxGrid->horizontalHeader()->setStretchLastSection(true);
    NdxGrid->setColumnWidth(0, 50);
    NdxGrid->setColumnWidth(1, 110);
    // Column 0 of the line grid keeps the base's width; every later column gets 76.
    for (int col = 1; col < MainGrid->columnCount(); ++col)
        MainGrid->setColumnWidth(col, 76);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(NdxGrid);
    // The line grid leaves the base's vertical layout and comes back beside the type group, the
    // two sharing the width 1 to 3.
    m_layout->removeWidget(MainGrid);
    auto *body = new QHBoxLayout;
    body->addWidget(GroupBox1, 1);
    body->addWidget(MainGrid, 3);
    m_layout->addLayout(body);
    // The lambda takes only the new row; a row past the types yields type 0 and so an empty line
    // grid.
    connect(NdxGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_switching)
            LoadLines(TypeId(row));
    });
    resize(980, 520);
}

qint64 TTemplateWindow::TypeId(int row) const
{
    // The id sits in column 0 under UserRole + 1. A row with no item there gives 0, as do the rows
    // past the data after clearContents.
    const QTableWidgetItem *cell = NdxGrid->item(row, 0);
    return cell ? cell->data(Qt::UserRole + 1).toLongLong() : 0;
}

QString TTemplateWindow::ChosenTypeName() const
{
    // With no current row (-1) item returns null and the name is empty.
    const QTableWidgetItem *cell = NdxGrid->item(NdxGrid->currentRow(), 1);
    return cell ? cell->text() : QString();
}

void TTemplateWindow::LoadTypes(qint64 select)
{
    // Cleared so that setCurrentCell below does not also load lines through the lambda; the
    // explicit LoadLines call takes its place. The flag is set to true at the end whatever it was
    // before.
    m_switching = false;
    NdxGrid->clearContents();
    TClientDataSet rows;
    const bool any =
        OpenPrepared(rows, [this](IVornServerAllDisp &s, int &r) { s.PrepareWorkOrderTemplates(m_mode, r); }) >= 0;
    // Leaves one spare row past the data and never fewer than kMinRows: 25 types give 26 rows, 3
    // give 18. A failed or empty call gives 18.
    NdxGrid->setRowCount(std::max(kMinRows, (any ? rows.RecordCount() : 0) + 1));
    int chosen = 0, n = 0;
    // First is called only on an opened set; with any false the loop body never runs.
    for (any ? rows.First() : void(); any && !rows.Eof(); rows.Next(), ++n) {
        const qint64 id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        const bool used = rows.FieldByName(QStringLiteral("Use")).AsInteger() != 0;
        QStringList cells{rows.FieldByName(QStringLiteral("CodeName")).AsString(), rows.FieldByName(QStringLiteral("ShortName")).AsString()};
        // The status text goes into a third column only when the type grid was given one.
        if (NdxGrid->columnCount() > 2)
            cells << (used ? QStringLiteral("在用") : QStringLiteral("禁用"));
        for (int col = 0; col < cells.size(); ++col) {
            auto *cell = new QTableWidgetItem(cells[col]);
            cell->setForeground(used ? Qt::black : Qt::red);
            NdxGrid->setItem(n, col, cell);
        }
        NdxGrid->item(n, 0)->setData(Qt::UserRole + 1, id);
        // chosen stays 0, the first row, when select is 0 or not found. With no types that row is
        // empty, TypeId gives 0 and the line grid is emptied.
        if (id == select)
            chosen = n;
    }
    NdxGrid->setCurrentCell(chosen, 0);
    LoadLines(TypeId(chosen));
    m_switching = true;
}

void TTemplateWindow::LoadLines(qint64 typeId, qint64 select)
{
    // Kept and restored because the lambda calls this with the flag true and LoadTypes calls it
    // with the flag false. Restoring leaves LoadTypes' false in place until LoadTypes sets the
    // flag itself.
    const bool switching = m_switching;
    m_switching = false;
    TClientDataSet rows;
    // No type, or none of its lines: an empty grid.
    const bool any = typeId != 0
        && OpenPrepared(rows, [&](IVornServerAllDisp &s, int &r) { s.PrepareWorkOrderTemplateLines(typeId, m_mode, r); }) >= 0;
    // A type id of 0 skips the server call, so the grid is only cleared.
    ClearRows(any ? rows.RecordCount() : 0);
    int n = 0;
    for (any ? rows.First() : void(); any && !rows.Eof(); rows.Next(), ++n) {
        TTemplateLine line;
        line.EmployeeId = rows.FieldByName(QStringLiteral("PersonID")).AsString();
        line.EmployeeCode = rows.FieldByName(QStringLiteral("EUserCode")).AsString();
        line.EmployeeName = rows.FieldByName(QStringLiteral("EName")).AsString();
        line.ClassId = rows.FieldByName(QStringLiteral("KID")).AsInteger();
        line.ClassName = rows.FieldByName(QStringLiteral("KName")).AsString();
        line.ProcedureId = rows.FieldByName(QStringLiteral("OID")).AsInteger();
        line.ProcedureName = rows.FieldByName(QStringLiteral("OName")).AsString();
        line.Price = rows.FieldByName(QStringLiteral("cost")).AsFloat();
        line.Quantity = rows.FieldByName(QStringLiteral("Quantity")).AsFloat();
        line.Status = rows.FieldByName(QStringLiteral("Use")).AsInteger() != 0 ? QStringLiteral("在用") : QStringLiteral("禁用");
        const qint64 id = rows.FieldByName(QStringLiteral("IndexID")).AsInteger();
        // Row n shows number n + 1. The line's IndexID becomes the marker in hidden column 5, and
        // that marker is what makes LineRow true.
        ShowLine(n, n + 1, line, typeId, id);
        // As delivered, not recomputed.
        MainGrid->item(n, Amount)->setText(PlainNumber(rows.FieldByName(QStringLiteral("SumTo")).AsFloat()));
        // When no row matches select, the loop moves no current cell.
        if (id == select)
            MainGrid->setCurrentCell(n, 0);
    }
    m_switching = switching;
}

void TTemplateWindow::ShowLine(int row, int number, const TTemplateLine &line, qint64 typeId, const QVariant &marker)
{
    // The price is written plainly and the quantity with kind 1. The amount is computed as price
    // times quantity (2.5 and 4 give 10) and formatted with kind 3.
    QStringList cells{QString::number(number), line.EmployeeCode, line.EmployeeName, line.ClassName, line.ProcedureName,
                      PlainNumber(line.Price), FloatToStrKind(1, line.Quantity), FloatToStrKind(3, line.Price * line.Quantity)};
    // Any status other than 禁用 counts as in use, and a disabled line is drawn in red.
    const bool disabled = line.Status == QLatin1String("禁用");
    if (MainGrid->columnCount() > Use)
        cells << (disabled ? QStringLiteral("禁用") : QStringLiteral("在用"));
    // The hidden values go in the order 1 .. 5 of the header's list: type id, employee tree id,
    // class id, procedure id, marker.
    SetRow(row, cells, {typeId, line.EmployeeId, line.ClassId, line.ProcedureId, marker}, disabled ? Qt::red : Qt::black);
    // Only the quantity is typed in (where the grid lets cells be edited at all).
    for (int col = 0; col < cells.size(); ++col)
        if (col != Quantity)
            MainGrid->item(row, col)->setFlags(MainGrid->item(row, col)->flags() & ~Qt::ItemIsEditable);
}

// Rebuilds a line from the row: ids from hidden columns 2 to 4, names and numbers from the visible
// cells; the type id and marker are not read. The status is 禁用 only when the Use column exists and
// shows it.
TTemplateLine TTemplateWindow::LineOf(int row) const
{
    TTemplateLine line;
    line.EmployeeId = Hidden(row, 2).toString();
    line.ClassId = Hidden(row, 3).toLongLong();
    line.ProcedureId = Hidden(row, 4).toLongLong();
    line.EmployeeCode = Cell(row, Code);
    line.EmployeeName = Cell(row, Name);
    line.ClassName = Cell(row, ClassName);
    line.ProcedureName = Cell(row, ProcedureName);
    line.Price = StrToFloatKind(3, Cell(row, Price));
    line.Quantity = StrToFloatKind(1, Cell(row, Quantity));
    // A quantity that reads as 0 becomes 1, so a cell holding "0" yields quantity 1.
    if (line.Quantity == 0)
        line.Quantity = 1;
    line.Status = MainGrid->columnCount() > Use && Cell(row, Use) == QLatin1String("禁用") ? QStringLiteral("禁用")
                                                                                            : QStringLiteral("在用");
    return line;
}

int TTemplateWindow::DuplicateRow(const TTemplateLine &line, int except) const
{
    // Rows without a marker are skipped and the class id is not compared; the first match wins. An
    // except of -1 checks every row.
    for (int row = 0; row < MainGrid->rowCount(); ++row)
        if (row != except && LineRow(row) && Hidden(row, 2).toString() == line.EmployeeId
            && Hidden(row, 4).toLongLong() == line.ProcedureId)
            return row;
    return -1;
}

void TTemplateWindow::SelectRow(int row)
{
    MainGrid->setCurrentCell(row, 0);
}
