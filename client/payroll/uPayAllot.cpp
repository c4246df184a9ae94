/*
 * Distributes a month's payroll expense into a voucher. SetMonth resolves the period's dates and
 * LoadFigures reads the figures from the server. The rows are sorted by Kind: "E" employee lines
 * go to MainGrid1, "D" subjects to MainGrid2, "B" departments to MainGrid3 and "C" credits to
 * MainGrid4. The mode is read once in the constructor. By employee, the three debit views come
 * from the server and one is shown at a time. By hand, MainGrid2 is a 14-line grid where a subject
 * is picked and an amount typed. tbBillModeClick checks MonthCheck, the handler, duplicate
 * subjects, an earlier allocation and hand accruals before Allocate sends the request; tbDelClick
 * undoes the allocation and reloads the figures.
 */
#include "uPayAllot.h"

#include "AccountingPeriods.h"
#include "NumberRoutines.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "PieceWageWindow.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "SetState.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uAccSelBasicInfo.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uSelectDate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Number of lines the manual debit grid offers.
constexpr int kManualLines = 14;
// Minimum data rows of the employee grid.
constexpr int kMinEmployeeRows = 15;

// The captions of the shown columns, then the names of the hidden ones; the shown columns'
// widths, kept while no saved layout applies (an empty manual grid has nothing to fit to).
void SetUpGrid(TStringExGrid &grid, const QString &name, const QStringList &captions, const QList<int> &widths)
{
    grid.setObjectName(name);
    grid.SetColCount(int(captions.size()));
    for (int col = 0; col < captions.size(); ++col) {
        grid.GridCols()[col]->SetCaption(captions[col]);
        // Columns beyond the given widths are flagged IsSystemID; for MainGrid1 that is 13
        // captions with 4 widths, so columns 4 to 12.
        grid.GridCols()[col]->IsSystemID = col >= widths.size();
        if (col < widths.size())
            grid.SetColWidths(col, widths[col]);
    }
    grid.AutoColWidth = false;
    grid.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing | goColMoving
                    | goThumbTracking);
    grid.SetReadOnly(true);
    grid.SetDrawFooter(false);
    // Header plus one data row until figures arrive.
    grid.SetRowCount(2);
}

