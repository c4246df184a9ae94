/*
 * Runs the monthly payroll sheet in one of three forms chosen by PayType: wage entry, the wage
 * payment list, or pay slips. ShowInputPay asks for the month and brings forward an open sheet of
 * that type and month, or builds one and calls LoadMonth. LoadMonth reads the period's dates, the
 * lock state, the wage columns, the tax table and the employees into Sheet and People, which are
 * parallel by index, and then draws the grid through ShowSheet. In an open entry sheet, CellEdited
 * writes typed cells into Sheet.Rows, and the formula and tax buttons recompute Sheet and redraw
 * it. tbSaveClick writes the sheet as text, has the server save it, and takes back the server's
 * tax figures.
 */
#include "uLaborageEmployeeExtend.h"

#include "AccountingPeriods.h"
#include "ClientDataSet.h"
#include "GbkText.h"
#include "InplaceEdit.h"
#include "PayReportDepartments.h"
#include "PayrollAmount.h"
#include "PayrollWindow.h"
#include "PieceWageReport.h"
#include "PieceWageWindow.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "ServerParams.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uCaleMode.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uPersonTaxRate.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFile>

namespace {

// Columns 0 to 3 hold 序号, 部门, 用户编码 and 姓名, so the wage columns start at 4.
constexpr int kFirstWageCol = 4;
// The grid never has fewer rows than this: 5 people on an entry sheet need RowOf(5)+1 = 7 rows,
// yet 18 are made.
constexpr int kMinRows = 18;
// Fills the row under each slip, from column 0 through the column that includes tax.
const QString kCutLine = QStringLiteral("----");

void ServerError()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("myok"), QString(),
                    QStringLiteral("error"));
}

// Every amount stored in a sheet row passes through here, so sums and loaded values share one
// scale.
Decimal Cents(const Decimal &d)
{
    return d.rescaled(kWageScale);
}

} // namespace

TfrmInputPay::TfrmInputPay(int type, QWidget *parent) : TfrmBaseQueryForm(parent), PayType(type)
{
    // Any type other than ptEntry or ptPayList gets the slip caption.
    const QString caption = type == ptEntry ? QStringLiteral("录入工资数据")
                            : type == ptPayList ? QStringLiteral("打印工资发放表")
                                                : QStringLiteral("打印工资条");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    tbStock = AddReportCommand(*this, QStringLiteral("部门查看"), QStringLiteral("tbStock"));
    tbCompare = AddReportCommand(*this, QStringLiteral("计算工资项目"), QStringLiteral("tbCompare"));
    tbAnalyse = AddReportCommand(*this, QStringLiteral("税率"), QStringLiteral("tbAnalyse"));
    tbQuery = AddReportCommand(*this, QStringLiteral("计算所得税"), QStringLiteral("tbQuery"));
    MainGrid_Dep = AddDepartmentView(*this);
    const bool entry = type == ptEntry;
    // The department view belongs only to the payment list; formula, rate, tax and save belong
    // only to entry.
    tbStock->setVisible(type == ptPayList);
    for (QAction *item : {tbCompare, tbAnalyse, tbQuery, tbSave})
        item->setVisible(entry);
    connect(tbStock, &QAction::triggered, this, &TfrmInputPay::tbStockClick);
    connect(tbCompare, &QAction::triggered, this, &TfrmInputPay::tbCompareClick);
    // Brackets saved there apply to sheets opened later; this one keeps what it loaded.
    connect(tbAnalyse, &QAction::triggered, this, [this] { ShowPersonTaxRate(this); });
    connect(tbQuery, &QAction::triggered, this, &TfrmInputPay::tbQueryClick);
    connect(tbSave, &QAction::triggered, this, &TfrmInputPay::tbSaveClick);
    connect(MainGrid, &TDrawExGrid::OnSetEditText, this, &TfrmInputPay::CellEdited);
    MainGrid->OnKeyPress = [this](QChar &key) { ItemKeyPress(key); };
    // Esc ends an edit as Enter does (the cell keeps what it held), so that the next click
    // into the cell starts it afresh, the whole text selected.
    connect(MainGrid, &TCustomExGrid::OnEditing, this, [this] {
        if (TInplaceEdit *editor = MainGrid->InplaceEditor())
            editor->installEventFilter(this);
    });
    // Leaving an edited row shows its amounts as amounts.
    MainGrid->OnSelectCell = [this](int, int, bool &) {
        // m_edited is set by CellEdited. std::exchange clears it before the redraw, so a row that
        // was typed as "12.5" is redrawn as an amount once, when the selection moves.
        if (m_edited >= 0 && m_edited < Sheet.Rows.size())
            ShowRow(std::exchange(m_edited, -1));
    };
    FormCreate();
}

