#include "uPayAllot.h"

#include "AccountingPeriods.h"
#include "NumberRoutines.h"
#include "PayAllotFigures.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "ServerParams.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uSelectDate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int kManualLines = 14;
constexpr int kMinEmployeeRows = 15;
const QString kNoSubject = QStringLiteral("NULL");

QTableWidget *NewGrid(QWidget *parent, int columns, const QStringList &captions, int stretch)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setHorizontalHeaderLabels(captions);
    for (int col = int(captions.size()); col < columns; ++col)
        grid->hideColumn(col);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    grid->setColumnWidth(0, 50);
    return grid;
}

void SetCell(QTableWidget &grid, int row, int col, const QString &text, bool editable = false)
{
    auto *cell = new QTableWidgetItem(text);
    if (!editable)
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid.setItem(row, col, cell);
}

// Rows numbered from 1, every cell empty and read-only.
void ResetRows(QTableWidget &grid, int rows)
{
    grid.clearContents();
    grid.setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < grid.columnCount(); ++col)
            SetCell(grid, row, col, QString());
}

// Amounts agree when they differ by less than 0.001.
bool Differ(const Decimal &a, const Decimal &b)
{
    const Decimal d = a - b;
    return (d < Decimal() ? -d : d) >= Decimal(1, 3);
}

QString Amount(const Decimal &d)
{
    return WageAmountText(d);
}

void Say(const QString &caption, const QString &text, const QString &icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

} // namespace

TfmPayAllot::TfmPayAllot(QWidget *parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("工资费用分配"));
    auto *layout = new QVBoxLayout(this);
    const QList<QPushButton *> bar = AddToolbarAndTitle(this, layout,
                                                        {QStringLiteral("凭证"), QStringLiteral("重新分配"), QStringLiteral("期间"),
                                                         QStringLiteral("部门查看"), QStringLiteral("科目查看"), QStringLiteral("退出")},
                                                        QStringLiteral("工资费用分配"));
    tbBillMode = bar[0];
    tbDel = bar[1];
    tbDate = bar[2];
    tbStock = bar[3];
    tbJob = bar[4];
    tbExit = bar[5];
    auto *head = new QFormLayout;
    lblYM = new QLabel(this);
    head->addRow(lblYM);
    DatePicker = new QDateEdit(this);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    head->addRow(QStringLiteral("制单日期："), DatePicker);
    OpEdit = new QLineEdit(this);
    OpEdit->setReadOnly(true);
    OpEdit->installEventFilter(this);
    head->addRow(QStringLiteral("经 办 人："), OpEdit);
    layout->addLayout(head);

    auto *debit = new QGroupBox(QStringLiteral("工资分配科目(借方)"), this);
    auto *debitLayout = new QVBoxLayout(debit);
    MainGrid1 = NewGrid(debit, eColumns, {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("分配科目"), QStringLiteral("金额")},
                        eSubject);
    MainGrid2 = NewGrid(debit, sColumns, {QStringLiteral("序号"), QStringLiteral("分配科目"), QStringLiteral("金额")}, sSubject);
    MainGrid3 = NewGrid(debit, dColumns,
                        {QStringLiteral("序号"), QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("金额")}, dName);
    for (QTableWidget *grid : {MainGrid1, MainGrid2, MainGrid3})
        debitLayout->addWidget(grid);
    MainGrid2->installEventFilter(this);
    // The amount is typed straight over its cell.
    MainGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(debit, 3);
    auto *credit = new QGroupBox(QStringLiteral("工资分配科目(贷方)"), this);
    auto *creditLayout = new QVBoxLayout(credit);
    MainGrid4 = NewGrid(credit, cColumns, {QStringLiteral("序号"), QStringLiteral("科目名称"), QStringLiteral("金额")}, cName);
    creditLayout->addWidget(MainGrid4);
    layout->addWidget(credit, 2);

    connect(tbBillMode, &QPushButton::clicked, this, &TfmPayAllot::tbBillModeClick);
    connect(tbDel, &QPushButton::clicked, this, &TfmPayAllot::tbDelClick);
    connect(tbDate, &QPushButton::clicked, this, &TfmPayAllot::tbDateClick);
    connect(tbStock, &QPushButton::clicked, this, [this] { ShowDebit(Shown == MainGrid3 ? MainGrid1 : MainGrid3); });
    connect(tbJob, &QPushButton::clicked, this, [this] { ShowDebit(Shown == MainGrid2 ? MainGrid1 : MainGrid2); });
    connect(tbExit, &QPushButton::clicked, this, &QWidget::close);
    // A typed amount is shown at the amount places once it is left.
    connect(MainGrid2, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (col != sAmount || ByEmployee)
            return;
        const std::optional<Decimal> amount = ReadWageAmount(Cell(*MainGrid2, row, col));
        if (amount && !Cell(*MainGrid2, row, col).isEmpty() && Amount(*amount) != MainGrid2->item(row, col)->text())
            MainGrid2->item(row, col)->setText(Amount(*amount));
    });
    connect(MainGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == sSubject)
            PickSubject(row);
    });
    DatePicker->setDate(DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate());
    // The whole window follows this one reading of the mode.
    ByEmployee = GetServerParam(QStringLiteral("PayAllotSetup")).trimmed() == QLatin1String("1");
    tbStock->setVisible(ByEmployee);
    tbJob->setVisible(ByEmployee);
    if (!ByEmployee)
        setTabOrder(OpEdit, MainGrid2);
    resize(680, 600);
}

