/*
 * A modal picker for basic-information records, and a stack of such pickers open at once, linked
 * through g_current and m_outer. Inidata sets the kind, filter, flags and root parent;
 * ListClassLevel lists a level into the shared Sele data set, and FillGrid copies it into the
 * visible grid plus hidden link columns that hold id, mark, index, price and node count. Enter or
 * double-click either descends into a class row or accepts, and with pickMarks several rows can be
 * marked. CollectResult turns the accepted rows into ResultArray. Ten cache slots, shared by all
 * pickers, remember the place of each slot's last choice for RestorePosition.
 */
#include "uAccSelBasicInfo.h"

#include "KnownIds.h"
#include "NumberRoutines.h"
#include "PickerKinds.h"
#include "Rights.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "SystemOptions.h"
#include "uCardDispatch.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

namespace {

// The basic-information command where the records of a kind are kept.
QString ListCommandOf(QChar kind)
{
    // Any letter not listed, unit kinds included, falls through to 往来单位.
    switch (kind.unicode()) {
    case 'A': return QStringLiteral("会计科目");
    case 'D': return QStringLiteral("部门资料");
    case 'E': return QStringLiteral("职员资料");
    case 'J': return QStringLiteral("结算方式");
    case 'M': return QStringLiteral("项目信息");
    case 'Z': return QStringLiteral("地区资料");
    case 'K': return QStringLiteral("仓库资料");
    default: return QStringLiteral("往来单位");
    }
}

// Linked grid columns of a row.
constexpr int kLinkSelfID = 1, kLinkMark = 3, kLinkIndexID = 5, kLinkPrice = 6, kLinkNodeSum = 7;
// RowMarked compares the link mark cell with this text exactly, so only this value counts as
// marked.
const QString kMarked = QStringLiteral("Selected");
// Appended to the row number of rows with children; RowIsClass looks for it without its leading
// space.
const QString kClassArrow = QStringLiteral(" ↓");
const QColor kMarkColor(0x00, 0x80, 0x80);   // teal

// A function-local static, so the ten slots persist across every picker opened in the program;
// CacheSlot picks one per kind.
std::array<TPtypeRember, 10> &Cache()
{
    static std::array<TPtypeRember, 10> positions;
    return positions;
}

TfrmSelectBasicInfo *g_current = nullptr;

} // namespace

void ClearPickerCache()
{
    // Blanking CurrentID in each slot makes the next RestorePosition start at the top.
    for (TPtypeRember &slot : Cache())
        slot = TPtypeRember();
}

const TPtypeRember &PickerCacheSlot(int Slot)
{
    // Out-of-range slot numbers are clamped: -3 reads slot 0, 15 reads slot 9.
    return Cache().at(std::clamp(Slot, 0, 9));
}

TfrmSelectBasicInfo *TfrmSelectBasicInfo::Current()
{
    return g_current;
}

int TfrmSelectBasicInfo::OpenWindows()
{
    int open = 0;
    // Counts the chain from the innermost picker outward; 0 when none is open.
    for (const TfrmSelectBasicInfo *w = g_current; w; w = w->m_outer)
        ++open;
    return open;
}