int TfrmInputPay::RowOf(int person) const
{
    // Row 0 is the header. On an entry sheet or the list, person p sits on row p+1. On the slips
    // each person takes three rows (captions, figures, cut line), so person 0's figures are on row
    // 2 and person 1's on row 5.
    return PayType == ptSlips ? person * 3 + 2 : person + 1;
}

bool TfrmInputPay::LoadMonth(int year, int month)
{
    Year = year;
    Month = month;
    if (!GetPeriodDates(month, BeginDate, EndDate))
        return false;
    // The list and the slips are always read-only; an entry sheet is locked only by the marker
    // below.
    Locked = PayType != ptEntry;
    // The allocation marker (-400) locks the month.
    try {
        TClientDataSet marker;
        // Only a first marker row with a non-zero SumTo locks the month; a negative result or no
        // rows leaves it open, while an exception fails the whole load.
        if (!Locked
            && OpenPrepared(marker, [this](IVornServerAllDisp &s, int &r) { s.PreparePayrollInput(-400, BeginDate, EndDate, r); }) >= 0
            && !marker.Eof() && !marker.FieldByName(QStringLiteral("SumTo")).AsCurrency().isZero())
            Locked = true;
    } catch (const std::exception &) {
        ServerError();
        return false;
    }
    if (!Columns.Load()) {
        ServerError();
        return false;
    }
    Columns.First = kFirstWageCol;
    // Sheet is rebuilt on every load, with the income items first and then the deductions, each in
    // Columns' order.
    Sheet = TSalarySheet();
    for (const TPayItem &item : Columns.Income)
        Sheet.Items.append({item.Id, item.Name, true, item.Taxable});
    for (const TPayItem &item : Columns.Deduction)
        Sheet.Items.append({item.Id, item.Name, false, item.Taxable});
    // An unreadable threshold counts as zero.
    Sheet.Tax.Threshold = ReadWageAmount(SetState::TaxThresholdText()).value_or(Decimal());
    // Piece wages are taxable unless the setting is exactly "0"; an empty setting counts as
    // taxable.
    Sheet.PieceTaxable = SetState::Text(QStringLiteral("TaxWorkOrder")).trimmed() != QLatin1String("0");
    // The brackets are read in Id order; if the query gives no rows object, the sheet has no
    // brackets.
    if (TClientDataSet *rates = OpenReportRows(QStringLiteral("select Min, Max, Rate, Tax from AAAAAIO order by Id"))) {
        for (rates->First(); !rates->Eof(); rates->Next())
            Sheet.Tax.Brackets.append({FieldAmount(*rates, QStringLiteral("Min")), FieldAmount(*rates, QStringLiteral("Max")),
                                       FieldAmount(*rates, QStringLiteral("Rate")), FieldAmount(*rates, QStringLiteral("Tax"))});
        rates->Close();
    }

    // In a locked month only the employees with data of the month, with the base wage saved;
    // in an open one those in service and those whose wages of the month are saved.
    const QString withData = QStringLiteral("e.IndexID in (select ETypeRec from AAAAAIP where ETypeRec >= 0 and Date >= %1 and Date <= %2)")
                                 .arg(SqlLiteral(BeginDate), SqlLiteral(EndDate));
    People.clear();
    TaxTyped.clear();
    TClientDataSet *rows = OpenReportRows(
        QStringLiteral("select e.IndexID, e.SelfID, e.CodeName, e.LongName, e.BranchID, e.Emolument, e.Incumbency, d.LongName as DepName "
                       "from AAAAADG e left join AAAAABS d on d.SelfID = e.BranchID and d.NodeSum = 0 "
                       "where e.Deleted = 0 and e.NodeSum = 0 and e.SelfID <> '00000' and %1 "
                       "order by e.OrderNo, e.IndexID")
            .arg(Locked ? withData : QStringLiteral("(e.Incumbency = 1 or %1)").arg(withData)));
    QHash<QString, int> personOf;
    // A null row set leaves People and the sheet empty, and the window still opens.
    for (rows ? rows->First() : void(); rows && !rows->Eof(); rows->Next()) {
        TSalaryRow row;
        row.Employee = rows->FieldByName(QStringLiteral("IndexID")).AsInteger();
        // The base starts as the employee's current Emolument; a saved base below may replace it.
        row.Base = Decimal::fromDouble(rows->FieldByName(QStringLiteral("Emolument")).AsFloat(), kWageScale);
        row.Piece = Decimal(0, kWageScale);
        const QString department = rows->FieldByName(QStringLiteral("DepName")).AsString();
        TSheetPerson person{rows->FieldByName(QStringLiteral("SelfID")).AsString(), rows->FieldByName(QStringLiteral("CodeName")).AsString(),
                            rows->FieldByName(QStringLiteral("LongName")).AsString(), rows->FieldByName(QStringLiteral("BranchID")).AsString(),
                            department.isEmpty() ? QStringLiteral("其他") : department,
                            rows->FieldByName(QStringLiteral("Incumbency")).AsInteger() == 1};
        // personOf ties a SelfId to the person's index in People and Sheet.Rows, so saved sums
        // find their row.
        personOf.insert(person.SelfId, int(People.size()));
        People.append(person);
        Sheet.Rows.append(row);
    }
    if (rows)
        rows->Close();
    // Sums of employees not listed are skipped. Piece-wage records add up, since there may be
    // several; id -1 carries the saved base, and any other id is an item's value.
    for (const TPaySum &sum : ReadPaySums(BeginDate, EndDate, TPayScope{})) {
        const int person = personOf.value(sum.PersonId, -1);
        if (person < 0)
            continue;
        TSalaryRow &row = Sheet.Rows[person];
        if (sum.SalaryId == kPieceWage)
            row.Piece = Cents(row.Piece + sum.Amount);
        else if (sum.SalaryId == -1) {
            // One no longer paid keeps the base his month was saved with.
            if (Locked || !People[person].Paid)
                row.Base = Cents(sum.Amount);
        } else
            row.Values[sum.SalaryId] = Cents(sum.Amount);
    }
    // Only item values count as data; a base or piece wage alone does not make the month filled
    // in.
    const bool hasData = std::any_of(Sheet.Rows.cbegin(), Sheet.Rows.cend(), [](const TSalaryRow &r) { return !r.Values.isEmpty(); });
    // A saved tax that the table does not give was typed by hand; the save keeps it.
    for (const TSalaryRow &row : Sheet.Rows)
        if (row.Values.contains(kIncomeTaxItem) && row.Value(kIncomeTaxItem) != Sheet.IncomeTax(row))
            TaxTyped.insert(row.Employee);
    // A new, empty entry sheet starts as changed, so closing it asks whether to save.
    Modified = PayType == ptEntry && !hasData;
    if (PayType == ptEntry && Locked)
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("本月工资已经分配，工资数据只能查看，不能编辑。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info"));
    // The copy is offered only for an open, empty entry sheet.
    if (PayType == ptEntry && !Locked && !hasData)
        OfferLastMonth();
    tbQuery->setEnabled(!Locked);
    tbSave->setEnabled(!Locked);
    tbCompare->setEnabled(!Locked);
    ShowSheet();
    // The operator's own layout (列配置) of this sheet, with the key columns hidden.
    MainGrid->LoadColSetup();
    return true;
}

