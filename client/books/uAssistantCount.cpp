/*
 * Shows the auxiliary books in an MDI window. ShowAssistantBook opens it, SelectBook splits the
 * book code into a dimension letter and a kind, and AskConditions runs the condition dialog that
 * fills Conditions, ItemId, UnitIdList and the scheme fields. BuildSummaryView then draws one of
 * three views: the list for XK and KX, the three-column book for SL, or the multi-column book for
 * DL. BuildDetailBook draws the lines, with opening, month and cumulative rows for each group.
 * Every view maps its columns through Layout and keeps an id for each row in column 1 of the link
 * grid. DetailMode, "0" or "1", decides what the toolbar, the exit button and the two boxes
 * redraw.
 */
#include "uAssistantCount.h"

#include "AssistMultiColumn.h"
#include "BookCommon.h"
#include "BookSubjects.h"
#include "ExEdit.h"
#include "KnownIds.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "Rights.h"
#include "SetState.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uAccSelBasicInfo.h"
#include "uAccountSummary.h"
#include "uAssistCondition.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QToolBar>

namespace {

using knownid::kTreeRoot;

// Shows text in the message form under a fixed title; every refusal in this file goes through
// here, and the caller returns right after.
void Say(const QString &text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

// Pads to two digits: 3 becomes "03" and 12 stays "12"; it feeds the month cells and the month
// label.
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The current period as the leading integer of the period text. Periods below it get the month
// labels in the three-column and detail books, and the rest get the current labels.
int CurrentPeriodNumber()
{
    return StrToIntLead(GetCurrentPeriodText());
}

// Opening and total rows are told apart by their background.
void MarkTotalRow(TStringExGrid &grid, int row)
{
    grid.SetRowColor(row, TotalRowColor());
}

// Waits with the database cursor for as long as a view queries and fills the grid.
struct WaitCursor {
    // Declared as a local after the layout is set, so the cursor is restored on every early return
    // of the build methods, failed queries included.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The six field names arrive grouped by side (amount, quantity, foreign). The braces reorder them
// as debit, credit, debit quantity, credit quantity, debit foreign, credit foreign, each read with
// FieldExact.
TBookSums LineSums(const TClientDataSet &ds, const char *debit, const char *debitQty, const char *debitForeign, const char *credit,
                   const char *creditQty, const char *creditForeign)
{
    const auto f = [&](const char *name) { return FieldExact(ds, QString::fromLatin1(name)); };
    return {f(debit), f(credit), f(debitQty), f(creditQty), f(debitForeign), f(creditForeign)};
}

// A movement as it moves a balance kept in the subject's direction.
Decimal Directed(const Decimal &debitLessCredit, bool debitSubject)
{
    // Example: debit 100 and credit 30 give +70 on a debit subject and -70 on a credit subject, so
    // a positive result always grows the balance on the subject's own side.
    return debitSubject ? debitLessCredit : -debitLessCredit;
}

// The unit price of a movement: the larger side less the other, over its quantity.
QString MovementPrice(const TBookSums &s)
{
    // Example: debit 300 and credit 100, with debit quantity 10 and credit quantity 0, pass 200
    // over 10 to FormatRatio. With the credit larger, both differences are taken the other way, so
    // the amount passed is never negative.
    return s.debit >= s.credit ? FormatRatio((s.debit - s.credit).toDouble(), (s.debitQty - s.creditQty).toDouble())
                               : FormatRatio((s.credit - s.debit).toDouble(), (s.creditQty - s.debitQty).toDouble());
}

} // namespace

// Builds the title row and the toolbar and routes the exit button to tbExitClick. The month label
// shows the working month until SetMonthLabel replaces it.
TFrmAssistantCount::TFrmAssistantCount(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionID(Function)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("辅助核算账簿"));
    lblCaption->setText(QStringLiteral("辅助核算账簿"));
    // Every role starts absent (-1), so Cell writes nothing until Layout has mapped the columns.
    Columns.fill(-1);
    // A hidden grid that holds the subjects read by LoadSubjects; each view looks up a subject's
    // row there to find its direction.
    Atype_Grid = new TStringExGrid(this);
    Atype_Grid->hide();
    // The link grid made here keeps, in column 1, a voucher id or an entry id for each row of
    // MainGrid.
    MainGrid->SetCreateLinkGrid(true);
    PrepareBookGrid(*MainGrid);
    Label_Atype = new QLabel(QStringLiteral("会计科目"), pnlTitle);
    Atype_Edit = new TExEdit(pnlTitle);
    Atype_Edit->setObjectName(QStringLiteral("Atype_Edit"));
    Label_Xtype = new QLabel(pnlTitle);
    Xtype_Edit = new TExEdit(pnlTitle);
    Xtype_Edit->setObjectName(QStringLiteral("Xtype_Edit"));
    Label_Month = new QLabel(pnlTitle);
    Label_DisMode = new QLabel(QStringLiteral("显示方式"), pnlTitle);
    DisMode_Box = new QComboBox(pnlTitle);
    DisMode_Box->setObjectName(QStringLiteral("DisMode_Box"));
    AddTitleRow(pnlTitle, {{QString(), Label_Month},
                           {QString(), Label_Atype},
                           {QString(), Atype_Edit},
                           {QString(), Label_Xtype},
                           {QString(), Xtype_Edit},
                           {QString(), Label_DisMode},
                           {QString(), DisMode_Box}});
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbDetail = AddToolItem(TBToolbar1, QStringLiteral("明细账"), "tbDetail");
    tbList = AddToolItem(TBToolbar1, QStringLiteral("总账"), "tbList");
    tbBillMode = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbBillMode");
    tbDraft = AddToolItem(TBToolbar1, QStringLiteral("摘要"), "tbDraft");
    tbExit->setVisible(true);
    // Exit must not close the window outright: in detail mode tbExitClick returns to the summary
    // mode, and only outside detail mode does the window close.
    disconnect(tbExit, &QAction::triggered, this, &QWidget::close);
    connect(tbExit, &QAction::triggered, this, &TFrmAssistantCount::tbExitClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmAssistantCount::tbQueryClick);
    connect(tbDetail, &QAction::triggered, this, &TFrmAssistantCount::tbDetailClick);
    connect(tbList, &QAction::triggered, this, &TFrmAssistantCount::tbListClick);
    connect(tbBillMode, &QAction::triggered, this, &TFrmAssistantCount::tbBillModeClick);
    connect(tbDraft, &QAction::triggered, this, &TFrmAssistantCount::tbDraftClick);
    connect(Xtype_Edit, &TCustomExEdit::OnButtonClick, this, &TFrmAssistantCount::ItemBoxClick);
    // Pressing Enter in the item box opens the same picker as its button, then moves the focus on.
    connect(Xtype_Edit, &QLineEdit::returnPressed, this, [this] {
        ItemBoxClick();
        focusNextChild();
    });
    connect(Atype_Edit, &TCustomExEdit::OnButtonClick, this, &TFrmAssistantCount::SubjectBoxClick);
    connect(Atype_Edit, &QLineEdit::returnPressed, this, [this] {
        SubjectBoxClick();
        focusNextChild();
    });
    // Only a visible box re-queries, and BuildMultiColumnBook hides it. Outside detail mode
    // QueryBook asks the conditions again, so a change of display mode reopens the condition
    // dialog.
    connect(DisMode_Box, &QComboBox::activated, this, [this] {
        if (!DisMode_Box->isHidden())
            QueryBook();
    });
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TFrmAssistantCount::MainGridDblClick);
    FormCreate();

