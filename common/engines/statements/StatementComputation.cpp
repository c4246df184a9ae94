/*
 * Evaluates a statement definition against prepared ledger figures. The constructor indexes the
 * figure source's subjects by SelfID and its cash-flow items by CodeName, and registers each
 * subject's code with the names table. Compute pads the rows and runs every cell through a
 * TStatementFormula whose SY, XJLL and ZCFZ hooks read SubjectValue and CashFlowValue. Along the
 * way it records which subjects and items each cell used, which codes named nothing and which
 * cells failed, with the shared `cell` name tying each hook call and error to the cell being
 * computed. The free amount functions round, read and write amounts the same way for every caller.
 */
#include "StatementComputation.h"

#include "StatementFormula.h"
#include "StatementSubjectForms.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Compute uses this or the definition's row count, whichever is larger, as the grid's row count,
// so references to rows below the last definition row still fall inside the grid.
constexpr int kLeastDataRows = 198; // the value grid holds at least 199 rows with its titles

// The value type of an item word in one of the three statement functions (0: none).
int ValueType(QStringView function, QStringView item)
{
    // Types 1–4 are balances and 5–8 movements, all subject values; 9 and 10 are cash-flow inflow
    // and outflow; an unknown word maps to 0.
    static const QHash<QString, int> subjectTypes = {
        {QStringLiteral("期初借方"), 1}, {QStringLiteral("期初贷方"), 2}, {QStringLiteral("期末借方"), 3},
        {QStringLiteral("期末贷方"), 4}, {QStringLiteral("本期借方累计"), 5}, {QStringLiteral("本期贷方累计"), 6},
        {QStringLiteral("本年借方累计"), 7}, {QStringLiteral("本年贷方累计"), 8}, {QStringLiteral("流入"), 9},
        {QStringLiteral("流出"), 10}};
    const int type = subjectTypes.value(item.toString());
    // SY accepts only the movement types 5–8 and ZCFZ only the balances 1–4; any other function
    // name, XJLL in Compute, accepts balances and both cash-flow types, so XJLL(1001,期末借方) reads a
    // subject and XJLL(101,流入) an item.
    if (function.compare(u"sy", Qt::CaseInsensitive) == 0)
        return type >= 5 && type <= 8 ? type : 0;
    if (function.compare(u"zcfz", Qt::CaseInsensitive) == 0)
        return type >= 1 && type <= 4 ? type : 0;
    return (type >= 1 && type <= 4) || type >= 9 ? type : 0;
}

bool IsSubjectType(int type) { return type >= 1 && type <= 8; }

// Column 1 is A, and definitions are limited to 26 columns, so one letter suffices: (3, 5) gives
// "C5".
QString CellName(int col, int row)
{
    return QChar(QLatin1Char(char('A' + col - 1))) + QString::number(row);
}

bool IsFormula(const QString &text)
{
    // Spaces are removed first, so " =A1" still counts as a formula.
    return RemoveSpaces(text).startsWith(QLatin1Char('='));
}

// A statement grid over rows of cell texts, as the evaluator reads it.
class RowsGrid : public TFormulaGrid
{
public:
    // Keeps references to the rows and to the computation, so it must not outlive either; Compute
    // passes r.values, whose cells it overwrites with their shown results as they are computed.
    RowsGrid(const QList<QStringList> &rows, int columns, int dataRows, const StatementComputation &amounts)
        : rows_(rows), columns_(columns), dataRows_(dataRows), amounts_(amounts)
    {
    }
    // Counts are one past the data size; CellText maps 1-based column and row to the 0-based lists
    // and yields an empty text outside them.
    int ColCount() const override { return columns_ + 1; }
    int RowCount() const override { return dataRows_ + 1; }
    QString CellText(int col, int row) const override { return rows_.value(row - 1).value(col - 1); }
    double ReadAmount(const QString &text) const override { return amounts_.ReadAmount(text); }
    QString AmountText(double value) const override { return amounts_.AmountText(value); }

private:
    const QList<QStringList> &rows_;
    int columns_, dataRows_;
    const StatementComputation &amounts_;
};

