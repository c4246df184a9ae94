#pragma once
// Exact figures written as literals in tests: 12.5_d is the decimal 12.5 and 0.1_d is 0.1,
// never the double nearest to it.

#include "Decimal.h"

#include <QString>

#include <ostream>

inline Decimal operator""_d(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// What a failed expectation prints for a figure.
inline void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}