// Empty data rows (at least one, as the grid keeps one).
void ResetRows(TStringExGrid &grid, int rows)
{
    grid.ClearGrid();
    // A count of 0 still leaves one data row, e.g. ResetRows(grid, 0) gives 2 rows.
    grid.SetRowCount(std::max(rows, 1) + 1);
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

TfmPayAllot::TfmPayAllot(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    setWindowTitle(QStringLiteral("工资费用分配"));
    lblCaption->setText(QStringLiteral("工资费用分配"));
    // The commands are the base window's actions, found by name; tbDel is reused as 重新分配.
    tbBillMode = Item(QStringLiteral("tbBillMode"));
    tbDate = Item(QStringLiteral("tbDate"));
    tbStock = Item(QStringLiteral("tbStock"));
    tbJob = Item(QStringLiteral("tbJob"));
    const std::pair<QAction *, const char *> commands[] = {
        {tbBillMode, "凭证"}, {tbDel, "重新分配"}, {tbDate, "期间"}, {tbStock, "部门查看"}, {tbJob, "科目查看"}};
    for (const auto &[command, caption] : commands) {
        command->setText(QString::fromUtf8(caption));
        command->setVisible(true);
    }
    auto *column = static_cast<QVBoxLayout *>(layout());
    auto *head = new QFormLayout;
    head->setContentsMargins(6, 3, 6, 3);
    lblYM = new QLabel(this);
    lblYM->setObjectName(QStringLiteral("lblYM"));
    head->addRow(lblYM);
    DatePicker = new QDateEdit(this);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    head->addRow(QStringLiteral("制单日期："), DatePicker);
    OpEdit = new QLineEdit(this);
    OpEdit->setObjectName(QStringLiteral("OpEdit"));
    OpEdit->setReadOnly(true);
    // The read-only handler box is filled only through the picker that eventFilter opens.
    OpEdit->installEventFilter(this);
    head->addRow(QStringLiteral("经 办 人："), OpEdit);
    // The date and handler form takes the splitter's old place, which pushes the splitter down by
    // one.
    const int gridAt = column->indexOf(SplitterTree);
    column->insertLayout(gridAt, head);

    // The debit views lie in the main grid's place; the credit side below them.
    auto *debit = new QGroupBox(QStringLiteral("工资分配科目(借方)"), this);
    column->removeWidget(SplitterTree);
    column->insertWidget(gridAt + 1, debit, 3);
    (new QVBoxLayout(debit))->addWidget(SplitterTree);
    // MainGrid starts as the employee view and from then on points at whichever debit view
    // ShowDebit shows.
    MainGrid1 = MainGrid;
    MainGrid2 = new TStringExGrid(SplitterTree);
    MainGrid3 = new TStringExGrid(SplitterTree);
    SetUpGrid(*MainGrid1, QStringLiteral("MainGrid1"),
              {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("分配科目"), QStringLiteral("金额"), QStringLiteral("SelfID"),
               QStringLiteral("AccountID"), QStringLiteral("IndexID"), QStringLiteral("Base"), QStringLiteral("BranchID"),
               QStringLiteral("ProjectID"), QStringLiteral("ItemsID"), QStringLiteral("ClientID"), QStringLiteral("EType")},
              {40, 110, 260, 120});
    SetUpGrid(*MainGrid2, QStringLiteral("MainGrid2"),
              {QStringLiteral("序号"), QStringLiteral("分配科目"), QStringLiteral("金额"), QStringLiteral("AccountID"), QStringLiteral("ClientID"),
               QStringLiteral("EType"), QStringLiteral("ProjectID"), QStringLiteral("ItemsID"), QStringLiteral("DebitQty"),
               QStringLiteral("LendQty"), QStringLiteral("Spare")},
              {40, 300, 120});
    SetUpGrid(*MainGrid3, QStringLiteral("MainGrid3"),
              {QStringLiteral("序号"), QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("金额"), QStringLiteral("SelfID")},
              {40, 100, 220, 120});
    // Each view is inserted directly after MainGrid1, so the splitter holds MainGrid1, MainGrid3,
    // MainGrid2; only one is ever visible.
    for (TStringExGrid *view : {MainGrid2, MainGrid3}) {
        SplitterTree->insertWidget(SplitterTree->indexOf(MainGrid1) + 1, view);
        view->hide();
    }
    auto *credit = new QGroupBox(QStringLiteral("工资分配科目(贷方)"), this);
    MainGrid4 = new TStringExGrid(credit);
    SetUpGrid(*MainGrid4, QStringLiteral("MainGrid4"),
              {QStringLiteral("序号"), QStringLiteral("科目名称"), QStringLiteral("金额"), QStringLiteral("AccountID")},
              {40, 300, 120});
    (new QVBoxLayout(credit))->addWidget(MainGrid4);
    column->insertWidget(gridAt + 2, credit, 2);

    connect(tbBillMode, &QAction::triggered, this, &TfmPayAllot::tbBillModeClick);
    // The base window writes the operation-log entry of 重新分配 first.
    connect(tbDel, &QAction::triggered, this, &TfmPayAllot::tbDelClick);
    connect(tbDate, &QAction::triggered, this, &TfmPayAllot::tbDateClick);
    // Pressing 部门查看 again returns to the employee view; 科目查看 does the same with the subject view.
    connect(tbStock, &QAction::triggered, this, [this] { ShowDebit(MainGrid == MainGrid3 ? MainGrid1 : MainGrid3); });
    connect(tbJob, &QAction::triggered, this, [this] { ShowDebit(MainGrid == MainGrid2 ? MainGrid1 : MainGrid2); });
    DatePicker->setDate(DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate());
    // The whole window follows this one reading of the mode.
    ByEmployee = SetState::On(QStringLiteral("PayAllotSetup"));
    // The view switches are offered only in by-employee mode, where all three debit views are
    // filled.
    tbStock->setVisible(ByEmployee);
    tbJob->setVisible(ByEmployee);
    if (!ByEmployee) {
        // By hand the amount is typed straight over its cell; Enter or a double click on the
        // subject picks it.
        MainGrid2->SetOptions((MainGrid2->Options() | goEditing) & ~TGridOptions(goRowSelect));
        // Only the amount column is editable, as set in the loop that follows.
        MainGrid2->SetReadOnly(false);
        for (int col = 0; col < sColumns; ++col)
            MainGrid2->GridCols()[col]->EditReadOnly = col != sAmount;
        // The filter catches Enter on the subject column.
        MainGrid2->installEventFilter(this);
        connect(MainGrid2, &TStringExGrid::OnDblClick, this, [this] {
            if (MainGrid2->GetCurColIndex() == sSubject)
                PickSubject(MainGrid2->Row());
        });
        // A typed amount is shown at the amount places once it is left: after the editor has
        // put its text in the cell, whichever cell is current by then.
        connect(MainGrid2, &TStringExGrid::OnEdited, this, [this] {
            // Every row's amount is re-formatted, not just the edited one; empty or unreadable
            // text is left as typed.
            for (int row = 1; row < MainGrid2->RowCount(); ++row) {
                const QString typed = Cell(*MainGrid2, row, sAmount);
                if (const std::optional<Decimal> amount = ReadWageAmount(typed); amount && !typed.isEmpty())
                    MainGrid2->SetCells(sAmount, row, Amount(*amount));
            }
        }, Qt::QueuedConnection);
        // Tab goes from the handler box to the manual grid.
        setTabOrder(OpEdit, MainGrid2);
    }
    FormCreate();
    for (TStringExGrid *grid : {MainGrid1, MainGrid2, MainGrid3, MainGrid4})
        grid->LoadColSetup();
    resize(680, 600);
}

QString TfmPayAllot::Cell(const TStringExGrid &grid, int row, int col)
{
    // Cells takes column first, then row; the text is trimmed.
    return grid.Cells(col, row).trimmed();
}

bool TfmPayAllot::SetMonth(int year, int month)
{
    QString begin, end;
    // An unknown period returns false before any field changes, so the window keeps its previous
    // month.
    if (!GetPeriodDates(month, begin, end))
        return false;
    Year = year;
    Month = month;
    BeginDate = begin;
    EndDate = end;
    // -1 marks that no voucher has been made for this month yet.
    VoucherId = -1;
    lblYM->setText(QStringLiteral("工资年月:%1年%2月").arg(year).arg(month));
    tbBillMode->setEnabled(true);
    LoadFigures();
    if (ByEmployee) {
        ShowDebit(MainGrid1);
        tbStock->setText(QStringLiteral("部门查看"));
        tbJob->setText(QStringLiteral("科目查看"));
    } else {
        // In manual mode, changing the month discards the lines typed so far.
        ClearManualGrid();
        ShowDebit(MainGrid2);
    }
    return true;
}

void TfmPayAllot::LoadFigures()
{
    for (TStringExGrid *grid : {MainGrid1, MainGrid3, MainGrid4})
        ResetRows(*grid, 0);
    // In manual mode MainGrid2 is left alone, so the typed lines survive a reload such as the one
    // after 重新分配.
    if (ByEmployee)
        ResetRows(*MainGrid2, 0);
    TClientDataSet rows;
    // The result starts as a failure, so an exception inside the call leads to the error path.
    int allocated = 0, result = payrollcode::kPieceFailed;
    QString message;
    try {
        result = OpenPrepared(rows, [&](IVornServerAllDisp &server, int &r) {
            // MonthCheck and the refusal text come back from the same call that supplies the rows.
            server.PreparePayAllotFigures(BeginDate, allocated, MonthCheck, message, r);
        });
    } catch (const std::exception &) {
    }
    // The server reports 1 when the month is already allocated; any other value counts as not
    // allocated.
    Allocated = allocated == 1;
    MonthRefusal = message;
    if (result != payrollcode::kDone) {
        // Figures that could not be read make no voucher.
        MonthCheck = payrollcode::kBadMonth;
        MonthRefusal = QStringLiteral("计算实际工资总数错误。");
        Say(QStringLiteral("提示"), MonthRefusal, QStringLiteral("info"));
        return;
    }
    // The rows by kind, each grid numbered from its row 1; the credit side begins with wages
    // payable, as the server sends it.
    const auto text = [&rows](const char *field) { return rows.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    const auto amount = [&rows](const char *field) { return Amount(FieldAmount(rows, QLatin1String(field))); };
    QList<QStringList> employees, subjects, departments, credits;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString kind = text("Kind");
        // Each kind numbers its own list from 1; rows of any other kind are dropped.
        if (kind == QLatin1String("E"))
            employees << QStringList{QString::number(employees.size() + 1), text("Name"), text("AccountName"), amount("Amount"),
                                     text("SelfID"), text("AccountID"), text("IndexID"), amount("Base"), text("BranchID"),
                                     text("ProjectID"), text("ItemsID"), text("ClientID"), text("EType")};
        else if (kind == QLatin1String("D"))
            subjects << QStringList{QString::number(subjects.size() + 1), text("AccountName"), amount("Amount"), text("AccountID"),
                                    text("ClientID"), text("EType"), text("ProjectID"), text("ItemsID"), QString(), QString(), QString()};
        else if (kind == QLatin1String("B"))
            departments << QStringList{QString::number(departments.size() + 1), text("Code"), text("Name"), amount("Amount"),
                                       text("SelfID")};
        else if (kind == QLatin1String("C"))
            credits << QStringList{QString::number(credits.size() + 1),
                                   credits.isEmpty() ? QStringLiteral("应付工资") : text("AccountName"), amount("Amount"),
                                   text("AccountID")};
    }
    rows.Close();
    // Payable is the subject id of the first credit row, or empty when there is none, which skips
    // the hand-accrual check.
    Payable = credits.isEmpty() ? QString() : credits.first().value(cSubjectID);
    const auto fill = [](TStringExGrid &grid, const QList<QStringList> &lines, int minRows) {
        // Lines start at row 1 and the grid is padded to minRows; e.g. 3 employees give 15 data
        // rows, 20 give 20.
        ResetRows(grid, std::max(minRows, int(lines.size())));
        for (int line = 0; line < lines.size(); ++line)
            grid.SetRowCells(line + 1, lines[line]);
    };
    fill(*MainGrid4, credits, 0);
    // In manual mode only the credit side is taken from the server.
    if (!ByEmployee)
        return;
    fill(*MainGrid1, employees, kMinEmployeeRows);
    fill(*MainGrid2, subjects, 0);
    fill(*MainGrid3, departments, 0);
}

// Exactly one debit view is visible, and MainGrid follows it.
void TfmPayAllot::ShowDebit(TStringExGrid *grid)
{
    for (TStringExGrid *g : {MainGrid1, MainGrid2, MainGrid3})
        g->setVisible(g == grid);
    MainGrid = grid;
    // While a view is shown, its button offers the way back: with departments shown, tbStock reads
    // 按人员查看.
    tbStock->setText(grid == MainGrid3 ? QStringLiteral("按人员查看") : QStringLiteral("按部门查看"));
    tbJob->setText(grid == MainGrid2 ? QStringLiteral("按人员查看") : QStringLiteral("按科目查看"));
}

void TfmPayAllot::ClearManualGrid()
{
    // 14 empty lines, numbered 1 to 14.
    ResetRows(*MainGrid2, kManualLines);
    for (int row = 1; row <= kManualLines; ++row)
        MainGrid2->SetCells(sNo, row, QString::number(row));
}

void TfmPayAllot::PickSubject(int row)
{
    // Only for a data row of the manual grid.
    if (ByEmployee || row < 1 || row >= MainGrid2->RowCount())
        return;
    TAccBaseArray chosen;
    // The current subject text seeds the picker; cancelling or choosing nothing changes nothing.
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QStringLiteral("00000"), Cell(*MainGrid2, row, sSubject), 256, chosen)
        || chosen.isEmpty())
        return;
    const QString subject = chosen.first().SelfID;
    // A subject already used on another line is refused; choosing it again on the same line is
    // allowed.
    for (int r = 1; r < MainGrid2->RowCount(); ++r)
        if (r != row && Cell(*MainGrid2, r, sSubjectID) == subject) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("选择的科目已经存在。"), QStringLiteral("myok"), QString(),
                            QStringLiteral("stop"));
            return;
        }
    // Clears the auxiliary columns sClientID through sCreditQty, which relies on them being
    // contiguous.
    for (int col = sClientID; col <= sCreditQty; ++col)
        MainGrid2->SetCells(col, row, QString());
    // When the subject has auxiliary items but their dialog is cancelled, those columns stay empty
    // while the subject is still set below.
    if (SubjectHasAuxItems(subject) && EditAuxiliaryItems(subject, true, false, Aux, 0)) {
        MainGrid2->SetCells(sClientID, row, Aux.UnitID);
        MainGrid2->SetCells(sEType, row, Aux.EmpID);
        MainGrid2->SetCells(sProjectID, row, Aux.DeptID);
        MainGrid2->SetCells(sItemsID, row, Aux.ProjectID);
        // The quantity stands on the side the dialog gives it.
        const bool debit = Aux.Direction == QLatin1Char('d');
        // The quantity is rounded to quantity decimals and placed on the dialog's side, and the
        // other side gets "0"; any direction other than 'd' counts as credit.
        MainGrid2->SetCells(debit ? sDebitQty : sCreditQty, row, RoundKind(dkQuantity, Aux.Qty).rescaled(KindDecimals(dkQuantity)).toString());
        MainGrid2->SetCells(debit ? sCreditQty : sDebitQty, row, QStringLiteral("0"));
    }
    MainGrid2->SetCells(sSubject, row, chosen.first().LongName);
    MainGrid2->SetCells(sSubjectID, row, subject);
}