TfrmSelectBasicInfo::TfrmSelectBasicInfo(QWidget *parent) : TfrmBaseQueryForm(parent)
{
    // Pushes this picker onto the stack of open pickers; the destructor pops it again.
    m_outer = g_current;
    g_current = this;
    setAttribute(Qt::WA_DeleteOnClose, false);   // SelectBasicInfo frees it after reading the pick
    SetMdiChild(false);
    resize(520, 420);
    tbAll = Item(QStringLiteral("tbAll"));
    // Only the picker's own items stay on the bar (and get bottom twins): it opens often.
    const QList<QAction *> kept{tbSelect, tbAdd, tbClass, tbAll, tbHelp, tbExit};
    for (QAction *item : TBToolbar1->actions())
        if (!kept.contains(item))
            TBToolbar1->removeAction(item);
    tbSelect->setVisible(true);
    tbClass->setText(QStringLiteral("选择类"));
    lblCaption->setVisible(false);
    ComboBox2 = new QComboBox(pnlTitle);
    ComboBox2->addItems({QStringLiteral("按编号过滤"), QStringLiteral("按全名过滤")});
    edtFiltrate = new QLineEdit(pnlTitle);
    // The title panel's layout must be a QHBoxLayout. The two inserts give caption, combo, edit in
    // that order, and stretch 1 lets the edit take the spare width.
    auto *title = static_cast<QHBoxLayout *>(pnlTitle->layout());
    title->insertWidget(title->indexOf(lblCaption) + 1, ComboBox2);
    title->insertWidget(title->indexOf(ComboBox2) + 1, edtFiltrate, 1);
    MainGrid->SetDrawFooter(false);
    MainGrid->SetColCount(3);
    // 退出 goes up a level here; only at the top does it close.
    disconnect(tbExit, &QAction::triggered, this, &QWidget::close);

    connect(tbSelect, &QAction::triggered, this, &TfrmSelectBasicInfo::tbSelectClick);
    connect(tbClass, &QAction::triggered, this, &TfrmSelectBasicInfo::tbClassClick);
    connect(tbAll, &QAction::triggered, this, &TfrmSelectBasicInfo::tbAllClick);
    connect(tbAdd, &QAction::triggered, this, &TfrmSelectBasicInfo::tbAddClick);
    connect(tbExit, &QAction::triggered, this, &TfrmSelectBasicInfo::GoUp);
    connect(MainGrid, &TCustomExGrid::OnDblClick, this, &TfrmSelectBasicInfo::tbSelectClick);
    connect(MainGrid, &TCustomExGrid::OnMouseDown, this, &TfrmSelectBasicInfo::MainGridMouseDown);
    // Debounce: each edit restarts the 250 ms timer, so FilterAsTyped runs once typing has paused
    // for 250 ms.
    FilterTimer = new QTimer(this);
    FilterTimer->setSingleShot(true);
    FilterTimer->setInterval(250);
    connect(FilterTimer, &QTimer::timeout, this, &TfrmSelectBasicInfo::FilterAsTyped);
    connect(edtFiltrate, &QLineEdit::textEdited, FilterTimer, qOverload<>(&QTimer::start));
    edtFiltrate->installEventFilter(this);
    MainGrid->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { MainGridKeyDown(key, shift); };
    ComboBox2->installEventFilter(this);
    FormCreate();
    for (QWidget *quickFilter : std::initializer_list<QWidget *>{lblSpeedFind, edtSpeedFind, sb_qz_Filtrate, sb_qz_Find, sb_qz_Setup})
        quickFilter->hide();   // the picker searches the server through its own filter bar
}

TfrmSelectBasicInfo::~TfrmSelectBasicInfo()
{
    // Restores the next outer picker, or nullptr when this was the last.
    g_current = m_outer;
}

TClientDataSet *TfrmSelectBasicInfo::Sele() const
{
    return DataModule1->TSeleDataSet;
}

bool TfrmSelectBasicInfo::IsUnitKind() const
{
    return IsUnitKindLetter(Kind);
}

bool TfrmSelectBasicInfo::Inidata(QChar AKind, QChar AMatchMode, const QString &AFilter, const QString &ParentCode,
                                  const QString &AExtra, unsigned AFlags)
{
    // Closing the shared data set first keeps a previous listing from showing, since FillGrid
    // reads only an active set.
    Sele()->Close();
    Chosen = AllChosen = false;
    Kind = AKind;
    Extra = AExtra;
    Flags = AFlags;
    // A blank or all-space parent means the tree root; RootParent is also where GoUp returns from
    // level 1.
    RootParent = CurrentParent = ParentCode.trimmed().isEmpty() ? knownid::kTreeRoot : ParentCode.trimmed();
    PlainList = false;
    const TPickerKind *kind = PickerKind(Kind);
    if (kind)
        setWindowTitle(QString::fromUtf8(kind->Caption));
    // With no filter text the match mode is forced to '0', so FilterShown is false and tbAddClick
    // is allowed.
    MatchMode = AFilter.trimmed().isEmpty() ? QChar('0') : AMatchMode;
    Filter = AFilter;
    FilterShown = MatchMode != u'0';
    RowAt.fill(0);
    TopRowAt.fill(0);
    Key = kind ? QString::fromUtf8(kind->Key) : QString();
    CacheSlot = kind ? kind->CacheSlot : 0;
    // 1 only for a unit kind when the system option is on; 0 otherwise.
    UnitOption = IsUnitKind() && GetSysOption(SetOption::UnitsByCustomerAndSupplier) ? 1 : 0;
    if (kind)
        tbAll->setText(QString::fromUtf8(kind->AllCaption));
    return true;
}

