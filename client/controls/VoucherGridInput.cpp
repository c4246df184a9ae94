/*
 * Moves the voucher grid's current cell between lines and columns, and handles keys, mouse
 * presses, focus and the scroll bar. Lines are numbered from 1. Visible rows v, from 1 to
 * VisibleRows, show the lines from FTopRow on, so line = FTopRow + v - 1. Columns 1 and 2 are text
 * cells that share one in-place editor, FEditor. The debit, credit and foreign (column 5) cells
 * have their own edit widgets, which take the focus directly. Every move first asks CanLeaveCell
 * about the current cell, then updates FRow, FCol and FCurVisRow and scrolls with SetTopRow when
 * needed; TextCellEntered, MoneyCellEntered and ScrollBarScrolled then emit OnSelectCells and
 * refresh the detail panel.
 */
#include "VoucherGrid.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

// ---- TVNAccountGrid: current cell and navigation ---------------------------------------

bool TVNAccountGrid::CanLeaveCell(int line, int c) const
{
    // A cell can be left only while the current line exists and its column is 1 to 19; each
    // navigation method checks this first and does nothing, or snaps back, when it fails.
    return line >= 1 && line <= RowCount() && c >= 1 && c <= 19;
}

QString TVNAccountGrid::EditText() const { return FEditor->Text(); }
void TVNAccountGrid::SetEditText(const QString &text) { FEditor->SetText(text); }

void TVNAccountGrid::SetScrollPosition(int p)
{
    // The blocker keeps setValue from emitting the bar's signals, so a position set from code is
    // not handled again as a user scroll.
    const QSignalBlocker block(FScrollBar);
    FScrollBar->setValue(p);
}

void TVNAccountGrid::SetScrollMaximum(int max)
{
    const QSignalBlocker block(FScrollBar);
    // The maximum never drops below 1.
    FScrollBar->setMaximum(std::max(1, max));
}

void TVNAccountGrid::GoToCell(int v, int c)
{
    // v is a visible row, not a line; targets off the screen or past column 20 are ignored.
    if (v >= 1 && v <= VisibleRows && c >= 1 && c <= 20)
        FocusCell(v, c);
}

void TVNAccountGrid::FocusCell(int v, int c)
{
    switch (c) {
    case 1:
    case 2:
        // The text cell takes the focus from the in-place editor, which is left.
        if (FRows[v].enabled)
            HideEditor();
        TextCellEntered(v, c);
        break;
    // Each money side has its own edit widget; focus goes there only while it is enabled, and
    // MoneyCellEntered then makes it the current cell.
    case DebitSide:
    case CreditSide:
        if (SideEdit(v, c)->isEnabled()) {
            SideEdit(v, c)->setFocus(Qt::OtherFocusReason);
            MoneyCellEntered(v, c);
        }
        break;
    // Column 5 is the foreign amount, which is enabled only for a line with a currency kind.
    case 5:
        if (FRows[v].foreign->Enabled()) {
            FRows[v].foreign->AmountEdit()->setFocus(Qt::OtherFocusReason);
            MoneyCellEntered(v, 5);
        }
        break;
    default:
        break;
    }
}

