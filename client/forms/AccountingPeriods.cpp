/*
 * Keeps the account set's period boundaries in the global tables and answers period questions from
 * them, creating periods on the server when they are missing. Each public query clears the cached
 * starts before calling LoadPeriodTable, which then sees a gap and reloads everything. Answers
 * therefore always come from a fresh server read. Period i covers the dates from
 * PeriodStartDates[i] up to the day before PeriodStartDates[i + 1]. The server is reached through
 * CustomPeriodRequest with a mode letter, and selected rows are read back from the shared query
 * data set.
 */
#include "AccountingPeriods.h"

#include "NumberRoutines.h"
#include "Rights.h"
#include "SetState.h"
#include "uDataModule1.h"

#include <QDate>

QString PeriodStartDates[14];
QString PeriodEndDates[13];

namespace {

// Invalid text gives a null date, which the callers' isValid() tests reject.
QDate ReadDate(const QString &text)
{
    return IsInvalidDateText(text) ? QDate() : QDate::fromString(text.trimmed(), Qt::ISODate);
}

QDate WorkingDate()
{
    // Falls back to today's date when no data module exists.
    return DataModule1 ? DataModule1->GetWorkingDate() : QDate::currentDate();
}

int SelectPeriods(int month)
{
    int result = -1;
    DataModule1->GetAppServer().CustomPeriodRequest(month, QString(), QString(), QStringLiteral("S"), result);
    return result;
}

// The rows a select left in "QueryProvider".
TClientDataSet &SelectedRows()
{
    TClientDataSet &rows = *DataModule1->QueryDataSet;
    // Closing and reopening fetches the rows of the last select again.
    rows.Close();
    rows.Open();
    return rows;
}

void WriteMonth(int month, const QDate &start, const QDate &end, const QString &mode)
{
    int result = -1;
    // Invalid dates are sent as empty text; the result is not looked at.
    DataModule1->GetAppServer().CustomPeriodRequest(month, start.isValid() ? DateText(start) : QString(),
                                                    end.isValid() ? DateText(end) : QString(), mode, result);
}

QDate MonthStart(int year, int month)
{
    return QDate(year, month, 1);
}

QDate MonthEnd(int year, int month)
{
    // The day before the next month's first day, so February's end follows leap years.
    return MonthStart(year, month).addMonths(1).addDays(-1);
}

// A new set's periods are the calendar months of the year the server made it in. Until an
// operator saves periods of his own in 会计期间 or opens the books, they follow the login
// date's year, as 自动生成 makes them.
void FollowWorkingYear(int year)
{
    if (SetState::Text(QStringLiteral("PeriodsFollowLogin")).trimmed() != QLatin1String("1")
        || SetState::BooksOpened())
        return;
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    LoadPeriodTable();
    // Period 1 already lies in the working year, so nothing is rewritten.
    if (ReadDate(PeriodStartDates[1]).year() == year)
        return;
    for (int m = 1; m <= 12; ++m)
        WriteMonth(m, MonthStart(year, m), MonthEnd(year, m), QStringLiteral("U"));
    // Emptying period 1's start makes the next read fetch the rewritten dates.
    PeriodStartDates[1].clear();
}

} // namespace

void LoadPeriodTable()
{
    // Any empty start among 1..12 empties period 1's start, which the next test turns into a full
    // reload.
    for (int i = 1; i <= 12; ++i)
        if (PeriodStartDates[i].isEmpty())
            PeriodStartDates[1].clear();
    if (!PeriodStartDates[1].isEmpty())
        return;
    for (int i = 1; i <= 13; ++i)
        PeriodStartDates[i].clear();
    for (int i = 1; i <= 12; ++i)
        PeriodEndDates[i].clear();
    // With a zero or negative answer the tables stay empty.
    if (SelectPeriods(0) <= 0)
        return;
    TClientDataSet &rows = SelectedRows();
    int j = 0;
    for (rows.First(); !rows.Eof() && j < 12; rows.Next()) {
        ++j;
        PeriodStartDates[j] = rows.FieldByName(QStringLiteral("StartDate")).AsString().trimmed();
        PeriodEndDates[j] = rows.FieldByName(QStringLiteral("EndDate")).AsString().trimmed();
        // Boundary 13 is set only when twelve rows arrive. If period 12's end cannot be read, it
        // becomes the day after the working date.
        if (j == 12) {
            const QDate end = ReadDate(PeriodEndDates[12]);
            PeriodStartDates[13] = DateText((end.isValid() ? end : WorkingDate()).addDays(1));
        }
    }
    rows.Close();
}

