/*
 * A string grid whose texts live in FStore, keyed by a column's ColIndex rather than its position,
 * so moving columns leaves the data in place. Row 0 of a grid with fixed rows is not stored at all
 * and maps to the column captions. Cells and SetCells turn a ColIndex into a position with
 * ColIndexToPos and then go through GetCellAt and SetCellAt. SetCellAt marks data changed and
 * repaints one cell unless an update is in progress. DrawCell hands currency columns to the grid's
 * TMoneyStyle, check columns to a check box and the rest to DrawCellText, and PaintOver adds the
 * money heads to the header. The fitting methods size columns from captions and stored texts.
 */
#include "StringExGrid.h"

#include "GridAccessible.h"
#include "GridContentLook.h"
#include "MoneyStyle.h"
#include "NumberRoutines.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <cmath>

namespace {
// Width in the 8-bit code page: a CJK character takes two bytes.
int ByteWidth(QChar c)
{
    return c.unicode() > 0x7F ? 2 : 1;
}

// The longer half around the first ";" (the later one on a tie), at most 20 characters.
QString LongestCaptionPart(QString text)
{
    // Only the part after the first '|' counts, cut to 20 characters.
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        text = text.mid(bar + 1).left(20);
    // Each pass drops one ';' and keeps the longer side, so the loop ends: "a;bcd;ef" becomes
    // "bcd;ef" and then "bcd".
    while (true) {
        const int semi = text.indexOf(QLatin1Char(';'));
        if (semi < 0)
            return text;
        const QString a = text.left(semi), b = text.mid(semi + 1);
        text = (a.size() > b.size() ? a : b).left(20);
    }
}
} // namespace

namespace {

// A cell whose text does not fit shows it whole as a tooltip.
class TCellTips : public QObject
{
public:
    explicit TCellTips(TStringExGrid *grid) : QObject(grid), m_grid(grid) { grid->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_grid->viewport())
            return false;
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        const TGridCoord cell = m_grid->MouseCoord(at.x(), at.y());
        const QString text = cell.X >= 0 && cell.Y >= 0 ? m_grid->GetCellAt(cell.X, cell.Y) : QString();
        const QRect rect = m_grid->CellRect(cell.X, cell.Y);
        // The 3-pixel margin matches the width at which DrawCellText elides, so a tip appears just
        // for texts drawn cut.
        if (!text.isEmpty() && m_grid->fontMetrics().horizontalAdvance(text) > rect.width() - 3)
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, m_grid->viewport(), rect);
        else
            QToolTip::hideText();
        // Every tooltip event on the viewport is consumed, so the view's own tooltip never shows;
        // passing rect makes the tip go once the mouse leaves the cell.
        return true;
    }

private:
    TStringExGrid *m_grid;
};

} // namespace

TStringExGrid::TStringExGrid(QWidget *parent) : TDrawExGrid(parent)
{
    InstallGridAccessibility();
    new TCellTips(this);
    new TGridContentLook(this);
    // A double click on a size line fits that column, or every column with Ctrl.
    OnSizeLineDblClick = [this](int col, bool &allowLock) {
        allowLock = false;
        if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
            // An EGridError from fitting all columns is swallowed so the double click never throws
            // out of the handler.
            try {
                AutoSizeCol(-1);
            } catch (const EGridError &) {
            }
        } else if (col >= 0 && col < ColCount()) {
            AutoSizeCol(col);
        }
    };
    SetCanHeaderMenu(true);
}

// ---- cells ------------------------------------------------------------------------------------

int TStringExGrid::KeyOf(int pos) const
{
    // Cells beyond the column objects are keyed by their position.
    return pos < GridCols().Count() ? GridCols()[pos]->ColIndex : pos;
}

QString TStringExGrid::GetCellAt(int pos, int row) const
{
    // Caption row: positions without a column object read as empty, and a position at or past
    // ColCount falls through to the store.
    if (row == 0 && FixedRows() > 0 && pos >= 0 && pos < ColCount())
        return pos < GridCols().Count() ? GridCols()[pos]->Caption2() : QString();
    // Rows at or past RowCount read as empty even if the store still holds a text for them.
    if (row >= RowCount())
        return QString();
    return FStore.Get(row, KeyOf(pos));
}

