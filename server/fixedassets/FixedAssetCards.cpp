// The asset cards (AAAABKD for the opening cards, AAAABKB, AAAABKJ, AAAABKM, AAAABFS, and the
// operations 5089 and 5082 of the list of additions and opening cards, 5087 of the
// equipment). The
// server keeps a card's derived figures itself: the net value is cost less accumulated
// depreciation less impairment, and the monthly depreciation is the engine's, in exact
// decimals at cents, whatever a client sends, so that the card, the run and its voucher agree.

#include "FixedAssetCards.h"

#include "Catalogue.h"
#include "Database.h"
#include "Depreciation.h"
#include "FixedAssetDepreciation.h"
#include "FixedAssetLists.h"
#include "FixedAssetVouchers.h"
#include "FixedAssetsSubsystem.h"
#include "ModuleVouchers.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SetParameters.h"
#include "VoucherHeads.h"
#include "VoucherRules.h"

#include <QDate>

namespace server {

namespace {

constexpr int kRateScale = 4;     // the monthly rate in percent

const QStringList kLifeInYears{QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法")};

Decimal money(const ProcedureCall &call, const char *name)
{
    return call.value(QString::fromLatin1(name)).value<Decimal>().rescaled(Decimal::kMoneyScale);
}

QString cut(const ProcedureCall &call, const char *name, int length)
{
    return call.text(QString::fromLatin1(name)).trimmed().left(length);
}

bool listRowIs(const Database &db, qint64 id, int mode, int ntype = -1)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT ntype FROM AAAAAIA WHERE IndexID = ? AND mode = ?"), {id, mode});
    return !rows.rows.isEmpty() && (ntype < 0 || rows.rows[0][0].toInt() == ntype);
}

bool exists(const Database &db, const QString &sql, const QVariantList &binds)
{
    return !db.query(sql, binds).rows.isEmpty();
}

struct Card {
    qint64 id = 0;
    QString code, name, stand, date, method, workUnit, subject, place;
    qint64 classId = 0, department = 0, way = 0, state = 0, pmonth = 0, amonth = 0, doDepreciate = 1;
    Decimal cost, depreciated, rate, residual, impairment, net, monthly;
    double monthlyRate = 0, workUnite = 0, debitQty = 0, lendQty = 0;
    QString client, person, project, items;
    Decimal sumTo;
};

Card cardOf(const ProcedureCall &call)
{
    Card c;
    c.id = call.integer(QStringLiteral("@BillID"));
    c.code = cut(call, "@CodeName", 25);
    c.name = cut(call, "@LongName", 50);
    c.stand = cut(call, "@Stand", 30);
    c.date = call.text(QStringLiteral("@Date")).trimmed().left(10);
    c.method = call.text(QStringLiteral("@Deptype")).trimmed();
    c.workUnit = cut(call, "@Gunite", 20);
    c.subject = call.text(QStringLiteral("@Depatypeid")).trimmed();
    c.place = cut(call, "@Stockplace", 80);
    c.classId = call.integer(QStringLiteral("@FixTypeID"));
    c.department = call.integer(QStringLiteral("@DepartmentID"));
    c.way = call.integer(QStringLiteral("@Addminus"));
    c.state = call.integer(QStringLiteral("@StateID"));
    c.pmonth = call.integer(QStringLiteral("@Pmonth"));
    c.amonth = call.integer(QStringLiteral("@Amonth"));
    c.doDepreciate = call.integer(QStringLiteral("@DoFixDep")) == 0 ? 0 : 1;
    c.cost = money(call, "@OriTotal");
    c.depreciated = money(call, "@Hisdep");
    c.rate = money(call, "@Pvalrate");
    c.residual = money(call, "@Pvalue");
    c.workUnite = call.number(QStringLiteral("@WorkUnite"));
    c.client = call.text(QStringLiteral("@ClientID")).trimmed();
    c.person = call.text(QStringLiteral("@PersonID")).trimmed();
    c.project = call.text(QStringLiteral("@ProjectID")).trimmed();
    c.items = call.text(QStringLiteral("@ItemsID")).trimmed();
    c.debitQty = call.number(QStringLiteral("@debitqty"));
    c.lendQty = call.number(QStringLiteral("@Lendqty"));
    c.sumTo = money(call, "@SumTo");
    return c;
}

// The card's own rules: what the card window refuses is refused here too.
bool isSound(const Database &db, const Card &c)
{
    const Decimal zero(0, 0), hundred(100, 0);
    if (c.code.isEmpty() || c.name.isEmpty() || !QDate::fromString(c.date, Qt::ISODate).isValid())
        return false;
    if (c.cost < zero || c.depreciated < zero || c.residual < zero || c.rate < zero || c.rate > hundred)
        return false;
    // Amounts at the set's places, as the card shows them.
    const int places = SetParameters(db).amountDecimals();
    for (const Decimal &amount : {c.cost, c.depreciated, c.residual})
        if (amount.rescaled(places) != amount)
            return false;
    if (c.amonth < 0)
        return false;
    if (c.classId != 0 && !listRowIs(db, c.classId, 1))
        return false;
    if (c.way != 0 && !listRowIs(db, c.way, 2, 0))
        return false;
    return changeableValuesSound(db, {c.department, c.state, c.method, c.pmonth, c.subject});
}

void deriveFigures(const Database &db, Card &c)
{
    c.net = (c.cost - c.depreciated - c.impairment).rescaled(Decimal::kMoneyScale);
    const MonthlyDepreciation monthly = cardMonthlyDepreciation(SetParameters(db).amountDecimals(), c.method, c.cost, c.net, c.residual, c.pmonth, c.amonth);
    c.monthly = monthly.amount;
    c.monthlyRate = monthly.rate.toDouble();
}

QVariant exact(const Decimal &d)
{
    return QVariant::fromValue(d.rescaled(Decimal::kMoneyScale));
}

int writeCard(const Database &db, Card &c, int period, bool opening, qint64 origin);

// An opening card (固定资产初始数据): entered with the opening data, period 0, no voucher.
// Only a card that nothing has happened to yet may change.
int saveOpeningCard(ProcedureCall &call)
{
    const Database &db = call.db();
    // The opening data are frozen once the books are opened.
    if (SetParameters(db).booksOpened())
        return fixedassetcode::kWriteFailed;
    Card c = cardOf(call);
    if (c.id != 0) {
        const wire::DataPacket stored = db.query(
            QStringLiteral("SELECT LessFix FROM AAAAAID WHERE BillID = ? AND Period = 0 AND isStart = 0 AND deleted = 0"), {c.id});
        if (stored.rows.isEmpty()
            || exists(db, QStringLiteral("SELECT 1 FROM AAAAAIC WHERE FixCode = ? UNION ALL SELECT 1 FROM AAAAAIE WHERE fixcode = ?"),
                      {c.id, c.id}))
            return fixedassetcode::kWriteFailed;
        c.impairment = exactValue(stored.rows[0][0], Decimal::kMoneyScale);
    }
    if (!isSound(db, c))
        return fixedassetcode::kWriteFailed;
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAID WHERE %1 = %2 AND BillID <> ?")
                       .arg(db.collated(QStringLiteral("CodeName")), db.collated(QStringLiteral("?"))),
               {c.code, c.id}))
        return fixedassetcode::kCodeTaken;
    return writeCard(db, c, 0, true, 0);
}

