/*
 * Converts statement formulas between naming a subject by its user code and by its tree id.
 * StatementFunctionCalls finds each SY, XJLL or ZCFZ call and where its code starts.
 * StoredSubjectForm swaps each subject code through a lookup, and StatementSubjectNames supplies
 * that lookup in either direction from the pairs given to Add. Class roots must be added before
 * IsStoredId, and with it Stored, can recognize an id. Shown can also drop one function name for
 * the compact display.
 */
#include "StatementSubjectForms.h"

#include <QRegularExpression>

bool StatementFunctionCall::namesSubject() const
{
    // The comparison relies on StatementFunctionCalls having upper-cased the name; the item is
    // compared as captured, already stripped of surrounding blanks by the pattern.
    return !(function == QLatin1String("XJLL")
             && (item == QStringLiteral("流入") || item == QStringLiteral("流出")));
}

QList<StatementFunctionCall> StatementFunctionCalls(const QString &formula)
{
    // The evaluator's own reading: a name not glued to a letter or digit before it, "(",
    // a run of digits, ",", the item word up to ")"; blanks may stand between the tokens.
    static const QRegularExpression call(
        QStringLiteral("(?<![A-Za-z0-9_])(SY|XJLL|ZCFZ)\\s*\\(\\s*([0-9]+)\\s*,\\s*([^)]*?)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<StatementFunctionCall> calls;
    for (QRegularExpressionMatchIterator it = call.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // codeStart is the offset in the formula exactly as given, so callers that edit the text
        // must work from the last call backwards.
        calls.append({m.captured(1).toUpper(), m.captured(2), m.captured(3), m.capturedStart(2)});
    }
    return calls;
}

QString StoredSubjectForm(const QString &formula, const SubjectIdOfCode &selfIdOf)
{
    QString stored = formula;
    const QList<StatementFunctionCall> calls = StatementFunctionCalls(formula);
    // From the last, so that the positions of the earlier codes stay valid.
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (!it->namesSubject())
            continue;
        // An empty result means no tree id is known, and the code stays written as it is.
        const QString selfId = selfIdOf(it->code);
        if (!selfId.isEmpty())
            stored.replace(it->codeStart, it->code.size(), selfId);
    }
    return stored;
}

namespace {

constexpr int kIdLength = 5;   // characters of a subject id per level

// The calls of one function with its name left out: "=(1001,期末借方)".
QString WithoutFunctionName(const QString &formula, const QString &function)
{
    QString out = formula;
    const QList<StatementFunctionCall> calls = StatementFunctionCalls(formula);
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (it->function.compare(function, Qt::CaseInsensitive) != 0)
            continue;
        // The '(' of this call is the last one at or before its code. Blanks before it are
        // skipped, then the name and those blanks go together, so "=ZCFZ (1001,x)" becomes
        // "=(1001,x)".
        const qsizetype open = out.lastIndexOf(QLatin1Char('('), it->codeStart);
        qsizetype nameEnd = open;
        while (nameEnd > 0 && out.at(nameEnd - 1).isSpace())
            --nameEnd;
        out.remove(nameEnd - it->function.size(), open - (nameEnd - it->function.size()));
    }
    return out;
}

} // namespace

void StatementSubjectNames::Add(const QString &selfId, const QString &codeName)
{
    m_idOfCode.insert(codeName, selfId);
    m_codeOfId.insert(selfId, codeName);
    // Only five-character ids become class roots, which IsStoredId then requires as the first
    // level.
    if (selfId.size() == kIdLength)
        m_classRoots << selfId;
}

bool StatementSubjectNames::IsStoredId(const QString &code) const
{
    // For example, a ten-character code whose first five characters were added as a root counts as
    // stored, while a five-character code never does.
    return code.size() >= 2 * kIdLength && code.size() % kIdLength == 0 && m_classRoots.contains(code.left(kIdLength));
}

QString StatementSubjectNames::SelfIdOf(const QString &code) const
{
    // Returning empty for a stored id makes Stored leave it untouched, so storing an already
    // stored formula changes nothing.
    return IsStoredId(code) ? QString() : m_idOfCode.value(code);
}

QString StatementSubjectNames::Stored(const QString &formula) const
{
    return StoredSubjectForm(formula, [this](const QString &code) { return SelfIdOf(code); });
}

QString StatementSubjectNames::Shown(const QString &formula, const QString &dropFunction) const
{
    const QString shown = StoredSubjectForm(formula, [this](const QString &code) { return m_codeOfId.value(code); });
    // CompactStatementFunction's lower-case names still match because WithoutFunctionName compares
    // names case-insensitively.
    return dropFunction.isEmpty() ? shown : WithoutFunctionName(shown, dropFunction);
}

QString CompactStatementFunction(int kind)
{
    switch (kind) {
    case -1: return QStringLiteral("zcfz");
    case -2: return QStringLiteral("sy");
    case -3: return QStringLiteral("xjll");
    default: return QString();
    }
}