QString TfmPayAllot::Cell(const QTableWidget &grid, int row, int col) const
{
    const QTableWidgetItem *cell = grid.item(row, col);
    return cell ? cell->text().trimmed() : QString();
}

bool TfmPayAllot::SetMonth(int year, int month)
{
    QString begin, end;
    if (!GetPeriodDates(month, begin, end))
        return false;
    Year = year;
    Month = month;
    BeginDate = begin;
    EndDate = end;
    VoucherId = -1;
    lblYM->setText(QStringLiteral("工资年月:%1年%2月").arg(year).arg(month));
    tbBillMode->setEnabled(true);
    LoadTotals();
    LoadDebitGrids();
    return true;
}

void TfmPayAllot::LoadTotals()
{
    const TAllotFigures figures = ReadAllotFigures(BeginDate, EndDate);
    Employees = figures.Employees;
    ResetRows(*MainGrid4, 0);
    ActualTotal = figures.Actual;
    SavedTotal = figures.Saved;
    // Figures that could not be read make no voucher.
    HasSaved = figures.Read && figures.HasSaved;
    Allocated = figures.Allocated;
    PayableSubject = figures.Payable;
    if (!figures.Read) {
        Say(QStringLiteral("提示"), QStringLiteral("计算实际工资总数错误。"), QStringLiteral("info"));
        return;
    }
    // Wages payable takes the net pay, each other deduction subject its items.
    QMap<QString, QString> names;
    if (!figures.Deductions.isEmpty()) {
        QStringList ids;
        for (const QString &subject : figures.Deductions.keys())
            ids << SqlLiteral(subject);
        if (TClientDataSet *rows = OpenReportRows(
                QStringLiteral("select SelfID, LongName from AAAAAGE where SelfID in (%1)").arg(ids.join(QLatin1Char(','))))) {
            for (rows->First(); !rows->Eof(); rows->Next())
                names.insert(rows->FieldByName(QStringLiteral("SelfID")).AsString().trimmed(),
                             rows->FieldByName(QStringLiteral("LongName")).AsString().trimmed());
            rows->Close();
        }
    }
    const auto addCredit = [this](const QString &name, const Decimal &amount, const QString &subject) {
        const int row = MainGrid4->rowCount();
        MainGrid4->setRowCount(row + 1);
        SetCell(*MainGrid4, row, cNo, QString::number(row + 1));
        SetCell(*MainGrid4, row, cName, name);
        SetCell(*MainGrid4, row, cAmount, Amount(amount));
        SetCell(*MainGrid4, row, cSubjectID, subject);
    };
    addCredit(QStringLiteral("应付工资"), ActualTotal, PayableSubject);
    for (auto d = figures.Deductions.cbegin(); d != figures.Deductions.cend(); ++d)
        addCredit(names.value(d.key(), d.key()), d.value(), d.key());
}