// column is the value type 1..8 for a subject or 1..2 for an item, stored at index column-1; a
// cell is listed once however often it uses the record.
void Note(StatementUse &use, int column, const QString &cell)
{
    ++use.counts[size_t(column - 1)];
    ++use.countsByCell[cell][size_t(column - 1)];
    if (!use.cells.contains(cell))
        use.cells << cell;
}

// Counts one use of the record at `index` and, for a parent, of every record under it
// (their keys start with its key and follow it).
void NoteWithDescendants(QList<StatementUse> &uses, int index, int column, const QString &cell)
{
    // The key and parent flag are read before any Note call. The scan relies on list order putting
    // every descendant right after its parent and stops at the first key not starting with the
    // parent's key: for 1001 with children 100101 and 100102 followed by 1002, one use counts on
    // all three but not on 1002.
    const StatementUse &first = uses[index];
    const QString key = first.key;
    const bool parent = first.nodeSum > 0;
    Note(uses[index], column, cell);
    for (qsizetype j = index + 1; parent && j < uses.size() && uses[j].key.startsWith(key); ++j)
        Note(uses[j], column, cell);
}

} // namespace

QString StatementResult::FirstError() const
{
    // A full-width colon joins the cell name and the message of the first recorded error.
    return errors.isEmpty() ? QString() : errors.first().cell + QStringLiteral("：") + errors.first().message;
}

StatementComputation::StatementComputation(const StatementFigureSource &figures, StatementPeriod period, int kind,
                                           bool compact, int amountDecimals)
    : figures_(figures), period_(period), kind_(kind), compact_(compact), decimals_(amountDecimals)
{
    // Both hashes hold positions in the source's lists, and later lookups index those lists with
    // them.
    const QList<StatementSubject> &subjects = figures_.Subjects();
    for (int i = 0; i < subjects.size(); ++i) {
        subjectBySelfId_.insert(subjects[i].selfId, i);
        names_.Add(subjects[i].selfId, subjects[i].codeName);
    }
    const QList<StatementCashFlowItem> &items = figures_.CashFlowItems();
    for (int i = 0; i < items.size(); ++i)
        itemByCode_.insert(items[i].codeName, i);
}

double StatementComputation::Round(double value) const
{
    return RoundStatementAmount(value, decimals_);
}

double StatementComputation::ReadAmount(const QString &text) const
{
    return ReadStatementAmount(text, decimals_);
}

QString StatementComputation::AmountText(double value) const
{
    return StatementAmountText(value, decimals_);
}

// Rounded half up on the value's shortest decimal text, as the client rounds amounts, so
// that a figure shows the same wherever it is computed.
double RoundStatementAmount(double value, int decimals)
{
    // Zero, negative zero included, comes back as 0.0, and infinities and NaN pass unchanged.
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    // Rounding works on the shortest decimal text of the magnitude rather than on the binary
    // value, so a value such as 2.345 rounds as its text reads, whatever its binary form.
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    // A value with no more decimals than asked returns untouched.
    if (dot < 0 || digits.size() - dot - 1 <= decimals)
        return value;
    // With 2 decimals, "2.345" has its dot at 1 and the digit at 4 is 5, so the text is cut to
    // "2.34", 0.01 is added and reformatting gives 2.35; -2.345 gives -2.35, halves moving away
    // from zero. With 0 decimals, 2.5 is cut to "2" and becomes 3.
    const bool up = digits.at(dot + 1 + decimals) >= QLatin1Char('5');
    digits.truncate(decimals == 0 ? dot : dot + 1 + decimals);
    double magnitude = digits.toDouble();
    if (up)
        magnitude += std::pow(10.0, -decimals);
    // Reformatting to the decimals removes any binary error the addition brings in.
    magnitude = QString::number(magnitude, 'f', decimals).toDouble();
    return value < 0 ? -magnitude : magnitude;
}

double ReadStatementAmount(const QString &text, int decimals)
{
    // Only a leading number is read, after optional spaces: "12.5元" gives 12.5 and " -.5" gives
    // -0.5, while a text with no leading number gives 0 because the empty capture does not
    // convert.
    static const QRegularExpression number(QStringLiteral("^ *(-?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?)"));
    bool ok = false;
    const double v = number.match(text).captured(1).toDouble(&ok);
    return ok ? RoundStatementAmount(v, decimals) : 0;
}

