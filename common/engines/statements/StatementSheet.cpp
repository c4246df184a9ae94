/*
 * Serves a statement's rows of cell texts to the formula evaluator as a grid, evaluates one side
 * of a check formula, and balances rounding after amounts are scaled. TRoundingBalance works on
 * the sheet it holds by reference. Scale divides each plain amount cell by a power of ten, writes
 * it with two decimals and records in Marks whether it was rounded up or down. ApplyBalanceFormula
 * then evaluates a left and a right formula and moves rounded cells of the right side by one cent
 * each until the sides agree. Run calls these in that order.
 */
#include "StatementSheet.h"

#include "StatementComputation.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

int TStatementSheet::ColCount() const
{
    // The extra column is the grid's fixed column, so ColIndex 1 to Columns are the data columns.
    return Columns + 1;
}

int TStatementSheet::RowCount() const
{
    // The count includes the header row and never drops below MinimumRows, so references to empty
    // rows at the bottom of a short sheet stay in range.
    return std::max(int(Rows.size()) + 1, MinimumRows);
}

QString TStatementSheet::CellText(int colIndex, int row) const
{
    // Out-of-range cells and cells past the end of a short row read as empty text through
    // QList::value.
    return row >= 1 && colIndex >= 1 ? Rows.value(row - 1).value(colIndex - 1) : QString();
}

void TStatementSheet::SetCellText(int colIndex, int row, const QString &text)
{
    // Writes only into existing rows; a short row is padded with empty cells up to the column.
    if (row < 1 || colIndex < 1 || row > Rows.size())
        return;
    QStringList &cells = Rows[row - 1];
    while (cells.size() < colIndex)
        cells << QString();
    cells[colIndex - 1] = text;
}

double TStatementSheet::ReadAmount(const QString &text) const
{
    return ReadStatementAmount(text, Decimals);
}

QString TStatementSheet::AmountText(double value) const
{
    return StatementAmountText(value, Decimals);
}

QString EvaluateCheckSide(const TStatementFormula &evaluator, const TStatementSheet &cells, const QString &formula)
{
    // A leading "=" is added so CalcCellFormula evaluates the text. A failure comes back as its
    // message in place of the amount, so the caller can show it like a result.
    QString text = RemoveSpaces(formula);
    if (!text.startsWith(u'='))
        text.prepend(u'=');
    QString shown;
    try {
        evaluator.CalcCellFormula(cells, text, shown);
    } catch (const ECalculate &e) {
        return e.Message();
    }
    return shown;
}

