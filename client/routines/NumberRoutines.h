#pragma once
// Number, date and text routines shared by every window: reading what the user typed,
// rounding by decimal kind, formatting numbers and dates, and shaping texts.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include "Decimal.h"

class QBuffer;

// ---- Decimal kinds and settings ------------------------------------------------------

// 1 quantity, 2 price, 3 amount, 4 discount, 5 tax rate, 6 quantity again.
enum DecimalKind { dkQuantity = 1, dkPrice = 2, dkAmount = 3, dkDiscount = 4, dkTaxRate = 5, dkQuantity2 = 6 };

// Display format per kind (index 1..6; index 0 unused): "0.0000", "0.0000", "0.00",
// "0.00", "0.00", "0.0000" until the account set's places are loaded.
extern QString DecimalFormats[7];
// Below this an amount counts as zero; 0.00001 until the places are loaded.
extern double ZeroTolerance;

// The format of a kind; any other kind uses "0.0000".
QString KindFormat(int kind);
// Decimal places of a kind's format.
int KindDecimals(int kind);

// Takes the places read from the server parameters Qty_CustomDecimal, Pri_CustomDecimal,
// Sum_CustomDecimal, Dis_CustomDecimal and Tax_CustomDecimal: a whole number 1..8 sets
// the kind's format to "0." + n zeros, anything else keeps it. ZeroTolerance becomes
// 10^-(d+1), d the largest valid place count of quantity, price and amount.
void ApplyDecimalPlaces(const QString &qty, const QString &price, const QString &amount,
                        const QString &discount, const QString &taxRate);
// Back to the start-up formats and tolerance.
void ResetDecimalSettings();

// True when |value| is below ZeroTolerance.
bool IsZeroAmount(double value);

// ---- Numbers ---------------------------------------------------------------------------

// Rounds to `decimals` places, a half going away from zero on the decimal digits of the
// value (its shortest exact decimal form: 2.675 -> 2.68, 1.005 -> 1.01).
double RoundTo(double value, int decimals);
// Rounds by the kind's format.
double RoundKind(int kind, double value);
// |value| or value written with exactly `decimals` places, rounded as RoundTo.
QString FormatFixed(double value, int decimals);
// Plain number text: shortest form, no trailing zeros, no thousands separators.
QString PlainNumberText(double value);

// Reads a whole text as a number: blanks around it allowed, sign, point and exponent;
// false (and 0) when it does not read as one.
bool TextToFloat(const QString &text, double &value);
// The same, 0 when the text is no number.
double TextToFloatOrZero(const QString &text);
// Reads a whole text as a 32-bit integer (blanks around it, optional sign).
bool TextToInt(const QString &text, int &value);

// Reads the leading number of the text (after blanks; one "-" belongs to it; digits,
// one point, an exponent) without rounding; 0 when none.
double ReadLeadingNumber(const QString &text);
// A whole text as an exact number: blanks around it, sign, digits, one point and an
// exponent ("6.8e0"); nothing when it is no number or does not fit a figure.
std::optional<Decimal> TextToDecimal(QStringView text);

// Formats with the number format language: sections "pos;neg;zero", "0" and "#" digit
// places, "." the decimal point, "," thousands separators, "E+"/"E-" exponents,
// quoted literals; rounding as RoundTo. "0.00" of 2.5 gives 2.50, "#,##0.00" of
// 1234.5 gives 1,234.50, "0.##" of 1234.5 gives 1234.5.
QString FormatFloatText(const QString &format, double value);

double StrToFloatKind(int kind, const QString &text);
QString FloatToStrKind(int kind, double value);

// The same for exact figures. A value with more places than the kind's is rounded half
// away from zero to them; one with fewer keeps its own.
Decimal RoundKind(int kind, const Decimal &value);
// The leading number of the text as ReadLeadingNumber finds it, exactly, rounded by the
// kind; 0 when there is none.
Decimal StrToDecimalKind(int kind, const QString &text);
// Rounded by the kind, without trailing zeros: "2.5", "100".
QString DecimalToStrKind(int kind, const Decimal &value);
// True when |value| is below ZeroTolerance.
bool IsZeroAmount(const Decimal &value);
int StrToIntLead(const QString &text);
bool IsBlankStr(const QString &text);
QString IntToStr2(int value);
int FloatIntPart(double value);
// Numbers joined by + - * / without brackets; throws std::domain_error on a division
// by zero or more than ten operators.
double EvalSimpleExpr(const QString &text);
int IntMax(int a, int b);
int PriceKindMap(char direction, int value);

// ---- Texts -----------------------------------------------------------------------------

QString BoolToText(bool flag);
bool TextIsTrue(const QString &text);
QString YesNoText(int value);
inline QString YesNoTextCopy(int value) { return YesNoText(value); }
QString RepeatText(const QString &piece, int count);
// prefix + piece repeated count times; a count below 1 leaves result unchanged.
// Returns whether it filled.
bool FillString(QString &result, const QString &prefix, int count, const QString &piece);
// Trimmed text preceded by the pad repeated (width - GBK length) times.
QString PadLeftText(const QString &text, const QString &pad, int width);
// Line breaks (character 13) for a message box, in pieces of whole GBK characters; a
// blank text gives the empty text (a window tells the user through ServerMessageText).
QString WrapMessageText(const QString &text);
QString GetDelimitedItem(const QString &text, int n, QChar separator);
// Next number of the same width ("0199" -> "0200", "999" -> "1000"); throws
// std::invalid_argument for an empty text or one with a non-digit.
QString IncNumberText(const QString &digits);
// Pinyin initials of the text in capitals, every blank removed (中国 银行 -> ZGYH).
QString MakePinYinCode(const QString &text);
// The stream becomes exactly the bytes and is rewound.
void VarArrayToStream(const QByteArray &bytes, QBuffer &stream);

// ---- Dates -----------------------------------------------------------------------------

// Day numbers count whole days from 1899-12-30 (day 0).
int DateToDays(const QDate &date);
QDate DaysToDate(int days);
double DateTimeToDays(const QDateTime &dt);
QDateTime DaysToDateTime(double days);
int TodayDays();

// Reads year-month-day written with "-"; an empty or unreadable text gives today's day
// number when today is set, else 0.
int DateTextToDays(const QString &text, bool today);
bool IsInvalidDateText(const QString &text);

// Program-wide text formats, set when the program starts.
struct TFormatSettings {
    QString DateSeparator = QStringLiteral("-");
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString LongDateFormat = QStringLiteral("yyyy-mm-dd");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("上午");
    QString TimePMString = QStringLiteral("下午");
};
extern TFormatSettings FormatSettings;

// Formats with the date format language: y yy yyyy, m mm mmm mmmm, d dd ddd dddd,
// ddddd (short date), h hh, n nn (minutes; m/mm right after an hour also mean
// minutes), s ss, z zzz, t (short time), tt (long time), am/pm, a/p, "/" the date
// separator, ":" the time separator, quoted literals. "yyyy/mm/dd" gives 2026-12-14.
QString FormatDateTimeText(const QString &format, const QDateTime &dt);
QString FormatDateText(const QString &format, const QDate &date);
// "YYYY-MM-DD".
QString DateText(const QDate &date);
