// Painting of the grid core: lines, cell backgrounds, header bands, marks and footer,
// and the display form of numbers.
#include "CustomExGrid.h"

#include "MoneyStyle.h"
#include "NumberRoutines.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
const QColor kGrey(128, 128, 128);

// A number written with `decimals` places; trailing zeros dropped unless fixed.
QString NumberText(double value, int decimals, bool fixed)
{
    // Zeros are stripped only when there is a point, so "100" stays whole. For example, 1.500 with
    // 3 places gives "1.5" and 2.000 gives "2".
    QString s = FormatFixed(value, decimals);
    if (!fixed && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A negative value that rounds to zero can come out as "-0" after stripping; it is shown as
    // "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

void DrawTextTop(QPainter &p, int x, int top, const QString &text)
{
    // drawText places text on its baseline; adding the ascent makes top the upper edge of the
    // text.
    p.drawText(QPoint(x, top + p.fontMetrics().ascent()), text);
}
} // namespace

// ---- numbers ----------------------------------------------------------------------------

QString TCustomExGrid::PatternDecimals(int col, int &decimals, bool &fixed) const
{
    // Callers check col against FCols before calling. The returned key is the places count
    // followed by F (fixed) or V (variable); 2 fixed places gives "2F". The sum cache uses this
    // key to tell whether a stored sum still matches the display form.
    const TGridCol *c = FCols[col];
    const TDataTypePro kind = c->DataTypePro();
    // A negative DataDec is treated as 0 places.
    decimals = std::max(c->DataDec(), 0);
    fixed = FFixedRadixPoint;
    // A currency-control column forces 2 fixed places when the total-2-decimal option is set and
    // money is not drawn in its own style. This overrides both the column's places and the
    // radix-point setting.
    if (FFixTotal2Decimal && c->ControlType() == ctCurrency && !DrawsMoney()) {
        decimals = 2;
        fixed = true;
    } else if ((kind == dpQuantity && FFixQuantityDecimal) || (kind == dpPrice && FFixPriceDecimal) ||
               (kind == dpCurrency && FFixTotalDecimal)) {
        fixed = true;
    }
    return QString::number(decimals) + (fixed ? QLatin1Char('F') : QLatin1Char('V'));
}

QString TCustomExGrid::FormatNumberText(int col, const QString &text) const
{
    // Text in an out-of-range or non-numeric column is returned unchanged.
    if (col < 0 || col >= FCols.Count() || !IsNumericKind(FCols[col]->DataTypePro()))
        return text;
    QString s = text;
    s.remove(QLatin1Char(' '));
    // Text made only of spaces is returned as given.
    if (s.isEmpty())
        return text;
    int decimals = 0;
    bool fixed = false;
    PatternDecimals(col, decimals, fixed);
    // The whole text is read as written, sign and exponent included.
    double v = 0;
    // Text that fails to parse and holds an exponent mark gives an empty string. Any other failure
    // still goes on to formatting.
    if (!TextToFloat(s, v) && s.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return QString();
    return NumberText(v, decimals, fixed);
}

QString TCustomExGrid::ColumnSumText(int col) const
{
    if (col < 0 || col >= FCols.Count())
        return QString();
    const TGridCol *c = FCols[col];
    const TDataTypePro kind = c->DataTypePro();
    if (kind != dpInteger && kind != dpDecimal && kind != dpQuantity && kind != dpCurrency)
        return QString();
    int decimals = 0;
    bool fixed = false;
    const QString pattern = PatternDecimals(col, decimals, fixed);
    // A fixed sum value set on the column bypasses both computing and the cache.
    if (c->FixColSumValue)
        return c->ColSumValue;
    const int key = c->ColIndex;
    auto cached = FSumCache.constFind(key);
    // Entries are stored as "pattern:text", for example "2F:12.30". A cached entry is used only
    // while its pattern equals the current one, so a change in places or fixing recomputes the
    // sum.
    if (cached != FSumCache.cend() && cached->startsWith(pattern + QLatin1Char(':')))
        return cached->mid(pattern.size() + 1);
    // Each value counts as it is shown, rounded by the pattern.
    double sum = 0;
    bool any = false;
    // Each value is rounded to the shown places before it is added. With 2 places, 0.004 + 0.004
    // sums to 0.00, not 0.01. The any flag makes a column with no texts give an empty string
    // rather than "0".
    ForEachColumnText(col, [&](const QString &t) {
        QString s = t;
        s.remove(QLatin1Char(' '));
        double v = 0;
        TextToFloat(s, v);
        sum += RoundTo(v, decimals);
        any = true;
    });
    const QString result = any ? NumberText(sum, decimals, fixed) : QString();
    // The cache is written from this const method, so FSumCache must be mutable.
    FSumCache.insert(key, pattern + QLatin1Char(':') + result);
    return result;
}

void TCustomExGrid::DrawCheckBox(QPainter &p, const QRect &rect, int state, bool enabled)
{
    QRect box = rect;
    // A rect wider than 14 pixels becomes a 14-wide, full-height box centred across it. Otherwise
    // the box keeps the full width and is 14 high, centred vertically.
    if (rect.width() > 14)
        box = QRect(rect.x() + (rect.width() - 14) / 2, rect.y(), 14, rect.height());
    else
        box = QRect(rect.x(), rect.y() + (rect.height() - 14) / 2, rect.width(), 14);
    // The indicator itself is a 14-pixel square in the middle of the box.
    const QRect square(box.center().x() - 6, box.center().y() - 6, 13, 13);
    QStyleOptionButton opt;
    opt.rect = square;
    // A state of 0 draws unchecked and 1 draws checked; any other value draws the partly-checked
    // indicator.
    opt.state = (state == 0 ? QStyle::State_Off : state == 1 ? QStyle::State_On : QStyle::State_NoChange);
    if (enabled)
        opt.state |= QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p);
}

// ---- painting -----------------------------------------------------------------------------

void TCustomExGrid::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    // Clipping to the damaged region lets DrawCells skip cells that lie outside it.
    p.setClipRegion(e->region());
    Paint(p);
}

void TCustomExGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A grid that grew brings its first cells back: a column scrolled to while the grid was
    // still small would otherwise leave the ones before it out of sight, with no scroll bar.
    const TGridCoord maxTL = MaxTopLeft();
    // std::clamp needs its low bound not above its high bound, hence the std::max. With FTopLeft.X
    // = 5, a maximum of 2 and one fixed column, the top-left column becomes 2.
    const int col = std::clamp(FTopLeft.X, FFixedCols, std::max(maxTL.X, FFixedCols));
    const int row = std::clamp(FTopLeft.Y, FFixedRows, std::max(maxTL.Y, FFixedRows));
    if (col != FTopLeft.X || row != FTopLeft.Y)
        MoveTopLeft(col, row);
    UpdateScrollRange();
    viewport()->update();
}

void TCustomExGrid::Paint(QPainter &p)
{
    const TDrawInfo info = CalcDrawInfo();
    const QRect client = viewport()->rect();
    p.fillRect(client, FColor);
    // Lines are drawn first, and cells then fill only their own rects. The line-width gaps between
    // cells keep the line colour.
    if (info.Horz.LineWidth > 0 || info.Vert.LineWidth > 0) {
        DrawLines(p, info, true);
        DrawLines(p, info, false);
    }
    DrawHeader(p);
    // Fixed columns are drawn from column 0 at x = 0; the scrollable columns start at FTopLeft.X
    // right after the fixed boundary. Both use the same first row.
    if (FFixedCols > 0)
        DrawCells(p, info, 0, FTopLeft.Y, 0, info.Horz.FixedBoundary, FFixedColor, gdFixed);
    DrawCells(p, info, FTopLeft.X, FTopLeft.Y, info.Horz.FixedBoundary, info.Horz.GridBoundary, FColor, 0);

    if (HasOption(goRowSelect) && FDefaultDrawing && IsActiveControl()) {
        const QRect box = BoxRect(Selection());
        if (!box.isEmpty()) {
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // The box is shrunk by the line widths so the dotted frame sits inside the selected
            // cells rather than on the grid lines.
            p.drawRect(box.adjusted(0, 0, -1 - info.Horz.LineWidth, -1 - info.Vert.LineWidth));
        }
    }
    // Outside the cells.
    if (info.Horz.GridBoundary < client.width())
        p.fillRect(QRect(info.Horz.GridBoundary, 0, client.width() - info.Horz.GridBoundary,
                         info.Vert.GridBoundary), FBKColor);
    if (info.Vert.GridBoundary < client.height())
        p.fillRect(QRect(0, info.Vert.GridBoundary, client.width(), client.height() - info.Vert.GridBoundary),
                   FBKColor);
    DrawFooterStrip(p);
    PaintOver(p);

    // The sizing line and the move line follow the mouse, inverting what lies below.
    if (FGridState != gsNormal && FGridState != gsSelecting) {
        p.save();
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const bool cols = FGridState == gsColSizing || FGridState == gsColMoving;
        const bool moving = FGridState == gsColMoving || FGridState == gsRowMoving;
        int at = FSizingPos;
        if (moving) {
            const QRect r = cols ? CellRect(FMovePos, 0) : CellRect(0, FMovePos);
            // When moving, the line marks the target cell's far edge if moving forward and its
            // near edge if moving back. Moving column 2 to 5 draws at the right edge of column 5.
            at = cols ? (FMovePos > FMoveIndex ? r.right() + 1 : r.left())
                      : (FMovePos > FMoveIndex ? r.bottom() + 1 : r.top());
        }
        p.setPen(QPen(Qt::white, moving ? 5 : 1, Qt::DotLine, Qt::FlatCap));
        if (cols)
            p.drawLine(at, 0, at, client.height());
        else
            p.drawLine(0, at, client.width(), at);
        p.restore();
    }
}

