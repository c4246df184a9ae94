#include "StatementSubjectCheck.h"

namespace {

constexpr int kClassIdLength = 5;   // a class's tree id: the first level

QList<int> Relevant(const StatementUse &use, int kind)
{
    const int first = kind == -2 ? 4 : 0, count = kind == -3 ? 2 : 4;
    QList<int> counts;
    for (int i = first; i < first + count; ++i)
        counts << use.counts[size_t(i)];
    return counts;
}

bool ClassLeftOut(const QString &selfId, int kind)
{
    const int subjectClass = selfId.left(5).toInt();
    if (kind == -1)
        return subjectClass == 3 || subjectClass == 4;
    if (kind == -2)
        return subjectClass == 1 || subjectClass == 2 || subjectClass == 5;
    return false;
}

} // namespace

StatementSubjectCheck CheckStatementSubjects(const StatementResult &result, int kind)
{
    StatementSubjectCheck check;
    const QList<StatementUse> &uses = kind == -3 ? result.cashFlowUse : result.subjectUse;
    for (const StatementUse &use : uses) {
        const QList<int> counts = Relevant(use, kind);
        const StatementCheckLine line{use.codeName, use.name, counts, use.cells.join(u',')};
        // A class of the chart without subjects is no subject to report.
        if (kind != -3 && use.key.size() == kClassIdLength && use.nodeSum == 0)
            continue;
        if (use.nodeSum == 0) {
            const bool once = std::all_of(counts.begin(), counts.end(), [](int n) { return n == 1; });
            if (!once && (kind == -3 || !ClassLeftOut(use.key, kind)))
                check.unbalanced << line;
        } else if (std::any_of(counts.begin(), counts.end(), [](int n) { return n != 0; })) {
            check.classified << line;
        }
    }
    for (const StatementMissingCode &m : result.missing)
        check.missing << StatementCheckLine{m.code, QString(), {}, m.cells.join(u',')};
    return check;
}
