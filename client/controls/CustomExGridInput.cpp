// Keys, mouse, wheel and the auto-scroll timer of the grid core.
#include "CustomExGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace {
// Bit flags for the auto-scroll directions; OnTimer ORs them together and TimedScroll applies each
// one.
enum : unsigned { sdLeft = 1, sdRight = 2, sdUp = 4, sdDown = 8 };
// A carriage return stands for Enter throughout KeyPress and keyPressEvent.
constexpr char16_t kEnter = u'\r';
}

// Key handlers pass raw targets that may lie off the grid. The top-left is clamped to the
// scrollable range first, then the cell is clamped to the non-fixed cells. For example, PageDown
// from row 95 with 10 visible rows in a 100-row grid asks for 105 and lands on 99. Each step runs
// only when its value actually changes.
void TCustomExGrid::HoldAndFocus(TGridCoord cell, TGridCoord topLeft, bool moveAnchor)
{
    const TGridCoord maxTL = MaxTopLeft();
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(maxTL.X, FFixedCols));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(maxTL.Y, FFixedRows));
    if (!(topLeft == FTopLeft))
        MoveTopLeft(topLeft.X, topLeft.Y);
    cell.X = std::clamp(cell.X, FFixedCols, FColCount - 1);
    cell.Y = std::clamp(cell.Y, FFixedRows, FRowCount - 1);
    if (!(cell == FCurrent))
        FocusCell(cell.X, cell.Y, moveAnchor);
}

void TCustomExGrid::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    // A handler that sets key to 0 consumes the keystroke.
    if (OnKeyDown) {
        OnKeyDown(key, shift);
        if (key == 0)
            return;
    }
    FMouseFlag = false;
    if (!CanGridAcceptKey(key, shift))
        return;
    const bool ctrl = shift & Qt::ControlModifier;
    const bool rowSelect = HasOption(goRowSelect);
    // Page sizes are at least 1, so paging always moves even when no full cell is visible.
    const int pageW = std::max(VisibleColCount(), 1), pageH = std::max(VisibleRowCount(), 1);
    TGridCoord cell = FCurrent, tl = FTopLeft;
    // Holding Shift leaves the anchor where it is, which extends the selection.
    bool moveAnchor = !(shift & Qt::ShiftModifier);
    if (ctrl) {
        switch (key) {
        // With Ctrl, PageUp and PageDown jump to the first and last row of the visible page
        // without scrolling.
        case Qt::Key_PageUp: cell.Y = FTopLeft.Y; break;
        case Qt::Key_PageDown: cell.Y = FTopLeft.Y + pageH - 1; break;
        case Qt::Key_End: cell = TGridCoord{FColCount - 1, FRowCount - 1}; break;
        case Qt::Key_Home: cell = TGridCoord{FFixedCols, FFixedRows}; break;
        // Ctrl+Left and Ctrl+Right scroll a page sideways together with the cell; in row-select
        // mode they do nothing.
        case Qt::Key_Left:
            if (!rowSelect) {
                FLeftKey = true;
                cell.X -= pageW;
                tl.X -= pageW;
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                cell.X += pageW;
                tl.X += pageW;
            }
            break;
        // Ctrl+Up and Ctrl+Down scroll the view by one row and leave the current cell alone.
        case Qt::Key_Up: --tl.Y; break;
        case Qt::Key_Down: ++tl.Y; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up: --cell.Y; break;
        case Qt::Key_Down: ++cell.Y; break;
        case Qt::Key_Left:
            FLeftKey = true;
            // In row-select mode the horizontal arrows step between rows instead.
            rowSelect ? --cell.Y : --cell.X;
            break;
        case Qt::Key_Right: rowSelect ? ++cell.Y : ++cell.X; break;
        case Qt::Key_PageUp: cell.Y -= pageH; tl.Y -= pageH; break;
        case Qt::Key_PageDown: cell.Y += pageH; tl.Y += pageH; break;
        case Qt::Key_Home: rowSelect ? cell.Y = FFixedRows : cell.X = FFixedCols; break;
        case Qt::Key_End: rowSelect ? cell.Y = FRowCount - 1 : cell.X = FColCount - 1; break;
        case Qt::Key_Backtab:
        case Qt::Key_Tab:
            // Alt+Tab is left alone.
            if (shift & Qt::AltModifier)
                break;
            // Tab always collapses the selection, even when Shift is what makes it go backwards.
            moveAnchor = true;
            if (key == Qt::Key_Backtab || (shift & Qt::ShiftModifier)) {
                // Back over hidden columns to the previous visible one, wrapping rows.
                do {
                    // The loop ends at a visible column, or back at the starting cell, so a grid
                    // whose columns are all hidden cannot loop forever.
                    if (--cell.X < FFixedCols) {
                        cell.X = FColCount - 1;
                        if (--cell.Y < FFixedRows)
                            cell.Y = FRowCount - 1;
                    }
                } while (ColWidths(cell.X) <= 0 && !(cell == FCurrent));
            } else if (++cell.X >= FColCount || ColWidths(cell.X) <= 0) {
                // Forward Tab wraps to the first scrollable column of the next row when it reaches
                // the end of the columns or the first hidden column, relying on hidden columns
                // sitting last; from the last row it wraps to the first. With 5 columns, 1 fixed
                // and column 4 hidden, Tab from column 3 goes to column 1 of the next row.
                cell.X = FFixedCols;
                if (++cell.Y >= FRowCount)
                    cell.Y = FFixedRows;
            }
            break;
        // F2 opens the editor and returns before any focus change.
        case Qt::Key_F2: SetEditorMode(true); return;
        default: break;
        }
    }
    HoldAndFocus(cell, tl, moveAnchor);
}