    DisMode_Box->addItems({QStringLiteral("金额式"), QStringLiteral("数量金额式")});
    // The foreign-currency mode is offered only when the system option is on.
    if (GetSysOption(SetOption::ForeignCurrency))
        DisMode_Box->addItem(QStringLiteral("外币金额式"));
    DisMode_Box->setCurrentIndex(0);
    // All five buttons start disabled; each view enables its own set when it finishes drawing.
    SetToolbar(false, false, false, false, false);
    const QDate working = DataModule1->GetWorkingDate();
    Label_Month->setText(QStringLiteral("月份：%1年%2月").arg(working.year()).arg(TwoDigits(working.month())) + QString(5, u' '));
}

// The mode is read from the box's text, not from its index, and reaches BuildBookLayout through
// Layout.
int TFrmAssistantCount::DisplayMode() const
{
    return DisplayModeOf(DisMode_Box->currentText());
}

// The five flags follow the button order: query, detail, general ledger, voucher, summary.
void TFrmAssistantCount::SetToolbar(bool query, bool detail, bool list, bool voucher, bool summary)
{
    tbQuery->setEnabled(query);
    tbDetail->setEnabled(detail);
    tbList->setEnabled(list);
    tbBillMode->setEnabled(voucher);
    tbDraft->setEnabled(summary);
}

// The caption is the book name plus a suffix for the view; the window title repeats it after a
// fixed prefix.
void TFrmAssistantCount::SetCaption(const QString &suffix)
{
    lblCaption->setText(BookTitle + suffix);
    setWindowTitle(QStringLiteral("辅助核算账簿-") + lblCaption->text());
}

// Hides or shows the subject box and the item box. Each shown box takes its text from the current
// ids, so callers must set the ids first; the item label takes the dimension's name.
void TFrmAssistantCount::ShowBoxes(bool subject, bool item)
{
    Label_Atype->setVisible(subject);
    Atype_Edit->setVisible(subject);
    Label_Xtype->setVisible(item);
    Xtype_Edit->setVisible(item);
    if (subject)
        Atype_Edit->setText(SubjectFullName());
    if (item) {
        Label_Xtype->setText(DimensionName(Dimension) + QStringLiteral("名称"));
        Xtype_Edit->setText(ItemFullName());
    }
}

// Returns what GetBasicInfoField writes into an empty string for ItemId under the dimension's
// kind.
QString TFrmAssistantCount::ItemFullName() const
{
    QString name;
    GetBasicInfoField(DimensionKind(Dimension), ItemId, QStringLiteral("LongName"), name);
    return name;
}

// The same lookup for Conditions.SubjectId among the subjects ('A').
QString TFrmAssistantCount::SubjectFullName() const
{
    QString name;
    GetBasicInfoField(u'A', Conditions.SubjectId, QStringLiteral("LongName"), name);
    return name;
}