void TfrmInputPay::OfferLastMonth()
{
    // Month 1 has no previous month in the year's periods.
    QString first, last;
    // When the previous period's dates cannot be read, nothing is offered either.
    if (Month <= 1 || !GetPeriodDates(Month - 1, first, last))
        return;
    // The question is asked only when the previous period has at least one record with a positive
    // SalaryID.
    TClientDataSet *items = OpenReportRows(QStringLiteral("select count(*) as N from AAAAAIP where SalaryID > 0 and Date >= %1 and Date <= %2")
                                               .arg(SqlLiteral(first), SqlLiteral(last)));
    const bool any = items && !items->Eof() && items->FieldByName(QStringLiteral("N")).AsInteger() > 0;
    if (items)
        items->Close();
    // Anything but 是 leaves the sheet as loaded.
    if (!any
        || ShowMessageForm(QString(), QStringLiteral("是否复制上月的工资项目数据？"), QStringLiteral("myyesno"), QStringLiteral("initiatcancel"),
                           QStringLiteral("question"))
               != QLatin1String("myok"))
        return;
    // Marked changed before copying, so rows copied before a failure stay, and the sheet still
    // asks to be saved.
    Modified = true;
    // Each employee's items as he had them; the base wage stays today's.
    for (TSalaryRow &row : Sheet.Rows) {
        TClientDataSet values;
        int result = -1;
        try {
            result = OpenPrepared(values, [&](IVornServerAllDisp &s, int &r) { s.PreparePayrollInput(row.Employee, first, last, r); });
        } catch (const std::exception &) {
            // A lost connection fails the copy as a refusal does.
        }
        // kNoRows counts as an employee with nothing to copy; any other negative result shows the
        // error and stops the copy at this employee.
        if (result < 0 && result != payrollcode::kNoRows) {
            ServerError();
            return;
        }
        for (values.First(); !values.Eof(); values.Next()) {
            const qint64 item = values.FieldByName(QStringLiteral("SalaryID")).AsInteger();
            // Id -1 is the saved base, which is not copied; items that no longer have a column are
            // dropped.
            if (item != -1 && Columns.ItemCol(item) >= 0)
                row.Values[item] = Cents(FieldAmount(values, QStringLiteral("SumTo")));
        }
    }
}

