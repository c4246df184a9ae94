// The list windows of classes, ways and states (5088, 5081, AAAABKC, AAAABKS). Names are
// unique within a list as the set's collation compares them; a way of addition posts against
// a leaf subject, a way of decrease against none; a row that a card or a decrease names is
// not deleted.

#include "FixedAssetLists.h"

#include "Catalogue.h"
#include "Database.h"
#include "FixedAssetsSubsystem.h"
#include "ResultCodes.h"
#include "Session.h"

namespace server {

namespace {

constexpr int kLongestName = 50;

const FixedAssetList kLists[] = {
    {u'C', 1, fixedassetrights::kClasses},
    {u'A', 2, fixedassetrights::kWays},
    {u'U', 3, fixedassetrights::kStates},
};

bool nameTaken(const Database &db, int mode, const QString &name, qint64 exceptId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAIA WHERE mode = ? AND %1 = %2 AND IndexID <> ?")
                         .arg(db.collated(QStringLiteral("LongName")), db.collated(QStringLiteral("?"))),
                     {mode, name, exceptId})
                .rows.isEmpty();
}

bool isLeafSubject(const Database &db, const QString &subject)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"), {subject})
                .rows.isEmpty();
}

struct ListRow {
    QString name;
    qint64 ntype = 0;
    QString subject;
};

// The row as it may be stored, or the code that refuses it. Classes keep ntype 0; ways and
// states 0 or 1; only a way of addition keeps a subject, which it must have, a leaf.
int checkRow(const Database &db, const FixedAssetList &list, ListRow &row, qint64 exceptId)
{
    if (row.name.trimmed().isEmpty() || row.name.size() > kLongestName)
        return fixedassetcode::kWriteFailed;
    if (list.letter == u'C')
        row.ntype = 0;
    if (row.ntype != 0 && row.ntype != 1)
        return fixedassetcode::kWriteFailed;
    row.subject = row.subject.trimmed();
    if (list.letter != u'A' || row.ntype != 0)
        row.subject.clear();
    if (list.letter == u'A' && row.ntype == 0 && row.subject.isEmpty())
        return fixedassetcode::kWriteFailed;
    if (!row.subject.isEmpty() && !isLeafSubject(db, row.subject))
        return fixedassetcode::kWriteFailed;
    if (nameTaken(db, list.mode, row.name, exceptId))
        return fixedassetcode::kSameName;
    return 0;
}

ListRow rowOf(const ProcedureCall &call, const char *subjectParam)
{
    return {call.text(QStringLiteral("@szFullname")), call.integer(QStringLiteral("@lntype")),
            call.text(QString::fromLatin1(subjectParam))};
}

// (@szDbName kind letter, @szFullname, @szcomment, @lntype, @sATypeID): the new IndexID.
int addListRow(ProcedureCall &call)
{
    const std::optional<FixedAssetList> list = fixedAssetListOfLetter(call.text(QStringLiteral("@szDbName")));
    if (!list)
        return fixedassetcode::kWriteFailed;
    call.session().requireRight(list->right);
    const Database &db = call.db();
    ListRow row = rowOf(call, "@sATypeID");
    if (const int refused = checkRow(db, *list, row, 0))
        return refused;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO AAAAAIA (mode, LongName, ntype, AccountID, Comment) VALUES (?, ?, ?, ?, ?)"),
               {list->mode, row.name, row.ntype, row.subject, call.text(QStringLiteral("@szcomment"))});
    return int(db.lastInsertId());
}

// (@lorderno IndexID, @szFullname, @szcomment, @lntype, @sAtypeID): 0 when changed.
int changeListRow(ProcedureCall &call)
{
    const Database &db = call.db();
    const qint64 id = call.integer(QStringLiteral("@lorderno"));
    const std::optional<int> mode = fixedAssetListRowMode(db, id);
    const std::optional<FixedAssetList> list = mode ? fixedAssetListOfMode(*mode) : std::nullopt;
    if (!list)
        return fixedassetcode::kWriteFailed;
    call.session().requireRight(list->right);
    ListRow row = rowOf(call, "@sAtypeID");
    if (const int refused = checkRow(db, *list, row, id))
        return refused;
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAIA SET LongName = ?, ntype = ?, AccountID = ?, Comment = ? WHERE IndexID = ?"),
               {row.name, row.ntype, row.subject, call.text(QStringLiteral("@szcomment")), id});
    return 0;
}

