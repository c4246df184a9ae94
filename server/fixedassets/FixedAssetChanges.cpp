// A change or an impairment is made in the current period once the period's depreciation ran
// (or at any time for an asset not depreciated now): the card takes its new figures at once,
// so that they act on the depreciation from the next period on. One of each kind per asset
// and period; each row of AAAAAIE keeps the card's changeable figures after it, who made it
// and when, and the card's figures before its first change are kept as a row of kind 'O'.
// Taking the period's change back gives the card the figures of the rows that stay.

#include "FixedAssetChanges.h"

#include "Catalogue.h"
#include "Database.h"
#include "FixedAssetCards.h"
#include "FixedAssetDepreciation.h"
#include "FixedAssetVouchers.h"
#include "FixedAssetsSubsystem.h"
#include "ResultCodes.h"
#include "Session.h"
#include "SetParameters.h"
#include "VoucherNames.h"
#include "VoucherRules.h"

#include <QDateTime>

namespace server {

namespace {


constexpr QChar kChange = u'C', kImpairment = u'D', kBefore = u'O';

// What a change or an impairment may alter of a card.
struct AssetFigures {
    qint64 department = 0, state = 0, pmonth = 0;
    int doDepreciate = 1;
    Decimal cost, rate, residual, impairment;
    QString method, subject, place;
};

// The columns of AssetFigures, named alike in AAAAAID and AAAAAIE.
const QString kFigureColumns =
    QStringLiteral("DepartmentID, StateID, Pmonth, DoFixDep, OriTotal, Pvalrate, Pvalue, LessFix, Deptype, DepatypeID, StockPlace");

Decimal money(const QVariant &v)
{
    return exactValue(v, Decimal::kMoneyScale);
}

AssetFigures figuresOf(const QVariantList &row)
{
    return {row[0].toLongLong(), row[1].toLongLong(), row[2].toLongLong(), row[3].toInt() == 0 ? 0 : 1, money(row[4]),
            money(row[5]),       money(row[6]),       money(row[7]),       row[8].toString().trimmed(),
            row[9].toString().trimmed(), row[10].toString()};
}

struct StoredCard {
    AssetFigures figures;
    Decimal depreciated;
    qint64 amonth = 0, way = 0;
    QString name;
};

// A live card.
std::optional<StoredCard> storedCard(const Database &db, qint64 asset)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT %1, Hisdep, Amonth, Addminus, LongName FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0 AND deleted = 0")
            .arg(kFigureColumns),
        {asset});
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.rows[0];
    return StoredCard{figuresOf(r), money(r[11]), r[12].toLongLong(), r[13].toLongLong(), r[14].toString()};
}

