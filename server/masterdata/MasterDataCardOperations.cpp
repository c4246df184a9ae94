// The cards that save through dispatch operations: units, employees and areas.

#include "MasterDataCardTree.h"
#include "AuditTrail.h"
#include "MasterDataCards.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "RightNumbers.h"
#include "Session.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>

namespace server {

namespace {

// Unit types that the card may store; 4 and 5 are stores, which keep their type.
constexpr int kMaxUnitsPerCall = 5000;

// Accepts the types 0 to 5 inclusive. SaveUnits reads an unreadable type field as -1, which fails
// here.
bool isUnitType(qint64 type)
{
    return type >= 0 && type <= 5;
}
// Types 4 and 5 are stores. On modify, SaveUnit keeps a stored store type, and SaveUnits refuses
// these types outright.
bool isStore(qint64 type)
{
    return type == 4 || type == 5;
}

// An empty id means no link and passes. A non-empty id must be found by liveRow in the card table
// of the given kind.
bool emptyOrLive(const Database &db, QChar kind, const QString &id)
{
    return id.isEmpty() || liveRow(db, cardTable(kind), id);
}

// True when the query returns at least one row for the single bound id. The callers select 1, so
// only existence counts.
bool anyRow(const Database &db, const QString &sql, const QString &id)
{
    return !db.query(sql, {id}).rows.isEmpty();
}

// What the operation log says of a saved card: its list and the record's code and name.
struct CardLog {
    // Filled from the raw arguments before the save runs, so the log shows the code and name as
    // sent, untrimmed.
    QString module, code, name;
};

// Runs a save; a database fault answers "数据库操作失败！" rather than an exception. A
// saved card (Modify 1, else added) is logged in the same transaction.
template <typename Save>
void answerSave(Session &session, OperationArgs &args, const CardLog &log, Save save)
{
    // Starts as a failure, so a DbError thrown by the save leaves kCardFailed as the answer.
    int code = kCardFailed;
    try {
        code = save();
    } catch (const DbError &) {
        code = kCardFailed;
    }
    // A refusal code returned by the save reaches the client in Result with no log entry.
    if (code == kDone)
        recordChange(session, log.module, args.integer("Modify") == 1 ? QStringLiteral("修改") : QStringLiteral("增加"),
                     recordText(log.code, log.name));
    // Result is set both after a normal return and after a caught DbError. Any other exception
    // passes through without setting it.
    args.setRef("Result", qint64(code));
}

// The columns of a unit from its texts, in SaveUnit's order from the full name on.
struct UnitTexts {
    QString longName, shortName, code, telephone, address, postalCode, linkman, taxNumber, bank, memo, pinyin, area, fax;
};

// Every text is trimmed here, so callers may pass raw arguments. The type goes to isClient and the
// price code to prepPrice.
Columns unitColumns(const UnitTexts &u, qint64 type, qint64 price)
{
    return {{"LongName", u.longName.trimmed()},     {"ShortName", u.shortName.trimmed()},
            {"CodeName", u.code.trimmed()},         {"Telephone", u.telephone.trimmed()},
            {"ADDRESS", u.address.trimmed()},       {"Postalcode", u.postalCode.trimmed()},
            {"Linkman", u.linkman.trimmed()},       {"TAXNUMBER", u.taxNumber.trimmed()},
            {"BankAcount", u.bank.trimmed()},       {"Memo", u.memo.trimmed()},
            {"Bopomofo", u.pinyin.trimmed()},       {"isClient", type},
            {"AreaID", u.area.trimmed()},           {"Faxes", u.fax.trimmed()},
            {"prepPrice", price}};
}

// A unit that is still owed or owing cannot become a class.
std::function<int(const QString &)> unitLeafCheck(const Database &db)
{
    // The lambda captures db by reference, so the returned check must not outlive that Database.
    // Given a parent id, it answers kCardStillOwed when that unit has a nonzero receivable or
    // payable total.
    return [&db](const QString &parent) {
        return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE SelfID = ? AND (ReceiveSumTo <> 0 OR PayableSumTo <> 0)"), parent)
                   ? int(kCardStillOwed)
                   : int(kDone);
    };
}

void saveUnit(Session &session, OperationArgs &args)
{
    // Called outside answerSave, so anything it throws is not turned into a Result code.
    session.requireAccountSet();
    const Database &db = session.database();
    const CardTable units = cardTable('B');
    answerSave(session, args, {QStringLiteral("往来单位"), args.valueText("Code"), args.valueText("FullName")}, [&] {
        // The client names the table it meant. If that name, trimmed and compared
        // case-insensitively, is not the units table, the save is refused before any other check.
        if (args.valueText("TableCode").trimmed().compare(units.table, Qt::CaseInsensitive) != 0)
            return int(kCardFailed);
        const bool modify = args.integer("Modify") == 1;
        const QString id = args.valueText("ID").trimmed();
        qint64 type = args.integer("UnitType");
        const QString area = args.valueText("AreaID").trimmed();
        qint64 price = args.integer("PriceCode");
        // An unknown type, or an area id that is neither empty nor a live area, fails the whole
        // save. On add, a store type 4 or 5 is still allowed here, unlike in SaveUnits.
        if (!isUnitType(type) || !emptyOrLive(db, 'Z', area))
            return int(kCardFailed);
        // A price code outside 1 to 6 is reset to 1 rather than refused; for example, 0 and 7 both
        // store 1.
        if (price < 1 || price > 6)
            price = 1;
        if (modify) {
            const wire::DataPacket stored = db.query(QStringLiteral("SELECT isClient FROM AAAAABY WHERE SelfID = ?"), {id});
            // For example, a row stored with type 5 and sent with UnitType 2 is saved as 5. When
            // no row is found, the sent type stands.
            if (!stored.rows.isEmpty() && isStore(stored.rows[0][0].toLongLong()))
                type = stored.rows[0][0].toLongLong();
        }
        // Filled in the field order of UnitTexts; the area is the trimmed value already checked.
        const UnitTexts texts{args.valueText("FullName"),  args.valueText("ShortName"),  args.valueText("Code"),  args.valueText("Telephone"),
                              args.valueText("Address"),  args.valueText("PostalCode"),  args.valueText("Linkman"),  args.valueText("TaxNumber"),
                              args.valueText("Bank"), args.valueText("Memo"), args.valueText("PinYin"), area,
                              args.valueText("Fax")};
        // The same ID argument is passed for both modify and add, together with the unit leaf
        // check.
        return saveCardRow(db, units, modify, id, unitColumns(texts, type, price), unitLeafCheck(db));
    });
}

// (parent id, units, var results): adds many units under one parent in one transaction,
// each checked as SaveUnit checks it. The units are a JSON array of arrays of the texts
// full name, short name, code, telephone, address, postal code, contact, tax number, bank
// and account, note, pinyin initials, fax and the type; the results are one code per unit.
void saveUnits(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const QString parent = args.text("ParentID").trimmed();
    // Text that is not a JSON array, including invalid JSON, gives an empty array: nothing is
    // saved and Results is empty.
    const QJsonArray rows = QJsonDocument::fromJson(args.text("Units").toUtf8()).array();
    // The cap is checked before the appender is built, so more than 5000 rows throw a Refusal
    // before any row is appended.
    if (rows.size() > kMaxUnitsPerCall)
        throw Refusal(QStringLiteral("一次最多保存%1个单位").arg(kMaxUnitsPerCall));
    QVariantList results;
    // An empty parent files the units at the tree root. Every unit is appended under this one
    // parent with the same leaf check.
    CardRowAppender appender(db, cardTable('B'), parent.isEmpty() ? kTreeRoot : parent, unitLeafCheck(db));
    for (const QJsonValue &row : rows) {
        const QJsonArray f = row.toArray();
        const auto at = [&f](int i) { return f.at(i).toString(); };
        // This read comes before the size check. On a short array, at(12) is undefined and
        // toInteger(-1) gives -1, which isUnitType rejects.
        const qint64 type = f.at(12).toInteger(-1);
        // A bad row puts kCardFailed in its own slot and the loop goes on, so Results keeps one
        // code per input row, in input order.
        if (f.size() != 13 || !isUnitType(type) || isStore(type)) {
            results << int(kCardFailed);
            continue;
        }
        // The area is left empty and the fax is field 11. The price code is fixed at 1 on the next
        // line.
        const UnitTexts texts{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10), QString(), at(11)};
        results << appender.append(unitColumns(texts, type, 1));
    }
    // Called once after the loop, before the count, even when every row failed.
    appender.finish();
    // Counts the slots equal to kDone. For example, the codes kDone, kCardFailed, kDone give 2,
    // and the log entry reads "2个单位".
    const auto saved = std::count(results.cbegin(), results.cend(), QVariant(int(kDone)));
    // Nothing is logged when no unit was saved.
    if (saved > 0)
        recordChange(session, QStringLiteral("往来单位"), QStringLiteral("导入"), QStringLiteral("%1个单位").arg(saved));
    args.setRef("Results", results);
}

void saveEmployee(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    const CardTable employees = cardTable('E');
    answerSave(session, args, {QStringLiteral("职员资料"), args.valueText("Code"), args.valueText("FullName")}, [&] {
        if (args.valueText("TableCode").trimmed().compare(employees.table, Qt::CaseInsensitive) != 0)
            return int(kCardFailed);
        const QString department = args.valueText("DepartmentID").trimmed();
        // The department link must be empty or a live department.
        if (!emptyOrLive(db, 'D', department))
            return int(kCardFailed);
        const Columns columns = {
            {"LongName", args.valueText("FullName").trimmed()}, {"CodeName", args.valueText("Code").trimmed()},
            {"BranchID", department},                  {"Telephone", args.valueText("Telephone").trimmed()},
            {"ADDRESS", args.valueText("Address").trimmed()},  {"Memo", args.valueText("Memo").trimmed()},
            {"Bopomofo", args.valueText("PinYin").trimmed()}, {"BIRTHDAY", args.valueText("Birthday").trimmed()},
            {"ReceiveUpLimit", args.valueText("CreditLimit").trimmed().toDouble()}};
        return saveCardRow(db, employees, args.integer("Modify") == 1, args.valueText("ID").trimmed(), columns,
                           [&](const QString &parent) {
                               // The operator test comes first, so an employee who is both an
                               // operator and named in AAAAAIJ answers kCardIsOperator.
                               if (anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAHA WHERE PersonID = ?"), parent))
                                   return int(kCardIsOperator);
                               return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAAIJ WHERE FzRen = ? AND Deleted = 0"), parent)
                                          ? int(kCardPosted)
                                          : int(kDone);
                           });
    });
}

void saveRegion(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    const Database &db = session.database();
    // Unlike units and employees, areas have no table-name check, and only the four common texts
    // are stored.
    answerSave(session, args, {QStringLiteral("地区资料"), args.valueText("Code"), args.valueText("FullName")}, [&] {
        const Columns columns = {{"LongName", args.valueText("FullName").trimmed()},
                                 {"CodeName", args.valueText("Code").trimmed()},
                                 {"Memo", args.valueText("Memo").trimmed()},
                                 {"Bopomofo", args.valueText("PinYin").trimmed()}};
        return saveCardRow(db, cardTable('Z'), args.integer("Modify") == 1, args.valueText("ID").trimmed(), columns,
                           [&](const QString &parent) {
                               // Units filed under an area keep it a leaf.
                               return anyRow(db, QStringLiteral("SELECT 1 FROM AAAAABY WHERE AreaID = ? AND Deleted = 0"), parent)
                                          ? int(kCardPosted)
                                          : int(kDone);
                           });
    });
}

} // namespace

void registerMasterDataCardOperations(OperationRegistry &registry)
{
    // Every operation here writes and needs the right of its list; SaveUnits shares the units
    // right with SaveUnit.
    const auto writing = [](int right) { return OperationNeeds{.transaction = TransactionKind::Write, .right = right}; };
    registry.add(QStringLiteral("SaveUnit"), saveUnit, writing(rights::kUnits));
    registry.add(QStringLiteral("SaveUnits"), saveUnits, writing(rights::kUnits));
    registry.add(QStringLiteral("SaveEmployee"), saveEmployee, writing(rights::kEmployees));
    registry.add(QStringLiteral("SaveRegion"), saveRegion, writing(rights::kAreas));
}

} // namespace server
