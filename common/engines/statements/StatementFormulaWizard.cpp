/*
 * Cuts a statement formula into wizard rows and builds a formula back from rows.
 * ParseFormulaToRows scans the text once and splits it into words, runs of operator characters and
 * calls of the style's functions. It then deals those pieces out so that each row holds the
 * operator before it and one operand; a call fills the row's code and its calculation and amount
 * types. BuildFormulaFromRows walks the rows in order, writing each operator and then its operand,
 * either as plain text or as name(code,type word). The style decides which function names are
 * recognised and which type words they take.
 */
#include "StatementFormulaWizard.h"

namespace {

// These characters end a word and form the operator runs. '.' and ',' are not among them, so a
// number such as 1.5 stays one word.
bool IsOperatorChar(QChar c)
{
    return QStringView(u"!%&()*+-/<>^|~").contains(c);
}

const QStringList kBalanceTypes{QStringLiteral("期初借方"), QStringLiteral("期初贷方"), QStringLiteral("期末借方"),
                                QStringLiteral("期末贷方")};
const QStringList kTurnoverTypes{QStringLiteral("本期借方累计"), QStringLiteral("本期贷方累计"),
                                 QStringLiteral("本年借方累计"), QStringLiteral("本年贷方累计")};

// A piece of the cut formula: plain text for one cell, or a function call filling a row.
struct TPiece {
    QString Text;
    bool Call = false;
    int CalcType = 0, AmountType = 0;
};

} // namespace

// An unknown kind gives an empty, non-general style, so ParseFormulaToRows recognises no call and
// BuildFormulaFromRows writes every code as it stands.
TFormulaWizardStyle TFormulaWizardStyle::Fixed(int kind)
{
    switch (kind) {
    case -1: return {false, {{QStringLiteral("zcfz"), kBalanceTypes}}};
    case -2: return {false, {{QStringLiteral("sy"), kTurnoverTypes}}};
    case -3:
        return {false,
                {{QStringLiteral("xjll"), QStringList{QStringLiteral("流入"), QStringLiteral("流出")} + kBalanceTypes}}};
    default: return {};
    }
}

TFormulaWizardStyle TFormulaWizardStyle::GeneralStyle()
{
    return {true, {{QStringLiteral("zcfz"), kBalanceTypes}, {QStringLiteral("sy"), kTurnoverTypes}}};
}

// The fixed style ignores calcType and answers its first function. The general style maps 1 and 2
// to the first and second entries and anything else to null.
const TWizardFunction *TFormulaWizardStyle::FunctionOf(int calcType) const
{
    if (!General)
        return Functions.isEmpty() ? nullptr : &Functions[0];
    return calcType >= 1 && calcType <= Functions.size() ? &Functions[calcType - 1] : nullptr;
}

QList<TWizardRow> ParseFormulaToRows(const QString &formula, const TFormulaWizardStyle &style,
                                     const std::function<QString(const QString &)> &codeOf)
{
    QList<TWizardRow> rows(1);
    QString text = formula.trimmed();
    if (text.startsWith(u'=')) {
        rows[0].Operator = QStringLiteral("=");
        text = text.mid(1);
    }
    // Cut into pieces: words, runs of operator characters, and the wizard's own calls.
    QList<TPiece> pieces;
    QString word;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!IsOperatorChar(text[i])) {
            word += text[i++];
            continue;
        }
        if (!word.isEmpty()) {
            int calcType = 0;
            // Only a word directly followed by "(" can be a call. Names are compared
            // case-insensitively, and a later matching entry would override an earlier one.
            for (int f = 0; f < style.Functions.size() && text[i] == u'('; ++f)
                if (style.Functions[f].Name.compare(word, Qt::CaseInsensitive) == 0)
                    calcType = f + 1;
            if (calcType > 0) {
                // The subject runs from after "(" to the first comma, and the type word from there
                // to the next ")". With no comma the subject runs to the end and the type is
                // empty, so TypeNumber gives 0; scanning resumes after the ")", or stops at the
                // end when there is none.
                const qsizetype comma = text.indexOf(u',', i + 1);
                const qsizetype close = comma < 0 ? -1 : text.indexOf(u')', comma + 1);
                const QString subject = text.mid(i + 1, comma < 0 ? -1 : comma - i - 1);
                const QString type = comma < 0 ? QString() : text.mid(comma + 1, close < 0 ? -1 : close - comma - 1);
                // In the fixed style CalcType stays 0, since FunctionOf there does not look at it.
                pieces.append({subject, true, style.General ? calcType : 0, style.Functions[calcType - 1].TypeNumber(type)});
                i = close < 0 ? n : close + 1;
            } else {
                // The general style stores plain operands upper-cased, so a cell reference a1
                // becomes A1.
                pieces.append({style.General ? word.toUpper() : word});
            }
            word.clear();
        }
        QString run;
        while (i < n && IsOperatorChar(text[i]))
            run += text[i++];
        pieces.append({run});
    }
    // The last word has no operator run after it, so it is added here; it is empty when the text
    // ends with an operator or a call.
    pieces.append({word});

    // Lay them out from row 1's operand: a plain piece takes the current cell, a call the
    // row's operand and types; after an operand the next row begins at its operator.
    int row = 0;
    bool atOperand = true;
    // Example: "=a1+zcfz(1001,期末借方)" in the general style gives row 0 with "=" and A1, and row 1
    // with "+", the code of 1001, CalcType 1 and AmountType 3.
    for (const TPiece &piece : pieces) {
        if (rows.size() <= row)
            rows.resize(row + 1);
        if (piece.Call) {
            rows[row].Code = codeOf ? codeOf(piece.Text) : piece.Text;
            rows[row].CalcType = piece.CalcType;
            rows[row].AmountType = piece.AmountType;
        } else if (!atOperand) {
            rows[row].Operator = piece.Text;
            atOperand = true;
            continue;
        } else {
            rows[row].Code = piece.Text;
        }
        ++row;
        atOperand = false;
    }
    // Makes sure a row exists at the index after the last operand; an empty formula gives two
    // empty rows.
    if (rows.size() <= row)
        rows.resize(row + 1);
    return rows;
}

QString BuildFormulaFromRows(const QList<TWizardRow> &rows, const TFormulaWizardStyle &style)
{
    QString formula;
    for (const TWizardRow &row : rows) {
        formula += row.Operator;
        // The operator is written even for a row without code, so a trailing operator survives; an
        // empty code adds nothing else.
        if (row.Code.trimmed().isEmpty())
            continue;
        const TWizardFunction *function = style.FunctionOf(row.CalcType);
        // General rows without a calculation type are written raw. A general row whose type has no
        // function or no amount type writes only its operator, while the fixed style falls back to
        // the raw code.
        if (style.General && row.CalcType < 1) {
            formula += row.Code;
        } else if (!function || row.AmountType < 1) {
            if (!style.General)
                formula += row.Code;
        } else {
            // Example: Fixed(-1) with code 1001 and AmountType 3 gives zcfz(1001,期末借方); an
            // AmountType past the list takes the list's last word.
            formula += function->Name + u'(' + row.Code + u',' + function->TypeWord(row.AmountType) + u')';
        }
    }
    return formula;
}
