/*
 * Compiles formula text into tokens in reverse Polish order using an operator-precedence scheme.
 * Compile scans the text and passes each run to a reader. Numbers, strings and references are
 * written to m_out at once. Operators, opening brackets and function calls wait on
 * TwawCompileOpStack until a later operator of no higher priority, a ")", a ";" or the end writes
 * them out. The stack also tracks the nearest call, so ";" and ")" can count its arguments and
 * emit missing-argument tokens. Sheet references gather in m_refs across Compile calls until
 * Clear; every error is thrown as TwawError.
 */
#include "wawExcelFormula.h"

#include "wawBytes.h"

namespace {

// priority decides popping: a new operator first writes every waiting one whose priority is at
// least its own. token is the byte written to the output.
struct OperatorRow {
    const char *text;
    int priority;
    quint8 token;
};

// Rows of kOperators. "(" and ")" have no token and are never written.
enum { OpOpen = 1, OpClose = 2, OpPercent = 15, OpPlusSign = 16, OpMinusSign = 17, OpCall = 18 };

// Row n of the operator table at index n; lookup by text takes the first match, so a
// "+" or "-" found that way is the two-operand one.
const OperatorRow kOperators[] = {
    {"", 0, 0},       {"(", 0, 0},     {")", 1, 0},     {">=", 2, 0x0C}, {"<=", 2, 0x0A},
    {"<>", 2, 0x0E},  {"=", 2, 0x0B},  {">", 2, 0x0D},  {"<", 2, 0x09},  {"&", 3, 0x08},
    {"+", 4, 0x03},   {"-", 4, 0x04},  {"*", 5, 0x05},  {"/", 5, 0x06},  {"^", 6, 0x07},
    {"%", 7, 0x14},   {"+", 8, 0x12},  {"-", 8, 0x13},  {"", 9, 0x42},
};

// Returns 0, the blank row, when no row matches; callers turn that into an "Unknown operator"
// error.
int lookupOperator(const QString &text)
{
    for (int op = 1; op <= OpCall; ++op)
        if (text == QLatin1String(kOperators[op].text))
            return op;
    return 0;
}

// "$" opens absolute references, "'" quoted sheet names, and "[" book prefixes.
bool isIdentifierStart(QChar c)
{
    return c == '$' || c == '\'' || c == '[' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isIdentifierChar(QChar c)
{
    // The extra characters keep a whole reference such as "Sheet1!A1:B2" in one run.
    return isIdentifierStart(c) || QStringLiteral("!.:@]_").contains(c) || (c >= '0' && c <= '9');
}

bool isOperatorChar(QChar c) { return QStringLiteral("%&*+-/<=>^").contains(c); }
bool isNumberChar(QChar c) { return c == '.' || (c >= '0' && c <= '9'); }
// Spaces and all control characters count as blanks.
bool isBlank(QChar c) { return c.unicode() < 33; }

// A1 cell name: optional "$", column letters A..IV, optional "$", row 1..65536.
struct CellName {
    // row is 0-based. colWord holds the column in its low bits, plus 0x4000 when the column is
    // relative and 0x8000 when the row is relative.
    quint16 row = 0;
    quint16 colWord = 0;
};

// Example "$B$3": both parts are absolute, col = 1 and row 3, giving row 2 and colWord 1. "AA1"
// gives col = (0+1)*26+0 = 26, with both relative flags set.
bool parseCell(const QString &text, CellName &cell)
{
    const QString s = text.toUpper();
    int i = 0;
    const int n = int(s.size());
    const bool colAbsolute = i < n && s[i] == '$';
    if (colAbsolute)
        ++i;
    int col = -1;
    const int letters = i;
    // At most two letters are taken. A third letter is left for the digit loop, which then fails.
    // IV gives (8+1)*26+21 = 255, and anything beyond fails the check below.
    while (i < n && s[i] >= 'A' && s[i] <= 'Z' && i - letters < 2) {
        col = (col + 1) * 26 + (s[i].unicode() - 'A');
        ++i;
    }
    if (i == letters)
        return false;
    const bool rowAbsolute = i < n && s[i] == '$';
    if (rowAbsolute)
        ++i;
    if (i == n)
        return false;
    qint64 row = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        row = row * 10 + (s[i].unicode() - '0');
        // Checked after each digit, so a long digit string cannot overflow.
        if (row > 65536)
            return false; // beyond the sheet
    }
    if (row < 1 || col > 255)
        return false;
    cell.row = quint16(row - 1);
    cell.colWord = quint16(col | (colAbsolute ? 0 : 0x4000) | (rowAbsolute ? 0 : 0x8000));
    return true;
}

bool parseArea(const QString &text, CellName &first, CellName &last)
{
    // Needs exactly one ":" with a cell on each side; writeReference has already removed any sheet
    // part.
    const QStringList parts = text.split(':');
    return parts.size() == 2 && parseCell(parts[0], first) && parseCell(parts[1], last);
}

} // namespace

