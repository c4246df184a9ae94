/*
 * Keeps the tree of basic-information rows. Each row's SelfID is its parent's SelfID followed by a
 * five-digit block, ParentID links it to its parent, NodeIndex orders its siblings and the
 * parent's NodeSum counts its live children. Other subsystems add per-kind usage checks to a
 * registry shared by the whole process, and usedElsewhere runs them. saveCardRow either updates a
 * live row once codeNameClash allows it, or inserts through CardRowAppender. The appender checks
 * the parent once in its constructor, then each append inserts one row, and finish must follow to
 * recount the parent. Repeated codes and names are judged against the kind's rule in AAAAAHF.
 */
#include "MasterDataCardTree.h"

#include "BasicInfoKinds.h"
#include "Database.h"

#include <QHash>
#include <QMutex>

namespace server {

namespace {

// Entry rules of AAAAAHF: which of code and full name may repeat.
enum EntryRule { NeitherRepeats = 0, CodesRepeat = 1, NamesRepeat = 2 };

// Lists of checks keyed by the upper-case kind letter; the mutex serialises addUsageCheck against
// the copy that usedElsewhere takes.
struct UsageChecks {
    QMutex lock;
    QHash<QChar, QList<UsageCheck>> byKind;
};

UsageChecks &usageChecks()
{
    // A function-local static is built on its first call, so checks added while other files
    // initialise still reach this one instance.
    static UsageChecks checks;
    return checks;
}

// The first column with that name wins; an absent column gives an empty string, which callers
// treat as a missing name or code.
QString columnText(const Columns &columns, const QString &name)
{
    for (const auto &[column, value] : columns)
        if (column == name)
            return value.toString();
    return QString();
}

// With no row for the kind the rule is NeitherRepeats, so neither code nor name may repeat;
// otherwise MODE is read as an int and compared with the enum.
int entryRule(const Database &db, QChar kind)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT MODE FROM AAAAAHF WHERE Kind = ?"), {QString(kind)});
    return rows.rows.isEmpty() ? NeitherRepeats : rows.rows[0][0].toInt();
}

bool anyRow(const Database &db, const QString &sql, const QVariantList &binds)
{
    return !db.query(sql, binds).rows.isEmpty();
}

} // namespace

// The letter is upper-cased, so 'd' and 'D' give the same table; only 'D' and 'E' set indexId, and
// so only their inserts get an IndexID.
CardTable cardTable(QChar kind)
{
    const QChar letter = kind.toUpper();
    return {letter, basicInfoTable(QString(letter)), letter == 'D' || letter == 'E'};
}

QString cardListName(QChar kind)
{
    switch (kind.toUpper().unicode()) {
    case 'A': return QStringLiteral("会计科目");
    case 'B': return QStringLiteral("往来单位");
    case 'E': return QStringLiteral("职员资料");
    case 'D': return QStringLiteral("部门资料");
    case 'Z': return QStringLiteral("地区资料");
    case 'J': return QStringLiteral("结算方式");
    default: return QStringLiteral("项目信息");
    }
}

void addUsageCheck(QChar kind, UsageCheck check)
{
    UsageChecks &checks = usageChecks();
    QMutexLocker locked(&checks.lock);
    checks.byKind[kind.toUpper()].append(std::move(check));
}

// The kind's list is copied under the lock and run after it is released, so no database query runs
// while the lock is held. The first check that answers true ends the loop; a kind with no checks
// answers false.
bool usedElsewhere(const Database &db, QChar kind, const QString &selfId)
{
    QList<UsageCheck> checks;
    {
        UsageChecks &all = usageChecks();
        QMutexLocker locked(&all.lock);
        checks = all.byKind.value(kind.toUpper());
    }
    for (const UsageCheck &check : checks)
        if (check(db, selfId))
            return true;
    return false;
}

bool liveRow(const Database &db, const CardTable &table, const QString &selfId)
{
    return anyRow(db, QStringLiteral("SELECT 1 FROM %1 WHERE SelfID = ? AND Deleted = 0").arg(table.table), {selfId});
}

