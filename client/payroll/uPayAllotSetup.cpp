/*
 * Edits how the month's wage cost is allocated: a manual or by-employee mode and, for each
 * employee, the cost subject with its auxiliary ids and quantities. Load builds one grid row per
 * listed employee, then lays the stored set-up rows and the stored mode over them. ChooseSubject
 * edits a row through the subject picker and the auxiliary dialog, and tbSaveClick checks the rows
 * and sends the mode and rows to the server in one call. Saved follows every change, so closing
 * can ask before edits are lost, and ShowPayAllotSetup applies the column layout and runs Load
 * before the window shows.
 */
#include "uPayAllotSetup.h"

#include "PieceWageReport.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "WireClient.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Data rows the grid keeps even with fewer employees; row 0 is the header, so the grid starts at
// kMinRows + 1 rows and Load grows it past that, one row per extra employee.
constexpr int kMinRows = 15;
constexpr int kQuantityDecimals = 4;

// Quantities from the auxiliary dialog are stored at the fixed scale of kQuantityDecimals places.
QString QuantityText(const Decimal &qty)
{
    return qty.rescaled(kQuantityDecimals).toString();
}

} // namespace

TPayAllotSetup::TPayAllotSetup(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("职员费用分配设置"));
    lblCaption->setText(QStringLiteral("职员费用分配设置"));
    tbSave->setVisible(true);
    auto *modes = new QHBoxLayout;
    modes->setContentsMargins(6, 3, 6, 3);
    rb1 = new QRadioButton(QStringLiteral("手工分配"), this);
    rb2 = new QRadioButton(QStringLiteral("按员工分配"), this);
    modes->addWidget(rb1);
    modes->addWidget(rb2);
    modes->addStretch();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The mode buttons go into the base form's column just above SplitterTree; the static_cast
    // needs that layout to be a QVBoxLayout.
    column->insertLayout(column->indexOf(SplitterTree), modes);
    SetUpGrid();
    // The subject column takes a choice in by-employee mode only (ChooseSubject).
    for (QRadioButton *mode : {rb1, rb2})
        connect(mode, &QRadioButton::clicked, this, [this] { Saved = false; });
    connect(tbSave, &QAction::triggered, this, &TPayAllotSetup::tbSaveClick);
    // A double click chooses only on the subject column, while Enter in OnKeyDown chooses from any
    // column of the current row.
    connect(MainGrid, &TStringExGrid::OnDblClick, this, [this] {
        if (MainGrid->Col() == cSubject)
            ChooseSubject(MainGrid->Row(), false);
    });
    connect(MainGrid, &TStringExGrid::OnMouseDown, this, [this] {
        // std::exchange sets ManualNoteShown and returns its old value, so in manual mode the note
        // shows on the first click only, until a successful save clears the flag.
        if (rb1->isChecked() && !std::exchange(ManualNoteShown, true))
            ShowMessageForm(QStringLiteral("提示"), QStringLiteral("选择手工操作,列表中数据将不能操作."), QStringLiteral("myok"), QString(),
                            QString());
    });
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            // byEnter true lets ChooseSubject empty the kept auxiliary values when the subject
            // changes.
            ChooseSubject(MainGrid->Row(), true);
        } else if (key == Qt::Key_Escape) {
            key = 0;
            close();
        }
    };
    FormCreate();
    resize(620, 520);
}

void TPayAllotSetup::SetUpGrid()
{
    const QStringList captions{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工资费用分配科目"),
                               QStringLiteral("PersonID"), QStringLiteral("AccountID"), QStringLiteral("ClientID"), QStringLiteral("EType"),
                               QStringLiteral("ProjectID"), QStringLiteral("ItemsID"), QStringLiteral("DebitQty"), QStringLiteral("LendQty"),
                               QStringLiteral("SumTo")};
    // The captions follow the Column enum one for one, thirteen entries for cColumns, and
    // captions[col] is read for every column, so the list and the enum must stay the same length.
    MainGrid->SetColCount(cColumns);
    for (int col = 0; col < cColumns; ++col) {
        MainGrid->GridCols()[col]->SetCaption(captions[col]);
        // Every column from cPersonID on is flagged IsSystemID; only the four columns before it
        // are given widths below.
        MainGrid->GridCols()[col]->IsSystemID = col >= cPersonID;
    }
    // Cells, not rows: Enter and a double click choose the current row's subject.
    MainGrid->SetOptions(MainGrid->Options() & ~TGridOptions(goRowSelect));
    MainGrid->SetDrawFooter(false);
    MainGrid->AutoColWidth = false;
    const std::pair<int, int> widths[] = {{cNo, 40}, {cName, 120}, {cDept, 140}, {cSubject, 280}};
    for (const auto &[col, width] : widths)
        MainGrid->SetColWidths(col, width);
    MainGrid->SetRowCount(kMinRows + 1);
}