// Remembers the latest call, so Current needs no search.
void TwawCompileOpStack::Push(const Entry &entry)
{
    m_entries.push_back(entry);
    if (entry.op == OpCall)
        m_current = int(m_entries.size()) - 1;
}

// Must not be called on an empty stack. After the pop it rescans downward, so Current again points
// at the nearest remaining call.
TwawCompileOpStack::Entry TwawCompileOpStack::Pop()
{
    const Entry top = m_entries.back();
    m_entries.pop_back();
    m_current = int(m_entries.size()) - 1;
    while (m_current >= 0 && m_entries[size_t(m_current)].op != OpCall)
        --m_current;
    return top;
}

// Also drops the gathered sheet references, which otherwise accumulate over every Compile call.
void TwawExcelFormulaCompiler::Clear()
{
    m_refs.Clear();
    m_stack.Reset();
}

// A call adds its argument count and 16-bit function number after the token. Example: SUM(A1;B1)
// ends in token 0x42, count 2, function 4.
void TwawExcelFormulaCompiler::writeEntry(const TwawCompileOpStack::Entry &entry)
{
    TwawBytes w(m_out);
    w.u8(kOperators[entry.op].token);
    if (entry.op == OpCall) {
        w.u8(quint32(entry.args));
        w.u16(entry.func);
    }
}

void TwawExcelFormulaCompiler::popAndWrite(int minPriority)
{
    while (!m_stack.Empty() && kOperators[m_stack.Top().op].priority >= minPriority)
        writeEntry(m_stack.Pop());
}

// Any operand read marks the current argument of the nearest call as non-empty.
void TwawExcelFormulaCompiler::markPending()
{
    if (TwawCompileOpStack::Entry *call = m_stack.Current())
        call->pending = true;
}

// "(" is pushed without popping, so everything before it keeps waiting. Otherwise equal priorities
// pop first: "1-2+3" writes "-" when "+" arrives, giving 1 2 - 3 +.
void TwawExcelFormulaCompiler::pushOperator(int op)
{
    if (op != OpOpen)
        popAndWrite(kOperators[op].priority);
    m_stack.Push({op, 0, 0, false});
}

void TwawExcelFormulaCompiler::closeParenthesis()
{
    // Stops at the "(", whose priority is 0. An empty stack afterwards means there was no opening
    // bracket.
    popAndWrite(1);
    if (m_stack.Empty())
        throw TwawError(QStringLiteral("Invalid brackets"));
    m_stack.Pop(); // the opening parenthesis
    // Examples: "PI()" has pending false and args 0, so no token is added and args stays 0.
    // "SUM(1)" has pending true and ends with args 1. "SUM(1;)" has args 1 after ";", so a missing
    // argument (0x16) is added and args becomes 2.
    if (!m_stack.Empty() && m_stack.Top().op == OpCall) {
        TwawCompileOpStack::Entry &call = m_stack.Top();
        // An empty last argument after ";" is a missing argument, as an empty first one is.
        if (!call.pending && call.args > 0)
            m_out.append(char(0x16));
        if (call.pending || call.args > 0)
            ++call.args;
    } else {
        // A bracket pair that belongs to no call is written as its own 0x15 token after its
        // contents.
        m_out.append(char(0x15));
    }
}

void TwawExcelFormulaCompiler::separator()
{
    // Operators of the argument go first, a call closed inside it among them, so that
    // the pending flag read below is the one of the call that the ";" belongs to.
    popAndWrite(1);
    // A ";" with no call on the stack is an error.
    TwawCompileOpStack::Entry *call = m_stack.Current();
    if (!call)
        throw TwawError(QStringLiteral("Parameter without function"));
    // Nothing has been read since the opening bracket or the last ";", so the argument is empty,
    // as in "IF(;1;2)".
    if (!call->pending)
        m_out.append(char(0x16));
    call->pending = false;
    ++call->args;
}

