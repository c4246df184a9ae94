// The payroll's vouchers: the month's wage cost allocation and the payment of wages. Each is
// made through the voucher server in the same transaction as the payroll's own rows (its
// PayrollVoucher row and the month's marker), so that the ledger and the payroll never
// disagree; the ledger cannot change or delete them, only their undo here withdraws them,
// and only while they are neither audited nor posted.

#include "PayAllotFigures.h"
#include "PayrollMonths.h"
#include "PayrollSubsystem.h"

#include "Database.h"
#include "ModuleVouchers.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "SetParameters.h"
#include "TestHooks.h"
#include "VoucherIds.h"
#include "VoucherNames.h"
#include "VoucherRules.h"

#include <QDate>
#include <QMap>

#include <variant>

namespace server {

namespace {

using namespace payrollcode;


const Decimal kZero(0, kWageScale);

using Answer = PayrollRefusal;

void answer(OperationArgs &args, const Answer &a)
{
    args.setRef("Message", a.message);
    args.setRef("Result", qint64(a.code));
}

QString amountText(const Decimal &d)
{
    return d.rescaled(kWageScale).toString();
}

struct Handler {
    QString id, name, department;
};

std::optional<Handler> handlerOf(const Database &db, const QString &selfId)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT SelfID, LongName, BranchID FROM AAAAADG WHERE %1 = %2 AND Deleted = 0 AND NodeSum = 0")
            .arg(db.collated(QStringLiteral("SelfID")), db.collated(QStringLiteral("?"))),
        {selfId.trimmed()});
    if (selfId.trimmed().isEmpty() || rows.rows.isEmpty())
        return std::nullopt;
    return Handler{rows.rows[0][0].toString(), rows.rows[0][1].toString().trimmed(), rows.rows[0][2].toString().trimmed()};
}

QString yearMonth(const WageMonth &month)
{
    const QDate day = QDate::fromString(month.first, Qt::ISODate);
    return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
}

StagedVoucher payrollVoucher(const Database &db, const QString &date, const QString &summary)
{
    StagedVoucher voucher;
    voucher.id = voucher.origin = reserveVoucherId(db);
    voucher.date = date.trimmed();
    voucher.summary = summary.left(60);
    voucher.type = transferVoucherType(db);
    voucher.module = modulenumber::kPayroll;
    voucher.kind = 1000;
    return voucher;
}

// The voucher's type: 转 when its lines may stand in it, else the first type of the scheme
// in use that takes them (a payment in cash is a 付 voucher).
void chooseType(const Database &db, StagedVoucher &voucher)
{
    if (!checkVoucher(db, voucher).refusal)
        return;
    const wire::DataPacket types = db.query(QStringLiteral("SELECT vtid FROM AAAAAHS WHERE GroupNo = ? ORDER BY vtid"),
                                            {SetParameters(db).voucherTypeGroup()});
    const qint64 transfer = voucher.type;
    for (const QVariantList &t : types.rows) {
        voucher.type = t[0].toLongLong();
        if (!checkVoucher(db, voucher).refusal)
            return;
    }
    voucher.type = transfer;
}

// Writes the voucher and the payroll's record of it; a refusal of the ledger writes nothing.
std::optional<Answer> writeVoucher(Session &session, StagedVoucher &voucher, qint64 mode, const WageMonth &month,
                                   const Decimal &amount)
{
    const Database &db = session.database();
    chooseType(db, voucher);
    if (const auto refused = writeModuleVoucher(session, voucher, QStringLiteral("payroll")))
        return Answer{kVoucherRefused, refused->message};
    ServerWrite payrollRows(db);
    db.execute(QStringLiteral("INSERT INTO PayrollVoucher (Origin, Mode, Date, Amount) VALUES (?, ?, ?, ?)"),
               {voucher.origin, mode, month.first, QVariant::fromValue(amount.rescaled(Decimal::kMoneyScale))});
    writeMarker(db, month, mode, Decimal(1, 0));
    return std::nullopt;
}