int yearOfPeriod(const Database &db, int period)
{
    return db.query(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = ?"), {period})
        .rows.value(0)
        .value(0)
        .toString()
        .left(4)
        .toInt();
}

int rightOf(QChar kind)
{
    return kind == kChange ? fixedassetrights::kChanges : fixedassetrights::kImpairments;
}

// The kind a call names, 'C' or 'D'; nothing for another.
std::optional<QChar> kindOf(const QString &text)
{
    const QString kind = text.trimmed().toUpper();
    if (kind == QLatin1String("C") || kind == QLatin1String("D"))
        return kind[0];
    return std::nullopt;
}

QVariant exact(const Decimal &d)
{
    return QVariant::fromValue(d.rescaled(Decimal::kMoneyScale));
}

struct Derived {
    Decimal net, monthly;
    double rate = 0;
};

Derived derived(const Database &db, const AssetFigures &f, const Decimal &depreciated, qint64 amonth)
{
    const Decimal net = (f.cost - depreciated - f.impairment).rescaled(Decimal::kMoneyScale);
    const MonthlyDepreciation monthly = cardMonthlyDepreciation(SetParameters(db).amountDecimals(), f.method, f.cost, net, f.residual, f.pmonth, amonth);
    return {net, monthly.amount, monthly.rate.toDouble()};
}

QVariantList figureValues(const AssetFigures &f)
{
    return {f.department, f.state,     f.pmonth,   f.doDepreciate, exact(f.cost), exact(f.rate),
            exact(f.residual), exact(f.impairment), f.method, f.subject, f.place};
}

// The card with these figures and what follows from them.
void applyFigures(const Database &db, qint64 asset, const AssetFigures &f, const Decimal &depreciated, qint64 amonth)
{
    const Derived d = derived(db, f, depreciated, amonth);
    ServerWrite moduleRows(db);
    db.execute(QStringLiteral("UPDATE AAAAAID SET %1 = ?, Netvalue = ?, Monthdep = ?, Monthrate = ? WHERE BillID = ?")
                   .arg(kFigureColumns.split(QStringLiteral(", ")).join(QStringLiteral(" = ?, "))),
               figureValues(f) << exact(d.net) << exact(d.monthly) << d.rate << asset);
}

struct ChangeRow {
    QChar kind;
    int period = 0, year = 0;
    qint64 origin = 0;
    QString comment, operatorId;
};

qint64 insertRow(const Database &db, qint64 asset, const ChangeRow &row, const AssetFigures &f, const Derived &d)
{
    ServerWrite moduleRows(db);
    db.execute(QStringLiteral("INSERT INTO AAAAAIE (fixcode, ChangeType, period, year, acountcode, Comment, Operator, MadeAt, "
                              "Netvalue, Monthdep, Monthrate, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(kFigureColumns),
               QVariantList{asset, QString(row.kind), row.period, row.year, row.origin, row.comment, row.operatorId,
                            row.operatorId.isEmpty() ? QString() : QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                            exact(d.net), exact(d.monthly), d.rate}
                   + figureValues(f));
    return db.lastInsertId();
}

bool exists(const Database &db, const QString &sql, const QVariantList &binds)
{
    return !db.query(sql, binds).rows.isEmpty();
}

// The figures a call of AAAABKE gives the card: a change its changeable values, an
// impairment its reserve; both the storage place.
AssetFigures requested(const ProcedureCall &call, QChar kind, AssetFigures f)
{
    const auto amount = [&call](const char *name) {
        return call.value(QString::fromLatin1(name)).value<Decimal>().rescaled(Decimal::kMoneyScale);
    };
    f.place = call.text(QStringLiteral("@StockPlace")).trimmed().left(80);
    if (kind == kImpairment) {
        f.impairment = amount("@LessFix");
        return f;
    }
    f.department = call.integer(QStringLiteral("@DepartmentID"));
    f.state = call.integer(QStringLiteral("@StateID"));
    f.pmonth = call.integer(QStringLiteral("@Pmonth"));
    f.doDepreciate = call.value(QStringLiteral("@DoFixDep")).toBool() ? 1 : 0;
    f.cost = amount("@OriTotal");
    f.rate = amount("@Pvalrate");
    f.residual = amount("@Pvalue");
    f.method = call.text(QStringLiteral("@Deptype")).trimmed();
    f.subject = call.text(QStringLiteral("@Depatypeid")).trimmed();
    return f;
}

// The card's rules for the new figures: nothing negative, a residual rate in percent, cost
// covering depreciation, impairment and residual value, and for a change the card's lists, a
// subject and, but under straight line, life left.
bool sound(const Database &db, QChar kind, const AssetFigures &f, const StoredCard &card)
{
    const Decimal zero(0, 0);
    if (f.cost < zero || f.rate < zero || f.rate > Decimal(100, 0) || f.residual < zero || f.impairment < zero
        || f.cost - card.depreciated - f.impairment - f.residual < zero)
        return false;
    if (kind == kImpairment)
        return true;
    if (f.subject.isEmpty() || !changeableValuesSound(db, {f.department, f.state, f.method, f.pmonth, f.subject}))
        return false;
    return f.method == QStringLiteral("平均年限法") || f.pmonth - card.amonth >= 1;
}

// AAAABKE (@szCurOperateID, @BillID, @FixCode, ..., @ChangeType, @StockPlace): the period's
// change ('C') or impairment ('D') of a live asset, with the voucher promised under
// @acountcode exactly when the cost (or the reserve) moves, in one transaction. Answers the
// row's id, -1 for anything refused.
int writeChange(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    const std::optional<QChar> kind = kindOf(call.text(QStringLiteral("@ChangeType")));
    if (!kind)
        return fixedassetcode::kWriteFailed;
    session.requireRight(rightOf(*kind));
    const SetParameters parameters(db);
    const int period = parameters.currentPeriod();
    const qint64 asset = call.integer(QStringLiteral("@FixCode"));
    const int year = yearOfPeriod(db, period);
    if (!parameters.booksOpened() || parameters.lastPeriodClosed() || call.integer(QStringLiteral("@period")) != period
        || call.integer(QStringLiteral("@Year")) != year)
        return fixedassetcode::kWriteFailed;
    const std::optional<StoredCard> card = storedCard(db, asset);
    if (!card || assetBlocked(db, asset, period)
        || exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE WHERE fixcode = ? AND ChangeType = ? AND period = ? AND year = ?"),
                  {asset, QString(*kind), period, year}))
        return fixedassetcode::kWriteFailed;
    const AssetFigures next = requested(call, *kind, card->figures);
    if (!sound(db, *kind, next, *card))
        return fixedassetcode::kWriteFailed;
    const Decimal moved = *kind == kChange ? next.cost - card->figures.cost : next.impairment - card->figures.impairment;
    const qint64 origin = call.integer(QStringLiteral("@acountcode"));
    if (moved.isZero() != (origin == 0))
        return fixedassetcode::kWriteFailed;
    // The impairment card is refused without its subject, also where no voucher is made.
    if (*kind == kImpairment && fixedAssetItemSubject(db, QStringLiteral("00004")).isEmpty())
        return fixedassetcode::kWriteFailed;
    if (origin != 0) {
        const std::optional<AssetVoucherPromise> promise =
            assetVoucherPromise(session, origin, *kind == kChange ? u'C' : u'V');
        if (!promise)
            return fixedassetcode::kWriteFailed;
        StagedVoucher voucher;
        voucher.id = voucher.origin = origin;
        const auto refused = *kind == kChange
            ? additionVoucher(db, {card->name, promise->date, next.department, card->way, moved, Decimal(0, 0),
                                   QStringLiteral("固定资产变更：")},
                              voucher)
            : impairmentVoucher(db, card->name, next.department, moved, promise->date, voucher);
        if (refused || writeAssetVoucher(session, voucher))
            return fixedassetcode::kWriteFailed;
    }
    if (!exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE WHERE fixcode = ?"), {asset}))
        insertRow(db, asset, ChangeRow{kBefore, 0, 0, 0, QString(), QString()}, card->figures,
                  derived(db, card->figures, card->depreciated, card->amonth));
    const qint64 id = insertRow(db, asset,
                                {*kind, period, year, origin,
                                 call.text(QStringLiteral("@Comment")).trimmed().left(200), session.operatorId()},
                                next, derived(db, next, card->depreciated, card->amonth));
    applyFigures(db, asset, next, card->depreciated, card->amonth);
    dropAssetVoucherPromise(session, origin);
    return int(id);
}

// AAAABKO (@szCurOperateID, @szFixID, @szChangeType): the card as it was before its first
// change, then the changes of the kind in the order made, with who made them and their
// vouchers' names.
int listChanges(ProcedureCall &call)
{
    const std::optional<QChar> kind = kindOf(call.text(QStringLiteral("@szChangeType")));
    if (!kind)
        return fixedassetcode::kWriteFailed;
    call.session().requireRight(rightOf(*kind));
    const Database &db = call.db();
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT CASE WHEN e.ChangeType = 'O' THEN '原始卡片' ELSE '变更' END AS Ctype, c.CodeName AS fusercode, "
                       "e.year AS \"Year\", e.period AS \"Period\", c.LongName AS ffullname, COALESCE(d.LongName, '') AS dname, "
                       "COALESCE(s.LongName, '') AS StateName, e.OriTotal AS oritotal, e.Pvalrate, e.Pvalue, e.Deptype AS deptype, "
                       "e.Pmonth AS pmonth, COALESCE(a.LongName, '') AS aFullName, e.DoFixDep AS doFixDep, e.LessFix, "
                       "'' AS Comment1, e.Comment, e.BillID, e.acountcode, e.Operator, COALESCE(p.LongName, e.Operator) AS OperatorName, "
                       "e.MadeAt FROM AAAAAIE e JOIN AAAAAID c ON c.BillID = e.fixcode "
                       "LEFT JOIN AAAAABS d ON d.IndexID = e.DepartmentID LEFT JOIN AAAAAIA s ON s.IndexID = e.StateID "
                       "LEFT JOIN AAAAAGE a ON a.SelfID = e.DepatypeID LEFT JOIN AAAAADG p ON p.SelfID = e.Operator "
                       "WHERE e.fixcode = ? AND (e.ChangeType = ? OR e.ChangeType = 'O') ORDER BY e.BillID"),
        {call.integer(QStringLiteral("@szFixID")), QString(*kind)});
    int voucherColumn = -1, originColumn = -1;
    for (int c = 0; c < rows.fields.size(); ++c) {
        if (rows.fields[c].name == QLatin1String("Comment1"))
            voucherColumn = c;
        if (rows.fields[c].name == QLatin1String("acountcode"))
            originColumn = c;
    }
    for (QVariantList &row : rows.rows)
        if (const qint64 origin = row[originColumn].toLongLong(); origin != 0)
            row[voucherColumn] =
                namedVouchers(db, QStringLiteral("ModeNo = 2 AND OriginVchcode = ?"), {origin}).value(0).name;
    call.setRows(std::move(rows));
    return 0;
}

