#include "MasterDataLookupRecords.h"

#include "Database.h"
#include "MasterDataLookupRows.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "StatementRows.h"
#include "Tokenizer.h"
#include "TsqlEngine.h"
#include "ResultCodes.h"
#include "KnownIds.h"

#include <QHash>
#include <QSet>

namespace server {

using namespace resultcode;

namespace {

const QString kSubjectTable = QStringLiteral("AAAAAGE");

// Words that would reach beyond the one table or change data: a condition holds none.
bool isForeignWord(const tsql::Token &token)
{
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"),   QStringLiteral("join"),     QStringLiteral("union"),
        QStringLiteral("exec"),   QStringLiteral("execute"), QStringLiteral("insert"),  QStringLiteral("update"),
        QStringLiteral("delete"), QStringLiteral("into"),   QStringLiteral("drop"),     QStringLiteral("alter"),
        QStringLiteral("create"), QStringLiteral("declare"), QStringLiteral("truncate"), QStringLiteral("with"),
        QStringLiteral("openrowset"), QStringLiteral("opendatasource"), QStringLiteral("waitfor"), QStringLiteral("go")};
    return token.kind == tsql::Token::Word && words.contains(token.text.toLower());
}

wire::DataPacket packetOf(tsql::ResultSet rows)
{
    wire::DataPacket packet;
    for (int c = 0; c < rows.columns.size(); ++c) {
        const QMetaType::Type type = c < rows.types.size() ? rows.types[c] : QMetaType::UnknownType;
        const bool whole = type == QMetaType::Int || type == QMetaType::LongLong;
        packet.fields.append({rows.columns[c], whole ? wire::FieldType::Integer : wire::FieldType::Text, 0});
    }
    packet.rows = std::move(rows.rows);
    markIntegerColumns(packet, {QStringLiteral("IndexID"), QStringLiteral("NodeSum"), QStringLiteral("NodeIndex"),
                                QStringLiteral("prepPrice")});
    return packet;
}

// (table code, or table code + " where ..."; operator; var result): the picker rows of the
// table with NodeIndex (the row's level, 0 for the root) and ParentID. The table must be one
// of basic information and the condition may name nothing but its columns; it runs through
// the SQL Server translator on a read-only channel.
void prepareBasicInfoByWhere(Session &session, OperationArgs &args)
{
    const QString text = args.text("Condition");
    if (text.size() > session.limits().maxSqlChars)
        throw Refusal(QStringLiteral("查询条件过长"), wire::ErrorCode::Limit);
    const std::vector<tsql::Token> tokens = tsql::tokenize(text);
    static const QSet<QString> tables = {QStringLiteral("aaaaage"), QStringLiteral("aaaaaby"), QStringLiteral("aaaaabs"),
                                         QStringLiteral("aaaaadg"), QStringLiteral("aaaaaik"), QStringLiteral("aaaaaij"),
                                         QStringLiteral("aaaaaaj")};
    const bool named = !tokens.empty() && (tokens[0].kind == tsql::Token::Word || tokens[0].kind == tsql::Token::QuotedName)
                       && tables.contains(tokens[0].text.toLower());
    if (!named)
        throw Refusal(QStringLiteral("不能查询的表：%1").arg(text.left(32)));
    const std::optional<LookupKind> kind = lookupKind(tokens[0].text);
    QString where = QStringLiteral(" WHERE Deleted = 0");
    bool ordered = false;
    if (tokens.size() > 1 && tokens[1].kind != tsql::Token::End) {
        if (!tokens[1].is("where"))
            throw Refusal(QStringLiteral("查询条件应以 where 开始：%1").arg(text.left(64)));
        for (const tsql::Token &token : tokens) {
            if (isForeignWord(token) || token.isSymbol(";") || token.kind == tsql::Token::Variable)
                throw Refusal(QStringLiteral("查询条件中不能有 %1").arg(token.text.left(32)));
            ordered = ordered || token.is("order");
        }
        where = QLatin1Char(' ') + text.mid(tokens[1].pos);
    }
    const QString sql = QStringLiteral("SELECT %1, len(t.SelfID) / 5 AS NodeIndex, t.ParentID AS ParentID FROM %2 t%3%4")
                            .arg(pickerColumns(*kind), kind->table, where,
                                 ordered ? QString() : QStringLiteral(" ORDER BY t.SelfID"));
    tsql::ResultLimits limits = session.clientSqlLimits();
    limits.maxTextChars = 0;   // the client's condition was measured above; the frame is ours
    tsql::BatchResult result = tsql::run(session.database(), sql, tsql::Access::ReadOnly, nullptr, limits);
    wire::DataPacket rows = result.rows ? packetOf(std::move(*result.rows)) : wire::DataPacket();
    args.setRef("Result", qint64(rows.rows.size()));
    session.leaveRows(kSubProvider, std::move(rows));
}

// The subjects (not deleted) in tree order with a hit mark from the condition.
wire::DataPacket subjectsMarked(const Database &db, const QString &hit, const QVariantList &binds)
{
    return db.query(QStringLiteral("SELECT ParentID, SelfID, CodeName, LongName, NodeSum, %1 AS Hit FROM AAAAAGE "
                                   "WHERE Deleted = 0 AND SelfID <> '00000' ORDER BY SelfID")
                        .arg(hit),
                    binds);
}

// Keeps the marked rows and the whole subtree of each marked class, in tree order (a
// subtree follows its class, so one open class at a time is enough). Answers the number
// of marked rows; the mark column goes.
int keepMarkedWithSubtrees(wire::DataPacket &rows)
{
    const int hitAt = int(rows.fields.size()) - 1;
    QList<QVariantList> kept;
    QString open;   // the marked class whose subtree is being walked
    int hits = 0;
    for (QVariantList &row : rows.rows) {
        const QString id = row[1].toString();
        const bool hit = row[hitAt].toInt() != 0;
        const bool inside = !open.isEmpty() && id.startsWith(open);
        if (!inside)
            open.clear();
        hits += hit ? 1 : 0;
        if (hit && open.isEmpty() && row[4].toInt() > 0)
            open = id;
        if (hit || inside) {
            row.removeAt(hitAt);
            kept.append(std::move(row));
        }
    }
    rows.rows = std::move(kept);
    rows.fields.removeAt(hitAt);
    return hits;
}

// (key, 1 or 0, operator; var result): subjects for the tree, each class followed by its
// subtree, into "QueryProvider". The key is "@;" and a text (the subjects whose code or
// pinyin initials begin with it or whose full name holds it, with the subtrees of the
// classes found; the result is the number found), or roots joined by commas ("00000" all
// subjects; the result is the number of rows).
void prepareSubjectList(Session &session, OperationArgs &args)
{
    const QString key = args.text("Key");
    args.integer("Number");
    const Database &db = session.database();
    wire::DataPacket rows;
    int result = 0;
    if (key.startsWith(QLatin1String("@;"))) {
        const QString text = key.mid(2).trimmed();
        if (text.isEmpty()) {
            rows = subjectsMarked(db, QStringLiteral("0"), {});
        } else {
            const QString begins = likeLiteral(text) + QLatin1Char('%');
            const QString escape = QStringLiteral("'\\'");
            rows = subjectsMarked(db,
                                  QStringLiteral("(%1 OR %2 OR %3)")
                                      .arg(db.collatedLike(QStringLiteral("CodeName"), QStringLiteral("?"), escape),
                                           db.collatedLike(QStringLiteral("Bopomofo"), QStringLiteral("?"), escape),
                                           db.collatedLike(QStringLiteral("LongName"), QStringLiteral("?"), escape)),
                                  {begins, begins, QLatin1Char('%') + begins});
        }
        result = keepMarkedWithSubtrees(rows);
    } else {
        QStringList roots;
        for (const QString &root : key.split(QLatin1Char(','), Qt::SkipEmptyParts))
            roots << root.trimmed();
        QStringList tests;
        QVariantList binds;
        for (const QString &root : std::as_const(roots)) {
            if (root == knownid::kTreeRoot) {
                tests = {QStringLiteral("1 = 1")};
                binds.clear();
                break;
            }
            tests << QStringLiteral("SelfID LIKE ? ESCAPE '\\'");
            binds << likeLiteral(root) + QLatin1Char('%');
        }
        rows = subjectsMarked(db, tests.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                              binds);
        keepMarkedWithSubtrees(rows);
        result = int(rows.rows.size());
    }
    args.setRef("Result", qint64(result));
    session.leaveRows(kQueryProvider, std::move(rows));
}

// The name shown beside an id in a kind's rows, with the join that reads it; empty for a
// kind without one.
struct ShownName {
    QString column;
    QString expression;
    QString join;
};
ShownName shownName(const LookupKind &kind)
{
    if (kind.unit)
        return {QStringLiteral("AreaName"), QStringLiteral("COALESCE(a.LongName, '')"),
                QStringLiteral(" LEFT JOIN AAAAAAJ a ON a.SelfID = t.AreaID")};
    if (kind.letter == u'E')
        return {QStringLiteral("BranchName"), QStringLiteral("COALESCE(d.LongName, '')"),
                QStringLiteral(" LEFT JOIN AAAAABS d ON d.SelfID = t.BranchID")};
    if (kind.letter == u'M')
        return {QStringLiteral("EmployeeName"), QStringLiteral("COALESCE(e.LongName, '')"),
                QStringLiteral(" LEFT JOIN AAAAADG e ON e.SelfID = t.FzRen")};
    return {};
}

// Rows of a kind's table in code order: `columns` is the select list over alias t.
wire::DataPacket kindRows(const Database &db, const LookupKind &kind, const QString &columns, const QString &condition,
                          const QVariantList &binds)
{
    return db.query(QStringLiteral("SELECT %1 FROM %2 t%3 WHERE %4 ORDER BY %5, t.SelfID")
                        .arg(columns, kind.table, shownName(kind).join, condition, db.collated(QStringLiteral("t.CodeName"))),
                    binds);
}

// The whole rows of a kind's table for the cards, with the names the cards show beside ids.
wire::DataPacket cardRows(const Database &db, const LookupKind &kind, const QString &condition, const QVariantList &binds)
{
    const ShownName name = shownName(kind);
    QString columns = QStringLiteral("t.*");
    if (!name.column.isEmpty())
        columns += QStringLiteral(", %1 AS %2").arg(name.expression, name.column);
    return kindRows(db, kind, columns, condition, binds);
}

// The select list of a list window's rows: SelfID, ParentID, NodeSum, then each asked name
// that is a column of the table (in the table's own spelling) or the name shown beside an
// id; other names are left out, so nothing the caller sends reaches the SQL text.
QString listColumns(const Database &db, const LookupKind &kind, const QString &asked)
{
    QHash<QString, QString> columns;   // lower case -> the table's spelling
    for (const Database::Column &column : db.columns(kind.table))
        columns.insert(column.name.toLower(), column.name);
    const ShownName name = shownName(kind);
    QStringList list = {QStringLiteral("t.SelfID"), QStringLiteral("t.ParentID"), QStringLiteral("t.NodeSum")};
    QSet<QString> taken = {QStringLiteral("selfid"), QStringLiteral("parentid"), QStringLiteral("nodesum")};
    for (const QString &field : asked.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = field.trimmed().toLower();
        if (taken.contains(key))
            continue;
        if (const auto it = columns.constFind(key); it != columns.cend())
            list << QStringLiteral("t.") + *it;
        else if (!name.column.isEmpty() && key == name.column.toLower())
            list << QStringLiteral("%1 AS %2").arg(name.expression, name.column);
        else
            continue;
        taken.insert(key);
    }
    return list.join(QStringLiteral(", "));
}

// The default subject of a role (ACCOUNT_CASH_MONEY_ID, ...); empty when none is set.
QString defaultSubject(const Database &db, const QString &role)
{
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = ?"), {role})
        .rows.value(0).value(0).toString();
}

// The condition and binds (over alias t) of one class level of a kind. For subjects
// "CASHANDBANK" stands for the first-level cash and bank subjects and "9999399994" for the
// first-level subjects of the classes "00003" and "00004"; an empty class is the top level.
QString levelCondition(const Database &db, const LookupKind &kind, const QString &parent, QVariantList &binds)
{
    QString condition = QStringLiteral("t.Deleted = 0 AND t.SelfID <> '00000' AND ");
    if (kind.letter == u'A' && parent.compare(QLatin1String("CASHANDBANK"), Qt::CaseInsensitive) == 0) {
        condition += QStringLiteral("t.ParentID = '00001' AND t.SelfID IN (?, ?)");
        binds << defaultSubject(db, QStringLiteral("ACCOUNT_CASH_MONEY_ID"))
              << defaultSubject(db, QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    } else if (kind.letter == u'A' && parent == QLatin1String("9999399994")) {
        condition += QStringLiteral("t.ParentID IN ('00003', '00004')");
    } else {
        condition += QStringLiteral("t.ParentID = ?");
        binds << (parent.isEmpty() ? knownid::kTreeRoot : parent);
    }
    return condition;
}

// The kind of a level listing from its letter argument; nullopt for anything else.
std::optional<LookupKind> levelKind(const QString &letter)
{
    const std::optional<LookupKind> kind = lookupKind(letter);
    if (!kind || kind->letter == u'\0' || kind->table.isEmpty() || letter.trimmed().size() != 1)
        return std::nullopt;
    return kind;
}

// (kind letter, class id, operator; var result): the whole rows of one class level of a
// kind into "BasicProvider" (the cards read them).
void addSubject(Session &session, OperationArgs &args)
{
    const std::optional<LookupKind> kind = levelKind(args.text("Kind"));
    const QString parent = args.text("ClassID").trimmed();
    args.text("OperatorID");
    if (!kind) {
        args.setRef("Result", qint64(kNoSuchRow));
        return;
    }
    const Database &db = session.database();
    QVariantList binds;
    const QString condition = levelCondition(db, *kind, parent, binds);
    wire::DataPacket rows = cardRows(db, *kind, condition, binds);
    args.setRef("Result", qint64(kDone));
    session.leaveRows(kBasicProvider, std::move(rows));
}

// A level up to this many rows is read whole; a larger one stays open on the session's read
// connection and is read a packet at a time as the client fetches it, so that the first
// screen does not wait for the whole level.
constexpr qint64 kWholeLevelRows = 500;

// (kind letter, class id, field names joined by commas; var result): one class level of a
// kind as the list window shows it, into "BasicProvider": SelfID, ParentID, NodeSum and the
// named fields only, so that a level of many thousand rows travels light. The result is
// the number of rows.
void prepareBasicInfoLevel(Session &session, OperationArgs &args)
{
    const std::optional<LookupKind> kind = levelKind(args.text("Kind"));
    const QString parent = args.text("ClassID").trimmed();
    const QString fields = args.text("Fields");
    if (!kind) {
        args.setRef("Result", qint64(kNoSuchRow));
        return;
    }
    const Database &db = session.database();
    QVariantList binds;
    const QString condition = levelCondition(db, *kind, parent, binds);
    auto rest = std::make_unique<StatementRows>(
        db,
        QStringLiteral("SELECT %1 FROM %2 t%3 WHERE %4 ORDER BY %5, t.SelfID")
            .arg(listColumns(db, *kind, fields), kind->table, shownName(*kind).join, condition,
                 db.collated(QStringLiteral("t.CodeName"))),
        binds);
    wire::DataPacket first;
    first.fields = rest->fields();
    first.rows = rest->next(kWholeLevelRows, 0);
    if (rest->atEnd()) {
        args.setRef("Result", qint64(first.rows.size()));
        rest.reset();
        session.leaveRows(kBasicProvider, std::move(first));
        return;
    }
    // Counted on the snapshot the rows are read from.
    const qint64 count =
        db.query(QStringLiteral("SELECT count(*) FROM %1 t WHERE %2").arg(kind->table, condition), binds).rows[0][0].toLongLong();
    args.setRef("Result", count);
    session.leaveRows(QStringList{kBasicProvider},
                      std::make_shared<ProvidedRows>(std::move(first), std::move(rest), session.takeReadDatabase(),
                                                     session.limits().statementSeconds));
}

// (kind letter, id; var result): one record into "BasicProvider"; -102 when there is none.
void prepareBasicInfoRecord(Session &session, OperationArgs &args)
{
    const std::optional<LookupKind> kind = lookupKind(args.text("Kind"));
    const QString id = args.text("SelfID").trimmed();
    if (!kind || kind->table.isEmpty() || args.text("Kind").trimmed().size() != 1 || id.isEmpty()) {
        args.setRef("Result", qint64(kNoSuchRow));
        return;
    }
    wire::DataPacket rows = cardRows(session.database(), *kind, QStringLiteral("t.SelfID = ?"), {id});
    args.setRef("Result", qint64(rows.rows.isEmpty() ? kNoSuchRow : kDone));
    session.leaveRows(kBasicProvider, std::move(rows));
}

} // namespace

void registerRecordLookups(OperationRegistry &registry)
{
    const OperationNeeds reading{.transaction = TransactionKind::Read};
    registry.add(QStringLiteral("PrepareBasicInfoByWhere"), prepareBasicInfoByWhere, reading);
    registry.add(QStringLiteral("PrepareSubjectList"), prepareSubjectList, reading);
    registry.add(QStringLiteral("AddSubject"), addSubject, reading);
    registry.add(QStringLiteral("PrepareBasicInfoLevel"), prepareBasicInfoLevel, reading);
    registry.add(QStringLiteral("PrepareBasicInfoRecord"), prepareBasicInfoRecord, reading);
}

} // namespace server