// Returns false only when the condition dialog is cancelled, which makes ShowAssistantBook close
// the window. An unknown code or a missing right returns true and leaves the window open with
// nothing drawn.
bool TFrmAssistantCount::SelectBook(const QString &Code)
{
    const TAssistBook *book = FindAssistBook(Code);
    if (!book)
        return true;
    if (!HasRight(book->Right, true)) {
        Say(QStringLiteral("您没有使用") + QString::fromUtf8(book->Name) + QStringLiteral("的权限！"));
        return true;
    }
    BookTitle = QString::fromUtf8(book->Name);
    BookCode = Code;
    // The first character of the code is the dimension letter and the rest is the kind: CKX gives
    // dimension C and kind KX.
    Dimension = Code[0];
    BookKind = Code.mid(1);
    Conditions.Dimension = Dimension;
    // XK, KX and SL are the summary kinds and get the general-ledger suffix; DL is the
    // multi-column book and gets no suffix.
    const bool summaryKind = BookKind == QLatin1String("XK") || BookKind == QLatin1String("KX") || BookKind == QLatin1String("SL");
    const bool multiColumn = BookKind == QLatin1String("DL");
    SetCaption(summaryKind ? QStringLiteral("-总账") : QString());
    if (!summaryKind && !multiColumn) {
        // The analyses and the balance tables show their captions.
        for (QWidget *w : std::initializer_list<QWidget *>{Atype_Edit, Label_Atype, Xtype_Edit, Label_Xtype, DisMode_Box, Label_DisMode})
            w->hide();
        return true;
    }
    // The dialog writes into Conditions, ItemId, UnitIdList and the scheme fields by reference; a
    // cancel leaves the view undrawn.
    if (!AskConditions())
        return false;
    BuildSummaryView();
    return true;
}

bool TFrmAssistantCount::AskConditions()
{
    // Every id goes back to the tree root first, so no id from an earlier query stays unless the
    // dialog sets it again.
    Conditions.SubjectId = Conditions.DeptId = Conditions.EmpId = Conditions.UnitId = Conditions.ProjectId = kTreeRoot;
    ItemId = kTreeRoot;
    // For SL the unit list of the last query is kept; for every other kind it is emptied before
    // the dialog.
    if (BookKind != QLatin1String("SL"))
        UnitIdList.clear();
    if (BookKind == QLatin1String("DL"))
        return AskAssistMultiColConditions(BookCode, Conditions.FirstPeriod, Conditions.LastPeriod, Conditions.UnpostedFlag,
                                           SchemeOrderId, Conditions.SubjectId, SchemeDirection, ItemId, this);
    // Only the customer and supplier list books (CKX, SKX) choose a list of units; the other books
    // choose a single item.
    if (BookCode == QLatin1String("CKX") || BookCode == QLatin1String("SKX"))
        return AskAssistBookUnitConditions(BookCode, Conditions.FirstPeriod, Conditions.LastPeriod, Conditions.UnpostedFlag,
                                           UnitIdList, Conditions.SubjectId, Conditions.ProjectClassId, this);
    return AskAssistBookConditions(BookCode, Conditions.FirstPeriod, Conditions.LastPeriod, Conditions.UnpostedFlag, ItemId,
                                   Conditions.SubjectId, Conditions.ProjectClassId, this);
}

void TFrmAssistantCount::BuildSummaryView()
{
    if (BookKind == QLatin1String("SL"))
        BuildThreeColumnBook();
    else if (BookKind == QLatin1String("DL"))
        BuildMultiColumnBook();
    else
        BuildList();
}

// Copies the chosen item into the condition field of the dimension: D goes to the department, E to
// the employee, M to the project, and any other letter to the unit.
void TFrmAssistantCount::CopyItemId()
{
    QString &id = Dimension == u'D' ? Conditions.DeptId : Dimension == u'E' ? Conditions.EmpId
                                                      : Dimension == u'M'   ? Conditions.ProjectId
                                                                            : Conditions.UnitId;
    id = ItemId;
}

// Remembers the layout name and captions, so BuildDetailBook can reuse the list's captions. It
// then rebuilds Columns for the current display mode.
void TFrmAssistantCount::Layout(const QString &name, const QString &code, const QString &nameCaption)
{
    LayoutName = name;
    CodeCaption = code;
    NameCaption = nameCaption;
    Columns = BuildBookLayout(*MainGrid, LayoutName, DisplayMode(), CodeCaption, NameCaption);
    if (MainGrid->LinkGrid())
        MainGrid->LinkGrid()->ClearGrid();   // no row keeps a voucher of the view before
}

// Fills Atype_Grid with the subjects the server returns for the current conditions; a refused
// query leaves the grid as it was.
bool TFrmAssistantCount::LoadSubjects()
{
    TQueryDataSet ds;
    if (!QueryAuxBook(Conditions, QStringLiteral("A"), QString(), ds))
        return false;
    LoadSubjectGrid(ds, *Atype_Grid);
    return true;
}

// A role the layout lacks holds -1 and is skipped, so each view writes every role it knows without
// checking the display mode.
void TFrmAssistantCount::Cell(TColumnRole role, int row, const QString &text)
{
    if (Columns[role] >= 0)
        MainGrid->SetCellAt(Columns[role], row, text);
}

// Writes the direction word, quantity, amount and foreign amount through FormatBalanceSide with
// the same direction and figures, changing only its selector argument. The price is the amount
// over the quantity.
void TFrmAssistantCount::BalanceCells(int row, const QString &direction, const Decimal &balance, const Decimal &quantity,
                                      const Decimal &foreign)
{
    const double amount = balance.toDouble(), qty = quantity.toDouble();
    Cell(DirectionColumn, row, FormatBalanceSide(direction, 0, qty, amount));
    Cell(BalanceQtyColumn, row, FormatBalanceSide(direction, 2, qty, amount));
    Cell(BalancePriceColumn, row, FormatRatio(amount, qty));
    Cell(BalanceAmountColumn, row, FormatBalanceSide(direction, 1, qty, amount));
    Cell(BalanceForeignColumn, row, FormatBalanceSide(direction, 1, qty, foreign.toDouble()));
}

