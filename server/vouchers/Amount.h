#pragma once
// An exact amount in ten-thousandths, the scale amounts travel and are stored with.
// Sums and comparisons are integer arithmetic, never binary floating point.

#include <QString>
#include <QVariant>
#include <cmath>

namespace server {

class Amount {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Amount() = default;
    static constexpr Amount fromUnits(qint64 units) { return Amount(units); }
    // A value that arrived as a binary double (the client's four-decimal amounts) or as
    // a stored MONEY value: the nearest ten-thousandth.
    static Amount fromDouble(double value) { return Amount(std::llround(value * double(kScale))); }
    static Amount fromVariant(const QVariant &value)
    {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return Amount(value.toLongLong() * kScale);
        return fromDouble(value.toDouble());
    }

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kScale); }
    bool isZero() const { return m_units == 0; }

    Amount operator+(Amount other) const { return Amount(m_units + other.m_units); }
    Amount operator-(Amount other) const { return Amount(m_units - other.m_units); }
    Amount operator-() const { return Amount(-m_units); }
    Amount &operator+=(Amount other) { m_units += other.m_units; return *this; }
    auto operator<=>(const Amount &) const = default;

private:
    constexpr explicit Amount(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace server
