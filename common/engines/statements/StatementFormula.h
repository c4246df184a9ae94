#pragma once
// The statement formula language: arithmetic, comparisons and bit operations over doubles,
// one-argument functions, references to cells of the statement grid (A1, C12) and the
// statement functions SY, XJLL and ZCFZ, whose figures a host computes through hooks.
// Computes while it parses; no widgets, so the server can evaluate statements too.

#include <QString>
#include <functional>
#include <stdexcept>

// A failure of an evaluation; the message is one of the texts the user sees.
class ECalculate : public std::runtime_error
{
public:
    explicit ECalculate(const QString &message);
    QString Message() const { return message_; }

private:
    QString message_;
};

// Texts of the failures.
inline const QString kCalcSyntaxError = QStringLiteral("语法错误，请检查");
inline const QString kCalcDivideByZero = QStringLiteral("除数不能为零。");
inline const QString kCalcNegativeRoot = QStringLiteral("负数不能求根");
inline const QString kCalcLogOfZero = QStringLiteral("零不能求对数");
inline const QString kCalcRangeError = QStringLiteral("行值或列值超出范围。");
inline const QString kCalcInvalidFormula = QStringLiteral("公式无效：");

// Computes one statement function: sets value from the code (digits) and the item word
// ("期末借方"...); false means the figure is 0.
using TStatementFunctionHook =
    std::function<bool(double &value, const QString &code, const QString &item)>;

// What the evaluator reads of a statement grid. Columns are addressed by their ColIndex
// (A = 1), rows by grid row (1 = the first row below the header); the counts include the
// fixed column and the header row, as the grid's own counts do.
class TFormulaGrid
{
public:
    virtual ~TFormulaGrid() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual QString CellText(int colIndex, int row) const = 0;
    // The account set's amount kind: a cell text read as an amount (0 when it is none), and
    // an amount written rounded without trailing zeros.
    virtual double ReadAmount(const QString &text) const = 0;
    virtual QString AmountText(double value) const = 0;
};

class TStatementFormula
{
public:
    // Empty until the host installs them; an empty hook makes its function undefined.
    TStatementFunctionHook OnCalcSY, OnCalcXJLL, OnCalcZCFZ;
    // The error box of ParseCellRefs (caption, text); nothing is shown while it is empty.
    std::function<void(const QString &caption, const QString &text)> OnMessage;

    // Evaluates a formula without its leading "=": every blank removed, ASCII letters
    // lower-cased. False (value 0) for an empty text; failures throw ECalculate.
    bool CalcExpression(const QString &text, double &value) const;

    // The shown text of one statement cell: a formula ("=" first) is computed with its cell
    // references replaced and shown as an amount; other texts, and formulas whose references
    // are refused, come back unchanged. Failures of the evaluation throw ECalculate.
    void CalcCellFormula(const TFormulaGrid &grid, const QString &cellText, QString &shownText) const;

    // Checks the references of a formula against the grid's counts and lists them as
    // "col|row*pos" items joined by "," (pos: 1-based position of the reference's last
    // digit in the blank-free formula, "=" counting as 1). Out-of-range and malformed
    // references are reported through OnMessage; a row 0 is refused silently.
    bool ParseCellRefs(const QString &formula, QString &list, int colCount, int rowCount) const;

    // Puts the referenced cells' values in place of the references (last first) and drops
    // the leading "="; false when an item of the list is malformed.
    static bool ReplaceCellRefs(const TFormulaGrid &grid, QString &formula, const QString &list);

    // The amount in the cell that one list item names; false for a malformed item.
    static bool CellRefValue(const TFormulaGrid &grid, const QString &item, double &value);
};

// The text without its ASCII blanks (other white space stays).
QString RemoveSpaces(const QString &text);

// A formula's row references moved for a row inserted at, or deleted from, report row n:
// inserting adds 1 to every referenced row from n on, deleting takes 1 from every row after
// n. A reference is a letter after the leading "=" or a delimiter, then digits, then a
// delimiter or the end (blanks between are skipped, as the evaluator drops them); texts that
// are no formula and everything else come back unchanged.
QString ShiftFormulaRows(const QString &text, int n, bool insert);
