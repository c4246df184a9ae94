/*
 * Holds the decimal-place settings per kind of figure and the number routines built on them:
 * rounding and parsing of doubles and Decimals, plain and fixed texts, a small expression
 * evaluator, and a format language of sections and placeholders. DecimalFormats and ZeroTolerance
 * are shared global state: ApplyDecimalPlaces changes them, ResetDecimalSettings restores the
 * start values, and kind-based routines read them through KindFormat and KindDecimals. Doubles are
 * rounded on their shortest decimal text, not by scaling, so 2.675 rounds to 2.68. FormatFloatText
 * splits a format into positive, negative and zero sections, parses each into a NumberSection, and
 * lays the magnitude out with LayoutNumber.
 */
#include "NumberRoutines.h"

#include "RoutineChars.h"

#include <algorithm>
#include <QStringList>
#include <QVector>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

// ---- Decimal kinds and settings ------------------------------------------------------

namespace {
// Index 0 is never returned by KindFormat, which answers kinds outside 1..6 with "0.0000".
const QString kStartFormats[7] = {QStringLiteral("0.0000"), QStringLiteral("0.0000"),
                                  QStringLiteral("0.0000"), QStringLiteral("0.00"),
                                  QStringLiteral("0.00"),   QStringLiteral("0.00"),
                                  QStringLiteral("0.0000")};
constexpr double kStartTolerance = 0.00001;
} // namespace

// Current format per kind. ApplyDecimalPlaces rewrites entries 1 to 5 and the dkQuantity2 entry,
// and ResetDecimalSettings copies kStartFormats back.
QString DecimalFormats[7] = {kStartFormats[0], kStartFormats[1], kStartFormats[2], kStartFormats[3],
                             kStartFormats[4], kStartFormats[5], kStartFormats[6]};
double ZeroTolerance = kStartTolerance;

QString KindFormat(int kind)
{
    if (kind >= 1 && kind <= 6)
        return DecimalFormats[kind];
    return QStringLiteral("0.0000");
}

int KindDecimals(int kind)
{
    const QString f = KindFormat(kind);
    const qsizetype dot = f.indexOf(QLatin1Char('.'));
    // Counts the characters after the point, e.g. "0.00" gives 4 - 1 - 1 = 2; a format without a
    // point gives 0.
    return dot < 0 ? 0 : int(f.size() - dot - 1);
}

void ApplyDecimalPlaces(const QString &qty, const QString &price, const QString &amount,
                        const QString &discount, const QString &taxRate)
{
    // The texts map, in the order given, to kinds 1 to 5. A text that is not a whole number from 1
    // to 8 leaves that kind's format as it was.
    const QString *places[5] = {&qty, &price, &amount, &discount, &taxRate};
    int finest = 0;
    for (int k = 0; k < 5; ++k) {
        int n = 0;
        if (!TextToInt(*places[k], n) || n < 1 || n > 8)
            continue;
        DecimalFormats[k + 1] = QStringLiteral("0.") + QString(n, QLatin1Char('0'));
        // The dkQuantity2 format is copied from dkQuantity, and only when the quantity text was
        // accepted.
        if (k == 0)
            DecimalFormats[dkQuantity2] = DecimalFormats[dkQuantity];
        // Only the first three texts set the tolerance, at one digit finer than the finest of
        // them, e.g. places 2, 4 and 2 give 10^-5.
        if (k < 3)
            finest = qMax(finest, n);
    }
    // When none of the first three texts is valid, the tolerance keeps its current value.
    if (finest > 0)
        ZeroTolerance = std::pow(10.0, -(finest + 1));
}

void ResetDecimalSettings()
{
    for (int k = 0; k < 7; ++k)
        DecimalFormats[k] = kStartFormats[k];
    ZeroTolerance = kStartTolerance;
}

bool IsZeroAmount(double value)
{
    return std::fabs(value) < ZeroTolerance;
}

// ---- Numbers ---------------------------------------------------------------------------