void TVNAccountGrid::TextCellEntered(int v, int c)
{
    // Rows that show no line are disabled and cannot be entered.
    if (!FRows[v].enabled)
        return;
    // Entering the current cell again only shows the editor again; no selection is emitted.
    if (c == FCol && FTopRow + v - 1 == FRow) {
        SetEditedCell(v, c);
        ShowTextEditor();
        return;
    }
    // MoveToCell refuses when the current cell cannot be left, and it has already put the focus
    // back on that cell.
    if (!MoveToCell(v, c))
        return;
    // The scroll bar position is a line number, so it follows FRow.
    SetScrollPosition(FRow);
    SetEditedCell(v, c);
    ShowTextEditor();
    emit OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

bool TVNAccountGrid::MoveToCell(int v, int c)
{
    if (!CanLeaveCell(FRow, FCol)) {
        GoToCell(FCurVisRow, FCol);  // the current cell keeps the focus
        return false;
    }
    FCurVisRow = v;
    FCol = c;
    // For example, with FTopRow 10 and visible row 3, the current line becomes 12.
    FRow = FTopRow + v - 1;
    return true;
}

void TVNAccountGrid::SetEditedCell(int v, int c)
{
    // FEditedV 0 means no cell has been edited yet; otherwise the previous cell is repainted,
    // since it is no longer the edited cell.
    if (FEditedV)
        update(TextCellRect(FEditedV, FEditedC));
    FEditedV = v;
    FEditedC = c;
}

void TVNAccountGrid::ShowTextEditor()
{
    // The editor serves only the two text columns; the money columns keep their own widgets.
    if (FCol != 1 && FCol != 2)
        return;
    // With no edited cell yet, the editor falls back to visible row 1, column 1.
    const int v = FEditedV ? FEditedV : 1;
    const int c = FEditedV ? FEditedC : 1;
    const QRect cell = TextCellRect(v, c);
    FEditor->setGeometry(cell.left(), cell.top(), cell.width(), FEditor->height());
    // Column 1 loads the row's summary as displayed; column 2 loads the current line's subject
    // code from the table, not the displayed subject text.
    FEditor->SetText(FCol == 1 ? FRows[v].summary : Field(FRow, lfSubjectCode));
    // The visible row is stored in the editor's "Tag" property for whoever handles its signals.
    FEditor->setProperty("Tag", v);
    // Read-only state is set before showing, so the editor matches the current line.
    ApplyReadOnly();
    FEditor->raise();
    FEditor->show();
    FEditor->Edit()->setFocus(Qt::OtherFocusReason);
    update(cell);
}

void TVNAccountGrid::EditorExited()
{
    // FExiting stops a nested call, made while the exit signal is handled or while focus and
    // visibility change, from running the exit twice; a hidden editor has nothing to exit.
    if (FExiting || FEditor->isHidden())
        return;
    FExiting = true;
    // Listeners take the editor's text here, while it is still shown.
    emit OnButtonEditExit(FEditor);
    // Drop the focus first, so that hiding the editor does not pass it on.
    if (FEditor->Edit()->hasFocus())
        FEditor->Edit()->clearFocus();
    FEditor->hide();
    FExiting = false;
    // Repaints the cell the editor covered, or the first summary cell when no cell was edited.
    update(FEditedV ? TextCellRect(FEditedV, FEditedC) : SummaryCellRect(1));
}

void TVNAccountGrid::HideEditor()
{
    // Hiding the editor while it has the keyboard is leaving it: the owner takes the text.
    if (!FEditor->isHidden() && FEditor->Edit()->hasFocus())
        EditorExited();
    else
        FEditor->hide();
}

void TVNAccountGrid::MoneyCellEntered(int v, int c)
{
    // Column 5 uses the foreign amount widget; the cast gives both branches of the conditional one
    // type.
    const QWidget *cell = c == 5 ? static_cast<QWidget *>(FRows[v].foreign->AmountEdit()) : SideEdit(v, c);
    if (!cell->isEnabled())
        return;
    // The current cell entered again needs no move.
    if (c == FCol && FTopRow + v - 1 == FRow)
        return;
    if (!MoveToCell(v, c))
        return;
    // Read-only state is applied for the new line before the selection is announced.
    ApplyReadOnly();
    SetScrollPosition(FRow);
    emit OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

void TVNAccountGrid::SelectTextCell(int v, int c)
{
    // Only text cells on the screen can be selected; anything else hides the editor.
    if (v < 1 || v > VisibleRows || c < 1 || c > 2) {
        HideEditor();
        return;
    }
    SetEditedCell(v, c);
    // Unlike MoveToCell, this sets the visible row and the scroll bar but leaves FRow and FCol as
    // they are.
    FCurVisRow = v;
    SetScrollPosition(v + FTopRow - 1);
    ShowTextEditor();
}

void TVNAccountGrid::ShowCurrentCell()
{
    // Columns past 2 have no shared editor, so it is hidden and the money widget is focused; text
    // columns get the editor only while the current line is on the screen.
    if (FCol > 2) {
        HideEditor();
        GoToCell(FRow - FTopRow + 1, FCol);
    } else if (OnScreen(FRow)) {
        SelectTextCell(FRow - FTopRow + 1, FCol);
    }
}

void TVNAccountGrid::SetCol(int c)
{
    // Only columns 1 to 6 are accepted; an unchanged or refused column leaves everything as it is.
    if (!CanLeaveCell(FRow, FCol) || c == FCol || c < 1 || c > 6)
        return;
    FCol = c;
    ShowCurrentCell();
}

void TVNAccountGrid::SetRow(int line)
{
    if (!CanLeaveCell(FRow, FCol) || line == FRow)
        return;
    // An out-of-range line changes nothing, but the detail panel is still refreshed.
    if (line >= 1 && line <= RowCount()) {
        FRow = line;
        ShowCurrentCell();
    }
    RefreshDetail();
}

void TVNAccountGrid::SetTopRow(int t)
{
    // t must be an existing line; RefreshVisibleRows then reloads every visible row from the
    // table.
    if (!CanLeaveCell(FRow, FCol) || t == FTopRow || t < 1 || t > RowCount())
        return;
    FTopRow = t;
    RefreshVisibleRows();
}

void TVNAccountGrid::SetCurrentVisibleRow(int v)
{
    if (v == FCurVisRow || v < 1 || v > VisibleRows)
        return;
    FCurVisRow = v;
    FRow = v + FTopRow - 1;
    GoToCell(v, FCol);
    ShowCurrentCell();
    RefreshDetail();
}

void TVNAccountGrid::NextCell()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    // w is the visible row of the current line: FTopRow 4 and FRow 6 give w 3.
    const int w = FRow - FTopRow + 1;
    switch (FCol) {
    // From the foreign column, the next cell is the debit side.
    case 5:
        GoToCell(w, DebitSide);
        break;
    case CreditSide:
        if (FRow == RowCount()) {
            GoToCell(w, 1);  // the last line: back to its summary, no line is added
        } else if (FCurVisRow == VisibleRows) {
            SetTopRow(FTopRow + 1);
            GoToCell(VisibleRows, 1);
        } else if (FRow >= FTopRow) {
            GoToCell(w + 1, 1);
        }
        break;
    case 1:
    case 2:
    case DebitSide:
        // Columns 1, 2 and debit move one column to the right.
        GoToCell(w, FCol + 1);
        break;
    default:
        break;
    }
}

void TVNAccountGrid::NextRow()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    // Down from the last line appends a new line, which NextCell never does.
    if (FRow == RowCount()) {
        AppendRow();
    } else if (FCurVisRow == VisibleRows) {
        SetTopRow(FTopRow + 1);
        GoToCell(VisibleRows, FCol);
    } else if (FRow >= FTopRow) {
        // FRow - FTopRow + 2 is the visible row below the current one.
        GoToCell(FRow - FTopRow + 2, FCol);
    }
}