// The figures the card has when the rows that stay are all it went through; the card's
// own when it has no row from before its first change.
AssetFigures figuresAfterRows(const Database &db, qint64 asset, const AssetFigures &current)
{
    const auto last = [&](const QString &kinds) {
        return db.query(QStringLiteral("SELECT %1 FROM AAAAAIE WHERE fixcode = ? AND ChangeType IN (%2) ORDER BY BillID DESC LIMIT 1")
                            .arg(kFigureColumns, kinds),
                        {asset})
            .rows;
    };
    const auto before = last(QStringLiteral("'O'"));
    if (before.isEmpty())
        return current;
    AssetFigures f = figuresOf(before[0]);
    if (const auto change = last(QStringLiteral("'C'")); !change.isEmpty()) {
        const AssetFigures c = figuresOf(change[0]);
        f = AssetFigures{c.department, c.state, c.pmonth, c.doDepreciate, c.cost, c.rate, c.residual,
                         f.impairment, c.method, c.subject, f.place};
    }
    if (const auto impairment = last(QStringLiteral("'D'")); !impairment.isEmpty())
        f.impairment = figuresOf(impairment[0]).impairment;
    if (const auto any = last(QStringLiteral("'C', 'D'")); !any.isEmpty())
        f.place = figuresOf(any[0]).place;
    return f;
}

