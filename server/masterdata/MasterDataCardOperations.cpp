// The cards that save through dispatch operations: units, employees and areas.

#include "MasterDataCardTree.h"
#include "MasterDataCards.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"

namespace server {

namespace {

// Unit types that the card may store; 4 and 5 are stores, which keep their type.
bool isUnitType(qint64 type)
{
    return type >= 0 && type <= 5;
}
bool isStore(qint64 type)
{
    return type == 4 || type == 5;
}

bool emptyOrLive(const Database &db, QChar kind, const QString &id)
{
    return id.isEmpty() || liveRow(db, cardTable(kind), id);
}

bool anyRow(const Database &db, const QString &sql, const QString &id)
{
    return !db.query(sql, {id}).rows.isEmpty();
}

// Runs a save; a database fault answers "数据库操作失败！" rather than an exception.
template <typename Save>
void answerSave(OperationArgs &args, int resultArg, Save save)
{
    int code = kCardFailed;
    try {
        code = save();
    } catch (const DbError &) {
        code = kCardFailed;
    }
    args.setRef(resultArg, qint64(code));
}

void saveUnit(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const CardTable units = cardTable('B');
    answerSave(args, 21, [&] {
        if (args.valueText(2).trimmed().compare(units.table, Qt::CaseInsensitive) != 0)
            return int(kCardFailed);
        const bool modify = args.integer(0) == 1;
        const QString id = args.valueText(1).trimmed();
        qint64 type = args.integer(16);
        const QString area = args.valueText(17).trimmed();
        qint64 price = args.integer(19);
        if (!isUnitType(type) || !emptyOrLive(db, 'Z', area))
            return int(kCardFailed);
        if (price < 1 || price > 6)
            price = 1;
        if (modify) {
            const wire::DataPacket stored = db.query(QStringLiteral("SELECT isClient FROM AAAAABY WHERE SelfID = ?"), {id});
            if (!stored.rows.isEmpty() && isStore(stored.rows[0][0].toLongLong()))
                type = stored.rows[0][0].toLongLong();
        }
        const Columns columns = {
            {"LongName", args.valueText(3).trimmed()}, {"ShortName", args.valueText(4).trimmed()},
            {"CodeName", args.valueText(5).trimmed()}, {"Telephone", args.valueText(6).trimmed()},
            {"ADDRESS", args.valueText(7).trimmed()},  {"Postalcode", args.valueText(8).trimmed()},
            {"Linkman", args.valueText(9).trimmed()},  {"TAXNUMBER", args.valueText(10).trimmed()},
            {"BankAcount", args.valueText(11).trimmed()}, {"Memo", args.valueText(14).trimmed()},
            {"Bopomofo", args.valueText(15).trimmed()}, {"isClient", type},
            {"AreaID", area},                          {"Faxes", args.valueText(18).trimmed()},
            {"prepPrice", price}};
        return saveCardRow(db, units, modify, id, columns, [&](const QString &parent) {
            // A unit that is still owed or owing cannot become a class.
            return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE SelfID = ? AND (ReceiveSumTo <> 0 OR PayableSumTo <> 0)"), parent)
                       ? int(kCardStillOwed)
                       : int(kCardSaved);
        });
    });
}

void saveEmployee(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const CardTable employees = cardTable('E');
    answerSave(args, 12, [&] {
        if (args.valueText(2).trimmed().compare(employees.table, Qt::CaseInsensitive) != 0)
            return int(kCardFailed);
        const QString department = args.valueText(5).trimmed();
        if (!emptyOrLive(db, 'D', department))
            return int(kCardFailed);
        const Columns columns = {
            {"LongName", args.valueText(3).trimmed()}, {"CodeName", args.valueText(4).trimmed()},
            {"BranchID", department},                  {"Telephone", args.valueText(6).trimmed()},
            {"ADDRESS", args.valueText(7).trimmed()},  {"Memo", args.valueText(8).trimmed()},
            {"Bopomofo", args.valueText(9).trimmed()}, {"BIRTHDAY", args.valueText(10).trimmed()},
            {"ReceiveUpLimit", args.valueText(11).trimmed().toDouble()}};
        return saveCardRow(db, employees, args.integer(0) == 1, args.valueText(1).trimmed(), columns,
                           [&](const QString &parent) {
                               if (anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAHA WHERE PersonID = ?"), parent))
                                   return int(kCardIsOperator);
                               return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAIJ WHERE FzRen = ? AND Deleted = 0"), parent)
                                          ? int(kCardPosted)
                                          : int(kCardSaved);
                           });
    });
}

void saveRegion(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    answerSave(args, 6, [&] {
        const Columns columns = {{"LongName", args.valueText(2).trimmed()},
                                 {"CodeName", args.valueText(3).trimmed()},
                                 {"Memo", args.valueText(4).trimmed()},
                                 {"Bopomofo", args.valueText(5).trimmed()}};
        return saveCardRow(db, cardTable('Z'), args.integer(0) == 1, args.valueText(1).trimmed(), columns,
                           [&](const QString &parent) {
                               // Units filed under an area keep it a leaf.
                               return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE AreaID = ? AND Deleted = 0"), parent)
                                          ? int(kCardPosted)
                                          : int(kCardSaved);
                           });
    });
}

} // namespace

void registerMasterDataCardOperations(OperationRegistry &registry)
{
    const OperationNeeds writing{.transaction = TransactionKind::Write};
    registry.add(QStringLiteral("SaveUnit"), saveUnit, writing);
    registry.add(QStringLiteral("SaveEmployee"), saveEmployee, writing);
    registry.add(QStringLiteral("SaveRegion"), saveRegion, writing);
}

} // namespace server
