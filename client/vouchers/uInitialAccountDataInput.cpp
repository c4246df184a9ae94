/*
 * Shows every subject of the chart with its opening figures and lets the user edit them. The
 * server's rows are loaded once into QueryExDataSet, drawn into a 14-column grid, and summed into
 * the totals line from first-level subjects. Editing works on one subject: its row is located in
 * the data set by code, and one of two dialogs opens depending on its auxiliary flags. A saved
 * change reloads everything and puts back any quick filter. Every pass over QueryExDataSet moves
 * its cursor, so no method relies on where an earlier pass left it.
 */
#include "uInitialAccountDataInput.h"

#include "KnownIds.h"
#include "NumberRoutines.h"
#include "OpeningRows.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uBeginData2.h"
#include "uBeginData34.h"
#include "uBeginDataInputD.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

const QString kCaption = QStringLiteral("会计科目初始数据录入");

// Amount columns 4..13: the header's upper part and the figure each shows.
const char *const kAmountHeads[] = {"年初余额", "本年借方累计发生额", "本年贷方累计发生额", "期初余额", "本年损益累计发生额"};

// Holds the wait cursor for one scope and restores it on every exit, including the early return in
// ReloadRows when loading fails.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The order matters. The columns are built before LoadColSetup so the saved setup is applied over
// them. The columns are widened after that. processEvents lets the window and the wait cursor
// paint before the server request.
TfrmInitialAccountDataInput::TfrmInitialAccountDataInput(int functionId, QWidget *parent)
    : TfrmBaseQueryForm(parent), FunctionID(functionId)
{
    setWindowTitle(kCaption);
    lblCaption->setText(QStringLiteral("账务初始数据录入"));
    QueryExDataSet = new TQueryDataSet(this);
    QueryExDataSet->setObjectName(QStringLiteral("QueryExDataSet"));
    tbCheck = Item(QStringLiteral("tbCheck"));
    tbCheck->setText(QStringLiteral("开账检查"));
    tbCompare = Item(QStringLiteral("tbCompare"));
    tbCompare->setText(QStringLiteral("试算平衡"));
    for (QAction *item : {tbCheck, tbCompare})
        item->setVisible(true);
    tbEdit->setVisible(true);
    // Removes every connection from tbEdit to this form, so a click runs only the lambda below;
    // the grid's double-click runs the same two calls.
    tbEdit->disconnect(this);   // the base writes the log line; EditCurrentSubject follows
    connect(tbEdit, &QAction::triggered, this, [this] {
        TfrmBaseQueryForm::tbEditClick();
        EditCurrentSubject();
    });
    connect(tbCheck, &QAction::triggered, this, &TfrmInitialAccountDataInput::tbCheckClick);
    connect(tbCompare, &QAction::triggered, this, &TfrmInitialAccountDataInput::CheckOpeningBalance);
    connect(MainGrid, &TStringExGrid::OnDblClick, this, [this] {
        TfrmBaseQueryForm::tbEditClick();
        EditCurrentSubject();
    });
    FormCreate();

    // The wait cursor lasts until the constructor returns, so it covers the server load and the
    // fill.
    TWaitCursor wait;
    SetupOpeningGrid();
    MainGrid->LoadColSetup();
    WidenSubjectColumns();
    QApplication::processEvents();
    // When the load fails, the grid keeps the 20 empty rows set up earlier and m_booksOpened stays
    // false, so the edit action keeps its own text.
    if (LoadOpeningRows()) {
        FillOpeningGrid();
        m_booksOpened = SetState::BooksOpened();
    }
}