// Writes the card (a new one when its id is 0) with its derived figures, its period, whether
// it is an opening card and its voucher's origin code; answers its id.
int writeCard(const Database &db, Card &c, int period, bool opening, qint64 origin)
{
    deriveFigures(db, c);
    const QVariantList values{c.code, c.name, c.classId, c.stand, c.department, c.way, c.state, exact(c.cost),
                              exact(c.depreciated), exact(c.net), exact(c.rate), exact(c.residual), exact(c.impairment),
                              c.method, c.pmonth, c.amonth, c.monthlyRate, exact(c.monthly), c.workUnit, c.subject, c.place,
                              c.date, c.doDepreciate, c.workUnite, c.client, c.project, c.person, c.items, c.debitQty,
                              c.lendQty, exact(c.sumTo), period, opening ? 0 : 1, origin};
    const QString columns = QStringLiteral(
        "CodeName, LongName, FixTypeID, Stand, DepartmentID, Addminus, StateID, OriTotal, Hisdep, Netvalue, Pvalrate, "
        "Pvalue, LessFix, Deptype, Pmonth, Amonth, Monthrate, Monthdep, Gunite, DepatypeID, Stockplace, \"Date\", "
        "DoFixDep, WorkUnite, ClientID, ProjectID, PersonID, ItemsID, DebitQty, LendQty, SumTo, Period, isStart, acountcode");
    ServerWrite serverRows(db);
    if (c.id == 0) {
        db.execute(QStringLiteral("INSERT INTO AAAAAID (%1, IsBaseInfo, deleted) VALUES (%2, 0, 0)")
                       .arg(columns, QStringList(values.size(), QStringLiteral("?")).join(u',')),
                   values);
        return int(db.lastInsertId());
    }
    db.execute(QStringLiteral("UPDATE AAAAAID SET %1 WHERE BillID = ?").arg(columns.split(QStringLiteral(", ")).join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?")),
               QVariantList(values) << c.id);
    return int(c.id);
}

// The date lies in the current period of opened books.
bool inCurrentPeriod(const Database &db, const QString &date)
{
    const SetParameters parameters(db);
    return parameters.booksOpened() && !parameters.lastPeriodClosed() && periodOfDate(db, date) == parameters.currentPeriod();
}

// A card of the period (固定资产增加), written with the addition voucher that AAAABKF (new
// card) or AAAABKT (changed cost, depreciation or way) promised under @acountcode, in one
// transaction; a stored card whose voucher figures stay keeps its voucher. A card that has
// been depreciated, decreased or changed, or whose voucher is audited, no longer changes.
int saveAddition(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = session.database();
    Card c = cardOf(call);
    const qint64 origin = call.integer(QStringLiteral("@acountcode"));
    if (!inCurrentPeriod(db, c.date) || !isSound(db, c) || c.subject.isEmpty() || c.way == 0)
        return fixedassetcode::kWriteFailed;
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAID WHERE %1 = %2 AND BillID <> ?")
                       .arg(db.collated(QStringLiteral("CodeName")), db.collated(QStringLiteral("?"))),
               {c.code, c.id}))
        return fixedassetcode::kCodeTaken;
    qint64 storedOrigin = 0;
    if (c.id != 0) {
        const wire::DataPacket stored = db.query(
            QStringLiteral("SELECT acountcode, OriTotal, Hisdep, Addminus, LessFix FROM AAAAAID "
                           "WHERE BillID = ? AND isStart = 1 AND deleted = 0 AND Period = ?"),
            {c.id, SetParameters(db).currentPeriod()});
        if (stored.rows.isEmpty()
            || exists(db, QStringLiteral("SELECT 1 FROM AAAAAIC WHERE FixCode = ? UNION ALL SELECT 1 FROM AAAAAIE WHERE fixcode = ? "
                                         "UNION ALL SELECT 1 FROM AAAAAIB WHERE fixcode = ?"),
                      {c.id, c.id, c.id}))
            return fixedassetcode::kWriteFailed;
        const QVariantList &r = stored.rows[0];
        storedOrigin = r[0].toLongLong();
        c.impairment = exactValue(r[4], Decimal::kMoneyScale);
        if (withdrawalRefusal(db, storedOrigin))
            return fixedassetcode::kWriteFailed;
        const bool sameFigures = exactValue(r[1], Decimal::kMoneyScale) == c.cost.rescaled(Decimal::kMoneyScale)
                                 && exactValue(r[2], Decimal::kMoneyScale) == c.depreciated.rescaled(Decimal::kMoneyScale)
                                 && r[3].toLongLong() == c.way;
        // Figures that stay keep the voucher (its date follows the card's).
        if (origin == storedOrigin) {
            if (!sameFigures)
                return fixedassetcode::kWriteFailed;
            redateModuleVouchers(db, modulenumber::kFixedAssets, origin, c.date);
            ServerWrite moduleRows(db);
            return writeCard(db, c, SetParameters(db).currentPeriod(), false, origin);
        }
    }
    const std::optional<AssetVoucherPromise> promise = assetVoucherPromise(session, origin, u'A');
    if (!promise || promise->replaces != storedOrigin)
        return fixedassetcode::kWriteFailed;
    StagedVoucher voucher;
    voucher.id = voucher.origin = origin;
    if (const auto refused = additionVoucher(db, {c.name, c.date, c.department, c.way, c.cost, c.depreciated}, voucher))
        return call.refuse(refused->code, refused->message);
    if (storedOrigin != 0)
        withdrawAssetVoucher(session, storedOrigin);
    if (const auto refused = writeAssetVoucher(session, voucher))
        return call.refuse(fixedassetcode::kVoucherFailed, refused->message);
    const int id = writeCard(db, c, SetParameters(db).currentPeriod(), false, origin);
    dropAssetVoucherPromise(session, origin);
    return id;
}

