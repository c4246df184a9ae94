/*
 * Runs salary formulas held as text lines in Source. Calculate clears Results and gives RunLines a
 * copy of the lines, which it consumes from the front: it chooses IF/ELSE IF/ELSE/END branches and
 * appends a result for each "name = expression" line. Each expression has its spaces removed, is
 * cut into tokens, is turned into items (numbers, earlier results, functions, operators) and is
 * collapsed by ReduceCaleItems into one value. Malformed expressions throw ECale. Check evaluates
 * every expression line once, ignoring branches, against a probe in which each earlier assignment
 * reads 0.
 */
#include "SalaryFormula.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kMaxCaleTokens = 4096;

// Only A-Z are folded, by adding 32 to reach a-z, so names that differ in the case of any other
// letter do not match.
bool AsciiEqualsIgnoreCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

bool IsSeparator(QChar c)
{
    switch (c.unicode()) {
    case '&': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case '<':
    case '=': case '>': case '|':
        return true;
    default:
        return false;
    }
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

using Tokens = std::pmr::vector<QStringView>;

// Separators are tokens of their own; quoted stretches stay inside one token.
Tokens SplitCaleTokens(QStringView text, std::pmr::memory_resource *memory)
{
    Tokens tokens(memory);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Line breaks only separate tokens; EvaluateCaleExpression has already taken the spaces
        // out.
        while (i < n && IsLineBreak(text[i]))
            ++i;
        if (i >= n)
            break;
        if (IsSeparator(text[i])) {
            tokens.push_back(text.mid(i++, 1));
            continue;
        }
        const qsizetype start = i;
        QChar quote;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                // The other quote character inside quotes becomes the closing one.
                quote = c == quote ? QChar() : IsQuote(c) ? c : quote;
            } else if (IsQuote(c)) {
                quote = c;
            } else if (IsSeparator(c) || IsLineBreak(c)) {
                break;
            }
        }
        // The token keeps its quote characters, and a quote that is never closed runs the token to
        // the end of the text.
        tokens.push_back(text.mid(start, i - start));
    }
    return tokens;
}