// Quantities go through QuantityText and amounts through AmountText.
void TFrmAssistantCount::MovementCells(int row, const Decimal &debit, const Decimal &credit, const Decimal &debitQty,
                                       const Decimal &creditQty, const Decimal &debitForeign, const Decimal &creditForeign)
{
    Cell(DebitQtyColumn, row, QuantityText(debitQty));
    Cell(DebitAmountColumn, row, AmountText(debit));
    Cell(DebitForeignColumn, row, AmountText(debitForeign));
    Cell(CreditQtyColumn, row, QuantityText(creditQty));
    Cell(CreditAmountColumn, row, AmountText(credit));
    Cell(CreditForeignColumn, row, AmountText(creditForeign));
}

// Shows one month when the range is a single period, and otherwise the first and last months:
// periods 3 and 5 give 03 and 05, both in the working year. Five spaces pad the end.
void TFrmAssistantCount::SetMonthLabel()
{
    const QString year = QString::number(DataModule1->GetWorkingDate().year());
    const int first = Conditions.FirstPeriod, last = Conditions.LastPeriod;
    Label_Month->setText(QStringLiteral("月份：") + year + QStringLiteral("年") + TwoDigits(first) + QStringLiteral("月")
                         + (first == last ? QString() : QStringLiteral("～") + year + QStringLiteral("年") + TwoDigits(last) + QStringLiteral("月"))
                         + QString(5, u' '));
}

// Puts the working year over the month and day columns, whichever of them the layout has.
void TFrmAssistantCount::SetYearHeaders()
{
    for (TColumnRole role : {MonthColumn, DayColumn})
        if (Columns[role] >= 0)
            MainGrid->GridCols()[Columns[role]]->SetCaption1(WorkingYearText());
}

// Draws one row per record of the list query: its opening, the range's movement and the balance
// after it. A totals row of the balances by side comes last.
void TFrmAssistantCount::BuildList()
{
    ShowBoxes(false, false);
    CopyItemId();
    // XK lists subjects, so each row is a subject and the item box is shown at the end. The other
    // kinds list items under the one chosen subject and show the subject box.
    const bool bySubject = BookKind == QLatin1String("XK");
    const QString dim = DimensionName(Dimension);
    Layout(QStringLiteral("agmDepZhongNoQty"), bySubject ? QStringLiteral("科目编号") : dim + QStringLiteral("编号"),
           bySubject ? QStringLiteral("科目全名") : dim + QStringLiteral("全名"));
    WaitCursor wait;
    TQueryDataSet ds;
    // The subjects are read afresh here, since each row looks up its subject's direction in them.
    if (!LoadSubjects() || !QueryAuxBook(Conditions, BookKind, UnitIdList, ds))
        return;
    if (ds.IsEmpty()) {
        Say(QStringLiteral("没有任何符合查询条件的数据，请重新选择条件！"));
        return;
    }
    // Rows start at 1, and the spare rows leave room for the totals: 4 records fill rows 1 to 4,
    // and the totals go to row 5.
    MainGrid->SetRowCount(ds.RecordCount() + 3);
    Decimal debitTotal, creditTotal;
    int row = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
        const QString self = ds.FieldByName(QStringLiteral("SelfID")).AsString();
        // XK rows are themselves subjects, so each row looks up its own SelfID; the other kinds
        // use the condition subject. A subject not found stops the view half drawn.
        const int subjectRow = FindSubjectRow(0, bySubject ? self : Conditions.SubjectId, QString(), *Atype_Grid);
        if (subjectRow == 0) {
            Say(QStringLiteral("没有找到对应的科目信息！"));
            return;
        }
        const QString direction = Atype_Grid->Cells(sgDirection, subjectRow);
        const bool debitSubject = IsDebitDirection(direction);
        // Every row carries its opening at the start of the first period, in the subject's direction.
        const Decimal opening = FieldExact(ds, QStringLiteral("QICYUE")), openingQty = FieldExact(ds, QStringLiteral("QICQTY")),
                      openingForeign = FieldExact(ds, QStringLiteral("WQICYUE"));
        // The link grid gets the row's SelfID, not a voucher id, which is why tbBillModeClick
        // refuses this layout.
        MainGrid->LinkGrid()->SetCells(1, row, self);
        Cell(OpeningPriceColumn, row, FormatRatio(opening.toDouble(), openingQty.toDouble()));
        Cell(OpeningDirectionColumn, row, FormatBalanceSide(direction, 0, openingQty.toDouble(), opening.toDouble()));
        Cell(OpeningAmountColumn, row, FormatBalanceSide(direction, 1, openingQty.toDouble(), opening.toDouble()));
        Cell(OpeningQtyColumn, row, FormatBalanceSide(direction, 2, openingQty.toDouble(), opening.toDouble()));
        Cell(OpeningForeignColumn, row, AmountText(openingForeign));
        const TBookSums n = LineSums(ds, "NDEBITTTL", "NDEBITQTY", "wNDEBITTTL", "NLENDTTL", "NLENDQTY", "wNLENDTTL");
        // Moves a starting figure by the range's movement in the subject's direction. Example: on
        // a credit subject, an opening of 50 with debit 100 and credit 30 gives 50 - 70 = -20.
        const auto moved = [&](const Decimal &start, const Decimal &d, const Decimal &c) { return start + Directed(d - c, debitSubject); };
        Decimal amount = moved(opening, n.debit, n.credit), qty = moved(openingQty, n.debitQty, n.creditQty),
                foreign = moved(openingForeign, n.debitForeign, n.creditForeign);
        Cell(CodeColumn, row, ds.FieldByName(QStringLiteral("CodeName")).AsString());
        Cell(NameColumn, row, ds.FieldByName(QStringLiteral("LongName")).AsString());
        MovementCells(row, n.debit, n.credit, n.debitQty, n.creditQty, n.debitForeign, n.creditForeign);
        // A zero balance shows only the even-balance word and adds nothing to the totals; its
        // quantity and foreign balance are not shown.
        if (amount.isZero()) {
            Cell(DirectionColumn, row, QStringLiteral("平"));
            continue;
        }
        // A balance on the other side shows that side's word and the negated figures.
        const bool ownSide = amount.units() > 0;
        if (!ownSide)
            amount = -amount, qty = -qty, foreign = -foreign;
        // Continuing the example, -20 on a credit subject is not on its own side, so it is shown
        // as 20. debitSide is then (false == false), which is true, so the row shows a debit
        // balance of 20 and adds it to the debit total.
        const bool debitSide = ownSide == debitSubject;
        Cell(DirectionColumn, row, debitSide ? QStringLiteral("借") : QStringLiteral("贷"));
        Cell(BalancePriceColumn, row, FormatRatio(amount.toDouble(), qty.toDouble()));
        Cell(BalanceQtyColumn, row, QuantityText(qty));
        Cell(BalanceAmountColumn, row, AmountText(amount));
        Cell(BalanceForeignColumn, row, AmountText(foreign));
        (debitSide ? debitTotal : creditTotal) = (debitSide ? debitTotal : creditTotal) + amount;
    }
    Cell(NameColumn, row, QStringLiteral("合计"));
    MarkTotalRow(*MainGrid, row);
    // TotalRowBalance turns the two side totals into the word and the amount shown on the totals
    // row.
    const auto [word, amount] = TotalRowBalance(debitTotal, creditTotal);
    Cell(DirectionColumn, row, word);
    Cell(BalanceAmountColumn, row, amount);
    // Trims the grid to one row past the totals: with 4 records the totals sit in row 5 and the
    // grid keeps 7 rows.
    MainGrid->SetRowCount(row + 2);
    // The boxes are shown only after a complete draw, so a failed query leaves both hidden.
    ShowBoxes(!bySubject, bySubject);
    SetMonthLabel();
    SetToolbar(true, true, false, false, false);
    DetailMode = QStringLiteral("0");
}