void TStringExGrid::SetCellAt(int pos, int row, const QString &text)
{
    // Negative coordinates throw, the message naming pos when it is negative, otherwise row.
    if (pos < 0 || row < 0)
        throw EGridError(QStringLiteral("List index out of bounds (%1)").arg(pos < 0 ? pos : row));
    // Writing row 0 grows the column count to reach pos and sets the caption, without DataChanged
    // or an invalidate.
    if (row == 0 && FixedRows() > 0) {
        if (pos >= ColCount())
            SetColCount(pos + 1);
        GridCols()[pos]->SetCaption(text);
        return;
    }
    FStore.Put(row, KeyOf(pos), text);
    DataChanged();
    if (!Updating())
        InvalidateCell(pos, row);
}

QString TStringExGrid::Cells(int colIndex, int row) const
{
    const int pos = ColIndexToPos(colIndex);
    // An unknown ColIndex throws only where data could be read, the caption row or a stored row
    // below RowCount; elsewhere it reads as empty.
    if (pos < 0) {
        if ((row == 0 && FixedRows() > 0) || (row < RowCount() && FStore.HasRow(row)))
            throw EGridError(QStringLiteral("List index out of bounds (%1)").arg(pos));
        return QString();
    }
    return GetCellAt(pos, row);
}

void TStringExGrid::SetCells(int colIndex, int row, const QString &text)
{
    SetCellAt(ColIndexToPos(colIndex), row, text);
}

void TStringExGrid::SetRowCells(int row, const QStringList &texts)
{
    if (row < FixedRows())
        throw EGridError(QStringLiteral("List index out of bounds (%1)").arg(row));
    TGridCellStore::Cells cells;
    cells.reserve(static_cast<size_t>(texts.size()));
    // List index i is a ColIndex. Empty texts are left out of the batch, and a non-empty text for
    // a negative position throws before anything is stored.
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        const int pos = ColIndexToPos(i);
        if (pos < 0)
            throw EGridError(QStringLiteral("List index out of bounds (%1)").arg(pos));
        cells.emplace_back(KeyOf(pos), QStringView(texts[i]));
    }
    // One store call and one row repaint replace a SetCellAt per cell.
    FStore.PutCells(row, cells);
    DataChanged();
    if (!Updating())
        InvalidateRow(row);
}

int TStringExGrid::GetCurColIndex() const
{
    return Col() < GridCols().Count() ? GridCols()[Col()]->ColIndex : Col();
}

QString TStringExGrid::GetEditText(int col, int row) const
{
    QString value = GetCellAt(col, row);
    if (OnGetEditText)
        OnGetEditText(col, row, value);
    return value;
}

void TStringExGrid::SetEditText(int col, int row, const QString &text)
{
    // Unchanged text is not written back, so leaving the editor alone marks no data changed; the
    // signal is emitted either way.
    if (GetCellAt(col, row) != text)
        SetCellAt(col, row, text);
    emit OnSetEditText(col, row, text);
}

void TStringExGrid::ForEachColumnText(int col, const std::function<void(const QString &)> &fn) const
{
    const int rows = RowCount();
    // Only data rows reach fn: row 0 and rows at or past RowCount are filtered out, in whatever
    // order the store walks.
    FStore.ForEachInColumn(KeyOf(col), [&](int row, QStringView text) {
        if (row >= 1 && row < rows)
            fn(text.toString());
    });
}

void TStringExGrid::RowMoved(int from, int to)
{
    // The store moves first, then the base grid's row state, then the linked grid only when this
    // grid owns it.
    FStore.MoveRow(from, to);
    TDrawExGrid::RowMoved(from, to);
    if (FOwnsLinkGrid && FLinkGrid)
        FLinkGrid->MoveRow(from, to);
}

void TStringExGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    Q_UNUSED(oldColCount);
    if (RowCount() < oldRowCount)
        FStore.Truncate(RowCount());  // rows past the end are gone
}

// ---- drawing ------------------------------------------------------------------------------------