QString TPayAllotSetup::Cell(int row, int col) const
{
    return MainGrid->Cells(col, row).trimmed();
}

// Counts the rows from 1 down to the first blank cNo; for example, numbers in rows 1 to 3 and a
// blank row 4 give 3, whatever later rows hold. Load numbers every employee it lists, so this is
// the number of rows Load filled.
int TPayAllotSetup::Employees() const
{
    int rows = 0;
    while (rows + 1 < MainGrid->RowCount() && !Cell(rows + 1, cNo).isEmpty())
        ++rows;
    return rows;
}

void TPayAllotSetup::Load()
{
    // ClearGrid and the reset to kMinRows + 1 drop the rows that an earlier, longer load added.
    MainGrid->ClearGrid();
    MainGrid->SetRowCount(kMinRows + 1);
    QHash<QString, int> rowOf;
    // Lists the leaf, undeleted employees other than '00000', in OrderNo then SelfID order; the
    // department reads 无 when BranchID is empty or matches no AAAAABS row.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select e.SelfID, e.LongName, case when e.BranchID = '' then '无' else coalesce(d.LongName, '无') end as DeptName "
                           "from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID "
                           "where e.NodeSum = 0 and e.Deleted = 0 and e.SelfID <> '00000' order by e.OrderNo, e.SelfID"))) {
        int row = 0;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // row is pre-incremented from 0, so the first employee lands on row 1; past row
            // kMinRows the grid grows by one row for each further employee.
            if (++row >= MainGrid->RowCount())
                MainGrid->SetRowCount(row + 1);
            const QString id = rows->FieldByName(QStringLiteral("SelfID")).AsString();
            MainGrid->SetCells(cNo, row, QString::number(row));
            MainGrid->SetCells(cName, row, rows->FieldByName(QStringLiteral("LongName")).AsString());
            MainGrid->SetCells(cDept, row, rows->FieldByName(QStringLiteral("DeptName")).AsString());
            MainGrid->SetCells(cPersonID, row, id);
            // rowOf ties each employee id to its row so the set-up rows below can be placed by
            // PersonID.
            rowOf.insert(id, row);
        }
        rows->Close();
    }
    if (TClientDataSet *rows = OpenReportRows(QStringLiteral(
            "select PersonID, AccountID, AccountNAME, ClientID, EType, ProjectID, ItemsID, DebitQty, LendQty, SumTo from AAAAAIU"))) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto found = rowOf.constFind(rows->FieldByName(QStringLiteral("PersonID")).AsString().trimmed());
            // A set-up row whose PersonID matches no listed employee is skipped, so the next save
            // does not send it back.
            if (found == rowOf.cend())
                continue;
            const int row = *found;
            MainGrid->SetCells(cSubject, row, rows->FieldByName(QStringLiteral("AccountNAME")).AsString());
            const std::pair<int, const char *> fields[] = {{cAccountID, "AccountID"}, {cClientID, "ClientID"}, {cEType, "EType"},
                                                           {cProjectID, "ProjectID"}, {cItemsID, "ItemsID"}};
            for (const auto &[col, field] : fields)
                MainGrid->SetCells(col, row, rows->FieldByName(QLatin1String(field)).AsString().trimmed());
            MainGrid->SetCells(cDebitQty, row, FieldAmount(*rows, QStringLiteral("DebitQty")).toString());
            MainGrid->SetCells(cLendQty, row, FieldAmount(*rows, QStringLiteral("LendQty")).toString());
            // SumTo is only shown; tbSaveClick sends the eight id and quantity columns.
            MainGrid->SetCells(cSumTo, row, FieldAmount(*rows, QStringLiteral("SumTo")).toString());
        }
        rows->Close();
    }
    // The mode from the last save; tbSaveClick compares against it to spot a repeated manual save.
    StoredMode = SetState::Text(QStringLiteral("PayAllotSetup")).trimmed();
    // Only "0" is manual here; an empty value, before the first save, offers by employee.
    QRadioButton *stored = StoredMode == QLatin1String("0") ? rb1 : rb2;
    stored->setChecked(true);
    // setChecked emits toggled but not clicked, so the mode lambdas don't run and the freshly
    // loaded window counts as saved.
    Saved = true;
}