template <class T, class... Args>
T *Make(std::pmr::memory_resource *memory, Args &&...args)
{
    // Items are placed in the evaluation's memory resource rather than in separate heap blocks, so
    // they last as long as that resource.
    return new (memory->allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

TCaleList BuildCaleItems(const TCale &engine, const Tokens &tokens, std::pmr::memory_resource *memory)
{
    TCaleList items(memory);
    // Each separator is a token of its own, so ">=" arrives as '>' followed by '='. next looks one
    // token ahead for the second character.
    const auto next = [&](size_t i, char16_t c) { return i + 1 < tokens.size() && tokens[i + 1] == QChar(c); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QStringView t = tokens[i];
        TBase *item = nullptr;
        switch (t.size() == 1 ? t[0].unicode() : 0) {
        case '+': item = Make<TAdd>(memory); break;
        case '-': item = Make<TSub>(memory); break;
        case '*': item = Make<TTime>(memory); break;
        case '/': item = Make<TDiv>(memory); break;
        case '>':
            if (next(i, '=')) {
                item = Make<TAboveEqual>(memory);
                ++i;
            } else {
                item = Make<TAbove>(memory);
            }
            break;
        case '<':
            if (next(i, '=')) {
                item = Make<TLessEqual>(memory);
                ++i;
            } else if (next(i, '>')) {
                item = Make<TNotEqual>(memory);
                ++i;
            } else {
                item = Make<TLess>(memory);
            }
            break;
        case '=': item = Make<TEqual>(memory); break;
        case '(': item = Make<TBracketLeft>(memory); break;
        case ')': item = Make<TBracketRight>(memory); break;
        case ',': item = Make<TComma>(memory); break;
        case '&':
        case '|':
            // Only a doubled "&" or "|" means something; a single one is dropped.
            if (next(i, t[0].unicode())) {
                item = t[0] == QLatin1Char('&') ? static_cast<TBase *>(Make<TAnd>(memory)) : Make<TOr>(memory);
                ++i;
            }
            break;
        default: {
            long double value = 0;
            const TCaleMethod *method = nullptr;
            // Order decides here. A token that reads as a number is never looked up as a name, and
            // a result hides a function of the same name. A result is read now, with the value it
            // has at this point of the run. An unknown name throws with the token as the item that
            // CaleProblemText shows.
            if (ParseCaleNumber(t, value) || engine.GetResultValue(t, value))
                item = Make<TNumber>(memory, value);
            else if (engine.FindFunction(t, method))
                item = Make<TFunction>(memory, *method, engine.Params, memory);
            else
                throw ECale(kCaleUndefinedItem, t.toString());
        }
        }
        if (item)
            items.push_back(item);
    }
    return items;
}

// After a function call or a bracketed part the rest must reduce; a stray ")" in it fails.
bool ReduceRest(TCaleList &items, long double &value)
{
    // A false from the reduction becomes a syntax error, so callers get either true or an
    // exception.
    if (!ReduceCaleItems(items, value))
        throw ECale(kCaleSyntaxError);
    return true;
}

// The function at `at` takes the bracketed arguments after it, one reduced list per
// argument, and leaves its value in its place.
bool ReduceFunction(TCaleList &items, int at, long double &value)
{
    auto *function = static_cast<TFunction *>(items[at]);
    function->Args.clear();
    items.erase(items.begin() + at);
    // Without a '(' right after it, the function is called with no arguments.
    if (at < int(items.size()) && items[at]->Kind == TCaleKind::BracketLeft) {
        items.erase(items.begin() + at);
        int depth = 1;
        // Each pass cuts off one argument, from at up to the next comma or the ')' that brings
        // depth to 0, and then erases that delimiter. A nested '(' raises depth until its ')' is
        // passed.
        while (depth > 0) {
            int end = at;
            for (; end < int(items.size()); ++end) {
                if (items[end]->Kind == TCaleKind::BracketLeft) {
                    ++depth;
                } else if (items[end]->Kind == TCaleKind::BracketRight) {
                    if (--depth == 0)
                        break;
                } else if (items[end]->Kind == TCaleKind::Comma) {
                    break;
                }
            }
            if (end == int(items.size())) // the argument list is not closed
                throw ECale(kCaleSyntaxError);
            TCaleList argument = ExtractCaleItems(items, at, end - 1);
            long double argumentValue = 0;
            // An empty argument reduces to false and is left out, so "f()" calls the function with
            // no arguments.
            if (ReduceCaleItems(argument, argumentValue))
                function->Args.push_back(argumentValue);
            items.erase(items.begin() + at);
        }
    }
    // The function's value replaces it where it stood, and the rest of the list is reduced with
    // it.
    items.insert(items.begin() + at, Make<TNumber>(items.get_allocator().resource(), function->GetValue()));
    return ReduceRest(items, value);
}

bool ReduceBracket(TCaleList &items, int at, long double &value)
{
    // Once the '(' is erased, end is sought at its matching ')', counting nested pairs.
    items.erase(items.begin() + at);
    int depth = 1, end = at;
    for (; end < int(items.size()); ++end) {
        if (items[end]->Kind == TCaleKind::BracketLeft)
            ++depth;
        else if (items[end]->Kind == TCaleKind::BracketRight && --depth == 0)
            break;
    }
    if (end == int(items.size()))
        throw ECale(kCaleSyntaxError);
    TCaleList inner = ExtractCaleItems(items, at, end - 1);
    long double innerValue = 0;
    // An empty pair "()" has no inner items and fails here.
    if (!ReduceCaleItems(inner, innerValue))
        throw ECale(kCaleSyntaxError);
    // After the cut, items[at] is the ')' itself, so the value overwrites the bracket.
    items[at] = Make<TNumber>(items.get_allocator().resource(), innerValue);
    return ReduceRest(items, value);
}

// The top operator with its neighbours up to the first operator of another priority.
bool ReduceRun(TCaleList &items, int top, long double &value)
{
    if (top == 0) // an operator of the highest priority stands first, as in "*5+1"
        throw ECale(kCaleSyntaxError);
    int end = top + 1;
    // For example, if '*' outranks '+' and '-', the run in 1+2*3*4-5 is 2*3*4. Its value 24 takes
    // its place, leaving 1+24-5 for the next round.
    while (end < int(items.size())
           && !(items[end]->IsOperator() && items[end]->ComparePriority(*items[top]) != 0))
        ++end;
    if (end == top + 1)
        throw ECale(kCaleSyntaxError);
    TCaleList run = ExtractCaleItems(items, top - 1, end - 1);
    long double runValue = 0;
    if (!ReduceCaleItems(run, runValue))
        return false;
    items.insert(items.begin() + (top - 1), Make<TNumber>(items.get_allocator().resource(), runValue));
    // The list is reduced again from the start, since other runs or a chain may remain.
    return ReduceCaleItems(items, value);
}

// Operators of one priority linked from the left; the last one's value is the list's.
bool ReduceChain(TCaleList &items, long double &value)
{
    TOperator *last = nullptr;
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        if (!items[i]->IsOperator())
            continue;
        auto *op = static_cast<TOperator *>(items[i]);
        // In an alternating list such as 10-3-2, the left operand of each later operator is the
        // operator two places back. Evaluating the last one therefore gives (10-3)-2 = 5, left to
        // right.
        if (i >= 2)
            op->SetOperand(0, items[i - 2]);
        else if (i == 1)
            op->SetOperand(0, items[i - 1]);
        if (i + 1 < n)
            op->SetOperand(1, items[i + 1]);
        last = op;
    }
    if (!last) // data items side by side with no operator between them
        throw ECale(kCaleSyntaxError);
    value = last->GetValue();
    return true;
}

// Keywords count at the start of a line and in capitals only.
bool Opens(const QString &line, const char *keyword)
{
    qsizetype i = 0;
    for (; keyword[i]; ++i)
        if (i >= line.size() || line.at(i).unicode() != char16_t(keyword[i]))
            return false;
    return true;
}

// The name of an assignment: the text before its "=" without the blanks around it.
QString ResultName(QStringView left)
{
    while (!left.isEmpty() && left.front() == QLatin1Char(' '))
        left = left.mid(1);
    while (!left.isEmpty() && left.back() == QLatin1Char(' '))
        left.chop(1);
    return left.toString();
}

} // namespace