// Draws an opening row, then two rows for each period record: the month's movement with the
// balance after it, and the year's running sums with that same balance.
void TFrmAssistantCount::BuildThreeColumnBook()
{
    ShowBoxes(false, false);
    CopyItemId();
    const QString dim = DimensionName(Dimension);
    Layout(QStringLiteral("agmDetail"), dim + QStringLiteral("编号"), dim + QStringLiteral("全名"));
    WaitCursor wait;
    TQueryDataSet ds;
    if (!LoadSubjects() || !QueryAuxBook(Conditions, BookKind, QString(), ds))
        return;
    const int subjectRow = FindSubjectRow(0, Conditions.SubjectId, QString(), *Atype_Grid);
    if (subjectRow == 0) {
        Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    const QString direction = Atype_Grid->Cells(sgDirection, subjectRow);
    const bool debitSubject = IsDebitDirection(direction);
    // The opening query gives the starting balance and the year figures that the cumulative rows
    // grow from.
    const TOpeningFigures opening = QueryAuxOpening(Conditions, Conditions.SubjectId);
    Decimal balance = opening.Balance, quantity = opening.Quantity, foreign = opening.Foreign;
    TBookSums year{opening.YearDebit, opening.YearCredit, opening.YearDebitQty, opening.YearCreditQty, opening.YearForeignDebit,
              opening.YearForeignCredit};
    const int current = CurrentPeriodNumber();
    // Makes room for two rows per period after the opening row, for at least one period. With 3
    // records, rows 1 to 7 are used and the grid ends at row + 1 = 9.
    MainGrid->SetRowCount(2 * std::max(1, ds.RecordCount()) + 3);
    Cell(SummaryColumn, 1, QStringLiteral("期初余额"));
    BalanceCells(1, direction, balance, quantity, foreign);
    int row = 2;
    const auto writePeriod = [&](int period, const TBookSums &month) {
        // Periods before the current one get the month labels; the current and later periods get
        // the current labels.
        const bool before = period < current;
        Cell(MonthColumn, row, TwoDigits(period));
        Cell(SummaryColumn, row, before ? QStringLiteral("本月合计") : QStringLiteral("当前合计"));
        // A month with no amount and no quantity on either side leaves its movement cells empty,
        // even when it has foreign amounts. The balance and the year sums still move.
        if (!month.debit.isZero() || !month.credit.isZero() || !month.debitQty.isZero() || !month.creditQty.isZero())
            MovementCells(row, month.debit, month.credit, month.debitQty, month.creditQty, month.debitForeign, month.creditForeign);
        balance = balance + Directed(month.debit - month.credit, debitSubject);
        quantity = quantity + Directed(month.debitQty - month.creditQty, debitSubject);
        foreign = foreign + Directed(month.debitForeign - month.creditForeign, debitSubject);
        BalanceCells(row, direction, balance, quantity, foreign);
        // year.add runs before the cumulative row, so that row includes this month.
        year.add(month);
        ++row;
        Cell(MonthColumn, row, TwoDigits(period));
        Cell(SummaryColumn, row, before ? QStringLiteral("本月累计") : QStringLiteral("当前累计"));
        MovementCells(row, year.debit, year.credit, year.debitQty, year.creditQty, year.debitForeign, year.creditForeign);
        BalanceCells(row, direction, balance, quantity, foreign);
        ++row;
    };
    for (ds.First(); !ds.Eof(); ds.Next())
        writePeriod(ds.FieldByName(QStringLiteral("period")).AsInteger(),
                    LineSums(ds, "DEBITTOTAL", "DEBITQTY", "wDEBITTOTAL", "LENDTOTAL", "LENDQTY", "wLENDTOTAL"));
    // With no record, the book still shows the last period of the range, with empty sums and the
    // opening balance carried through.
    if (ds.IsEmpty())
        writePeriod(Conditions.LastPeriod, TBookSums{});
    MainGrid->SetRowCount(row + 1);
    SetYearHeaders();
    SetMonthLabel();
    ShowBoxes(true, true);
    SetToolbar(true, true, false, false, false);
    DetailMode = QStringLiteral("0");
}

// Draws the multi-column book of the chosen scheme. The analysis columns start at
// FirstAnalysisColumn, and MultiColumnRows turns the vouchers and openings into the rows written
// here.
void TFrmAssistantCount::BuildMultiColumnBook()
{
    ShowBoxes(false, false);
    // This book has a single display mode. Hiding the box and resetting it to the first entry
    // keeps Layout on that mode and stops the box from re-querying.
    Label_DisMode->hide();
    DisMode_Box->hide();
    DisMode_Box->setCurrentIndex(0);
    CopyItemId();
    const QString dim = DimensionName(Dimension);
    Layout(QStringLiteral("agmDuoLan"), dim + QStringLiteral("编号"), dim + QStringLiteral("全名"));
    WaitCursor wait;
    TMultiColumnBook book;
    // A scheme direction of "d", in either case, makes a debit book; any other text makes a credit
    // book.
    book.DebitBook = SchemeDirection.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0;
    book.FirstPeriod = Conditions.FirstPeriod;
    book.LastPeriod = Conditions.LastPeriod;
    book.CurrentPeriod = CurrentPeriodNumber();
    QList<TSchemeColumn> columns;
    if (!QuerySchemeColumns(SchemeOrderId, Conditions, columns))
        return;
    const int first = Columns[FirstAnalysisColumn];
    // Adds one grid column per scheme column after the fixed ones: if the first analysis column is
    // at index 10, three scheme columns give 13 columns.
    MainGrid->SetColCount(first + int(columns.size()));
    const QString side = DirectionText(SchemeDirection) + QStringLiteral("方|");
    for (int k = 0; k < columns.size(); ++k)
        MainGrid->GridCols()[first + k]->SetCaption(side + columns[k].LongName);
    // Any failed query returns with the analysis columns already captioned.
    if (!QueryMultiColumnVouchers(SchemeOrderId, Conditions, columns, book.Vouchers) || !LoadSubjects()
        || !QueryMultiColumnOpenings(Conditions, *Atype_Grid, book.DebitBook, columns, book.Item, book.Columns))
        return;
    const QList<TMultiColumnRow> rows = MultiColumnRows(book);
    MainGrid->SetRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const TMultiColumnRow &row = rows[r];
        const int at = r + 1;
        // Openings and totals are coloured; only voucher rows keep the plain background.
        if (row.Kind != TMultiColumnRowKind::Voucher)
            MarkTotalRow(*MainGrid, at);
        Cell(MonthColumn, at, row.Month);
        Cell(DayColumn, at, row.Day);
        Cell(VoucherColumn, at, row.Label);
        // Opening rows show only a balance, with no movement.
        if (row.Kind != TMultiColumnRowKind::Opening) {
            Cell(DebitAmountColumn, at, AmountText(row.Debit));
            Cell(CreditAmountColumn, at, AmountText(row.Credit));
        }
        // A balance against the book's side keeps its minus sign.
        Cell(DirectionColumn, at, MultiColumnSide(book.DebitBook, row.Balance));
        Cell(BalanceAmountColumn, at, AmountText(row.Balance));
        for (int k = 0; k < row.Cells.size(); ++k)
            MainGrid->SetCellAt(first + k, at, AmountText(row.Cells[k]));
        // Only rows with a voucher get a link cell; the others read back as 0, which the voucher
        // button refuses.
        if (row.BillID)
            MainGrid->LinkGrid()->SetCells(1, at, QString::number(row.BillID));
    }
    MainGrid->AutoFitCols();
    SetYearHeaders();
    SetMonthLabel();
    ShowBoxes(true, true);
    // The detail and list buttons stay off for this book; only the query and voucher buttons work.
    SetToolbar(true, false, false, true, false);
    DetailMode = QStringLiteral("0");
}

