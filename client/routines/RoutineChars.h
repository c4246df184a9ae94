#pragma once
// Character tests the number, text and date routines share.

#include <QString>

namespace RoutineChars {

inline bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Blanks and control characters around a text, as the number readers skip them.
inline QString TrimControl(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= ' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

} // namespace RoutineChars