QString StatementAmountText(double value, int decimals)
{
    const double r = RoundStatementAmount(value, decimals);
    // A zero result is written as "0"; other values have no trailing zeros, 2.50 becoming "2.5".
    return r == 0 ? QStringLiteral("0") : QString::number(r, 'f', QLocale::FloatingPointShortest);
}

double StatementComputation::SubjectValue(const QString &selfId, int type) const
{
    const auto found = subjectBySelfId_.constFind(selfId);
    // Unknown SelfIDs and types outside 1..8 read 0.
    if (found == subjectBySelfId_.cend() || !IsSubjectType(type))
        return 0;
    const StatementSubject &s = figures_.Subjects()[*found];
    // In the books' current period the running totals are used; otherwise the report month's slot,
    // the month clamped to 1..12 so 0 reads January and 13 December.
    const bool current = period_.reportMonth == period_.currentMonth;
    const size_t month = size_t(std::clamp(period_.reportMonth, 1, 12) - 1);
    // An opening entered on the wrong side counts on the other.
    double d = s.debitTtl00, c = s.lendTtl00;
    // Example: an opening debit of -50 and credit of 20 become debit 0 and credit 70.
    if (d < 0) {
        c -= d;
        d = 0;
    }
    if (c < 0) {
        d -= c;
        c = 0;
    }
    // Year to date: the current period uses the running total; an earlier month sums January
    // through it, adding debitLend only for a subject whose direction matches the side asked.
    const auto yearToDate = [&](const std::array<double, 12> &months, double currentTotal, const char *side) {
        if (current)
            return currentTotal;
        double sum = 0;
        for (size_t m = 0; m <= month; ++m)
            sum += months[m];
        return s.direction == QLatin1String(side) ? sum + s.debitLend : sum;
    };
    switch (type) {
    // Opening debit is the netted opening balance less the year's debits plus its credits before
    // the books began: d 100, c 0, debit00 30, lend00 10 give 80. Credit subjects read 0 for type
    // 1 and debit subjects 0 for type 2.
    case 1: return s.direction != QLatin1String("l") ? (d - c) - s.debit00 + s.lend00 : 0;
    case 2: return s.direction != QLatin1String("d") ? (c - d) - s.lend00 + s.debit00 : 0;
    case 3: return current ? s.debitTtl : s.debitTtlMonth[month];
    case 4: return current ? s.lendTtl : s.lendTtlMonth[month];
    case 5: return s.debitMonth[month];
    case 6: return s.lendMonth[month];
    case 7: return yearToDate(s.debitMonth, s.debit, "d");
    default: return yearToDate(s.lendMonth, s.lend, "l");
    }
}

double StatementComputation::CashFlowValue(const QString &code, int type) const
{
    const auto found = itemByCode_.constFind(code);
    // Only types 9 (inflow) and 10 (outflow) of a known item give a figure.
    if (found == itemByCode_.cend() || (type != 9 && type != 10))
        return 0;
    const StatementCashFlowItem &item = figures_.CashFlowItems()[*found];
    const std::array<double, 12> &byHand = type == 9 ? item.inMonth : item.outMonth;
    double entered = 0;
    // Year mode adds all twelve hand-entered months to the period total; otherwise only the report
    // month's entry, clamped to 1..12, is added.
    if (period_.yearMode) {
        for (double v : byHand)
            entered += v;
    } else {
        entered = byHand[size_t(std::clamp(period_.reportMonth, 1, 12) - 1)];
    }
    return (type == 9 ? item.inTotal : item.outTotal) + entered;
}