void TCustomExGrid::DrawLines(QPainter &p, const TDrawInfo &info, bool fixedPart)
{
    const TGridOption vertOpt = fixedPart ? goFixedVertLine : goVertLine;
    const TGridOption horzOpt = fixedPart ? goFixedHorzLine : goHorzLine;
    // The fixed pass covers x from 0 to the fixed boundary; the other pass covers the scrollable
    // part. Both take rows from the fixed boundary down.
    const int x0 = fixedPart ? 0 : info.Horz.FixedBoundary;
    const int x1 = fixedPart ? info.Horz.FixedBoundary : info.Horz.GridBoundary;
    const int y0 = info.Vert.FixedBoundary;
    // Lines run 3 pixels past the last row but never into the footer.
    const int y1 = std::min(info.Vert.GridBoundary + 3, FooterTop());
    if (x1 <= x0 || y1 <= y0)
        return;
    auto colorFor = [&](TGridOption o) {
        if (fixedPart)
            return HasOption(o) ? (FCtl3DThickNess == 2 ? QColor(Qt::black) : kGrey) : FFixedColor;
        return HasOption(o) ? FLineColor : FColor;
    };
    // The configured pen style applies only to the scrollable part and only once it is scrolled
    // off its first column; otherwise lines are solid.
    const Qt::PenStyle style = (!fixedPart && FTopLeft.X > 0) ? FLineStyle : Qt::SolidLine;
    auto line = [&](bool vertical, int at, int lw, const QColor &color) {
        if (lw <= 0)
            return;
        // Solid or thick lines are filled as rects. Thin styled lines use a cosmetic pen (width 0)
        // so the dash pattern shows.
        if (style == Qt::SolidLine || lw > 1) {
            p.fillRect(vertical ? QRect(at, y0, lw, y1 - y0) : QRect(x0, at, x1 - x0, lw), color);
        } else {
            p.setPen(QPen(color, 0, style));
            vertical ? p.drawLine(at, y0, at, y1 - 1) : p.drawLine(x0, at, x1 - 1, at);
        }
    };
    auto verticals = [&] {
        const int lw = info.Horz.LineWidth;
        const int first = fixedPart ? 0 : FTopLeft.X, last = fixedPart ? FFixedCols : FColCount;
        for (int c = first, x = x0; c < last && x < x1; ++c) {
            const int w = ColWidths(c);
            // A negative width marks a hidden column; it takes no space and gets no line.
            if (w < 0)
                continue;
            line(true, x + w, lw, colorFor(vertOpt));
            x += w + lw;
        }
    };
    auto horizontals = [&] {
        const int lw = info.Vert.LineWidth;
        for (int r = FTopLeft.Y, y = y0; r < FRowCount && y < y1; ++r) {
            const int h = RowHeights(r);
            line(false, y + h, lw, colorFor(horzOpt));
            y += h + lw;
        }
    };
    // The set drawn second lies over the first at every crossing. With the horizontal option on,
    // horizontal lines end up on top.
    if (HasOption(horzOpt)) {
        verticals();
        horizontals();
    } else {
        horizontals();
        verticals();
    }
}