void TStringExGrid::DrawCell(QPainter &p, int col, int row, const QRect &rect, TGridDrawState state)
{
    // Row 0 of a grid with fixed rows gets nothing from this method, not even the base DrawCell.
    if (row == 0 && FixedRows() > 0)
        return;
    const TGridCol *c = col < GridCols().Count() ? GridCols()[col] : nullptr;
    // Currency columns are drawn as money only while DrawsMoney() holds; otherwise they are drawn
    // as plain text.
    const bool money = c && c->ControlType() == ctCurrency && DrawsMoney();
    if (DefaultDrawing() && !money)
        DrawCellText(p, col, row, rect);
    if (money) {
        const bool highlighted = (state & gdSelected) && HasOption(goDrawFocusSelected) &&
                                 (!(state & gdFocused) || HasOption(goRowSelect) || HasOption(goDrawFocusSelected));
        const QString text = GetCellAt(col, row);
        p.save();  // the money painter takes its own font
        if (highlighted) {
            // The style's DrawCell fills with the painter's brush, so this brush gives the
            // highlight background.
            p.setBrush(palette().color(QPalette::Highlight));
            CurrencyStyle()->DrawCell(p, rect, text, palette().color(QPalette::HighlightedText));
        } else {
            CurrencyStyle()->DrawCell(p, rect, text, RowTextColor(row));
        }
        p.restore();
    } else if (c && c->ControlType() == ctCheck) {
        p.save();
        p.fillRect(rect, p.brush());
        DrawCheckBox(p, rect, IsCheckedText(GetCellAt(col, row)) ? 1 : 0, !c->ReadOnly());
        p.restore();
    }
    TDrawExGrid::DrawCell(p, col, row, rect, state);
}

void TStringExGrid::DrawCellText(QPainter &p, int col, int row, const QRect &rect)
{
    TGridCol *c = col < GridCols().Count() ? GridCols()[col] : nullptr;
    QString text = GetCellAt(col, row);
    if (c && IsNumericKind(c->DataTypePro())) {
        // Only the painted text is rounded; the cell keeps what was written.
        const QString shown = FormatNumberText(col, text);
        if (!shown.trimmed().isEmpty()) {
            double v = 0;
            TextToFloat(shown, v);
            // A shown value that parses as 0, such as "0.00", becomes "0" or nothing according to
            // the column's ShowZero.
            text = v == 0 ? (c->ShowZero ? QStringLiteral("0") : QString()) : shown;
        } else {
            text = shown;
        }
        if (col == Col() && row == Row())
            c->CurValue = text;
    } else if (c && c->DataTypePro() == dpOrderNo) {
        text = QString::number(row);
    }
    if (text.isEmpty())
        return;
    const QFontMetrics fm = p.fontMetrics();
    if (c && c->AutoEnter && (c->DataTypePro() == dpString || c->DataTypePro() == dpCode)) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        DrawWrappedText(p, row, rect, text);
        p.restore();
        return;
    }
    const int w = TextWidth(fm, text);
    const TAlignment a = c ? c->Alignment : taLeftJustify;
    // Left and right alignment keep a 2-pixel margin: with rect 0..99 and w 40, right alignment
    // starts at 100 - 2 - 40 = 58.
    const int x = a == taRightJustify ? rect.right() + 1 - 2 - w
                  : a == taCenter     ? rect.left() + (rect.width() - w) / 2
                                      : rect.left() + 2;
    // Centred on the row height rather than rect height, 2 pixels lower.
    const QPoint at(x, rect.top() + (RowHeights(row) - fm.height()) / 2 + 2 + fm.ascent());
    // Clipping costs more than the text itself: clip only a text that overflows.
    if (x >= rect.left() && x + w <= rect.right() + 1 && fm.height() <= rect.height()) {
        p.drawText(at, text);
    } else {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        // Numbers are never elided: an overflowing number is clipped at its aligned position, so a
        // right-aligned one loses its left digits.
        if (w > rect.width() - 3 && !(c && IsNumericKind(c->DataTypePro())))
            // A text that is cut ends in "…"; its tooltip shows it whole.
            p.drawText(QPoint(rect.left() + 2, at.y()), fm.elidedText(text, Qt::ElideRight, rect.width() - 3));
        else
            p.drawText(at, text);
        p.restore();
    }
}

int TStringExGrid::TextWidth(const QFontMetrics &fm, const QString &text)
{
    // Plain ASCII (numbers, codes, dates) adds up cached advances instead of shaping.
    int w = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // One control or non-ASCII character sends the whole text to shaping.
        if (u < 32 || u > 126)
            return fm.horizontalAdvance(text);
        w += fm.horizontalAdvance(ch);
    }
    return w;
}

