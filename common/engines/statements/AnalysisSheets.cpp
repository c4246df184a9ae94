/*
 * Reads the analysis definition text line by line into report items and sheets, throwing with the
 * line number at the first malformed line. TAnalysisFormula evaluates a sheet line's formula by
 * rewriting its text. The innermost parentheses are replaced by their value first. Within a text
 * without parentheses, "*" and "/" are applied before "+" and "#", each step replaced by its
 * rounded result. The zero-denominator value is passed straight out from any step. Operands
 * beginning with D or C go to OnOperand; anything else is read as a leading number.
 */
#include "AnalysisSheets.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

[[noreturn]] void unreadable(int line, const QString &why)
{
    throw std::runtime_error(QStringLiteral("analysis sheets, line %1: %2").arg(line).arg(why).toStdString());
}

int kindOfStatement(const QString &name)
{
    if (name == QStringLiteral("资产负债表"))
        return -1;
    if (name == QStringLiteral("利润表"))
        return -2;
    if (name == QStringLiteral("现金流量表"))
        return -3;
    // Any other name gives 0, which the item check rejects.
    return 0;
}

QStringList fields(const QString &rest)
{
    // Empty fields are kept, so a missing middle field still shifts nothing and fails its own
    // check.
    QStringList parts = rest.split(u'|');
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

bool isOperator(QChar c)
{
    // "-" is left out so it stays with a number as its sign, including the sign of a negative
    // intermediate result.
    return c == u'*' || c == u'/' || c == u'+' || c == u'#';
}

} // namespace

AnalysisDefinitionFile ReadAnalysisDefinitions(const QString &text)
{
    static const QRegularExpression cellName(QStringLiteral("^[A-Z][1-9][0-9]*$"));
    static const QStringList itemKinds{QStringLiteral("期末"), QStringLiteral("期初"), QStringLiteral("本月数"),
                                       QStringLiteral("上月数")};
    AnalysisDefinitionFile file;
    // Only LF splits lines; a trailing CR goes with trimmed.
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString content = lines[i].trimmed();
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        // With no space, left(-1) gives the whole content as the word and the rest is empty.
        const qsizetype space = content.indexOf(u' ');
        const QString word = content.left(space);
        const QString rest = space < 0 ? QString() : content.mid(space + 1).trimmed();
        if (word == QLatin1String("item")) {
            const QStringList f = fields(rest);
            bool ok = false;
            // value() gives empty strings for absent fields, so the item can be built before the
            // field count is checked.
            AnalysisItemDefinition item{f.value(0).toInt(&ok), kindOfStatement(f.value(1)), f.value(2), f.value(3), f.value(4)};
            // The cell must be one capital letter and a row without a leading zero, such as "D32";
            // the number must lie in 1 to 999.
            if (f.size() != 5 || !ok || item.number < 1 || item.number > 999 || item.kind == 0
                || !cellName.match(item.cell).hasMatch() || !itemKinds.contains(item.itemKind) || item.name.isEmpty())
                unreadable(line, QStringLiteral("an item is: number | statement | cell | 期末/期初/本月数/上月数 | name"));
            file.items.append(item);
        } else if (word == QLatin1String("sheet")) {
            const qsizetype blank = rest.indexOf(u' ');
            bool ok = false;
            const int sheet = rest.left(blank).toInt(&ok);
            // A sheet line without a blank is rejected, since left(-1) would otherwise read the
            // whole rest as the number.
            if (!ok || sheet > -1 || sheet < -10 || blank < 0)
                unreadable(line, QStringLiteral("a sheet is: number (-1 to -10) name"));
            // The sheet starts with no lines; later title and line entries append to the last
            // sheet read.
            file.sheets.append({sheet, rest.mid(blank + 1).trimmed(), {}});
        } else if (word == QLatin1String("title") || word == QLatin1String("line")) {
            if (file.sheets.isEmpty())
                unreadable(line, QStringLiteral("a line before its sheet"));
            AnalysisLineDefinition l;
            if (word == QLatin1String("title")) {
                // A title keeps the whole rest as its shown text and has no formula.
                l.item = rest;
                l.title = true;
            } else {
                const QStringList f = fields(rest);
                const QString pass = f.value(3);
                if (f.size() != 4 || f[0].isEmpty() || f[1].isEmpty()
                    || (f[2] != QStringLiteral("百分比") && f[2] != QStringLiteral("数值"))
                    || (pass != QLatin1String("1") && pass != QLatin1String("2") && pass != QLatin1String("12")))
                    unreadable(line, QStringLiteral("a line is: name | formula | 百分比/数值 | 1, 2 or 12"));
                l.item = f[0];
                l.formula = f[1];
                l.percent = f[2] == QStringLiteral("百分比");
                l.pass = pass == QLatin1String("1") ? QStringLiteral("False")
                         : pass == QLatin1String("2") ? QStringLiteral("True")
                                                     : QString();
            }
            file.sheets.last().lines.append(l);
        } else {
            unreadable(line, QStringLiteral("unknown line \"%1\"").arg(word));
        }
    }
    return file;
}