// COUNT(*) always yields one row, so rows[0][0] exists even when the parent has no children.
qint64 liveChildren(const Database &db, const CardTable &table, const QString &selfId)
{
    return db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ParentID = ? AND Deleted = 0").arg(table.table), {selfId})
        .rows[0][0]
        .toLongLong();
}

// Deleted rows are not filtered out, so their blocks are never handed out again. Example: parent
// "00003" gives prefix "00003", children of length 10 and substr from position 6; a largest block
// of 7 gives "0000300008". At the root the prefix is empty, children have length 5, and a table
// with no children gets MAX NULL, read as 0, giving "00001".
QString newChildId(const Database &db, const CardTable &table, const QString &parentId)
{
    const QString prefix = parentId == kTreeRoot ? QString() : parentId;
    const wire::DataPacket rows = db.query(
        // the start cast: PostgreSQL's substr takes no bigint, which is how integers bind there
        QStringLiteral("SELECT MAX(CAST(substr(SelfID, CAST(? AS INTEGER), 5) AS INTEGER)) FROM %1 "
                       "WHERE ParentID = ? AND length(SelfID) = ?")
            .arg(table.table),
        {prefix.size() + 1, parentId, prefix.size() + 5});
    const qint64 next = rows.rows[0][0].toLongLong() + 1;
    if (next > 99999)
        return QString();
    return prefix + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
}

// COALESCE makes the first live child's place 1; only live siblings count, so a deleted last
// sibling's place is handed out again.
int nextNodeIndex(const Database &db, const CardTable &table, const QString &parentId)
{
    return db.query(QStringLiteral("SELECT COALESCE(MAX(NodeIndex), 0) + 1 FROM %1 WHERE ParentID = ? AND Deleted = 0")
                        .arg(table.table),
                    {parentId})
        .rows[0][0]
        .toInt();
}

// The root has no row of its own to update, so it is skipped; ?1 binds the single parentId twice.
void recountChildren(const Database &db, const CardTable &table, const QString &parentId)
{
    if (parentId == kTreeRoot)
        return;
    db.execute(QStringLiteral("UPDATE %1 SET NodeSum = (SELECT COUNT(*) FROM %1 c WHERE c.ParentID = ?1 AND c.Deleted = 0) "
                              "WHERE SelfID = ?1")
                   .arg(table.table),
               {parentId});
}

// Example: if the code repeats on one row and the name on another, the result is not
// kCardSameRecord; under CodesRepeat that case is still kCardClash, because the name repeats. An
// empty code never counts as repeating. Both sides of each comparison go through the database's
// collation. New rows pass an empty exceptId.
int codeNameClash(const Database &db, const CardTable &table, const QString &code, const QString &name,
                  const QString &exceptId)
{
    const QString others = QStringLiteral("SELECT 1 FROM %1 WHERE Deleted = 0 AND SelfID <> ? AND ").arg(table.table);
    const QString given = db.collated(QStringLiteral("?"));
    const QString codeIs = db.collated(QStringLiteral("CodeName")) + QStringLiteral(" = ") + given;
    const QString nameIs = db.collated(QStringLiteral("LongName")) + QStringLiteral(" = ") + given;
    const bool sameCode = !code.isEmpty() && anyRow(db, others + codeIs, {exceptId, code});
    const bool sameName = anyRow(db, others + nameIs, {exceptId, name});
    if (sameCode && sameName && anyRow(db, others + codeIs + QStringLiteral(" AND ") + nameIs, {exceptId, code, name}))
        return kCardSameRecord;
    // The rule is read only when the same-record case did not apply, and it is read again on every
    // call.
    const int rule = entryRule(db, table.kind);
    if ((sameCode && rule != CodesRepeat) || (sameName && rule != NamesRepeat))
        return kCardClash;
    return kDone;
}