void TCustomExGrid::KeyPress(QChar &key)
{
    if (key == kEnter && InplaceEditorHidden()) {
        // Enter first opens the cell for typing; the next Enter moves on.
        ShowEditor();
        key = QChar();
        return;
    }
    if (key == kEnter && AutoNext && FColCount > 0) {
        // Enter goes to the next column that is not read-only, then to the next row.
        bool moved = false, hiddenEnded = false;
        // The scan ends at the column count or at the first hidden column. Only then does focus
        // move to the next row, onto the first visible writable column there, or onto FFixedCols
        // if no column qualifies.
        for (int c = FCurrent.X + 1;; ++c) {
            if (c >= FColCount || ColWidths(c) <= 0) {
                // Stopping at a hidden column swallows Enter even on the last row, where nothing
                // moves; running off the end on the last row lets Enter go on to the handlers
                // below.
                hiddenEnded = c < FColCount;
                if (FCurrent.Y < FRowCount - 1) {
                    int first = FFixedCols;
                    for (int k = FFixedCols; k < FColCount && k < FCols.Count(); ++k)
                        if (ColWidths(k) > 0 && !FCols[k]->ReadOnly()) {
                            first = k;
                            break;
                        }
                    FocusCell(first, FCurrent.Y + 1, true);
                    moved = true;
                }
                break;
            }
            // A writable column further right in the same row takes focus.
            if (c < FCols.Count() && !FCols[c]->ReadOnly()) {
                FocusCell(c, FCurrent.Y, true);
                moved = true;
                break;
            }
        }
        if (moved || hiddenEnded)
            key = QChar();
    }
    if (key.isNull())
        return;
    // OnKeyPress may clear the key to consume it.
    if (OnKeyPress)
        OnKeyPress(key);
    if (key.isNull())
        return;

    // Characters every column takes: control keys, the minus sign and digits.
    const char16_t k = key.unicode();
    const bool always = k == 0 || k == 3 || k == 8 || k == 13 || k == 22 || k == 24 || k == 127 ||
                        k == u'-' || (k >= u'0' && k <= u'9');
    // Other characters are checked against the current column's type; a current cell outside the
    // column list skips the check.
    if (!always && FCurrent.X >= 0 && FCurrent.X < FCols.Count()) {
        const TGridCol *c = FCols[FCurrent.X];
        bool accept = true;
        if (c->ControlType() == ctCurrency && DrawsMoney()) {
            accept = true;  // the money editor checks its own input
        } else {
            switch (c->DataTypePro()) {
            // Integer columns take nothing beyond digits, the minus sign and control keys.
            case dpInteger: accept = false; break;
            case dpString: case dpOrderNo: accept = true; break;
            case dpDate: case dpDateMonth: accept = k == u'.' || k == u'/'; break;
            case dpDateTime: accept = k == u' ' || k == u'.' || k == u'/' || k == u':'; break;
            case dpCode:
                // Code columns fold lowercase letters to uppercase before the test, so both cases
                // pass the letter check.
                if (k >= u'a' && k <= u'z')
                    key = key.toUpper();
                accept = k == u'*' || k == u'.' || k == u'_' || (key >= u'A' && key <= u'Z');
                break;
            default:  // the numeric kinds
                // Numeric columns accept a single decimal point, and only when the column has
                // decimals: with DataDec 2 and editor text 12.5, a second '.' is rejected.
                accept = k == u'*' || k == u'+' || k == u'/' ||
                         (k == u'.' && c->DataDec() > 0 && !EditorText().contains(QLatin1Char('.')));
                break;
            }
        }
        // A rejected character is cleared so that callers treat it as consumed.
        if (!accept) {
            key = QChar();
            return;
        }
    }
    // Without goAlwaysShowEditor, an Enter that got past the steps above toggles editor mode.
    if (key == kEnter && !HasOption(goAlwaysShowEditor)) {
        SetEditorMode(!FEditorMode);
        key = QChar();
    }
}