void TVNAccountGrid::PriorRow()
{
    if (!CanLeaveCell(FRow, FCol))
        return;
    if (FRow == FTopRow && FTopRow > 1) {
        SetTopRow(FTopRow - 1);
        GoToCell(1, FCol);
    } else if (FTopRow < FRow) {
        // FRow - FTopRow is the visible row above the current one.
        GoToCell(FRow - FTopRow, FCol);
    }
}

void TVNAccountGrid::AppendRow()
{
    // No line is added while the text is read-only, or while the current visible row is
    // incomplete, in which case CheckRow has shown its warning.
    if (FEditor->TextReadOnly())
        return;
    if (!CheckRow(FCurVisRow))
        return;
    FLines.emplace_back();
    // The new empty line becomes the current line.
    FRow = RowCount();
    // The scroll range grows by the one new line.
    SetScrollMaximum(FScrollBar->maximum() + 1);
    // On the bottom row the screen scrolls to show the new line; otherwise the next visible row is
    // enabled and becomes current.
    if (FCurVisRow == VisibleRows) {
        SetTopRow(FTopRow + 1);
    } else {
        EnableVisibleRow(FCurVisRow + 1, true);
        SetCurrentVisibleRow(FCurVisRow + 1);
    }
    // The focus starts on the new line's summary cell.
    GoToCell(FCurVisRow, 1);
}

