#pragma once
// Number texts, fonts, warnings and the rate dialog shared by the voucher controls.

#include "Decimal.h"

#include <QFont>
#include <QString>

#include <functional>

class QColor;
class QWidget;

// ---- Number texts of the voucher lines ---------------------------------------------------

// x rounded half away from zero to 2 (amount), 4 (price) or 5 (rate) places, without
// trailing zeros: 100.00 -> "100", 12.50 -> "12.5".
// (In a namespace of their own: the books' AmountText writes the set's places.)
namespace VoucherNumbers {
QString AmountText(const Decimal &x);
QString PriceText(const Decimal &x);
QString RateText(const Decimal &x);
} // namespace VoucherNumbers
// The number a cell text holds, exactly at the places it was written with: blanks removed,
// empty or not a plain decimal -> 0.
Decimal ParseAmount(const QString &text);
// The same at money scale (four places), as the lines' amounts travel.
Decimal ParseExactAmount(const QString &text);
// Whether x, rounded to two places, fits the twelve money cells (at most 9,999,999,999.99).
bool FitsMoneyCells(const Decimal &x);

// ---- Warnings and the rate dialog --------------------------------------------------------

// Every warning of the voucher controls: the message box titled "提示", warning icon, OK.
void ShowVoucherWarning(const QString &text);

// A modal one-line input dialog: true and the edited text on OK, false and the text
// unchanged on cancel.
bool InputRateDialog(const QString &caption, const QString &prompt, QString &text);
// Answers the rate dialog without showing it (tests); an empty hook restores it.
using TInputRateHook = std::function<bool(const QString &caption, const QString &prompt, QString &text)>;
void SetInputRateDialogHook(TInputRateHook hook);

// The amount a money editor holds for a value: two places, half away from zero.
Decimal EditorAmount(const Decimal &v);

// The voucher controls' font: "宋体", 12 pixels.
QFont VoucherFont();
// A widget's text colour.
void SetTextColor(QWidget *w, const QColor &c);
