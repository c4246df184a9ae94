#pragma once
// Amounts written in Chinese capital numerals.

#include "Decimal.h"

#include <QString>

// The amount in capital numerals as cheques and invoices write it: 1234.5 gives
// 壹仟贰佰叁拾肆元伍角, 100.05 壹佰元零伍分, 100000000 壹亿元整, -12 负壹拾贰元整, 0 零元整.
// Rounded to fen, half away from zero; amounts of 10^16 or more give the empty text.
QString ZrCapitalMoney(double amount);
// The same for an exact amount, without passing through a double.
QString ZrCapitalMoney(const Decimal &amount);

// For pre-printed forms with one box per digit: each digit of the amount in fen (rounded
// half up) as a capital numeral followed by spacing; empty for 0 and below.
QString ZrMoneyToCapitalDigits(double amount, const QString &spacing);
