#include "VoucherSave.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "Session.h"
#include "StagedVoucher.h"
#include "CashFlowLocks.h"
#include "VoucherCashFlow.h"
#include "VoucherHeads.h"
#include "VoucherIds.h"
#include "VoucherRules.h"
#include "VoucherTrail.h"
#include "VoucherWriter.h"
#include "ModuleVouchers.h"
#include "SetParameters.h"
#include "VoucherCustomItems.h"

#include "AuditTrail.h"
#include "VoucherNames.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

namespace server {

namespace {

constexpr int kSupervisorRight = 10;   // 会计主管
constexpr int kDraft = 1;
constexpr int kFinished = 2;
constexpr int kOthersRight = 418;       // 查看他人凭证
constexpr qint64 kLedgerKind = 1000;
// Bounds on what one login keeps staged: a client that never finishes cannot grow the server.
constexpr int kMostStaged = 64;
constexpr int kMostLines = 10000;
// Voucher ids a login draws at once for its heads.
constexpr qint64 kIdsDrawnAtOnce = 16;
// What ledra_finish_voucher answers in place of the number when it wrote nothing.
constexpr qint64 kRulesMoved = -1;
constexpr qint64 kNumberGivenTaken = -2;

StagedVouchers &stagedOf(Session &session)
{
    return session.loginState<StagedVouchers>();
}

// Why the operator may not change or delete the stored voucher, or nothing.
std::optional<VoucherRefusal> refuseChange(const Session &session, const StoredHead &stored, bool replacing)
{
    const Database &db = session.database();
    // A sub-ledger's voucher is its module's to withdraw, audited or not.
    if (auto guarded = moduleVoucherRefusal(db, stored.modeNo, stored.origin))
        return guarded;
    if (!stored.auditor.isEmpty())
        return VoucherRefusal{resultcode::kAudited, QStringLiteral("该凭证已经审核，不能再修改！")};
    // Both halves of a red reversal stay as they are; only the pair goes together.
    if (stored.oldAbolish.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
        return VoucherRefusal{resultcode::kFailed, stored.abolish.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
                                                       ? QStringLiteral("这张凭证是红冲凭证，不能修改或删除！")
                                                       : QStringLiteral("这张凭证已被红冲过，不能修改或删除！")};
    const QString me = session.operatorId();
    if (stored.kind == kLedgerKind && !stored.maker.isEmpty() && stored.maker.compare(me, Qt::CaseInsensitive) != 0
        && !(SetParameters(db).option(91) && session.hasRight(kSupervisorRight)))
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("不能修改其他操作员录入的凭证！")};
    if (replacing && SetParameters(db).option(34) && stored.origin >= 1)
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("业务单据自动产生的凭证不能修改！")};
    if (!replacing && stored.modeNo == 11 && !SetParameters(db).option(74))
        return VoucherRefusal{resultcode::kNotMaker, QStringLiteral("这张凭证对应有单据，不能删除！")};
    if (!replacing && hasCashFlowSplit(db, stored.id))
        return splitKeepsVoucher();
    return std::nullopt;
}

// The cashier's journal entries taken from a voucher follow it to its new id when it is
// replaced (to 0 when it is deleted: the entry stays, as the money moved, without a voucher,
// and the cashier's check against the ledger shows the difference).
void moveJournalLinks(const Database &db, qint64 from, qint64 to)
{
    ServerWrite serverRows(db);
    for (const char *table : {"AAAAAHX", "AAAAAHU", "AAAAAHT"})
        db.execute(QStringLiteral("UPDATE %1 SET BillID = ? WHERE BillID = ?").arg(QLatin1String(table)), {to, from});
}

// Rows of other tables keyed to a voucher follow it to its new id when it is replaced.
void moveKeyedRows(const Database &db, qint64 from, qint64 to)
{
    db.execute(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = ? WHERE IsOvervch = ?"),
               {QString::number(to), QString::number(from)});
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("UPDATE ReconcileGroup SET BillID = ? WHERE BillID = ?"), {to, from});
    moveJournalLinks(db, from, to);
}

void answer(OperationArgs &args, int result, const QString &message)
{
    args.setResult(qint64(result));
    args.setRef("Message", message);
}

QString customName(int n)
{
    return QStringLiteral("CustomItem%1").arg(n);
}

const QString &customColumns()
{
    static const QString columns = [] {
        QStringList names;
        for (int n = 1; n <= kCustomItems; ++n)
            names << customName(n);
        return names.join(QStringLiteral(", "));
    }();
    return columns;
}

