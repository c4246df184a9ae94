#pragma once
// Sorting of grid rows: how two cell texts compare (as numbers, dates, times, mixed
// text with numbers or plain text) and a stable merge sort that stays well defined
// even when the comparison is not a consistent ordering (mixed texts and numbers).

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

enum TSortStyle { ssAutomatic, ssNormal, ssNumeric, ssNumericExtended, ssDateTime, ssTime, ssCustom };
enum TSortDirection { sdAscending, sdDescending };

// Header-click sorting settings of a grid.
class TSortOptions {
public:
    bool CanSort = true;
    QString SecondaryIndex;        // comma-separated column positions, most important first
    TSortStyle SortStyle = ssCustom;
    bool SortCaseSensitive = false;
    int SortCol = 0;
    TSortDirection SortDirection = sdAscending;
    bool UpdateOnSizeChange = false;
};

// Reading of cell texts as the sort and the filter see them; false when the text does
// not read. Dates are day numbers from 1899-12-30, the time of day a fraction.
// A date is year, month and day joined by "-" or "/"; a time is h:mm or h:mm:ss.
bool ReadDateText(const QString &text, double &days);
bool ReadTimeText(const QString &text, double &dayFraction);
// A date, a date followed by a time, or a time alone.
bool ReadDateTimeText(const QString &text, double &days);

// Texts such as compared by their numbers (negative, 0, positive).
int CompareMixedText(const QString &a, const QString &b);

// The style that every text of a column reads as: ssNumeric, ssDateTime, ssTime or
// ssNormal (an empty text reads as none of them).
TSortStyle DetectSortStyle(const QStringList &texts);

// The order of the texts under a style: entry i of the result is the index of the text
// that goes to place i. Equal texts keep their order in both directions.
std::vector<int> SortOrder(const QStringList &texts, TSortStyle style, bool caseSensitive, TSortDirection direction);

// Stable bottom-up merge sort of `items` by less(a, b). Each step only asks less() of
// two items, so any less() (even one that is not a strict weak ordering) gives a
// permutation of the input and never reads outside it.
template <typename T, typename Less> void StableMergeSort(std::vector<T> &items, Less less)
{
    const size_t n = items.size();
    if (n < 2)
        return;
    std::vector<T> buffer(n);
    std::vector<T> *from = &items, *to = &buffer;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                (*to)[k++] = less((*from)[j], (*from)[i]) ? std::move((*from)[j++]) : std::move((*from)[i++]);
            while (i < mid)
                (*to)[k++] = std::move((*from)[i++]);
            while (j < hi)
                (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items)
        items = std::move(*from);
}
