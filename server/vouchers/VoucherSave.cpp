#include "VoucherSave.h"

#include "Amount.h"
#include "Database.h"
#include "OperationArgs.h"
#include "Procedures.h"
#include "Rights.h"
#include "Session.h"
#include "VoucherRules.h"
#include "VoucherTrail.h"

#include <QDateTime>
#include <QRegularExpression>

namespace server {

namespace {

constexpr int kEnterRight = 200;       // 凭证录入
constexpr int kSupervisorRight = 10;   // 会计主管
constexpr int kStaged = 3;
constexpr int kFinished = 2;
constexpr qint64 kLedgerKind = 1000;

struct StoredHead {
    qint64 id = 0;
    int draft = 0;
    int period = 0;
    qint64 type = 0;
    qint64 number = 0;
    QString maker, auditor, oldAbolish;
    qint64 kind = 0, modeNo = 0, origin = 0;
};

std::optional<StoredHead> headOf(const Database &db, qint64 billId)
{
    const wire::DataPacket rows = db.query(QStringLiteral("SELECT BillID, Draft, Period, COUNTTYPE, VoucherNo, AuditingMan, "
                                                          "CHECKE, OldAbolish, VCHTYPE, ModeNo, OriginVchcode "
                                                          "FROM AAAAAHR WHERE BillID = ?"),
                                           {billId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.rows[0];
    return StoredHead{r[0].toLongLong(), r[1].toInt(),      r[2].toInt(),      r[3].toLongLong(),
                      r[4].toLongLong(), r[5].toString(),   r[6].toString(),   r[7].toString(),
                      r[8].toLongLong(), r[9].toLongLong(), r[10].toLongLong()};
}

// A staged voucher of this session's operator; others' staged copies are invisible.
std::optional<StoredHead> stagedOf(const Session &session, qint64 billId)
{
    auto head = headOf(session.database(), billId);
    if (!head || head->draft != kStaged || head->maker.compare(session.operatorId(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return head;
}

void dropVoucher(const Database &db, qint64 billId)
{
    db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE BillID = ?"), {billId});
}

// Staged heads that no one finished within a day are abandoned saves.
void dropAbandoned(const Database &db)
{
    const QString dayAgo = QDateTime::currentDateTime().addDays(-1).toString(Qt::ISODate);
    db.execute(QStringLiteral("DELETE FROM AAAAAHR WHERE Draft = ? AND StagedAt < ?"), {kStaged, dayAgo});
}

// Why the operator may not change or delete the stored voucher (R11), or nothing.
std::optional<VoucherRefusal> refuseChange(const Session &session, const StoredHead &stored, bool replacing)
{
    const Database &db = session.database();
    if (!stored.auditor.isEmpty())
        return VoucherRefusal{code::kAudited, QStringLiteral("该凭证已经审核，不能再修改！")};
    if (stored.oldAbolish.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
        return VoucherRefusal{code::kFailed, QStringLiteral("这张凭证已被红冲过，不能修改或删除！")};
    const QString me = session.operatorId();
    if (stored.kind == kLedgerKind && !stored.maker.isEmpty() && stored.maker.compare(me, Qt::CaseInsensitive) != 0
        && !(optionOn(db, 91) && operatorHasRight(db, me, kSupervisorRight)))
        return VoucherRefusal{code::kFailed, QStringLiteral("不能修改其他操作员录入的凭证！")};
    if (replacing && optionOn(db, 34) && stored.origin >= 1)
        return VoucherRefusal{code::kFailed, QStringLiteral("业务单据自动产生的凭证不能修改！")};
    if (!replacing && stored.modeNo == 11 && !optionOn(db, 74))
        return VoucherRefusal{-112, QStringLiteral("这张凭证对应有单据，不能删除！")};
    return std::nullopt;
}

// Rows of other tables keyed to a voucher follow it to its new id when it is replaced.
void moveKeyedRows(const Database &db, qint64 from, qint64 to)
{
    db.execute(QStringLiteral("UPDATE AAAAAGW SET IsOvervch = ? WHERE IsOvervch = ?"),
               {QString::number(to), QString::number(from)});
}

void answer(OperationArgs &args, int messageArg, int result, const QString &message)
{
    args.setResult(qint64(result));
    args.setRef(messageArg, message);
}

// Makes the staged voucher real: its period from its date, its number checked unique, or
// the replaced voucher's number when it stays in the same period and type, or the next free
// one. Returns a refusal, leaving the caller to drop the copy.
std::optional<VoucherRefusal> finish(const Database &db, const StoredHead &staged, const StoredHead *replaced)
{
    if (auto refused = checkVoucher(db, staged.id))
        return refused;
    const QString date = db.query(QStringLiteral("SELECT \"DATE\" FROM AAAAAHR WHERE BillID = ?"), {staged.id})
                             .rows[0][0].toString();
    const int period = periodOfDate(db, date);
    qint64 number = staged.number;
    if (number <= 0 && replaced && replaced->period == period && replaced->type == staged.type)
        number = replaced->number;
    if (number > 0 && voucherNumberTaken(db, period, staged.type, number, replaced ? replaced->id : 0))
        return VoucherRefusal{code::kNumberTaken, QStringLiteral("凭证编号重复，请重新编号后保存！")};
    if (number <= 0)
        number = nextVoucherNumber(db, period, staged.type);
    db.execute(QStringLiteral("UPDATE AAAAAHR SET Draft = ?, Period = ?, VoucherNo = ?, StagedAt = '' WHERE BillID = ?"),
               {kFinished, period, number, staged.id});
    db.execute(QStringLiteral("UPDATE AAAAAHO SET Period = ?, \"DATE\" = ? WHERE BillID = ?"), {period, date, staged.id});
    return std::nullopt;
}

QString customName(int n)
{
    return QStringLiteral("CustomItem%1").arg(n);
}

bool isNumericCustomItem(int n)
{
    return n >= 11 && n <= 14;
}

// AAAABFN: one line of the session's staged voucher. The side follows the non-zero amount;
// the quantity goes to that side's column too.
int writeLine(ProcedureCall &call)
{
    const Database &db = call.db();
    const auto staged = stagedOf(call.session(), call.integer(QStringLiteral("@BillID")));
    if (!staged)
        return code::kNotFound;
    const Amount debit = Amount::fromVariant(call.value(QStringLiteral("@debittotal")));
    const Amount credit = Amount::fromVariant(call.value(QStringLiteral("@lendtotal")));
    const double quantity = call.number(QStringLiteral("@Quantity"));
    QVariantList values{staged->id,
                        call.text(QStringLiteral("@AccountID")).trimmed(),
                        call.text(QStringLiteral("@comment")).left(60),
                        debit.toDouble(),
                        credit.toDouble(),
                        call.text(QStringLiteral("@Orientation")).left(1),
                        quantity,
                        debit.isZero() ? 0.0 : quantity,
                        debit.isZero() ? quantity : 0.0,
                        call.text(QStringLiteral("@ClientID")).trimmed(),
                        call.text(QStringLiteral("@projectid")).trimmed(),
                        call.text(QStringLiteral("@PersonID")).trimmed(),
                        call.text(QStringLiteral("@ItemsID")).trimmed(),
                        call.text(QStringLiteral("@SettleID")).trimmed(),
                        call.text(QStringLiteral("@JBillNo")).left(30),
                        call.text(QStringLiteral("@JDate")).trimmed(),
                        call.number(QStringLiteral("@ForeignRate")),
                        Amount::fromVariant(call.value(QStringLiteral("@DebitForeignTotal"))).toDouble(),
                        Amount::fromVariant(call.value(QStringLiteral("@LendForeignTotal"))).toDouble(),
                        call.text(QStringLiteral("@readonly")).trimmed() == QLatin1String("T") ? QStringLiteral("T")
                                                                                               : QStringLiteral("F"),
                        call.text(QStringLiteral("@memo"))};
    QStringList customColumns;
    QVariantList customValues;
    bool anyCustom = false;
    for (int n = 1; n <= 16; ++n) {
        const QVariant v = call.value(QLatin1Char('@') + customName(n));
        customColumns << customName(n);
        customValues << (isNumericCustomItem(n) ? QVariant(v.toDouble()) : QVariant(v.toString()));
        anyCustom = anyCustom || (isNumericCustomItem(n) ? v.toDouble() != 0 : !v.toString().trimmed().isEmpty());
    }
    const QString marks = QStringLiteral(", ?").repeated(16);
    const wire::DataPacket serial = db.query(
        QStringLiteral("INSERT INTO AAAAAHO (BillID, AccountID, COMMENT, DEBITTOTAL, LENDTOTAL, Orientation, Quantity, "
                       "DEBITQTY, LENDQTY, ClientID, PROJECTID, PersonID, ItemsID, SettleID, JBillNo, JDate, ForeignRate, "
                       "DebitForeignTotal, LendForeignTotal, \"READONLY\", Memo, %1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2) RETURNING BillSerial")
            .arg(customColumns.join(QStringLiteral(", ")), marks),
        values + customValues);
    if (anyCustom)
        db.execute(QStringLiteral("INSERT INTO AAAAAHM (BillSerial, %1) VALUES (?%2)").arg(customColumns.join(QStringLiteral(", ")), marks),
                   QVariantList{serial.rows[0][0]} + customValues);
    return code::kDone;
}

} // namespace

void registerVoucherSaveProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    QList<ProcedureParam> params{
        input(QStringLiteral("@BillID"), FieldType::Integer, 0),    input(QStringLiteral("@date"), FieldType::Text, QString()),
        input(QStringLiteral("@period"), FieldType::Integer, 0),    input(QStringLiteral("@AccountID"), FieldType::Text, QString()),
        input(QStringLiteral("@ClientID"), FieldType::Text, QString()), input(QStringLiteral("@PersonID"), FieldType::Text, QString()),
        input(QStringLiteral("@projectid"), FieldType::Text, QString()), input(QStringLiteral("@debittotal"), FieldType::Float, 0.0),
        input(QStringLiteral("@lendtotal"), FieldType::Float, 0.0), input(QStringLiteral("@SumTo"), FieldType::Integer, 0),
        input(QStringLiteral("@Quantity"), FieldType::Float, 0.0),  input(QStringLiteral("@comment"), FieldType::Text, QString()),
        input(QStringLiteral("@Orientation"), FieldType::Text, QString()), input(QStringLiteral("@vchtype"), FieldType::Integer, 1000),
        input(QStringLiteral("@Abolish"), FieldType::Text, QStringLiteral("F")), input(QStringLiteral("@readonly"), FieldType::Text, QString()),
        input(QStringLiteral("@memo"), FieldType::Text, QString()), input(QStringLiteral("@ItemsID"), FieldType::Text, QString()),
        input(QStringLiteral("@SettleID"), FieldType::Text, QString()), input(QStringLiteral("@JBillNo"), FieldType::Text, QString()),
        input(QStringLiteral("@JDate"), FieldType::Text, QString())};
    for (int n = 1; n <= 16; ++n)
        params << (n == 11 || n == 12 ? input(QLatin1Char('@') + customName(n), FieldType::Float, 0.0)
                   : n == 13 || n == 14 ? input(QLatin1Char('@') + customName(n), FieldType::Integer, 0)
                                        : input(QLatin1Char('@') + customName(n), FieldType::Text, QString()));
    params << input(QStringLiteral("@DebitForeignTotal"), FieldType::Float, 0.0)
           << input(QStringLiteral("@LendForeignTotal"), FieldType::Float, 0.0)
           << input(QStringLiteral("@ForeignRate"), FieldType::Float, 0.0);
    registry.add({QStringLiteral("AAAABFN"), params, writeLine, /*beforeLogin=*/false, /*writes=*/true});
}

void getNextVoucherNumber(Session &session, OperationArgs &args)
{
    args.expect(6, 6);
    const Database &db = session.database();
    const qint64 type = args.integer(4);
    if (args.integer(0) == 1) {
        static const QRegularExpression key(QStringLiteral("^\\s*(\\d{1,2})-(\\d+)\\s*$"));
        const auto m = key.match(args.valueText(3));
        const bool taken = m.hasMatch()
                           && voucherNumberTaken(db, m.captured(1).toInt(), type, m.captured(2).toLongLong(),
                                                 args.integer(2));
        args.setRef(5, taken ? QStringLiteral("yes") : QStringLiteral("no"));
        return;
    }
    const int period = periodOfDate(db, args.valueText(2).trimmed());
    args.setRef(5, period == 0 ? QString() : QString::number(nextVoucherNumber(db, period, type)));
}

void saveVoucherHead(Session &session, OperationArgs &args)
{
    args.expect(18, 18);
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kEnterRight);
    const QString date = args.valueText(1).trimmed();
    if (periodOfDate(db, date) == 0) {
        args.setResult(qint64(code::kBadDate));
        return;
    }
    dropAbandoned(db);
    const wire::DataPacket id = db.query(
        QStringLiteral("INSERT INTO AAAAAHR (\"DATE\", OriginVchcode, VCHTYPE, SUMMARY, COUNTTYPE, VoucherNo, "
                       "AuditingMan, Draft, AdjunctCount, StagedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING BillID"),
        {date, args.integer(3), args.integer(4), args.valueText(5).left(60), args.integer(6), std::max<qint64>(0, args.integer(7)),
         session.operatorId(), kStaged, std::max<qint64>(0, args.integer(15)),
         QDateTime::currentDateTime().toString(Qt::ISODate)});
    args.setResult(id.rows[0][0].toLongLong());
}

void finishVoucher(Session &session, OperationArgs &args)
{
    args.expect(4, 4);
    const Database &db = session.database();
    const auto staged = stagedOf(session, args.integer(0));
    if (!staged)
        return answer(args, 3, code::kNotFound, QStringLiteral("要完成的凭证不存在！"));
    if (auto refused = finish(db, *staged, nullptr)) {
        dropVoucher(db, staged->id);
        return answer(args, 3, refused->code, refused->message);
    }
    recordVoucherAction(db, staged->id, QStringLiteral("save"), session.operatorId());
    answer(args, 3, code::kDone, QString());
}

void deleteVoucher(Session &session, OperationArgs &args)
{
    args.expect(3, 3);
    const Database &db = session.database();
    requireRight(db, session.operatorId(), kEnterRight);
    const qint64 newId = args.integer(1);
    const auto stored = headOf(db, args.integer(0));
    const auto staged = newId > 0 ? stagedOf(session, newId) : std::nullopt;
    std::optional<VoucherRefusal> refused;
    if (!stored || stored->draft == kStaged)
        refused = VoucherRefusal{code::kFailed, QStringLiteral("凭证不存在，可能已被其他操作员删除！")};
    else if (newId > 0 && !staged)
        refused = VoucherRefusal{code::kFailed, QStringLiteral("要保存的凭证不存在！")};
    else
        refused = refuseChange(session, *stored, newId > 0);
    if (!refused && staged)
        refused = finish(db, *staged, &*stored);
    if (refused) {
        if (staged)
            dropVoucher(db, staged->id);
        return answer(args, 2, refused->code, refused->message);
    }
    if (staged) {
        db.execute(QStringLiteral("UPDATE AAAAAHR SET ModeNo = ?, OriginVchcode = ?, VCHTYPE = ? WHERE BillID = ?"),
                   {stored->modeNo, stored->origin, stored->kind, staged->id});
        moveKeyedRows(db, stored->id, staged->id);
        recordVoucherAction(db, staged->id, QStringLiteral("replace %1").arg(stored->id), session.operatorId());
    }
    recordVoucherAction(db, stored->id, staged ? QStringLiteral("replaced by %1").arg(staged->id) : QStringLiteral("delete"),
                        session.operatorId());
    dropVoucher(db, stored->id);
    answer(args, 2, code::kDone, QString());
}

} // namespace server
