#pragma once
// An exact decimal number, as SQL Server's decimal, numeric and money keep amounts:
// a 64-bit count of units of 10^-scale. Server, wire and client data sets share it,
// so an amount is never a binary double on its way from the database to a field.

#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>
#include <stdexcept>

// SQL Server's message 8115, raised when a value does not fit.
class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow() : std::overflow_error("Arithmetic overflow error converting expression to data type numeric.") {}
};

class Decimal {
public:
    static constexpr int kMaxScale = 18;
    static constexpr int kMoneyScale = 4;

    Decimal() = default;
    // units / 10^scale; scale 0 to 18.
    Decimal(qint64 units, int scale);

    // "-12.50", "+3", ".5", "7." (blanks around allowed); the scale is the number of
    // digits after the point. Nothing for anything else, or a value out of range.
    static std::optional<Decimal> parse(QStringView text);
    // The decimal that the double stands for (its shortest round-trip text), at `scale`
    // places, half away from zero. Throws DecimalOverflow when out of range or not finite.
    static Decimal fromDouble(double value, int scale);
    // The same at the places its shortest text has (0.1 -> 0.1, 2.50 -> 2.5, at most 18).
    static Decimal fromDouble(double value);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    double toDouble() const;
    // Every digit of the scale: "1234.50", "-0.50", "3".
    QString toString() const;
    // Without trailing zeros after the point: "1234.5", "3".
    QString toShortString() const;

    // At another scale: half away from zero (or cut towards zero when `truncate`).
    Decimal rescaled(int scale, bool truncate = false) const;

    Decimal operator-() const;
    // Sums and differences at the larger scale, products at the sum of the scales (at
    // most 18: rounded beyond); throw DecimalOverflow when the result does not fit.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // a / b at `scale` places, cut towards zero (SQL Server's decimal division) or
    // rounded half away from zero (its money division). Throws std::domain_error on b = 0.
    static Decimal divide(const Decimal &a, const Decimal &b, int scale, bool truncate);

    // Equal values compare equal whatever their scales: 1.5 == 1.50.
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) { return compare(a, b) <=> 0; }

    // Registers the QVariant conversions to double and text (done once at start-up;
    // calling it again is harmless).
    static void registerMetaType();

private:
    static int compare(const Decimal &a, const Decimal &b);
    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)

namespace decimal {
// Arithmetic on raw scaled integers, shared by the SQL functions of the server.
// units * 10^(to - from), rounded half away from zero (or cut) when to < from.
qint64 rescale(qint64 units, int from, int to, bool truncate = false);
// (a * b) scaled from scale `from` down (or up) to `to`.
qint64 multiply(qint64 a, qint64 b, int from, int to);
// a / b where a has scale `aScale`, b `bScale`, the quotient `to`.
qint64 divide(qint64 a, int aScale, qint64 b, int bScale, int to, bool truncate);
qint64 pow10(int n);
} // namespace decimal