void TfmPayAllot::LoadDebitGrids()
{
    if (!ByEmployee) {
        ClearManualGrid();
        ShowDebit(MainGrid2);
        return;
    }
    // By employee: each employee's cost to his set-up row's subject and auxiliary items.
    ResetRows(*MainGrid1, std::max(kMinEmployeeRows, int(Employees.size())));
    QHash<QString, int> rowOf;
    for (int row = 0; row < Employees.size(); ++row) {
        const TAllotEmployee &e = Employees[row];
        SetCell(*MainGrid1, row, eNo, QString::number(row + 1));
        SetCell(*MainGrid1, row, eName, e.Name);
        SetCell(*MainGrid1, row, eAmount, Amount(e.Cost));
        SetCell(*MainGrid1, row, eSelfID, e.SelfID);
        SetCell(*MainGrid1, row, eIndexID, QString::number(e.IndexID));
        SetCell(*MainGrid1, row, eBase, Amount(e.Base));
        SetCell(*MainGrid1, row, eBranchID, e.BranchID);
        rowOf.insert(e.SelfID.toUpper(), row);
    }
    // The subject's name as the chart has it now; the server debits the set-up's subject id.
    if (TClientDataSet *rows = OpenReportRows(
            QStringLiteral("select u.PersonID, u.AccountID, coalesce(g.LongName, u.AccountNAME) as AccountNAME, u.ClientID, u.EType, "
                           "u.ProjectID, u.ItemsID from AAAAAIU u left join AAAAAGE g on g.SelfID = u.AccountID"))) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto at = rowOf.constFind(rows->FieldByName(QStringLiteral("PersonID")).AsString().trimmed().toUpper());
            if (at == rowOf.cend())
                continue;
            if (rows->FieldByName(QStringLiteral("AccountID")).AsString().trimmed().isEmpty()) {
                SetCell(*MainGrid1, *at, eSubjectID, kNoSubject);
                continue;
            }
            SetCell(*MainGrid1, *at, eSubject, rows->FieldByName(QStringLiteral("AccountNAME")).AsString().trimmed());
            const std::pair<int, const char *> fields[] = {{eSubjectID, "AccountID"}, {eProjectID, "ProjectID"}, {eItemsID, "ItemsID"},
                                                           {eClientID, "ClientID"},   {eEType, "EType"}};
            for (const auto &[col, field] : fields)
                SetCell(*MainGrid1, *at, col, rows->FieldByName(QLatin1String(field)).AsString().trimmed());
        }
        rows->Close();
    }

    // By subject: employees of one subject and auxiliary items in one line, in the order met.
    ResetRows(*MainGrid2, 0);
    QHash<QString, int> lineOf;
    const int keyCols[] = {eSubjectID, eProjectID, eItemsID, eClientID, eEType};
    for (int row = 0; row < Employees.size(); ++row) {
        const QString subject = Cell(*MainGrid1, row, eSubjectID);
        if (subject.isEmpty() || subject == kNoSubject)
            continue;
        QStringList key;
        for (const int col : keyCols)
            key << Cell(*MainGrid1, row, col);
        const Decimal cost = Employees[row].Cost;
        if (const auto at = lineOf.constFind(key.join(u'\t')); at != lineOf.cend()) {
            const Decimal sum = ReadWageAmount(Cell(*MainGrid2, *at, sAmount)).value_or(Decimal()) + cost;
            MainGrid2->item(*at, sAmount)->setText(Amount(sum));
            continue;
        }
        const int line = MainGrid2->rowCount();
        MainGrid2->setRowCount(line + 1);
        lineOf.insert(key.join(u'\t'), line);
        const std::pair<int, QString> cells[] = {
            {sNo, QString::number(line + 1)},        {sSubject, Cell(*MainGrid1, row, eSubject)}, {sAmount, Amount(cost)},
            {sSubjectID, subject},                   {sClientID, Cell(*MainGrid1, row, eClientID)},
            {sEType, Cell(*MainGrid1, row, eEType)}, {sProjectID, Cell(*MainGrid1, row, eProjectID)},
            {sItemsID, Cell(*MainGrid1, row, eItemsID)}, {sDebitQty, QString()}, {sCreditQty, QString()}, {sSpare, QString()}};
        for (const auto &[col, text] : cells)
            SetCell(*MainGrid2, line, col, text);
    }

    // By department: the leaf departments and "其他" for employees without one.
    ResetRows(*MainGrid3, 0);
    QHash<QString, int> departmentRow;
    if (TClientDataSet *rows =
            OpenReportRows(QStringLiteral("select SelfID, CodeName, LongName from AAAAABS where NodeSum = 0 and Deleted = 0 order by CodeName"))) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int row = MainGrid3->rowCount();
            MainGrid3->setRowCount(row + 1);
            const QString id = rows->FieldByName(QStringLiteral("SelfID")).AsString().trimmed();
            SetCell(*MainGrid3, row, dNo, QString::number(row + 1));
            SetCell(*MainGrid3, row, dCode, rows->FieldByName(QStringLiteral("CodeName")).AsString().trimmed());
            SetCell(*MainGrid3, row, dName, rows->FieldByName(QStringLiteral("LongName")).AsString().trimmed());
            SetCell(*MainGrid3, row, dSelfID, id);
            departmentRow.insert(id.toUpper(), row);
        }
        rows->Close();
    }
    const int other = MainGrid3->rowCount();
    MainGrid3->setRowCount(other + 1);
    SetCell(*MainGrid3, other, dNo, QString::number(other + 1));
    SetCell(*MainGrid3, other, dName, QStringLiteral("其他"));
    SetCell(*MainGrid3, other, dSelfID, QString());
    QList<Decimal> sums(MainGrid3->rowCount(), Decimal(0, 2));
    for (const TAllotEmployee &e : Employees) {
        const int row = departmentRow.value(e.BranchID.toUpper(), other);
        sums[row] = sums[row] + e.Cost;
    }
    for (int row = 0; row < sums.size(); ++row)
        SetCell(*MainGrid3, row, dAmount, Amount(sums[row]));

    Shown = nullptr;
    ShowDebit(MainGrid1);
    tbStock->setText(QStringLiteral("部门查看"));
    tbJob->setText(QStringLiteral("科目查看"));
}