void TCustomExGrid::keyPressEvent(QKeyEvent *e)
{
    // Keys are ignored while FUpdating is set.
    if (FUpdating)
        return;
    // KeyDown always sees the raw key first, so navigation runs before any character handling.
    KeyDown(e->key(), e->modifiers());
    QChar ch;
    // Only Enter, Backspace and keys that produce text become a character; Tab, Backtab and Escape
    // stay navigation only.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ch = QChar(kEnter);
    else if (e->key() == Qt::Key_Backspace)
        ch = QChar(8);
    else if (!e->text().isEmpty() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab &&
             e->key() != Qt::Key_Escape)
        ch = e->text().at(0);
    if (ch.isNull())
        return;
    // Typed text goes to the in-place editor, which filters it through KeyPress.
    if (HasOption(goEditing) && (ch == QChar(8) || ch >= QChar(u' ')))
        ShowEditorChar(ch);
    else
        KeyPress(ch);
}

void TCustomExGrid::KeyUp(int &key, Qt::KeyboardModifiers shift)
{
    if (OnKeyUp)
        OnKeyUp(key, shift);
}

void TCustomExGrid::keyReleaseEvent(QKeyEvent *e)
{
    int key = e->key();
    KeyUp(key, e->modifiers());
    // OnKeyUp may set key to 0 to keep the event from the base class.
    if (key)
        QAbstractScrollArea::keyReleaseEvent(e);
}

bool TCustomExGrid::focusNextPrevChild(bool next)
{
    if (HasOption(goTabs))
        return false;  // Tab moves between cells
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCustomExGrid::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    UpdateEdit();
}

void TCustomExGrid::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
    const QWidget *to = QApplication::focusWidget();
    // The editor is hidden only when focus leaves for a widget outside the grid, so moving focus
    // into the in-place editor keeps it open.
    if (!to || !isAncestorOf(to))
        HideEditor();
}

// ---- mouse ------------------------------------------------------------------------------

