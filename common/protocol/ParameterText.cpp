/*
 * Reads a parameter text as a number: the digits after leading spaces, up to the first other
 * character.
 */
#include "ParameterText.h"

#include <limits>

int ParameterNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Checked after each digit, so a value past 32 bits answers 0 long before qint64 could
        // overflow.
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return int(value);
}