void TfrmInputPay::SetUpGrid()
{
    // Three hidden id columns follow the wage columns, so the grid has Columns.End()+3 columns.
    const int idCol = Columns.End();
    MainGrid->SetColCount(idCol + 3);
    const QStringList lead{QStringLiteral("序号"), QStringLiteral("部门"), QStringLiteral("用户编码"), QStringLiteral("姓名")};
    for (int c = 0; c < lead.size(); ++c)
        MainGrid->GridCols()[c]->SetCaption(lead[c]);
    Columns.SetUp(*MainGrid);
    const QStringList hidden{QStringLiteral("SelfID"), QStringLiteral("IndexID"), QStringLiteral("BranchID")};
    // The hidden columns hold SelfID, IndexID and BranchID in this order, matching what ShowRow
    // writes at idCol+0..2.
    for (int c = 0; c < hidden.size(); ++c) {
        MainGrid->GridCols()[idCol + c]->SetCaption(hidden[c]);
        MainGrid->GridCols()[idCol + c]->IsSystemID = true;
    }
    // Only the items are typed, as amounts, and only in an open month of the entry. The
    // amounts show at the set's places and add up in the footer; on the slips the amount
    // columns also hold the captions and cut lines, so they are text there, and the totals
    // are a slip of their own.
    for (int c = 0; c < MainGrid->ColCount(); ++c) {
        TGridCol *col = MainGrid->GridCols()[c];
        col->EditReadOnly = Locked || !IsItemCol(c);
        // Only the columns from the base wage through the column that includes tax get an amount
        // type.
        if (c < Columns.BaseCol() || c > Columns.WithTaxCol())
            continue;
        if (PayType == ptSlips) {
            col->SetControlType(ctDefault);
            col->SetDataTypePro(dpString);
        } else {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(WagePlaces());
        }
    }
    MainGrid->SetFixTotalDecimal(true);
    MainGrid->SetDrawFooter(PayType == ptEntry);   // the lists have a 合计 row of their own
    // Cells, not rows, are selected: the items are typed in place.
    if (PayType == ptEntry) {
        // Cells are typed in place, so editing is switched on and row selection off; a locked
        // sheet stays read-only.
        MainGrid->SetOptions((MainGrid->Options() | goEditing) & ~TGridOptions(goRowSelect));
        MainGrid->SetReadOnly(Locked);
    }
}

