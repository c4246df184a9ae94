// The picker's lookups: class levels, searches and direct matches of one kind, into
// "SubProvider".

#include "MasterDataLookups.h"

#include "Database.h"
#include "MasterDataLookupRows.h"
#include "MasterDataLookupRecords.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "KnownIds.h"

#include <QSet>

namespace server {

namespace {

constexpr qint64 kClassLevel = 5;   // the number a class-level request sends in place of the unit option
constexpr int kPathLength = 12;     // the levels a picker's path keeps

LookupKind requireKind(const QString &letterOrKey)
{
    const std::optional<LookupKind> kind = lookupKind(letterOrKey);
    if (!kind)
        throw Refusal(QStringLiteral("未知的基本信息种类：%1").arg(letterOrKey.left(32)));
    return *kind;
}

QString joined(const QStringList &conditions)
{
    QStringList kept;
    for (const QString &c : conditions)
        if (!c.isEmpty())
            kept << c;
    return kept.join(QStringLiteral(" AND "));
}

// Employees of a department and its sub-departments; classes stay.
QString departmentCondition(const LookupKind &kind, const QString &extra, QVariantList &binds)
{
    if (kind.letter != u'E' || extra.trimmed().isEmpty())
        return QString();
    binds << likeLiteral(extra.trimmed()) + QLatin1Char('%');
    return QStringLiteral("(t.NodeSum > 0 OR t.BranchID LIKE ? ESCAPE '\\')");
}

// A code or pinyin initials matching a LIKE pattern (bound twice), a full name one pattern.
QString codeOrPinyinLike(const Database &db)
{
    const QString escape = QStringLiteral("'\\'");
    return QStringLiteral("(%1 OR %2)")
        .arg(db.collatedLike(QStringLiteral("t.CodeName"), QStringLiteral("?"), escape),
             db.collatedLike(QStringLiteral("t.Bopomofo"), QStringLiteral("?"), escape));
}

QString nameLike(const Database &db)
{
    return db.collatedLike(QStringLiteral("t.LongName"), QStringLiteral("?"), QStringLiteral("'\\'"));
}

void leave(Session &session, OperationArgs &args, wire::DataPacket rows)
{
    args.setRef("Result", qint64(rows.rows.size()));
    session.leaveRows(kSubProvider, std::move(rows));
}

// (parent or code filter, name filter, "", "", extra, kind letter or key, 5 or unit option;
// var result; operator): one class level (with 5), else a search by code or pinyin
// initials (the first text) or by a part of the full name (the second).
void prepareBasicInfoList(Session &session, OperationArgs &args)
{
    const QString first = args.text("ParentOrCode").trimmed();
    const QString name = args.text("LongName").trimmed();
    args.text("Text3");
    args.text("Text4");
    const QString extra = args.text("Extra");
    const LookupKind kind = requireKind(args.text("Kind"));
    const qint64 number = args.integer("Number");
    const Database &db = session.database();

    QVariantList binds;
    QStringList conditions;
    if (number == kClassLevel) {
        conditions << QStringLiteral("t.ParentID = ?");
        binds << (first.isEmpty() ? knownid::kTreeRoot : first);
        conditions << unitTypeCondition(kind, unitsChosenApart(db));
    } else {
        if (!first.isEmpty()) {
            conditions << codeOrPinyinLike(db);
            binds << likeLiteral(first) + QLatin1Char('%') << likeLiteral(first) + QLatin1Char('%');
        } else if (!name.isEmpty()) {
            conditions << nameLike(db);
            binds << QLatin1Char('%') + likeLiteral(name) + QLatin1Char('%');
        }
        conditions << unitTypeCondition(kind, number == 1);
    }
    conditions << departmentCondition(kind, extra, binds);
    leave(session, args, pickerRows(db, kind, joined(conditions), binds));
}

// (unit kind letter, parent, unit option; var result; operator): one class level of units.
void prepareBasicInfoPick(Session &session, OperationArgs &args)
{
    const LookupKind kind = requireKind(args.text("Kind"));
    if (!kind.unit)
        throw Refusal(QStringLiteral("不是往来单位的种类：%1").arg(args.text("Kind").left(32)));
    const QString parent = args.text("ParentID").trimmed();
    const bool apart = args.integer("UnitOption") == 1;
    const QVariantList binds{parent.isEmpty() ? knownid::kTreeRoot : parent};
    leave(session, args,
          pickerRows(session.database(), kind, joined({QStringLiteral("t.ParentID = ?"), unitTypeCondition(kind, apart)}),
                     binds));
}

// (key, match mode '1' code or '2' full name, filter, root parent; var result; operator):
// the rows (not classes) under the root that the filter names. An exact code, pinyin
// initials or full name wins; without one, the rows the text begins (code) or is part of
// (name). The result is their number: 1 when the text names exactly one row.
void prepareBasicInfoMatch(Session &session, OperationArgs &args)
{
    const LookupKind kind = requireKind(args.text("Key"));
    const QString mode = args.text("MatchMode").trimmed();
    const QString filter = args.text("Filter").trimmed();
    const QString root = args.text("RootParent").trimmed();
    const Database &db = session.database();

    QStringList scope{QStringLiteral("t.NodeSum = 0"), unitTypeCondition(kind, unitsChosenApart(db))};
    QVariantList scopeBinds;
    if (!root.isEmpty() && root != knownid::kTreeRoot) {
        scope << QStringLiteral("t.SelfID LIKE ? ESCAPE '\\'");
        scopeBinds << likeLiteral(root) + QStringLiteral("_%");
    }
    const bool byName = mode == QLatin1String("2");
    if (filter.isEmpty() || (!byName && mode != QLatin1String("1"))) {
        leave(session, args, pickerRows(db, kind, QStringLiteral("0 = 1"), {}));
        return;
    }
    const auto rowsWhere = [&](const QString &test, const QVariantList &values) {
        return pickerRows(db, kind, joined(QStringList(scope) << test), QVariantList(scopeBinds) << values);
    };
    const QString given = db.collated(QStringLiteral("?"));
    wire::DataPacket rows =
        byName ? rowsWhere(QStringLiteral("%1 = %2").arg(db.collated(QStringLiteral("t.LongName")), given), {filter})
               : rowsWhere(QStringLiteral("(%1 = %3 OR %2 = %3)")
                               .arg(db.collated(QStringLiteral("t.CodeName")), db.collated(QStringLiteral("t.Bopomofo")), given),
                           {filter, filter});
    if (rows.rows.isEmpty()) {
        const QString begins = likeLiteral(filter) + QLatin1Char('%');
        rows = byName ? rowsWhere(nameLike(db), {QLatin1Char('%') + begins}) : rowsWhere(codeOrPinyinLike(db), {begins, begins});
    }
    leave(session, args, std::move(rows));
}

// (key or table code, id; var result; operator): the picker row of the id and those of its
// parents upward, each with NodeIndex (its level, 0 for the root) and ParentID. The chain ends
// below the root, at a parent that is not there, at an id met before or after as many rows as
// a picker's path keeps; the client tells a broken chain by the ParentID of the last row. The
// result is the number of rows. The picker rebuilds its path from it without the whole table.
void prepareBasicInfoParents(Session &session, OperationArgs &args)
{
    const LookupKind kind = requireKind(args.text("Key"));
    QString id = args.text("SelfID").trimmed();
    const Database &db = session.database();
    const QString columns = QStringLiteral(", length(t.SelfID) / 5 AS NodeIndex, t.ParentID AS ParentID");
    wire::DataPacket chain = pickerRows(db, kind, QStringLiteral("0 = 1"), {}, columns);
    QSet<QString> met;
    while (chain.rows.size() < kPathLength && !id.isEmpty() && id != knownid::kTreeRoot && !met.contains(id)) {
        met.insert(id);
        wire::DataPacket row = pickerRows(db, kind, QStringLiteral("t.SelfID = ?"), {id}, columns);
        if (row.rows.isEmpty())
            break;
        id = row.rows[0].constLast().toString().trimmed();
        chain.rows.append(std::move(row.rows[0]));
    }
    leave(session, args, std::move(chain));
}

} // namespace

void registerMasterDataLookups(OperationRegistry &registry)
{
    const OperationNeeds reading{.transaction = TransactionKind::Read};
    registry.add(QStringLiteral("PrepareBasicInfoList"), prepareBasicInfoList, reading);
    registry.add(QStringLiteral("PrepareBasicInfoPick"), prepareBasicInfoPick, reading);
    registry.add(QStringLiteral("PrepareBasicInfoMatch"), prepareBasicInfoMatch, reading);
    registry.add(QStringLiteral("PrepareBasicInfoParents"), prepareBasicInfoParents, reading);
    registerRecordLookups(registry);
}

} // namespace server