// Draws the detail lines grouped by SelfID. Each group opens with its opening row, and each line
// moves the running balance. A change of period, a change of group and the end of the data each
// write the month and cumulative rows.
void TFrmAssistantCount::BuildDetailBook()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再查询明细！"));
        return;
    }
    CopyItemId();
    const bool bySubject = BookKind == QLatin1String("XK");
    // XK details need the subject layout; the other kinds reuse the captions of the last Layout
    // call.
    if (bySubject)
        Layout(QStringLiteral("agmDetailSub"), QStringLiteral("科目编号"), QStringLiteral("科目全名"));
    else
        Layout(QStringLiteral("agmDetail"), CodeCaption, NameCaption);
    SetCaption(QStringLiteral("-明细账"));
    WaitCursor wait;
    TQueryDataSet ds;
    // The subjects are read only when Atype_Grid has fewer than two rows. The query kind is the
    // book kind with M appended, so KX becomes KXM.
    if ((Atype_Grid->RowCount() < 2 && !LoadSubjects()) || !QueryAuxBook(Conditions, BookKind + u'M', UnitIdList, ds))
        return;
    if (ds.IsEmpty()) {
        Say(QStringLiteral("没有任何符合查询条件的数据，请重新选择条件！"));
        return;
    }
    const int current = CurrentPeriodNumber();
    // Makes room for three rows per record plus eight; at the end the count is trimmed to the last
    // row used.
    MainGrid->SetRowCount(ds.RecordCount() * 3 + 8);
    int row = 1;
    QString group;
    QString direction;
    Decimal balance, quantity, foreign;
    TBookSums month, year;
    int period = 0;
    QString code, name;
    // Writes the month row and the cumulative row of the group's current period, with the balance
    // reached so far, and moves row past both.
    const auto totals = [&] {
        const bool before = period < current;
        const TBookSums *sums[] = {&month, &year};
        const QString labels[] = {before ? QStringLiteral("本月合计") : QStringLiteral("当前合计"),
                                  before ? QStringLiteral("本月累计") : QStringLiteral("当前累计")};
        for (int i = 0; i < 2; ++i, ++row) {
            MarkTotalRow(*MainGrid, row);
            Cell(CodeColumn, row, code);
            Cell(NameColumn, row, name);
            Cell(SummaryColumn, row, labels[i]);
            const TBookSums &s = *sums[i];
            MovementCells(row, s.debit, s.credit, s.debitQty, s.creditQty, s.debitForeign, s.creditForeign);
            Cell(PriceColumn, row, MovementPrice(s));
            BalanceCells(row, direction, balance, quantity, foreign);
        }
    };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString self = ds.FieldByName(QStringLiteral("SelfID")).AsString();
        // The first record starts a group because group is still empty; each new SelfID first
        // closes the last period of the previous group.
        if (self != group || group.isEmpty()) {
            if (!group.isEmpty()) {
                totals();
                ++row;   // one empty row between groups
            }
            group = self;
            const int subjectRow = FindSubjectRow(0, bySubject ? self : Conditions.SubjectId, QString(), *Atype_Grid);
            if (subjectRow == 0) {
                Say(QStringLiteral("没有找到对应的科目信息！"));
                return;
            }
            direction = Atype_Grid->Cells(sgDirection, subjectRow);
            code = ds.FieldByName(QStringLiteral("CodeName")).AsString();
            name = ds.FieldByName(QStringLiteral("LongName")).AsString();
            // Each group starts from the opening figures of its own first record; its cumulative
            // sums start from that record's LJ fields, and the month sums restart.
            balance = FieldExact(ds, QStringLiteral("QICYUE"));
            quantity = FieldExact(ds, QStringLiteral("QICQTY"));
            foreign = FieldExact(ds, QStringLiteral("WQICYUE"));
            year = LineSums(ds, "LJDEBIT", "LJDEBITQTY", "WLJDEBIT", "LJLEND", "LJLENDQTY", "WLJLEND");
            month = {};
            // period comes from the same record, so the check below writes no totals before the
            // group's first line.
            period = ds.FieldByName(QStringLiteral("PERIOD")).AsInteger();
            MarkTotalRow(*MainGrid, row);
            // Only the KX book puts the item name before the opening word.
            Cell(SummaryColumn, row, (BookKind == QLatin1String("KX") ? name : QString()) + QStringLiteral("期    初"));
            Cell(CodeColumn, row, code);
            Cell(NameColumn, row, name);
            BalanceCells(row, direction, balance, quantity, foreign);
            ++row;
        }
        const int linePeriod = ds.FieldByName(QStringLiteral("PERIOD")).AsInteger();
        // A new period in the same group closes the previous one, whose totals carry the balance
        // after its final line; the month sums then restart.
        if (linePeriod != period) {
            totals();
            month = {};
            period = linePeriod;
        }
        const TBookSums line = LineSums(ds, "DEBITTOTAL", "DEBITQTY", "WDEBITTOTAL", "LENDTOTAL", "LENDQTY", "WLENDTOTAL");
        month.add(line);
        year.add(line);
        const QString date = ds.FieldByName(QStringLiteral("DATE")).AsString();
        // The month and the day are the two characters at offsets 5 and 8 of the date text.
        Cell(MonthColumn, row, date.mid(5, 2));
        Cell(DayColumn, row, date.mid(8, 2));
        Cell(VoucherColumn, row, ds.FieldByName(QStringLiteral("COMMENT")).AsString());
        // The first character of the summary is dropped.
        Cell(SummaryColumn, row, ds.FieldByName(QStringLiteral("SUMMARY")).AsString().mid(1));
        // Lines flagged T in Abolish are drawn in red; their figures still move the balance.
        if (ds.FieldByName(QStringLiteral("Abolish")).AsString() == QLatin1String("T"))
            MainGrid->SetRowTextColor(row, Qt::red);
        Cell(PriceColumn, row, MovementPrice(line));
        MovementCells(row, line.debit, line.credit, line.debitQty, line.creditQty, line.debitForeign, line.creditForeign);
        const bool debitSubject = IsDebitDirection(direction);
        // The running balance, quantity and foreign amount move by each line in the subject's
        // direction, as in BuildList.
        balance = balance + Directed(line.debit - line.credit, debitSubject);
        quantity = quantity + Directed(line.debitQty - line.creditQty, debitSubject);
        foreign = foreign + Directed(line.debitForeign - line.creditForeign, debitSubject);
        BalanceCells(row, direction, balance, quantity, foreign);
        // The voucher id goes to the link grid, so a double click or the voucher button on this
        // line opens its voucher.
        MainGrid->LinkGrid()->SetCells(1, row, ds.FieldByName(QStringLiteral("BillID")).AsString());
        Cell(CodeColumn, row, code);
        Cell(NameColumn, row, name);
        ++row;
    }
    // Closes the last period of the last group, since no later record closes it.
    totals();
    MainGrid->SetRowCount(row + 1);
    SetYearHeaders();
    SetToolbar(true, false, true, true, true);
    // Detail mode "1" makes the exit button return to the summary, and the item and subject boxes
    // redraw this view.
    DetailMode = QStringLiteral("1");
}

