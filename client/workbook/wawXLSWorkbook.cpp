/*
 * Holds the in-memory workbook model and the pixel conversions it uses. A workbook owns its
 * sheets, and a sheet owns its ranges, styles, rows, columns, images and page breaks. A range
 * keeps only indexes into the pools its sheet holds for styles, formulas, texts and other values.
 * AddRange keeps the sheet's range list sorted by top row and free of overlapping blocks, with a
 * fast path for the row-by-row order that exports use. Saving hands the workbook to an Excel or
 * HTML writer and passes on the writer's error text.
 */
#include "wawXLSWorkbook.h"

#include "wawExcelWriter.h"
#include "wawHTMLWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <algorithm>
#include <cmath>

// Scales a by b/c using a 64-bit product and rounding to nearest: (8, 2304, 256) gives 72, and a
// zero divisor gives -1.
int wawMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    return int(std::llround(double(qint64(a) * b) / c));
}

int wawScreenPixelsPerInch()
{
    // Falls back to 96 when there is no GUI application or no screen.
    if (QGuiApplication::instance() && QGuiApplication::primaryScreen())
        return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    return 96;
}

int wawDefaultCharWidth()
{
    // Without an application the width is a fixed 8 and nothing is cached, so a later call with an
    // application still measures.
    if (!QGuiApplication::instance())
        return 8;
    // The screen does not change while the program runs: measure once.
    static const int width = [] {
        QFont font(QStringLiteral("Arial"));
        // Converts 10 points to pixels: at 96 per inch, 10*96/72 rounds to 13.
        font.setPixelSize(wawMulDiv(10, wawScreenPixelsPerInch(), 72));
        return QFontMetrics(font).averageCharWidth() + 1;
    }();
    return width;
}

// ---- range

size_t qHash(const TwawCellStyle &s, size_t seed)
{
    // Folds every border, every font field, alignment, wrap, rotation, number format and fill into
    // the seed, for the sheet's style lookup table.
    for (const TwawXLSBorder &b : s.Borders.Edge)
        seed = qHashMulti(seed, b.Color.Rgb(), b.LineStyle);
    const TwawFont &f = s.Font;
    seed = qHashMulti(seed, f.Name, f.Size, f.Color.Rgb(), f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Charset, f.Pitch);
    return qHashMulti(seed, s.HorizontalAlignment, s.VerticalAlignment, s.WrapText, s.Rotation, s.NumberFormat,
                      s.FillPattern, s.ForegroundFillPatternColor.Rgb(), s.BackgroundFillPatternColor.Rgb());
}

const TwawCellStyle &TwawXLSRange::Style() const { return m_sheet->Style(m_style); }

// Equal styles share one entry of the sheet's table, and the range keeps only its index.
void TwawXLSRange::SetStyle(const TwawCellStyle &style) { m_style = m_sheet->styleIndex(style); }

QString TwawXLSRange::Formula() const
{
    return m_formula < 0 ? QString() : m_sheet->m_formulas[size_t(m_formula)];
}

void TwawXLSRange::SetFormula(const QString &formula)
{
    // Clearing only sets the index to -1, so a later formula takes a new slot rather than the old
    // one.
    if (formula.isEmpty()) {
        m_formula = -1;
    } else if (m_formula >= 0) {
        m_sheet->m_formulas[size_t(m_formula)] = formula;
    } else {
        m_formula = int(m_sheet->m_formulas.size());
        m_sheet->m_formulas.push_back(formula);
    }
}

void TwawXLSRange::SetValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        m_kind = Kind::Empty;
        break;
    case QMetaType::Double:
        m_kind = Kind::Number;
        m_number = value.toDouble();
        break;
    case QMetaType::QString: {
        QString text = value.toString();
        // CR LF is stored as a single LF.
        if (text.contains(u'\r'))
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QString &store = m_sheet->m_texts;
        // A text that fits where the old one was takes its place.
        if (m_kind != Kind::Text || text.size() > m_length) {
            m_at = store.size();
            store.append(text);
        } else {
            std::copy(text.begin(), text.end(), store.begin() + m_at);
        }
        m_kind = Kind::Text;
        m_length = int(text.size());
        break;
    }
    default: {
        std::vector<QVariant> &list = m_sheet->m_otherValues;
        // Only a range already holding an Other value reuses its slot. m_at also serves as the
        // text offset, so switching kinds always takes a new slot.
        if (m_kind == Kind::Other) {
            list[size_t(m_at)] = value;
        } else {
            m_at = qint64(list.size());
            list.push_back(value);
        }
        m_kind = Kind::Other;
        break;
    }
    }
}