// (@szType 'D', @BillID the decrease or 0, @FixTypeID the asset, @Addminus the way of
// decrease, @Date, @Stockplace the reason, @acountcode): the asset leaves with the decrease
// voucher that 5085 'D' promised, in one transaction. A stored decrease of the period keeps
// its voucher and changes its reason only.
int saveDecrease(ProcedureCall &call)
{
    Session &session = call.session();
    session.requireRight(fixedassetrights::kDecreases);
    const Database &db = session.database();
    const qint64 id = call.integer(QStringLiteral("@BillID")), asset = call.integer(QStringLiteral("@FixTypeID")),
                 way = call.integer(QStringLiteral("@Addminus")), origin = call.integer(QStringLiteral("@acountcode"));
    const QString date = call.text(QStringLiteral("@Date")).trimmed().left(10), reason = cut(call, "@Stockplace", 200);
    const int period = SetParameters(db).currentPeriod();
    if (!inCurrentPeriod(db, date) || !listRowIs(db, way, 2, 1))
        return fixedassetcode::kWriteFailed;
    ServerWrite serverRows(db);
    if (id != 0) {
        const int changed = db.execute(QStringLiteral("UPDATE AAAAAIB SET comment = ?, \"Date\" = ? WHERE BillID = ? AND fixcode = ? "
                                                      "AND period = ? AND AddminusID = ? AND acountcode = ?"),
                                       {reason, date, id, asset, period, way, origin});
        return changed == 1 ? int(id) : fixedassetcode::kWriteFailed;
    }
    if (assetBlocked(db, asset, period))
        return fixedassetcode::kWriteFailed;
    if (!assetVoucherPromise(session, origin, u'D'))
        return fixedassetcode::kWriteFailed;
    // A voucher refused says why; the promise stays for the next try.
    StagedVoucher voucher;
    voucher.id = voucher.origin = origin;
    if (const auto refused = decreaseVoucher(db, asset, way, date, voucher))
        return call.refuse(refused->code, refused->message);
    if (const auto refused = writeAssetVoucher(session, voucher))
        return call.refuse(fixedassetcode::kVoucherFailed, refused->message);
    dropAssetVoucherPromise(session, origin);
    db.execute(QStringLiteral("INSERT INTO AAAAAIB (fixcode, period, acountcode, \"Date\", comment, AddminusID) VALUES (?, ?, ?, ?, ?, ?)"),
               {asset, period, origin, date, reason, way});
    const qint64 decrease = db.lastInsertId();
    db.execute(QStringLiteral("UPDATE AAAAAID SET deleted = 1 WHERE BillID = ?"), {asset});
    return int(decrease);
}