QString CaleProblemText(const TCaleProblem &problem)
{
    // Line is the 1-based number that Check gives. The item's explanation is added only when the
    // problem names an item.
    QString text = QStringLiteral("第%1行：%2").arg(problem.Line).arg(problem.Message);
    if (!problem.Item.isEmpty())
        text += QStringLiteral("：“%1”不是公式能取值的项目。公式能取基本工资、计件工资和前面各行算出的项目。").arg(problem.Item);
    return text;
}

void TCale::RegisterFunction(const QString &name, const TCaleMethod &method)
{
    // Names are not checked for duplicates. FindFunction returns the first one registered, so a
    // later one with the same name is never found.
    Functions.push_back({name, method});
}

bool TCale::FindFunction(QStringView name, const TCaleMethod *&method) const
{
    for (const TDefFun &f : Functions) {
        if (AsciiEqualsIgnoreCase(f.Name, name)) {
            method = &f.Method;
            return true;
        }
    }
    return false;
}

bool TCale::GetResultValue(QStringView name, long double &value) const
{
    for (const TResult &r : Results) {
        if (AsciiEqualsIgnoreCase(r.Name, name)) {
            value = r.GetValue();
            return true;
        }
    }
    return false;
}

bool TCale::Calculate()
{
    // Results start empty on each run, and RunLines works on a copy, leaving Source as it was.
    Results.clear();
    TCaleStringList lines;
    lines.Assign(Source);
    return RunLines(lines);
}

std::optional<TCaleProblem> TCale::Check() const
{
    // The expression of a line and the name it assigns; no expression for ELSE, END and the
    // lines the engine passes over.
    struct Parts {
        QStringView expression;
        QString assigned;
    };
    const auto partsOf = [](const QString &line) -> Parts {
        if (Opens(line, "IF "))
            return {QStringView(line).mid(3), {}};
        // ELSE IF is tested before ELSE because Opens(line, "ELSE") also holds for it.
        if (Opens(line, "ELSE IF "))
            return {QStringView(line).mid(8), {}};
        if (Opens(line, "ELSE") || Opens(line, "END"))
            return {};
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // An assignment needs a name before its '=' and an expression after it; "==" does not
        // count.
        if (eq > 0 && eq < line.size() - 1 && line.at(eq + 1) != QLatin1Char('='))
            return {QStringView(line).mid(eq + 1), ResultName(QStringView(line).left(eq))};
        return {};
    };
    // The probe shares the functions and parameters but starts with no results. Each assignment
    // that passes adds its name with the value 0, so a line may use only names assigned above it.
    TCale probe;
    probe.Functions = Functions;
    probe.Params.Assign(Params);
    for (int i = 0; i < Source.Count(); ++i) {
        const Parts parts = partsOf(Source[i]);
        if (parts.expression.isNull())
            continue;
        try {
            long double value = 0;
            if (!EvaluateCaleExpression(probe, parts.expression, value))
                return TCaleProblem{i + 1, kCaleNoValue};
        } catch (const ECale &e) {
            return TCaleProblem{i + 1, e.Message(), e.Item()};
        }
        if (!parts.assigned.isEmpty())
            probe.Results.emplace_back(parts.assigned, 0);
    }
    return std::nullopt;
}