// With modify, id is the row to change; without it, id is the parent under which the new row goes.
int saveCardRow(const Database &db, const CardTable &table, bool modify, const QString &id, const Columns &columns,
                const std::function<int(const QString &parentId)> &leafCheck)
{
    const QString code = columnText(columns, QStringLiteral("CodeName"));
    const QString name = columnText(columns, QStringLiteral("LongName"));
    // Both are required before any query runs.
    if (name.isEmpty() || id.isEmpty())
        return kCardFailed;

    QStringList names;
    QVariantList values;
    for (const auto &[column, value] : columns) {
        names << column;
        values << value;
    }

    if (modify) {
        if (!liveRow(db, table, id))
            return kCardFailed;
        if (const int clash = codeNameClash(db, table, code, name, id); clash != kDone)
            return clash;
        QStringList sets;
        for (const QString &column : names)
            sets << column + QStringLiteral(" = ?");
        // The id goes last, so that it binds to the WHERE placeholder that follows all the SET
        // placeholders.
        values << id;
        db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE SelfID = ?").arg(table.table, sets.join(QStringLiteral(", "))), values);
        return kDone;
    }

    // finish recounts the parent only when append has stored a row.
    CardRowAppender appender(db, table, id, leafCheck);
    const int saved = appender.append(columns);
    appender.finish();
    return saved;
}

// Any refusal is kept in m_refused and answered by every append; in that case the ids and places
// are never computed.
CardRowAppender::CardRowAppender(const Database &db, const CardTable &table, const QString &parentId,
                                 const std::function<int(const QString &parentId)> &leafCheck)
    : m_db(db), m_table(table), m_parentId(parentId)
{
    if (parentId != kTreeRoot) {
        if (!liveRow(db, table, parentId)) {
            m_refused = kCardNoParent;
            return;
        }
        // A parent that already has live children is already a class, so the leaf and usage checks
        // run only when its first child arrives.
        if (liveChildren(db, table, parentId) == 0) {
            // The parent becomes a class: what is booked on it would be lost under it.
            if (leafCheck)
                if (const int refused = leafCheck(parentId); refused < 0) {
                    m_refused = refused;
                    return;
                }
            if (usedElsewhere(db, table.kind, parentId)) {
                m_refused = kCardPosted;
                return;
            }
        }
    }
    m_nextId = newChildId(db, table, parentId);
    m_nextIndex = nextNodeIndex(db, table, parentId);
    // IndexID continues from the largest in the whole table, deleted rows included, not from the
    // largest under this parent.
    if (table.indexId)
        m_nextIndexId = db.query(QStringLiteral("SELECT COALESCE(MAX(IndexID), 0) + 1 FROM %1").arg(table.table)).rows[0][0].toLongLong();
}

// Callers must call this after their last append; otherwise the parent's NodeSum stays stale.
void CardRowAppender::finish()
{
    if (m_added)
        recountChildren(m_db, m_table, m_parentId);
}

// The order is the stored refusal, an empty name, a clash, then a full level. Each insert runs at
// once, so rows appended earlier by the same appender already take part in later clash checks.
int CardRowAppender::append(const Columns &columns)
{
    if (m_refused != kDone)
        return m_refused;
    const QString code = columnText(columns, QStringLiteral("CodeName"));
    const QString name = columnText(columns, QStringLiteral("LongName"));
    if (name.isEmpty())
        return kCardFailed;
    if (const int clash = codeNameClash(m_db, m_table, code, name, QString()); clash != kDone)
        return clash;
    if (m_nextId.isEmpty())
        return kCardFailed;   // the level is full

    QStringList names;
    QVariantList values;
    for (const auto &[column, value] : columns) {
        names << column;
        values << value;
    }
    names << QStringLiteral("SelfID") << QStringLiteral("ParentID") << QStringLiteral("NodeIndex");
    values << m_nextId << m_parentId << m_nextIndex++;
    if (m_table.indexId) {
        names << QStringLiteral("IndexID");
        values << m_nextIndexId++;
    }
    m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(m_table.table, names.join(QStringLiteral(", ")),
                          QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 values);
    m_added = true;
    // The ids advance locally, without asking the database again. Example: after "0000300008" the
    // prefix is "00003" and the block is 9, giving "0000300009"; after block 99999 the id becomes
    // empty, and later appends answer kCardFailed.
    const QString prefix = m_nextId.left(m_nextId.size() - 5);
    const int block = m_nextId.right(5).toInt() + 1;
    m_nextId = block > 99999 ? QString() : prefix + QStringLiteral("%1").arg(block, 5, 10, QLatin1Char('0'));
    return kDone;
}

} // namespace server