int TCustomExGrid::SizingLineAt(QPoint pt, bool &isColumn, int &lineStart) const
{
    // Returns the index of the column or row whose trailing grid line is under pt, setting
    // isColumn and setting lineStart to that cell's leading edge; returns -1 when no line is
    // there.
    const TDrawInfo info = CalcDrawInfo();
    // Looks for a line of one axis under pos; gives the cell that ends at it.
    auto lineOf = [this](const TAxisInfo &a, bool horizontal, int pos, int &start) {
        const int lw = a.LineWidth;
        // The hit zone is at least 7 pixels wide and centred on the line: for a 1-pixel line it
        // spans 3 pixels on either side.
        const int zone = lw > 6 ? lw : 7;
        int b = a.FixedBoundary;
        // Cells are walked from the first scrolled-in one, adding each extent plus the line width.
        // Cells with a negative extent take no space and are skipped, and the walk stops once the
        // boundary passes the grid extent.
        for (int i = a.FirstGridCell; i < a.GridCellCount && b < a.GridExtent + lw; ++i) {
            const int ext = Extent(horizontal, i);
            if (ext < 0)
                continue;
            const int cellStart = b;
            b += ext + lw;
            const int lineX = b - lw;
            const int from = lineX - (7 - lw) / 2;
            if (lineX <= a.GridExtent && pos >= from && pos < from + zone) {
                start = cellStart;
                return i;
            }
        }
        return -1;
    };
    const int header = FFixedRows > 0 ? FHeaderHeight : 0;
    // Column lines are caught only in the header strip right of the fixed columns, and row lines
    // only in the fixed-column area below the fixed rows; columns are tried first.
    if (HasOption(goColSizing) && pt.y() >= 0 && pt.y() < header && pt.x() > info.Horz.FixedBoundary) {
        const int i = lineOf(info.Horz, true, pt.x(), lineStart);
        if (i >= 0) {
            isColumn = true;
            return i;
        }
    }
    if (HasOption(goRowSizing) && pt.x() >= 0 && pt.x() < info.Horz.FixedBoundary &&
        pt.y() > info.Vert.FixedBoundary) {
        const int i = lineOf(info.Vert, false, pt.y(), lineStart);
        if (i >= 0) {
            isColumn = false;
            return i;
        }
    }
    return -1;
}

void TCustomExGrid::mousePressEvent(QMouseEvent *e)
{
    MouseDown(e, false);
}

void TCustomExGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    MouseDown(e, true);
}

