#include "BookPrintRows.h"

#include "NumberRoutines.h"
#include "ProcedureWrappers.h"

namespace {

using namespace BookRowCaption;

constexpr int kColumns = 8;

QStringList EmptyRow() { return QStringList(kColumns, QString()); }

// A total row: its debit and credit and the side and amount of their net, whatever the
// subject's side. The carried rows write their sums as plain numbers.
QStringList TotalRow(const QString &caption, const Decimal &debit, const Decimal &credit, bool carried)
{
    const auto text = [carried](const Decimal &v) { return carried ? v.toShortString() : DecimalToStrKind(dkAmount, v); };
    QStringList row = EmptyRow();
    row[2] = caption;
    row[3] = text(debit);
    row[4] = text(credit);
    if (debit > credit) {
        row[5] = QStringLiteral("借");
        row[6] = text(debit - credit);
    } else if (debit == credit) {
        row[5] = QStringLiteral("平");
        row[6] = QStringLiteral("0");
    } else {
        row[5] = QStringLiteral("贷");
        row[6] = text(credit - debit);
    }
    return row;
}

// The balance's side word and its amount without sign, empty when it rounds to nothing.
void SetBalanceCells(QStringList &row, const QString &direction, const Decimal &balance)
{
    const Decimal shown = RoundKind(dkAmount, balance);
    const bool debitSide = (shown > Decimal()) == IsDebitDirection(direction);
    row[5] = shown.isZero() ? QStringLiteral("平") : debitSide ? QStringLiteral("借") : QStringLiteral("贷");
    row[6] = shown.isZero() ? QString() : DecimalToStrKind(dkAmount, shown < Decimal() ? -shown : shown);
}

QStringList FillerRow()
{
    QStringList row = EmptyRow();
    row[1] = QStringLiteral("-");
    row[2] = QStringLiteral("-");
    return row;
}

} // namespace

TBookRows PrepareBookRows(const std::vector<TBookVoucherRow> &rows, const Decimal &openingBalance, const QString &direction)
{
    const bool debitSubject = IsDebitDirection(direction);
    TBookRows book;
    book.push_back({QStringLiteral("日期"), QStringLiteral("凭证编号"), QStringLiteral("凭证摘要"), QStringLiteral("借方"),
                    QStringLiteral("贷方"), QStringLiteral("方向"), QStringLiteral("余额"), QStringLiteral("红字")});
    Decimal balance = openingBalance;
    const auto setBalance = [&](QStringList &row) { SetBalanceCells(row, direction, balance); };
    Decimal monthDebit, monthCredit, yearDebit, yearCredit;
    int period = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const TBookVoucherRow &r = rows[k];
        if (k == 0) {
            period = r.Period;
            QStringList opening = EmptyRow();
            opening[2] = QStringLiteral("期初金额");
            setBalance(opening);
            book.push_back(opening);
        } else if (r.Period != period) {
            book.push_back(TotalRow(MonthTotal, monthDebit, monthCredit, false));
            book.push_back(TotalRow(Cumulative, yearDebit, yearCredit, false));
            monthDebit = monthCredit = Decimal();
            period = r.Period;
        }
        monthDebit = monthDebit + r.Debit;
        monthCredit = monthCredit + r.Credit;
        yearDebit = yearDebit + r.Debit;
        yearCredit = yearCredit + r.Credit;
        balance = balance + (debitSubject ? r.Debit - r.Credit : r.Credit - r.Debit);
        QStringList row = EmptyRow();
        row[0] = r.Date;
        row[1] = r.Number;
        row[2] = r.Comment;
        row[3] = DecimalToStrKind(dkAmount, r.Debit);
        row[4] = DecimalToStrKind(dkAmount, r.Credit);
        row[7] = r.Abolish;
        setBalance(row);
        book.push_back(row);
    }
    book.push_back(TotalRow(QStringLiteral("当前合计"), monthDebit, monthCredit, false));
    book.push_back(TotalRow(QStringLiteral("本年累计"), yearDebit, yearCredit, false));
    return book;
}

void SumMonthBack(const TBookRows &rows, int k, Decimal &debit, Decimal &credit)
{
    debit = credit = Decimal();
    const auto figure = [](const QString &cell) { return TextToDecimal(cell).value_or(Decimal()); };
    QString month;
    for (int i = qMin(k, int(rows.size()) - 1); i >= 1; --i) {
        const QString date = rows[i].value(0).trimmed();
        if (date.isEmpty())
            continue;
        const QString m = date.mid(5, 2);
        if (month.isEmpty())
            month = m;
        else if (m != month)
            break;
        debit = debit + figure(rows[i].value(3));
        credit = credit + figure(rows[i].value(4));
    }
}

TBookRows PaginateBook(const TBookRows &source, const TBookPageSettings &settings, int &pageCount)
{
    // Each page's last line is the carried line and its first may be "承上页": a page must
    // keep a line for the book besides, or the rows would never move on.
    const int n = qMax(MinimumPageRows(settings.BeforeTotal), settings.RowsPerPage);
    TBookRows out{source.empty() ? EmptyRow() : source.front()};
    const auto put = [&out](int r, const QStringList &row) {
        if (int(out.size()) <= r)
            out.resize(r + 1, EmptyRow());
        out[r] = row;
    };
    const auto captionAt = [&out](int r) { return r >= 1 && r < int(out.size()) ? out[r].value(2) : QString(); };
    const int last = int(source.size()) - 1;
    int r = 0, s = 0;
    while (s < last) {
        ++r;
        ++s;
        if (r % n != 0) {
            if (settings.MonthNewPage && source[s].value(2) == MonthTotal) {
                // The month total and its cumulative row take the last two lines before the
                // page's last line, so that the next month begins on a new page.
                const int c = n - r % n;
                if (c > 3) {
                    for (int k = 0; k < c - 2; ++k)
                        put(r + k, FillerRow());
                    r += c - 2;
                }
            }
            put(r, source[s]);
            continue;
        }
        // The page's last line: the month's sums so far are carried to the next page.
        const QString previous = captionAt(r - 1);
        Decimal debit, credit;
        SumMonthBack(source, previous == Cumulative ? s - 2 : previous == ToNextPage ? s - 3 : s - 1, debit, credit);
        if (settings.NextTotal) {
            if (previous == MonthTotal) {
                // The month total and its cumulative row go to the next page together.
                put(r - 1, FillerRow());
                s -= 2;
            } else {
                s -= 1;
            }
            put(r, TotalRow(ToNextPage, debit, credit, true));
        } else {
            put(r, EmptyRow());
            s -= 1;
        }
        if (settings.BeforeTotal) {
            ++r;
            put(r, TotalRow(FromPreviousPage, debit, credit, true));
        }
    }
    pageCount = qMax(1, (r + n - 1) / n);
    return out;
}
