/*
 * Shows multi-column books and the dialog that chooses them. TFrmDLASonColQuery lists the
 * operator's column schemes in AtypeTree, one top-level item per entry of Books in the same order.
 * It lets the operator add, edit or delete a scheme, and on OK it takes the chosen scheme's id,
 * direction and subject. AskMultiColumnConditions runs the dialog and copies the six values back.
 * TFrmDLASonCol asks for these conditions, queries the scheme's columns, vouchers and openings,
 * and writes the rows built by MultiColumnRows into MainGrid. It keeps each voucher's BillID in
 * the link grid so that tbBillModeClick can open it.
 */
#include "uDLASonCol.h"

#include "BookCommon.h"
#include "ConditionSets.h"
#include "ExComCtrls.h"
#include "ExEdit.h"
#include "NumberRoutines.h"
#include "SharedLookups.h"
#include "ShowMdiChild.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"
#include "uModSonCol.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Columns 0 to 7 are fixed; the analysis columns follow, so the k-th scheme column is grid column
// 8 + k.
constexpr int kMonthCol = 0, kDayCol = 1, kLabelCol = 2, kSummaryCol = 3, kDebitCol = 4, kCreditCol = 5, kSideCol = 6,
              kBalanceCol = 7, kFirstColumn = 8;

QString TwoDigits(int n)
{
    // Pads to two digits: 3 gives "03" and 12 gives "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int CurrentPeriod()
{
    return StrToIntLead(GetCurrentPeriodText());
}

// Amounts of the book keep their zeros: a column that did not move shows 0.
QString BookAmount(const Decimal &value)
{
    // The value is rescaled to the decimals configured for amounts before it is turned into text.
    return value.rescaled(KindDecimals(dkAmount)).toString();
}

// Sets the busy cursor for a scope and restores it on every return path, including LoadBook's
// early returns after a failed query.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- the condition dialog ----------------------------------------------------------------

TFrmDLASonColQuery::TFrmDLASonColQuery(QWidget *parent) : TFrm_AccountConditionBase(QStringLiteral("DL"), parent)
{
    setWindowTitle(QStringLiteral("多栏账选择框"));
    // The subject comes from the chosen scheme, so the inherited subject box is hidden.
    lblSubject->hide();
    edtSubject->hide();
    AtypeTree = new QTreeWidget(m_choices);
    AtypeTree->setObjectName(QStringLiteral("AtypeTree"));
    AtypeTree->setHeaderHidden(true);
    AtypeTree->setRootIsDecorated(false);
    LayOutSchemeList(m_choices, AtypeTree, btnAddBook, btnEditBook, btnDeleteBook);
    connect(btnAddBook, &QPushButton::clicked, this, &TFrmDLASonColQuery::AddBook);
    connect(btnEditBook, &QPushButton::clicked, this, &TFrmDLASonColQuery::EditBook);
    connect(btnDeleteBook, &QPushButton::clicked, this, &TFrmDLASonColQuery::DeleteBook);
    connect(findChild<QPushButton *>(QStringLiteral("btnOK")), &QPushButton::clicked, this, &TFrmDLASonColQuery::btnOKClick);
    MyAccount->ReadConditions = [this] {
        // A saved set holds the first period in slot 0, the last period in slot 1, the unposted
        // flag in slot 2 and the book's text in slot 3. The list is padded with empty strings to
        // 20 slots.
        QStringList c{QString::number(cbxFirstPeriod->currentIndex() + 1), QString::number(cbxLastPeriod->currentIndex() + 1),
                      QString::number(rbIncludeUnposted->isChecked() ? 1 : 0), SavedBookText()};
        while (c.size() < 20)
            c << QString();
        return c;
    };
    MyAccount->LoadConditions = [this](const QStringList &c) {
        LoadPeriods(c);
        // The book is restored by matching its text; when no item matches, the current item is
        // left as it was.
        for (int i = 0; i < AtypeTree->topLevelItemCount(); ++i)
            if (AtypeTree->topLevelItem(i)->text(0) == c.value(3)) {
                AtypeTree->setCurrentItem(AtypeTree->topLevelItem(i));
                break;
            }
    };
    // Saved sets are accepted without checks; the choice of a book is checked only in btnOKClick.
    MyAccount->CheckConditions = [] { return true; };
}

int TFrmDLASonColQuery::SelectedBook() const
{
    QTreeWidgetItem *item = AtypeTree->currentItem();
    // The tree row doubles as the index into Books because LoadBooks adds the items in the same
    // order. The result is -1 when nothing is selected or the row falls outside Books.
    const int row = item ? AtypeTree->indexOfTopLevelItem(item) : -1;
    return row >= 0 && row < Books.size() ? row : -1;
}

QString TFrmDLASonColQuery::SavedBookText() const
{
    if (AtypeTree->topLevelItemCount() == 0)
        return QString();
    const QTreeWidgetItem *chosen = AtypeTree->currentItem();
    // With nothing selected the first book's text is saved, so a set always names a book while the
    // list is not empty.
    return (chosen ? chosen : AtypeTree->topLevelItem(0))->text(0);
}

void TFrmDLASonColQuery::LoadBooks()
{
    // The tree is cleared before Books is queried again, so tree rows and Books stay index for
    // index.
    AtypeTree->clear();
    QueryColumnSchemes(FirstPeriod, LastPeriod, UnpostedFlag, Books);
    for (const TColumnScheme &book : Books)
        AtypeTree->addTopLevelItem(new QTreeWidgetItem(QStringList{book.EntryText()}));
}

void TFrmDLASonColQuery::AddBook()
{
    // Mode 'A' opens the setup with no existing scheme; the list is reloaded afterwards so a new
    // scheme shows up.
    OpenMultiColumnSetup(u'A', 0, QString(), QString(), QString(), this);
    LoadBooks();
}

void TFrmDLASonColQuery::EditBook()
{
    const int row = SelectedBook();
    if (row < 0)
        return;
    // The scheme is copied because the LoadBooks call that follows replaces Books.
    const TColumnScheme book = Books[row];
    OpenMultiColumnSetup(u'M', book.OrderId, book.SelfID, book.CodeName, book.LongName, this);
    LoadBooks();
}

void TFrmDLASonColQuery::DeleteBook()
{
    const int row = SelectedBook();
    if (row < 0)
        return;
    // The list is reloaded only when the operator confirms and the deletion succeeds.
    if (AskDeleteScheme(Books[row]) && DeleteColumnScheme(Books[row].OrderId))
        LoadBooks();
}

void TFrmDLASonColQuery::btnOKClick()
{
    const int row = SelectedBook();
    if (row < 0) {
        Say(QStringLiteral("请选择多栏账科目！"), AtypeTree);
        return;
    }
    BookID = Books[row].OrderId;
    Direction = Books[row].Direction;
    SubjectID = Books[row].SelfID;
    BookText = AtypeTree->topLevelItem(row)->text(0);
    // The dialog closes only when TakePeriodsAndConfirm accepts the periods.
    if (TakePeriodsAndConfirm())
        accept();
}

bool AskMultiColumnConditions(int &FirstPeriod, int &LastPeriod, int &IncludeUnposted, int &BookID, QString &SubjectID,
                              QString &Direction, QWidget *parent)
{
    TFrmDLASonColQuery form(parent);
    form.FirstPeriod = FirstPeriod;
    form.LastPeriod = LastPeriod;
    form.UnpostedFlag = IncludeUnposted;
    // LoadConditions looks up book texts in AtypeTree, so the books are listed before the tree of
    // saved sets is loaded.
    form.LoadBooks();
    form.MyAccount->LoadConditionSetTree();
    // On cancel the reference arguments keep the values they came in with.
    if (form.exec() != QDialog::Accepted)
        return false;
    FirstPeriod = form.FirstPeriod;
    LastPeriod = form.LastPeriod;
    IncludeUnposted = form.UnpostedFlag;
    BookID = form.BookID;
    SubjectID = form.SubjectID;
    Direction = form.Direction;
    return true;
}

// ---- the book ----------------------------------------------------------------------------

TFrmDLASonCol::TFrmDLASonCol(int Function, QWidget *parent) : TfrmBaseQueryForm(parent), FunctionID(Function)
{
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("多栏账簿"));
    lblCaption->setText(QStringLiteral("多栏账簿"));
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    // The link grid holds a hidden voucher id for each row, which RowVoucher reads.
    MainGrid->SetCreateLinkGrid(true);
    PrepareBookGrid(*MainGrid);
    lblSubject = new QLabel(pnlTitle);
    lblSubject->setObjectName(QStringLiteral("lblSubject"));
    lblMonth = new QLabel(pnlTitle);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    AddTitleRow(pnlTitle, {{QStringLiteral("会计科目："), lblSubject}, {QStringLiteral("月份："), lblMonth}});
    tbBillMode = AddToolItem(TBToolbar1, QStringLiteral("凭证"), "tbBillMode");
    tbQuery = AddToolItem(TBToolbar1, QStringLiteral("查询"), "tbQuery");
    tbExit->setVisible(true);
    connect(tbBillMode, &QAction::triggered, this, &TFrmDLASonCol::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmDLASonCol::tbQueryClick);
    // A double-click opens a voucher only while the voucher button is enabled.
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, [this] {
        if (tbBillMode->isEnabled())
            tbBillModeClick();
    });
    FormCreate();
}