// (@szType, @BillID, ... 37 parameters): 'A' writes a card, an opening one (@isStart 0)
// or one of the period with its voucher; 'D' a decrease with its voucher.
int saveCard(ProcedureCall &call)
{
    const QString type = call.text(QStringLiteral("@szType")).trimmed().toUpper();
    if (type == QLatin1String("D"))
        return saveDecrease(call);
    if (type != QLatin1String("A"))
        return fixedassetcode::kWriteFailed;
    if (call.integer(QStringLiteral("@isStart")) != 0) {
        call.session().requireRight(fixedassetrights::kAdditions);
        return saveAddition(call);
    }
    call.session().requireRight(fixedassetrights::kOpeningCards);
    return saveOpeningCard(call);
}

// AAAABKF (new card) and AAAABKT (@BillID: the voucher it replaces): the addition voucher
// of the card's figures is checked and promised under a new origin code, which the card's
// write (AAAABKD) makes real. The two name the way of addition differently (`wayParameter`).
// -200 for a way without subject, -1 with the reason.
int promiseAdditionVoucher(ProcedureCall &call, qint64 replaces, const QString &wayParameter)
{
    Session &session = call.session();
    // The change card asks for the voucher of a changed cost with its summary: the change's
    // write (AAAABKE) makes it real.
    const bool change = replaces == 0 && call.text(QStringLiteral("@szTmp")).trimmed().endsWith(QStringLiteral("->变更"));
    session.requireRight(change ? fixedassetrights::kChanges : fixedassetrights::kAdditions);
    const Database &db = call.db();
    const QString date = call.text(QStringLiteral("@Date")).trimmed().left(10);
    if (!inCurrentPeriod(db, date))
        return call.refuse(fixedassetcode::kVoucherFailed, QStringLiteral("入账日期必须在本会计期间内"));
    const qint64 way = call.integer(wayParameter);
    const QString department = call.text(QStringLiteral("@Projectid")).trimmed();
    const qint64 departmentId =
        db.query(QStringLiteral("SELECT IndexID FROM AAAAABS WHERE SelfID = ?"), {department}).rows.value(0).value(0).toLongLong();
    StagedVoucher voucher;
    if (const auto refused = additionVoucher(db, {cut(call, "@szTmp", 50), date, departmentId, way, money(call, "@SumTo"),
                                                  money(call, "@lTmp")},
                                             voucher))
        return call.refuse(refused->code, refused->message);
    if (replaces != 0 && withdrawalRefusal(db, replaces))
        return call.refuse(fixedassetcode::kVoucherFailed, QStringLiteral("凭证已经审核或过账，不能重新生成"));
    return int(promiseAssetVoucher(session, {change ? u'C' : u'A', date, replaces}));
}

int newAdditionVoucher(ProcedureCall &call)
{
    return promiseAdditionVoucher(call, 0, QStringLiteral("@Addmins"));
}

int remadeAdditionVoucher(ProcedureCall &call)
{
    return promiseAdditionVoucher(call, call.integer(QStringLiteral("@BillID")), QStringLiteral("@Addminus"));
}

// (@szCurOperateID, @IsBaseInfo 0, @szFixID): the card's row.
int readCard(ProcedureCall &call)
{
    call.setRows(call.db().query(QStringLiteral("SELECT * FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0"),
                                 {call.integer(QStringLiteral("@szFixID"))}));
    return 0;
}

// One row of a card's attached equipment as the windows send it.
struct Equipment {
    QString name, stand, unit, comment;
    double quantity = 0;
    Decimal amount;
    QDate used;
};

