/*
 * Turns a workbook into HTML files. Save writes the frameset file first, then creates the
 * companion folder and writes the tab strip header.htm into it, then one SheetN.htm per sheet, and
 * it stops at the first failure with m_error set. Each page is built in a Page, which appends
 * indented CR LF lines; head() leaves HEAD open so the caller can add a style block before closing
 * it. sheetPage lays ranges and pictures on a row-by-column grid and gathers each distinct style
 * declaration into a numbered CSS class through classOf. It also saves every placed picture as a
 * BMP file beside the page.
 */
#include "wawHTMLWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <vector>

namespace {

const QString kDoctype = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">");
const QString kCharset = QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");

// Page text built line by line: an indent of blanks, the text, CR LF.
class Page {
public:
    // Indents are capped at 32 blanks, and every line ends in CR LF whatever the platform.
    void line(int indent, const QString &text) { m_text += QString(std::min(indent, 32), ' ') + text + "\r\n"; }
    void open(int indent, const char *tag) { line(indent, QStringLiteral("<%1>").arg(QLatin1String(tag))); }
    void close(int indent, const char *tag) { line(indent, QStringLiteral("</%1>").arg(QLatin1String(tag))); }
    // Writes everything up to the closed TITLE but leaves HEAD open, so the caller can add a STYLE
    // block and must close HEAD itself.
    void head(const QString &title)
    {
        line(0, kDoctype);
        open(0, "HTML");
        open(0, "HEAD");
        line(1, kCharset);
        open(1, "TITLE");
        line(2, TwawHTMLWriter::Escape(title));
        close(1, "TITLE");
    }
    void raw(const QString &text) { m_text += text; }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Gives lowercase #rrggbb from the colour's RGB; for example, red 255, green 0 and blue 128 give
// "#ff0080".
QString cssColor(TwawColor c)
{
    return QString::asprintf("#%.2x%.2x%.2x", qRed(c.Rgb()), qGreen(c.Rgb()), qBlue(c.Rgb()));
}

// CSS border of each line style of the model; the dash-dot kinds have no CSS form and
// take the nearest one.
QString borderStyle(int lineStyle)
{
    static const char *const styles[14] = {"none", ".5pt solid", "1.0pt solid", ".5pt dashed", ".5pt dotted",
                                           "1.5pt solid", "2.0pt double", ".5pt solid", "1.0pt dashed",
                                           ".5pt dashed", "1.0pt dashed", ".5pt dotted", "1.0pt dotted",
                                           "1.0pt dashed"};
    // Any index outside the table falls back to "none".
    return QLatin1String(styles[lineStyle >= 0 && lineStyle < 14 ? lineStyle : 0]);
}

// Builds the border of a picture's IMG. Styles 6 to 8 draw in fixed greys instead of the picture's
// own line colour, style 5 draws no border, and an index outside 0..8 is taken as 0.
QString pictureStyle(const TwawImage &img)
{
    static const char *const styles[9] = {".5pt solid", ".5pt dashed", ".5pt dotted", ".5pt dashed", ".5pt dotted",
                                          "none", ".5pt solid", ".5pt solid", ".5pt solid"};
    static const char *const greys[3] = {"darkgray", "gray", "lightgray"};
    const int style = img.LineStyle >= 0 && img.LineStyle < 9 ? img.LineStyle : 0;
    const QString color = style >= 6 ? QLatin1String(greys[style - 6]) : cssColor(img.LineColor);
    return QStringLiteral("width:100%;height:100%;border: %1 %2").arg(color, QLatin1String(styles[style]));
}

// Attributes are written only for spans over one cell: spans(1, 3) gives " colspan=3" and spans(1,
// 1) gives nothing.
QString spans(int rows, int cols)
{
    QString s;
    if (rows > 1)
        s += QStringLiteral(" rowspan=%1").arg(rows);
    if (cols > 1)
        s += QStringLiteral(" colspan=%1").arg(cols);
    return s;
}

// Finds a declaration ignoring case, or appends it. The result is the N of its ".cN" class, so
// equal styles on many cells share one class.
int classOf(QStringList &classes, const QString &declaration)
{
    for (int i = 0; i < classes.size(); ++i)
        if (classes.at(i).compare(declaration, Qt::CaseInsensitive) == 0)
            return i;
    classes.append(declaration);
    return int(classes.size()) - 1;
}

// One grid slot per sheet cell. range and picture are set only at a block's top-left cell, and
// covered marks the cells a span swallows, which get no TD of their own.
struct GridCell {
    const TwawXLSRange *range = nullptr;
    int picture = -1;
    int fontClass = 0;
    int cellClass = 0;
    bool covered = false;
};

} // namespace