// (kind letter; var result): the list into "BasicProvider" with the subject's name; -1 when
// it is empty or the kind unknown.
void prepareList(Session &session, OperationArgs &args)
{
    const std::optional<FixedAssetList> list = fixedAssetListOfLetter(args.text("Kind"));
    if (!list) {
        args.setRef("Result", qint64(fixedassetcode::kWriteFailed));
        return;
    }
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT a.IndexID, a.LongName, a.ntype, a.AccountID, COALESCE(s.LongName, '') AS AccountNAME "
                       "FROM AAAAAIA a LEFT JOIN AAAAAGE s ON s.SelfID = a.AccountID AND a.AccountID <> '' "
                       "WHERE a.mode = ? ORDER BY a.IndexID"),
        {list->mode});
    args.setRef("Result", qint64(rows.rows.isEmpty() ? fixedassetcode::kWriteFailed : 0));
    session.leaveRows(QStringLiteral("BasicProvider"), std::move(rows));
}

// (IndexID; var result): -10 while a card or a decrease names the row, -1 when there is none.
void deleteListRow(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const std::optional<int> mode = fixedAssetListRowMode(db, id);
    const std::optional<FixedAssetList> list = mode ? fixedAssetListOfMode(*mode) : std::nullopt;
    if (!list) {
        args.setRef("Result", qint64(fixedassetcode::kWriteFailed));
        return;
    }
    session.requireRight(list->right);
    const bool used =
        !db.query(QStringLiteral("SELECT 1 FROM AAAAAID WHERE FixTypeID = ? OR Addminus = ? OR StateID = ? "
                                 "UNION ALL SELECT 1 FROM AAAAAIB WHERE AddminusID = ?"),
                  {id, id, id, id})
             .rows.isEmpty();
    if (used) {
        args.setRef("Result", qint64(fixedassetcode::kInUse));
        return;
    }
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIA WHERE IndexID = ?"), {id});
    args.setRef("Result", qint64(0));
}

} // namespace

std::optional<FixedAssetList> fixedAssetListOfLetter(const QString &letter)
{
    const QString l = letter.trimmed().toUpper();
    for (const FixedAssetList &list : kLists)
        if (l.size() == 1 && l[0] == list.letter)
            return list;
    return std::nullopt;
}

std::optional<FixedAssetList> fixedAssetListOfMode(int mode)
{
    for (const FixedAssetList &list : kLists)
        if (list.mode == mode)
            return list;
    return std::nullopt;
}

std::optional<int> fixedAssetListRowMode(const Database &db, qint64 indexId)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT mode FROM AAAAAIA WHERE IndexID = ?"), {indexId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return rows.rows[0][0].toInt();
}

void registerFixedAssetLists(Catalogue &catalogue)
{
    using wire::FieldType;
    // The list's right depends on the row's kind: the functions check it.
    catalogue.operations.add(QStringLiteral("PrepareFixedAssetBasicInfo"), prepareList, {.transaction = TransactionKind::Read});
    catalogue.operations.add(QStringLiteral("DeleteFixedAssetBasicInfo"), deleteListRow, {.transaction = TransactionKind::Write});
    catalogue.procedures.add({QStringLiteral("AAAABKC"),
                              {input(QStringLiteral("@szDbName"), FieldType::Text), input(QStringLiteral("@szFullname"), FieldType::Text),
                               input(QStringLiteral("@szcomment"), FieldType::Text, QString()),
                               input(QStringLiteral("@lntype"), FieldType::Integer, 0),
                               input(QStringLiteral("@sATypeID"), FieldType::Text, QString())},
                              addListRow});
    catalogue.procedures.add({QStringLiteral("AAAABKS"),
                              {input(QStringLiteral("@lorderno"), FieldType::Integer), input(QStringLiteral("@szFullname"), FieldType::Text),
                               input(QStringLiteral("@szcomment"), FieldType::Text, QString()),
                               input(QStringLiteral("@lntype"), FieldType::Integer, 0),
                               input(QStringLiteral("@sAtypeID"), FieldType::Text, QString())},
                              changeListRow});
}

} // namespace server