// 'S' lists the card's equipment into *listed, 'D' deletes it, 'I' adds one row: -1 for a
// card that is not there, an unknown operation or a row without its name or date.
int equipmentRequest(Session &session, const QString &operation, qint64 card, const Equipment &row, wire::DataPacket *listed)
{
    const Database &db = session.database();
    const QString op = operation.trimmed().toUpper();
    if (!exists(db, QStringLiteral("SELECT 1 FROM AAAAAID WHERE BillID = ?"), {card}))
        return fixedassetcode::kWriteFailed;
    if (op == QLatin1String("S")) {
        *listed = db.query(QStringLiteral("SELECT LongName, stand, Unite, Quantity, SumTo, Userdate, Comment "
                                          "FROM FixedAssetEquipment WHERE BillID = ? ORDER BY id"),
                           {card});
        return 0;
    }
    if (op != QLatin1String("D") && op != QLatin1String("I"))
        return fixedassetcode::kWriteFailed;
    // The equipment is saved with its card, under the card's right.
    if (!session.hasRight(fixedassetrights::kOpeningCards))
        session.requireRight(fixedassetrights::kAdditions);
    ServerWrite serverRows(db);
    if (op == QLatin1String("D")) {
        db.execute(QStringLiteral("DELETE FROM FixedAssetEquipment WHERE BillID = ?"), {card});
        return 0;
    }
    if (row.name.isEmpty() || !row.used.isValid())
        return fixedassetcode::kWriteFailed;
    db.execute(QStringLiteral("INSERT INTO FixedAssetEquipment (BillID, LongName, stand, Unite, Quantity, SumTo, Userdate, Comment) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {card, row.name, row.stand, row.unit, row.quantity, exact(row.amount), row.used.toString(Qt::ISODate), row.comment});
    return 0;
}

// (@cType, @BillID, @LongName, @Stand, @units, @Comment, @Quantity, @SumTo, @Userdate).
int equipment(ProcedureCall &call)
{
    const Equipment row{cut(call, "@LongName", 50), cut(call, "@Stand", 30), cut(call, "@units", 20), cut(call, "@Comment", 80),
                        call.number(QStringLiteral("@Quantity")), money(call, "@SumTo"),
                        QDate::fromString(call.text(QStringLiteral("@Userdate")).trimmed().left(10), Qt::ISODate)};
    wire::DataPacket listed;
    const int result = equipmentRequest(call.session(), call.text(QStringLiteral("@cType")), call.integer(QStringLiteral("@BillID")),
                                        row, &listed);
    if (result == 0 && !listed.fields.isEmpty())
        call.setRows(std::move(listed));
    return result;
}

// 5087 (operation, card, name, model (规格), unit, quantity, amount, use day number,
// comment; var result): the same, the listed rows into "QueryProvider".
void equipmentOperation(Session &session, OperationArgs &args)
{
    const QDate dayZero(1899, 12, 30);   // the client's day numbers count from it
    const Equipment row{args.text("Name").trimmed().left(50), args.text("Stand").trimmed().left(30),
                        args.text("Unit").trimmed().left(20), args.text("Comment").trimmed().left(80),
                        args.valueText("Quantity").toDouble(),
                        Decimal::parse(args.valueText("Amount")).value_or(Decimal()).rescaled(Decimal::kMoneyScale),
                        dayZero.addDays(args.integer("UseDate"))};
    wire::DataPacket listed;
    const int result = equipmentRequest(session, args.text("Operation"), args.integer("BillID"), row, &listed);
    if (result == 0 && !listed.fields.isEmpty())
        session.leaveRows(QStringLiteral("QueryProvider"), std::move(listed));
    args.setRef("Result", qint64(result));
}

// (@szCurOperateID, @lM1 period or 0 for all, @lM2, @szDepID department tree id or "0"): the
// live cards, with this year's depreciation and the net value at the year's start.
int assetList(ProcedureCall &call)
{
    Session &session = call.session();
    if (!session.hasRight(fixedassetrights::kChanges) && !session.hasRight(fixedassetrights::kImpairments))
        session.requireRight(fixedassetrights::kAssetList);
    const Database &db = call.db();
    const qint64 period = call.integer(QStringLiteral("@lM1"));
    const QString department = call.text(QStringLiteral("@szDepID")).trimmed();
    QString where = QStringLiteral("c.IsBaseInfo = 0 AND c.deleted = 0");
    QVariantList binds;
    if (period > 0) {
        where += QStringLiteral(" AND c.Period = ?");
        binds << period;
    }
    if (!department.isEmpty() && department != QLatin1String("0")) {
        where += QStringLiteral(" AND d.SelfID LIKE ?");
        binds << department + QLatin1Char('%');
    }
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT c.CodeName, c.LongName, c.Stand AS stand, COALESCE(d.LongName, '') AS dname, "
                       "COALESCE(w.LongName, '') AS AddType, COALESCE(s.LongName, '') AS UseState, c.Deptype AS deptype, "
                       "c.\"Date\" AS \"date\", c.OriTotal AS oritotal, COALESCE(y.YearDep, 0) AS YearDep, c.LessFix, "
                       "c.Netvalue + COALESCE(y.YearDep, 0) AS YearNetvalue, c.Pmonth AS pmonth, c.Pvalue, "
                       "c.Hisdep AS hisdep, c.Netvalue AS netvalue, c.BillID "
                       "FROM AAAAAID c LEFT JOIN AAAAABS d ON d.IndexID = c.DepartmentID "
                       "LEFT JOIN AAAAAIA w ON w.IndexID = c.Addminus LEFT JOIN AAAAAIA s ON s.IndexID = c.StateID "
                       "LEFT JOIN (SELECT FixCode, SUM(SumTo) AS YearDep FROM AAAAAIC GROUP BY FixCode) y ON y.FixCode = c.BillID "
                       "WHERE %1 ORDER BY c.BillID")
            .arg(where),
        binds);
    // Sums of amounts come as units on SQLite: exact amounts on the wire.
    for (int column = 0; column < rows.fields.size(); ++column) {
        wire::FieldDef &field = rows.fields[column];
        if (field.name != QLatin1String("YearDep") && field.name != QLatin1String("YearNetvalue"))
            continue;
        field = {field.name, wire::FieldType::Decimal, Decimal::kMoneyScale};
        for (QVariantList &row : rows.rows)
            row[column] = QVariant::fromValue(exactValue(row[column], Decimal::kMoneyScale));
    }
    call.setRows(std::move(rows));
    return 0;
}