bool TCale::RunLines(TCaleStringList &lines)
{
    while (lines.Count() > 0) {
        const QString line = lines[0];
        const bool isIf = Opens(line, "IF ");
        if (isIf || Opens(line, "ELSE")) {
            // A plain ELSE has no condition and keeps 1, so its body always runs once it is
            // reached.
            long double condition = 1;
            // An ELSE or ELSE IF is reached only after the branches above it were false, since a
            // true branch skips through END.
            if (isIf || Opens(line, "ELSE IF ")) {
                if (!EvaluateCaleExpression(*this, QStringView(line).mid(isIf ? 3 : 8), condition))
                    return false;
            }
            lines.Delete(0, 0);
            int depth = 0, end = -1;
            // Finds the ELSE, ELSE IF or END that closes this branch, passing over those of nested
            // IF blocks.
            for (int k = 0; k < lines.Count() && end < 0; ++k) {
                const QString &l = lines[k];
                if (Opens(l, "IF "))
                    ++depth;
                else if (depth == 0 && (Opens(l, "ELSE") || Opens(l, "END")))
                    end = k;
                else if (depth > 0 && Opens(l, "END"))
                    --depth;
            }
            if (end < 0) // no ELSE or END: the lines that follow run whatever the condition
                continue;
            if (condition != 0) {
                // The true branch runs on its own list, so nested blocks are handled by recursion.
                TCaleStringList body = ExtractCaleLines(lines, 0, end - 1);
                if (!RunLines(body))
                    return false;
                // The ELSE branches that follow are then dropped through the block's END.
                SkipToBlockEnd(lines);
            } else {
                // A false branch is dropped, leaving its ELSE, ELSE IF or END first for the next
                // round. An END there is later dropped as a line without an assignment.
                DeleteCaleLines(lines, 0, end - 1);
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && eq < line.size() - 1 && line.at(eq + 1) != QLatin1Char('=')) {
            long double value = 0;
            if (!EvaluateCaleExpression(*this, QStringView(line).mid(eq + 1), value))
                return false;
            Results.emplace_back(ResultName(QStringView(line).left(eq)), value);
        }
        // A line that is neither a keyword nor an assignment is passed over.
        lines.Delete(0, 0);
    }
    return true;
}

bool EvaluateCaleExpression(const TCale &engine, QStringView text, long double &value)
{
    value = 0;
    // The text, tokens and items live in this buffer (or beyond it on the heap) until the
    // evaluation ends.
    std::array<std::byte, 8192> buffer;
    std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
    std::pmr::vector<QChar> compact(&memory);
    compact.reserve(text.size());
    // Every space is removed, inside quotes too, while tabs are kept.
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            compact.push_back(c);
    const Tokens tokens = SplitCaleTokens(QStringView(compact.data(), compact.size()), &memory);
    // Text made only of spaces and line breaks yields no tokens and no value.
    if (tokens.empty())
        return false;
    // The reduction recurses per operator run and bracket; far longer expressions than a
    // salary line holds would exhaust the stack.
    if (tokens.size() > kMaxCaleTokens)
        throw ECale(kCaleSyntaxError);
    TCaleList items = BuildCaleItems(engine, tokens, &memory);
    return ReduceCaleItems(items, value);
}

int FindTopCaleItem(const TCaleList &items, TCaleFindRule rule)
{
    // Top keeps the earliest item of equal priority, since only a strictly greater one replaces
    // it. Low moves to a later operator on ties and passes over non-operators.
    int choice = 0;
    for (int i = 1; i < int(items.size()); ++i) {
        const TBase &item = *items[i], &current = *items[choice];
        if (rule == TCaleFindRule::Top) {
            if (!item.IsData() && item.ComparePriority(current) > 0)
                choice = i;
        } else if (!current.IsOperator() || (item.IsOperator() && item.ComparePriority(current) <= 0)) {
            choice = i;
        }
    }
    return choice;
}

bool ReduceCaleItems(TCaleList &items, long double &value)
{
    value = 0;
    // Two items can never form an expression. A leading minus, as in "-5", gives the tokens '-'
    // and '5' and fails here.
    switch (items.size()) {
    case 0:
        return false;
    case 1:
        if (!items[0]->IsData())
            throw ECale(kCaleSyntaxError);
        value = items[0]->GetValue();
        return true;
    case 2:
        throw ECale(kCaleSyntaxError);
    default:
        break;
    }
    const int top = FindTopCaleItem(items, TCaleFindRule::Top);
    const int low = FindTopCaleItem(items, TCaleFindRule::Low);
    const TBase *topItem = items[top];
    if (topItem->Kind == TCaleKind::BracketRight)
        return false;
    if (topItem->Kind == TCaleKind::Function)
        return ReduceFunction(items, top, value);
    if (topItem->Kind == TCaleKind::BracketLeft)
        return ReduceBracket(items, top, value);
    // With operators of mixed priority, the highest run is reduced first. Once only one priority
    // is left, the list is a chain.
    if (topItem->ComparePriority(*items[low]) != 0)
        return ReduceRun(items, top, value);
    return ReduceChain(items, value);
}

TCaleStringList ExtractCaleLines(TCaleStringList &lines, int first, int last)
{
    TCaleStringList cut;
    // An empty range returns nothing and leaves lines alone, while a range outside lines throws.
    if (last < first)
        return cut;
    if (first < 0 || last >= lines.Count())
        throw std::out_of_range("ExtractCaleLines");
    cut.Reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        cut.Add(lines[i]);
    lines.Delete(first, last);
    return cut;
}

void DeleteCaleLines(TCaleStringList &lines, int first, int last)
{
    if (last < first)
        return;
    if (first < 0 || last >= lines.Count())
        throw std::out_of_range("DeleteCaleLines");
    lines.Delete(first, last);
}

TCaleList ExtractCaleItems(TCaleList &items, int first, int last)
{
    // The cut uses the same allocator, so it lives in the evaluation's memory resource too.
    TCaleList cut(items.get_allocator());
    if (last < first)
        return cut;
    if (first < 0 || last >= int(items.size()))
        throw std::out_of_range("ExtractCaleItems");
    cut.assign(items.begin() + first, items.begin() + last + 1);
    items.erase(items.begin() + first, items.begin() + last + 1);
    return cut;
}

void SkipToBlockEnd(TCaleStringList &lines)
{
    int depth = 0;
    // Consumes lines up to and including the END at this level, passing over whole nested IF
    // blocks. Without such an END it consumes all the rest.
    while (lines.Count() > 0) {
        const QString line = lines[0];
        lines.Delete(0, 0);
        if (Opens(line, "IF ")) {
            ++depth;
        } else if (Opens(line, "END")) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

bool ParseCaleNumber(QStringView token, long double &value)
{
    std::string text;
    text.reserve(token.size());
    qsizetype i = 0, mantissaDigits = 0;
    const auto digits = [&] {
        qsizetype count = 0;
        for (; i < token.size() && token[i] >= QLatin1Char('0') && token[i] <= QLatin1Char('9'); ++i, ++count)
            text += char(token[i].unicode());
        return count;
    };
    mantissaDigits += digits();
    if (i < token.size() && token[i] == QLatin1Char('.')) {
        text += '.';
        ++i;
        mantissaDigits += digits();
    }
    // At least one digit is needed on either side of the point, so "5." and ".5" read but "." does
    // not. A sign is not part of a number.
    if (mantissaDigits == 0)
        return false;
    if (i < token.size() && (token[i] == QLatin1Char('e') || token[i] == QLatin1Char('E'))) {
        text += 'e';
        ++i;
        if (i < token.size() && (token[i] == QLatin1Char('+') || token[i] == QLatin1Char('-')))
            text += char(token[i++].unicode());
        if (digits() == 0)
            return false;
    }
    if (i != token.size())
        return false;
    // Up to 18 digits without exponent: the digits and the power of ten are exact in
    // extended precision, so one division rounds correctly, as the full reader would.
    if (text.size() <= 19 && text.find('e') == std::string::npos) {
        std::uint64_t digitsValue = 0;
        int decimals = -1;
        for (char ch : text) {
            if (ch == '.')
                decimals = 0;
            else {
                digitsValue = digitsValue * 10 + std::uint64_t(ch - '0');
                if (decimals >= 0)
                    ++decimals;
            }
        }
        long double scale = 1;
        for (int d = 0; d < decimals; ++d)
            scale *= 10;
        // For example, "12.50" gives 1250 with two decimals, so the value is 1250 / 100 = 12.5.
        value = static_cast<long double>(digitsValue) / scale;
        return true;
    }
    long double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc())
        return false;
    value = v;
    return true;
}
