// Cell references of statement formulas: checking them, reading the cells they name and
// putting the values in their place before the formula is evaluated.

#include "StatementFormula.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// The caption passed to OnMessage with every reported reference error.
const QString kErrorCaption = QStringLiteral("错误");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsUpperLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool IsLetter(QChar c) { return IsUpperLetter(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

// Characters after which a reference may begin, and which may follow one.
bool IsDelimiter(QChar c)
{
    // A reference may only start right after "=" or one of these, and only one of these may follow
    // it.
    return QStringView(u"!%&()*+-/<>^|~").contains(c);
}

QString AsciiUpper(const QString &text)
{
    // Only a–z are changed, one character for one, so positions in the text stay the same.
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

} // namespace

bool TStatementFormula::ParseCellRefs(const QString &formula, QString &list, int colCount, int rowCount) const
{
    list.clear();
    // The stored end positions index this spaceless, upper-cased text, which ReplaceCellRefs
    // rebuilds in the same way.
    const QString f = AsciiUpper(RemoveSpaces(formula));
    if (!f.startsWith(QLatin1Char('=')))
        return false;
    const auto report = [this](const QString &text) {
        if (OnMessage)
            OnMessage(kErrorCaption, text);
        return false;
    };
    QStringList items;
    for (qsizetype i = 1; i < f.size();) {
        const bool mayBegin = i == 1 || IsDelimiter(f.at(i - 1));
        // A reference starts with a capital letter followed by a digit; in "=SUM(A1)" only "A1"
        // qualifies, since "S" is followed by a letter and "U" follows a letter.
        if (!mayBegin || !IsUpperLetter(f.at(i)) || i + 1 >= f.size() || !IsDigit(f.at(i + 1))) {
            ++i;
            continue;
        }
        const int col = f.at(i).unicode() - 'A' + 1;
        qint64 row = 0;
        qsizetype j = i + 1;
        for (; j < f.size() && IsDigit(f.at(j)); ++j)
            row = std::min<qint64>(row * 10 + (f.at(j).unicode() - '0'), qint64(1) << 40);
        // Columns must lie from 1 to colCount - 1 and rows up to rowCount - 1; this case is
        // reported through OnMessage.
        if (col > colCount - 1 || row > rowCount - 1)
            return report(kCalcRangeError);
        // A row of 0 fails without a message.
        if (row == 0)
            return false;
        // Each entry is column|row*end, end being the position just past the digits: "=A1+B2"
        // gives "1|1*3,2|2*6".
        items.append(QStringLiteral("%1|%2*%3").arg(col).arg(row).arg(j));
        // Text such as "A1B" or "A1." right after a reference makes the formula invalid.
        if (j < f.size() && !IsDelimiter(f.at(j)))
            return report(kCalcInvalidFormula);
        i = j;
    }
    list = items.join(QLatin1Char(','));
    return true;
}

bool TStatementFormula::CellRefValue(const TFormulaGrid &grid, const QString &item, double &value)
{
    value = 0;
    const qsizetype bar = item.indexOf(QLatin1Char('|'));
    const qsizetype star = item.indexOf(QLatin1Char('*'));
    // All three parts must be present: a column before "|", a row between "|" and "*", and an end
    // after "*".
    if (bar <= 0 || star <= bar + 1 || star + 1 >= item.size())
        return false;
    bool colOk = false, rowOk = false;
    const int col = item.left(bar).toInt(&colOk);
    const int row = item.mid(bar + 1, star - bar - 1).toInt(&rowOk);
    if (!colOk || !rowOk)
        return false;
    value = grid.ReadAmount(grid.CellText(col, row));
    return true;
}

bool TStatementFormula::ReplaceCellRefs(const TFormulaGrid &grid, QString &formula, const QString &list)
{
    formula = AsciiUpper(RemoveSpaces(formula));
    QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Replacing from the rightmost reference first keeps the stored end positions of the earlier
    // ones valid.
    std::reverse(items.begin(), items.end());
    for (const QString &item : items) {
        double value = 0;
        if (!CellRefValue(grid, item, value))
            return false;
        bool ok = false;
        const qsizetype end = item.mid(item.indexOf(QLatin1Char('*')) + 1).toLongLong(&ok);
        if (!ok || end < 2 || end > formula.size())
            return false;
        // Walking back over the digits stops at the reference's letter, so the letter and row are
        // replaced together: in "=A1+B2", B2 covers positions 4 to 5.
        qsizetype begin = end - 1;
        while (begin > 0 && IsDigit(formula.at(begin)))
            --begin;
        formula.replace(begin, end - begin, grid.AmountText(value));
    }
    // The "=" is dropped so the result is a bare expression for CalcExpression.
    if (formula.startsWith(QLatin1Char('=')))
        formula.remove(0, 1);
    return true;
}

void TStatementFormula::CalcCellFormula(const TFormulaGrid &grid, const QString &cellText, QString &shownText) const
{
    // If the formula is rejected, the cell keeps showing its own text.
    shownText = cellText;
    const QString formula = RemoveSpaces(cellText);
    if (!formula.startsWith(QLatin1Char('=')))
        return;
    QString list;
    if (!ParseCellRefs(cellText, list, grid.ColCount(), grid.RowCount()))
        return;
    // Without references the expression is the spaceless text after "=", left in its original
    // case.
    QString expression = formula.mid(1);
    if (!list.isEmpty()) {
        expression = cellText;
        if (!ReplaceCellRefs(grid, expression, list))
            return;
    }
    double value = 0;
    CalcExpression(expression, value);
    shownText = grid.AmountText(value);
}

QString ShiftFormulaRows(const QString &text, int n, bool insert)
{
    // Text whose first non-blank character is not "=" is returned unchanged.
    const qsizetype start = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
    if (start < 0 || text.at(start) != QLatin1Char('='))
        return text;
    const auto blank = [&text](qsizetype i) { return text.at(i) == QLatin1Char(' '); };
    QString result = text.left(start + 1);
    // The character before the current one, blanks skipped; null right after the "=".
    QChar before;
    for (qsizetype i = start + 1; i < text.size();) {
        const bool mayBegin = before.isNull() || IsDelimiter(before);
        qsizetype end = i + 1;
        while (end < text.size() && IsDigit(text.at(end)))
            ++end;
        qsizetype next = end;
        while (next < text.size() && blank(next))
            ++next;
        // Unlike ParseCellRefs, a letter of either case counts here, and blanks may separate a
        // reference from the delimiter after it.
        const bool reference = mayBegin && IsLetter(text.at(i)) && end > i + 1
                               && (next == text.size() || IsDelimiter(text.at(next)));
        if (!reference) {
            if (!blank(i))
                before = text.at(i);
            result += text.at(i++);
            continue;
        }
        bool ok = false;
        qint64 row = text.mid(i + 1, end - i - 1).toLongLong(&ok);
        // Example with n = 3: inserting turns "=A3+B2" into "=A4+B2"; deleting turns A4 into A3
        // and leaves A3 as it is.
        if (ok && insert && row >= n)
            ++row;
        else if (ok && !insert && row > n)
            --row;
        // A digit run too long for qint64 is copied unchanged.
        result += text.at(i) + (ok ? QString::number(row) : text.mid(i + 1, end - i - 1));
        before = text.at(end - 1);
        i = end;
    }
    return result;
}