// (kind letter, period, first day, last day; var result): the cards of the list of additions
// into "QueryProvider": period 0 the opening cards, -1 those entered between the two days
// (day numbers), another period the additions of that period; -1 for another kind, whose
// lists come with the decreases and the depreciation.
void prepareAdditions(Session &session, OperationArgs &args)
{
    const QString kind = args.text("Kind").trimmed().toUpper();
    const qint64 period = args.integer("Period");
    if (kind == QLatin1String("D"))
        return listDecreases(session, args);
    if (kind == QLatin1String("Z"))
        return listForDepreciation(session, args);
    if (!session.hasRight(fixedassetrights::kOpeningCards))
        session.requireRight(fixedassetrights::kAdditions);
    if (kind != QLatin1String("A")) {
        args.setRef("Result", qint64(fixedassetcode::kWriteFailed));
        return;
    }
    QString where = QStringLiteral("Period = ? AND isStart = %1").arg(period == 0 ? 0 : 1);
    QVariantList binds{period};
    if (period < 0) {
        const QDate dayZero(1899, 12, 30);   // the client's day numbers count from it
        const QDate first = dayZero.addDays(args.integer("FirstDate")), last = dayZero.addDays(args.integer("LastDate"));
        where = QStringLiteral("isStart = 1 AND \"Date\" BETWEEN ? AND ?");
        binds = {first.toString(Qt::ISODate), last.toString(Qt::ISODate)};
    }
    session.leaveRows(QStringLiteral("QueryProvider"),
                      session.database().query(
                          QStringLiteral("SELECT BillID, Period AS period, CodeName, LongName, Stand AS stand, \"Date\" AS \"date\", "
                                         "Pmonth, OriTotal, Hisdep, Pvalrate, acountcode FROM AAAAAID "
                                         "WHERE IsBaseInfo = 0 AND deleted = 0 AND %1 ORDER BY BillID")
                              .arg(where),
                          binds));
    args.setRef("Result", qint64(0));
}