// Column 0 is the row number and columns 1 to 3 are code, name and direction. Each figure i then
// takes a local column 4+2i and a foreign column 5+2i, so i=3, "期初余额", lands in columns 10 and 11.
// Without foreign currency the foreign column is hidden in place, so every index stays the same
// and FillOpeningGrid can still write to it. The "|" in a caption splits it over the two header
// lines.
void TfrmInitialAccountDataInput::SetupOpeningGrid()
{
    const bool foreign = GetSysOption(SetOption::ForeignCurrency);
    MainGrid->SetColCount(14);
    // Two caption lines over every column.
    MainGrid->SetHeaderHeight(2 * (QFontMetrics(MainGrid->font()).height() + 2));
    MainGrid->GridCols()[0]->SetCaption(QStringLiteral("行号"));
    MainGrid->GridCols()[1]->SetCaption(QStringLiteral("会计科目|编号"));
    MainGrid->GridCols()[2]->SetCaption(QStringLiteral("会计科目|科目名称"));
    MainGrid->GridCols()[3]->SetCaption(QStringLiteral("会计科目|方向"));
    // Centres the direction column and all ten amount columns.
    for (int c = 3; c < 14; ++c)
        MainGrid->GridCols()[c]->Alignment = taCenter;
    // Money shows the set's amount places, trailing zeros kept, as the books show it.
    MainGrid->SetDecimalSUM(KindDecimals(dkAmount));
    MainGrid->SetFixTotalDecimal(true);
    for (int i = 0; i < 5; ++i) {
        const QString head = QString::fromUtf8(kAmountHeads[i]);
        TGridCol *local = MainGrid->GridCols()[4 + 2 * i];
        TGridCol *other = MainGrid->GridCols()[5 + 2 * i];
        local->SetDataTypePro(dpCurrency);
        other->SetDataTypePro(dpCurrency);
        if (foreign) {
            local->SetCaption(head + QStringLiteral("|本币"));
            other->SetCaption(head + QStringLiteral("|外币"));
            local->GetUniteHeader = other->GetUniteHeader = true;
        } else {
            local->SetCaption(head);
            other->SetCaption(QString());
            HideColumnInPlace(*MainGrid, 5 + 2 * i);
        }
    }
    MainGrid->SetRowCount(20);
}

// Each of columns 0 to 2 takes the larger of its current width and its sample's width plus 8
// pixels, so a column already wider in the saved setup is never narrowed. The row-number sample
// carries the " ↓" that FillOpeningGrid appends. The name sample's four leading spaces match the
// indent of a third-level subject: 2 × (3 − 1) spaces.
void TfrmInitialAccountDataInput::WidenSubjectColumns()
{
    // The column setup fits the columns while the grid is still empty: keep the row number,
    // a code of five levels and a third-level name of sixteen characters readable.
    const QFontMetrics fm(MainGrid->font());
    const QString samples[] = {QStringLiteral("0000 ↓"), QStringLiteral("0000000000000"),
                               QStringLiteral("    ") + QStringLiteral("汉").repeated(16)};
    for (int c = 0; c < 3; ++c)
        MainGrid->SetColWidths(c, std::max(MainGrid->ColWidths(c), fm.horizontalAdvance(samples[c]) + 8));
}

// Fills QueryExDataSet from the tree root; the result decides whether the grid is refilled.
bool TfrmInitialAccountDataInput::LoadOpeningRows()
{
    return InitialBalanceRequest(QLatin1Char('R'), knownid::kTreeRoot, QString(), *QueryExDataSet);
}

// Grid row n (1-based; row 0 is the header) is the n-th data row. A subject with NodeSum of 1 or
// more, which EditCurrentSubject refuses to edit, gets " ↓" after its number. The name is indented
// two spaces for each level past the first; levels 0 and 1 get none. The year-start and opening
// figures are read for the subject's own direction.
void TfrmInitialAccountDataInput::FillOpeningGrid()
{
    MainGrid->ClearGrid();
    int n = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        ++n;
        const TClientDataSet &ds = *QueryExDataSet;
        const QString direction = ds.FieldByName(QStringLiteral("DIRECTION")).AsString();
        const TOpeningFigures local = TOpeningFigures::Read(ds);
        const TOpeningFigures foreign = TOpeningFigures::Read(ds, QStringLiteral("w"));
        const int level = ds.FieldByName(QStringLiteral("NodeIndex")).AsInteger();
        const auto money = [](const Decimal &v) { return DecimalToStrKind(3, v); };
        MainGrid->SetRowCells(
            n, {QString::number(n) + (ds.FieldByName(QStringLiteral("NodeSum")).AsInteger() >= 1 ? QStringLiteral(" ↓") : QString()),
                ds.FieldByName(QStringLiteral("CodeName")).AsString(),
                QStringLiteral("  ").repeated(std::max(0, level - 1)) + ds.FieldByName(QStringLiteral("LongName")).AsString(),
                DirectionText(direction), money(local.YearStart(direction)), money(foreign.YearStart(direction)),
                money(local.Debit), money(foreign.Debit), money(local.Lend), money(foreign.Lend),
                money(local.Opening(direction)), money(foreign.Opening(direction)), money(local.DebitLend),
                money(foreign.DebitLend)});
    }
    // Leaves one blank row after the data with at least 20 rows in all: 45 subjects give 47 rows
    // (header, 45 subjects, one blank).
    MainGrid->SetRowCount(std::max(20, n + 2));
    // Blanks the zero amounts in columns 4 to 13 so that only real figures show.
    ClearZeroCells(*MainGrid, 4, 13);
    ShowTotals();
}

