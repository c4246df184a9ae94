#include "StatementSubjectForms.h"

#include <QRegularExpression>

bool StatementFunctionCall::namesSubject() const
{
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
        const QString selfId = selfIdOf(it->code);
        if (!selfId.isEmpty())
            stored.replace(it->codeStart, it->code.size(), selfId);
    }
    return stored;
}