namespace {

// Digits with at most one "." followed by digits: no sign, no blanks.
bool IsPlainNumber(const QString &text)
{
    // Signs, blanks and separators make a text not plain, so such cells are left unscaled.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return plain.match(text).hasMatch();
}

// n / d rounded to the nearest integer, ties to even; n >= 0, d > 0.
qint64 DivideToEven(qint64 n, qint64 d)
{
    // Example: 5/2 stays 2 and 7/2 becomes 4, because ties go to the even quotient.
    qint64 q = n / d;
    const qint64 r = n % d;
    if (2 * r > d || (2 * r == d && q % 2 == 1))
        ++q;
    return q;
}

// A fixed-point value of four decimals as plain text without trailing zeros: 12340 -> "1.234".
QString FourDecimalsText(qint64 tenThousandths)
{
    // The remainder is padded to four digits, so 12005 gives "1.2005" and 10000 gives "1".
    QString text = QStringLiteral("%1.%2").arg(tenThousandths / 10000).arg(tenThousandths % 10000, 4, 10, QLatin1Char('0'));
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

TRoundingBalance::TRoundingBalance(TStatementSheet &sheet) : sheet_(sheet) {}

void TRoundingBalance::Scale(int places, const std::function<bool(int colIndex)> &isAmountColumn)
{
    // unit is 10 to the power places, the divisor that turns amounts into the shown unit.
    qint64 unit = 1;
    for (int i = 0; i < places; ++i)
        unit *= 10;
    Marks.clear();
    for (int row = 1; row <= sheet_.Rows.size(); ++row) {
        QStringList marks;
        for (int col = 1; col <= sheet_.Rows[row - 1].size(); ++col) {
            const QString text = sheet_.CellText(col, row);
            // Non-amount columns and non-plain texts get an empty mark, which keeps Marks aligned
            // with the cells of each row.
            if (!isAmountColumn(col) || !IsPlainNumber(text)) {
                marks << QString();
                continue;
            }
            // The value as an integer of its own decimals, then E in ten-thousandths.
            const qsizetype dot = text.indexOf(u'.');
            // Only four fraction digits are read; any further digits are dropped before the
            // division.
            const QString fraction = dot < 0 ? QString() : text.mid(dot + 1).left(4);
            qint64 scale = 1;
            for (int i = 0; i < fraction.size(); ++i)
                scale *= 10;
            const qint64 value = text.left(dot < 0 ? text.size() : dot).toLongLong() * scale + fraction.toLongLong();
            // Example with places 2 and text "12345.678": value 12345678, scale 1000, exact
            // 1234568 (123.4568), hundredths 12346, text "123.46". The mark is ">123.4568" because
            // the shown amount is larger.
            const qint64 exact = DivideToEven(value * 10000, scale * unit);
            // Shown with two decimals, half up.
            const qint64 hundredths = (exact + 50) / 100;
            sheet_.SetCellText(col, row, QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0')));
            const qint64 shown = hundredths * 100;
            // ">" marks a cell rounded up and "<" one rounded down, each followed by its exact
            // value; "=" marks one shown exactly.
            marks << (exact < shown ? QStringLiteral(">") + FourDecimalsText(exact)
                      : exact > shown ? QStringLiteral("<") + FourDecimalsText(exact)
                                      : QStringLiteral("="));
        }
        Marks << marks;
    }
}

QList<QPoint> TRoundingBalance::FormulaCellRefs(const QString &formula)
{
    QList<QPoint> refs;
    // Every ASCII letter directly followed by ASCII digits counts, in either case, with the column
    // letter (A = 1) as x and the row as y. A letter in the last position can have no digits and
    // is skipped.
    for (qsizetype i = 0; i + 1 < formula.size(); ++i) {
        const QChar c = formula[i];
        if (!(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
            continue;
        qsizetype end = i + 1;
        while (end < formula.size() && formula[end].isDigit() && formula[end].unicode() < 128)
            ++end;
        if (end > i + 1)
            refs << QPoint(c.toUpper().unicode() - u'A' + 1, formula.mid(i + 1, end - i - 1).toInt());
    }
    return refs;
}

QString TRoundingBalance::Mark(const QPoint &cell) const
{
    // Cells that Scale never reached have an empty mark, so they are never picked.
    return cell.y() >= 1 && cell.x() >= 1 ? Marks.value(cell.y() - 1).value(cell.x() - 1) : QString();
}

bool TRoundingBalance::PickCarryCell(bool down, QList<QPoint> &candidates, QPoint &winner) const
{
    // Lowering needs a cell that was rounded up, raising one that was rounded down. Lowering takes
    // the smallest exact value among them, raising the largest. The winner is taken out of the
    // list, so a cell comes up again only if the formula names it twice.
    const QChar wanted = down ? u'>' : u'<';
    int best = -1;
    double bestExact = 0;
    for (int i = 0; i < candidates.size(); ++i) {
        const QString mark = Mark(candidates[i]);
        if (!mark.startsWith(wanted))
            continue;
        const double exact = mark.mid(1).toDouble();
        if (best < 0 || (down ? exact < bestExact : exact > bestExact)) {
            best = i;
            bestExact = exact;
        }
    }
    if (best < 0)
        return false;
    winner = candidates.takeAt(best);
    return true;
}

void TRoundingBalance::ApplyBalanceFormula(const TStatementFormula &evaluator, QString left, QString right)
{
    // Both sides are evaluated on the already rounded sheet. An ECalculate from either side is not
    // caught here and leaves the remaining pairs of Run undone.
    const auto side = [&](QString &formula) {
        if (!formula.startsWith(u'='))
            formula.prepend(u'=');
        QString shown;
        evaluator.CalcCellFormula(sheet_, formula, shown);
        return sheet_.ReadAmount(shown);
    };
    const double l = side(left), r = side(right);
    // Sides that agree to within 0.00001 are left alone.
    if (std::fabs(r - l) < 0.00001)
        return;
    // Only cells of the right side are adjusted. Example: left 100.00 and right 100.02 give down
    // and 2 cents, so two rounded-up cells each lose 0.01. With fewer candidates the loop stops
    // early and a difference remains.
    QList<QPoint> candidates = FormulaCellRefs(right);
    const bool down = r > l;
    const qint64 cents = std::llround(std::fabs(r - l) * 100);
    for (qint64 i = 0; i < cents; ++i) {
        QPoint cell;
        if (!PickCarryCell(down, candidates, cell))
            break;
        const double v = sheet_.ReadAmount(sheet_.CellText(cell.x(), cell.y()));
        // The cell's mark stays as Scale left it; only its text moves by one cent, written with
        // two decimals.
        sheet_.SetCellText(cell.x(), cell.y(), QString::number(down ? v - 0.01 : v + 0.01, 'f', 2));
    }
}

void TRoundingBalance::Run(const TStatementFormula &evaluator, int places, const QStringList &formulaLines,
                           const std::function<bool(int colIndex)> &isAmountColumn)
{
    // Zero or negative places leave the sheet unscaled and unbalanced.
    if (places <= 0)
        return;
    // Scale must come first, because ApplyBalanceFormula picks cells by the marks it records.
    // Lines are read as left/right pairs in order, so later pairs see earlier adjustments; an odd
    // last line is ignored.
    Scale(places, isAmountColumn);
    for (int i = 0; 2 * i + 1 < formulaLines.size(); ++i)
        ApplyBalanceFormula(evaluator, formulaLines[2 * i], formulaLines[2 * i + 1]);
}