// Reads column 1 of the link grid as an integer; an empty or non-numeric cell, or a missing link
// grid, gives 0.
qint64 TFrmAssistantCount::RowVoucher(int row) const
{
    return MainGrid->LinkGrid() ? MainGrid->LinkGrid()->Cells(1, row).toLongLong() : 0;
}

void TFrmAssistantCount::tbQueryClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再执行“查询”！"));
        return;
    }
    QueryBook();
}

void TFrmAssistantCount::ShowBook()
{
    // Redraws the current mode with the conditions as they stand, without asking again; the item
    // and subject boxes call it after a change.
    DetailMode == QLatin1String("1") ? BuildDetailBook() : BuildSummaryView();
}

void TFrmAssistantCount::QueryBook()
{
    // Detail mode redraws at once with the current conditions. The summary asks the conditions
    // again and draws only when the dialog is confirmed.
    if (DetailMode == QLatin1String("1"))
        BuildDetailBook();
    else if (AskConditions())
        BuildSummaryView();
}

void TFrmAssistantCount::tbDetailClick()
{
    BuildDetailBook();
}

void TFrmAssistantCount::tbListClick()
{
    // Redraws the summary with the current conditions, without the dialog.
    SetCaption(QStringLiteral("-总账"));
    DetailMode = QStringLiteral("0");
    BuildSummaryView();
    SetToolbar(true, true, false, false, false);
}

