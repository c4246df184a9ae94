/*
 * Converts dates to and from day numbers counted from 1899-12-30, with the time of day as the
 * fraction, and reads and checks "yyyy-mm-dd" texts. FormatDateTimeText expands a letter-code
 * format such as "yyyy-mm-dd hh:nn" using the global FormatSettings for separators, am/pm texts
 * and the formats that "c", "t" and "ddddd" stand for, calling itself for those formats.
 */
#include "NumberRoutines.h"

#include "RoutineChars.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>

using RoutineChars::IsDigit;
using RoutineChars::TrimControl;

// ---- Dates -----------------------------------------------------------------------------

namespace {
const QDate kDayZero(1899, 12, 30);
} // namespace

int DateToDays(const QDate &date)
{
    // For example 1900-01-01 gives 2; an invalid date gives 0, which is also the number of day
    // zero itself.
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QDate DaysToDate(int days)
{
    return kDayZero.addDays(days);
}

double DateTimeToDays(const QDateTime &dt)
{
    const QTime t = dt.time();
    // Noon on 1900-01-01 gives 2.5.
    return DateToDays(dt.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DaysToDateTime(double days)
{
    // floor, not truncation, so negative numbers stay right: -0.25 gives whole -1 and fraction
    // 0.75, that is 1899-12-29 18:00.
    const double whole = std::floor(days);
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(DaysToDate(int(whole)), QTime(0, 0)).addMSecs(ms);
}

int TodayDays()
{
    return DateToDays(QDate::currentDate());
}

int DateTextToDays(const QString &text, bool today)
{
    const QStringList parts = TrimControl(text).split(QLatin1Char('-'));
    if (parts.size() == 3) {
        int ymd[3] = {0, 0, 0};
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const QString &p = parts[k];
            // Each part needs one to four digits, so "2024-3-5" is accepted; signs, spaces and
            // empty parts are not.
            ok = !p.isEmpty() && p.size() <= 4
                 && std::all_of(p.begin(), p.end(), [](QChar c) { return IsDigit(c); });
            if (ok)
                ymd[k] = p.toInt();
        }
        const QDate d = ok ? QDate(ymd[0], ymd[1], ymd[2]) : QDate();
        if (d.isValid())
            return DateToDays(d);
    }
    // Any text that does not give a real date falls back to today or to 0, as the caller chose.
    return today ? TodayDays() : 0;
}

bool IsInvalidDateText(const QString &text)
{
    // Takes 1-based positions and gives a null character past the end of the text.
    auto at = [&](int pos) { return pos <= text.size() ? text[pos - 1] : QChar(); };
    const int year = StrToIntLead(text.mid(0, 4));
    if (year < 1 || year > 9999)
        return true;
    const int month = StrToIntLead(text.mid(5, 2));
    // A month from 1 to 9 must be written with a leading '0', so "2024-3-05" is invalid.
    if (month >= 1 && month <= 9) {
        if (at(6) != QLatin1Char('0'))
            return true;
    } else if (month >= 10 && month <= 12) {
        if (at(6) != QLatin1Char('1'))
            return true;
    } else {
        return true;
    }
    const int day = StrToIntLead(text.mid(8, 2));
    // daysInMonth allows 29 February only in leap years.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return true;
    // Returns true for an invalid text: a day below 10 written without a leading '0' fails here.
    return day <= 9 && at(9) != QLatin1Char('0');
}

TFormatSettings FormatSettings;

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- Date format language ------------------------------------------------------------

namespace {

QString Pad(int v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

// Counts how many characters from i equal lower without regard to case; "YYyy" gives 4.
int RunLength(const QString &f, qsizetype i, QChar lower)
{
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == lower)
        ++n;
    return n;
}

bool StartsWithCI(const QString &f, qsizetype i, QLatin1String word)
{
    return f.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Does the format hold an am/pm marker, so hours are written 12-hour?
bool HasAmPm(const QString &f)
{
    // A marker anywhere in the format switches every "h" of it to 12-hour.
    return f.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
           || f.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
           || f.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

} // namespace

QString FormatDateTimeText(const QString &format, const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QLocale locale;
    const bool twelve = HasAmPm(format);
    QString out;
    bool lastWasHour = false;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // Quoted text is copied as is; an unclosed quote copies the rest of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // An "a" that starts none of the three markers falls through and is copied as literal
        // text.
        if (lc == QLatin1Char('a')) {
            const bool pm = t.hour() >= 12;
            if (StartsWithCI(format, i, QLatin1String("am/pm"))) {
                out += pm ? QStringLiteral("pm") : QStringLiteral("am");
                i += 5;
                continue;
            }
            if (StartsWithCI(format, i, QLatin1String("a/p"))) {
                out += pm ? QStringLiteral("p") : QStringLiteral("a");
                i += 3;
                continue;
            }
            if (StartsWithCI(format, i, QLatin1String("ampm"))) {
                out += pm ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
                i += 4;
                continue;
            }
        }
        const int run = RunLength(format, i, lc);
        bool hour = false;
        switch (lc.unicode()) {
        case 'y':
            // One or two y's give the two-digit year, three or more the four-digit year.
            out += run <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            break;
        case 'm':
            // Right after an hour "m" and "mm" mean minutes; "mmm" stays a month name.
            if (lastWasHour && run <= 2)
                out += run == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += Pad(d.month(), 2);
            else
                out += locale.monthName(d.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'd':
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += Pad(d.day(), 2);
            else if (run <= 4)
                out += locale.dayName(d.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += FormatDateTimeText(run == 5 ? FormatSettings.ShortDateFormat : FormatSettings.LongDateFormat,
                                          QDateTime(d, QTime(0, 0)));
            break;
        case 'h': {
            int h = t.hour();
            if (twelve) {
                // 0 becomes 12 and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? QString::number(h) : Pad(h, 2);
            hour = true;
            break;
        }
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : Pad(t.second(), 2);
            break;
        case 'z':
            // One or two z's give the milliseconds without padding, three or more give three
            // digits.
            out += run < 3 ? QString::number(t.msec()) : Pad(t.msec(), 3);
            break;
        case 't':
            out += FormatDateTimeText(run == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                                      QDateTime(d, t));
            break;
        case 'c':
            out += FormatDateTimeText(FormatSettings.ShortDateFormat, dt);
            // Midnight leaves out the time part, so "c" then shows only the date.
            if (t.msecsSinceStartOfDay() != 0)
                out += QLatin1Char(' ') + FormatDateTimeText(FormatSettings.LongTimeFormat, dt);
            break;
        case '/':
            out += FormatSettings.DateSeparator.repeated(run);
            break;
        default:
            // Any other character, such as '-' or ':', is copied as many times as it repeats.
            out += QString(c).repeated(run);
            break;
        }
        // A "m" right after an hour means minutes; literals in between do not break that.
        if (hour)
            lastWasHour = true;
        else if (lc.isLetter())
            lastWasHour = false;
        // A whole run is used at once: "yyyy-mm-dd hh:mm" on 2024-03-05 14:07 gives "2024-03-05
        // 14:07", the second "mm" counting as minutes because the ':' keeps the hour flag.
        i += run;
    }
    return out;
}

QString FormatDateText(const QString &format, const QDate &date)
{
    return FormatDateTimeText(format, QDateTime(date, QTime(0, 0)));
}
