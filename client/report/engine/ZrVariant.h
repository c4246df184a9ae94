#pragma once
// The values report formulas compute with: empty, Null, Boolean, integer, double,
// date-time (days since 1899-12-30) and text. Arithmetic and comparison follow the rules
// of the formula language; a value that does not convert raises EZrError.
//
// Number and date texts use one fixed profile, whatever the machine's locale: "." is the
// decimal separator, dates read and write as "yyyy-MM-dd", times as "hh:mm:ss".

#include <QString>
#include <QVariant>
#include <stdexcept>

// An error of a report formula; the text is shown to the user.
class EZrError : public std::runtime_error
{
public:
    explicit EZrError(const QString &message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

class TZrVariant
{
public:
    enum TKind { vkEmpty, vkNull, vkBoolean, vkInteger, vkDouble, vkDateTime, vkString };

    TZrVariant() = default;
    TZrVariant(bool b) : m_kind(vkBoolean), m_int(b) {}
    TZrVariant(int i) : m_kind(vkInteger), m_int(i) {}
    TZrVariant(qint64 i) : m_kind(vkInteger), m_int(i) {}
    TZrVariant(double d) : m_kind(vkDouble), m_double(d) {}
    TZrVariant(const QString &s) : m_kind(vkString), m_text(s) {}
    TZrVariant(const char *s) : m_kind(vkString), m_text(QString::fromUtf8(s)) {}
    static TZrVariant Null();
    static TZrVariant DateTime(double days);
    // A data value: a null QVariant is Null; dates and times become date-time values.
    static TZrVariant FromQVariant(const QVariant &v);

    TKind Kind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == vkEmpty; }
    bool IsNull() const { return m_kind == vkNull; }
    bool IsText() const { return m_kind == vkString; }
    bool IsNumeric() const { return m_kind == vkInteger || m_kind == vkDouble || m_kind == vkDateTime; }

    // Conversions; each raises EZrError when the value does not convert. Empty reads as
    // 0, "" and False; Null as "" (text) and raises for numbers.
    QString ToText() const;
    double ToDouble() const;
    // Doubles round half to even; texts must be whole numbers.
    qint64 ToInteger() const;
    bool ToBoolean() const;
    double ToDateTime() const;
    QVariant ToQVariant() const;

    // Equality as the language's "=" sees it (Null equals only Null).
    bool operator==(const TZrVariant &other) const;
    bool operator!=(const TZrVariant &other) const { return !(*this == other); }

private:
    TKind m_kind = vkEmpty;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_text;
};

namespace ZrOps {
TZrVariant Add(const TZrVariant &x, const TZrVariant &y);
TZrVariant Subtract(const TZrVariant &x, const TZrVariant &y);
TZrVariant Multiply(const TZrVariant &x, const TZrVariant &y);
// Real quotient; a divisor equal to 0 gives integer 0.
TZrVariant Divide(const TZrVariant &x, const TZrVariant &y);
// Integer remainder; raises on a zero divisor.
TZrVariant Modulo(const TZrVariant &x, const TZrVariant &y);
TZrVariant Negate(const TZrVariant &x);
// <0, 0, >0; Null is below every other value; texts compare with numbers as numbers.
int Compare(const TZrVariant &x, const TZrVariant &y);
}

// The fixed text profile.
namespace ZrTexts {
// General number text with at most 15 significant digits ("0.1", "1E20").
QString FloatToText(double value);
// `count` GBK bytes of the text from byte position `from` (1 for the first byte; below 1
// counts as 1); a double-byte character that straddles either end is left out.
QString ByteCopy(const QString &text, qint64 from, qint64 count);
// A whole text read as a number ("." decimal point, exponent allowed, blanks around).
bool TextToFloat(const QString &text, double &value);
// "yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss" (the time left out at midnight).
QString DateToText(double days);
QString TimeToText(double days);
QString DateTimeToText(double days);
// Read "yyyy-M-d" (also with "/"), "h:m[:s]" and a date followed by a time; raise EZrError
// on a text that is no date or time.
double TextToDate(const QString &text);
double TextToTime(const QString &text);
double TextToDateTime(const QString &text);
}
