#include "StatementSubjectCheck.h"

namespace {

constexpr int kClassIdLength = 5;   // a class's tree id: the first level

using Counts = std::array<int, 8>;

QList<int> Relevant(const Counts &all, int kind)
{
    const int first = kind == -2 ? 4 : 0, count = kind == -3 ? 2 : 4;
    QList<int> counts;
    for (int i = first; i < first + count; ++i)
        counts << all[size_t(i)];
    return counts;
}

QString CellName(qsizetype col, qsizetype row)
{
    return QChar(QLatin1Char(char('A' + col))) + QString::number(row + 1);
}

// A row's caption: text that is neither a formula nor a number (the line number).
bool IsCaption(const QString &text)
{
    const QString t = text.trimmed();
    bool number = false;
    (void)t.toDouble(&number);
    return !t.isEmpty() && !t.startsWith(u'=') && !number;
}

// A "其中" breakdown: the row captioned 其中… and the rows under it indented deeper show parts of
// the row above them (存货: 其中 原材料, 在产品 …). Each cell of a breakdown row is mapped to the
// cell of the same column in that row; a cell's caption is the nearest one to its left, so the
// two halves of a balance sheet keep their own breakdowns.
QHash<QString, QString> BreakdownParents(const QList<QStringList> &rows)
{
    qsizetype columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    // Per caption column and row: the row it breaks down, or -1.
    QList<QList<qsizetype>> partOf(columns, QList<qsizetype>(rows.size(), -1));
    for (qsizetype c = 0; c < columns; ++c) {
        qsizetype lastWhole = -1, parent = -1, depth = -1;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QString text = IsCaption(rows[r].value(c)) ? rows[r].value(c) : QString();
            qsizetype indent = 0;
            while (indent < text.size() && text[indent].isSpace())
                ++indent;
            if (!text.isEmpty() && QStringView(text).mid(indent).startsWith(u"其中")) {
                depth = indent;
                parent = lastWhole;
            } else if (text.isEmpty() || depth < 0 || indent <= depth) {
                depth = -1;
                if (!text.isEmpty())
                    lastWhole = r;
                continue;
            }
            partOf[c][r] = parent;
        }
    }
    QHash<QString, QString> parents;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        qsizetype caption = -1;
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (IsCaption(rows[r][c]))
                caption = c;
            else if (caption >= 0 && partOf[caption][r] >= 0)
                parents.insert(CellName(c, r), CellName(c, partOf[caption][r]));
        }
    }
    return parents;
}

// A leaf's uses that count: a breakdown cell naming a leaf that its parent cell names too
// shows a part of that figure and is not counted again. stray: a breakdown cell names a leaf
// its parent cell leaves out (a part of no total).
Counts Counted(const StatementUse &use, const QHash<QString, QString> &breakdowns, bool &stray)
{
    Counts counts = use.counts;
    stray = false;
    for (auto it = use.countsByCell.cbegin(); it != use.countsByCell.cend(); ++it) {
        const auto parent = breakdowns.constFind(it.key());
        if (parent == breakdowns.cend())
            continue;
        if (!use.countsByCell.contains(*parent)) {
            stray = true;
            continue;
        }
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] -= it.value()[i];
    }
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
    const QHash<QString, QString> breakdowns = BreakdownParents(result.storedRows);
    // The counts listed for a leaf: those that add up, or all of them for a stray part.
    const auto countsOf = [&](const StatementUse &use, bool &inOrder) {
        bool stray = false;
        const QList<int> counted = Relevant(Counted(use, breakdowns, stray), kind);
        inOrder = !stray && LeafInOrder(use, counted, kind);
        return stray ? Relevant(use.counts, kind) : counted;
    };
    // A parent's use counts for every leaf under it: the parent is in order when they all are.
    const auto leavesInOrder = [&](const StatementUse &parent) {
        return std::all_of(uses.begin(), uses.end(), [&](const StatementUse &use) {
            bool inOrder = true;
            if (use.nodeSum == 0 && use.key.startsWith(parent.key))
                (void)countsOf(use, inOrder);
            return inOrder;
        });
    };
    for (const StatementUse &use : uses) {
        bool inOrder = true;
        const QList<int> counts = use.nodeSum == 0 ? countsOf(use, inOrder) : Relevant(use.counts, kind);
        const StatementCheckLine line{use.codeName, use.name, counts, use.cells.join(u',')};
        // A class of the chart without subjects is no subject to report.
        if (kind != -3 && use.key.size() == kClassIdLength && use.nodeSum == 0)
            continue;
        if (use.nodeSum == 0) {
            if (!inOrder && (kind == -3 || !ClassLeftOut(use.key, kind)))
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
