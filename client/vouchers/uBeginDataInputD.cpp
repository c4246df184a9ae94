/*
 * Lists the auxiliary opening rows of one subject and lets the user add, change or delete them.
 * The constructor rewires the toolbar, builds columns from the subject's flags and loads the rows
 * from InitialBalanceRequest 'P' into QueryExDataSet. Grid row n shows record n, and CurrentRow
 * relies on that to rebuild a TAuxOpeningRow for the dialog. Add, Edit, Delete, double-click and
 * Enter all go through EditAuxOpeningRow, which opens the dialog or writes a deletion, then sets
 * Changed and reloads. EditAuxOpeningRows runs the window modally and reports Changed.
 */
#include "uBeginDataInputD.h"

#include "NumberRoutines.h"
#include "OpeningRows.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uBeginData5.h"
#include "uMessageForm.h"

#include <algorithm>
#include <iterator>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Indexed by flag position 0 to 5. Entry 0 is the header used when foreign columns show, entry 1
// the header without them, and entry 2 the dataset field whose value fills the column.
const QString kHint = QStringLiteral("提示");

// Name columns per flag position: header with foreign currency, header without, the row's
// name column.
const char *const kItemColumns[][3] = {{"部  门;名  称", "部门名称", "dtypename"},
                                       {"往来单位;名称（供应商）", "往来单位名称（供应商）", "btypename"},
                                       {"职  员;姓  名", "职员姓名", "etypename"},
                                       {"往来单位;名称（客户）", "往来单位名称（客户）", "clientname"},
                                       {"项  目;名  称", "项目名称", "mtypename"},
                                       {"期  初;数  量", "期初数量", "Quantity"}};
// These five headings fill the amount pairs in this order. LoadAuxOpeningRows must append cells in
// the same order.
const char *const kAmountHeads[] = {"年初余额", "期初余额", "本年借方累计发生额", "本年贷方累计发生额", "本年损益累计发生额"};

} // namespace

TFrmBeginData_InputD::TFrmBeginData_InputD(const QString &subjectId, const QString &subjectName, const QString &direction,
                                           const QString &flags, int auxCount, const QString &projectClass, int foreign,
                                           const QString &currencyName, const QString &currencyCode, QWidget *parent)
    : TfrmBaseQueryForm(parent), m_id(subjectId), m_name(subjectName), m_direction(direction), m_flags(flags),
      m_projectClass(projectClass), m_currencyName(currencyName), m_currencyCode(currencyCode), m_auxCount(auxCount),
      m_foreign(foreign)
{
    setWindowTitle(QStringLiteral("账务初始数据录入"));
    lblCaption->setText(QStringLiteral("账务初始数据录入"));
    QueryExDataSet = new TQueryDataSet(this);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(pnlTitle) + 1, lblHint);
    for (QAction *item : {tbAdd, tbEdit, tbDel, tbSelect})
        item->setVisible(true);
    tbSelect->setText(QStringLiteral("确定"));
    // Removing the base form's connections to this form stops its own handlers from running as
    // well. The replacements call the base click handlers explicitly before doing their own work.
    tbEdit->disconnect(this);
    tbDel->disconnect(this);
    tbAdd->disconnect(this);
    tbSelect->disconnect(this);
    connect(tbAdd, &QAction::triggered, this, [this] {
        TfrmBaseQueryForm::tbAddClick();
        EditAuxOpeningRow(QLatin1Char('I'));
    });
    connect(tbEdit, &QAction::triggered, this, &TFrmBeginData_InputD::tbEditClick);
    connect(tbDel, &QAction::triggered, this, &TFrmBeginData_InputD::tbDelClick);
    connect(tbSelect, &QAction::triggered, this, &TFrmBeginData_InputD::tbSelectClick);
    connect(MainGrid, &TStringExGrid::OnDblClick, this,
            [this] { EditAuxOpeningRow(RowIsEmpty() ? QLatin1Char('I') : QLatin1Char('U')); });
    MainGrid->installEventFilter(this);
    FormCreate();

    SetupAuxOpeningGrid();
    MainGrid->LoadColSetup();
    // Queued events run between building the columns and loading the rows.
    QApplication::processEvents();
    LoadAuxOpeningRows();
    lblHint->setText(foreign == 1 ? QStringLiteral("（科目全名：") + subjectName + QStringLiteral("）    使用的外币币种：")
                                        + currencyCode + QLatin1Char('|') + currencyName
                                  : QStringLiteral("（科目全名：") + subjectName + QStringLiteral("）"));
    // Once the books are opened, the Add, Edit and Delete actions are disabled.
    if (SetState::BooksOpened())
        for (QAction *item : {tbAdd, tbEdit, tbDel})
            item->setEnabled(false);
}