void TfrmInputPay::ShowRow(int person)
{
    const int row = RowOf(person);
    const TSalaryRow &r = Sheet.Rows[person];
    const TSheetPerson &p = People[person];
    const int idCol = Columns.End();
    MainGrid->SetCells(0, row, QString::number(person + 1));
    MainGrid->SetCells(1, row, p.Department);
    MainGrid->SetCells(2, row, p.Code);
    MainGrid->SetCells(3, row, p.Name);
    // The base and the piece wage are shown but never typed; IsItemCol excludes them.
    MainGrid->SetCells(Columns.BaseCol(), row, WageAmountText(r.Base));
    MainGrid->SetCells(Columns.PieceCol(), row, WageAmountText(r.Piece));
    for (const TSheetItem &item : Sheet.Items)
        MainGrid->SetCells(Columns.ItemCol(item.Id), row, WageAmountText(r.Value(item.Id)));
    ShowTotals(person);
    MainGrid->SetCells(idCol, row, p.SelfId);
    MainGrid->SetCells(idCol + 1, row, QString::number(r.Employee));
    MainGrid->SetCells(idCol + 2, row, p.BranchId);
    if (PayType != ptSlips)
        return;
    ShowSlipCaptions(row);
    // On the slips the figures row is framed by ShowSlipCaptions above it and the cut line below
    // it.
    for (int c = 0; c < Columns.WithTaxCol() + 1; ++c)
        MainGrid->SetCells(c, row + 1, kCutLine);
}

// A slip: the captions above the figures (a cut line below).
void TfrmInputPay::ShowSlipCaptions(int row)
{
    // Copies each column's caption into the grid row above the figures.
    for (int c = 0; c < Columns.WithTaxCol() + 1; ++c)
        MainGrid->SetCells(c, row - 1, MainGrid->GridCols()[c]->Caption());
}

void TfrmInputPay::ShowTotals(int person)
{
    const int row = RowOf(person);
    const TSalaryTotals t = Sheet.Totals(Sheet.Rows[person]);
    MainGrid->SetCells(Columns.GrossCol(), row, WageAmountText(t.Gross));
    MainGrid->SetCells(Columns.DeductionTotalCol(), row, WageAmountText(t.Deductions));
    MainGrid->SetCells(Columns.NetCol(), row, WageAmountText(t.Net));
    MainGrid->SetCells(Columns.WithTaxCol(), row, WageAmountText(t.WithTax));
}

void TfrmInputPay::ShowTotalsRow()
{
    // RowOf(n) is the row just after the last person, e.g. row n+1. On the slips it is 3n+2, so
    // the totals get a caption row above them at 3n+1 and form a slip of their own.
    const int total = RowOf(int(Sheet.Rows.size()));
    if (PayType == ptSlips)
        ShowSlipCaptions(total);
    MainGrid->SetCells(1, total, QStringLiteral("合计"));
    // Passes the first figures row and the step between figures rows (1, or 3 on the slips), so
    // the captions and cut lines are not summed.
    Columns.SumRows(*MainGrid, int(Sheet.Rows.size()), total, RowOf(0), RowOf(1) - RowOf(0));
}