namespace {

// Shortest fixed-point text that reads back as the same double, without sign.
std::string ShortestFixed(double magnitude)
{
    // 400 characters hold the longest fixed text of any double, which is about 330 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string FixedDigits(double magnitude, int decimals)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Adds one unit in the last place of a digit text that may hold a point.
void IncrementDigits(std::string &s)
{
    // Carries from the right, skipping the point; '9' becomes '0', and a carry out of the first
    // digit prepends '1', e.g. "9.99" becomes "10.00".
    for (auto i = s.size(); i-- > 0;) {
        if (s[i] == '.')
            continue;
        if (s[i] < '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    s.insert(s.begin(), '1');
}

} // namespace

double RoundTo(double value, int decimals)
{
    // NaN and infinities come back unchanged, and both zeros come back as +0.
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    decimals = qBound(0, decimals, 20);
    std::string s = ShortestFixed(std::fabs(value));
    const auto dot = s.find('.');
    // A value whose shortest text has no more than `decimals` digits after the point is returned
    // untouched.
    if (dot == std::string::npos || s.size() - dot - 1 <= size_t(decimals))
        return value;
    // Only the first dropped digit of the decimal text decides, rounding half away from zero, e.g.
    // 1.005 (text "1.005") at 2 places becomes 1.01.
    const bool up = s[dot + 1 + decimals] >= '5';
    // With 0 places the point is dropped too, e.g. "2.5" becomes "2", and then "3" after the
    // increment.
    s.resize(decimals == 0 ? dot : dot + 1 + decimals);
    if (up)
        IncrementDigits(s);
    const double magnitude = std::strtod(s.c_str(), nullptr);
    // A result that rounds to nothing is +0, so -0.001 at 2 places gives 0 and not -0.
    if (magnitude == 0)
        return 0.0;
    return value < 0 ? -magnitude : magnitude;
}

double RoundKind(int kind, double value)
{
    return RoundTo(value, KindDecimals(kind));
}

QString FormatFixed(double value, int decimals)
{
    decimals = qBound(0, decimals, 20);
    const double r = RoundTo(value, decimals);
    // RoundTo fixes the digits first, so to_chars's own rounding of the binary value cannot move
    // them, e.g. 2.675 at 2 gives "2.68" and not "2.67". A zero result is +0, so no "-0.00"
    // appears.
    const QString digits = QString::fromStdString(FixedDigits(std::fabs(r), decimals));
    return r < 0 ? QLatin1Char('-') + digits : digits;
}

QString PlainNumberText(double value)
{
    // Zero of either sign reads "0". The text is never in exponent form, e.g. 1e20 gives
    // "100000000000000000000".
    if (value == 0)
        return QStringLiteral("0");
    const QString digits = QString::fromStdString(ShortestFixed(std::fabs(value)));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

using RoutineChars::IsDigit;
using RoutineChars::TrimControl;

bool TextToFloat(const QString &text, double &value)
{
    value = 0;
    const QString t = TrimControl(text);
    qsizetype i = 0;
    const qsizetype n = t.size();
    // After trimming, the text must be an optional sign, then digits with at most one point and at
    // least one digit in all, then an optional exponent with at least one digit. Anything else,
    // such as "1,5" or ".", gives false with value 0.
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int mantissaDigits = 0;
    while (i < n && IsDigit(t[i]))
        ++i, ++mantissaDigits;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(t[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        while (i < n && IsDigit(t[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // QString reads with "." whatever the process's C locale says (strtod would not).
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An overflowing text such as "1e999" is refused rather than stored as infinity.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double TextToFloatOrZero(const QString &text)
{
    double v = 0;
    return TextToFloat(text, v) ? v : 0.0;
}

bool TextToInt(const QString &text, int &value)
{
    bool ok = false;
    const int v = TrimControl(text).toInt(&ok, 10);
    // On failure value is set to 0, so a caller that ignores the result still reads a defined
    // number.
    value = ok ? v : 0;
    return ok;
}

namespace {

// The leading number of the text: after blanks, one "-", digits, one point, an exponent.
QString LeadingNumberText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped and only '-' counts as a sign, so "+5" gives an empty text, which
    // ReadLeadingNumber turns into 0.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && text[i] == QLatin1Char('-'))
        ++i;
    bool point = false;
    while (i < n) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            ++i;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++i;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i + 1 < n
                   && (IsDigit(text[i + 1]) || text[i + 1] == QLatin1Char('+')
                       || text[i + 1] == QLatin1Char('-'))) {
            i += 2;
        } else {
            break;
        }
    }
    return text.mid(start, i - start);
}

} // namespace

double ReadLeadingNumber(const QString &text)
{
    return TextToFloatOrZero(LeadingNumberText(text));
}

std::optional<Decimal> TextToDecimal(QStringView text)
{
    text = text.trimmed();
    // The later of 'e' and 'E' splits the mantissa from the exponent; without either, the whole
    // text is parsed as the mantissa.
    const qsizetype e = std::max(text.indexOf(QLatin1Char('e')), text.indexOf(QLatin1Char('E')));
    const std::optional<Decimal> mantissa = Decimal::parse(e < 0 ? text : text.left(e));
    if (!mantissa || e < 0)
        return mantissa;
    bool ok = false;
    const int exponent = text.mid(e + 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    try {
        // The mantissa's point moved by the exponent.
        const int scale = mantissa->scale() - exponent;
        if (scale >= 0)
            return Decimal(mantissa->units(), scale);
        return Decimal(mantissa->units(), 0) * Decimal(decimal::pow10(-scale), 0);
    } catch (const std::exception &) {
        return std::nullopt;   // beyond what a figure holds
    }
}

double StrToFloatKind(int kind, const QString &text)
{
    // Blank text gives 0. Otherwise the leading number is read, ignoring any trailing text, and
    // rounded to the kind's places, e.g. "12.345kg" under a two-place kind gives 12.35.
    if (IsBlankStr(text))
        return 0;
    return RoundKind(kind, ReadLeadingNumber(text));
}

QString FloatToStrKind(int kind, double value)
{
    return PlainNumberText(RoundKind(kind, value));
}

Decimal RoundKind(int kind, const Decimal &value)
{
    const int places = KindDecimals(kind);
    // Only surplus places are cut; a value with fewer places keeps its scale, so 1.5 stays 1.5
    // under a two-place kind.
    return value.scale() > places ? value.rescaled(places) : value;
}

Decimal StrToDecimalKind(int kind, const QString &text)
{
    const std::optional<Decimal> value = TextToDecimal(LeadingNumberText(text));
    // A text with no readable leading number gives a default-constructed Decimal.
    return value ? RoundKind(kind, *value) : Decimal();
}

QString DecimalToStrKind(int kind, const Decimal &value) { return RoundKind(kind, value).toShortString(); }

bool IsZeroAmount(const Decimal &value)
{
    // The shared double tolerance is converted to a Decimal, and the test is |value| < tolerance,
    // written as two comparisons.
    const Decimal tolerance = Decimal::fromDouble(ZeroTolerance);
    return value < tolerance && -value < tolerance;
}

int StrToIntLead(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    qint64 v = 0;
    bool any = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        any = true;
        v = v * 10 + (text[i].unicode() - '0');
        // A value beyond INT_MAX gives 0, not a clamped number. No sign is read, so "-5" gives 0.
        if (v > INT_MAX)
            return 0;
    }
    return any ? int(v) : 0;
}

bool IsBlankStr(const QString &text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

QString IntToStr2(int value)
{
    // Only 0 to 9 are padded, e.g. 7 gives "07"; negatives and values of 10 or more are printed as
    // they are.
    return (value >= 0 && value < 10) ? QLatin1Char('0') + QString::number(value)
                                      : QString::number(value);
}

int FloatIntPart(double value)
{
    // Takes the digits before the point of the plain text, e.g. 3.7 gives 3. A negative value
    // starts with '-', where StrToIntLead finds no digit and gives 0.
    return StrToIntLead(PlainNumberText(value));
}

double EvalSimpleExpr(const QString &text)
{
    auto isOperator = [](QChar c) {
        return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*')
               || c == QLatin1Char('/');
    };
    QVector<double> values;
    QVector<QChar> ops;
    qsizetype pieceStart = 0;
    // Scanning starts at index 1 so that a leading sign stays part of the first number. Each
    // operator closes a piece, which is read at amount places, and more than ten operators throw
    // std::domain_error.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isOperator(text[i]))
            continue;
        values.append(StrToFloatKind(dkAmount, text.mid(pieceStart, i - pieceStart)));
        ops.append(text[i]);
        pieceStart = i + 1;
        if (ops.size() > 10)
            throw std::domain_error("too many operators");
    }
    values.append(StrToFloatKind(dkAmount, text.mid(pieceStart)));
    // The first pass folds each '*' or '/' into the right-hand slot, zeroes its own slot, and
    // gives it the preceding operator. The second pass then only adds and subtracts from left to
    // right, e.g. "10-2*3" gives values 10, 0, 6 with ops '-', '-', which works out to 4.
    for (qsizetype k = 0; k < ops.size(); ++k) {
        if (ops[k] != QLatin1Char('*') && ops[k] != QLatin1Char('/'))
            continue;
        if (ops[k] == QLatin1Char('*')) {
            values[k + 1] = values[k] * values[k + 1];
        } else {
            // Division by zero also throws std::domain_error, so callers must be ready to catch
            // it.
            if (values[k + 1] == 0)
                throw std::domain_error("division by zero");
            values[k + 1] = values[k] / values[k + 1];
        }
        values[k] = 0;
        ops[k] = k == 0 ? QLatin1Char('+') : ops[k - 1];
    }
    for (qsizetype k = 0; k < ops.size(); ++k)
        values[k + 1] = ops[k] == QLatin1Char('+') ? values[k] + values[k + 1] : values[k] - values[k + 1];
    return values.last();
}

int IntMax(int a, int b)
{
    return a > b ? a : b;
}

int PriceKindMap(char direction, int value)
{
    // 'I' maps a position 0..5 to its code, e.g. 3 gives 5. 'O' maps a code back to its position
    // but searches positions 1..5 only, so code 4 gives 5 and code 1 gives 0. Any other direction
    // gives 0.
    static const int positionToCode[] = {1, 2, 3, 5, 6, 4};
    if (direction == 'I')
        return (value >= 0 && value <= 5) ? positionToCode[value] : 0;
    if (direction == 'O') {
        for (int pos = 1; pos <= 5; ++pos)
            if (positionToCode[pos] == value)
                return pos;
    }
    return 0;
}

// ---- Number format language ----------------------------------------------------------

namespace {

// One parsed section of a format. minInt counts the '0's before the point, maxDec counts every
// placeholder after it, and minDec is the position of the last '0' after it, so ".0#0" needs three
// places.
struct NumberSection {
    QString prefix, suffix;   // literals before the first and after the last placeholder
    int minInt = 0;           // '0' places before the point
    int minDec = 0, maxDec = 0;
    bool thousands = false;
    bool point = false;
    int expDigits = -1;       // -1: no exponent
    bool expPlus = false;
    bool any = false;         // holds a placeholder at all
};

QStringList SplitSections(const QString &format)
{
    // ';' splits sections except inside quotes, and the quotes stay in the text for ParseSection,
    // e.g. 0;"a;b" gives 0 and "a;b". A format without ';' gives one section.
    QStringList out{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.append(QString());
            continue;
        }
        out.last().append(c);
    }
    return out;
}

NumberSection ParseSection(const QString &s)
{
    NumberSection sec;
    bool seenPlaceholder = false, inDecimals = false;
    QString literal;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text is taken as literal, without its quotes; an unclosed quote runs to the
            // end of the section.
            const qsizetype end = s.indexOf(c, i + 1);
            literal += s.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // Literals seen before the first placeholder become the prefix. All later literals,
            // including any between placeholders, pile up in the suffix.
            if (!seenPlaceholder)
                sec.prefix = literal, literal.clear();
            seenPlaceholder = sec.any = true;
            if (inDecimals) {
                ++sec.maxDec;
                if (c == QLatin1Char('0'))
                    sec.minDec = sec.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++sec.minInt;
            }
        } else if (c == QLatin1Char('.') && !inDecimals && sec.expDigits < 0) {
            if (!seenPlaceholder)
                sec.prefix = literal, literal.clear();
            seenPlaceholder = sec.any = true;
            inDecimals = sec.point = true;
        } else if (c == QLatin1Char(',') && !inDecimals) {
            // A comma before the point groups thousands wherever it stands (",0.00").
            sec.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && seenPlaceholder && i + 1 < n
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            sec.expPlus = s[i + 1] == QLatin1Char('+');
            sec.expDigits = 0;
            i += 2;
            while (i < n && s[i] == QLatin1Char('0'))
                ++sec.expDigits, ++i;
            --i;
        } else {
            literal += c;
        }
    }
    // A section with no placeholder is all prefix, which FormatFloatText returns as it is.
    if (seenPlaceholder)
        sec.suffix = literal;
    else
        sec.prefix = literal;
    return sec;
}

QString GroupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits to its right, e.g.
        // "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// |value| laid out by one section, without sign.
QString LayoutNumber(const NumberSection &sec, double magnitude)
{
    int exponent = 0;
    if (sec.expDigits >= 0 && magnitude != 0) {
        // Mantissa with as many integer digits as the section shows (at least one).
        const int intDigits = qMax(1, sec.minInt);
        // The exponent leaves intDigits digits before the point, e.g. 12345 under "0.00E+00" gets
        // exponent 4 and mantissa 1.2345, rounded to 1.23. A mantissa that rounds up to
        // 10^intDigits (9.996 becoming 10.00) moves one more place.
        exponent = int(std::floor(std::log10(magnitude))) - (intDigits - 1);
        magnitude = RoundTo(magnitude / std::pow(10.0, exponent), sec.maxDec);
        if (magnitude >= std::pow(10.0, intDigits)) {
            ++exponent;
            magnitude = RoundTo(magnitude / 10, sec.maxDec);
        }
    }
    const QString fixed = FormatFixed(magnitude, sec.maxDec);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? fixed : fixed.left(dot);
    QString decPart = dot < 0 ? QString() : fixed.mid(dot + 1);
    // Trailing zeros are dropped down to minDec, and a zero integer part disappears when the
    // section has no '0' before the point, so "#.##" lays out 2 as "2" and 0.5 as ".5".
    while (decPart.size() > sec.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (sec.thousands)
        intPart = GroupThousands(intPart);
    QString out = intPart;
    if (!decPart.isEmpty())
        out += QLatin1Char('.') + decPart;
    if (sec.expDigits >= 0) {
        QString e = QString::number(std::abs(exponent));
        while (e.size() < sec.expDigits)
            e.prepend(QLatin1Char('0'));
        // The exponent gets '-' when negative, and '+' only when the format asked for 'E+'. The
        // letter is always written as 'E'.
        out += QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : (sec.expPlus ? QStringLiteral("+") : QString())) + e;
    }
    return out;
}

} // namespace

QString FormatFloatText(const QString &format, double value)
{
    if (format.isEmpty())
        return PlainNumberText(RoundTo(value, 15));
    const QStringList sections = SplitSections(format);
    const NumberSection first = ParseSection(sections[0]);
    // Rounding by the first section's places decides what counts as zero, so 0.004 under
    // 0.00;;"nil" shows "nil".
    const double rounded = RoundTo(value, first.maxDec);
    if (rounded == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        const NumberSection zero = ParseSection(sections[2]);
        return zero.prefix + (zero.any ? LayoutNumber(zero, 0) : QString()) + zero.suffix;
    }
    // The zero section is checked first, so a small negative that rounds to zero takes it. The
    // negative section lays out the magnitude without a sign; any sign or brackets must come from
    // its literals.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        const NumberSection neg = ParseSection(sections[1]);
        return neg.prefix + (neg.any ? LayoutNumber(neg, -value) : QString()) + neg.suffix;
    }
    if (!first.any)
        return first.prefix;
    // The sign comes from the rounded value, so -0.001 under "0.00" gives "0.00" without '-'. The
    // sign is placed before the prefix.
    const QString sign = rounded < 0 ? QStringLiteral("-") : QString();
    return sign + first.prefix + LayoutNumber(first, std::fabs(value)) + first.suffix;
}