void TStringExGrid::DrawWrappedText(QPainter &p, int row, const QRect &rect, const QString &text)
{
    // Two lines: the first holds as many bytes as the cell width allows.
    const QFontMetrics fm = p.fontMetrics();
    // The byte budget is the width in '0' widths minus one: a 100-pixel cell with '0' 7 wide
    // allows 13 bytes, so six CJK characters fit and the seventh starts the second line.
    const int limit = rect.width() / std::max(fm.horizontalAdvance(QLatin1Char('0')), 1) - 1;
    int bytes = 0, split = 0;
    for (; split < text.size(); ++split) {
        if (text[split] == QLatin1Char('\n'))
            break;
        bytes += ByteWidth(text[split]);
        if (bytes > limit)
            break;
    }
    const QString first = text.left(split), second = text.mid(split);
    if (second.isEmpty()) {
        p.drawText(QPoint(rect.left() + 1, rect.top() + (rect.height() - fm.height()) / 2 + 1 + fm.ascent()), first);
        return;
    }
    // A second line grows the row to two default heights while painting; the check keeps a row
    // already that high from being set again on every repaint.
    if (RowHeights(row) != 2 * DefaultRowHeight())
        SetRowHeights(row, 2 * DefaultRowHeight());
    const int mid = rect.top() + rect.height() / 2;
    p.drawText(QPoint(rect.left() + 1, rect.top() + (mid + 3 - rect.top() - fm.height()) / 2 + fm.ascent()), first);
    QString rest = second;
    if (rest.startsWith(QLatin1Char('\n')))
        rest.remove(0, 1);
    // The second line starts 3 pixels below the middle and is not split further; the caller's clip
    // cuts what overflows.
    p.drawText(QPoint(rect.left() + 1, mid + 3 + fm.ascent()), rest);
}

void TStringExGrid::PaintOver(QPainter &p)
{
    if (!DrawsMoney() || !CurrencyStyle()->ShowHeader() || FixedRows() == 0)
        return;
    const QFont head = CurrencyStyle()->HeadFont();
    // The heads fill the lowest h pixels of the header, h being the head font's pixel size when
    // set and otherwise its metrics height.
    const int h = head.pixelSize() > 0 ? head.pixelSize() : QFontMetrics(head).height();
    for (int i = 0; i < GridCols().Count(); ++i) {
        const TGridCol *c = GridCols()[i];
        // Non-fixed columns scrolled off to the left are skipped.
        if (c->ControlType() != ctCurrency || c->Width <= 0 || (i >= FixedCols() && i < LeftCol()))
            continue;
        CurrencyStyle()->DrawHeader(p, QRect(c->DrawLeft, HeaderHeight() - h, c->Width, h));
    }
}

// ---- column fitting ------------------------------------------------------------------------------

int TStringExGrid::ContentChars(int col) const
{
    const TGridCol *c = GridCols()[col];
    const bool asNumber = c->DataType != ftUnknown && c->DataType != ftString;
    auto count = [&](const QString &text) {
        if (!asNumber)
            return static_cast<int>(text.size()) + 2;
        double v = 0;
        TextToFloat(FormatNumberText(col, text).remove(QLatin1Char(' ')), v);
        // A number counts its integer digits after truncation, its DataDec decimals and 4 more:
        // 1234.5 with DataDec 2 counts 4 + 2 + 4 = 10, and -1234.5 one more for the sign. Text
        // counts its length plus 2.
        return static_cast<int>(QString::number(static_cast<long long>(std::trunc(v))).size()) + c->DataDec() + 4;
    };
    int widest = 0, filled = 0;
    FStore.ForEachInColumn(KeyOf(col), [&](int row, QStringView text) {
        if (row >= 1 && row < RowCount()) {
            widest = std::max(widest, count(text.toString()));
            ++filled;
        }
    });
    // Rows without a stored text count as an empty one: 2 characters for text, 1 + DataDec + 4 for
    // a number.
    if (filled < RowCount() - 1)
        widest = std::max(widest, count(QString()));  // rows without a text count too
    return widest;
}

void TStringExGrid::AutoSizeCol(int col)
{
    if (col == -1) {
        for (int i = 0; i < ColCount() && i < GridCols().Count(); ++i)
            AutoSizeCol(i);
        return;
    }
    if (col < 0 || col >= GridCols().Count())
        throw EGridError(QStringLiteral("Grid index out of range"));
    // A negative width marks a hidden column, which keeps it.
    if (ColWidths(col) < 0)
        return;  // a hidden column keeps its width
    const QFontMetrics fm(font());
    const int headerWidth = fm.horizontalAdvance(LongestCaptionPart(GridCols()[col]->Caption())) + 4;
    const int contentWidth = ContentChars(col) * fm.horizontalAdvance(QLatin1Char('A'));
    // The wider measure wins with different margins: a header of 44 against content of 10 × 8 = 80
    // gives 77, a header of 90 against 80 gives 94.
    SetColWidths(col, headerWidth < contentWidth ? contentWidth - 3 : headerWidth + 4);
}