void TfrmInputPay::ShowSheet()
{
    SetUpGrid();
    MainGrid->ClearGrid();
    // For 4 slips the totals sit on row 14, so 15 rows are used and 18 are made.
    const int used = RowOf(int(Sheet.Rows.size())) + 1;
    MainGrid->SetRowCount(std::max(kMinRows, used));
    for (int person = 0; person < Sheet.Rows.size(); ++person)
        ShowRow(person);
    if (PayType != ptEntry)
        ShowTotalsRow();
}

bool TfrmInputPay::IsItemCol(int col) const
{
    // Item columns lie after the piece wage and before the deduction total, minus the gross
    // column: income items come before the gross, deductions after it.
    return col > Columns.PieceCol() && col < Columns.DeductionTotalCol() && col != Columns.GrossCol();
}

void TfrmInputPay::ItemKeyPress(QChar &key)
{
    const TInplaceEdit *editor = MainGrid->InplaceEditor();
    // Control keys and keys outside an open item editor pass unchecked.
    if (key < QChar(u' ') || !IsItemCol(MainGrid->Col()) || !editor || !editor->isVisible())
        return;
    QString text = editor->text();
    // Builds the text as it would read after the key, replacing the selection or inserting at the
    // cursor: "12.3" with the cursor at the end and '4' becomes "12.34". A refused key is turned
    // into a null character.
    const int from = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    text.replace(from, editor->selectedText().size(), key);
    if (!IsWageTyping(text, MainGrid->Col() < Columns.GrossCol()))
        key = QChar();
}

TSalaryRow *TfrmInputPay::EditedRow(int row)
{
    // No grid row on the slips maps to a person, so nothing is written there.
    const int person = PayType == ptSlips ? -1 : row - 1;
    return person >= 0 && person < Sheet.Rows.size() ? &Sheet.Rows[person] : nullptr;
}

void TfrmInputPay::CellEdited(int col, int row, const QString &text)
{
    TSalaryRow *r = EditedRow(row);
    // Header rows, rows past the last person and read-only columns change nothing.
    if (Locked || !r || MainGrid->GridCols()[col]->EditReadOnly)
        return;
    for (const TSheetItem &item : Sheet.Items) {
        if (Columns.ItemCol(item.Id) != col)
            continue;
        const std::optional<Decimal> value = ReadWageAmount(text);
        // A value with more places than WagePlaces, or a negative deduction, is not stored. The
        // old value reappears when the row is left and redrawn, since the totals already follow
        // the stored value.
        if (value && value->scale() <= WagePlaces() && (item.Income || *value >= Decimal())) {
            r->Values[item.Id] = Cents(*value);
            Modified = true;
            // A typed tax is marked, so SheetValues sends it instead of letting the server figure
            // it.
            if (item.Id == kIncomeTaxItem)
                TaxTyped.insert(r->Employee);
        }
        // The cell keeps what is typed until it is left; the totals follow at once.
        m_edited = row - 1;
        ShowTotals(row - 1);
        return;
    }
}

void TfrmInputPay::tbStockClick()
{
    if (MainGrid_Dep->isVisible()) {
        HideDepartmentView(*MainGrid_Dep, *MainGrid);
        tbStock->setText(QStringLiteral("按部门查看[&V]"));
        return;
    }
    // Columns.End()+2 is the hidden BranchID column that ShowRow fills.
    ShowDepartmentView(*MainGrid_Dep, *MainGrid, Columns, Columns.End() + 2, int(Sheet.Rows.size()));
    tbStock->setText(QStringLiteral("按员工查看[&V]"));
}