void TPayAllotSetup::ChooseSubject(int row, bool byEnter)
{
    // Works only in by-employee mode and only on rows 1 to Employees(); blank rows past the list
    // take no subject.
    if (!rb2->isChecked() || row < 1 || row > Employees())
        return;
    TAccBaseArray chosen;
    // The row's current subject name goes to the picker. Cancelling, or choosing nothing, leaves
    // the row as it was.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QStringLiteral("00000"), Cell(row, cSubject), 256, chosen) || chosen.isEmpty())
        return;
    const QString subject = chosen.first().SelfID;
    // Aux carries the last dialog's values from row to row. Choosing a subject other than the
    // row's own by Enter starts the dialog empty; a double click, or the same subject, reuses the
    // kept values.
    if (byEnter && subject != Cell(row, cAccountID))
        Aux = TAsstAcnt();
    MainGrid->SetCells(cSubject, row, chosen.first().LongName);
    MainGrid->SetCells(cAccountID, row, subject);
    // The subject is written before the auxiliary step, so if that dialog is cancelled the row
    // keeps the new subject together with its earlier auxiliary cells.
    Saved = false;
    if (!SubjectHasAuxItems(subject) || !EditAuxiliaryItems(subject, true, false, Aux, 0))
        return;
    // The dialog's fields fill the id columns in this pairing: UnitID, EmpID, DeptID and ProjectID
    // go into ClientID, EType, ProjectID and ItemsID.
    MainGrid->SetCells(cClientID, row, Aux.UnitID);
    MainGrid->SetCells(cEType, row, Aux.EmpID);
    MainGrid->SetCells(cProjectID, row, Aux.DeptID);
    MainGrid->SetCells(cItemsID, row, Aux.ProjectID);
    // The quantity, at four decimals, goes into one quantity column chosen by Aux.Direction, and
    // the other column becomes 0, so a row never holds both.
    const bool debit = Aux.Direction == QLatin1Char('d');
    MainGrid->SetCells(debit ? cLendQty : cDebitQty, row, QuantityText(Aux.Qty));
    MainGrid->SetCells(debit ? cDebitQty : cLendQty, row, QStringLiteral("0"));
}

bool TPayAllotSetup::tbSaveClick()
{
    const bool byEmployee = rb2->isChecked();
    const int employees = Employees();
    // By employee, every employee row needs a subject id; the first row without one is focused and
    // nothing is sent.
    if (byEmployee)
        for (int row = 1; row <= employees; ++row)
            if (Cell(row, cAccountID).isEmpty()) {
                ShowMessageForm(QStringLiteral("提示"), QStringLiteral("在按员工分配的情况下，需要为每个员工分配会计科目."),
                                QStringLiteral("myok"), QString(), QString());
                MainGrid->FocusCell(cSubject, row, true);
                return false;
            }
    const QString mode = byEmployee ? QStringLiteral("1") : QStringLiteral("0");
    // A manual save while manual is already stored is refused as no change, but a by-employee save
    // is sent even when the mode is unchanged.
    if (!byEmployee && mode == StoredMode) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("没有改变设置."), QStringLiteral("myok"), QString(), QString());
        return false;
    }
    QString rows;
    // Each employee becomes one newline-ended line of eight tab-separated cells, the ids first and
    // then DebitQty and LendQty; manual mode sends an empty string.
    for (int row = 1; byEmployee && row <= employees; ++row) {
        QStringList cells;
        for (const int col : {cPersonID, cAccountID, cClientID, cEType, cProjectID, cItemsID, cDebitQty, cLendQty})
            cells << Cell(row, col);
        rows += cells.join(u'\t') + u'\n';
    }
    QString reason;
    // result starts at -1, so if a ServerError is thrown before result is set the save still
    // counts as failed, and the error's text is added to the message.
    int result = -1;
    try {
        DataModule1->GetAppServer().SavePayAllotSetup(byEmployee ? 1 : 0, rows, result);
    } catch (const wire::ServerError &e) {
        reason = e.text();
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("提示"),
                        reason.isEmpty() ? QStringLiteral("费用分配数据保存失败.") : QStringLiteral("费用分配数据保存失败.\n%1").arg(reason),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    StoredMode = mode;
    for (int row = employees + 1; row < MainGrid->RowCount(); ++row)
        MainGrid->SetCells(cSubject, row, QString());
    Saved = true;
    // Arms the manual-mode note again for the next click.
    ManualNoteShown = false;
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("费用分配数据保存成功."), QStringLiteral("myok"), QString(), QString());
    return true;
}

void TPayAllotSetup::closeEvent(QCloseEvent *event)
{
    // With unsaved changes, closing asks first, and any answer other than myok ignores the event
    // and keeps the window open. Escape from the window or from the grid reaches this through
    // close().
    if (!Saved
        && ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据已经更改,但没有保存,是否退出？"), QStringLiteral("myokcancel"),
                           QString(), QString())
               != QLatin1String("myok")) {
        event->ignore();
        return;
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void TPayAllotSetup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void ShowPayAllotSetup(int functionId, QWidget *parent)
{
    Q_UNUSED(functionId);
    // functionId is ignored. The window is built without a parent and ShowMdiChild places it under
    // parent; the saved column layout is applied before Load fills the grid.
    auto *window = new TPayAllotSetup;
    window->MainGrid->LoadColSetup();
    window->Load();
    ShowMdiChild(window, parent);
}
