#pragma once
// How the texts of the account set's parameters (AAAAAHJ) read, on the server and in the
// client alike:
// - as a number: the digits after leading spaces, up to the first other character; 0 for a
//   blank text, for one whose first character past the spaces is no digit (a sign too) and
//   for one past 32 bits. " 7x" reads 7; "-1", "abc" and "" read 0;
// - as a switch: on when it reads the number 1 ("1", " 01", "1x"); "", "0", "2" are off.

#include <QString>

int ParameterNumber(const QString &text);
inline bool ParameterIsOn(const QString &text) { return ParameterNumber(text) == 1; }
