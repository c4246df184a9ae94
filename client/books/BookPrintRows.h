#pragma once
// The rows of a printed book of one subject: the opening balance, the voucher rows with
// their running balance, a month total and a cumulative row after each month, and the
// arrangement of those rows into pages of a fixed number of lines with the carried sums
// "见下页" at the foot and "承上页" at the head of each page.

#include "Decimal.h"

#include <QString>
#include <QStringList>
#include <vector>

// One voucher row of the subject as the server gives it.
struct TBookVoucherRow
{
    QString Date;   // "YYYY-MM-DD"
    QString Number;
    QString Comment;
    QString Abolish;
    int Period = 0;
    Decimal Debit, Credit;
};

// The print settings that shape the pages.
struct TBookPageSettings
{
    int RowsPerPage = 80;
    bool NextTotal = false;     // "见下页" on each page's last line
    bool BeforeTotal = false;   // "承上页" at the head of each following page
    bool MonthNewPage = true;   // each month begins on a new page
};

// The fewest lines a page can have with the carried rows: its last line and, with
// "承上页", its first.
inline int MinimumPageRows(bool beforeTotal) { return beforeTotal ? 3 : 2; }

// Row 0 holds the eight titles; every row has eight cells: 日期, 凭证编号, 凭证摘要, 借方,
// 贷方, 方向, 余额, 红字.
using TBookRows = std::vector<QStringList>;

namespace BookRowCaption {
inline const QString MonthTotal = QStringLiteral("本月合计");
inline const QString Cumulative = QStringLiteral("累    计");
inline const QString ToNextPage = QStringLiteral("见下页");
inline const QString FromPreviousPage = QStringLiteral("承上页");
} // namespace BookRowCaption

// The book's rows from the voucher rows and the balance at the beginning of the year
// (positive on the subject's own side); direction "d"/"D" for a debit subject.
TBookRows PrepareBookRows(const std::vector<TBookVoucherRow> &rows, const Decimal &openingBalance, const QString &direction);

// The rows arranged into pages of settings.RowsPerPage lines (at least 2, or 3 with
// "承上页"); pageCount the number of pages (at least 1).
TBookRows PaginateBook(const TBookRows &source, const TBookPageSettings &settings, int &pageCount);

// The debit and credit of the month of the first dated row met walking up from row k.
void SumMonthBack(const TBookRows &rows, int k, Decimal &debit, Decimal &credit);