bool TfrmSelectBasicInfo::RowHasId(int Row) const
{
    // Row 0 is the header, and the blank padding rows after the data have no id.
    return Row > 0 && Row < MainGrid->RowCount() && !MainGrid->LinkGrid()->GetCellAt(kLinkSelfID, Row).isEmpty();
}

bool TfrmSelectBasicInfo::RowIsClass(int Row) const
{
    return MainGrid->Cells(0, Row).contains(kClassArrow.trimmed());
}

bool TfrmSelectBasicInfo::RowMarked(int Row) const
{
    return MainGrid->LinkGrid()->GetCellAt(kLinkMark, Row) == kMarked;
}

void TfrmSelectBasicInfo::FillGrid()
{
    TClientDataSet *ds = Sele();
    const TPickerKind *kind = PickerKind(Kind);
    QList<TCashRecord> rows;
    QList<int> indexIDs, prices;
    // At the top level of the account kind under a non-empty BankID, the grid shows up to two
    // CashRows entries with a non-empty SelfID instead of the data set.
    const bool cashView = Kind == u'A' && RootParent == BankID && !BankID.isEmpty() && Level == 0;
    if (cashView) {
        for (int i = 0; i < 2; ++i)
            if (!CashRows[i].SelfID.isEmpty())
                rows << CashRows[i];
    } else if (ds->Active()) {
        // Both fields are optional; a set without them yields 0 for each row.
        const TField *price = ds->FindField(QStringLiteral("prepPrice"));
        const TField *index = ds->FindField(QStringLiteral("IndexID"));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            rows << TCashRecord{ds->FieldByName(QStringLiteral("CodeName")).AsString(),
                                ds->FieldByName(QStringLiteral("LongName")).AsString(),
                                ds->FieldByName(QStringLiteral("SelfID")).AsString().trimmed(),
                                ds->FieldByName(QStringLiteral("NodeSum")).AsInteger()};
            indexIDs << (index ? index->AsInteger() : 0);
            prices << (price ? price->AsInteger() : 0);
        }
    }
    const int n = int(rows.size());
    HasRows = n > 0;
    // At least 18 rows so the grid looks full: 5 records give 18 rows (header plus 17), 30 records
    // give 32, leaving blank rows after the data.
    MainGrid->SetRowCount(std::max(18, n + 2));
    MainGrid->SetCellAt(0, 0, QStringLiteral("行号"));
    MainGrid->SetCellAt(1, 0, kind ? QString::fromUtf8(kind->CodeHeader) : QString());
    MainGrid->SetCellAt(2, 0, kind ? QString::fromUtf8(kind->NameHeader) : QString());
    TStringExGrid *link = MainGrid->LinkGrid();
    // Every data row is blanked in both grids, and its colour and font are reset, so rows and
    // marks of the previous level do not survive.
    for (int r = 1; r < MainGrid->RowCount(); ++r) {
        MainGrid->ClearRow(r);
        link->ClearRow(r);
        MainGrid->SetRowColor(r, QColor());
        MainGrid->SetRowFont(r, MainGrid->font());
    }
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        // For example, row 3 with NodeSum 2 shows "3 ↓" and RowIsClass treats it as a class.
        MainGrid->SetCells(0, r, QString::number(r) + (rows[i].NodeSum >= 1 ? kClassArrow : QString()));
        MainGrid->SetCells(1, r, rows[i].CodeName);
        MainGrid->SetCells(2, r, rows[i].LongName);
        link->SetCellAt(kLinkSelfID, r, rows[i].SelfID);
        // Index and price come only from the data set; cash rows leave those link cells empty.
        if (!cashView) {
            link->SetCellAt(kLinkIndexID, r, QString::number(indexIDs[i]));
            if (IsUnitKind())
                link->SetCellAt(kLinkPrice, r, QString::number(prices[i]));
        }
        link->SetCellAt(kLinkNodeSum, r, QString::number(rows[i].NodeSum));
    }
    MainGrid->viewport()->update();
}