void TwawExcelFormulaCompiler::readIdentifier(int &pos)
{
    markPending();
    const int start = pos;
    // A quoted sheet name may hold any character; the reference goes on after it.
    if (m_text[pos] == '\'') {
        const int close = int(m_text.indexOf('\'', pos + 1));
        // An unmatched quote takes the rest of the text.
        pos = close < 0 ? int(m_text.size()) : close + 1;
    }
    while (pos < m_text.size() && isIdentifierChar(m_text[pos]))
        ++pos;
    const QString run = m_text.mid(start, pos - start).trimmed();
    while (pos < m_text.size() && isBlank(m_text[pos]))
        ++pos;
    // The "(" is not consumed; Compile pushes it next, so the call sits just below its own opening
    // bracket.
    if (pos < m_text.size() && m_text[pos] == '(') {
        const int number = wawExcelFunctionNumber(run);
        if (number < 0)
            throw TwawError(QStringLiteral("Unknown function [%1]").arg(run));
        // Only calls have priority 9, so this writes any call still waiting and nothing else.
        popAndWrite(kOperators[OpCall].priority);
        m_stack.Push({OpCall, quint16(number), 0, false});
        return;
    }
    writeReference(run);
}

void TwawExcelFormulaCompiler::readOperators(int &pos)
{
    const int start = pos;
    while (pos < m_text.size() && isOperatorChar(m_text[pos]))
        ++pos;
    const QString run = m_text.mid(start, pos - start);
    // The run is never empty, because Compile calls this only on an operator character.
    const QChar last = run.back();
    const int sign = last == '+' ? OpPlusSign : last == '-' ? OpMinusSign : 0;
    // A run ending in "+" or "-" is split into an operator and a sign: "*-" gives "*" and then a
    // unary minus, and "<=-" gives "<=" and a unary minus.
    if (run.size() >= 2 && sign) {
        const QString head = run.left(run.size() - 1);
        const int op = lookupOperator(head);
        if (!op)
            throw TwawError(QStringLiteral("Unknown operator [%1]").arg(head));
        pushOperator(op);
        pushOperator(sign);
        return;
    }
    if (sign) {
        int before = start - 1;
        while (before >= 0 && isBlank(m_text[before]))
            --before;
        // A lone "+" or "-" is a sign at the start or after "(" or ";", ignoring blanks, as in
        // "-1" or "SUM(1;-2)"; otherwise it is the two-operand operator.
        if (before < 0 || m_text[before] == '(' || m_text[before] == ';') {
            pushOperator(sign);
            return;
        }
    }
    const int op = lookupOperator(run);
    if (!op)
        throw TwawError(QStringLiteral("Unknown operator [%1]").arg(run));
    pushOperator(op);
}

void TwawExcelFormulaCompiler::readNumber(int &pos)
{
    markPending();
    const int start = pos;
    while (pos < m_text.size() && isNumberChar(m_text[pos]))
        ++pos;
    const QString run = m_text.mid(start, pos - start);
    bool ok = false;
    const double value = run.toDouble(&ok);
    if (!ok)
        throw TwawError(QStringLiteral("Invalid number [%1]").arg(run));
    TwawBytes w(m_out);
    // "12" becomes 0x1E followed by the 16-bit value 12. "2.5" or "70000" becomes 0x1F followed by
    // a double. Negative numbers arrive through the sign operator, since "-" is not a number
    // character.
    if (value < 65535 && value == double(qint64(value))) {
        w.u8(0x1E);
        w.u16(quint32(value));
    } else {
        w.u8(0x1F);
        w.f64(value);
    }
}

void TwawExcelFormulaCompiler::readString(int &pos)
{
    markPending();
    // The text runs to the next double quote, and pos moves past it.
    const int close = int(m_text.indexOf('"', pos + 1));
    if (close < 0)
        throw TwawError(QStringLiteral("Invalid string"));
    const QString text = m_text.mid(pos + 1, close - pos - 1);
    // The character count is one byte.
    if (text.size() > 255)
        throw TwawError(QStringLiteral("Invalid string"));
    TwawBytes w(m_out);
    w.u8(0x17);
    wawBiffString8(w, text);
    pos = close + 1;
}