void TfmPayAllot::ShowDebit(QTableWidget *grid)
{
    for (QTableWidget *g : {MainGrid1, MainGrid2, MainGrid3})
        g->setVisible(g == grid);
    if (ByEmployee && Shown) {
        tbStock->setText(grid == MainGrid3 ? QStringLiteral("按人员查看") : QStringLiteral("按部门查看"));
        tbJob->setText(grid == MainGrid2 ? QStringLiteral("按人员查看") : QStringLiteral("按科目查看"));
    }
    Shown = grid;
}

void TfmPayAllot::ClearManualGrid()
{
    ResetRows(*MainGrid2, kManualLines);
    for (int row = 0; row < kManualLines; ++row) {
        MainGrid2->item(row, sNo)->setText(QString::number(row + 1));
        SetCell(*MainGrid2, row, sAmount, QString(), true);
    }
}

void TfmPayAllot::PickSubject(int row)
{
    if (ByEmployee || row < 0 || row >= MainGrid2->rowCount())
        return;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QStringLiteral("00000"), Cell(*MainGrid2, row, sSubject), 256, chosen)
        || chosen.isEmpty())
        return;
    const QString subject = chosen.first().SelfID;
    for (int r = 0; r < MainGrid2->rowCount(); ++r)
        if (r != row && Cell(*MainGrid2, r, sSubjectID) == subject) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("选择的科目已经存在。"), QStringLiteral("myok"), QString(),
                            QStringLiteral("stop"));
            return;
        }
    for (int col = sClientID; col <= sCreditQty; ++col)
        MainGrid2->item(row, col)->setText(QString());
    if (SubjectHasAuxItems(subject) && EditAuxiliaryItems(subject, true, false, Aux, 0)) {
        MainGrid2->item(row, sClientID)->setText(Aux.UnitID);
        MainGrid2->item(row, sEType)->setText(Aux.EmpID);
        MainGrid2->item(row, sProjectID)->setText(Aux.DeptID);
        MainGrid2->item(row, sItemsID)->setText(Aux.ProjectID);
        // The quantity stands on the side the dialog gives it.
        const bool debit = Aux.Direction == QLatin1Char('d');
        MainGrid2->item(row, debit ? sDebitQty : sCreditQty)->setText(FormatFixed(Aux.Qty, KindDecimals(dkQuantity)));
        MainGrid2->item(row, debit ? sCreditQty : sDebitQty)->setText(QStringLiteral("0"));
    }
    MainGrid2->item(row, sSubject)->setText(chosen.first().LongName);
    MainGrid2->item(row, sSubjectID)->setText(subject);
}