double TAnalysisFormula::ReadNumber(const QString &text)
{
    // Example: "12.5abc" reads 12.5, "-.5e2x" reads -50 and "abc" reads 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = leading.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

QString TAnalysisFormula::Rounded(double value) const
{
    // Example with Decimals 2: 1.006 scales to 100.6, rounds to 101 and shows "1.01"; comparing
    // with 0 keeps a negative zero from showing as "-0.00".
    const double scale = std::pow(10.0, Decimals);
    const double r = std::round(value * scale) / scale;
    return QString::number(r == 0 ? 0.0 : r, 'f', Decimals);
}

double TAnalysisFormula::Evaluate(const QString &formula) const
{
    QString text = formula;
    // The first ")" and the last "(" before it form an innermost pair: "(2+(3*4))" first becomes
    // "(2+12)", then "14".
    for (qsizetype close = text.indexOf(u')'); text.contains(u'('); close = text.indexOf(u')')) {
        const qsizetype open = close < 0 ? -1 : text.lastIndexOf(u'(', close);
        if (close < 0 || open < 0)
            return 0;   // unbalanced: nothing sensible to compute
        const double inner = EvaluateTerms(text.mid(open + 1, close - open - 1));
        if (inner == kZeroDenominator)
            return kZeroDenominator;
        // Seventeen significant digits keep the inner value exact when it is read back as an
        // operand.
        text.replace(open, close - open + 1, QString::number(inner, 'g', 17));
    }
    return EvaluateTerms(text);
}

double TAnalysisFormula::EvaluateTerms(QString text) const
{
    // Products and quotients first, then sums and differences, each leftmost first.
    for (const QString ops : {QStringLiteral("*/"), QStringLiteral("+#")}) {
        for (;;) {
            qsizetype at = -1;
            // The first operator of the current group wins, so equal operators apply left to
            // right: "8/4/2" gives 1.
            for (qsizetype i = 0; i < text.size() && at < 0; ++i)
                if (ops.contains(text[i]))
                    at = i;
            if (at < 0)
                break;
            // The operands reach to the nearest operator of any group, so in "2+3*4" the product
            // step takes "3*4" and leaves "2+12.00".
            qsizetype from = at;
            while (from > 0 && !isOperator(text[from - 1]))
                --from;
            qsizetype to = at + 1;
            while (to < text.size() && !isOperator(text[to]))
                ++to;
            const double v = ApplyOperator(text.mid(from, to - from), text[at]);
            if (v == kZeroDenominator)
                return kZeroDenominator;
            // The rounded text replaces the whole piece, so later steps read each intermediate at
            // Decimals places.
            text.replace(from, to - from, Rounded(v));
        }
    }
    return Operand(text.trimmed());
}

double TAnalysisFormula::ApplyOperator(const QString &piece, QChar op) const
{
    // Splitting at the first op keeps a leading "-" with its operand: "5#-2" gives 5 - (-2) = 7.
    const qsizetype at = piece.indexOf(op);
    const double a = Operand(piece.left(at).trimmed()), b = Operand(piece.mid(at + 1).trimmed());
    switch (op.unicode()) {
    case u'*': return a * b;
    case u'/': return std::fabs(b) < 0.001 ? kZeroDenominator : a / b;
    case u'+': return a + b;
    // Only "#" reaches the default branch.
    default: return a - b;
    }
}

double TAnalysisFormula::Operand(const QString &text) const
{
    // The first letter is folded, so "d001" also goes to OnOperand; without a callback such an
    // operand reads as 0.
    const QChar kind = text.isEmpty() ? QChar() : text[0].toUpper();
    if ((kind == u'D' || kind == u'C') && OnOperand)
        return OnOperand(text);
    return ReadNumber(text);
}