void TfrmSelectBasicInfo::ToggleMark(int Row, int Mode)
{
    // Empty rows and class rows can never be marked.
    if (!RowHasId(Row) || RowIsClass(Row))
        return;
    // Mode 0 toggles, 1 marks, and any other value (2 here) unmarks.
    const bool mark = Mode == 1 || (Mode == 0 && !RowMarked(Row));
    QString number = MainGrid->Cells(0, Row);
    // Strips an existing tick first, so marking twice gives "4√", not "4√√".
    const int tick = int(number.indexOf(QStringLiteral("√")));
    if (tick >= 0)
        number = number.left(tick);
    number = number.trimmed();
    if (mark) {
        MainGrid->SetRowColor(Row, kMarkColor);
        MainGrid->LinkGrid()->SetCellAt(kLinkMark, Row, kMarked);
        MainGrid->SetCells(0, Row, number + QStringLiteral("√"));
    } else {
        MainGrid->SetRowColor(Row, palette().color(QPalette::Base));
        MainGrid->LinkGrid()->SetCellAt(kLinkMark, Row, QString());
        MainGrid->SetCells(0, Row, number);
    }
}

void TfrmSelectBasicInfo::MarkRange(int From, int To)
{
    if (From <= 0)
        return;
    // The range takes the opposite of the anchor's state (a marked anchor unmarks all, otherwise
    // all are marked), inclusive at both ends in either direction.
    const int mode = RowMarked(From) ? 2 : 1;
    for (int r = std::min(From, To); r <= std::max(From, To); ++r)
        ToggleMark(r, mode);
}

int TfrmSelectBasicInfo::SelectedRows()
{
    const int row = MainGrid->Row();
    // Without pickMarks, the current row is marked when its number cell is non-empty, so
    // CollectResult finds it among the marked rows.
    if (!(Flags & pickMarks)) {
        if (MainGrid->Cells(0, row).isEmpty())
            return 0;
        MainGrid->LinkGrid()->SetCellAt(kLinkMark, row, kMarked);
        return 1;
    }
    int marked = 0;
    for (int r = 1; r < MainGrid->RowCount(); ++r)
        marked += RowMarked(r) ? 1 : 0;
    // With marks, the count of marked rows; with none, the current row is marked when it has an
    // id.
    if (marked > 0)
        return marked;
    if (!RowHasId(row))
        return 0;
    MainGrid->LinkGrid()->SetCellAt(kLinkMark, row, kMarked);
    return 1;
}

void TfrmSelectBasicInfo::SavePosition()
{
    // Stores the level, the id under the cursor and the per-level row positions for the next
    // picker of this slot.
    TPtypeRember &slot = Cache()[CacheSlot];
    slot.Level = Level;
    slot.CurrentID = MainGrid->LinkGrid()->GetCellAt(kLinkSelfID, MainGrid->Row());
    slot.ParentID = CurrentParent;
    slot.Path = Path;
    slot.RowAt = RowAt;
    slot.TopRowAt = TopRowAt;
}

void TfrmSelectBasicInfo::RestorePosition()
{
    const TPtypeRember &slot = Cache()[CacheSlot];
    // Only with pickRemember, a remembered id and the system option set; otherwise the picker
    // starts at the top.
    if ((Flags & pickRemember) && !slot.CurrentID.isEmpty() && GetSysOption(SetOption::PickerRemembersPlace)) {
        Level = slot.Level;
        CurrentParent = slot.ParentID;
        LastClass = slot.CurrentID;
        Path = slot.Path;
        RowAt = slot.RowAt;
        TopRowAt = slot.TopRowAt;
    } else {
        Level = 0;
        LastClass = knownid::kTreeRoot;
        Path[0] = knownid::kTreeRoot;
    }
}

void TfrmSelectBasicInfo::tbSelectClick()
{
    // With pickMarks, any marked row without an id cancels, and so does a class among several
    // marks; otherwise the current row must have an id.
    const int row = MainGrid->Row();
    bool markedClass = false;
    int marked = 0;
    if (Flags & pickMarks) {
        for (int r = 1; r < MainGrid->RowCount(); ++r) {
            if (!RowMarked(r))
                continue;
            if (!RowHasId(r))
                return;
            ++marked;
            markedClass = markedClass || RowIsClass(r);
        }
    } else if (!RowHasId(row)) {
        return;
    }
    if (marked > 1 && markedClass)
        return;
    if (!RowHasId(row) && marked == 0)
        return;
    // An unmarked class row is entered instead of chosen: its position is kept for GoUp and its id
    // becomes the new parent.
    if (marked == 0 && RowIsClass(row)) {
        const QString id = MainGrid->LinkGrid()->GetCellAt(kLinkSelfID, row);
        if (Level >= 11)
            return;   // deeper than the path keeps
        LastClass = CurrentParent = id;
        RowAt[Level] = row;
        TopRowAt[Level] = MainGrid->TopRow();
        ++Level;
        Path[Level] = id;
        Sele()->Close();
        ListClassLevel();
        FillGrid();
        MainGrid->SetRow(1);
        return;
    }
    if (SelectedRows() == 0)
        return;
    Chosen = true;
    // Remembered before SavePosition so the cache holds the row of the level being chosen from.
    RowAt[Level] = row;
    TopRowAt[Level] = MainGrid->TopRow();
    SavePosition();
    accept();
}

