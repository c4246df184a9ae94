/*
 * Evaluates one spreadsheet-style formula to a double. CalcExpression strips spaces and lowercases
 * ASCII letters, then a Parser scans tokens on demand and computes by recursive descent as it
 * parses. Precedence runs lowest first: bitwise or/xor/and, comparisons, addition, multiplication,
 * prefix operators, a single power, then numbers, brackets, constants and calls. The statement
 * functions SY, XJLL and ZCFZ are answered by hooks held on the TStatementFormula. Every
 * arithmetic fault, syntax error or unknown name is thrown as ECalculate carrying its message.
 */
#include "StatementFormula.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

// The message is kept both as a QString and as the std::runtime_error text.
ECalculate::ECalculate(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QString RemoveSpaces(const QString &text)
{
    // Only U+0020 is removed; tabs and full-width spaces stay.
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

namespace {

// Texts of the arithmetic faults.
const QString kInvalidOperation = QStringLiteral("Invalid floating point operation");
const QString kOverflow = QStringLiteral("Floating point overflow");
const QString kIntegerDivideByZero = QStringLiteral("Division by zero");

// Longer names are cut at this length, and NamePrimary then rejects them.
constexpr int kMaxNameLength = 32;
// Deeper nesting of brackets and prefix operators than any statement needs would only
// exhaust the stack.
constexpr int kMaxNesting = 512;

enum class Tok {
    End, Number, Name, LParen, RParen, Comma, Semicolon, Assign, Power, Mul, Div, Mod, Percent,
    Plus, Minus, BitNot, Not, Less, LessEq, Equal, NotEqual, GreaterEq, Greater, BitOr, BitXor,
    BitAnd, Error
};

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Arithmetic results pass through here: NaN reports an invalid operation and an infinity an
// overflow.
double Checked(double v)
{
    if (std::isnan(v))
        throw ECalculate(kInvalidOperation);
    if (std::isinf(v))
        throw ECalculate(kOverflow);
    return v;
}

std::int64_t ToInt64(double v)
{
    // The value is truncated toward zero; NaN fails both comparisons and is refused too.
    const double t = std::trunc(v);
    // 2^63 is exactly representable; every double below it in magnitude fits.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        throw ECalculate(kInvalidOperation);
    return static_cast<std::int64_t>(t);
}

double ToInt32Range(double v)
{
    // ceil and floor results must fit a 32-bit int; the negated comparison also refuses NaN.
    if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()))
        throw ECalculate(kInvalidOperation);
    return v;
}

double Logarithm(double x, double (*log)(double))
{
    // Zero and negative arguments are refused before the library call, each with its own message.
    if (x == 0)
        throw ECalculate(kCalcLogOfZero);
    if (x < 0)
        throw ECalculate(kInvalidOperation);
    return log(x);
}

constexpr double kPi = std::numbers::pi;

struct OneArgFunction {
    const char16_t *name;
    double (*apply)(double);
};

// Functions of one argument, matched by lowercase name after NamePrimary has parsed the argument.
// round uses std::nearbyint, which under the default rounding mode sends halves to the even
// neighbour (round(2.5) = 2); sgn maps negatives to 0, unlike sign, and xsgn clamps negatives to
// 0.
const std::array<OneArgFunction, 31> kFunctions = {{
    {u"abs", [](double x) { return std::fabs(x); }},
    {u"sqr", [](double x) { return x * x; }},
    {u"sqrt", [](double x) {
         // A negative root gets its own error rather than NaN.
         if (x < 0)
             throw ECalculate(kCalcNegativeRoot);
         return std::sqrt(x);
     }},
    {u"round", [](double x) { return double(ToInt64(std::nearbyint(x))); }},
    {u"trunc", [](double x) { return double(ToInt64(x)); }},
    {u"int", [](double x) { return std::trunc(x); }},
    {u"frac", [](double x) { return x - std::trunc(x); }},
    {u"sin", [](double x) { return std::sin(x); }},
    {u"cos", [](double x) { return std::cos(x); }},
    {u"tan", [](double x) { return std::tan(x); }},
    {u"asin", [](double x) { return std::asin(x); }},
    {u"acos", [](double x) { return std::acos(x); }},
    {u"atan", [](double x) { return std::atan(x); }},
    {u"sinh", [](double x) { return std::sinh(x); }},
    {u"asinh", [](double x) { return std::asinh(x); }},
    {u"ln", [](double x) { return Logarithm(x, [](double v) { return std::log(v); }); }},
    {u"log10", [](double x) { return Logarithm(x, [](double v) { return std::log10(v); }); }},
    {u"log2", [](double x) { return Logarithm(x, [](double v) { return std::log2(v); }); }},
    {u"exp", [](double x) { return std::exp(x); }},
    {u"lnxp1", [](double x) {
         // Below -1 the argument is refused; at -1 itself the result is infinite and Checked
         // reports an overflow.
         if (x < -1)
             throw ECalculate(kInvalidOperation);
         return std::log1p(x);
     }},
    {u"sign", [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : x; }},
    {u"sgn", [](double x) { return x > 0 ? 1.0 : x < 0 ? 0.0 : x; }},
    {u"xsgn", [](double x) { return x < 0 ? 0.0 : x; }},
    {u"ceil", [](double x) { return ToInt32Range(std::ceil(x)); }},
    {u"floor", [](double x) { return ToInt32Range(std::floor(x)); }},
    {u"degtorad", [](double x) { return x * kPi / 180; }},
    {u"radtodeg", [](double x) { return x * 180 / kPi; }},
    {u"gradtorad", [](double x) { return x * kPi / 200; }},
    {u"radtograd", [](double x) { return x * 200 / kPi; }},
    {u"cycletorad", [](double x) { return x * 2 * kPi; }},
    {u"radtocycle", [](double x) { return x / (2 * kPi); }},
}};

// items lists the accepted item words, ended by the first null entry; model is the syntax hint
// appended to a syntax error; hook points at the TStatementFormula member that answers the call.
struct StatementFunction {
    const char16_t *name;
    std::array<const char16_t *, 6> items;
    const char16_t *model;
    TStatementFunctionHook TStatementFormula::*hook;
};

// An item word must be written exactly as here, directly before the closing bracket.
const std::array<StatementFunction, 3> kStatementFunctions = {{
    {u"sy", {u"本期借方累计", u"本期贷方累计", u"本年借方累计", u"本年贷方累计"},
     u"正确语法：=..+SY(101,本期借方累计)+..", &TStatementFormula::OnCalcSY},
    {u"xjll", {u"流入", u"流出", u"期初借方", u"期初贷方", u"期末借方", u"期末贷方"},
     u"正确语法：=..+XJLL(101,流入)+..", &TStatementFormula::OnCalcXJLL},
    {u"zcfz", {u"期初借方", u"期初贷方", u"期末借方", u"期末贷方"},
     u"正确语法：=..+ZCFZ(101,期初借方)+..", &TStatementFormula::OnCalcZCFZ},
}};

// Recursive descent over one formula, computing as it goes.
class Parser
{
public:
    // s_ is the prepared text, with spaces removed and ASCII lowercased.
    Parser(const QString &text, const TStatementFormula &owner) : s_(text), owner_(owner) {}

    double Evaluate()
    {
        // Semicolons separate expressions; each is evaluated and the last one's value is returned,
        // so "1;2" gives 2.
        Next();
        double v = BitLevel();
        while (tok_ == Tok::Semicolon) {
            Next();
            v = BitLevel();
        }
        // A trailing comma also ends the formula; any other leftover token is a syntax error.
        if (tok_ != Tok::End && tok_ != Tok::Comma)
            throw ECalculate(kCalcSyntaxError);
        return v;
    }

private:
    // Reading past the end yields NUL, which the scanner treats as the end of text, so no
    // look-ahead goes out of range.
    QChar At(qsizetype i) const { return i < s_.size() ? s_.at(i) : QChar(0); }

    void Next()
    {
        // Control characters and spaces between tokens are skipped.
        while (At(pos_) != QChar(0) && At(pos_).unicode() <= 32)
            ++pos_;
        const QChar c = At(pos_);
        if (c == QChar(0)) {
            tok_ = Tok::End;
            return;
        }
        // A number starts with a digit or "$"; a failed scan becomes an Error token, which the
        // grammar rejects where it appears.
        if (IsDigit(c) || c == QLatin1Char('$')) {
            tok_ = ScanNumber() ? Tok::Number : Tok::Error;
            return;
        }
        if (IsLetter(c) || c == QLatin1Char('_')) {
            // A name starts with a letter or underscore and continues with letters and digits
            // only, up to 32 characters; nameCut_ records that more name characters follow.
            const qsizetype start = pos_++;
            while (pos_ - start < kMaxNameLength && (IsLetter(At(pos_)) || IsDigit(At(pos_))))
                ++pos_;
            name_ = s_.mid(start, pos_ - start);
            nameCut_ = IsLetter(At(pos_)) || IsDigit(At(pos_));
            tok_ = Tok::Name;
            return;
        }
        // follows consumes a second character only when it matches, so "==" is Equal while "=" is
        // Assign, "**" is power, "%%" is percent-of, and "<>", "><" and "!=" all mean not equal.
        ++pos_;
        const auto follows = [this](char16_t next) {
            if (At(pos_) != QChar(next))
                return false;
            ++pos_;
            return true;
        };
        switch (c.unicode()) {
        case '(': tok_ = Tok::LParen; break;
        case ')': tok_ = Tok::RParen; break;
        case ',': tok_ = Tok::Comma; break;
        case ';': tok_ = Tok::Semicolon; break;
        case '=': tok_ = follows('=') ? Tok::Equal : Tok::Assign; break;
        case '*': tok_ = follows('*') ? Tok::Power : Tok::Mul; break;
        case '/': tok_ = Tok::Div; break;
        case '%': tok_ = follows('%') ? Tok::Percent : Tok::Mod; break;
        case '+': tok_ = Tok::Plus; break;
        case '-': tok_ = Tok::Minus; break;
        case '~': tok_ = Tok::BitNot; break;
        case '!': tok_ = follows('=') ? Tok::NotEqual : Tok::Not; break;
        case '<':
            tok_ = follows('=') ? Tok::LessEq : follows('>') ? Tok::NotEqual : Tok::Less;
            break;
        case '>':
            tok_ = follows('=') ? Tok::GreaterEq : follows('<') ? Tok::NotEqual : Tok::Greater;
            break;
        case '|': tok_ = Tok::BitOr; break;
        case '^': tok_ = Tok::BitXor; break;
        case '&': tok_ = Tok::BitAnd; break;
        default: tok_ = Tok::Error; break;
        }
    }

    // Reads a run of hex digits into number_; false when there is none.
    bool ScanHexDigits()
    {
        const qsizetype start = pos_;
        double v = 0;
        // Example: "ff" accumulates 15, then 255.
        for (int d; (d = HexDigit(At(pos_))) >= 0; ++pos_)
            v = v * 16 + d;
        number_ = v;
        return pos_ > start;
    }

    bool HexEnd() const
    {
        // A hex number directly followed by g or h is refused, so "$ffh" is an error.
        const QChar c = At(pos_).toLower();
        return c != QLatin1Char('g') && c != QLatin1Char('h');
    }

    qsizetype DigitRun()
    {
        const qsizetype start = pos_;
        while (IsDigit(At(pos_)))
            ++pos_;
        return pos_ - start;
    }

    bool ScanNumber()
    {
        // "$1f" is hex 31.
        if (At(pos_) == QLatin1Char('$')) {
            ++pos_;
            return ScanHexDigits() && HexEnd();
        }
        // Digits and hex letters closed by "h": 0FFh.
        qsizetype end = pos_;
        // The look-ahead runs over hex digits without consuming them; a following "h" makes the
        // whole run hex, so "0ffh" gives 255 and "12h" gives 18. This test comes before the 0x and
        // 0b prefixes.
        while (HexDigit(At(end)) >= 0)
            ++end;
        if (At(end).toLower() == QLatin1Char('h')) {
            ScanHexDigits();
            ++pos_;
            return true;
        }
        const QChar second = At(pos_ + 1).toLower();
        // "0x1f" gives 31; the digits must not be followed by g or h.
        if (At(pos_) == QLatin1Char('0') && second == QLatin1Char('x')) {
            pos_ += 2;
            return ScanHexDigits() && HexEnd();
        }
        // "0b101" gives 5; a prefix with no binary digit after it fails.
        if (At(pos_) == QLatin1Char('0') && second == QLatin1Char('b')) {
            pos_ += 2;
            double v = 0;
            const qsizetype start = pos_;
            for (; At(pos_) == QLatin1Char('0') || At(pos_) == QLatin1Char('1'); ++pos_)
                v = v * 2 + (At(pos_) == QLatin1Char('1'));
            number_ = v;
            return pos_ > start;
        }
        return ScanDecimal();
    }

    double DigitsValue(qsizetype start, qsizetype count) const
    {
        double v = 0;
        for (qsizetype i = start; i < start + count; ++i)
            v = v * 10 + (s_.at(i).unicode() - '0');
        return v;
    }

    bool ScanDecimal()
    {
        const qsizetype start = pos_;
        const qsizetype intDigits = DigitRun();
        // A backtick after the integer digits starts a degrees-minutes-seconds angle.
        if (At(pos_) == QLatin1Char('`'))
            return ScanDegrees(DigitsValue(start, intDigits));
        if (HexDigit(At(pos_)) >= 0) // 12E3 and 1F: hex letters without the closing "h"
            return false;
        std::string text = s_.mid(start, intDigits).toStdString();
        // The fraction is optional, and "1." is read as "1.0"; an exponent is accepted only after
        // the dot, as in "1.5e3" = 1500, and an exponent with no digit fails the number.
        if (At(pos_) == QLatin1Char('.')) {
            ++pos_;
            const qsizetype fracStart = pos_;
            const qsizetype fracDigits = DigitRun();
            text += '.' + (fracDigits ? s_.mid(fracStart, fracDigits).toStdString() : std::string("0"));
            if (At(pos_).toLower() == QLatin1Char('e')) {
                ++pos_;
                std::string exponent;
                if (At(pos_) == QLatin1Char('+') || At(pos_) == QLatin1Char('-'))
                    exponent += char(s_.at(pos_++).unicode());
                const qsizetype expStart = pos_;
                if (!DigitRun())
                    return false;
                text += 'e' + exponent + s_.mid(expStart, pos_ - expStart).toStdString();
            }
        }
        double v = 0;
        // from_chars parses the assembled ASCII text without regard to locale.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec == std::errc::result_out_of_range && v != 0)
            throw ECalculate(kOverflow);
        number_ = v;
        return true;
    }

    // Degrees, then minutes after the accent, then seconds after a second accent.
    bool ScanDegrees(double degrees)
    {
        // Example: "30`15`36" is 30 + 15/60 + 36/3600 = 30.26 degrees, returned in radians;
        // positive angles are reduced below one full turn, so "360`" gives 0 and "450`" gives
        // pi/2.
        ++pos_;
        qsizetype start = pos_;
        const double minutes = DigitsValue(start, DigitRun());
        double seconds = 0;
        if (At(pos_) == QLatin1Char('`')) {
            start = ++pos_;
            seconds = DigitsValue(start, DigitRun());
        }
        double x = (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
        if (x > 0)
            x -= 2 * kPi * std::trunc(x / (2 * kPi));
        number_ = Checked(x);
        return true;
    }

    static ECalculate Undefined(const QString &name)
    {
        return ECalculate(kCalcInvalidFormula + QStringLiteral(" \"") + name + QStringLiteral("\"."));
    }

    // All three bitwise operators share one level and apply left to right on operands truncated to
    // 64-bit integers: 6|3 = 7, 6^3 = 5, 6&3 = 2, 2.9|0 = 2.
    double BitLevel()
    {
        double v = Comparison();
        for (;;) {
            const Tok op = tok_;
            if (op != Tok::BitOr && op != Tok::BitXor && op != Tok::BitAnd)
                return v;
            Next();
            const std::int64_t a = ToInt64(v), b = ToInt64(Comparison());
            v = double(op == Tok::BitOr ? (a | b) : op == Tok::BitXor ? (a ^ b) : (a & b));
        }
    }

    double Comparison()
    {
        double v = Sum();
        for (;;) {
            const Tok op = tok_;
            // Relies on Less through Greater being consecutive in Tok. A comparison yields 1 or 0
            // and chains left to right, so 3>2>1 is 1>1, which is 0.
            if (op < Tok::Less || op > Tok::Greater)
                return v;
            Next();
            const double b = Sum();
            bool r = false;
            switch (op) {
            case Tok::Less: r = v < b; break;
            case Tok::LessEq: r = v <= b; break;
            case Tok::Equal: r = v == b; break;
            case Tok::NotEqual: r = v != b; break;
            case Tok::GreaterEq: r = v >= b; break;
            default: r = v > b; break;
            }
            v = r ? 1 : 0;
        }
    }

    double Sum()
    {
        double v = Product();
        while (tok_ == Tok::Plus || tok_ == Tok::Minus) {
            const bool plus = tok_ == Tok::Plus;
            Next();
            const double b = Product();
            // Each sum is checked, so adding past the double range throws an overflow.
            v = Checked(plus ? v + b : v - b);
        }
        return v;
    }

    double Product()
    {
        double v = Prefix();
        for (;;) {
            const Tok op = tok_;
            if (op != Tok::Mul && op != Tok::Div && op != Tok::Mod && op != Tok::Percent)
                return v;
            Next();
            const double b = Prefix();
            if (op == Tok::Mul) {
                v = Checked(v * b);
            } else if (op == Tok::Div) {
                // Division by zero is caught before dividing.
                if (b == 0)
                    throw ECalculate(kCalcDivideByZero);
                v = Checked(v / b);
            } else if (op == Tok::Percent) {
                // Percent-of gives v times b over 100, so 200%%15 = 30.
                v = Checked(v * b / 100);
            } else {
                // Mod works on operands truncated to 64-bit integers.
                v = Remainder(ToInt64(v), ToInt64(b));
            }
        }
    }

    // (a + b) mod b, the mod taking the sign of its left side: -1 % 3 = 2, -4 % 3 = -1.
    static double Remainder(std::int64_t a, std::int64_t b)
    {
        if (b == 0)
            throw ECalculate(kIntegerDivideByZero);
        // x mod -1 is 0 for every x, and returning early avoids INT64_MIN % -1, which C++ leaves
        // undefined.
        if (b == -1)
            return 0;
        // The addition wraps through unsigned arithmetic instead of overflowing, and % then keeps
        // the sign of the sum: 7 % 3 computes 10 % 3 = 1.
        const auto sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
        return double(sum % b);
    }

    double Prefix()
    {
        // Each prefix level counts toward kMaxNesting; Leave decrements on every exit, a throw
        // included.
        if (++nesting_ > kMaxNesting)
            throw ECalculate(kCalcSyntaxError);
        struct Leave {
            int &nesting;
            ~Leave() { --nesting; }
        } leave{nesting_};
        switch (tok_) {
        case Tok::BitNot:
            Next();
            return double(~ToInt64(Prefix()));
        case Tok::Not:
            Next();
            // Logical not looks only at the low byte of the integer: !1 = 0, !0 = 1, !2 = 1, and
            // !257 = 0 because its low byte is 1.
            return (static_cast<std::uint64_t>(ToInt64(Prefix())) & 0xFF) == 1 ? 0 : 1;
        case Tok::Plus:
            Next();
            return Prefix();
        case Tok::Minus:
            Next();
            // A sign applies to a whole power: -2**2 is -(2**2) = -4.
            return -Prefix();
        default:
            return Power();
        }
    }

    double Power()
    {
        // Power takes a single Primary on each side, so it does not chain and its exponent cannot
        // carry a sign: 2**-1 is a syntax error.
        const double base = Primary();
        if (tok_ != Tok::Power)
            return base;
        Next();
        const double exponent = Primary();
        // Any power of zero is 1 here, 0**5 included; a negative base is refused because the
        // result is computed as exp(exponent × ln base), so 2**3 comes out as approximately 8.
        if (base == 0)
            return 1;
        if (base < 0)
            throw ECalculate(kInvalidOperation);
        return Checked(std::exp(exponent * std::log(base)));
    }

    double Primary()
    {
        switch (tok_) {
        case Tok::LParen: {
            Next();
            // Brackets restart at the lowest level, so every operator is allowed inside them.
            const double v = BitLevel();
            if (tok_ != Tok::RParen)
                throw ECalculate(kCalcSyntaxError);
            Next();
            return v;
        }
        case Tok::Number: {
            const double v = number_;
            Next();
            return v;
        }
        case Tok::Name:
            return NamePrimary();
        default:
            throw ECalculate(kCalcSyntaxError);
        }
    }

    double NamePrimary()
    {
        const QString name = name_;
        const bool cut = nameCut_;
        Next();
        // A name followed by a bracket is a call. Statement functions are checked first and read
        // their own arguments; for the other functions the argument is parsed before the name is
        // looked up, so an error in the argument is reported ahead of an unknown name.
        if (tok_ == Tok::LParen) {
            for (const StatementFunction &f : kStatementFunctions)
                if (name == QStringView(f.name))
                    return CallStatementFunction(f);
            Next();
            const double x = BitLevel();
            for (const OneArgFunction &f : kFunctions) {
                if (name == QStringView(f.name)) {
                    if (tok_ != Tok::RParen)
                        throw ECalculate(kCalcSyntaxError);
                    Next();
                    return Checked(f.apply(x));
                }
            }
            throw Undefined(name);
        }
        if (tok_ == Tok::Assign) { // the language has no variables
            // The right side is still parsed, so a syntax error there is reported instead of the
            // undefined name.
            Next();
            BitLevel();
            throw Undefined(name);
        }
        // A name cut at its 32nd character leaves its rest as an unexpected token.
        if (cut)
            throw ECalculate(kCalcSyntaxError);
        // Only pi and e are known constants.
        if (name == QLatin1String("pi"))
            return kPi;
        if (name == QLatin1String("e"))
            return std::numbers::e;
        throw Undefined(name);
    }

    // NAME "(" digits "," item-word ")"; the code and item are read straight from the text.
    double CallStatementFunction(const StatementFunction &f)
    {
        // pos_ stands just after the opening bracket, so the code is the run of digits there:
        // ZCFZ(1001,期初借方) gives code "1001". A code holding anything but digits fails at the comma
        // test.
        const qsizetype codeStart = pos_;
        const QString code = s_.mid(codeStart, DigitRun());
        if (code.isEmpty())
            throw ECalculate(kCalcSyntaxError);
        Next();
        if (tok_ != Tok::Comma)
            throw ECalculate(kCalcSyntaxError);
        QString item;
        // Each accepted word is tried against the text after the comma and must be followed
        // directly by ")"; the first match wins.
        for (const char16_t *word : f.items) {
            if (!word)
                break;
            const QStringView w(word);
            if (QStringView(s_).mid(pos_).startsWith(w) && At(pos_ + w.size()) == QLatin1Char(')')) {
                item = w.toString();
                break;
            }
        }
        if (item.isEmpty())
            throw ECalculate(kCalcSyntaxError + QStringLiteral("\r\n") + QStringView(f.model).toString());
        // Skips the item word and its closing bracket, then reads the next token.
        pos_ += item.size() + 1;
        Next();
        const TStatementFunctionHook &hook = owner_.*f.hook;
        // A function whose hook is not set counts as an undefined name.
        if (!hook)
            throw Undefined(QStringView(f.name).toString());
        double value = 0;
        // A hook returning false means the item word does not apply, and the call reads 0 whatever
        // value holds.
        if (!hook(value, code, item))
            return 0;
        return value;
    }

    const QString s_;
    const TStatementFormula &owner_;
    qsizetype pos_ = 0;
    Tok tok_ = Tok::End;
    double number_ = 0;
    QString name_;
    bool nameCut_ = false;
    int nesting_ = 0;
};

QString AsciiLower(const QString &text)
{
    QString result = text;
    // Only A–Z change, so the Chinese item words stay exactly as written.
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return result;
}

} // namespace

bool TStatementFormula::CalcExpression(const QString &text, double &value) const
{
    // An empty or all-space text returns false with value 0; otherwise the result is stored and
    // true returned, while faults propagate as ECalculate.
    value = 0;
    const QString prepared = AsciiLower(RemoveSpaces(text));
    if (prepared.isEmpty())
        return false;
    value = Parser(prepared, *this).Evaluate();
    return true;
}