void TfrmInputPay::tbCompareClick()
{
    // The formula is read once per window and cached in m_formula, so later changes to the file
    // are not seen by this window; a missing file opens the formula designer instead.
    if (!m_formula) {
        QFile file(CaleFormulaPath());
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("请先设计工资项目计算公式，再使用此功能！"), QStringLiteral("myok"),
                            QString(), QStringLiteral("info"));
            ShowCaleMode(this);
            return;
        }
        m_formula = FromGbk(file.readAll());
    }
    QList<TSalarySheet::TShownResult> shown;
    // A tax the formula sets is saved as shown, as a typed one is.
    const std::optional<TCaleProblem> problem = Sheet.ApplyFormula(*m_formula, &shown, &TaxTyped);
    Modified = true;
    ShowSheet();
    // Results of no item (a total, the base or piece wage) are shown in the last column of
    // their name until that cell is figured again.
    for (const TSalarySheet::TShownResult &result : shown) {
        // The search runs from the last column back and skips the hidden id columns; these values
        // live only in the grid, so the next ShowSheet clears them.
        for (int c = MainGrid->ColCount() - 1; c >= 0; --c)
            if (MainGrid->GridCols()[c]->Caption() == result.Name && !MainGrid->GridCols()[c]->IsSystemID) {
                MainGrid->SetCells(c, RowOf(result.Row), PlainNumber(double(result.Value)));
                break;
            }
    }
    if (problem)
        ShowMessageForm(QStringLiteral("错误"), CaleProblemText(*problem), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
}

void TfrmInputPay::tbQueryClick()
{
    // The question is asked only if some row already has a non-zero tax.
    const bool anyTax = std::any_of(Sheet.Rows.cbegin(), Sheet.Rows.cend(), [](const TSalaryRow &r) { return !r.Value(kIncomeTaxItem).isZero(); });
    if (anyTax
        && ShowMessageForm(QString(), QStringLiteral("已经有个人所得税数据,重新计算后将刷新这些数据,是否继续?"), QStringLiteral("myyesno"),
                           QString(), QStringLiteral("question"))
               != QLatin1String("myok"))
        return;
    Sheet.ApplyIncomeTax();
    // Every tax now comes from the table, so none is sent as typed and the server figures them all
    // on save.
    TaxTyped.clear();
    Modified = true;
    ShowSheet();
}

bool TfrmInputPay::SheetValues(QString &values)
{
    QStringList leavers;
    for (const TSheetPerson &person : People)
        if (!person.Paid)
            leavers << person.Name;
    bool keepLeavers = true;
    if (!leavers.isEmpty()) {
        const QString answer = ShowMessageForm(
            QStringLiteral("提示"),
            QStringLiteral("%1已不再发工资，本月已保存了他们的工资数据。\r保留他们本月的工资请按[是]，删除请按[否]。").arg(leavers.join(u'、')),
            QStringLiteral("myyesnocancel"), QString(), QStringLiteral("question"));
        // myignore is 取消, which stops the save before anything is sent.
        if (answer == QLatin1String("myignore"))
            return false;
        keepLeavers = answer == QLatin1String("myok");
    }
    values.clear();
    // One line per employee: the employee id, then a tab-separated itemId=amount for each item,
    // then a newline. The base and piece wages are not sent, and the tax is sent only when typed.
    for (int person = 0; person < Sheet.Rows.size(); ++person) {
        const TSalaryRow &row = Sheet.Rows[person];
        values += QString::number(row.Employee);
        // A line without values drops the month's wages of one no longer paid.
        if (People[person].Paid || keepLeavers)
            for (const TSheetItem &item : Sheet.Items)
                if (item.Id != kIncomeTaxItem || TaxTyped.contains(row.Employee))
                    values += QStringLiteral("\t%1=%2").arg(item.Id).arg(row.Value(item.Id).toString());
        values += u'\n';
    }
    return true;
}

