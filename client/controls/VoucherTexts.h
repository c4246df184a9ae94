#pragma once
// Number texts, fonts, warnings and the rate dialog shared by the voucher controls.

#include "Decimal.h"

#include <QFont>
#include <QString>

#include <functional>

class QColor;
class QWidget;

// ---- Number texts of the voucher lines ---------------------------------------------------

// x rounded to 2 (amount), 4 (price) or 5 (rate) places, in the shortest decimal form
// of up to 15 significant digits: 100.00 -> "100", 12.50 -> "12.5".
QString AmountText(double x);
QString PriceText(double x);
QString RateText(double x);
// Blanks removed; empty or no number -> 0; sign, point and exponent allowed.
double ParseAmount(const QString &text);
// The same amount exactly, at money scale: blanks removed, empty or no plain decimal -> 0.
Decimal ParseExactAmount(const QString &text);
// Whether |x| fits the twelve money cells (at most 9,999,999,999.99).
bool FitsMoneyCells(double x);

// ---- Warnings and the rate dialog --------------------------------------------------------

// Every warning of the voucher controls: the message box titled "提示", warning icon, OK.
void ShowVoucherWarning(const QString &text);

// A modal one-line input dialog: true and the edited text on OK, false and the text
// unchanged on cancel.
bool InputRateDialog(const QString &caption, const QString &prompt, QString &text);
// Answers the rate dialog without showing it (tests); an empty hook restores it.
using TInputRateHook = std::function<bool(const QString &caption, const QString &prompt, QString &text)>;
void SetInputRateDialogHook(TInputRateHook hook);

// The amount a money editor holds for a value: two decimals as "%.2f" writes them.
double EditorAmount(double v);

// The voucher controls' font: "宋体", 12 pixels.
QFont VoucherFont();
// A widget's text colour.
void SetTextColor(QWidget *w, const QColor &c);