void TwawExcelFormulaCompiler::writeReference(const QString &ref)
{
    const auto badRange = [&] { return TwawError(QStringLiteral("Invalid range reference [%1]").arg(ref)); };
    // Sheet part: 'quoted name'! or name!, either of them with a [book] in front.
    const bool quoted = ref.startsWith('\'');
    // Examples: "Sheet1!A1" gives sheet "Sheet1". "'My Sheet'!B2:C3" takes the name up to the
    // closing quote, so a "!" inside it is harmless. "[Book]Sheet1!A1" then gives book "Book" and
    // sheet "Sheet1".
    const int bang = int(ref.indexOf('!'));
    const bool onSheet = quoted || bang >= 0;
    QString book, sheet, cellPart = ref;
    if (quoted) {
        const int quote = int(ref.indexOf('\'', 1));
        if (quote < 0 || quote + 1 >= ref.size() || ref[quote + 1] != '!')
            throw badRange();
        sheet = ref.mid(1, quote - 1);
        cellPart = ref.mid(quote + 2).trimmed();
    } else if (onSheet) {
        sheet = ref.left(bang);
        cellPart = ref.mid(bang + 1).trimmed();
    }
    if (sheet.startsWith('[')) {
        const int close = int(sheet.indexOf(']'));
        if (close < 0)
            throw badRange();
        book = sheet.mid(1, close - 1);
        sheet = sheet.mid(close + 1);
    }
    // "!A1" and "[Book]!A1" are rejected.
    if (onSheet && sheet.isEmpty())
        throw badRange();

    CellName first, last;
    const bool area = cellPart.contains(':');
    if (area ? !parseArea(cellPart, first, last) : !parseCell(cellPart, first))
        throw area ? badRange() : TwawError(QStringLiteral("Invalid cell reference [%1]").arg(ref));
    TwawBytes w(m_out);
    // The token depends on two flags: plain cell 0x44, plain area 0x25, cell on a sheet 0x5A, area
    // on a sheet 0x3B.
    w.u8(onSheet ? (area ? 0x3B : 0x5A) : (area ? 0x25 : 0x44));
    // A sheet of this workbook has an empty book name, which matches TwawExtRefs's rule for the
    // workbook being written.
    if (onSheet)
        w.u16(quint32(m_refs.Add(book, sheet)));
    // An area writes first row, last row, first column, last column, in that order.
    w.u16(first.row);
    if (area)
        w.u16(last.row);
    w.u16(first.colWord);
    if (area)
        w.u16(last.colWord);
}

QByteArray TwawExcelFormulaCompiler::Compile(const QString &formula)
{
    // m_refs is not reset, so references keep gathering for the whole workbook.
    m_text = formula;
    m_out.clear();
    m_stack.Reset();
    int pos = 0;
    while (pos < m_text.size()) {
        const QChar c = m_text[pos];
        if (isBlank(c)) {
            ++pos;
        } else if (isIdentifierStart(c)) {
            readIdentifier(pos);
        } else if (c == ';') {
            separator();
            ++pos;
        } else if (c == '%') {
            pushOperator(OpPercent);
            ++pos;
        } else if (isOperatorChar(c)) {
            readOperators(pos);
        } else if (c == '(') {
            pushOperator(OpOpen);
            ++pos;
        } else if (c == ')') {
            closeParenthesis();
            ++pos;
        } else if (isNumberChar(c)) {
            readNumber(pos);
        } else if (c == '"') {
            readString(pos);
        } else {
            throw TwawError(QStringLiteral("Invalid symbol [%1]").arg(c));
        }
    }
    // A "(" left on the stack was never closed. Everything else is written in stack order: "1+2*3"
    // ends as 1 2 3 * +.
    while (!m_stack.Empty()) {
        if (m_stack.Top().op == OpOpen)
            throw TwawError(QStringLiteral("Invalid brackets"));
        writeEntry(m_stack.Pop());
    }
    return m_out;
}

// m_sheets is one flat list across all workbooks, and the returned index is a position in it.
// Example: ("", "A") gives 0, ("X", "B") gives 1, ("", "A") again gives 0, and ("", "C") gives 2
// with IndexInWorkbook 1.
int TwawExtRefs::Add(const QString &workbookName, const QString &sheetName)
{
    for (size_t w = 0; w < m_workbooks.size(); ++w) {
        Workbook &book = m_workbooks[w];
        if (book.Name != workbookName)
            continue;
        for (size_t s = 0; s < m_sheets.size(); ++s)
            if (m_sheets[s].WorkbookIndex == int(w) && m_sheets[s].Name == sheetName)
                return int(s);
        book.Sheets.append(sheetName);
        m_sheets.push_back({sheetName, int(w), int(book.Sheets.size()) - 1});
        return int(m_sheets.size()) - 1;
    }
    m_workbooks.push_back({workbookName, {sheetName}});
    m_sheets.push_back({sheetName, int(m_workbooks.size()) - 1, 0});
    return int(m_sheets.size()) - 1;
}

void TwawExtRefs::Clear()
{
    m_workbooks.clear();
    m_sheets.clear();
}
