#pragma once
// What a batch may do and how large its answer may grow: the caller's limits, which the
// runner and the reader of the rows hold it to.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

namespace tsql {

// The tables an operator's client SQL may not write or read beyond the engine's own rules
// (his rights decide them), with a name for this set of rules: statements prepared under
// one set are kept for that set only.
struct TableRules {
    QSet<QString> unwritable;   // upper-case table names
    QSet<QString> unreadable;
    QHash<QString, QString> rowFilters;   // the rows of a table he may read (see translate())
    QByteArray key;
};

// How large the first result set may grow; 0 for no limit. Bytes are counted as the
// server's memory holds the rows, not as the wire carries them. With a window, a batch
// that is one query answers the rows of its first window and leaves the rest to be read
// as they are asked for (BatchResult::rest); the limits count the whole result.
// The text itself may be refused for its size before it is parsed, and translating and
// running it stop at the deadline (a statement interrupted as a TimeLimit stops it).
struct ResultLimits {
    qint64 maxRows = 0;
    qint64 maxBytes = 0;
    qint64 windowRows = 0;
    qint64 windowBytes = 0;
    qint64 maxTextChars = 0;
    std::chrono::steady_clock::time_point deadline{};
    std::shared_ptr<const TableRules> tables{};   // none: the engine's rules alone
};

} // namespace tsql
