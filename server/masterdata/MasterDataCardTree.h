#pragma once
// What every card of basic information shares on the server: tree ids, the parent's child
// count, the entry rules on repeated codes and names, and the checks that tell whether a
// row is used elsewhere (so that it may not become a class, change its direction or go).

#include "KnownIds.h"
#include "ResultCodes.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

namespace server {

class Database;

// Result codes of the cards (ResultCodes.h).
using resultcode::kCardFailed;
using resultcode::kCardStillOwed;
using resultcode::kCardNoParent;
using resultcode::kCardSameRecord;
using resultcode::kCardPosted;
using resultcode::kCardClash;
using resultcode::kCardIsOperator;
using resultcode::kDone;

using knownid::kTreeRoot;

// A table of basic information by its kind letter ('A' subjects, 'B' units, 'D', 'E', 'J',
// 'M', 'Z'). The table name comes from the fixed list of kinds, never from a client.
struct CardTable {
    QChar kind;
    QString table;
    bool indexId = false;   // the table keeps an integer key IndexID of its own
};
CardTable cardTable(QChar kind);
// The list window of a kind, as the operation log names it.
QString cardListName(QChar kind);

// Whether a row is used by data outside its own table (postings, opening data, references).
// Subsystems that keep such data add their check for each kind they refer to; the voucher
// tables add theirs for subjects and the auxiliary kinds.
using UsageCheck = std::function<bool(const Database &db, const QString &selfId)>;
void addUsageCheck(QChar kind, UsageCheck check);
bool usedElsewhere(const Database &db, QChar kind, const QString &selfId);

// A row that is there and not deleted.
bool liveRow(const Database &db, const CardTable &table, const QString &selfId);
// The number of live children.
qint64 liveChildren(const Database &db, const CardTable &table, const QString &selfId);
// The parent's id followed by the next free five-digit block (deleted rows keep theirs);
// empty when the level is full.
QString newChildId(const Database &db, const CardTable &table, const QString &parentId);
int nextNodeIndex(const Database &db, const CardTable &table, const QString &parentId);
// Sets the parent's NodeSum to its number of live children.
void recountChildren(const Database &db, const CardTable &table, const QString &parentId);

// Whether code and name may be stored for the row (exceptId: the row itself when it is
// changed): kDone, kCardSameRecord when another row has both, kCardClash when one of
// them repeats against the account set's entry rule for the kind (an empty code never does).
int codeNameClash(const Database &db, const CardTable &table, const QString &code, const QString &name,
                  const QString &exceptId);

// Adds (under parentId) or changes (row selfId) one row of the simpler kinds. The columns
// are fixed names with the values to store; LongName and CodeName are among them.
// leafCheck answers a negative code when the parent, a leaf so far, may not become a class.
using Columns = QList<QPair<QString, QVariant>>;
int saveCardRow(const Database &db, const CardTable &table, bool modify, const QString &id, const Columns &columns,
                const std::function<int(const QString &parentId)> &leafCheck = {});

// Adds rows under one parent one after another (a card, or an import of many rows): the
// parent is checked once, ids and places follow on, the parent's NodeSum is recounted at
// the end. Each append answers its own code as saveCardRow does.
class CardRowAppender {
public:
    CardRowAppender(const Database &db, const CardTable &table, const QString &parentId,
                    const std::function<int(const QString &parentId)> &leafCheck = {});
    CardRowAppender(const CardRowAppender &) = delete;
    CardRowAppender &operator=(const CardRowAppender &) = delete;
    int append(const Columns &columns);
    // Recounts the parent's members after the last append.
    void finish();

private:
    const Database &m_db;
    CardTable m_table;
    QString m_parentId;
    int m_refused = kDone;   // the parent's refusal, answered for every row
    QString m_nextId;
    int m_nextIndex = 0;
    qint64 m_nextIndexId = 0;
    bool m_added = false;
};

} // namespace server