// The month the operation names, open for writing.
std::variant<WageMonth, Answer> openMonth(const Database &db, const QString &firstDay)
{
    const std::optional<WageMonth> month = wageMonth(db, firstDay);
    if (!month)
        return Answer{kBadMonth, QStringLiteral("没有以该日期开始的会计期间。")};
    if (!monthOpen(db, *month))
        return Answer{kClosed, QStringLiteral("该期间已经结账。")};
    return *month;
}

// A manual line's quantity: empty reads 0.
std::optional<Decimal> lineQuantity(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Decimal(0, kQuantityScale);
    const std::optional<Decimal> value = Decimal::parse(trimmed);
    if (!value || value->scale() > kQuantityScale)
        return std::nullopt;
    return value->rescaled(kQuantityScale);
}

// The manual debit side: one line a subject, "subject, amount, unit, employee, department,
// project, debit quantity, credit quantity" separated by tabs; lines with a zero amount are
// left out. Every line is a debit line, so a quantity told on the credit side counts against
// the debit quantity.
std::variant<Debits, Answer> manualDebits(const Database &db, const QString &text)
{
    Debits out;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        const std::optional<Decimal> amount = Decimal::parse(cells.value(1).trimmed());
        const DebitKey key{cells.value(0).trimmed(), cells.value(2).trimmed(), cells.value(3).trimmed(),
                           cells.value(4).trimmed(), cells.value(5).trimmed()};
        if (!amount || amount->scale() > kWageScale)
            return Answer{kBadValue, QStringLiteral("金额“%1”无效。").arg(cells.value(1))};
        if (amount->isZero())
            continue;
        if (!liveLeaf(db, key.subject))
            return Answer{kNoSubject, QStringLiteral("科目“%1”不存在或不是明细科目。").arg(key.subject)};
        if (!auxiliaryItemsExist(db, key.client, key.person, key.dept, key.items))
            return Answer{kNoAuxItem, QStringLiteral("科目“%1”的辅助核算项目不存在。").arg(key.subject)};
        const std::optional<Decimal> debitQty = lineQuantity(cells.value(6)), creditQty = lineQuantity(cells.value(7));
        if (!debitQty || !creditQty)
            return Answer{kBadValue, QStringLiteral("科目“%1”的数量无效。").arg(key.subject)};
        if (out.contains(key))
            return Answer{kBadValue, QStringLiteral("选择的科目已经存在。")};
        out.insert(key, {amount->rescaled(kWageScale), *debitQty - *creditQty});
    }
    return out;
}