bool TFrmDLASonCol::AskConditions()
{
    return AskMultiColumnConditions(FirstPeriod, LastPeriod, IncludeUnposted, BookID, SubjectID, Direction, this);
}

void TFrmDLASonCol::OpenBook()
{
    if (!AskConditions())
        return;
    // The default column setup (empty key) is loaded once before the first fill. processEvents
    // lets the window paint before the queries run.
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    LoadBook();
}

void TFrmDLASonCol::tbQueryClick()
{
    if (AskConditions())
        LoadBook();
}

void TFrmDLASonCol::LoadBook()
{
    WaitCursor wait;
    // The grid is cleared here and again after the column query, so a failed query leaves an empty
    // grid.
    MainGrid->ClearGrid();
    QString name;
    LookupBySelfID(QStringLiteral("AAAAAGE"), SubjectID, QStringLiteral("LongName"), name);
    // The label shows the subject's user code and long name, padded with four spaces.
    lblSubject->setText(GetInfoUserCode(u'A', SubjectID) + u' ' + name + QString(4, u' '));
    TAuxConditions conditions;
    conditions.FirstPeriod = FirstPeriod;
    conditions.LastPeriod = LastPeriod;
    conditions.UnpostedFlag = IncludeUnposted;
    if (!QuerySchemeColumns(BookID, conditions, BookColumns))
        return;
    MainGrid->ClearGrid();
    // Eight fixed columns plus one per scheme column: three scheme columns give 11 grid columns.
    MainGrid->SetColCount(kFirstColumn + int(BookColumns.size()));
    const QStringList captions{QStringLiteral("月"),   QStringLiteral("日"),   QStringLiteral("凭证号数"), QStringLiteral("凭证摘要"),
                               QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("方;向"),   QStringLiteral("余额")};
    for (int c = 0; c < captions.size(); ++c)
        MainGrid->GridCols()[c]->SetCaption(captions[c]);
    // The separator is ';' for a single column and '|' for several. If DirectionText yields 借,
    // columns A and B get the captions "借方|A" and "借方|B".
    const QString side = DirectionText(Direction) + QStringLiteral("方") + (BookColumns.size() == 1 ? u';' : u'|');
    for (int k = 0; k < BookColumns.size(); ++k)
        MainGrid->GridCols()[kFirstColumn + k]->SetCaption(side + BookColumns[k].LongName);

    TMultiColumnBook book;
    book.DebitBook = IsDebitDirection(Direction);
    book.FirstPeriod = FirstPeriod;
    book.LastPeriod = LastPeriod;
    book.CurrentPeriod = CurrentPeriod();
    QList<Decimal> openings;
    // All three queries must succeed and there must be one opening per column. Otherwise the grid
    // keeps its captions and gets no rows.
    if (!QueryMultiColumnVouchers(BookID, conditions, BookColumns, book.Vouchers)
        || !QueryMultiColumnBookOpenings(BookID, FirstPeriod, LastPeriod, IncludeUnposted, book.Item.Balance, openings)
        || openings.size() != BookColumns.size())
        return;
    // The cumulative rows of this book count from its opening: each column's opening stands
    // where the year before the range stands in the auxiliary books.
    for (int k = 0; k < BookColumns.size(); ++k) {
        const Decimal own = openings[k];
        // An opening on the column's own side keeps its sign; an opening on the other side is
        // negated. For example, a credit column in a debit book with an opening of 100 gives -100.
        const Decimal opening = BookColumns[k].Direction == Direction ? own : -own;
        // The opening goes into the debit part for a debit book and into the credit part
        // otherwise, with the other part set to zero.
        book.Columns << TMultiColumnOpening{opening, book.DebitBook ? opening : Decimal(), book.DebitBook ? Decimal() : opening};
    }
    WriteRows(book);

    const QString year = QString::number(DataModule1->GetWorkingDate().year());
    for (int c : {kMonthCol, kDayCol})
        MainGrid->GridCols()[c]->SetCaption1(WorkingYearText());
    const QString first = year + QStringLiteral("年") + TwoDigits(FirstPeriod) + QStringLiteral("月");
    // One period gives "Y年MM月"; a range joins two such texts with "～". Five spaces pad the label.
    lblMonth->setText((FirstPeriod == LastPeriod ? first : first + QStringLiteral("～") + year + QStringLiteral("年") + TwoDigits(LastPeriod)
                                                                + QStringLiteral("月"))
                      + QString(5, u' '));
    MainGrid->AutoFitCols();
}

