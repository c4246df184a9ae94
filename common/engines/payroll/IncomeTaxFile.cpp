/*
 * Reads the bracket-table text one line at a time. A '#' and what follows it are dropped, the rest
 * is split on whitespace, and the first word picks the kind of line. A repeated law or threshold
 * line overwrites the earlier one, and bracket lines append in file order. After the last line the
 * required parts are checked and the table's Problem decides, so a table that parses but is
 * inconsistent is refused too.
 */
#include "IncomeTaxFile.h"

#include <QRegularExpression>

namespace {

std::optional<Decimal> amount(const QString &word)
{
    return Decimal::parse(word);
}

} // namespace

std::optional<TIncomeTaxFile> ParseIncomeTaxFile(QStringView text, QString *error)
{
    TIncomeTaxFile file;
    bool hasThreshold = false;
    const auto fail = [error](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int lineNo = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNo;
        const qsizetype hash = line.indexOf(u'#');
        const QStringList words = line.left(hash).toString().split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString &key = words.first();
        if (key == QLatin1String("law") && words.size() == 3) {
            file.Law = words[1];
            // toInt gives 0 for a word that is no number, and the check after the loop then
            // refuses it.
            file.Year = words[2].toInt();
        } else if (key == QLatin1String("threshold") && words.size() == 2 && amount(words[1])) {
            file.Table.Threshold = *amount(words[1]);
            hasThreshold = true;
        } else if (key == QLatin1String("bracket") && words.size() == 5) {
            const auto min = amount(words[1]), max = amount(words[2]), deduction = amount(words[4]);
            const auto rate = FractionOfPercent(words[3]);
            if (!min || !max || !rate || !deduction)
                return fail(lineNo, QStringLiteral("not a number"));
            file.Table.Brackets.append({*min, *max, *rate, *deduction});
        } else {
            return fail(lineNo, QStringLiteral("cannot read \"%1\"").arg(line.trimmed()));
        }
    }
    // Errors found after the loop carry the number of the last line read.
    if (file.Law.isEmpty() || file.Year <= 0 || !hasThreshold || file.Table.Brackets.isEmpty())
        return fail(lineNo, QStringLiteral("the law, its year, the threshold and the brackets are required"));
    if (const QString problem = file.Table.Problem(); !problem.isEmpty())
        return fail(lineNo, problem);
    return file;
}