// The month's allocation voucher and its marker, from the figures of the month as they stand
// and the manual lines when the set-up allocates by hand; its voucher id.
std::variant<qint64, Answer> allocate(Session &session, OperationArgs &args, const WageMonth &month)
{
    const Database &db = session.database();
    const AllotFigures figures = allotFigures(db, month);
    if (const auto refused = monthDataRefusal(db, month, figures.actual))
        return *refused;
    const std::optional<Handler> handler = handlerOf(db, args.text("Handler"));
    if (!handler)
        return Answer{kNoHandler, QStringLiteral("请选择经办人。")};
    if (hasMarker(db, month, payrollmarker::kAllocated))
        return Answer{kAllocated, QStringLiteral("本月工资已经分配过了，请先重新分配。")};
    if (!liveLeaf(db, figures.payable))
        return Answer{kNoSubject, QStringLiteral("没有设置应付工资科目。")};

    // Credit: net pay to wages payable, each deduction to its own subject.
    const bool byEmployee = SetParameters(db).isOn(QStringLiteral("PayAllotSetup"));
    const auto debitsOr = byEmployee ? std::variant<Debits, Answer>(debitsByEmployee(figures)) : manualDebits(db, args.text("Lines"));
    if (const Answer *refused = std::get_if<Answer>(&debitsOr))
        return *refused;
    const Debits debits = std::get<Debits>(debitsOr);
    Decimal debitSum = kZero, creditSum = kZero;
    for (const DebitLine &d : debits)
        debitSum = debitSum + d.amount;
    for (const Decimal &c : figures.credits)
        creditSum = creditSum + c;
    for (const DebitKey &key : debits.keys())
        if (figures.credits.contains(key.subject))
            return Answer{kBadValue, QStringLiteral("你设置了重复的科目,请修改。")};
    if (debitSum != creditSum || debitSum.isZero())
        return Answer{kUnbalanced, QStringLiteral("合计值[%1]与总金额[%2]不符，%3")
                                       .arg(amountText(debitSum), amountText(creditSum),
                                            byEmployee ? QStringLiteral("\r\r请在费用分配设置中为每个员工设置对应会计科目。")
                                                       : QStringLiteral("请修改。"))};

    const QString comment = yearMonth(month) + QStringLiteral("工资费用分配【%1】").arg(handler->name);
    StagedVoucher voucher = payrollVoucher(db, args.text("VoucherDate"), comment);
    for (auto d = debits.cbegin(); d != debits.cend(); ++d) {
        VoucherLine line = moduleVoucherLine(d.key().subject, comment, d.value().amount, kZero);
        line.quantity = d.value().quantity;
        line.client = d.key().client;
        line.person = d.key().person;
        line.dept = d.key().dept;
        line.items = d.key().items;
        voucher.lines << line;
    }
    for (auto c = figures.credits.cbegin(); c != figures.credits.cend(); ++c)
        if (!c.value().isZero())
            voucher.lines << moduleVoucherLine(c.key(), comment, kZero, c.value());
    if (const auto refused = writeVoucher(session, voucher, payrollmarker::kAllocated, month, debitSum))
        return *refused;
    testhooks::reach(testhooks::Step::PayrollAllocated);
    return voucher.origin;
}

// The month's last payment (-300) or its allocation (-400) withdrawn, with its marker once
// none is left. An allocation goes only once its payments are undone.
std::optional<Answer> withdraw(Session &session, const WageMonth &month, qint64 mode)
{
    const Database &db = session.database();
    const auto origins = [&](qint64 m) {
        return db.query(QStringLiteral("SELECT Origin FROM PayrollVoucher WHERE Mode = ? AND Date = ? ORDER BY Origin DESC"),
                        {m, month.first});
    };
    const wire::DataPacket mine = origins(mode);
    if (mine.rows.isEmpty())
        return Answer{kNothingToUndo, mode == payrollmarker::kPaid ? QStringLiteral("本月没有支付工资的凭证。")
                                                                    : QStringLiteral("本月工资还没有分配。")};
    if (mode == payrollmarker::kAllocated && !origins(payrollmarker::kPaid).rows.isEmpty())
        return Answer{kPaidAlready, QStringLiteral("本月工资已经支付，请先重新支付。")};
    const qint64 origin = mine.rows[0][0].toLongLong();
    if (const auto refused = moduleWithdrawalRefusal(db, modulenumber::kPayroll, origin))
        return Answer{kVoucherFixed, refused->message + QStringLiteral("，不能取消。")};
    withdrawModuleVoucher(session, modulenumber::kPayroll, origin, QStringLiteral("withdrawn by payroll"));
    ServerWrite payrollRows(db);
    db.execute(QStringLiteral("DELETE FROM PayrollVoucher WHERE Origin = ?"), {origin});
    if (mine.rows.size() == 1)
        dropMarker(db, month, mode);
    return std::nullopt;
}

// AllocatePayroll and ReallocatePayroll (first day of the wage month, voucher date, handler's
// tree id, manual lines; var voucher id; var result; var message): the month's allocation
// voucher and its marker; the reallocation first withdraws the month's allocation, in the
// same transaction, so that a refused one leaves the earlier allocation standing.
void allocatePayroll(Session &session, OperationArgs &args, bool again)
{
    const auto opened = openMonth(session.database(), args.text("FirstDay"));
    if (const Answer *refused = std::get_if<Answer>(&opened))
        return answer(args, *refused);
    const WageMonth month = std::get<WageMonth>(opened);
    if (again)
        if (const auto refused = withdraw(session, month, payrollmarker::kAllocated))
            return answer(args, *refused);
    const auto made = allocate(session, args, month);
    if (const Answer *refused = std::get_if<Answer>(&made))
        return answer(args, *refused);
    args.setRef("VoucherID", std::get<qint64>(made));
    answer(args, {kDone, {}});
}