// (kind letter, id; var message, var result): 'A' deletes a card that nothing has happened
// to (-102 once depreciated): an opening card while the books are not opened, a card of the
// period with its voucher; 'D' takes a decrease of the period back with its voucher, the
// asset in use again. A voucher audited or posted keeps both (-1).
void deleteAddition(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("ID");
    const QString kind = args.text("Kind").trimmed().toUpper();
    const auto answer = [&args](int code) { args.setRef("Result", qint64(code)); };
    const int period = SetParameters(db).currentPeriod();
    if (kind == QLatin1String("D")) {
        session.requireRight(fixedassetrights::kDecreases);
        const wire::DataPacket decrease =
            db.query(QStringLiteral("SELECT fixcode, acountcode FROM AAAAAIB WHERE BillID = ? AND period = ?"), {id, period});
        if (decrease.rows.isEmpty() || !SetParameters(db).booksOpened() || withdrawalRefusal(db, decrease.rows[0][1].toLongLong()))
            return answer(fixedassetcode::kWriteFailed);
        withdrawAssetVoucher(session, decrease.rows[0][1].toLongLong());
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM AAAAAIB WHERE BillID = ?"), {id});
        db.execute(QStringLiteral("UPDATE AAAAAID SET deleted = 0 WHERE BillID = ?"), {decrease.rows[0][0]});
        return answer(0);
    }
    const wire::DataPacket card = db.query(
        QStringLiteral("SELECT isStart, Period, acountcode FROM AAAAAID WHERE BillID = ? AND deleted = 0 AND IsBaseInfo = 0"), {id});
    if (kind != QLatin1String("A") || card.rows.isEmpty())
        return answer(fixedassetcode::kWriteFailed);
    const bool opening = card.rows[0][0].toInt() == 0;
    const qint64 origin = card.rows[0][2].toLongLong();
    session.requireRight(opening ? fixedassetrights::kOpeningCards : fixedassetrights::kAdditions);
    if (opening ? SetParameters(db).booksOpened() || card.rows[0][1].toInt() != 0
                : card.rows[0][1].toInt() != period || withdrawalRefusal(db, origin))
        return answer(fixedassetcode::kWriteFailed);
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAIC WHERE FixCode = ?"), {id}))
        return answer(fixedassetcode::kDeleteDepreciated);
    if (exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE WHERE fixcode = ? UNION ALL SELECT 1 FROM AAAAAIB WHERE fixcode = ?"),
               {id, id}))
        return answer(fixedassetcode::kWriteFailed);
    if (!opening)
        withdrawAssetVoucher(session, origin);
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("DELETE FROM FixedAssetEquipment WHERE BillID = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM AAAAAID WHERE BillID = ?"), {id});
    answer(0);
}

// 5094 (origin code; var result) and 5093 (origin code, "dly"; var result): the editing of a
// card or decrease was cancelled. A voucher promised and not written goes; a written one
// stays with its record, which only deleting the record (5082) withdraws: -1.
void cancelVoucher(Session &session, OperationArgs &args)
{
    const qint64 origin = args.integer("Origin");
    AssetVoucherDrafts &drafts = session.loginState<AssetVoucherDrafts>();
    if (drafts.promises.remove(origin) > 0) {
        args.setRef("Result", qint64(0));
        return;
    }
    const bool written = exists(session.database(), QStringLiteral("SELECT 1 FROM AAAAAHR WHERE ModeNo = 2 AND OriginVchcode = ?"),
                                {origin});
    args.setRef("Result", qint64(written ? fixedassetcode::kWriteFailed : 0));
}

// (@oldVchcode, @nMode): the ledger voucher that the module's origin code names, 0 for none.
int voucherOfOrigin(ProcedureCall &call)
{
    const qint64 origin = call.integer(QStringLiteral("@oldVchcode"));
    if (origin == 0)
        return 0;
    const wire::DataPacket rows = call.db().query(
        QStringLiteral("SELECT BillID FROM AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ? ORDER BY BillID LIMIT 1"),
        {call.integer(QStringLiteral("@nMode")), origin});
    return rows.rows.isEmpty() ? 0 : rows.rows[0][0].toInt();
}

ProcedureParam param(const char *name, wire::FieldType type)
{
    const QVariant none = type == wire::FieldType::Decimal ? QVariant::fromValue(Decimal())
        : type == wire::FieldType::Text                     ? QVariant(QString())
        : type == wire::FieldType::Float                    ? QVariant(0.0)
                                                            : QVariant(qint64(0));
    return input(QString::fromLatin1(name), type, none);
}

QList<ProcedureParam> cardParams()
{
    using wire::FieldType;
    const FieldType T = FieldType::Text, I = FieldType::Integer, D = FieldType::Decimal, F = FieldType::Float;
    const std::pair<const char *, FieldType> list[] = {
        {"@szType", T},    {"@BillID", I},     {"@CodeName", T},   {"@Date", T},        {"@LongName", T},
        {"@FixTypeID", I}, {"@Stand", T},      {"@DepartmentID", I}, {"@Addminus", I},  {"@StateID", I},
        {"@OriTotal", D},  {"@Hisdep", D},     {"@Netvalue", D},   {"@Pvalrate", D},    {"@Pvalue", D},
        {"@Deptype", T},   {"@Pmonth", I},     {"@Amonth", I},     {"@Gunite", T},      {"@Monthrate", F},
        {"@Monthdep", D},  {"@Depatypeid", T}, {"@Stockplace", T}, {"@period", I},      {"@Deleted", I},
        {"@WorkUnite", F}, {"@acountcode", I}, {"@LessFix", D},    {"@isStart", I},     {"@DoFixDep", I},
        {"@ClientID", T},  {"@PersonID", T},   {"@ProjectID", T},  {"@ItemsID", T},     {"@debitqty", F},
        {"@Lendqty", F},   {"@SumTo", D},
    };
    QList<ProcedureParam> params;
    for (const auto &[name, type] : list)
        params << param(name, type);
    // Not one of the card's values: the reason of a voucher refused with the write.
    params << output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString());
    return params;
}

} // namespace