bool GetPeriodDates(int period, QString &start, QString &end)
{
    start.clear();
    end.clear();
    if (period < 1 || period > 12)
        return false;
    // Forces a fresh read from the server.
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    LoadPeriodTable();
    // A period the server does not hold has no range: no made-up dates.
    const QDate first = ReadDate(PeriodStartDates[period]);
    const QDate next = ReadDate(PeriodStartDates[period + 1]);
    // Period 12 needs boundary 13; equal or reversed boundaries also give no range.
    if (!first.isValid() || !next.isValid() || next <= first)
        return false;
    start = DateText(first);
    // The end is the day before the next start, not the value in PeriodEndDates.
    end = DateText(next.addDays(-1));
    return true;
}

int PeriodOfDate(const QString &date)
{
    if (IsInvalidDateText(date))
        return 0;
    // Normalised to the tables' text form, so plain string comparison orders the dates.
    const QString text = DateText(ReadDate(date));
    for (int i = 1; i <= 12; ++i)
        PeriodStartDates[i].clear();
    LoadPeriodTable();
    for (int i = 1; i <= 12; ++i) {
        // A period whose next boundary is unknown can hold no date.
        if (PeriodStartDates[i + 1].isEmpty())
            continue;
        if (PeriodStartDates[i] <= text && text < PeriodStartDates[i + 1])
            return i;
    }
    return 0;
}

bool GetCurrentPeriodDates(QString &start, QString &end)
{
    // A failed lookup sets both ends to the working date.
    const int period = GetCurrentPeriod();
    if (period != 0 && GetPeriodDates(period, start, end))
        return true;
    start = end = DateText(WorkingDate());
    return false;
}

int GetAccountingYear()
{
    QString start, end;
    if (!GetPeriodDates(7, start, end))
        return -1;
    // The first four characters of the date text are the year.
    return start.left(4).toInt();
}

bool EnsureDefaultPeriods()
{
    const int year = WorkingDate().year();
    // A negative answer for all months writes the working year's twelve calendar months with mode
    // I.
    if (SelectPeriods(0) < 0) {
        for (int m = 1; m <= 12; ++m)
            WriteMonth(m, MonthStart(year, m), MonthEnd(year, m), QStringLiteral("I"));
        return true;
    }
    for (int m = 1; m <= 12; ++m) {
        int result = SelectPeriods(m);
        // A missing month is inserted empty and selected again; if it is still missing, it is
        // skipped.
        if (result < 0) {
            WriteMonth(m, QDate(), QDate(), QStringLiteral("I"));
            result = SelectPeriods(m);
        }
        if (result < 0)
            continue;
        TClientDataSet &rows = SelectedRows();
        const QString startText = rows.IsEmpty() ? QString() : rows.FieldByName(QStringLiteral("StartDate")).AsString();
        rows.Close();
        // An empty or invalid start is replaced by the calendar month of the working year.
        if (IsBlankStr(startText) || IsInvalidDateText(startText.trimmed()))
            WriteMonth(m, MonthStart(year, m), MonthEnd(year, m), QStringLiteral("U"));
    }
    FollowWorkingYear(year);
    return true;
}

bool LoadCustomPeriods()
{
    EnsureDefaultPeriods();
    return true;
}