StatementResult StatementComputation::Compute(const QList<QStringList> &rows, int columns) const
{
    StatementResult r;
    // The use lists are built in the source's order, so the positions held in subjectBySelfId_ and
    // itemByCode_ index them directly.
    for (const StatementSubject &s : figures_.Subjects())
        r.subjectUse.append({s.selfId, s.codeName, s.longName, s.nodeSum, {}, {}, {}});
    for (const StatementCashFlowItem &i : figures_.CashFlowItems())
        r.cashFlowUse.append({i.codeName, i.codeName, i.shortName, i.nodeSum, {}, {}, {}});

    // Each row is cut or padded to exactly `columns` cells, so every later index into storedRows
    // and values is in range.
    for (QStringList row : rows) {
        row = row.mid(0, columns);
        while (row.size() < columns)
            row << QString();
        r.storedRows << row;
    }
    // values starts as the definition text; each entry is replaced by its shown result as its cell
    // is computed.
    r.values = r.storedRows;
    const int dataRows = std::max<int>(kLeastDataRows, int(rows.size()));

    QString cell;   // the one being computed
    // A code that names no subject or item reads 0 and is listed with its cells for 检查; it is
    // no error of the cell, so that a statement still computes over a chart that changed.
    const auto missing = [&](const QString &code) {
        auto it = std::find_if(r.missing.begin(), r.missing.end(), [&](const auto &m) { return m.code == code; });
        if (it == r.missing.end())
            r.missing.append({code, {cell}});
        else if (!it->cells.contains(cell))
            it->cells << cell;
    };
    // Builds one hook per statement function; the returned lambda captures the function name by
    // value and everything else by reference to this call's locals.
    const auto subjectHook = [&](const char16_t *function) {
        return [&, function](double &value, const QString &code, const QString &item) {
            // Returning false for an item word the function does not accept leaves the value at 0.
            value = 0;
            const int type = ValueType(function, item);
            if (type == 0)
                return false;
            // Types 9 and 10 are cash-flow items, counted in the item's column 1 (inflow) or 2
            // (outflow).
            if (!IsSubjectType(type)) {
                const auto found = itemByCode_.constFind(code);
                if (found == itemByCode_.cend())
                    missing(code);
                else
                    NoteWithDescendants(r.cashFlowUse, *found, type - 8, cell);
                value = CashFlowValue(code, type);
                return true;
            }
            // A user code is turned into its SelfID; a code the names table does not know is tried
            // as a SelfID itself.
            const QString known = names_.SelfIdOf(code);
            const QString selfId = known.isEmpty() ? code : known;
            const auto found = subjectBySelfId_.constFind(selfId);
            if (found == subjectBySelfId_.cend()) {
                missing(code);
                return true;
            }
            NoteWithDescendants(r.subjectUse, *found, type, cell);
            value = SubjectValue(selfId, type);
            return true;
        };
    };
    TStatementFormula formula;
    formula.OnCalcSY = subjectHook(u"sy");
    formula.OnCalcXJLL = subjectHook(u"xjll");
    formula.OnCalcZCFZ = subjectHook(u"zcfz");
    // Messages from the formula are recorded against the current cell; the first argument is
    // ignored.
    formula.OnMessage = [&](const QString &, const QString &text) { r.errors.append({cell, text}); };

    const RowsGrid grid(r.values, columns, dataRows, *this);
    // Cells are computed row by row and then left to right, and `cell` is set first, so every hook
    // call, missing code and error raised during the cell names it.
    for (int row = 1; row <= rows.size(); ++row) {
        for (int col = 1; col <= columns; ++col) {
            cell = CellName(col, row);
            QString &stored = r.storedRows[row - 1][col - 1];
            // The stored form is built from the definition text here; evaluation reads the
            // separate copy in values.
            if (IsFormula(stored))
                stored = names_.Stored(stored);
            QString &value = r.values[row - 1][col - 1];
            // Remembering the error count shows whether this cell has already reported an error.
            const qsizetype reported = r.errors.size();
            try {
                QString shown;
                formula.CalcCellFormula(grid, value, shown);
                value = shown;
            } catch (const ECalculate &e) {
                r.errors.append({cell, e.Message()});
            }
            // A reference to row 0 is refused without a word: it is an error of the cell too.
            if (r.errors.size() == reported && RemoveSpaces(value).startsWith(QLatin1Char('=')))
                r.errors.append({cell, kCalcRangeError});
        }
    }

    // The shown form: SelfIDs become codes; custom reports keep theirs while edited by hand.
    const bool rewrite = kind_ < 0 || compact_;
    // In compact mode the fixed statement's function name is dropped from shown formulas;
    // otherwise nothing is dropped.
    const QString drop = compact_ ? CompactStatementFunction(kind_) : QString();
    // A custom report (kind > 0) outside compact mode shows its formulas exactly as stored.
    r.shownRows = r.storedRows;
    for (QStringList &row : r.shownRows)
        for (QString &text : row)
            if (rewrite && IsFormula(text))
                text = names_.Shown(text, drop);
    return r;
}