void TFrmDLASonCol::WriteRows(const TMultiColumnBook &Book)
{
    const QList<TMultiColumnRow> rows = MultiColumnRows(Book);
    // One row above the data for the header, plus one spare row below it.
    MainGrid->SetRowCount(int(rows.size()) + 2);
    const QString own = Book.DebitBook ? QStringLiteral("借") : QStringLiteral("贷");
    const QString other = Book.DebitBook ? QStringLiteral("贷") : QStringLiteral("借");
    for (int r = 0; r < rows.size(); ++r) {
        const TMultiColumnRow &row = rows[r];
        const int at = r + 1;
        if (row.Kind != TMultiColumnRowKind::Voucher)
            MainGrid->SetRowColor(at, TotalRowColor());
        MainGrid->SetCellAt(kMonthCol, at, row.Month);
        MainGrid->SetCellAt(kDayCol, at, row.Day);
        MainGrid->SetCellAt(kLabelCol, at, row.Label);
        if (row.Kind == TMultiColumnRowKind::Opening) {
            // The opening keeps its sign beside the book's own side word.
            MainGrid->SetCellAt(kSideCol, at, own);
            // The opening row shows no debit or credit, only the side word and the signed balance.
            MainGrid->SetCellAt(kBalanceCol, at, BookAmount(row.Balance));
        } else {
            MainGrid->SetCellAt(kDebitCol, at, BookAmount(row.Debit));
            MainGrid->SetCellAt(kCreditCol, at, BookAmount(row.Credit));
            // The word is 平 at zero, the other side's word for a negative balance and the book's
            // own word otherwise. The amount is shown without its sign: -50 in a debit book shows
            // 贷 and 50.
            MainGrid->SetCellAt(kSideCol, at, row.Balance.isZero() ? QStringLiteral("平") : row.Balance.units() < 0 ? other : own);
            MainGrid->SetCellAt(kBalanceCol, at, BookAmount(row.Balance.units() < 0 ? -row.Balance : row.Balance));
        }
        MainGrid->SetCellAt(kSummaryCol, at, row.Summary);
        for (int k = 0; k < row.Cells.size(); ++k)
            MainGrid->SetCellAt(kFirstColumn + k, at, BookAmount(row.Cells[k]));
        // Only rows with a voucher get a link id; the others leave the cell empty, which
        // RowVoucher reads as 0.
        if (row.BillID)
            MainGrid->LinkGrid()->SetCells(1, at, QString::number(row.BillID));
    }
}

qint64 TFrmDLASonCol::RowVoucher(int row) const
{
    // An empty link cell converts to 0, as does a grid without a link grid.
    return MainGrid->LinkGrid() ? MainGrid->LinkGrid()->Cells(1, row).toLongLong() : 0;
}

void TFrmDLASonCol::tbBillModeClick()
{
    const qint64 bill = RowVoucher(MainGrid->Row());
    // 0 means an opening or total row, or an empty row.
    if (bill == 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"), QStringLiteral("myok"),
                        QString(), QString());
        return;
    }
    OpenBookVoucher(bill, this);
}

TFrmDLASonCol *ShowMultiColumnBook(int FunctionID, QWidget *parent)
{
    auto *window = new TFrmDLASonCol(FunctionID, parent);
    // The window is shown before the dialog runs; if the operator cancels, it stays open and
    // empty.
    ShowMdiChild(window, parent);
    window->OpenBook();
    return window;
}