// Column 0 holds the row number, columns 1 to k hold the item names, and a local/foreign pair
// follows for each amount heading, so there are k + 11 columns. With k = 2 there are 13 columns,
// and the pairs sit at 3/4, 5/6, 7/8, 9/10 and 11/12. Flags beyond the first k that are on get no
// column.
void TFrmBeginData_InputD::SetupAuxOpeningGrid()
{
    const bool foreign = m_foreign == 1 && GetSysOption(SetOption::ForeignCurrency);
    const int k = m_auxCount;
    MainGrid->SetColCount(k + 11);
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("行号"));
    MainGrid->GridCols()[0]->Alignment = taCenter;
    int c = 1;
    for (int flag = 0; flag < 6 && c <= k; ++flag) {
        if (!FlagOn(m_flags, flag))
            continue;
        TGridCol *col = MainGrid->GridCols()[c++];
        col->SetCaption(QString::fromUtf8(kItemColumns[flag][foreign ? 0 : 1]));
        col->Alignment = taLeftJustify;
        if (flag == 5)
            col->SetDataTypePro(dpDecimal);
    }
    for (int i = 0; i < 5; ++i) {
        TGridCol *local = MainGrid->GridCols()[k + 1 + 2 * i];
        TGridCol *other = MainGrid->GridCols()[k + 2 + 2 * i];
        const QString head = QString::fromUtf8(kAmountHeads[i]);
        for (TGridCol *col : {local, other}) {
            col->SetDataTypePro(dpCurrency);
            col->Alignment = taRightJustify;
        }
        if (foreign) {
            local->SetCaption(head + QStringLiteral("|本币"));
            other->SetCaption(head + QStringLiteral("|外币"));
        } else {
            local->SetCaption(head);
            // Without foreign currency, each pair's foreign column is hidden in place. This keeps
            // the cell positions the same in both layouts.
            HideColumnInPlace(*MainGrid, k + 2 + 2 * i);
        }
    }
    MainGrid->SetRowCount(18);
}

void TFrmBeginData_InputD::LoadAuxOpeningRows()
{
    MainGrid->ClearGrid();
    // A failed request leaves an empty grid of 18 rows.
    if (!InitialBalanceRequest(QLatin1Char('P'), m_id, QString(), *QueryExDataSet)) {
        MainGrid->SetRowCount(18);
        return;
    }
    int n = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        ++n;
        const TClientDataSet &ds = *QueryExDataSet;
        // Cells follow the column layout exactly: the number, then one name per set flag, then the
        // year-start, opening, debit, lend and P&L pairs.
        QStringList cells{QString::number(n)};
        for (int flag = 0; flag < 6; ++flag) {
            if (!FlagOn(m_flags, flag))
                continue;
            const QString field = QString::fromUtf8(kItemColumns[flag][2]);
            cells << (flag == 5 ? FloatToStrKind(1, ds.FieldByName(field).AsFloat()) : ds.FieldByName(field).AsString());
        }
        const TOpeningFigures local = TOpeningFigures::Read(ds);
        const TOpeningFigures other = TOpeningFigures::Read(ds, QStringLiteral("w"));
        const auto money = [](const Decimal &v) { return DecimalToStrKind(3, v); };
        cells << money(local.YearStart(m_direction)) << money(other.YearStart(m_direction)) << money(local.Opening(m_direction))
              << money(other.Opening(m_direction)) << money(local.Debit) << money(other.Debit) << money(local.Lend)
              << money(other.Lend) << money(local.DebitLend) << money(other.DebitLend);
        MainGrid->SetRowCells(n, cells);
    }
    // The grid always keeps room after the data, so there is a blank row for inserting by
    // double-click or Enter. Twenty records give 22 rows, and three records give 18.
    MainGrid->SetRowCount(std::max(18, n + 2));
}

bool TFrmBeginData_InputD::RowIsEmpty() const
{
    const int row = MainGrid->Row();
    // The header row, or a row whose number cell is blank, counts as empty.
    return row < 1 || MainGrid->Cells(0, row).trimmed().isEmpty();
}