QString TwawHTMLWriter::Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // before is the input's previous character, not the output's, so a run of blanks is judged
        // against the source text.
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        switch (c.unicode()) {
        // A \n right after \r was already turned into <BR> by the \r, so "a\r\nb" gives one break,
        // as do "a\nb" and "a\rb".
        case '\n':
            if (before != '\r')
                out += QLatin1String("<BR>");
            break;
        case '\r': out += QLatin1String("<BR>"); break;
        // A leading blank, and every blank after another blank, becomes &nbsp; so the browser does
        // not fold them: "a  b" gives "a &nbsp;b".
        case ' ': out += (i == 0 || before == ' ') ? QLatin1String("&nbsp;") : QLatin1String(" "); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString TwawHTMLWriter::FontStyle(const TwawFont &font)
{
    QString decoration = QStringLiteral("none");
    if (font.Underline && font.StrikeOut)
        decoration = QStringLiteral("underline line-through");
    else if (font.Underline)
        decoration = QStringLiteral("underline");
    else if (font.StrikeOut)
        decoration = QStringLiteral("line-through");
    // Quotes and angle brackets are stripped so a font name cannot end the quoted family or the
    // STYLE block.
    QString face = font.Name;
    face.remove('\'').remove('"').remove('<').remove('>');
    return QStringLiteral("font-family : '%1'; font-size : %2pt; font-weight : %3; font-style : %4; "
                          "text-decoration : %5; color : %6")
        .arg(face)
        .arg(font.Size)
        .arg(font.Bold ? "bold" : "normal", font.Italic ? "italic" : "normal", decoration, cssColor(font.Color));
}

QString TwawHTMLWriter::CellStyle(const TwawCellStyle &style)
{
    static const int edges[4] = {wawEdgeBottom, wawEdgeLeft, wawEdgeRight, wawEdgeTop};
    static const char *const sides[4] = {"bottom", "left", "right", "top"};
    QString borders;
    const TwawXLSBorder &first = style.Borders[edges[0]];
    // One shorthand is used only when the bottom edge has a line and all four edges share its
    // style and colour. Otherwise each edge with a line gets its own border-side rule, and edges
    // of style 0 are left out.
    bool same = first.LineStyle != 0;
    for (int e : edges)
        same = same && style.Borders[e].LineStyle == first.LineStyle && style.Borders[e].Color == first.Color;
    if (same) {
        borders = QStringLiteral("border:%1 %2;").arg(borderStyle(first.LineStyle), cssColor(first.Color));
    } else {
        for (int i = 0; i < 4; ++i) {
            const TwawXLSBorder &b = style.Borders[edges[i]];
            if (b.LineStyle != 0)
                borders += QStringLiteral("border-%1: %2 %3;")
                               .arg(QLatin1String(sides[i]), borderStyle(b.LineStyle), cssColor(b.Color));
        }
    }
    // Any non-zero pattern is shown as a plain background in the foreground pattern colour.
    const QString fill =
        style.FillPattern != 0 ? QStringLiteral("background-color:%1;").arg(cssColor(style.ForegroundFillPatternColor)) : QString();
    static const char *const vertical[3] = {"top", "middle", "bottom"};
    const QString valign = style.VerticalAlignment >= 0 && style.VerticalAlignment < 3
                               ? QStringLiteral("vertical-align:%1;").arg(QLatin1String(vertical[style.VerticalAlignment]))
                               : QString();
    QString halign;
    // Alignment values not listed here add no text-align, so the browser default applies.
    switch (style.HorizontalAlignment) {
    case 1: halign = QStringLiteral("text-align:left;"); break;
    case 2: halign = QStringLiteral("text-align:center;"); break;
    case 3: halign = QStringLiteral("text-align:right;"); break;
    case 5: halign = QStringLiteral("text-align:justify;"); break;
    default: break;
    }
    // Empty parts leave extra blanks between the declarations, which CSS ignores.
    return QStringLiteral("%1 %2 %3 %4").arg(borders, fill, valign, halign);
}

bool TwawHTMLWriter::writeFile(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        m_error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString TwawHTMLWriter::sheetPage(const TwawXLSWorksheet &sheet, const QString &pagePath, bool &ok)
{
    // An image's Row2 and Col2 are exclusive ends, unlike a range's Bottom and Right, so they
    // widen the grid as they stand. The max with 0 below keeps negative extents from sizing the
    // vector.
    int rows = sheet.LastRow() + 1, cols = sheet.LastCol() + 1;
    for (int i = 0; i < sheet.ImageCount(); ++i) {
        rows = std::max(rows, sheet.Image(i).Row2);
        cols = std::max(cols, sheet.Image(i).Col2);
    }
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    std::vector<GridCell> grid(size_t(rows) * size_t(cols));
    auto at = [&](int r, int c) -> GridCell & { return grid[size_t(r) * size_t(cols) + size_t(c)]; };
    bool hasSpans = false;
    // Marks every cell of the block except its top-left as covered, clipped to the grid. Any
    // covered cell means the table has spans.
    auto cover = [&](int top, int left, int bottom, int right) {
        for (int r = top; r <= bottom && r < rows; ++r)
            for (int c = left; c <= right && c < cols; ++c)
                if (r != top || c != left) {
                    at(r, c).covered = true;
                    hasSpans = true;
                }
    };

    // Pictures are named after the page: ".../Sheet0.htm" gives ".../Sheet0_p0.bmp" for picture 0.
    const QString base = pagePath.left(pagePath.size() - 4); // without ".htm"
    for (int k = 0; k < sheet.ImageCount(); ++k) {
        const TwawImage &img = sheet.Image(k);
        // A picture whose top-left cell lies outside the grid is neither placed nor saved.
        if (img.Row1 < 0 || img.Col1 < 0 || img.Row1 >= rows || img.Col1 >= cols)
            continue;
        at(img.Row1, img.Col1).picture = k;
        cover(img.Row1, img.Col1, img.Row2 - 1, img.Col2 - 1);
        QImage bitmap = img.Picture.convertToFormat(QImage::Format_RGB32);
        // A null picture is saved as one white pixel so the IMG still finds a file.
        if (bitmap.isNull()) {
            bitmap = QImage(1, 1, QImage::Format_RGB32);
            bitmap.fill(Qt::white);
        }
        const QString bmpPath = QStringLiteral("%1_p%2.bmp").arg(base).arg(k);
        QSaveFile file(bmpPath);
        // On failure the returned text is empty and ok is false, so the caller must check ok.
        if (!file.open(QIODevice::WriteOnly) || !bitmap.save(&file, "BMP") || !file.commit()) {
            m_error = QStringLiteral("无法写入文件“%1”：%2").arg(bmpPath, file.errorString());
            ok = false;
            return {};
        }
    }

    // Class 0 is the table's own border-collapse, so the classes of ranges start at 1.
    QStringList classes{QStringLiteral("border-collapse:collapse")};
    for (int i = 0; i < sheet.RangeCount(); ++i) {
        const TwawXLSRange *r = sheet.Range(i);
        // A range and a picture with the same top-left cell share this slot.
        GridCell &cell = at(r->Top, r->Left);
        cell.range = r;
        cell.fontClass = classOf(classes, FontStyle(r->Style().Font));
        cell.cellClass = classOf(classes, CellStyle(r->Style()));
        cover(r->Top, r->Left, r->Bottom, r->Right);
    }
    // With spans, the first real row may lack cells for some columns. An extra zero-height row of
    // empty cells then carries every column width; without spans, row 0 carries them.
    const int first = hasSpans ? -1 : 0;

    Page page;
    page.head(sheet.Name());
    page.line(2, QStringLiteral("<STYLE type=\"text/css\">"));
    for (int n = 0; n < classes.size(); ++n)
        page.raw(QStringLiteral(".c%1 { %2 } \r\n").arg(n).arg(classes.at(n)));
    page.close(2, "STYLE");
    page.close(0, "HEAD");
    page.open(0, "BODY");
    page.open(0, "FORM");
    // The table size in pixels is the sum of the column widths and the row heights.
    int width = 0, height = 0;
    for (int c = 0; c < cols; ++c)
        width += sheet.ColWidthPixels(c);
    for (int r = 0; r < rows; ++r)
        height += sheet.RowHeightPixels(r);
    page.line(0, QStringLiteral("<TABLE style=\"width:%1px;height:%2px\" class=c0 >").arg(width).arg(height));

    for (int j = first; j < rows; ++j) {
        page.line(1, QStringLiteral("<TR style=\"height:%1px\" >").arg(j < 0 ? 0 : sheet.RowHeightPixels(j)));
        for (int k = 0; k < cols; ++k) {
            QString open = QStringLiteral("<TD");
            if (j == first)
                open += QStringLiteral(" style=\"width:%1px\"").arg(sheet.ColWidthPixels(k));
            // Covered cells are skipped. In the width row (j of -1), every column gets an empty
            // TD.
            if (j >= 0 && !at(j, k).covered) {
                const GridCell &cell = at(j, k);
                // A picture and the range under it share one block: one set of spans and class.
                if (cell.picture >= 0) {
                    const TwawImage &img = sheet.Image(cell.picture);
                    // Spans come from the picture's exclusive ends, so rows 2 to 5 give rowspan=3.
                    // The class is that of a range in the same slot, or else 0, the table class.
                    open += spans(img.Row2 - img.Row1, img.Col2 - img.Col1) + QStringLiteral(" CLASS=c%1").arg(cell.cellClass);
                } else if (cell.range) {
                    open += spans(cell.range->Bottom - cell.range->Top + 1, cell.range->Right - cell.range->Left + 1)
                            + QStringLiteral(" CLASS=c%1").arg(cell.cellClass);
                }
                page.line(2, open + ">");
                if (cell.picture >= 0)
                    page.line(2, QStringLiteral("<IMG src=\"%1\" alt=\"\" style=\"%2\">")
                                     .arg(QFileInfo(QStringLiteral("%1_p%2.bmp").arg(base).arg(cell.picture)).fileName(),
                                          pictureStyle(sheet.Image(cell.picture))));
                if (cell.range)
                    page.line(2, QStringLiteral("<SPAN CLASS=c%1>%2</SPAN>").arg(cell.fontClass).arg(Escape(cell.range->ValueText())));
                page.close(2, "TD");
            } else if (j == first) {
                page.line(2, open + ">");
                page.close(2, "TD");
            }
        }
        page.close(1, "TR");
    }
    page.close(1, "TABLE");
    page.close(0, "FORM");
    page.close(0, "BODY");
    page.close(0, "HTML");
    return page.text();
}

bool TwawHTMLWriter::Save(const TwawXLSWorkbook &workbook, const QString &fileName)
{
    m_error.clear();
    const QFileInfo info(fileName);
    // For "/out/Book.htm" the base is "/out/Book" and the folder "/out/Book_files". A name without
    // an extension keeps its whole text as the base.
    const QString ext = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QString base = fileName.left(fileName.size() - ext.size());
    const QString folder = base + "_files";
    // The frames name the folder by URL: a "#" or "%" in a file name must not cut it.
    const QString folderName = QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(folder).fileName()));

    Page frames;
    // The title is the path without its extension, and head() escapes it.
    frames.head(base);
    frames.close(0, "HEAD");
    // The upper frame is 39 pixels high for the tab strip; the lower one opens on the first
    // sheet's page.
    frames.line(1, QStringLiteral("<FRAMESET rows=\"39,*\" border=0 width=0 frameborder=no framespacing=0>"));
    frames.line(2, QStringLiteral("<FRAME name=\"header\" src=\"%1/header.htm\" marginwidth=0 marginheight=0>").arg(folderName));
    frames.line(2, QStringLiteral("<FRAME name=\"sheet\" src=\"%1/Sheet0.htm\">").arg(folderName));
    frames.line(1, QStringLiteral("</FRAMESET>"));
    frames.close(0, "HTML");
    // The frameset is written before the folder exists, so it stays on disk if a later step fails.
    if (!writeFile(fileName, frames.text()))
        return false;
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("无法创建文件夹“%1”").arg(folder);
        return false;
    }

    Page tabs;
    tabs.head(base);
    tabs.open(0, "STYLE type=\"text/css\"");
    tabs.line(1, QStringLiteral("<!--\r\nA { text-decoration:none; color:#000000; font-size:9pt; } A:Active { color : #0000E0}\r\n-->"));
    tabs.close(0, "STYLE");
    tabs.close(0, "HEAD");
    tabs.line(0, QStringLiteral("<BODY topmargin=0 leftmargin=0 bgcolor=\"#808080\">"));
    tabs.line(0, QStringLiteral("<TABLE border=0 cellspacing=1 height=100%>"));
    tabs.line(1, QStringLiteral("<TR height=10><TD>"));
    tabs.line(1, QStringLiteral("<TR>"));
    // Each tab links to its SheetN.htm and targets the lower frame named sheet. Sheet names are
    // escaped.
    for (int i = 0; i < workbook.SheetCount(); ++i)
        tabs.raw(QStringLiteral("<td bgcolor=\"#FFFFFF\" nowrap><b><small><small>&nbsp;<A href=\"Sheet%1.htm\" target=sheet>"
                                "<font face=\"Arial\">%2</FONT></A>&nbsp;</small></small></b></td>\r\n")
                     .arg(i)
                     .arg(Escape(workbook.Sheet(i)->Name())));
    tabs.close(0, "TR");
    tabs.close(0, "TABLE");
    tabs.close(0, "BODY");
    tabs.close(0, "HTML");
    if (!writeFile(folder + "/header.htm", tabs.text()))
        return false;

    // Pages are numbered by position, matching the tab links. The first failure ends the save and
    // leaves the pages already written.
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        const QString pagePath = QStringLiteral("%1/Sheet%2.htm").arg(folder).arg(i);
        bool ok = true;
        const QString page = sheetPage(*workbook.Sheet(i), pagePath, ok);
        if (!ok || !writeFile(pagePath, page))
            return false;
    }
    return true;
}