void TCustomExGrid::MouseDown(QMouseEvent *e, bool dblClick)
{
    FMouseFlag = false;
    if (FUpdating)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = e->position().toPoint();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Ctrl-clicks and double-clicks with the left button are fully handled here and return without
    // emitting OnMouseDown.
    if (e->button() == Qt::LeftButton && (ctrl || dblClick)) {
        bool isColumn = false;
        int start = 0;
        const int line = SizingLineAt(pt, isColumn, start);
        const bool onLine = line >= 0 && isColumn;
        const bool onHeader = FFixedRows > 0 && pt.y() > 0 && pt.y() < FHeaderHeight &&
                              FCols.Count() > 0 && pt.x() > FCols[0]->DrawLeft;
        if (onLine || onHeader) {
            // The column layout is refreshed before DrawLeft and Width are read.
            SyncColLayout();
            int column = -1;
            // Picks the first shown column whose right edge plus 4 pixels lies right of the
            // pointer, skipping the columns scrolled out between the fixed ones and FTopLeft.X.
            for (int i = 0; i < FCols.Count() && column < 0; ++i) {
                if (i >= FFixedCols && i < FTopLeft.X)
                    continue;
                if (FCols[i]->Width > 0 && FCols[i]->DrawLeft + FCols[i]->Width + 4 > pt.x())
                    column = i;
            }
            if (column >= 0) {
                if (dblClick && onLine && OnSizeLineDblClick) {
                    bool allowLock = false;
                    OnSizeLineDblClick(column, allowLock);
                    if (allowLock)
                        LockCols(column - FTopLeft.X + 1);
                } else if (ctrl && onHeader && (CtrlFixCol || OnHeaderDblClick)) {
                    bool allowLock = false;
                    if (OnHeaderDblClick)
                        OnHeaderDblClick(column, allowLock);
                    if (allowLock || CtrlFixCol)
                        column < FFixedCols ? UnfixColumn(column) : FixColumn(column);
                }
            }
        } else {
            const TGridCoord cell = MouseCoord(pt.x(), pt.y());
            if (dblClick && !ctrl) {
                emit OnDblClick();
            } else if (ctrl && HasOption(goMoreRowSelect) && cell.Y >= FFixedRows) {
                SetRowSelected(cell.Y, !RowSelected(cell.Y));
            }
        }
        return;
    }
    if (e->button() == Qt::LeftButton) {
        FButtonDown = true;
        bool isColumn = false;
        int start = 0;
        const int line = SizingLineAt(pt, isColumn, start);
        // A press on a sizing line starts a resize; mouseReleaseEvent applies FSizingPos minus
        // FSizingStart as the new size.
        if (line >= 0) {
            FGridState = isColumn ? gsColSizing : gsRowSizing;
            FSizingIndex = line;
            FSizingStart = start;
            FSizingPos = isColumn ? pt.x() : pt.y();
            viewport()->update();
            return;
        }
        // Presses on the footer are ignored entirely.
        if (FDrawFooter && pt.y() >= viewport()->height() - FFooterHeight)
            return;
        const TGridCoord cell = MouseCoord(pt.x(), pt.y());
        // A press in a fixed cell starts a row or column drag, and the timer drives auto-scroll
        // while the button is held.
        if (cell.X >= 0 && (cell.X < FFixedCols || cell.Y < FFixedRows)) {
            if (HasOption(goRowMoving) && cell.X < FFixedCols && cell.Y >= FFixedRows) {
                FGridState = gsRowMoving;
                FMoveIndex = FMovePos = cell.Y;
            } else if (HasOption(goColMoving) && cell.Y < FFixedRows && cell.X >= FFixedCols) {
                FGridState = gsColMoving;
                FMoveIndex = FMovePos = cell.X;
            }
            if (FGridState != gsNormal) {
                FTimer.start();
                viewport()->update();
            }
        } else if (cell.X >= 0) {
            if (HasOption(goEditing)) {
                // When editing is allowed, a click on the current cell opens the editor and any
                // other click just moves there.
                if (cell == FCurrent) {
                    ShowEditor();
                } else {
                    MoveCurrent(cell.X, cell.Y, true, true);
                    UpdateEdit();
                }
                emit OnClick();
            } else {
                // Otherwise a drag selection starts; with Shift only the anchor moves, extending
                // from the existing current cell.
                FGridState = gsSelecting;
                FTimer.start();
                if (e->modifiers() & Qt::ShiftModifier)
                    MoveAnchor(cell);
                else
                    MoveCurrent(cell.X, cell.Y, true, true);
            }
        }
    } else if (e->button() == Qt::RightButton && FFixedRows > 0 && pt.y() >= 0 && pt.y() < FHeaderHeight &&
               FHeaderMenu) {
        FHeaderMenu->popup(e->globalPosition().toPoint());
        return;
    }
    emit OnMouseDown(e);
    UpdateEdit();
}

// Tracks the drop target of a row or column drag. It is called both from mouse moves and from the
// timer, so holding the pointer past an edge keeps scrolling one cell per tick.
void TCustomExGrid::MovePosFollowMouse(QPoint pt)
{
    const bool cols = FGridState == gsColMoving;
    const TDrawInfo info = CalcDrawInfo();
    const TAxisInfo &a = cols ? info.Horz : info.Vert;
    const int pos = cols ? pt.x() : pt.y();
    int first = cols ? FTopLeft.X : FTopLeft.Y;
    // Beyond the visible cells the grid scrolls by one cell towards the mouse.
    if (pos >= a.FullVisBoundary && a.LastFullVisibleCell < a.GridCellCount - 1) {
        cols ? MoveTopLeft(first + 1, FTopLeft.Y) : MoveTopLeft(FTopLeft.X, first + 1);
        FMovePos = a.LastFullVisibleCell + 1;
    } else if (pos < a.FixedBoundary && first > a.FixedCellCount) {
        cols ? MoveTopLeft(first - 1, FTopLeft.Y) : MoveTopLeft(FTopLeft.X, first - 1);
        FMovePos = first - 1;
    } else {
        const int cell = CellAt(a, cols, pos);
        // The target may be one past the last fully visible cell, which allows a drop after it.
        if (cell >= a.FixedCellCount && cell <= a.LastFullVisibleCell + 1)
            FMovePos = cell;
    }
    viewport()->update();
}