// What the ledger still owes in wages: the balance of the wages-payable subject, its opening
// figure (wages owed when the books were opened) with its finished vouchers.
Decimal owedWages(const Database &db, const QString &payable)
{
    const QVariant opening = db.query(QStringLiteral("SELECT LENDTTL00 - DEBITTTL00 FROM AAAAAGE WHERE SelfID = ?"), {payable})
                                 .rows.value(0)
                                 .value(0);
    const QVariant moved =
        db.query(QStringLiteral("SELECT SUM(lendTotal) - SUM(DebitTotal) FROM AAAAAIM WHERE AccountID = ?"), {payable}).rows.value(0).value(0);
    Decimal owed = kZero;
    for (const QVariant &v : {opening, moved})
        if (!v.isNull())
            owed = owed + exactValue(v, Decimal::kMoneyScale).rescaled(kWageScale);
    return owed;
}

// Asset and cost subjects take the payment on the credit side, all others on the debit side.
bool creditsPayment(const QString &subject)
{
    return subject.startsWith(QLatin1String("00001")) || subject.startsWith(QLatin1String("00004"));
}

// PayPayroll (first day of the wage month, voucher date, paying account, wages-payable subject
// (empty: the mapping's), handler, amount, the paying account's settlement mode (empty: none);
// var voucher id; var result; var message).
void payPayroll(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const auto opened = openMonth(db, args.text("FirstDay"));
    if (const Answer *refused = std::get_if<Answer>(&opened))
        return answer(args, *refused);
    const WageMonth month = std::get<WageMonth>(opened);
    const QString mapped = wagesPayableSubject(db);
    const Decimal owed = owedWages(db, mapped);
    if (owed < kZero)
        return answer(args, {kNothingOwed, QStringLiteral("应付工资总额为负数,请做手工凭证调整。")});
    if (owed.isZero())
        return answer(args, {kNothingOwed, QStringLiteral("应付工资总额为0,不能支付工资，请先进行工资分配或做手工凭证调整。")});
    const std::optional<Decimal> amount = Decimal::parse(args.valueText("Amount").trimmed());
    if (amount && *amount > owed)
        return answer(args, {kOverpaid, QStringLiteral("你修改后的金额大于应发工资总额,请修改.\r\r应发工资总额为:") + amountText(owed)});
    const QString account = args.text("AccountID").trimmed();
    const QString payable = args.text("PayableID").trimmed().isEmpty() ? mapped : args.text("PayableID").trimmed();
    const std::optional<Handler> handler = handlerOf(db, args.text("Handler"));
    if (!amount || amount->scale() > kWageScale || *amount <= kZero || !liveLeaf(db, account) || !liveLeaf(db, payable)
        || account == payable || !handler)
        return answer(args, {kBadValue, QStringLiteral("数据无效，其中：会计科目、金额、经办人均不能空缺。")});
    const QString comment = yearMonth(month) + QStringLiteral("工资费用支付【%1】").arg(handler->name);
    StagedVoucher voucher = payrollVoucher(db, args.text("VoucherDate"), comment);
    for (const QString &subject : {payable, account}) {
        const bool credit = creditsPayment(subject);
        VoucherLine line = moduleVoucherLine(subject, comment, credit ? kZero : *amount, credit ? *amount : kZero);
        if (subject == account)
            line.settle = args.text("Settle").trimmed();
        voucher.lines << line;
    }
    if (const auto refused = writeVoucher(session, voucher, payrollmarker::kPaid, month, *amount))
        return answer(args, *refused);
    args.setRef("VoucherID", voucher.origin);
    answer(args, {kDone, {}});
}

// PreparePayrollPayment (var wages-payable subject; var owed; var result): the mapping's
// wages-payable subject and what the ledger still owes on it, as the payment checks it.
void preparePayrollPayment(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QString payable = wagesPayableSubject(db);
    args.setRef("PayableID", payable);
    args.setRef("Owed", QVariant::fromValue(owedWages(db, payable)));
    args.setRef("Result", qint64(kDone));
}