// The view points into the sheet's text pool, which any later append may move. It must not be kept
// past the next text change on this sheet.
QStringView TwawXLSRange::text() const { return QStringView(m_sheet->m_texts).mid(m_at, m_length); }

QVariant TwawXLSRange::Value() const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Number:
        return m_number;
    case Kind::Text:
        return text().toString();
    case Kind::Other:
        break;
    }
    return m_sheet->m_otherValues[size_t(m_at)];
}

TwawCellType TwawXLSRange::CellType() const
{
    // A formula wins over the value, and empty ranges report text.
    if (m_formula >= 0)
        return wawCellFormula;
    if (m_kind == Kind::Number)
        return wawCellNumber;
    if (m_kind != Kind::Other)
        return wawCellText;
    // Integer, character and float values count as numbers; bool, date and any other type count as
    // text.
    switch (m_sheet->m_otherValues[size_t(m_at)].typeId()) {
    case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Float:
        return wawCellNumber;
    default:
        return wawCellText;
    }
}

QStringView TwawXLSRange::ValueText(QString &buffer) const
{
    if (m_kind == Kind::Text)
        return text();
    // Non-text values are formatted into the caller's buffer, and the view refers to that buffer.
    buffer = ValueText();
    return buffer;
}

QString TwawXLSRange::ValueText() const
{
    if (m_kind == Kind::Text)
        return text().toString();
    const QVariant value = Value();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight shows as a date only.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Plain digits as the cell would show them; exponents only for extreme values.
        const double d = value.toDouble();
        const double a = std::fabs(d);
        // 0.5 gives "0.5" and 1e20 gives "1e+20"; zero always takes the fixed form.
        const char format = (a != 0 && (a >= 1e15 || a < 1e-4)) ? 'g' : 'f';
        // The C locale keeps a dot as the decimal point whatever the system locale. Shortest uses
        // as many digits as needed to read the same double back.
        return QLocale::c().toString(d, format, QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

// ---- columns and rows

int TwawXLSCol::WidthPixels() const { return wawMulDiv(wawDefaultCharWidth(), Width, 256); }
// Width counts 1/256 of the default character width: with an 8-pixel character, 72 pixels store
// 2304.
void TwawXLSCol::SetWidthPixels(int pixels) { Width = wawMulDiv(pixels, 256, wawDefaultCharWidth()); }
// Height is in 1/1440 inch: at 96 per inch, 285 gives 19 pixels.
int TwawXLSRow::HeightPixels() const { return wawMulDiv(wawScreenPixelsPerInch(), Height, 1440); }
void TwawXLSRow::SetHeightPixels(int pixels) { Height = wawMulDiv(pixels, 1440, wawScreenPixelsPerInch()); }

// ---- worksheet

int TwawXLSWorksheet::IndexInWorkbook() const
{
    // A sheet without a workbook, or not in its workbook's list, gives -1.
    if (!m_workbook)
        return -1;
    for (int i = 0; i < m_workbook->SheetCount(); ++i)
        if (m_workbook->Sheet(i) == this)
            return i;
    return -1;
}

// The name is cut to 31 characters before trimming, so blanks at the end of those 31 are dropped
// too.
void TwawXLSWorksheet::SetName(const QString &name) { m_name = name.left(31).trimmed(); }

int TwawXLSWorksheet::FirstRangeFrom(int top) const
{
    // Exports add and write row by row, so the answer is nearly always close to the
    // end: widen a window backwards from there, then bisect inside it.
    qsizetype window = 1;
    // Ranges are sorted by Top. The loop stops once the range at size-window starts above top, so
    // the answer lies within the last window ranges: the index of the first range with Top >= top,
    // or the size if there is none.
    while (window < m_ranges.size() && m_ranges[m_ranges.size() - window]->Top >= top)
        window *= 2;
    const auto from = m_ranges.end() - std::min(window, m_ranges.size());
    auto it = std::lower_bound(from, m_ranges.end(), top,
                               [](const TwawXLSRange *r, int t) { return r->Top < t; });
    return int(it - m_ranges.begin());
}

static bool edgesWithin(const TwawXLSRange &a, int left, int top, int right, int bottom)
{
    // True when either column edge of a lies in left..right and either row edge of a lies in
    // top..bottom.
    const bool colIn = (a.Left >= left && a.Left <= right) || (a.Right >= left && a.Right <= right);
    const bool rowIn = (a.Top >= top && a.Top <= bottom) || (a.Bottom >= top && a.Bottom <= bottom);
    return colIn && rowIn;
}

static bool blocksOverlap(const TwawXLSRange &a, int left, int top, int right, int bottom)
{
    if (edgesWithin(a, left, top, right, bottom))
        return true;
    // Also catches the block's edges lying inside a, as when a encloses the block.
    const bool colIn = (left >= a.Left && left <= a.Right) || (right >= a.Left && right <= a.Right);
    const bool rowIn = (top >= a.Top && top <= a.Bottom) || (bottom >= a.Top && bottom <= a.Bottom);
    return colIn && rowIn;
}

TwawXLSRange *TwawXLSWorksheet::AddRange(int left, int top, int right, int bottom)
{
    // Exports add row by row, left to right. While every range is one row high, a block
    // below the last row, or right of all of its ranges, meets no range and goes last.
    const int lastTop = m_ranges.isEmpty() ? -1 : m_ranges.back()->Top;
    // Example: the last row, at top 5, has ranges up to column 7. A one-row block at top 5
    // starting from column 8, or any block at top 6, is appended without a search.
    const bool follows = m_maxRangeHeight <= 1 && (top > lastTop || (top == lastTop && left > m_lastRowRight));
    // Otherwise only ranges starting within MaxRangeHeight rows above can reach it.
    const qsizetype pos = follows ? m_ranges.size() : FirstRangeFrom(top - m_maxRangeHeight + 1);
    qsizetype insertAt = m_ranges.size();
    bool removed = false;
    if (pos < m_ranges.size()) {
        insertAt = pos;
        qsizetype i = pos;
        // Only ranges starting at or above the block's bottom row can meet the block.
        while (i < m_ranges.size() && m_ranges[i]->Top <= bottom) {
            TwawXLSRange &r = *m_ranges[i];
            // Adding the same block again returns the existing range with its value, style and
            // formula.
            if (r.Left == left && r.Top == top && r.Right == right && r.Bottom == bottom)
                return &r;
            // An overlapping range loses its value and formula and leaves the list. i stays put,
            // because the next range moves into that index.
            if (blocksOverlap(r, left, top, right, bottom)) {
                r.SetValue(QVariant());
                r.SetFormula(QString());
                m_ranges.remove(i);
                removed = true;
                continue;
            }
            // Insertion goes after the last range starting at or above top, which keeps the list
            // sorted by Top.
            if (r.Top <= top)
                insertAt = i + 1;
            ++i;
        }
    }
    // Ranges live in blocks reserved to 4096 and never grown past that, so adding a range does not
    // move the ones stored earlier.
    constexpr size_t kBlock = 4096;
    if (m_store.empty() || m_store.back().size() == kBlock)
        m_store.emplace_back().reserve(kBlock);
    TwawXLSRange *result = &m_store.back().emplace_back(this, left, top, right, bottom);
    m_ranges.insert(insertAt, result);

    m_maxRangeHeight = std::max(m_maxRangeHeight, bottom - top + 1);
    // A removal may have taken the tallest range, so the height is computed again over all ranges.
    if (removed) {
        m_maxRangeHeight = 1;
        for (const auto &r : m_ranges)
            m_maxRangeHeight = std::max(m_maxRangeHeight, r->Bottom - r->Top + 1);
    }
    if (follows) {
        m_lastRowRight = top > lastTop ? right : std::max(m_lastRowRight, right);
    } else {
        // Without the fast path, the right edge of the last row is rebuilt from all ranges that
        // share the last Top.
        m_lastRowRight = -1;
        for (qsizetype i = m_ranges.size() - 1; i >= 0 && m_ranges[i]->Top == m_ranges.back()->Top; --i)
            m_lastRowRight = std::max(m_lastRowRight, m_ranges[i]->Right);
    }
    // The sheet extent grows to cover the block; it is not shrunk here, even after removals.
    widenCols(left, right);
    widenRows(top, bottom);
    return result;
}

int TwawXLSWorksheet::styleIndex(const TwawCellStyle &style)
{
    // Neighbouring cells mostly look alike: try the last style before hashing.
    if (m_styles[size_t(m_lastStyle)] == style)
        return m_lastStyle;
    m_lastStyle = lookUpStyle(style);
    return m_lastStyle;
}

int TwawXLSWorksheet::lookUpStyle(const TwawCellStyle &style)
{
    if (auto it = m_styleIndex.constFind(style); it != m_styleIndex.constEnd())
        return *it;
    const int index = int(m_styles.size());
    m_styles.push_back(style);
    m_styleIndex.insert(m_styles.back(), index);
    return index;
}

void TwawXLSWorksheet::widenCols(int first, int last)
{
    // -1 marks an extent with nothing in it yet.
    if (m_firstCol == -1 || first < m_firstCol)
        m_firstCol = first;
    if (m_lastCol == -1 || last > m_lastCol)
        m_lastCol = last;
}

void TwawXLSWorksheet::widenRows(int first, int last)
{
    if (m_firstRow == -1 || first < m_firstRow)
        m_firstRow = first;
    if (m_lastRow == -1 || last > m_lastRow)
        m_lastRow = last;
}

TwawXLSCol *TwawXLSWorksheet::Col(int index)
{
    // Columns are made on first use and widen the sheet extent even when they hold no cell.
    if (TwawXLSCol *c = FindCol(index))
        return c;
    m_cols.push_back(std::make_unique<TwawXLSCol>(index));
    m_colByIndex.insert(index, m_cols.back().get());
    widenCols(index, index);
    return m_cols.back().get();
}

TwawXLSCol *TwawXLSWorksheet::FindCol(int index) const { return m_colByIndex.value(index, nullptr); }

TwawXLSRow *TwawXLSWorksheet::Row(int index)
{
    if (TwawXLSRow *r = FindRow(index))
        return r;
    m_rows.push_back(std::make_unique<TwawXLSRow>(index));
    m_rowByIndex.insert(index, m_rows.back().get());
    widenRows(index, index);
    return m_rows.back().get();
}

TwawXLSRow *TwawXLSWorksheet::FindRow(int index) const { return m_rowByIndex.value(index, nullptr); }

TwawImage *TwawXLSWorksheet::AddImage(int col1, int row1, int col2, int row2, const QImage &picture)
{
    TwawImage image;
    image.Col1 = col1;
    image.Row1 = row1;
    image.Col2 = col2;
    image.Row2 = row2;
    image.Picture = picture;
    m_images.push_back(image);
    return &m_images.back();
}

void TwawXLSWorksheet::AddPageBreak(int row)
{
    // A row already listed is ignored; other rows keep the order they were added in.
    if (!m_pageBreaks.contains(row))
        m_pageBreaks.append(row);
}

// Nine default characters, for example 72 pixels with an 8-pixel character.
int TwawXLSWorksheet::DefaultColWidthPixels() const { return 9 * wawDefaultCharWidth(); }
int TwawXLSWorksheet::DefaultRowHeightPixels() const { return wawMulDiv(wawScreenPixelsPerInch(), 285, 1440); }

int TwawXLSWorksheet::ColWidthPixels(int index) const
{
    const TwawXLSCol *c = FindCol(index);
    // Columns never set take the default width.
    return c ? c->WidthPixels() : DefaultColWidthPixels();
}

int TwawXLSWorksheet::RowHeightPixels(int index) const
{
    const TwawXLSRow *r = FindRow(index);
    return r ? r->HeightPixels() : DefaultRowHeightPixels();
}

// ---- workbook

void TwawXLSWorkbook::SetAuthor(const QString &author) { m_author = author.left(66).trimmed(); }

TwawXLSWorksheet *TwawXLSWorkbook::AddSheet()
{
    auto sheet = std::make_unique<TwawXLSWorksheet>(this);
    // Takes the first free name from Sheet<count+1> upwards, compared ignoring case. With sheets
    // "Sheet3" and "Data", Sheet3 is taken, so the new sheet gets Sheet4.
    for (int n = SheetCount() + 1;; ++n) {
        const QString candidate = QStringLiteral("Sheet%1").arg(n);
        const bool taken = std::any_of(m_sheets.begin(), m_sheets.end(), [&](const auto &s) {
            return s->Name().compare(candidate, Qt::CaseInsensitive) == 0;
        });
        if (!taken) {
            sheet->SetName(candidate);
            break;
        }
    }
    m_sheets.push_back(std::move(sheet));
    return m_sheets.back().get();
}

int TwawXLSWorkbook::IndexOfSheet(const QString &name) const
{
    for (int i = 0; i < SheetCount(); ++i)
        if (m_sheets[size_t(i)]->Name() == name)
            return i;
    return -1;
}

static bool saveWith(TwawCustomWriter &&writer, const TwawXLSWorkbook &wb, const QString &fileName, QString *error)
{
    const bool ok = writer.Save(wb, fileName);
    // The error text is copied only on failure, and only when a place for it was given.
    if (!ok && error)
        *error = writer.ErrorString();
    return ok;
}

bool TwawXLSWorkbook::SaveAsXLS(const QString &fileName, QString *error) const
{
    return saveWith(TwawExcelWriter(), *this, fileName, error);
}

bool TwawXLSWorkbook::SaveAsHTML(const QString &fileName, QString *error) const
{
    return saveWith(TwawHTMLWriter(), *this, fileName, error);
}