void TStringExGrid::AutoFitCols()
{
    const QFontMetrics fm(font());
    auto textLike = [](TDataTypePro k) { return k == dpString || k == dpInteger || k == dpCode || k == dpOrderNo; };
    for (int i = FixedCols(); i < ColCount() && i < GridCols().Count(); ++i) {
        const TGridCol *c = GridCols()[i];
        if (c->IsSystemID || !c->SaveColCustom || ColWidths(i) <= 0)
            continue;
        AutoSizeCol(i);
        const QString top = CaptionTopLine(c);
        // Numeric columns get at least the width of an eight-digit sample with two decimals,
        // except columns whose caption top line is one of two fixed words.
        if (IsNumericKind(c->DataTypePro()) && top != QLatin1String("颜色") && top != QLatin1String("尺码"))
            SetColWidths(i, std::max(ColWidths(i), fm.horizontalAdvance(QStringLiteral("12345678.00"))));
        if (c->ControlType() == ctDate) {
            const QString sample = c->DataTypePro() == dpDateTime ? QStringLiteral("2004-01-01 12:30:31")
                                                                   : QStringLiteral("2004-01-01");
            SetColWidths(i, std::max(ColWidths(i), fm.horizontalAdvance(sample) + 20));
        }
    }
    int sum = 0, count = 0, textCols = 0;
    // Sums every visible column, fixed ones included, but only non-fixed text-like columns are
    // counted as able to grow.
    for (int i = 0; i < ColCount(); ++i) {
        if (ColWidths(i) <= 0)
            continue;
        sum += ColWidths(i);
        ++count;
        if (i >= FixedCols() && i < GridCols().Count() && textLike(GridCols()[i]->DataTypePro()))
            ++textCols;
    }
    const int allowance = verticalScrollBar()->isVisible()
                              ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 : 0;
    const int gridWidth = viewport()->width();
    // Nothing grows when the widths, 2 pixels per column, the scroll bar allowance and 3 more
    // already fill the viewport, or when no text column could take the space.
    if (gridWidth - sum - 2 * count - allowance - 3 < 0 || textCols == 0)
        return;
    // The spare width is shared evenly: viewport 800, widths 600, 10 columns, no scroll bar and 3
    // text columns give (800 - 600 - 0 - 20 - 2) / 3 + 2 = 61 each.
    const int grow = (gridWidth - sum - allowance - 2 * count - 2) / textCols + 2;
    for (int i = FixedCols(); i < ColCount() && i < GridCols().Count(); ++i)
        if (ColWidths(i) > 0 && textLike(GridCols()[i]->DataTypePro()))
            SetColWidths(i, ColWidths(i) + grow);
}

bool TStringExGrid::InitCols(int count, const QStringList &names, const QStringList &captions,
                             const std::vector<int> &widths, const std::vector<int> &systemFlags,
                             const std::vector<int> &readOnlyFlags, const std::vector<int> &fixedVisibleFlags,
                             const std::vector<int> &visibleFlags)
{
    SetColCount(count);
    // A flag is set only by a value of exactly 1; a short vector leaves the remaining columns
    // unset.
    auto flag = [](const std::vector<int> &v, int i) { return i < static_cast<int>(v.size()) && v[static_cast<size_t>(i)] == 1; };
    for (int i = FixedCols(); i < count; ++i) {
        TGridCol *c = GridCols()[i];
        if (i < names.size())
            c->ColName = names[i];
        if (i < captions.size())
            c->SetCaption(captions[i]);
        if (i < static_cast<int>(widths.size()))
            SetColWidths(i, widths[static_cast<size_t>(i)]);
        c->IsSystemID = flag(systemFlags, i);
        c->SetReadOnly(flag(readOnlyFlags, i));
        c->IsFixedVisible = flag(fixedVisibleFlags, i);
    }
    // Hiding moves a column to the end, so look the columns up by name afterwards.
    QList<TGridCol *> toHide;
    for (int i = FixedCols(); i < count; ++i) {
        // Missing visibility flags mean visible and any non-zero value counts, so a column is
        // hidden only when both flags say so.
        const bool visible = i >= static_cast<int>(visibleFlags.size()) || visibleFlags[static_cast<size_t>(i)] != 0;
        const bool fixedVisible = i < static_cast<int>(fixedVisibleFlags.size()) &&
                                  fixedVisibleFlags[static_cast<size_t>(i)] != 0;
        if (!visible && !fixedVisible)
            toHide.append(GridCols()[i]);
    }
    for (TGridCol *c : toHide)
        HideCol(GridCols().IndexOf(c));
    return true;
}
