/*
 * Turns an amount into Chinese capital-numeral money text. Both overloads reduce the amount to a
 * non-negative whole number of fen, written as decimal digits, plus a sign. CapitalText reads the
 * yuan digits in one pass and then appends jiao and fen. ZrMoneyToCapitalDigits instead maps each
 * fen digit to its numeral, one per form box.
 */
#include "ZrCapitalMoney.h"

#include "NumberRoutines.h"

#include <cmath>

namespace {

const QString Numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Whole number of fen of |amount|, as digits; empty when out of range.
QString FenDigits(double amount)
{
    // Scaling after rounding gives a whole count of fen for llround. The 1e18 fen bound fits a
    // qint64 and matches the 18-digit limit in CapitalText.
    const double fen = std::fabs(RoundTo(amount, 2)) * 100;
    if (!std::isfinite(fen) || fen >= 1e18)
        return QString();
    return QString::number(qint64(std::llround(fen)));
}

// The capital text of a whole number of fen, given as digits.
QString CapitalText(QString digits, bool negative)
{
    if (digits.isEmpty() || digits.size() > 18)
        return QString();
    // Padding to three digits leaves at least one yuan digit. For 0.05, "5" becomes "005", so
    // whole is "0", jiao is 0 and fen is 5, and the result is 伍分.
    digits = digits.rightJustified(3, QLatin1Char('0'));
    const QString whole = digits.left(digits.size() - 2);
    const int jiao = digits.at(digits.size() - 2).digitValue();
    const int fen = digits.at(digits.size() - 1).digitValue();

    static const QString places[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    static const QString groups[4] = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万")};
    QString text;
    bool pendingZero = false;
    bool groupHasDigit = false;
    const int n = int(whole.size());
    for (int i = 0; i < n; ++i) {
        const int place = n - 1 - i;   // 0 for 元
        const int d = whole.at(i).digitValue();
        if (d == 0) {
            // A zero turns into 零 only when a later nonzero digit follows, and never before the
            // first digit; 1005 gives 壹仟零伍.
            pendingZero = !text.isEmpty();
        } else {
            if (pendingZero)
                text += Numerals.at(0);
            text += Numerals.at(d) + places[place % 4];
            pendingZero = false;
            groupHasDigit = true;
        }
        // At each group end (places 4, 8 and 12) the group word is added only if the group had a
        // nonzero digit. So 100000001 gives 壹亿零壹元整, with no 万.
        if (place % 4 == 0 && place > 0) {
            if (groupHasDigit) {
                text += groups[place / 4];
                // 万亿 with an empty 亿 group still names the 亿.
                if (place == 12 && whole.mid(n - 12, 4) == QLatin1String("0000"))
                    text += groups[2];
            }
            groupHasDigit = false;
        }
    }
    const bool hasWhole = !text.isEmpty();
    if (hasWhole)
        text += QStringLiteral("元");
    if (jiao == 0 && fen == 0)
        text += hasWhole ? QStringLiteral("整") : QStringLiteral("零元整");
    else {
        if (jiao != 0)
            text += Numerals.at(jiao) + QStringLiteral("角");
        else if (hasWhole)
            text += Numerals.at(0);
        if (fen != 0)
            text += Numerals.at(fen) + QStringLiteral("分");
    }
    if (negative && (hasWhole || jiao || fen))
        text.prepend(QStringLiteral("负"));
    return text;
}

} // namespace

QString ZrCapitalMoney(double amount) { return CapitalText(FenDigits(amount), amount < 0); }

QString ZrCapitalMoney(const Decimal &amount)
{
    const qint64 fen = amount.rescaled(2).units();
    return CapitalText(QString::number(fen < 0 ? -fen : fen), fen < 0);
}

QString ZrMoneyToCapitalDigits(double amount, const QString &spacing)
{
    if (!(amount > 0))
        return QString();
    const double fen = std::floor(amount * 100 + 0.5);
    if (!std::isfinite(fen) || fen >= 1e18)
        return QString();
    QString text;
    for (const QChar c : QString::number(qint64(fen)))
        text += Numerals.at(c.digitValue()) + spacing;
    return text;
}