void TCustomExGrid::DrawCells(QPainter &p, const TDrawInfo &info, int firstCol, int firstRow, int startX,
                              int stopX, const QColor &background, TGridDrawState extra)
{
    // Cells outside the clip's bounding rect are skipped. x is advanced before that check, so
    // skipped cells still take their space.
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    const bool checkClip = p.hasClipping();
    const TGridRect sel = Selection();
    const bool active = IsActiveControl();
    const QPalette pal = palette();
    const bool threeD = FCtl3D && (extra & gdFixed);
    const int stopY = info.Vert.GridBoundary;
    const QFont gridFont = font();
    p.setFont(gridFont);
    bool rowFontSet = false;  // fonts are set only when they change: setting one is costly
    for (int row = firstRow, y = info.Vert.FixedBoundary; y < stopY && row < FRowCount; ++row) {
        const int h = RowHeights(row);
        for (int col = firstCol, x = startX; x < stopX && col < FColCount; ++col) {
            const int w = ColWidths(col);
            if (w < 0)
                continue;
            const QRect rect(x, y, w, h);
            x += w + info.Horz.LineWidth;
            if (checkClip && !clip.intersects(rect))
                continue;
            TGridDrawState state = extra;
            const bool focused = active && col == FCurrent.X && row == FCurrent.Y;
            if (focused)
                state |= gdFocused;
            if (sel.Contains(col, row))
                state |= gdSelected;
            // x has already moved past this cell, so skipping it keeps the next cells in place.
            if (focused && HasOption(goEditing) && FEditorMode && HasInplaceEditor())
                continue;  // the in-place editor covers it
            QColor bg = background, fg = pal.color(QPalette::Text);
            const QFont *f = &gridFont;
            if (FDefaultDrawing) {
                // A selected cell is highlighted unless it is the focused cell, which still
                // highlights under the draw-focus-selected or row-select option. The highlight
                // colours are used only when draw-focus-selected is on.
                const bool highlight = (state & gdSelected) && (!focused || HasOption(goDrawFocusSelected) ||
                                                                HasOption(goRowSelect));
                if (highlight && HasOption(goDrawFocusSelected)) {
                    bg = pal.color(QPalette::Highlight);
                    fg = pal.color(QPalette::HighlightedText);
                } else if (extra & gdFixed) {
                    bg = FFixedColor;
                } else if (row > 0 || FFixedRows == 0) {
                    // Row colour, text colour and font apply only to non-fixed columns.
                    if (col >= FFixedCols) {
                        bg = RowColor(row);
                        if (const QColor own = RowTextColor(row); own.isValid())
                            fg = own;
                        auto rf = FRowFonts.constFind(row);
                        if (rf != FRowFonts.cend())
                            f = &*rf;
                    }
                    // Precedence: the row's own colour first, then the zebra colour on even rows,
                    // then the column colour, and a marked row's highlight over all of them. A row
                    // colour equal to the background counts as unset.
                    if (FDrawZebra && row % 2 == 0 && bg == background)
                        bg = FZebraColor;
                    if (bg == background)
                        bg = ColColor(col);
                    if (RowSelected(row)) {
                        bg = pal.color(QPalette::Highlight);
                        fg = pal.color(QPalette::HighlightedText);
                    }
                }
                p.fillRect(rect, bg);
            }
            // Brush and pen are set even without default drawing, so DrawCell receives the chosen
            // colours.
            p.setBrush(bg);
            p.setPen(fg);
            // The painter font is changed when this cell has its own font, or when the previous
            // cell set one. In the second case the grid font is put back.
            if (f != &gridFont || rowFontSet) {
                p.setFont(*f);
                rowFontSet = f != &gridFont;
            }
            // Cells of fixed rows are not drawn here; DrawHeader paints that area.
            if (row >= FFixedRows)
                DrawCell(p, col, row, rect, state);
            if (threeD && col == 0) {
                // Raised inner frame of the fixed column.
                const bool rightSide = HasOption(goFixedVertLine), bottomSide = HasOption(goFixedHorzLine);
                // If only one of the two fixed-line options is on, the frame is widened over the
                // missing line so it reaches the next cell.
                QRect r = rect;
                if (!rightSide)
                    r.adjust(0, 0, info.Horz.LineWidth, 0);
                else if (!bottomSide)
                    r.adjust(0, 0, 0, info.Vert.LineWidth);
                // Thickness above 1 adds a grey shadow on the right and bottom; any thickness
                // above 0 adds a white highlight on the left and top.
                if (FCtl3DThickNess > 1) {
                    p.setPen(kGrey);
                    if (rightSide)
                        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
                    if (bottomSide)
                        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                }
                if (FCtl3DThickNess > 0) {
                    p.setPen(Qt::white);
                    if (rightSide)
                        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
                    if (bottomSide)
                        p.drawLine(r.left(), r.top(), r.right(), r.top());
                }
            }
            if (FDefaultDrawing && focused && !(HasOption(goEditing) && HasOption(goAlwaysShowEditor)) &&
                !HasOption(goRowSelect)) {
                // The focus rect is white on dark backgrounds and black on light ones.
                p.setPen(QPen(bg.lightness() < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
        y += h + info.Vert.LineWidth;
    }
}

// ---- header -----------------------------------------------------------------------------------

void TCustomExGrid::DrawFrames(QPainter &p, QRect r, int thickness)
{
    // r spans [left, right) x [top, bottom); frames go from the outside in.
    for (int k = 0; k < thickness; ++k) {
        // rt and b are the inclusive right and bottom of ring k. Once the inset crosses over, no
        // ring fits and the loop stops.
        const int l = r.left() + k, t = r.top() + k, rt = r.left() + r.width() - 1 - k,
                  b = r.top() + r.height() - 1 - k;
        if (rt < l || b < t)
            break;
        // With thickness 2, the outer ring has a black bottom and right edge with a white top and
        // left, and the inner ring has only a grey bottom and right. With thickness 1, one ring
        // has a grey bottom and right and a white top and left.
        p.setPen((k == 0 && thickness == 2) ? QColor(Qt::black) : kGrey);
        p.drawLine(l, b, rt, b);
        p.drawLine(rt, t, rt, b);
        if (!(k == thickness - 1 && thickness > 1)) {
            p.setPen(Qt::white);
            p.drawLine(l, t, rt, t);
            p.drawLine(l, t, l, b);
        }
    }
}

void TCustomExGrid::DrawHeaderCell(QPainter &p, int x, int y, int right, int bottom, const QString &text,
                                   int thickness, const QFont &font)
{
    // right and bottom are exclusive; a cell with no area draws nothing.
    const QRect cell(x, y, right - x, bottom - y);
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    p.fillRect(cell, FHeaderColor);
    if (thickness == 0) {
        p.setPen(text == QLatin1String(">") ? QColor(Qt::black) : kGrey);
        p.setBrush(Qt::NoBrush);
        // A flat cell gets a 1-pixel border drawn just outside it.
        p.drawRect(QRect(x - 1, y - 1, cell.width() + 1, cell.height() + 1));
    }
    // The text ">" is drawn as a small triangle marker rather than as text.
    if (text == QLatin1String(">")) {
        const QPoint tri[] = {{x + 6, y + 6}, {x + 10, y + 14}, {x + 14, y + 6}};
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(tri, 3);
        p.setPen(Qt::white);
        p.drawLine(x + 10, y + 14, x + 15, y + 5);
    } else if (!text.isEmpty()) {
        p.save();
        p.setClipRect(cell, Qt::IntersectClip);
        p.setFont(font);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm = p.fontMetrics();
        const int lh = fm.height();
        // A ';' in the text splits it into lines stacked down the cell.
        const QStringList lines = text.split(QLatin1Char(';'));
        const int n = static_cast<int>(lines.size());
        const int h = cell.height();
        for (int k = 1; k <= n; ++k) {
            const QString &line = lines[k - 1];
            // One line is centred in the cell. With n lines, line k is centred in the k-th of n
            // equal slices. For h = 40, n = 2 and line height 16, the tops fall at y + 2 and y +
            // 22.
            const int ty = n == 1 ? (y + bottom - lh) / 2 : y + (h / n) * k - ((h / n) + lh) / 2;
            DrawTextTop(p, x + (cell.width() - fm.horizontalAdvance(line)) / 2, ty, line);
        }
        p.restore();
    }
    if (thickness > 0)
        DrawFrames(p, cell, thickness);
}

void TCustomExGrid::DrawHeader(QPainter &p)
{
    if (FFixedRows <= 0)
        return;
    SyncColLayout();
    if (!FCtl3D)
        FCtl3DThickNess = 0;
    const int n = FCols.Count();
    // Columns scrolled out behind the fixed ones, and columns with no width, are not shown.
    auto shown = [this](int i) { return !(i >= FFixedCols && i < FTopLeft.X) && FCols[i]->Width > 0; };
    int rightEnd = 0;
    for (int i = 0; i < n; ++i)
        if (shown(i))
            rightEnd = std::max(rightEnd, FCols[i]->DrawLeft + FCols[i]->Width);
    p.fillRect(QRect(0, 0, rightEnd, FHeaderHeight), FHeaderColor);

    int bandStart = 0, bandWidth = 0, bandCount = 1;
    bool bandOpen = false;
    for (int i = 0; i < n; ++i) {
        if (!shown(i))
            continue;
        const TGridCol *c = FCols[i];
        QFont titleFont = c->TitleFont;
        // Title fonts take the grid font's size in whichever unit the grid font uses.
        if (font().pixelSize() > 0)
            titleFont.setPixelSize(font().pixelSize());
        else
            titleFont.setPointSizeF(font().pointSizeF());
        // The top band line of a two-level caption uses the column's own height if set, otherwise
        // half the header.
        const int topH = c->DoubleHeaderHeight != 0 ? c->DoubleHeaderHeight : FHeaderHeight / 2;
        const QString caption = c->Caption();
        const int bar = caption.indexOf(QLatin1Char('|'));
        if (!bandOpen) {
            bandStart = c->DrawLeft;
            bandWidth = 0;
        }
        // A caption "top|bottom" joins neighbouring columns whose top line matches into one band.
        // The top text spans the band, and each column shows its own bottom text below it.
        if (bar >= 0) {
            const QString top = caption.left(bar), bottom = caption.mid(bar + 1);
            bandWidth += c->Width;
            bandOpen = true;
            int next = i + 1;
            // The neighbour is the next column on screen, skipping columns scrolled out of sight.
            if (next >= FFixedCols && next < FTopLeft.X)
                next = FTopLeft.X;
            bool closed = false;
            if (next >= n || CaptionTopLine(FCols[next]) != top || FCols[next]->Width <= 0) {
                // The band closes at this column: its top cell spans from the band's start over
                // its summed widths.
                DrawHeaderCell(p, bandStart, c->DrawTop, bandStart + bandWidth, c->DrawTop + topH, top,
                               FCtl3DThickNess, titleFont);
                bandOpen = false;
                closed = true;
            } else {
                ++bandCount;
                // With vertical lines on, each inner boundary adds 1 pixel, so the spanning cell
                // also covers the line gaps.
                bandWidth += HasOption(goVertLine) ? 1 : 0;
            }
            // For columns A "Qty|In", B "Qty|Out": at A the band stays open and "In" goes below.
            // At B, "Qty" spans A and B, "Out" goes below, and the count resets to 1.
            if (bandCount > 1) {
                DrawHeaderCell(p, c->DrawLeft, c->DrawTop + topH + 1, c->DrawLeft + c->Width,
                               c->DrawTop + FHeaderHeight, bottom, FCtl3DThickNess, titleFont);
                if (closed)
                    bandCount = 1;
            } else {
                // A lone two-level column is drawn full height with both lines, over the top cell
                // just drawn for it.
                DrawHeaderCell(p, c->DrawLeft, c->DrawTop, c->DrawLeft + c->Width, c->DrawTop + FHeaderHeight,
                               top + QLatin1Char(';') + bottom, FCtl3DThickNess, titleFont);
            }
        } else {
            QString text = caption;
            // For a currency-control column without money drawing, a caption containing ';' loses
            // its last character.
            if (text.contains(QLatin1Char(';')) && c->ControlType() == ctCurrency && !DrawsMoney())
                text.chop(1);
            DrawHeaderCell(p, c->DrawLeft, c->DrawTop, c->DrawLeft + c->Width, c->DrawTop + FHeaderHeight, text,
                           FCtl3DThickNess, titleFont);
        }
    }

    if (FShowLock && FFixedCols + FLockedColCount > 0) {
        // The lock marker sits at the right edge of the last locked column, or of the last fixed
        // column when none are locked.
        const int at = FLockedColCount > 0 ? FTopLeft.X + FLockedColCount - 1 : FFixedCols - 1;
        if (at >= 0 && at < n) {
            const int x = FCols[at]->DrawLeft + FCols[at]->Width - 3;
            const QPoint shape[] = {{x, 0}, {x + 6, 0}, {x + 6, 5}, {x + 3, 8}, {x, 5}};
            p.setPen(Qt::black);
            p.setBrush(palette().color(QPalette::ToolTipBase));
            p.drawPolygon(shape, 5);
            p.setPen(Qt::white);
            p.drawLine(x + 1, 5, x + 1, 1);
            p.drawLine(x + 1, 1, x + 6, 1);
        }
    }
    // The sort arrow shows only when the clicked column is the sorted column and is on screen.
    // Ascending draws a downward-pointing triangle, descending an upward one.
    if (FSortClickCol >= 0 && FSortClickCol == FSortedCol && FSortClickCol < n && shown(FSortClickCol)) {
        const TGridCol *c = FCols[FSortClickCol];
        const int x = c->DrawLeft;
        // Two-level captions get the arrow in their lower part; others get it near the vertical
        // middle.
        const int y = c->Caption().contains(QLatin1Char('|')) ? c->DrawTop + FHeaderHeight - 16
                                                              : c->DrawTop + FHeaderHeight / 2 - 10;
        p.setPen(Qt::black);
        p.setBrush(palette().color(QPalette::Dark));
        if (FSortAscending) {
            const QPoint tri[] = {{x + 3, y + 6}, {x + 7, y + 14}, {x + 11, y + 6}};
            p.drawPolygon(tri, 3);
            p.setPen(Qt::white);
            p.drawLine(x + 7, y + 14, x + 12, y + 5);
        } else {
            const QPoint tri[] = {{x + 7, y + 6}, {x + 3, y + 14}, {x + 11, y + 14}};
            p.drawPolygon(tri, 3);
            p.setPen(Qt::white);
            p.drawLine(x + 3, y + 14, x + 12, y + 14);
        }
        p.setBrush(FColor);
    }
    // The signal fires after the whole header is painted, so connected slots can paint over it.
    emit OnDrawHeader();
}

// ---- footer -------------------------------------------------------------------------------------

void TCustomExGrid::DrawFooterStrip(QPainter &p)
{
    if (!FDrawFooter)
        return;
    SyncColLayout();
    const int bottom = viewport()->height();
    // The footer occupies the last FFooterHeight pixels of the viewport, whatever the rows above.
    const int top = bottom - FFooterHeight;
    p.setFont(font());
    const QFontMetrics fm = p.fontMetrics();
    // Text tops sit 7 pixels above the strip's middle.
    const int textTop = top + FFooterHeight / 2 - 7;
    const QColor textColor = palette().color(QPalette::Text);
    for (int i = 0; i < FCols.Count(); ++i) {
        const TGridCol *c = FCols[i];
        // Columns are skipped by the same rule the header uses, so the footer cells line up under
        // the header.
        if ((i >= FFixedCols && i < FTopLeft.X) || c->Width <= 0)
            continue;
        const QRect cell(c->DrawLeft, top, c->Width, bottom - 1 - top);
        const bool fixed = i < FFixedCols;
        p.fillRect(cell, fixed ? FFixedColor : FFooterColor);
        // Fixed footer cells get a white left and top edge as wide as the 3D thickness.
        if (fixed && FCtl3DThickNess > 0) {
            p.fillRect(QRect(cell.left(), cell.top(), FCtl3DThickNess, cell.height()), Qt::white);
            p.fillRect(QRect(cell.left(), cell.top(), cell.width(), FCtl3DThickNess), Qt::white);
        }
        p.save();
        p.setClipRect(cell, Qt::IntersectClip);
        p.setPen(textColor);
        if (i == FCaptionSumCol) {
            const QString caption = QStringLiteral("合  计");
            const int w = fm.horizontalAdvance(caption);
            // The caption is centred, or drawn from the left edge when the cell is too narrow for
            // it.
            DrawTextTop(p, w <= cell.width() ? cell.left() + (cell.width() - w) / 2 : cell.left() + 1, textTop,
                        caption);
        }
        const TDataTypePro kind = c->DataTypePro();
        // A currency-control column is summed whatever its data kind; any other column must hold a
        // numeric kind.
        if (c->ColSumFooter && (kind == dpInteger || kind == dpDecimal || kind == dpQuantity ||
                                kind == dpCurrency || c->ControlType() == ctCurrency)) {
            const QString sum = ColumnSumText(i);
            if (c->ControlType() == ctCurrency && DrawsMoney()) {
                p.setBrush(FFooterColor);
                // Money-style columns hand the sum text to the currency style, which draws it into
                // the cell.
                FCurrencyStyle->DrawCell(p, cell, sum);
            } else if (!sum.isEmpty()) {
                const int w = fm.horizontalAdvance(sum);
                // Sums are right-aligned 2 pixels from the edge, or start at the left when they do
                // not fit.
                DrawTextTop(p, w + 2 <= cell.width() ? cell.right() + 1 - 2 - w : cell.left() + 1, textTop, sum);
            }
        }
        p.restore();
        p.setPen(kGrey);
        // Each cell gets a grey line along the strip's top and down its right side.
        p.drawLine(cell.left(), top - 1, cell.right() + 1, top - 1);
        p.drawLine(cell.right() + 1, top - 1, cell.right() + 1, bottom - 1);
    }
}