QVariant bound(const Decimal &value, int scale)
{
    return QVariant::fromValue(value.rescaled(scale));
}

// A line's columns after BillID, Period and "DATE", in the order of lineValues.
const QStringList &lineColumns()
{
    static const QStringList columns = [] {
        QStringList names{QStringLiteral("AccountID"),   QStringLiteral("COMMENT"),     QStringLiteral("DEBITTOTAL"),
                          QStringLiteral("LENDTOTAL"),   QStringLiteral("Orientation"), QStringLiteral("Quantity"),
                          QStringLiteral("DEBITQTY"),    QStringLiteral("LENDQTY"),     QStringLiteral("ClientID"),
                          QStringLiteral("PROJECTID"),   QStringLiteral("PersonID"),    QStringLiteral("ItemsID"),
                          QStringLiteral("SettleID"),    QStringLiteral("JBillNo"),     QStringLiteral("JDate"),
                          QStringLiteral("ForeignRate"), QStringLiteral("DebitForeignTotal"),
                          QStringLiteral("LendForeignTotal"), QStringLiteral("\"READONLY\""), QStringLiteral("Memo")};
        for (int n = 1; n <= kCustomItems; ++n)
            names << customName(n);
        return names;
    }();
    return columns;
}

QVariantList lineValues(const VoucherLine &l)
{
    const Decimal noQuantity(0, kQuantityScale);
    const bool debitSide = !l.debit.isZero();
    return QVariantList{l.subject,
                        l.comment,
                        bound(l.debit, Decimal::kMoneyScale),
                        bound(l.credit, Decimal::kMoneyScale),
                        l.orientation,
                        bound(l.quantity, kQuantityScale),
                        bound(debitSide ? l.quantity : noQuantity, kQuantityScale),
                        bound(debitSide ? noQuantity : l.quantity, kQuantityScale),
                        l.client,
                        l.dept,
                        l.person,
                        l.items,
                        l.settle,
                        l.jBillNo,
                        l.jDate,
                        bound(l.foreignRate, kQuantityScale),
                        bound(l.debitForeign, Decimal::kMoneyScale),
                        bound(l.creditForeign, Decimal::kMoneyScale),
                        l.readOnly ? QStringLiteral("T") : QStringLiteral("F"),
                        l.memo}
        + l.custom;
}

void insertLines(const Database &db, qint64 billId, int period, const QString &date, const QList<VoucherLine> &lines)
{
    const QString lineSql = QStringLiteral("INSERT INTO AAAAAHO (BillID, Period, \"DATE\", %1) VALUES (?, ?, ?%2)")
                                .arg(lineColumns().join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(lineColumns().size()));
    const QString customSql = QStringLiteral("INSERT INTO AAAAAHM (BillSerial, %1) VALUES (?%2)")
                                  .arg(customColumns(), QStringLiteral(", ?").repeated(kCustomItems));
    for (const VoucherLine &l : lines) {
        db.execute(lineSql, QVariantList{billId, period, date} + lineValues(l));
        // The line's id, for the custom values that only some lines carry.
        if (l.anyCustom)
            db.execute(customSql, QVariantList{db.lastInsertId()} + l.custom);
    }
}

VoucherRefusal numberTaken()
{
    return {resultcode::kNumberTaken, QStringLiteral("凭证编号重复，请重新编号后保存！")};
}

VoucherRefusal idTaken()
{
    return {resultcode::kFailed, QStringLiteral("凭证号已被占用，请重新保存！")};
}

// Writes the checked voucher as a finished one: in the period of its date, its number
// checked unique, or the replaced voucher's number when it stays in the same period and
// type, or the next free one. Runs inside a write transaction, so a refusal or a failure
// leaves the file as it was.
std::optional<VoucherRefusal> writeVoucher(const Database &db, const QString &maker, const StagedVoucher &staged,
                                           int period, const StoredHead *replaced)
{
    qint64 number = staged.number;
    if (number <= 0 && replaced && replaced->period == period && replaced->type == staged.type)
        number = replaced->number;
    if (number > 0 && voucherNumberTaken(db, period, staged.type, number, replaced ? replaced->id : 0))
        return numberTaken();
    if (number <= 0)
        number = nextVoucherNumber(db, period, staged.type);
    try {
        db.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, OriginVchcode, ModeNo, VCHTYPE, SUMMARY, "
                                  "COUNTTYPE, VoucherNo, AuditingMan, Draft, AdjunctCount) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {staged.id, staged.date, period, staged.origin, staged.module, staged.kind, staged.summary, staged.type,
                    number, maker, kFinished, staged.adjuncts});
    } catch (const DbError &e) {
        if (!e.isDuplicate())
            throw;
        return idTaken();
    }
    insertLines(db, staged.id, period, staged.date, staged.lines);
    return std::nullopt;
}

} // namespace