void TfrmSelectBasicInfo::GoUp()
{
    // At the top, or at level 1 for kind 'M', going up closes the picker as cancelled.
    if (Level == 0 || (Kind == u'M' && Level == 1)) {
        reject();
        return;
    }
    // Path[k] holds the class entered at level k: at level 2 the parent becomes Path[1] and the
    // level 1; at level 1 it becomes RootParent and the level 0.
    CurrentParent = Level >= 2 ? Path[Level - 1] : RootParent;
    --Level;
    Sele()->Close();
    ListClassLevel();
    FillGrid();
}

void TfrmSelectBasicInfo::tbClassClick()
{
    const int row = MainGrid->Row();
    // Accepts the class row itself instead of entering it; other rows do nothing.
    if (RowHasId(row) && RowIsClass(row)) {
        MainGrid->LinkGrid()->SetCellAt(kLinkMark, row, kMarked);
        Chosen = true;
        accept();
    }
}

void TfrmSelectBasicInfo::tbAllClick()
{
    // CollectResult then returns a single record for the whole list.
    Chosen = AllChosen = true;
    accept();
}

void TfrmSelectBasicInfo::tbAddClick()
{
    // No adding while filter results are shown or when AddDisabled is set.
    if (FilterShown || AddDisabled)
        return;
    const TPickerKind *kind = PickerKind(Kind);
    // A negative AddRight means the kind needs no right to add.
    if (kind && kind->AddRight >= 0 && !HasRight(kind->AddRight, false)) {
        // An empty list that a line needs: say who can fill it.
        const QString text = HasRows ? QStringLiteral("您没新增此类其本信息的权限。")
                                     : QStringLiteral("[基本信息]-[%1]还没有任何记录，您没有新增的权限。\r"
                                                      "请系统管理员或有此权限的操作员先在那里增加。")
                                           .arg(ListCommandOf(Kind));
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
        return;
    }
    // The call differs by whether the level has rows. After a save the level is listed again so
    // the new record appears.
    const bool saved = HasRows ? EditBasicInfo(1, 0, Kind, 'A', Sele()) : EditBasicInfo(0, 0, Kind, 'F', Sele());
    if (!saved)
        return;
    Sele()->Close();
    ListClassLevel();
    FillGrid();
}

void TfrmSelectBasicInfo::CollectResult()
{
    // Cleared first so a cancelled picker leaves an empty result.
    ResultArray.clear();
    if (!Chosen)
        return;
    const TPickerKind *kind = PickerKind(Kind);
    // The all-record is used unless the kind is known and has no AllName; then the marked rows are
    // returned instead.
    if (AllChosen && !(kind && !kind->AllName)) {
        TAccBase all;
        SetAccBaseTexts(all, QString(), kind ? QString::fromUtf8(kind->AllName) : QString(), knownid::kTreeRoot);
        ResultArray << all;
        return;
    }
    if (SelectedRows() == 0)
        return;
    TStringExGrid *link = MainGrid->LinkGrid();
    for (int r = 1; r < MainGrid->RowCount(); ++r) {
        if (!RowMarked(r) || link->GetCellAt(kLinkSelfID, r).isEmpty())
            continue;
        TAccBase record;
        SetAccBaseTexts(record, MainGrid->Cells(1, r), MainGrid->Cells(2, r), link->GetCellAt(kLinkSelfID, r));
        record.IndexID = StrToIntLead(link->GetCellAt(kLinkIndexID, r));
        record.NodeSum = StrToIntLead(link->GetCellAt(kLinkNodeSum, r));
        if (IsUnitKind())
            record.prepPrice = StrToIntLead(link->GetCellAt(kLinkPrice, r));
        ResultArray << record;
    }
}