// AAAABJZ (@fixcode, @period, @ErrorMessage, @szChangeType 'C' or 'D'): the current period's
// change (or impairment) goes with its voucher, the card back to the figures before it.
// -101 none in the period, -4 the card is not there (decreased), -3 its voucher is audited
// or posted.
int deleteChange(ProcedureCall &call)
{
    Session &session = call.session();
    const Database &db = call.db();
    const std::optional<QChar> kind = kindOf(call.text(QStringLiteral("@szChangeType")));
    if (!kind)
        return fixedassetcode::kWriteFailed;
    session.requireRight(rightOf(*kind));
    const int period = SetParameters(db).currentPeriod();
    const qint64 asset = call.integer(QStringLiteral("@fixcode"));
    const wire::DataPacket rows =
        db.query(QStringLiteral("SELECT BillID, acountcode FROM AAAAAIE WHERE fixcode = ? AND ChangeType = ? AND period = ? AND year = ?"),
                 {asset, QString(*kind), period, yearOfPeriod(db, period)});
    if (rows.rows.isEmpty() || call.integer(QStringLiteral("@period")) != period)
        return call.refuse(fixedassetcode::kChangeNoneThisPeriod, QString());
    const std::optional<StoredCard> card = storedCard(db, asset);
    if (!card)
        return call.refuse(fixedassetcode::kChangeCardUnreadable, QStringLiteral("固定资产已经减少"));
    const qint64 origin = rows.rows[0][1].toLongLong();
    if (const auto refused = withdrawalRefusal(db, origin))
        return call.refuse(fixedassetcode::kChangeVoucherKept, refused->message);
    if (origin != 0)
        withdrawAssetVoucher(session, origin);
    ServerWrite moduleRows(db);
    db.execute(QStringLiteral("DELETE FROM AAAAAIE WHERE BillID = ?"), {rows.rows[0][0]});
    applyFigures(db, asset, figuresAfterRows(db, asset, card->figures), card->depreciated, card->amonth);
    if (!exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE WHERE fixcode = ? AND ChangeType <> 'O'"), {asset}))
        db.execute(QStringLiteral("DELETE FROM AAAAAIE WHERE fixcode = ?"), {asset});
    return 0;
}

ProcedureParam param(const char *name, wire::FieldType type, const QVariant &none)
{
    return input(QString::fromLatin1(name), type, none);
}

// CheckFixedAssetMove (asset id, kind "C" change, "D" impairment or "R" reduction; var
// message; var result): whether the window may begin the move of the asset in the current
// period, as its write will judge it: 0 yes, -1 no with the reason (none for an asset that is
// gone or a kind that is none of these).
void checkFixedAssetMove(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const auto answer = [&args](int code, const QString &message) {
        args.setRef("Message", message);
        args.setRef("Result", qint64(code));
    };
    const QString kind = args.text("Kind").trimmed().toUpper();
    const qint64 asset = args.integer("AssetID");
    const bool reduction = kind == QLatin1String("R");
    if (!reduction && !kindOf(kind))
        return answer(fixedassetcode::kWriteFailed, QString());
    session.requireRight(reduction ? fixedassetrights::kDecreases : rightOf(kind[0]));
    const SetParameters parameters(db);
    const int period = parameters.currentPeriod();
    const int year = yearOfPeriod(db, period);
    if (!storedCard(db, asset))
        return answer(fixedassetcode::kWriteFailed, QString());
    const auto madeThisPeriod = [&](QChar k) {
        return exists(db, QStringLiteral("SELECT 1 FROM AAAAAIE WHERE fixcode = ? AND ChangeType = ? AND period = ? AND year = ?"),
                      {asset, QString(k), period, year});
    };
    if (kind == QLatin1String("C") && madeThisPeriod(kChange))
        return answer(fixedassetcode::kWriteFailed, QStringLiteral("本期固定资产已经变更不能再变更。"));
    if (assetBlocked(db, asset, period)) {
        // A card of this period is depreciated from the next one on.
        const bool added =
            exists(db, QStringLiteral("SELECT 1 FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0 AND Period = ?"), {asset, period});
        if (reduction)
            return answer(fixedassetcode::kWriteFailed, added ? QStringLiteral("此固定资产为本期新增，不能做固定资产减少，请直接删除!")
                                                              : QStringLiteral("此固定资产没有计提折旧请计提后再做固定资产减少!"));
        return answer(fixedassetcode::kWriteFailed, added ? QStringLiteral("此固定资产为本期新增，不能做固定资产减值或变更!")
                                                          : QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!"));
    }
    if (kind == QLatin1String("D")) {
        if (fixedAssetItemSubject(db, QStringLiteral("00004")).isEmpty())
            return answer(fixedassetcode::kWriteFailed, QStringLiteral("减值前必须先设置减值科目。"));
        if (madeThisPeriod(kImpairment))
            return answer(fixedassetcode::kWriteFailed, QStringLiteral("本期固定资产已经减值不能再减值。"));
    }
    answer(0, QString());
}

} // namespace

void promiseImpairmentVoucher(Session &session, OperationArgs &args)
{
    session.requireRight(fixedassetrights::kImpairments);
    const Database &db = session.database();
    const auto answer = [&args](int code, const QString &message) {
        args.setRef("Message", message);
        args.setRef("Result", qint64(code));
    };
    const QString date = args.valueText("Date").trimmed().left(10);
    const SetParameters parameters(db);
    if (!parameters.booksOpened() || periodOfDate(db, date) != parameters.currentPeriod())
        return answer(fixedassetcode::kWriteFailed, QStringLiteral("减值日期必须在本会计期间内"));
    const Decimal amount = Decimal::parse(args.valueText("Amount")).value_or(Decimal()).rescaled(Decimal::kMoneyScale);
    if (amount.isZero())
        return answer(fixedassetcode::kWriteFailed, QStringLiteral("账面价值未发生变化不需要制作凭证"));
    const qint64 department = db.query(QStringLiteral("SELECT IndexID FROM AAAAABS WHERE SelfID = ?"), {args.valueText("DepartmentID").trimmed()})
                                  .rows.value(0)
                                  .value(0)
                                  .toLongLong();
    StagedVoucher voucher;
    if (const auto refused = impairmentVoucher(db, args.valueText("Name"), department, amount, date, voucher))
        return answer(fixedassetcode::kWriteFailed, refused->message);
    answer(int(promiseAssetVoucher(session, {u'V', date, 0})), QString());
}

void registerFixedAssetChanges(Catalogue &catalogue)
{
    using wire::FieldType;
    const QVariant noText = QString(), noNumber = qint64(0), noAmount = QVariant::fromValue(Decimal());
    ProcedureRegistry &r = catalogue.procedures;
    // Rights by the kind asked for are checked by the functions.
    r.add({QStringLiteral("AAAABKE"),
           {param("@szCurOperateID", FieldType::Text, noText), param("@BillID", FieldType::Integer, noNumber),
            param("@FixCode", FieldType::Integer, noNumber), param("@DepartmentID", FieldType::Integer, noNumber),
            param("@StateID", FieldType::Integer, noNumber), param("@OriTotal", FieldType::Decimal, noAmount),
            param("@Pvalrate", FieldType::Decimal, noAmount), param("@Pvalue", FieldType::Decimal, noAmount),
            param("@Deptype", FieldType::Text, noText), param("@Pmonth", FieldType::Integer, noNumber),
            param("@Depatypeid", FieldType::Text, noText), param("@DoFixDep", FieldType::Boolean, true),
            param("@LessFix", FieldType::Decimal, noAmount), param("@acountcode", FieldType::Integer, noNumber),
            param("@Comment", FieldType::Text, noText), param("@period", FieldType::Integer, noNumber),
            param("@Year", FieldType::Integer, noNumber), param("@Monthrate", FieldType::Float, 0.0),
            param("@Monthdep", FieldType::Decimal, noAmount), param("@Netvalue", FieldType::Decimal, noAmount),
            param("@ChangeType", FieldType::Text, noText), param("@StockPlace", FieldType::Text, noText)},
           writeChange});
    catalogue.operations.add(QStringLiteral("CheckFixedAssetMove"), checkFixedAssetMove, {.transaction = TransactionKind::Read});
    r.add({QStringLiteral("AAAABKO"),
           {param("@szCurOperateID", FieldType::Text, noText), param("@szFixID", FieldType::Integer, noNumber),
            param("@szChangeType", FieldType::Text, QStringLiteral("C"))},
           listChanges, /*beforeLogin=*/false, /*writes=*/false});
    r.add({QStringLiteral("AAAABJZ"),
           {param("@fixcode", FieldType::Integer, noNumber), param("@period", FieldType::Integer, noNumber),
            output(QStringLiteral("@ErrorMessage"), FieldType::Text, noText),
            param("@szChangeType", FieldType::Text, QStringLiteral("C"))},
           deleteChange});
}

} // namespace server
