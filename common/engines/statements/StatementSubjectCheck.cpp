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
    // The profit statement reads income and expenses only: costs (class 6) go to inventory
    // and the shared class 7 to the balance sheet.
    if (kind == -2)
        return subjectClass != 3 && subjectClass != 4;
    return false;
}

// The balance sheet's assets stand in columns A to D, the liabilities and equity in E to H.
bool OnBothSidesOfTheSheet(const QStringList &cells)
{
    bool assets = false, liabilities = false;
    for (const QString &cell : cells) {
        const QChar column = cell.isEmpty() ? QChar() : cell.front().toUpper();
        assets = assets || (column >= u'A' && column <= u'D');
        liabilities = liabilities || (column >= u'E' && column <= u'H');
    }
    return assets && liabilities;
}

// A leaf is in order when each of its value types is used once; on the balance sheet a
// receivable or payable may also be netted on both sides (its debit balance with the assets,
// its credit balance with the liabilities): then each value type is used equally often, in
// cells of both sides.
bool LeafInOrder(const StatementUse &use, const QList<int> &counts, int kind)
{
    if (std::all_of(counts.begin(), counts.end(), [](int n) { return n == 1; }))
        return true;
    return kind == -1 && counts.front() > 1 && counts.count(counts.front()) == counts.size() && OnBothSidesOfTheSheet(use.cells);
}

} // namespace

StatementSubjectCheck CheckStatementSubjects(const StatementResult &result, int kind)
{
    StatementSubjectCheck check;
    const QList<StatementUse> &uses = kind == -3 ? result.cashFlowUse : result.subjectUse;
    // A parent's use counts for every leaf under it: the parent is in order when they all are.
    const auto leavesInOrder = [&](const StatementUse &parent) {
        return std::all_of(uses.begin(), uses.end(), [&](const StatementUse &use) {
            return use.nodeSum != 0 || !use.key.startsWith(parent.key) || LeafInOrder(use, Relevant(use, kind), kind);
        });
    };
    for (const StatementUse &use : uses) {
        const QList<int> counts = Relevant(use, kind);
        const StatementCheckLine line{use.codeName, use.name, counts, use.cells.join(u',')};
        // A class of the chart without subjects is no subject to report.
        if (kind != -3 && use.key.size() == kClassIdLength && use.nodeSum == 0)
            continue;
        if (use.nodeSum == 0) {
            if (!LeafInOrder(use, counts, kind) && (kind == -3 || !ClassLeftOut(use.key, kind)))
                check.unbalanced << line;
        } else if (std::any_of(counts.begin(), counts.end(), [](int n) { return n != 0; })
                   && (kind == -3 || !leavesInOrder(use))) {
            check.classified << line;
        }
    }
    for (const StatementMissingCode &m : result.missing)
        check.missing << StatementCheckLine{m.code, QString(), {}, m.cells.join(u',')};
    return check;
}