void TVNAccountGrid::ScrollBarScrolled(int p)
{
    // When the current cell cannot be left, the bar is put back on the current line.
    if (!CanLeaveCell(FRow, FCol)) {
        SetScrollPosition(FTopRow + FCurVisRow - 1);
        RefreshDetail();
        return;
    }
    if (p == FRow)
        return;
    // The bar can go past the last line, since SetRowCount sets its maximum to the count plus 2;
    // such positions stop at the last line.
    if (p > RowCount()) {
        FRow = RowCount();
    } else {
        HideEditor();
        FRow = p;
    }
    // The screen scrolls just enough to show FRow: with FTopRow 1, VisibleRows 5 and p 8,
    // SetTopRow(4) runs and the focus goes to the bottom row.
    if (FRow < FTopRow) {
        SetTopRow(FRow);
        GoToCell(1, FCol);
    } else if (FTopRow + VisibleRows - 1 < FRow) {
        SetTopRow(FRow - VisibleRows + 1);
        GoToCell(VisibleRows, FCol);
    } else {
        SetCurrentVisibleRow(FRow - FTopRow + 1);
    }
    emit OnSelectCells(this, FRow, FCol);
    RefreshDetail();
}

void TVNAccountGrid::EnterKey(QObject *sender)
{
    // Without a listener Enter moves on to the next cell.
    if (isSignalConnected(QMetaMethod::fromSignal(&TVNAccountGrid::OnEnterKeyDown)))
        emit OnEnterKeyDown(sender);
    else
        NextCell();
}

bool TVNAccountGrid::CellKey(int key, QObject *sender, bool tab)
{
    // Returns true when the key was handled; Tab counts only when tab is true and is otherwise
    // left to the caller.
    switch (key) {
    case Qt::Key_Tab:
        if (!tab)
            return false;
        NextCell();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKey(sender);
        return true;
    case Qt::Key_Up:
        PriorRow();
        return true;
    case Qt::Key_Down:
        NextRow();
        return true;
    default:
        return false;
    }
}

// ---- TVNAccountGrid: mouse and focus ---------------------------------------------------

int TVNAccountGrid::TextCellAt(const QPoint &pos, int &v) const
{
    // Returns column 1 or 2 under pos and sets v to its visible row; returns 0 when no text cell
    // is hit, leaving v past VisibleRows. The cell under the shown editor is skipped, so a press
    // there is not taken as entering a new cell.
    const bool editing = !FEditor->isHidden();
    for (v = 1; v <= VisibleRows; ++v) {
        for (int c : {1, 2}) {
            if (editing && v == FEditedV && c == FEditedC)
                continue;
            if (TextCellRect(v, c).contains(pos))
                return c;
        }
    }
    return 0;
}

void TVNAccountGrid::mousePressEvent(QMouseEvent *e)
{
    int v = 0;
    // On an enabled row the editor is hidden first, so its text goes out through EditorExited
    // before the move.
    if (const int c = TextCellAt(e->position().toPoint(), v)) {
        if (FRows[v].enabled)
            HideEditor();
        TextCellEntered(v, c);
        return;
    }
    // A press anywhere else is passed to listeners with its button, modifiers and position.
    emit OnMouseDown(this, e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

// A double click acts as a press.
void TVNAccountGrid::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void TVNAccountGrid::focusInEvent(QFocusEvent *)
{
    // Focus on the grid itself moves off a money side to the summary cell; for any other column
    // that is not a text column, ShowTextEditor does nothing.
    if (FCol == DebitSide || FCol == CreditSide)
        FCol = 1;
    ShowTextEditor();
}