// The totals are laid out like the grid: totals[i] feeds column 4+i, with local figures at even i
// and foreign at odd i.
void TfrmInitialAccountDataInput::ShowTotals()
{
    // The first-level subjects hold the chart's figures once (a class sums them again, a parent
    // its children). Balances add up as a trial balance's debit side: a sum over both sides
    // would mean nothing; the year's debits and credits add up as they stand.
    Decimal totals[10];
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        const TClientDataSet &ds = *QueryExDataSet;
        // A trimmed SelfID of exactly ten characters marks a first-level subject; every other row
        // is skipped.
        if (ds.FieldByName(QStringLiteral("SelfID")).AsString().trimmed().size() != 10)
            continue;
        const TOpeningFigures figures[2] = {TOpeningFigures::Read(ds), TOpeningFigures::Read(ds, QStringLiteral("w"))};
        // Only positive balances count, read as if the subject were on the debit side: year-start
        // balances of 500 and −200 give a total of 500.
        const auto debitSide = [](const Decimal &v) { return v > Decimal() ? v : Decimal(); };
        for (int w = 0; w < 2; ++w) {
            const TOpeningFigures &f = figures[w];
            totals[w] = totals[w] + debitSide(f.YearStart(QStringLiteral("d")));
            totals[2 + w] = totals[2 + w] + f.Debit;
            totals[4 + w] = totals[4 + w] + f.Lend;
            totals[6 + w] = totals[6 + w] + debitSide(f.Opening(QStringLiteral("d")));
            totals[8 + w] = totals[8 + w] + f.DebitLend;
        }
    }
    for (int i = 0; i < 10; ++i) {
        TGridCol *col = MainGrid->GridCols()[4 + i];
        col->FixColSumValue = true;
        const Decimal shown = RoundKind(3, totals[i]);
        // A total that rounds to zero leaves the sum cell empty, the same as the zero cells in the
        // rows.
        col->ColSumValue = shown.isZero() ? QString() : DecimalToStrKind(3, shown);
    }
    MainGrid->viewport()->update();
}

void TfrmInitialAccountDataInput::showEvent(QShowEvent *event)
{
    TfrmBaseQueryForm::showEvent(event);   // gives the items their keys
    // m_booksOpened is set in the constructor only after a successful load. Only the action's text
    // changes here; its handler still runs EditCurrentSubject.
    if (m_booksOpened)
        tbEdit->setText(QStringLiteral("查看数据(&M)"));
}

// On a failed load it returns false and leaves the grid as it was.
bool TfrmInitialAccountDataInput::ReloadRows()
{
    TWaitCursor wait;
    if (!LoadOpeningRows())
        return false;
    FillOpeningGrid();
    return true;
}