void TCustomExGrid::mouseMoveEvent(QMouseEvent *e)
{
    FMouseFlag = true;
    FRememberedLeftCol = -1;
    const QPoint pt = e->position().toPoint();
    switch (FGridState) {
    case gsColSizing:
    case gsRowSizing:
        FSizingPos = FGridState == gsColSizing ? pt.x() : pt.y();
        viewport()->update();
        break;
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(pt.x(), pt.y());
        // The anchor follows the pointer only over non-fixed cells.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FAnchor))
            MoveAnchor(cell);
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        MovePosFollowMouse(pt);
        break;
    case gsNormal: {
        bool isColumn = false;
        int start = 0;
        if (SizingLineAt(pt, isColumn, start) >= 0)
            viewport()->setCursor(isColumn ? Qt::SplitHCursor : Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    }
    emit OnMouseMove(e);
}

void TCustomExGrid::mouseReleaseEvent(QMouseEvent *e)
{
    FMouseFlag = true;
    // The state is captured and reset before acting, so the resize or move runs with the grid back
    // in normal state and the timer stopped.
    const TGridState state = FGridState;
    FGridState = gsNormal;
    FTimer.stop();
    switch (state) {
    case gsSelecting:
        emit OnClick();
        break;
    case gsColSizing:
    case gsRowSizing: {
        const int size = FSizingPos - FSizingStart;
        // A size of 1 pixel or less is dropped: releasing at 101 after starting at 100 leaves the
        // size unchanged.
        if (size > 1)
            state == gsColSizing ? SetColWidths(FSizingIndex, size) : SetRowHeights(FSizingIndex, size);
        viewport()->update();
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        if (FMovePos != FMoveIndex && FMovePos >= 0)
            state == gsColMoving ? MoveColumn(FMoveIndex, FMovePos, true) : MoveRow(FMoveIndex, FMovePos);
        UpdateEdit();
        viewport()->update();
        break;
    case gsNormal:
        break;
    }
    emit OnMouseUp(e);
    if (e->button() == Qt::LeftButton)
        FButtonDown = false;
}

void TCustomExGrid::OnTimer()
{
    // The timer has no event, so the pointer position is read from the cursor and mapped into the
    // viewport.
    const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
    if (FGridState == gsColMoving || FGridState == gsRowMoving) {
        MovePosFollowMouse(pt);
        return;
    }
    if (FGridState != gsSelecting)
        return;
    const TDrawInfo info = CalcDrawInfo();
    unsigned dirs = 0;
    if (pt.x() < info.Horz.FixedBoundary) dirs |= sdLeft;
    else if (pt.x() > info.Horz.FullVisBoundary) dirs |= sdRight;
    if (pt.y() < info.Vert.FixedBoundary) dirs |= sdUp;
    else if (pt.y() > info.Vert.FullVisBoundary) dirs |= sdDown;
    if (dirs)
        TimedScroll(dirs);
}

void TCustomExGrid::TimedScroll(unsigned directions)
{
    // The anchor moves one cell per tick in each flagged direction, clamped to the non-fixed
    // cells: anchor (5,20) with sdRight and sdDown becomes (6,21).
    TGridCoord a = FAnchor;
    if (directions & sdLeft) a.X = std::max(a.X - 1, FFixedCols);
    if (directions & sdRight) a.X = std::min(a.X + 1, FColCount - 1);
    if (directions & sdUp) a.Y = std::max(a.Y - 1, FFixedRows);
    if (directions & sdDown) a.Y = std::min(a.Y + 1, FRowCount - 1);
    if (!(a == FAnchor))
        MoveAnchor(a);
}

void TCustomExGrid::wheelEvent(QWheelEvent *e)
{
    // A handler that returns true consumes the wheel event.
    if (OnMouseWheel && OnMouseWheel(e))
        return;
    const int dy = e->angleDelta().y();
    // Each event moves the current row by one whatever the size of the delta. Turning the wheel
    // towards the user moves down, and moving up stops at the first non-fixed row.
    if (dy < 0 && FCurrent.Y < FRowCount - 1)
        SetRow(FCurrent.Y + 1);
    else if (dy > 0 && FCurrent.Y > FFixedRows)
        SetRow(FCurrent.Y - 1);
    // The event is accepted so it does not reach the parent widget.
    e->accept();
}