bool TfmPayAllot::eventFilter(QObject *watched, QEvent *event)
{
    // The key is read only from key events; for every other event it stays 0.
    const int key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
                        ? static_cast<QKeyEvent *>(event)->key()
                        : 0;
    const bool enter = event->type() == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter);
    // The handler box is a picker: F2, the calculator's key elsewhere, picks here as Enter does.
    if (watched == OpEdit && event->type() == QEvent::ShortcutOverride && key == Qt::Key_F2) {
        // Accepting the ShortcutOverride stops F2 from firing a shortcut, so it arrives here as a
        // KeyPress.
        event->accept();
        return true;
    }
    const bool pick = enter || (event->type() == QEvent::KeyPress && key == Qt::Key_F2);
    // Enter, F2 or a double click opens the handler picker; the event is consumed even when the
    // picker is cancelled.
    if (watched == OpEdit && (pick || event->type() == QEvent::MouseButtonDblClick)) {
        TAccBaseArray chosen;
        if (SelectBasicInfo(u'Q', u'E', u'1', QString(), QStringLiteral("00000"), OpEdit->text(), 256, chosen) && !chosen.isEmpty()) {
            OpEdit->setText(chosen.first().LongName);
            // The box shows the name, while HandlerId holds the id that Allocate sends.
            HandlerId = chosen.first().SelfID;
        }
        return true;
    }
    // Enter on the subject column picks a subject in manual mode; every other key goes to the base
    // filter.
    if (watched == MainGrid2 && enter && MainGrid2->GetCurColIndex() == sSubject && !ByEmployee) {
        PickSubject(MainGrid2->Row());
        return true;
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

// Keeps lines that have a subject and a non-zero, readable amount, and renumbers them from the
// top; e.g. kept rows 2 and 5 become rows 1 and 2.
void TfmPayAllot::CompactManualLines()
{
    QList<QStringList> kept;
    for (int row = 1; row < MainGrid2->RowCount(); ++row) {
        if (Cell(*MainGrid2, row, sSubjectID).isEmpty() || ReadWageAmount(Cell(*MainGrid2, row, sAmount)).value_or(Decimal()).isZero())
            continue;
        QStringList line;
        for (int col = 0; col < sColumns; ++col)
            line << Cell(*MainGrid2, row, col);
        kept << line;
    }
    ClearManualGrid();
    for (int line = 0; line < kept.size(); ++line) {
        kept[line][sNo] = QString::number(line + 1);
        MainGrid2->SetRowCells(line + 1, kept[line]);
    }
}

QString TfmPayAllot::ManualLines() const
{
    QString lines;
    // Stops at the first line without a subject, which after compaction ends the lines.
    for (int row = 1; row < MainGrid2->RowCount() && !Cell(*MainGrid2, row, sSubjectID).isEmpty(); ++row) {
        QStringList cells;
        for (const int col : {sSubjectID, sAmount, sClientID, sEType, sProjectID, sItemsID, sDebitQty, sCreditQty})
            cells << Cell(*MainGrid2, row, col);
        // One line per row: eight tab-separated fields in the order listed, each line ending in a
        // newline.
        lines += cells.join(u'\t') + u'\n';
    }
    return lines;
}

bool TfmPayAllot::tbBillModeClick()
{
    // What the month's own data refuses, as the server answered it with the figures.
    if (MonthCheck != payrollcode::kDone) {
        // kNotSaved gets a plain hint; any other refusal gets an error icon.
        const bool notSaved = MonthCheck == payrollcode::kNotSaved;
        Say(notSaved ? QStringLiteral("提示") : QStringLiteral("错误"), MonthRefusal, notSaved ? QString() : QStringLiteral("error"));
        return false;
    }
    // A handler is required before anything is checked further.
    if (HandlerId.trimmed().isEmpty()) {
        Say(QStringLiteral("提示"), QStringLiteral("请选择经办人。"));
        OpEdit->setFocus();
        return false;
    }
    // The voucher is made from every line, also those a filter hides.
    for (TStringExGrid *grid : {MainGrid1, MainGrid2, MainGrid3, MainGrid4})
        if (grid->Filtered())
            grid->RestoreKeptRows();
    // Compaction runs before the subject check and before ManualLines builds the request.
    if (!ByEmployee)
        CompactManualLines();
    // Said before the month's allocation is questioned; the server refuses it too.
    QSet<QString> credited;
    // A debit subject that is also on the credit side is refused, whether it comes from the
    // server's subject view or a typed line.
    for (int row = 1; row < MainGrid4->RowCount(); ++row)
        credited.insert(Cell(*MainGrid4, row, cSubjectID));
    for (int row = 1; row < MainGrid2->RowCount() && !Cell(*MainGrid2, row, sSubjectID).isEmpty(); ++row)
        if (credited.contains(Cell(*MainGrid2, row, sSubjectID))) {
            Say(QStringLiteral("提示"), QStringLiteral("你设置了重复的科目,请修改。"));
            return false;
        }
    OpEdit->setText(OpEdit->text().trimmed());
    // Read before the question, this decides between ReallocatePayroll and AllocatePayroll.
    const bool again = Allocated;
    if (again
        && ShowMessageForm(QString(), QStringLiteral("本月工资已经分配过了，是否重新分配？"), QStringLiteral("myyesno"), QString(),
                           QStringLiteral("info"))
               != QLatin1String("myok"))
        return false;
    if (!HandAccrualsAccepted())
        return false;
    // The server checks the sides and the subjects; a reallocation takes the earlier one back
    // in the same call, so that a refused one leaves the month as it was.
    return Allocate(again);
}

bool TfmPayAllot::HandAccrualsAccepted()
{
    // Vouchers of the month, not the payroll's, that credit wages payable: wages accrued by
    // hand, which the allocation would accrue a second time.
    const QString &payable = Payable;
    // With no credit rows there is nothing to compare, so the allocation proceeds.
    if (payable.isEmpty())
        return true;
    // Matches any subject id starting with Payable, so sub-subjects count; the voucher dates must
    // lie between BeginDate and EndDate.
    TClientDataSet *rows = OpenReportRows(
        QStringLiteral("select h.VoucherNo, h.SUMMARY, sum(l.LENDTOTAL) as Amount from AAAAAHR h join AAAAAHO l on l.BillID = h.BillID "
                       "where h.Draft = 2 and h.ModeNo <> 3 and h.DATE >= %1 and h.DATE <= %2 and l.LENDTOTAL <> 0 and l.AccountID like %3 "
                       "group by h.BillID, h.VoucherNo, h.SUMMARY order by h.VoucherNo")
            .arg(SqlLiteral(BeginDate), SqlLiteral(EndDate), SqlLiteral(payable + u'%')));
    QStringList found;
    // When the query cannot be opened, the loop is skipped and the allocation proceeds.
    for (rows ? rows->First() : void(); rows && !rows->Eof(); rows->Next())
        found << QStringLiteral("%1号凭证“%2” %3")
                     .arg(rows->FieldByName(QStringLiteral("VoucherNo")).AsString(), rows->FieldByName(QStringLiteral("SUMMARY")).AsString(),
                          Amount(FieldAmount(*rows, QStringLiteral("Amount"))));
    if (rows)
        rows->Close();
    // With vouchers found, it continues only if the user answers yes.
    return found.isEmpty()
        || ShowMessageForm(QStringLiteral("提示"),
                           QStringLiteral("本月已有手工计提的应付工资：\r%1\r再分配工资费用将重复计提。是否继续分配？").arg(found.join(u'\r')),
                           QStringLiteral("myyesno"), QStringLiteral("initiatcancel"), QStringLiteral("question"))
               == QLatin1String("myok");
}

bool TfmPayAllot::Allocate(bool again)
{
    qint64 voucher = 0;
    int result = 0;
    QString message;
    try {
        IVornServerAllDisp server = DataModule1->GetAppServer();
        // Manual lines are sent only in manual mode; by employee the request carries an empty
        // string.
        const QString date = DatePicker->date().toString(Qt::ISODate), lines = ByEmployee ? QString() : ManualLines();
        if (again)
            server.ReallocatePayroll(BeginDate, date, HandlerId, lines, voucher, result, message);
        else
            server.AllocatePayroll(BeginDate, date, HandlerId, lines, voucher, result, message);
    } catch (const std::exception &) {
        // Any exception during the call is reported as a connection problem.
        Say(QStringLiteral("错误"), QStringLiteral("保存数据失败，请检查网络是否正确连接。"), QStringLiteral("error"));
        return false;
    }
    // A non-zero result shows the server's own message and changes nothing locally.
    if (result != 0) {
        Say(QStringLiteral("错误"), message, QStringLiteral("error"));
        return false;
    }
    VoucherId = voucher;
    Allocated = true;
    // 凭证 stays disabled until the month changes or 重新分配 succeeds.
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
    // On success the month counts as not allocated, so the next 凭证 allocates afresh.
    Allocated = false;
    return true;
}

void TfmPayAllot::tbDelClick()
{
    if (!Undo())
        return;
    // Figures are reloaded after the undo; in manual mode the typed lines are kept.
    LoadFigures();
    tbBillMode->setEnabled(true);
    Say(QStringLiteral("提示信息"), QStringLiteral("重新分配成功,可以重新编辑工资数据了！"));
}

void TfmPayAllot::tbDateClick()
{
    int year = Year, month = Month;
    // A cancelled choice, or a month without a period, keeps the current month.
    if (SelectYearMonth(year, month, TSelectDateStart::Given))
        SetMonth(year, month);
}

void ShowPayAllot(int functionId, QWidget *parent)
{
    Q_UNUSED(functionId);
    int year = 0, month = 0;
    if (!AskWageMonth(year, month))
        return;
    auto *window = new TfmPayAllot;
    // A month without period dates gives no window; it is deleted before it is ever shown.
    if (!window->SetMonth(year, month)) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