void TfrmInputPay::TakeSavedFigures()
{
    TClientDataSet figures;
    // After a save, the server's rows give each remaining employee's tax by EmployeeID.
    figures.ProviderName = QStringLiteral("QueryProvider");
    figures.RemoteServer = DataModule1->ComConnect;
    figures.Open();
    QHash<qint64, Decimal> taxOf;
    for (figures.First(); !figures.Eof(); figures.Next())
        taxOf.insert(figures.FieldByName(QStringLiteral("EmployeeID")).AsInteger(), FieldAmount(figures, QStringLiteral("Tax")));
    // Runs backwards so that removeAt does not shift the indexes still to be visited; Sheet.Rows
    // and People are removed together to stay parallel.
    for (int person = int(Sheet.Rows.size()) - 1; person >= 0; --person) {
        TSalaryRow &row = Sheet.Rows[person];
        if (!taxOf.contains(row.Employee)) {
            // Dropped from the month.
            Sheet.Rows.removeAt(person);
            People.removeAt(person);
        } else if (Columns.TaxCol() >= 0) {
            row.Values[kIncomeTaxItem] = Cents(taxOf.value(row.Employee));
        }
    }
}

bool TfrmInputPay::tbSaveClick()
{
    QString values;
    if (!SheetValues(values))
        return false;
    int result = 0;
    QString message;
    try {
        // The server figures the tax of every row whose tax was not typed, from its own table.
        DataModule1->GetAppServer().SavePayrollSheet(BeginDate, values, QString(), 1, result, message);
        // The figures are taken only when the save returned 0; an exception here reports a server
        // error as a failed save does.
        if (result == 0)
            TakeSavedFigures();
    } catch (const std::exception &) {
        ServerError();
        return false;
    }
    if (result != 0) {
        ShowMessageForm(QStringLiteral("错误"), message, QStringLiteral("myok"), QString(), QStringLiteral("error"));
        return false;
    }
    // Redrawn with the server's taxes.
    Modified = false;
    ShowSheet();
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("工资数据保存成功."), QStringLiteral("myok"), QString(), QStringLiteral("info"));
    return true;
}

bool TfrmInputPay::eventFilter(QObject *watched, QEvent *event)
{
    // The copy is sent with this filter removed, so the editor handles Esc itself, restoring the
    // cell's text, without coming back here. The filter is then put back, the edit ends, and the
    // original key is consumed.
    if (watched == MainGrid->InplaceEditor() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The editor takes the cell's text back first, then the edit ends.
        const auto *typed = static_cast<QKeyEvent *>(event);
        QKeyEvent escape(typed->type(), typed->key(), typed->modifiers(), typed->text());
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, &escape);
        watched->installEventFilter(this);
        MainGrid->HideEditor();
        return true;
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void TfrmInputPay::closeEvent(QCloseEvent *event)
{
    // Only an open entry sheet with changes asks; the list and the slips close at once.
    if (PayType == ptEntry && Modified && !Locked) {
        const QString answer = ShowMessageForm(QString(), QStringLiteral("数据已经被更改，保存否？"), QStringLiteral("myyesnocancel"),
                                               QString(), QStringLiteral("question"));
        // 是 saves, 否 closes, 取消 stays.
        if (answer == QLatin1String("myignore") || (answer == QLatin1String("myok") && !tbSaveClick())) {
            event->ignore();
            return;
        }
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowInputPay(int functionId, int type, QWidget *parent)
{
    Q_UNUSED(functionId);
    int year = 0, month = 0;
    // Cancelling the month question opens nothing.
    if (!AskWageMonth(year, month))
        return;
    // A month's sheet open already comes forward: two sheets of one month would each save
    // over what the other saved.
    if (const QWidget *main = FindMainWindow())
        for (TfrmInputPay *open : main->findChildren<TfrmInputPay *>())
            if (open->PayType == type && open->Year == year && open->Month == month && !open->isHidden()
                && !(open->parentWidget() && open->parentWidget()->isHidden())) {
                // A sheet in an MDI area is restored if minimised and made active; otherwise its
                // own window is activated.
                if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget()); sub && sub->mdiArea()) {
                    if (sub->isMinimized())
                        sub->showNormal();
                    sub->mdiArea()->setActiveSubWindow(sub);
                } else {
                    open->activateWindow();
                }
                return;
            }
    auto *window = new TfrmInputPay(type, parent);
    // A sheet whose month fails to load is deleted at once and never shown.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->LoadMonth(year, month)) {
        delete window;
        return;
    }
    ShowMdiChild(window, parent);
}