// UndoPayrollPayment and UndoPayrollAllocation (first day of the wage month; var result; var
// message): the month's last payment or its allocation withdrawn.
void undoPayrollVoucher(Session &session, OperationArgs &args, qint64 mode)
{
    const auto opened = openMonth(session.database(), args.text("FirstDay"));
    if (const Answer *refused = std::get_if<Answer>(&opened))
        return answer(args, *refused);
    if (const auto refused = withdraw(session, std::get<WageMonth>(opened), mode))
        return answer(args, *refused);
    answer(args, {kDone, {}});
}

VoucherRefusal refusalOfOrigin(const Database &db, qint64 origin)
{
    const int mode = db.query(QStringLiteral("SELECT Mode FROM PayrollVoucher WHERE Origin = ?"), {origin}).rows.value(0).value(0).toInt();
    if (mode == payrollmarker::kPaid)
        return {kPaymentVoucher, QStringLiteral("这张凭证对应的是工资支付，只能在工资模块中重新支付！")};
    return {kAllocationVoucher, QStringLiteral("这张凭证对应的是工资费用分配，只能在工资模块中重新分配！")};
}

} // namespace

bool payrollDoneWithPeriod(const Database &db, int period)
{
    const wire::DataPacket range = db.query(QStringLiteral("SELECT StartDate, EndDate FROM AAAAAGH WHERE period = ?"), {period});
    if (range.rows.isEmpty())
        return true;
    const WageMonth month{period, range.rows[0][0].toString(), range.rows[0][1].toString()};
    return !hasMarker(db, month, payrollmarker::kSaved) || hasMarker(db, month, payrollmarker::kAllocated);
}

QString rebuildPayroll(const Database &db, bool clear)
{
    ServerWrite payrollRows(db);
    // The rebuild took the vouchers: no month stays allocated or paid.
    db.execute(QStringLiteral("DELETE FROM PayrollVoucher"));
    db.execute(QStringLiteral("DELETE FROM AAAAAIP WHERE ETypeRec IN (-300, -400)"));
    if (!clear)
        return QStringLiteral("保留");
    db.execute(QStringLiteral("DELETE FROM AAAAAIP"));
    db.execute(QStringLiteral("DELETE FROM AAAAAIT"));
    return QStringLiteral("清除");
}

void registerPayrollVouchers(OperationRegistry &registry)
{
    guardModuleVouchers(modulenumber::kPayroll, refusalOfOrigin);
    registry.add(QStringLiteral("AllocatePayroll"),
                 [](Session &session, OperationArgs &args) { allocatePayroll(session, args, false); },
                 {.transaction = TransactionKind::Write, .right = payrollrights::kAllocation});
    registry.add(QStringLiteral("ReallocatePayroll"),
                 [](Session &session, OperationArgs &args) { allocatePayroll(session, args, true); },
                 {.transaction = TransactionKind::Write, .right = payrollrights::kAllocation});
    registry.add(QStringLiteral("PayPayroll"), payPayroll, {.transaction = TransactionKind::Write, .right = payrollrights::kPayment});
    registry.add(QStringLiteral("PreparePayrollPayment"), preparePayrollPayment,
                 {.transaction = TransactionKind::Read, .right = payrollrights::kPayment});
    // Undoing a payment is the payment's command, an allocation the allocation's.
    registry.add(QStringLiteral("UndoPayrollPayment"),
                 [](Session &session, OperationArgs &args) { undoPayrollVoucher(session, args, payrollmarker::kPaid); },
                 {.transaction = TransactionKind::Write, .right = payrollrights::kPayment});
    registry.add(QStringLiteral("UndoPayrollAllocation"),
                 [](Session &session, OperationArgs &args) { undoPayrollVoucher(session, args, payrollmarker::kAllocated); },
                 {.transaction = TransactionKind::Write, .right = payrollrights::kAllocation});
}

} // namespace server