QVariant noCustomValue(int n)
{
    switch (customItemKind(n)) {
    case CustomItemKind::Decimal:
        return QVariant::fromValue(Decimal(0, kQuantityScale));
    case CustomItemKind::Integer:
        return QVariant(qint64(0));
    case CustomItemKind::Text:
        break;
    }
    return QVariant(QString());
}

void writeServerVoucher(const Database &db, const QString &maker, const StagedVoucher &staged, int period)
{
    if (auto refused = writeVoucher(db, maker, staged, period, nullptr))
        throw DbError(refused->message);
}

namespace {

// Checks the staged voucher and writes it in the transaction open on the session's connection.
std::optional<VoucherRefusal> finish(const Session &session, const StagedVoucher &staged, const StoredHead *replaced)
{
    const Database &db = session.database();
    const VoucherCheck check = checkVoucher(db, staged);
    if (check.refusal)
        return check.refusal;
    return writeVoucher(db, session.operatorId(), staged, check.period, replaced);
}

QJsonValue jsonOf(const QVariant &value)
{
    // Numbers as text: PostgreSQL reads each as its column's type, exact.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

// Where each statement is a round trip to the server (a set on PostgreSQL, whose schema holds
// the function) a new voucher goes in by one call of ledra_finish_voucher, which takes the
// set's write lock itself: the lock is held for that one statement instead of a round trip
// for each row, and a second server on the cluster writes while this one prepares its next.
// False, with nothing written, when the rules of the checks moved since `stamp`: the caller
// checks again under the lock.
bool writeInOneStatement(Session &session, VoucherWriter &writer, const StagedVoucher &staged, int period, qint64 stamp,
                         std::optional<VoucherRefusal> &refused)
{
    const QString maker = session.operatorId();
    const QString typeName = session.database()
                                 .query(QStringLiteral("SELECT vtShortName FROM AAAAAHS WHERE vtid = ?"), {staged.type})
                                 .rows.value(0).value(0).toString();
    const auto [nameBefore, nameAfter] = voucherNameAround(typeName);
    const LogEntry entry = changeEntry(session, QStringLiteral("凭证"), QStringLiteral("保存"), nameBefore);
    QJsonArray lines;
    for (const VoucherLine &l : staged.lines) {
        QJsonObject line;
        const QVariantList values = lineValues(l);
        for (qsizetype i = 0; i < values.size(); ++i)
            line.insert(lineColumns()[i].toLower().remove(QLatin1Char('"')), jsonOf(values[i]));
        line.insert(QStringLiteral("custom"), l.anyCustom);
        lines.append(line);
    }
    const QJsonObject voucher{
        {QStringLiteral("stamp"), QString::number(stamp)},
        {QStringLiteral("head"),
         QJsonObject{{QStringLiteral("billid"), QString::number(staged.id)},
                     {QStringLiteral("date"), staged.date},
                     {QStringLiteral("period"), QString::number(period)},
                     {QStringLiteral("originvchcode"), QString::number(staged.origin)},
                     {QStringLiteral("modeno"), QString::number(staged.module)},
                     {QStringLiteral("vchtype"), QString::number(staged.kind)},
                     {QStringLiteral("summary"), staged.summary},
                     {QStringLiteral("counttype"), QString::number(staged.type)},
                     {QStringLiteral("voucherno"), QString::number(staged.number)},
                     {QStringLiteral("auditingman"), maker},
                     {QStringLiteral("adjunctcount"), QString::number(staged.adjuncts)}}},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("trail"),
         QJsonObject{{QStringLiteral("action"), QStringLiteral("save")},
                     {QStringLiteral("operatorid"), maker},
                     {QStringLiteral("at"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}}},
        {QStringLiteral("log"),
         QJsonObject{{QStringLiteral("operatorid"), maker},
                     {QStringLiteral("computername"), entry.computer},
                     {QStringLiteral("computerip"), entry.address},
                     {QStringLiteral("logindate"), entry.workingDate},
                     {QStringLiteral("datetime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                     {QStringLiteral("modulename"), entry.module},
                     {QStringLiteral("moduleevent"), entry.event},
                     {QStringLiteral("before"), entry.content},
                     {QStringLiteral("after"), nameAfter}}}};
    const QString text = QString::fromUtf8(QJsonDocument(voucher).toJson(QJsonDocument::Compact));
    QMutexLocker queued(&writer.lock());
    qint64 number = 0;
    try {
        number = writer.database()
                     .query(QStringLiteral("SELECT ledra_finish_voucher(CAST(? AS jsonb))"), {text})
                     .rows.value(0).value(0).toLongLong();
    } catch (const DbError &e) {
        if (!e.isDuplicate())
            throw;
        refused = idTaken();
        return true;
    }
    if (number == kRulesMoved)
        return false;
    if (number == kNumberGivenTaken)
        refused = numberTaken();
    return true;
}

// Finishes a new voucher. The checks only read: they run before the voucher queues for the
// write lock, on the rules the login read for its earlier vouchers when they pass there,
// else on a snapshot of the session's read connection, and run again inside only when the
// tables they read changed meanwhile. The writing goes through the set's voucher writer.
std::optional<VoucherRefusal> finishNew(Session &session, const StagedVoucher &staged, bool fromDraft = false)
{
    VoucherRuleCache &rules = session.loginState<VoucherRuleCache>();
    std::optional<VoucherCheck> check = rules.passKept(staged);
    if (!check) {
        const Database &reader = session.readDatabase();
        Transaction snapshot(reader, Transaction::Read);
        check = rules.check(reader, voucherRulesStamp(reader), staged);
        snapshot.commit();
    }
    if (check->refusal)
        return check->refusal;
    const qint64 stamp = rules.stamp();
    VoucherWriter &writer = VoucherWriter::of(session);
    if (!fromDraft && !staged.cashFlow && writer.database().statementsAreRoundTrips()) {
        std::optional<VoucherRefusal> refused;
        if (writeInOneStatement(session, writer, staged, check->period, stamp, refused))
            return refused;
    }
    const Database &db = writer.database();
    QMutexLocker queued(&writer.lock());
    Transaction transaction(db, Transaction::Write);
    if (const qint64 now = voucherRulesStamp(db); now != stamp) {
        check = rules.check(db, now, staged);
        if (check->refusal)
            return check->refusal;
    }
    if (auto refused = checkStagedCashFlow(db, staged))
        return refused;
    // A finished draft becomes the voucher under its own id, or nothing when it went meanwhile.
    if (fromDraft) {
        if (db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ? AND Draft = ?"), {staged.id, kDraft}) != 1)
            return VoucherRefusal{resultcode::kNotFound, QStringLiteral("这张草稿凭证已经不存在，可能已被其他操作员过账或删除！")};
    }
    if (auto refused = writeVoucher(db, session.operatorId(), staged, check->period, nullptr))
        return refused;
    writeStagedCashFlow(session, db, staged);
    recordVoucherAction(db, staged.id, fromDraft ? QStringLiteral("finish draft") : QStringLiteral("save"),
                        session.operatorId());
    logVoucherChange(session, db, staged.id, QStringLiteral("保存"));
    transaction.commit();
    return std::nullopt;
}

// A stored draft read back into the staged form, to be checked and finished as typed.
std::optional<StagedVoucher> loadDraft(const Database &db, qint64 id)
{
    const wire::DataPacket head = db.query(QStringLiteral("SELECT \"DATE\", OriginVchcode, VCHTYPE, SUMMARY, COUNTTYPE, "
                                                          "AdjunctCount FROM AAAAAHR WHERE BillID = ? AND Draft = ?"),
                                           {id, kDraft});
    if (head.rows.isEmpty())
        return std::nullopt;
    const QVariantList &h = head.rows[0];
    StagedVoucher v;
    v.id = id;
    v.date = h[0].toString();
    v.origin = h[1].toLongLong();
    v.kind = h[2].toLongLong();
    v.summary = h[3].toString();
    v.type = h[4].toLongLong();
    v.adjuncts = h[5].toLongLong();
    QStringList custom;
    for (int n = 1; n <= kCustomItems; ++n)
        custom << QStringLiteral("m.") + customName(n);
    const wire::DataPacket lines = db.query(
        QStringLiteral("SELECT l.AccountID, l.COMMENT, l.Orientation, l.DEBITTOTAL, l.LENDTOTAL, l.Quantity, l.ClientID, "
                       "l.PROJECTID, l.PersonID, l.ItemsID, l.SettleID, l.JBillNo, l.JDate, l.ForeignRate, "
                       "l.DebitForeignTotal, l.LendForeignTotal, l.\"READONLY\", l.Memo, m.BillSerial, %1 "
                       "FROM AAAAAHO l LEFT JOIN AAAAAHM m ON m.BillSerial = l.BillSerial WHERE l.BillID = ? "
                       "ORDER BY l.BillSerial")
            .arg(custom.join(QStringLiteral(", "))),
        {id});
    const auto decimal = [](const QVariant &value, int scale) {
        return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().rescaled(scale) : Decimal(0, scale);
    };
    for (const QVariantList &r : lines.rows) {
        VoucherLine l;
        l.subject = r[0].toString();
        l.comment = r[1].toString();
        l.orientation = r[2].toString();
        l.debit = decimal(r[3], Decimal::kMoneyScale);
        l.credit = decimal(r[4], Decimal::kMoneyScale);
        l.quantity = decimal(r[5], kQuantityScale);
        l.client = r[6].toString();
        l.dept = r[7].toString();
        l.person = r[8].toString();
        l.items = r[9].toString();
        l.settle = r[10].toString();
        l.jBillNo = r[11].toString();
        l.jDate = r[12].toString();
        l.foreignRate = decimal(r[13], kQuantityScale);
        l.debitForeign = decimal(r[14], Decimal::kMoneyScale);
        l.creditForeign = decimal(r[15], Decimal::kMoneyScale);
        l.readOnly = r[16].toString() == QLatin1String("T");
        l.memo = r[17].toString();
        l.anyCustom = !r[18].isNull();
        for (int n = 1; n <= kCustomItems; ++n)
            l.custom << (l.anyCustom ? r[18 + n] : noCustomValue(n));
        v.lines << l;
    }
    return v;
}

// A money or quantity parameter at the scale its column keeps.
Decimal decimalParam(const ProcedureCall &call, const QString &name, int scale)
{
    const QVariant v = call.value(name);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().rescaled(scale);
    return Decimal(0, scale);
}

// One parameter of AAAABFN: its declaration, and where its value goes in the staged line
// (nothing for the ones the line does not keep).
struct LineParam {
    ProcedureParam declaration;
    std::function<void(const ProcedureCall &call, const QString &name, VoucherLine &line)> read;
};

// The parameters of a staged line, in the order the client fetches them; each read in that
// order, which the lookup of a named value follows.
const QList<LineParam> &lineParams()
{
    using wire::FieldType;
    static const QList<LineParam> params = [] {
        using Line = VoucherLine;
        const auto declared = [](const char *name, FieldType type, const QVariant &value) {
            return LineParam{input(QString::fromLatin1(name), type, value), {}};
        };
        const auto trimmed = [](const char *name, QString Line::*field) {
            return LineParam{input(QString::fromLatin1(name), FieldType::Text, QString()),
                             [field](const ProcedureCall &call, const QString &n, Line &l) { l.*field = call.text(n).trimmed(); }};
        };
        // At most `length` characters as sent (all of them for -1).
        const auto cut = [](const char *name, QString Line::*field, int length) {
            return LineParam{input(QString::fromLatin1(name), FieldType::Text, QString()),
                             [field, length](const ProcedureCall &call, const QString &n, Line &l) {
                                 l.*field = call.text(n).left(length);
                             }};
        };
        const auto number = [](const char *name, Decimal Line::*field, int scale) {
            return LineParam{input(QString::fromLatin1(name), FieldType::Decimal, QVariant::fromValue(Decimal())),
                             [field, scale](const ProcedureCall &call, const QString &n, Line &l) {
                                 l.*field = decimalParam(call, n, scale);
                             }};
        };
        QList<LineParam> list{
            declared("@BillID", FieldType::Integer, 0),   // names the staged voucher, read first
            declared("@date", FieldType::Text, QString()),
            declared("@period", FieldType::Integer, 0),
            trimmed("@AccountID", &Line::subject),
            trimmed("@ClientID", &Line::client),
            trimmed("@PersonID", &Line::person),
            trimmed("@projectid", &Line::dept),
            number("@debittotal", &Line::debit, Decimal::kMoneyScale),
            number("@lendtotal", &Line::credit, Decimal::kMoneyScale),
            declared("@SumTo", FieldType::Integer, 0),
            number("@Quantity", &Line::quantity, kQuantityScale),
            cut("@comment", &Line::comment, 60),
            cut("@Orientation", &Line::orientation, 1),
            declared("@vchtype", FieldType::Integer, 1000),
            declared("@Abolish", FieldType::Text, QStringLiteral("F")),
            {input(QStringLiteral("@readonly"), FieldType::Text, QString()),
             [](const ProcedureCall &call, const QString &n, Line &l) { l.readOnly = call.text(n).trimmed() == QLatin1String("T"); }},
            cut("@memo", &Line::memo, -1),
            trimmed("@ItemsID", &Line::items),
            trimmed("@SettleID", &Line::settle),
            cut("@JBillNo", &Line::jBillNo, 30),
            trimmed("@JDate", &Line::jDate)};
        for (int n = 1; n <= kCustomItems; ++n) {
            const QString name = QLatin1Char('@') + customName(n);
            const CustomItemKind kind = customItemKind(n);
            const ProcedureParam declaration =
                kind == CustomItemKind::Decimal   ? input(name, FieldType::Decimal, QVariant::fromValue(Decimal()))
                : kind == CustomItemKind::Integer ? input(name, FieldType::Integer, 0)
                                                  : input(name, FieldType::Text, QString());
            list << LineParam{declaration, [kind](const ProcedureCall &call, const QString &name, Line &l) {
                                  QVariant v;
                                  bool given = false;
                                  switch (kind) {
                                  case CustomItemKind::Decimal:
                                      v = QVariant::fromValue(decimalParam(call, name, kQuantityScale));
                                      given = !v.value<Decimal>().isZero();
                                      break;
                                  case CustomItemKind::Integer:
                                      v = QVariant(call.integer(name));
                                      given = v.toLongLong() != 0;
                                      break;
                                  case CustomItemKind::Text:
                                      v = QVariant(call.text(name));
                                      given = !v.toString().trimmed().isEmpty();
                                      break;
                                  }
                                  l.anyCustom = l.anyCustom || given;
                                  l.custom << v;
                              }};
        }
        list << number("@DebitForeignTotal", &Line::debitForeign, Decimal::kMoneyScale)
             << number("@LendForeignTotal", &Line::creditForeign, Decimal::kMoneyScale)
             << number("@ForeignRate", &Line::foreignRate, kQuantityScale);
        return list;
    }();
    return params;
}

QList<ProcedureParam> lineDeclarations()
{
    QList<ProcedureParam> declarations;
    for (const LineParam &p : lineParams())
        declarations << p.declaration;
    return declarations;
}

// AAAABFN: one line of the session's staged voucher (0: the head staged last; -1 when there
// is none). The quantity goes to the side of the non-zero amount. A line refused drops its
// voucher: a finish sent with the lines must not write it without that line.
int stageLine(ProcedureCall &call)
{
    StagedVouchers &staged = stagedOf(call.session());
    const qint64 id = staged.resolve(call.integer(QStringLiteral("@BillID")));
    const auto voucher = staged.byId.find(id);
    if (voucher == staged.byId.end())
        return resultcode::kNotFound;
    if (voucher->lines.size() >= kMostLines) {
        staged.take(id);
        return resultcode::kFailed;
    }
    VoucherLine l;
    for (const LineParam &p : lineParams())
        if (p.read)
            p.read(call, p.declaration.name, l);
    voucher->lines << l;
    return resultcode::kDone;
}

// A line answered with an error: its voucher goes, as for a refused line.
void dropLineVoucher(Session &session, const wire::Request &request)
{
    StagedVouchers &staged = stagedOf(session);
    for (const wire::Param &p : request.params)
        if (p.name.compare(QLatin1String("@BillID"), Qt::CaseInsensitive) == 0)
            if (const qint64 id = staged.resolve(p.value.toLongLong()); staged.byId.contains(id))
                staged.take(id);
}

} // namespace

void getNextVoucherNumber(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 type = args.integer("CountType");
    if (args.integer("Mode") == 1) {
        static const QRegularExpression key(QStringLiteral("^\\s*(\\d{1,2})-(\\d+)\\s*$"));
        const auto m = key.match(args.valueText("Key"));
        const bool taken = m.hasMatch()
                           && voucherNumberTaken(db, m.captured(1).toInt(), type, m.captured(2).toLongLong(),
                                                 args.integer("DateOrID"));
        args.setRef("Answer", taken ? QStringLiteral("yes") : QStringLiteral("no"));
        return;
    }
    const int period = periodOfDate(db, args.valueText("DateOrID").trimmed());
    args.setRef("Answer", period == 0 ? QString() : QString::number(nextVoucherNumber(db, period, type)));
}

void beginVoucherHead(Session &session)
{
    stagedOf(session).last = 0;
}

void saveVoucherHead(Session &session, OperationArgs &args)
{
    beginVoucherHead(session);
    StagedVouchers &staged = stagedOf(session);
    const bool draws = staged.nextId > staged.lastId;
    StagedVoucher v;
    v.date = args.valueText("Date").trimmed();
    // A date that the rules kept for the login's vouchers place in the year reads nothing:
    // the finish checks it again in any case.
    const bool placed = session.loginState<VoucherRuleCache>().placesDate(v.date);
    qint64 first = staged.nextId;
    if (draws || !placed) {
        const Database &db = session.database();
        // A set that only reads (an archive) stages too; its finish refuses.
        Transaction transaction(db, db.isReadOnly() || !draws ? Transaction::Read : Transaction::Write);
        if (!placed && periodOfDate(db, v.date) == 0) {
            args.setResult(qint64(resultcode::kBadDate));
            return;
        }
        if (draws)
            first = reserveVoucherIds(db, kIdsDrawnAtOnce);
        transaction.commit();
    }
    if (draws)
        staged.lastId = first + kIdsDrawnAtOnce - 1;
    v.id = first;
    staged.nextId = first + 1;
    v.origin = args.integer("OriginVchcode");
    v.kind = args.integer("KindCode");
    v.summary = args.valueText("Remark").left(60);
    v.type = args.integer("CountType");
    v.number = std::max<qint64>(0, args.integer("Number"));
    v.adjuncts = std::max<qint64>(0, args.integer("Attachments"));
    args.setResult(stageVoucherHead(session, v));
}

qint64 stageVoucherHead(Session &session, const StagedVoucher &voucher)
{
    StagedVouchers &staged = stagedOf(session);
    if (staged.byId.size() >= kMostStaged)
        staged.take(*std::min_element(staged.byId.keyBegin(), staged.byId.keyEnd()));   // the oldest, abandoned
    staged.byId.insert(voucher.id, voucher);
    staged.last = voucher.id;
    return voucher.id;
}

std::optional<VoucherRefusal> writeCheckedVoucher(const Session &session, const StagedVoucher &staged, const QString &action)
{
    if (auto refused = finish(session, staged, nullptr))
        return refused;
    recordVoucherAction(session.database(), staged.id, action, session.operatorId());
    return std::nullopt;
}

namespace {

// FinishVoucher with the id of a stored draft: the draft, checked as any voucher, becomes a
// finished one under its id in one transaction.
void finishDraft(Session &session, OperationArgs &args, qint64 id)
{
    const Database &db = session.database();
    const wire::DataPacket maker = db.query(QStringLiteral("SELECT AuditingMan FROM AAAAAHR WHERE BillID = ? AND Draft = ?"),
                                            {id, kDraft});
    if (maker.rows.isEmpty())
        return answer(args, resultcode::kNotFound, QStringLiteral("要完成的凭证不存在！"));
    if (maker.rows[0][0].toString().compare(session.operatorId(), Qt::CaseInsensitive) != 0)
        session.requireRight(kOthersRight);
    const std::optional<StagedVoucher> draft = loadDraft(db, id);
    if (!draft)
        return answer(args, resultcode::kNotFound, QStringLiteral("要完成的凭证不存在！"));
    if (auto refused = finishNew(session, *draft, /*fromDraft=*/true))
        return answer(args, refused->code, refused->message);
    answer(args, resultcode::kDone, QString());
}

const QString kNoStagedHead = QStringLiteral("没有正在保存的凭证：凭证头没有保存成功，或这张凭证已经保存完毕！");

} // namespace

void finishVoucher(Session &session, OperationArgs &args)
{
    const qint64 sent = args.integer("BillID");
    const qint64 id = stagedOf(session).resolve(sent);
    if (id == 0 && sent == 0)
        return answer(args, resultcode::kNotFound, kNoStagedHead);
    if (!stagedOf(session).byId.contains(id))
        return finishDraft(session, args, id);
    const StagedVoucher staged = stagedOf(session).take(id);
    if (auto refused = finishNew(session, staged))
        return answer(args, refused->code, refused->message);
    answer(args, resultcode::kDone, QString());
}

void deleteVoucher(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 newId = args.integer("NewID");
    const auto stored = readVoucherHead(db, args.integer("StoredID"));
    std::optional<StagedVoucher> staged;
    if (newId > 0 && stagedOf(session).byId.contains(newId))
        staged = stagedOf(session).take(newId);
    std::optional<VoucherRefusal> refused;
    if (!stored || stored->draft != kFinished)
        refused = VoucherRefusal{resultcode::kFailed, QStringLiteral("凭证不存在，可能已被其他操作员删除！")};
    else if (newId > 0 && !staged)
        refused = VoucherRefusal{resultcode::kFailed, QStringLiteral("要保存的凭证不存在！")};
    else
        refused = refuseChange(session, *stored, newId > 0);
    if (!refused && staged)
        refused = checkReplacedCashFlow(session, stored->id, *staged);
    if (!refused && staged)
        refused = finish(session, *staged, &*stored);
    if (refused)
        return answer(args, refused->code, refused->message);
    if (staged) {
        db.execute(QStringLiteral("UPDATE AAAAAHR SET ModeNo = ?, OriginVchcode = ?, VCHTYPE = ? WHERE BillID = ?"),
                   {stored->modeNo, stored->origin, stored->kind, staged->id});
        moveKeyedRows(db, stored->id, staged->id);
        moveReplacedCashFlow(session, stored->id, *staged);
        recordVoucherAction(db, staged->id, QStringLiteral("replace %1").arg(stored->id), session.operatorId());
    } else {
        moveJournalLinks(db, stored->id, 0);
        dropCashFlowLock(db, stored->id);
    }
    recordVoucherAction(db, stored->id, staged ? QStringLiteral("replaced by %1").arg(staged->id) : QStringLiteral("delete"),
                        session.operatorId());
    logVoucherChange(session, db, staged ? staged->id : stored->id, staged ? QStringLiteral("修改") : QStringLiteral("删除"));
    db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {stored->id});
    answer(args, resultcode::kDone, QString());
}

void saveVoucherDraft(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 id = args.integer("BillID"), replaced = args.integer("ReplacedID");
    if (!stagedOf(session).byId.contains(id))
        return answer(args, resultcode::kNotFound, QStringLiteral("要保存的凭证不存在！"));
    const StagedVoucher staged = stagedOf(session).take(id);
    if (staged.lines.isEmpty())
        return answer(args, resultcode::kFailed, QStringLiteral("凭证没有分录，不能存为草稿！"));
    if (replaced > 0) {
        const wire::DataPacket old = db.query(
            QStringLiteral("SELECT AuditingMan FROM AAAAAHR WHERE BillID = ? AND Draft = ?"), {replaced, kDraft});
        if (old.rows.isEmpty())
            return answer(args, resultcode::kNotFound, QStringLiteral("要替换的草稿凭证不存在！"));
        if (old.rows[0][0].toString().compare(session.operatorId(), Qt::CaseInsensitive) != 0)
            session.requireRight(kOthersRight);
        recordVoucherAction(db, replaced, QStringLiteral("draft replaced by %1").arg(staged.id), session.operatorId());
        db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {replaced});
    }
    const int period = periodOfDate(db, staged.date);
    db.execute(QStringLiteral("INSERT INTO AAAAAHR (BillID, \"DATE\", Period, OriginVchcode, VCHTYPE, SUMMARY, COUNTTYPE, "
                              "VoucherNo, AuditingMan, Draft, AdjunctCount) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
               {staged.id, staged.date, period, staged.origin, staged.kind, staged.summary, staged.type,
                session.operatorId(), kDraft, staged.adjuncts});
    insertLines(db, staged.id, period, staged.date, staged.lines);
    recordVoucherAction(db, staged.id, QStringLiteral("save draft"), session.operatorId());
    args.setResult(staged.id);
    args.setRef("Message", QString());
}

std::optional<VoucherRefusal> deleteFinishedVoucher(Session &session, qint64 billId)
{
    const auto stored = readVoucherHead(session.database(), billId);
    if (!stored || stored->draft != kFinished)
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("凭证不存在，可能已被其他操作员删除！")};
    if (auto refused = refuseChange(session, *stored, false))
        return refused;
    recordVoucherAction(session.database(), billId, QStringLiteral("delete"), session.operatorId());
    logVoucherChange(session, session.database(), billId, QStringLiteral("删除"));
    dropCashFlowLock(session.database(), billId);
    session.database().execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {billId});
    return std::nullopt;
}

void registerVoucherSaveProcedures(ProcedureRegistry &registry)
{
    registry.add({QStringLiteral("AAAABFN"), lineDeclarations(), stageLine, /*beforeLogin=*/false, /*writes=*/false,
                  kNoRight, dropLineVoucher});
}

} // namespace server