bool TfmPayAllot::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (watched == OpEdit && (enter || event->type() == QEvent::MouseButtonDblClick)) {
        TAccBaseArray chosen;
        if (SelectBasicInfo(u'Q', u'E', u'1', QString(), QStringLiteral("00000"), OpEdit->text(), 256, chosen) && !chosen.isEmpty()) {
            OpEdit->setText(chosen.first().LongName);
            HandlerId = chosen.first().SelfID;
        }
        return true;
    }
    if (watched == MainGrid2 && enter && MainGrid2->currentColumn() == sSubject && !ByEmployee) {
        PickSubject(MainGrid2->currentRow());
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

Decimal TfmPayAllot::SideTotal(const QTableWidget &grid, int amountCol, int subjectCol) const
{
    Decimal sum(0, 2);
    for (int row = 0; row < grid.rowCount() && !Cell(grid, row, subjectCol).isEmpty(); ++row)
        sum = sum + ReadWageAmount(Cell(grid, row, amountCol)).value_or(Decimal());
    return sum;
}

void TfmPayAllot::CompactManualLines()
{
    QList<QStringList> kept;
    for (int row = 0; row < MainGrid2->rowCount(); ++row) {
        if (Cell(*MainGrid2, row, sSubjectID).isEmpty() || ReadWageAmount(Cell(*MainGrid2, row, sAmount)).value_or(Decimal()).isZero())
            continue;
        QStringList line;
        for (int col = 0; col < sColumns; ++col)
            line << Cell(*MainGrid2, row, col);
        kept << line;
    }
    ClearManualGrid();
    for (int row = 0; row < kept.size(); ++row)
        for (int col = sSubject; col < sColumns; ++col)
            MainGrid2->item(row, col)->setText(kept[row][col]);
}

QString TfmPayAllot::ManualLines() const
{
    QString lines;
    for (int row = 0; row < MainGrid2->rowCount() && !Cell(*MainGrid2, row, sSubjectID).isEmpty(); ++row) {
        QStringList cells;
        for (const int col : {sSubjectID, sAmount, sClientID, sEType, sProjectID, sItemsID, sDebitQty, sCreditQty})
            cells << Cell(*MainGrid2, row, col);
        lines += cells.join(u'\t') + u'\n';
    }
    return lines;
}

bool TfmPayAllot::tbBillModeClick()
{
    if (!HasSaved) {
        Say(QStringLiteral("提示"), QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。"));
        return false;
    }
    if (Differ(SavedTotal, ActualTotal)) {
        Say(QStringLiteral("错误"),
            QStringLiteral("合计值[%1]与实际工资值[%2]不符，你可能在录入工资后:\r1、修改了基本工资;\r2、修改了工资项目设置\r"
                           "请进入工资录入模块重新保存。")
                .arg(Amount(SavedTotal), Amount(ActualTotal)),
            QStringLiteral("error"));
        return false;
    }
    if (HandlerId.trimmed().isEmpty()) {
        Say(QStringLiteral("提示"), QStringLiteral("请选择经办人。"));
        OpEdit->setFocus();
        return false;
    }
    if (!ByEmployee)
        CompactManualLines();
    QSet<QString> credited;
    for (int row = 0; row < MainGrid4->rowCount(); ++row)
        credited.insert(Cell(*MainGrid4, row, cSubjectID));
    for (int row = 0; row < MainGrid2->rowCount() && !Cell(*MainGrid2, row, sSubjectID).isEmpty(); ++row)
        if (credited.contains(Cell(*MainGrid2, row, sSubjectID))) {
            Say(QStringLiteral("提示"), QStringLiteral("你设置了重复的科目,请修改。"));
            return false;
        }
    OpEdit->setText(OpEdit->text().trimmed());
    const bool again = Allocated;
    if (again
        && ShowMessageForm(QString(), QStringLiteral("本月工资已经分配过了，是否重新分配？"), QStringLiteral("myyesno"), QString(),
                           QStringLiteral("info"))
               != QLatin1String("myok"))
        return false;
    // The sides are compared before an earlier allocation is taken back, so that a refused
    // allocation leaves the month as it was.
    const Decimal credit = SideTotal(*MainGrid4, cAmount, cSubjectID), debit = SideTotal(*MainGrid2, sAmount, sSubjectID);
    if (Differ(credit, debit)) {
        Say(QStringLiteral("错误"),
            QStringLiteral("合计值[%1]与总金额[%2]不符，").arg(Amount(debit), Amount(credit))
                + (ByEmployee ? QStringLiteral("\r\r请在费用分配设置中为每个员工设置对应会计科目。") : QStringLiteral("请修改。")),
            QStringLiteral("error"));
        return false;
    }
    if (again && !Undo())
        return false;
    return Allocate();
}

bool TfmPayAllot::Allocate()
{
    qint64 voucher = 0;
    int result = 0;
    QString message;
    try {
        DataModule1->GetAppServer().AllocatePayroll(BeginDate, DatePicker->date().toString(Qt::ISODate), HandlerId,
                                                    ByEmployee ? QString() : ManualLines(), voucher, result, message);
    } catch (const std::exception &) {
        Say(QStringLiteral("错误"), QStringLiteral("保存数据失败，请检查网络是否正确连接。"), QStringLiteral("error"));
        return false;
    }
    if (result != 0) {
        Say(QStringLiteral("错误"), message, QStringLiteral("error"));
        return false;
    }
    VoucherId = voucher;
    Allocated = true;
    tbBillMode->setEnabled(false);
    ShowPayrollVoucher(voucher, QStringLiteral("工资已分配成功！"));
    return true;
}

bool TfmPayAllot::Undo()
{
    int result = 0;
    QString message;
    try {
        DataModule1->GetAppServer().UndoPayrollAllocation(BeginDate, result, message);
    } catch (const std::exception &) {
        Say(QStringLiteral("错误"), QStringLiteral("保存数据失败，请检查网络是否正确连接。"), QStringLiteral("error"));
        return false;
    }
    if (result != 0) {
        Say(QStringLiteral("提示信息"), message);
        return false;
    }
    Allocated = false;
    return true;
}

void TfmPayAllot::tbDelClick()
{
    WriteWorkLog(windowTitle(), tbDel->text(), DataModule1->GetOperatorName() + tbDel->text() + windowTitle());
    if (!Undo())
        return;
    LoadTotals();
    tbBillMode->setEnabled(true);
    Say(QStringLiteral("提示信息"), QStringLiteral("重新分配成功,可以重新编辑工资数据了！"));
}

void TfmPayAllot::tbDateClick()
{
    int year = Year, month = Month;
    if (SelectYearMonth(year, month))
        SetMonth(year, month);
}

void ShowPayAllot(int functionId, QWidget *parent)
{
    Q_UNUSED(functionId);
    int year = 0, month = 0;
    if (!AskWageMonth(year, month))
        return;
    auto *window = new TfmPayAllot;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->SetMonth(year, month)) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