void TFrmAssistantCount::tbBillModeClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查询的账簿种类，再调阅凭证！"));
        return;
    }
    const qint64 bill = RowVoucher(MainGrid->Row());
    // The list rows keep their subject or item there, not a voucher.
    if (bill == 0 || LayoutName == QLatin1String("agmDepZhongNoQty")) {
        Say(QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"));
        return;
    }
    OpenBookVoucher(bill, this);
}

void TFrmAssistantCount::tbDraftClick()
{
    // The summary options feed the detail lines, so only detail mode redraws here. In the summary,
    // the new mask takes effect at the next detail view.
    AskSummaryOptions(DataModule1->GetOperatorID(), Conditions.SummaryMask, this);
    if (DetailMode == QLatin1String("1"))
        BuildDetailBook();
}

void TFrmAssistantCount::tbExitClick()
{
    if (DetailMode != QLatin1String("1")) {
        close();
        return;
    }
    // Back to the summary mode; the grid keeps the detail lines until the next view.
    SetCaption(QStringLiteral("-总账"));
    DetailMode = QStringLiteral("0");
    SetToolbar(true, true, false, false, false);
}

void TFrmAssistantCount::ItemBoxClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查看的账簿！"));
        return;
    }
    TAccBaseArray chosen;
    // A cancelled or empty pick changes nothing.
    if (!SelectBasicInfo(u'Q', Dimension, u'0', QString(), QString(), QString(), 0, chosen, 0) || chosen.isEmpty())
        return;
    ItemId = chosen[0].SelfID;
    // The chosen item becomes a one-entry quoted unit list as well: id X becomes 'X'.
    UnitIdList = u'\'' + ItemId + u'\'';
    Xtype_Edit->setText(chosen[0].LongName);
    ShowBook();
}

void TFrmAssistantCount::SubjectBoxClick()
{
    if (BookCode.isEmpty()) {
        Say(QStringLiteral("请先选择您要查看的账簿！"));
        return;
    }
    // The subjects are read only if they have not been loaded yet.
    if (Atype_Grid->RowCount() < 2 && !LoadSubjects())
        return;
    const int row = SelectAccountSubject(*Atype_Grid, this);
    // Row 0 means that no subject was chosen or found.
    if (row == 0) {
        Say(QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    Atype_Edit->setText(Atype_Grid->Cells(sgName, row));
    Conditions.SubjectId = Atype_Grid->Cells(sgSelfID, row);
    // The subject's id and its project class become the conditions of the redraw.
    Conditions.ProjectClassId = Atype_Grid->Cells(sgMtypeID, row);
    ShowBook();
}

void TFrmAssistantCount::MainGridDblClick()
{
    // List rows hold entries, not vouchers, so a double click there opens the detail; on any other
    // view it opens the row's voucher.
    if (LayoutName == QLatin1String("agmDepZhongNoQty"))
        BuildDetailBook();
    else
        tbBillModeClick();
}

TFrmAssistantCount *ShowAssistantBook(int FunctionID, const QString &BookCode, QWidget *parent)
{
    // The window is shown before SelectBook, so the condition dialog opens over it; the function
    // returns null when that dialog is cancelled.
    auto *window = new TFrmAssistantCount(FunctionID, parent);
    ShowMdiChild(window, parent);
    if (!window->SelectBook(BookCode)) {
        // Cancelled on opening: the book's tab goes with it.
        CloseMdiChild(window);
        return nullptr;
    }
    return window;
}
