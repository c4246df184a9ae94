/*
 * Sorts a string grid's rows by one column and by optional secondary columns. Texts are read as
 * numbers, date-times, times, mixed digits and text, or plain text, and SortOrder returns a stable
 * permutation of indices. SortByCol applies that permutation once per key, from the least
 * important key to the most. It then permutes the grid's store and row looks, and those of a
 * linked grid, the same way. Plain comparisons are of GBK bytes, and header clicks sort only on a
 * plain left click that starts and ends on the same header cell.
 */
#include "GridSort.h"

#include "GbkText.h"
#include "NumberRoutines.h"
#include "StringExGrid.h"

#include <QMouseEvent>
#include <cstring>

// ---- reading texts ------------------------------------------------------------------------------

namespace {
bool AllDigits(QStringView s)
{
    // Because an empty part counts as no digits, "2024-1-" is rejected.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

bool ReadDateText(const QString &text, double &days)
{
    const QString t = text.trimmed();
    // Both "2024/1/5" and "2024-01-05" read; a mixed "2024/1-5" splits into two parts and fails.
    const QChar sep = t.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-');
    const QStringList parts = t.split(sep);
    // The year has at most four digits and the month and day at most two, with no sign allowed.
    if (parts.size() != 3 || parts[0].size() > 4 || parts[1].size() > 2 || parts[2].size() > 2)
        return false;
    for (const QString &p : parts)
        if (!AllDigits(p))
            return false;
    const QDate d(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    // QDate rejects days that do not exist, such as 2023-2-30.
    if (!d.isValid())
        return false;
    days = DateToDays(d);
    return true;
}

bool ReadTimeText(const QString &text, double &dayFraction)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        if (!AllDigits(parts[i]) || parts[i].size() > 2)
            return false;
        v[i] = parts[i].toInt();
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return false;
    // For example, "12:30" gives (43200 + 1800) / 86400 ≈ 0.5208; the seconds part is optional.
    dayFraction = (v[0] * 3600 + v[1] * 60 + v[2]) / 86400.0;
    return true;
}

bool ReadDateTimeText(const QString &text, double &days)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    // Only the first blank splits the date from the time, and ReadTimeText trims any blanks left
    // after it.
    if (blank < 0)
        return ReadDateText(t, days) || ReadTimeText(t, days);
    double date = 0, time = 0;
    if (!ReadDateText(t.left(blank), date) || !ReadTimeText(t.mid(blank + 1), time))
        return false;
    days = date + time;
    return true;
}

// ---- comparisons -----------------------------------------------------------------------------------

namespace {
int ComparePlain(const QByteArray &a, const QByteArray &b)
{
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    // memcmp compares bytes as unsigned, so GBK lead bytes sort after ASCII.
    const int c = std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n));
    if (c != 0)
        return c;
    // When one text is a prefix of the other, the shorter sorts first: "ab" comes before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int ComparePlainText(const QString &a, const QString &b)
{
    return ComparePlain(ToGbk(a), ToGbk(b));
}

bool IsDigitChar(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString LowerLatin(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}
} // namespace

int CompareMixedText(const QString &a, const QString &b)
{
    // When either text is empty, the result is -1 with no further reading.
    if (a.isEmpty() || b.isEmpty())
        return -1;
    // Drop the characters both texts share at the same place, except digits.
    const qsizetype common = std::min(a.size(), b.size());
    QString ra, rb;
    for (qsizetype i = 0; i < common; ++i) {
        // The last common position carries the remainder of both texts.
        if (i == common - 1) {
            ra += a.mid(i);
            rb += b.mid(i);
        } else if (a[i] != b[i] || IsDigitChar(a[i])) {
            ra += a[i];
            rb += b[i];
        }
    }
    // Then the shared non-digit endings.
    for (qsizetype i = std::min(ra.size(), rb.size()) - 1; i >= 0; --i)
        if (i < ra.size() && i < rb.size() && ra[i] == rb[i] && !IsDigitChar(ra[i])) {
            ra.chop(1);
            rb.chop(1);
        }
    if (ra == rb)
        return 0;
    bool okA = false, okB = false;
    const qlonglong na = ra.toLongLong(&okA), nb = rb.toLongLong(&okB);
    // Only when both remainders are whole integers are they compared as numbers; otherwise they
    // are compared as GBK bytes.
    if (okA && okB)
        return na < nb ? -1 : na > nb ? 1 : 0;
    return ComparePlainText(ra, rb);
}

TSortStyle DetectSortStyle(const QStringList &texts)
{
    // An empty text fails every reading, so a column with any empty cell sorts as ssNormal.
    auto all = [&](auto reads) {
        for (const QString &t : texts)
            if (t.isEmpty() || !reads(t))
                return false;
        return true;
    };
    double v = 0;
    // Readings are tried in this order, so a column of "3" and "4" is numeric even though other
    // readings might also accept it.
    if (all([&](const QString &t) { return TextToFloat(t, v); }))
        return ssNumeric;
    if (all([&](const QString &t) { return ReadDateTimeText(t, v); }))
        return ssDateTime;
    if (all([&](const QString &t) { return ReadTimeText(t, v); }))
        return ssTime;
    return ssNormal;
}

std::vector<int> SortOrder(const QStringList &input, TSortStyle style, bool caseSensitive, TSortDirection direction)
{
    const int n = static_cast<int>(input.size());
    QStringList texts = input;
    // Only A to Z are lowered; other characters keep their bytes.
    if (!caseSensitive)
        for (QString &t : texts)
            t = LowerLatin(t);
    // Each text is read once; a comparison only looks at what was read.
    std::vector<double> values(static_cast<size_t>(n));
    std::vector<char> read(static_cast<size_t>(n), 0);
    bool anyUnread = false;
    const bool byValue = style == ssNumeric || style == ssDateTime || style == ssTime;
    if (byValue)
        for (int i = 0; i < n; ++i) {
            double &v = values[static_cast<size_t>(i)];
            const bool ok = style == ssNumeric    ? TextToFloat(texts[i], v)
                            : style == ssDateTime ? ReadDateTimeText(texts[i], v)
                                                  : ReadTimeText(texts[i], v);
            read[static_cast<size_t>(i)] = ok;
            // A single text that fails to read makes the byte fallback necessary.
            anyUnread = anyUnread || !ok;
        }
    std::vector<QByteArray> bytes;
    // Bytes are built only when some comparison could fall back to them; ssNumericExtended
    // compares the texts itself.
    if (style != ssNumericExtended && (!byValue || anyUnread)) {
        bytes.reserve(static_cast<size_t>(n));
        for (const QString &t : texts)
            bytes.push_back(ToGbk(t));
    }
    auto compare = [&](int a, int b) {
        const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
        if (style == ssNumericExtended)
            return CompareMixedText(texts[a], texts[b]);
        // A pair is compared by value only when both texts were read. For example, "10" against
        // "abc" is compared by bytes.
        if (byValue && read[ia] && read[ib])
            return values[ia] < values[ib] ? -1 : values[ia] > values[ib] ? 1 : 0;
        return ComparePlain(bytes[ia], bytes[ib]);
    };
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    const bool descending = direction == sdDescending;
    // The comparison is strict in both directions, so with a stable sort equal keys keep their
    // input order whether ascending or descending.
    StableMergeSort(order, [&](int a, int b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

// ---- the grid ---------------------------------------------------------------------------------------

namespace {
TSortStyle StyleOfKind(TDataTypePro kind)
{
    switch (kind) {
    case dpInteger: case dpDecimal: case dpQuantity: case dpPrice: case dpCurrency: case dpDiscount:
    case dpTaxRate: case dpOrderNo:
        return ssNumeric;
    case dpDate:
        return ssDateTime;
    default:
        return ssNormal;
    }
}
} // namespace

void TStringExGrid::SortByCol(int pos)
{
    if (pos < 0 || pos >= ColCount())
        return;
    BeginUpdate();
    FSortClickCol = FSortedCol = pos;
    FSortAscending = FSortOptions.SortDirection == sdAscending;
    FSortOptions.SortCol = pos;
    // The style chosen here, like the one ssAutomatic detects below, is stored in FSortOptions.
    // Later keys and later sorts reuse it.
    if (FSortOptions.SortStyle == ssCustom)
        FSortOptions.SortStyle = pos < GridCols().Count() ? StyleOfKind(GridCols()[pos]->DataTypePro()) : ssNormal;

    // Trailing rows whose first and sorted cells are both empty keep their places.
    int end = 1;
    // The scan stops at the first row from 1 whose first cell and sorted cell are both empty. For
    // example, with six rows and row 4 empty in both, only rows 1 to 3 are sorted.
    while (end < RowCount() && !(GetCellAt(0, end).isEmpty() && GetCellAt(pos, end).isEmpty()))
        ++end;
    const int n = end - 1;

    std::vector<int> keys{pos};
    for (const QString &part : FSortOptions.SecondaryIndex.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int k = part.trimmed().toInt(&ok);
        // Secondary keys that are unreadable, out of range or equal to the primary column are
        // dropped.
        if (ok && k != pos && k >= 0 && k < ColCount())
            keys.push_back(k);
    }

    // Least important key first; each sort is stable, so it keeps the previous order on ties.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        QStringList texts;
        texts.reserve(n);
        // Texts are taken in the current order, so each index in step refers to a position in
        // order.
        for (int i = 0; i < n; ++i)
            texts.append(GetCellAt(*k, 1 + order[static_cast<size_t>(i)]));
        if (FSortOptions.SortStyle == ssAutomatic)
            FSortOptions.SortStyle = DetectSortStyle(texts);
        const std::vector<int> step = SortOrder(texts, FSortOptions.SortStyle, FSortOptions.SortCaseSensitive,
                                                FSortOptions.SortDirection);
        std::vector<int> next(static_cast<size_t>(n));
        // For example, order [2,0,1] and step [1,2,0] give next [0,1,2].
        for (int i = 0; i < n; ++i)
            next[static_cast<size_t>(i)] = order[static_cast<size_t>(step[static_cast<size_t>(i)])];
        order = std::move(next);
    }

    // The order is relative to row 1. The linked grid is permuted the same way so its rows stay
    // aligned with this grid.
    FStore.PermuteRows(1, order);
    PermuteRowLooks(1, order);
    DataChanged();
    if (FLinkGrid) {
        FLinkGrid->FStore.PermuteRows(1, order);
        FLinkGrid->PermuteRowLooks(1, order);
        FLinkGrid->DataChanged();
        FLinkGrid->viewport()->update();
    }
    EndUpdate();
}

// A plain left click on a header cell, away from its size lines, sorts by that column:
// descending when it was just sorted ascending, else ascending.
void TStringExGrid::mousePressEvent(QMouseEvent *e)
{
    FSortPressCol = -1;
    // A shift-click never sorts, and a grid without a fixed row has no header cell to click.
    if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) && FixedRows() > 0) {
        const TGridCoord cell = MouseCoord(e->position().toPoint().x(), e->position().toPoint().y());
        if (cell.Y == 0 && cell.X >= 0)
            FSortPressCol = FSortClickCol = cell.X;
    }
    TDrawExGrid::mousePressEvent(e);
}

void TStringExGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Clearing the press means the release that ends a double-click does not sort again.
    FSortPressCol = -1;
    TDrawExGrid::mouseDoubleClickEvent(e);
}

void TStringExGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const int pressed = FSortPressCol;
    FSortPressCol = -1;
    TDrawExGrid::mouseReleaseEvent(e);
    if (pressed < 0 || e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    const TGridCoord cell = MouseCoord(pt.x(), pt.y());
    if (cell.X != pressed || cell.Y != 0)
        return;
    const QRect r = CellRect(cell.X, 0);
    // A 5-pixel band on each side is excluded, so a release near a divider does not sort. For
    // example, a cell from 100 to 199 sorts only for x from 105 to 194.
    if (pt.x() < r.left() + 5 || pt.x() > r.right() - 5)
        return;
    // The direction becomes descending only when the same column was last sorted ascending; a
    // different column always starts ascending.
    FSortOptions.SortDirection = FSortOptions.SortDirection == sdAscending && FSortOptions.SortCol == cell.X
                                     ? sdDescending : sdAscending;
    // When CanSort is false, the direction still flips but the rows are not sorted.
    if (FSortOptions.CanSort)
        SortByCol(cell.X);
}