// On an empty row only the subject and its direction are set, and RowID stays 0. Otherwise the
// dataset is moved to the record whose number equals the grid row, and the direction is taken from
// that record.
TAuxOpeningRow TFrmBeginData_InputD::CurrentRow() const
{
    TAuxOpeningRow row;
    row.SubjectID = m_id;
    row.Direction = m_direction;
    if (RowIsEmpty())
        return row;
    QueryExDataSet->SetRecNo(MainGrid->Row());
    const TClientDataSet &ds = *QueryExDataSet;
    const auto text = [&](const char *name) { return ds.FieldByName(QLatin1String(name)).AsString(); };
    row.RowID = ds.FieldByName(QStringLiteral("hstypeid")).AsInteger();
    row.Direction = text("direction");
    row.DeptID = text("BranchID");
    row.SupplierID = text("ClientID");
    row.EmployeeID = text("PersonID");
    row.CustomerID = text("client2id");
    row.ProjectID = text("ItemsID");
    row.DeptName = text("dtypename");
    row.SupplierName = text("btypename");
    row.EmployeeName = text("etypename");
    row.CustomerName = text("clientname");
    row.ProjectName = text("mtypename");
    row.Quantity = ds.FieldByName(QStringLiteral("Quantity")).AsFloat();
    const TOpeningFigures local = TOpeningFigures::Read(ds), other = TOpeningFigures::Read(ds, QStringLiteral("w"));
    // The order of the figures matches TAuxOpeningRow::Figures: the five local figures, then the
    // same five in foreign currency.
    const Decimal figures[10] = {local.Debit, local.Lend, local.DebitTTL, local.LendTTL, local.DebitLend,
                                 other.Debit, other.Lend, other.DebitTTL, other.LendTTL, other.DebitLend};
    std::copy(std::begin(figures), std::end(figures), row.Figures);
    return row;
}

void TFrmBeginData_InputD::EditAuxOpeningRow(QChar mode)
{
    TAuxOpeningRow row = CurrentRow();
    // A deletion writes a row carrying only the id, the subject and four single-space ids. A
    // refused write returns without marking a change or reloading.
    if (mode == QLatin1Char('D')) {
        TAuxOpeningRow gone;
        gone.RowID = row.RowID;
        gone.SubjectID = m_id;
        gone.DeptID = gone.SupplierID = gone.EmployeeID = gone.CustomerID = QStringLiteral(" ");
        if (!WriteAuxOpeningRow(mode, gone))
            return;
    } else {
        // Whether the dialog saved or not, the window marks a change and reloads.
        ShowAuxOpeningRowDialog(row, m_name, m_flags, m_projectClass, mode, m_foreign, m_currencyName, m_currencyCode, this);
    }
    Changed = true;
    LoadAuxOpeningRows();
}

void TFrmBeginData_InputD::tbEditClick()
{
    // The base handler runs first. An empty row is then refused with a message.
    TfrmBaseQueryForm::tbEditClick();
    if (RowIsEmpty()) {
        ShowMessageForm(kHint, QStringLiteral("该行数据不能被修改！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    EditAuxOpeningRow(QLatin1Char('U'));
}

void TFrmBeginData_InputD::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (RowIsEmpty()) {
        ShowMessageForm(kHint, QStringLiteral("该行数据不能被删除！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    // The delete runs only if the confirmation answer is "myok".
    if (ShowMessageForm(kHint, QStringLiteral("数据删除后不能恢复，请确认删除！"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        == QLatin1String("myok"))
        EditAuxOpeningRow(QLatin1Char('D'));
}

void TFrmBeginData_InputD::tbSelectClick()
{
    // Changed is set even when nothing was edited.
    Changed = true;
    close();
}

bool TFrmBeginData_InputD::eventFilter(QObject *watched, QEvent *event)
{
    // On the grid, Enter inserts on an empty row and edits a filled one. Escape closes the window.
    if (watched == MainGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditAuxOpeningRow(RowIsEmpty() ? QLatin1Char('I') : QLatin1Char('U'));
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

bool EditAuxOpeningRows(const QString &SubjectID, const QString &SubjectName, const QString &Direction,
                        const QString &Flags, int AuxCount, const QString &ProjectClassID, int Foreign,
                        const QString &CurrencyName, const QString &CurrencyCode, QWidget *parent)
{
    TFrmBeginData_InputD form(SubjectID, SubjectName, Direction, Flags, AuxCount, ProjectClassID, Foreign, CurrencyName,
                              CurrencyCode, parent);
    // The form is a stack object, so deleting it on close would destroy it a second time. Changed
    // is still readable after exec returns.
    form.setAttribute(Qt::WA_DeleteOnClose, false);   // a modal list here, owned by this frame
    form.exec();
    return form.Changed;
}