// Row 0 (the header) and the blank padding rows are ignored.
void TfrmInitialAccountDataInput::EditCurrentSubject()
{
    const int row = MainGrid->Row();
    if (row < 1 || MainGrid->Cells(0, row).trimmed().isEmpty())
        return;
    // By its code: under a filter the grid's rows are not the data set's.
    if (!QueryExDataSet->Locate(QStringLiteral("CodeName"), MainGrid->Cells(1, row)))
        return;
    // Locate has moved the data set's cursor onto the subject, so every field below comes from its
    // row.
    const TClientDataSet &ds = *QueryExDataSet;
    if (ds.FieldByName(QStringLiteral("NodeSum")).AsInteger() != 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("分类科目不能修改期初值，请重新选择科目！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    const QString id = ds.FieldByName(QStringLiteral("SelfID")).AsString();
    const QString name = ds.FieldByName(QStringLiteral("LongName")).AsString();
    const QString direction = ds.FieldByName(QStringLiteral("DIRECTION")).AsString();
    const int foreign = ds.FieldByName(QStringLiteral("CheckWaiBi")).AsBoolean() ? 1 : 0;
    const QString currencyName = ds.FieldByName(QStringLiteral("Waibiname")).AsString();
    const QString currencyCode = ds.FieldByName(QStringLiteral("WaibiFlat")).AsString();
    const QString flags = AuxFlagsOf(ds);
    bool changed = false;
    // Six '0' flags means the subject has no auxiliary item, so its own figures are edited
    // directly. Otherwise the auxiliary-row dialog gets the number of '1' flags; for example,
    // "101000" gives 2.
    if (flags == QLatin1String("000000")) {
        const TOpeningFigures local = TOpeningFigures::Read(ds);
        const TOpeningFigures other = TOpeningFigures::Read(ds, QStringLiteral("w"));
        changed = EditSubjectOpening(id, name, direction, local.Debit, local.Lend, local.Opening(direction), local.DebitLend,
                                     other.Debit, other.Lend, other.Opening(direction), other.DebitLend, foreign, currencyName,
                                     currencyCode, this);
    } else {
        changed = EditAuxOpeningRows(id, name, direction, flags, int(flags.count(QLatin1Char('1'))),
                                     ds.FieldByName(QStringLiteral("CheckMtypeID")).AsString(), foreign, currencyName,
                                     currencyCode, this);
    }
    // Only a saved change costs a reload from the server.
    if (changed)
        ReloadShowingTheSameRows();
}

// The figures read again; a quick filter the user typed shows its rows from the new figures.
void TfrmInitialAccountDataInput::ReloadShowingTheSameRows()
{
    // The filter text is kept only while a filter is active. Clearing the filter before the reload
    // lets FillOpeningGrid fill every row; the filter is then applied again to the new figures.
    const QString filter = MainGrid->Filtered() ? edtSpeedFind->text().trimmed() : QString();
    if (MainGrid->Filtered())
        MainGrid->FilterGrid(true, QString());
    ReloadRows();
    if (!filter.isEmpty())
        MainGrid->FilterGrid(true, filter);
}

// The opening check runs first, and the rows are then reloaded whatever the dialog did.
void TfrmInitialAccountDataInput::tbCheckClick()
{
    ShowOpeningCheck(QLatin1Char('W'), this);
    ReloadRows();
}

// Only subjects with NodeSum 0 are counted, so each amount enters once. Each subject is added to
// the debit and credit sums. A subject also goes into the first class whose root id shares its
// first five characters; empty root ids are skipped. A subject that matches no class counts only
// in the debit and credit sums.
void TfrmInitialAccountDataInput::CheckOpeningBalance()
{
    // Classes in the order they are tested.
    const QStringList roots{DefaultSubject(QStringLiteral("ACCOUNT_ROOT_CAPITAL_ID")),
                            DefaultSubject(QStringLiteral("ACCOUNT_ROOT_POWER_ID")),
                            DefaultSubject(QStringLiteral("ACCOUNT_ROOT_DEBT_ID")),
                            DefaultSubject(QStringLiteral("ACCOUNT_ROOT_COST_ID")),
                            DefaultSubject(QStringLiteral("ACCOUNT_PUBLIC_CUSTOM_ID"))};
    TOpeningTotals totals;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        const TClientDataSet &ds = *QueryExDataSet;
        if (ds.FieldByName(QStringLiteral("NodeSum")).AsInteger() != 0)
            continue;
        const TOpeningFigures f = TOpeningFigures::Read(ds);
        totals.DebitSum = totals.DebitSum + f.Debit;
        totals.CreditSum = totals.CreditSum + f.Lend;
        const QString cls = ds.FieldByName(QStringLiteral("SelfID")).AsString().left(5);
        for (int c = 0; c < roots.size(); ++c) {
            if (!roots[c].isEmpty() && cls == roots[c].left(5)) {
                // The opening balance is total debit minus total credit. The year-start balance
                // takes the year's movement back out. For example, DebitTTL 1000, LendTTL 200,
                // Debit 300 and Lend 100 give an opening of 800 and a year start of 800 − 300 +
                // 100 = 600.
                totals.Opening[c] = totals.Opening[c] + (f.DebitTTL - f.LendTTL);
                totals.YearStart[c] = totals.YearStart[c] + (f.DebitTTL - f.LendTTL - f.Debit + f.Lend);
                break;
            }
        }
    }
    // The warning's words are about capital: assets against liabilities plus equity (and
    // cost and common subjects by sign) at the opening.
    if (!RoundKind(3, totals.OpeningDifference()).isZero())
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("您的期初资本不平，您可以把它作为实收资本处理！"), QStringLiteral("myok"), QString(), QStringLiteral("info"));
    // The totals dialog is shown whether or not the warning appeared.
    ShowOpeningTotals(totals, this);
}

void ShowInitialBalances(int FunctionID, QWidget *parent)
{
    // The window is created with the parent as its Qt parent and handed to ShowMdiChild; there is
    // no delete here.
    auto *window = new TfrmInitialAccountDataInput(FunctionID, parent);
    ShowMdiChild(window, parent);
}