void TfrmSelectBasicInfo::showEvent(QShowEvent *event)
{
    TfrmBaseQueryForm::showEvent(event);
    MainGrid->setFocus();
    // Row height follows grid height: a 604-pixel grid gives 604*17/302 = 34 for most kinds, and
    // the account kind divides by 333.
    MainGrid->SetDefaultRowHeight(MainGrid->height() * 17 / (Kind == u'A' ? 333 : 302));
    const TPtypeRember &slot = Cache()[CacheSlot];
    // Repositions only on a plain list outside the cash view, with pickRemember, a remembered id
    // and the system option.
    if ((Flags & pickRemember) && PlainList && !(Kind == u'A' && RootParent == BankID) && !slot.CurrentID.isEmpty()
        && GetSysOption(SetOption::PickerRemembersPlace)) {
        const int row = MainGrid->LinkGrid()->LocateRow(kLinkSelfID, slot.CurrentID);
        if (row > 0) {
            MainGrid->SetTopRow(std::max(1, TopRowAt[std::clamp(slot.Level, 0, 12)]));
            MainGrid->SetRow(row);
        }
    }
}

void TfrmSelectBasicInfo::keyPressEvent(QKeyEvent *event)
{
    // Esc moves up a level; only GoUp at the top closes the dialog.
    if (event->key() == Qt::Key_Escape) {
        GoUp();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(event);
}

void TfrmSelectBasicInfo::MainGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const int row = MainGrid->Row();
    // Setting Key to 0 consumes the key; keys past Enter and Esc act only with pickMarks.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        tbSelectClick();
        Key = 0;
    } else if (Key == Qt::Key_Escape) {
        GoUp();
        Key = 0;
    } else if (!(Flags & pickMarks)) {
        return;
    } else if (Key == Qt::Key_Space) {
        ToggleMark(row, 0);
        Key = 0;
    } else if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && (Shift & Qt::ShiftModifier)) {
        // Key is left as it is, so the grid still moves after the row being left is toggled.
        ToggleMark(row, 0);
    } else if (Key == Qt::Key_A && (Shift & Qt::ControlModifier)) {
        // Ctrl+A marks every markable row and Ctrl+Shift+A unmarks them; the cursor then goes to
        // the first marked row, if any.
        const int mode = (Shift & Qt::ShiftModifier) ? 2 : 1;
        int first = 0;
        for (int r = 1; r < MainGrid->RowCount(); ++r) {
            ToggleMark(r, mode);
            if (!first && RowMarked(r))
                first = r;
        }
        if (first)
            MainGrid->SetRow(first);
        Key = 0;
    }
}

void TfrmSelectBasicInfo::MainGridMouseDown(QMouseEvent *e)
{
    // A right click goes up a level, as Esc does.
    if (e->button() == Qt::RightButton) {
        GoUp();
        return;
    }
    if (e->button() != Qt::LeftButton || !(Flags & pickMarks))
        return;
    const int row = MainGrid->Row();
    // Ctrl toggles the row, Shift marks a range from the anchor (nothing when no anchor row is
    // above 0), and a plain click sets the anchor.
    if (e->modifiers() & Qt::ControlModifier)
        ToggleMark(row, 0);
    else if (e->modifiers() & Qt::ShiftModifier)
        MarkRange(AnchorRow, row);
    else
        AnchorRow = row;
}

bool TfrmSelectBasicInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFiltrate && event->type() == QEvent::KeyPress && FilterKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    // Enter in the match-mode combo moves to the filter text instead of reaching the dialog.
    if (watched == ComboBox2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtFiltrate->setFocus();
            return true;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

bool TfrmSelectBasicInfo::FilterKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses the row the filter found; before any search it searches as the bar's
        // button does.
        if (FilterTimer->isActive()) {
            // A pending debounced search runs now, so the choice below sees the results for the
            // full text.
            FilterTimer->stop();
            FilterAsTyped();
        }
        // When filter results are shown and the current row has an id, Enter chooses it; otherwise
        // non-empty text starts a search.
        if (FilterShown && RowHasId(MainGrid->Row()))
            tbSelectClick();
        else if (!edtFiltrate->text().trimmed().isEmpty())
            edtFiltrateButtonClick();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The arrows move in the list while the text keeps the focus.
        QApplication::sendEvent(MainGrid, event);
        return true;
    default:
        return false;
    }
}