bool changeableValuesSound(const Database &db, const ChangeableValues &v)
{
    if (v.pmonth < 0 || (kLifeInYears.contains(v.method) && (v.pmonth < 24 || v.pmonth % 12 != 0)))
        return false;
    if (v.state != 0 && !listRowIs(db, v.state, 3))
        return false;
    if (v.department != 0 && !exists(db, QStringLiteral("SELECT 1 FROM AAAAABS WHERE IndexID = ? AND Deleted = 0"), {v.department}))
        return false;
    return v.subject.isEmpty()
        || exists(db, QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0 AND NodeSum = 0"), {v.subject});
}

MonthlyDepreciation cardMonthlyDepreciation(int places, const QString &method, const Decimal &cost, const Decimal &net, const Decimal &residual,
                                            qint64 pmonth, qint64 amonth)
{
    // The workload method depreciates by each period's workload: the card shows no monthly figure.
    const MonthlyDepreciation monthly = method == QStringLiteral("工作量法")
        ? MonthlyDepreciation{}
        : CalcMonthlyDepreciation({method, cost, net, residual, pmonth, amonth, {}}, places, kRateScale);
    return {monthly.applies, (monthly.applies ? monthly.amount : Decimal()).rescaled(Decimal::kMoneyScale),
            monthly.applies ? monthly.rate : Decimal()};
}

void registerFixedAssetCards(Catalogue &catalogue)
{
    using wire::FieldType;
    ProcedureRegistry &r = catalogue.procedures;
    // Rights that depend on what is asked are checked by the functions.
    r.add({QStringLiteral("AAAABKD"), cardParams(), saveCard});
    const QList<ProcedureParam> voucherParams{
        param("@cType", FieldType::Text),     param("@Date", FieldType::Text),     param("@Period", FieldType::Integer),
        param("@AuditingMan", FieldType::Text), param("@AccountID", FieldType::Text), param("@SumTo", FieldType::Decimal),
        param("@szTmp", FieldType::Text),     param("@lTmp", FieldType::Decimal),  param("@lClearnin", FieldType::Decimal),
        param("@lClearnout", FieldType::Decimal), param("@Projectid", FieldType::Text)};
    r.add({QStringLiteral("AAAABKF"),
           voucherParams + QList<ProcedureParam>{param("@Addmins", FieldType::Integer),
                                                 output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
           newAdditionVoucher});
    r.add({QStringLiteral("AAAABKT"),
           QList<ProcedureParam>{param("@BillID", FieldType::Integer)} + voucherParams
               + QList<ProcedureParam>{param("@Addminus", FieldType::Integer),
                                       output(QStringLiteral("@ErrorMessage"), FieldType::Text, QString())},
           remadeAdditionVoucher});
    r.add({QStringLiteral("AAAABKB"),
           {param("@szCurOperateID", FieldType::Text), param("@IsBaseInfo", FieldType::Integer), param("@szFixID", FieldType::Integer)},
           readCard, /*beforeLogin=*/false, /*writes=*/false});
    r.add({QStringLiteral("AAAABKJ"),
           {param("@cType", FieldType::Text), param("@BillID", FieldType::Integer), param("@LongName", FieldType::Text),
            param("@Stand", FieldType::Text), param("@units", FieldType::Text), param("@Comment", FieldType::Text),
            param("@Quantity", FieldType::Float), param("@SumTo", FieldType::Decimal), param("@Userdate", FieldType::Text)},
           equipment});
    r.add({QStringLiteral("AAAABKM"),
           {param("@szCurOperateID", FieldType::Text), param("@lM1", FieldType::Integer), param("@lM2", FieldType::Integer),
            param("@szDepID", FieldType::Text)},
           assetList, /*beforeLogin=*/false, /*writes=*/false});
    r.add({QStringLiteral("AAAABFS"), {param("@oldVchcode", FieldType::Integer), param("@nMode", FieldType::Integer)},
           voucherOfOrigin, /*beforeLogin=*/false, /*writes=*/false});
    catalogue.operations.add(QStringLiteral("PrepareFixedAssetList"), prepareAdditions, {.transaction = TransactionKind::Read});
    catalogue.operations.add(QStringLiteral("DeleteFixedAsset"), deleteAddition, {.transaction = TransactionKind::Write});
    catalogue.operations.add(QStringLiteral("FixedAssetEquipmentRequest"), equipmentOperation, {.transaction = TransactionKind::Write});
    catalogue.operations.add(QStringLiteral("CancelFixedAssetVoucher"), cancelVoucher, {.transaction = TransactionKind::Read});
    catalogue.operations.add(QStringLiteral("CancelFixedAssetEdit"), cancelVoucher, {.transaction = TransactionKind::Read});
    guardFixedAssetVouchers();
}

} // namespace server
