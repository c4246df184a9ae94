/*
 * Builds the fixed-asset module's ledger vouchers from card, list and run rows, and keeps a
 * per-login set of vouchers promised but not yet written. Each builder resolves its subjects,
 * fills the shared header through begin, adds its lines through line, and ends with checked so a
 * refusal comes before any write. Promises sit in the login's AssetVoucherDrafts under origin
 * codes reserved by newOrigin, are looked up by origin and kind, and stay until dropped. Writing,
 * withdrawal and the voucher guard pass to the shared module voucher functions under the
 * fixed-asset module number.
 */
#include "FixedAssetVouchers.h"

#include "BusinessOpenings.h"
#include "Database.h"
#include "ModuleVouchers.h"
#include "ResultCodes.h"
#include "Session.h"
#include "VoucherIds.h"
#include "VoucherNames.h"
#include "VoucherRules.h"

#include <QMap>

#include <algorithm>

namespace server {

namespace {

using namespace fixedassetcode;

// The zero at money scale that fills the unused side of each debit or credit line.
const Decimal kNone(0, Decimal::kMoneyScale);
constexpr int kMostPromises = 64;   // vouchers promised and not written that one login keeps


// Only rows of mode 2 answer. No row gives an empty text, because value(0) on an empty list yields
// a default value.
QString wayAccount(const Database &db, qint64 way)
{
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAIA WHERE IndexID = ? AND mode = 2"), {way})
        .rows.value(0)
        .value(0)
        .toString()
        .trimmed();
}

// Gives an empty text when the department has no row, so line() then sets no department.
QString departmentOf(const Database &db, qint64 department)
{
    return db.query(QStringLiteral("SELECT SelfID FROM AAAAABS WHERE IndexID = ?"), {department}).rows.value(0).value(0).toString();
}

// A line on the subject; the department only where the subject keeps departments.
VoucherLine line(const Database &db, const QString &subject, const QString &department, const QString &comment,
                 const Decimal &debit, const Decimal &credit)
{
    VoucherLine l = moduleVoucherLine(subject, comment, debit, credit);
    // A subject with no AAAAAGE row reads as CHECKDEP 0 and gets no department.
    if (!department.isEmpty()
        && db.query(QStringLiteral("SELECT CHECKDEP FROM AAAAAGE WHERE SelfID = ?"), {subject}).rows.value(0).value(0).toInt() != 0)
        l.dept = department;
    return l;
}

// Sets only the header. additionVoucher then replaces the lines, and the other builders clear
// them, so a reused voucher keeps no old lines.
void begin(const Database &db, StagedVoucher &voucher, const QString &date, const QString &summary)
{
    voucher.date = date;
    voucher.summary = summary.left(60);
    voucher.type = transferVoucherType(db);
    voucher.module = modulenumber::kFixedAssets;
    voucher.kind = 1000;
}

VoucherRefusal failed(const QString &reason)
{
    return VoucherRefusal{kVoucherFailed, reason};
}

// The voucher's lines must be what the ledger accepts: checked here as a finish checks them.
std::optional<VoucherRefusal> checked(const Database &db, const StagedVoucher &voucher)
{
    // Only the ledger's message is kept; its code becomes kVoucherFailed.
    if (const VoucherCheck check = checkVoucher(db, voucher); check.refusal)
        return failed(check.refusal->message);
    return std::nullopt;
}

// The tables are asked in order (depreciation runs, decreases, cards, changes), and the first that
// names the origin decides. When none names it, the general asset refusal answers.
VoucherRefusal refusalOfOrigin(const Database &db, qint64 origin)
{
    const auto holds = [&db, origin](const char *sql) { return !db.query(QString::fromLatin1(sql), {origin}).rows.isEmpty(); };
    if (holds("SELECT 1 FROM AAAAAIC WHERE acountid = ?"))
        return {kLedgerDepreciationVoucher, QStringLiteral("这张凭证对应的是固定资产计提折旧，不能删除！")};
    if (holds("SELECT 1 FROM AAAAAIB WHERE acountcode = ?"))
        return {kLedgerDecreaseVoucher, QStringLiteral("这张凭证对应的固定资产减少，不能删除！")};
    if (holds("SELECT 1 FROM AAAAAID WHERE acountcode = ?"))
        return {kLedgerAdditionVoucher, QStringLiteral("这张凭证对应的固定资产增加，不能删除！")};
    if (holds("SELECT 1 FROM AAAAAIE WHERE acountcode = ?"))
        return {kLedgerChangeVoucher, QStringLiteral("这张凭证对应的固定资产变更，不能删除！")};
    return {kLedgerAssetVoucher, QStringLiteral("这张凭证对应有固定资产，不能删除！")};
}

} // namespace

std::optional<VoucherRefusal> additionVoucher(const Database &db, const AdditionFigures &card, StagedVoucher &voucher)
{
    // A way without a subject is refused with its own code, before the subject settings are
    // checked.
    const QString way = wayAccount(db, card.way);
    if (way.isEmpty())
        return VoucherRefusal{kWayWithoutSubject, QStringLiteral("固定资产增减方式没有设置对应科目")};
    const QString costSubject = fixedAssetCostSubject(db), depreciationSubject = fixedAssetDepreciationSubject(db);
    // The depreciation subject is needed only when the card brings depreciation with it.
    if (costSubject.isEmpty() || (!card.depreciated.isZero() && depreciationSubject.isEmpty()))
        return failed(QStringLiteral("没有设置固定资产或累计折旧的业务核算科目"));
    const QString department = departmentOf(db, card.department);
    const QString comment = card.what + card.name;
    begin(db, voucher, card.date, comment);
    // For cost 1000 and depreciation 300, the lines are debit cost 1000, credit way 700 and credit
    // depreciation 300. With no depreciation there are two lines, and the way takes the full cost.
    voucher.lines = {line(db, costSubject, department, comment, card.cost, kNone),
                     line(db, way, department, comment, kNone, card.cost - card.depreciated)};
    if (!card.depreciated.isZero())
        voucher.lines << line(db, depreciationSubject, department, comment, kNone, card.depreciated);
    return checked(db, voucher);
}

std::optional<VoucherRefusal> impairmentVoucher(const Database &db, const QString &name, qint64 department, const Decimal &amount,
                                                const QString &date, StagedVoucher &voucher)
{
    const QString loss = fixedAssetItemSubject(db, QStringLiteral("00004")), reserve = fixedAssetItemSubject(db, QStringLiteral("00003"));
    if (loss.isEmpty() || reserve.isEmpty())
        return failed(QStringLiteral("减值前必须先设置减值科目。"));
    const QString unit = departmentOf(db, department);
    const QString comment = QStringLiteral("固定资产减值准备：") + name;
    begin(db, voucher, date, comment);
    voucher.lines = {line(db, loss, unit, comment, amount, kNone), line(db, reserve, unit, comment, kNone, amount)};
    return checked(db, voucher);
}

std::optional<VoucherRefusal> decreaseVoucher(const Database &db, qint64 asset, qint64 way, const QString &date,
                                              StagedVoucher &voucher)
{
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT LongName, DepartmentID, OriTotal, Hisdep, LessFix FROM AAAAAID WHERE BillID = ?"), {asset});
    if (rows.rows.isEmpty())
        return failed(QStringLiteral("固定资产不存在"));
    const QVariantList &r = rows.rows[0];
    const Decimal cost = exactValue(r[2], Decimal::kMoneyScale), depreciated = exactValue(r[3], Decimal::kMoneyScale),
                  impairment = exactValue(r[4], Decimal::kMoneyScale);
    // The way's subject is used first and item 00005 second; the refusal comes only when both are
    // empty.
    QString clearing = wayAccount(db, way);
    if (clearing.isEmpty())
        clearing = fixedAssetItemSubject(db, QStringLiteral("00005"));
    const QString costSubject = fixedAssetCostSubject(db), depreciationSubject = fixedAssetDepreciationSubject(db),
                  impairmentSubject = fixedAssetItemSubject(db, QStringLiteral("00003"));
    if (clearing.isEmpty())
        return VoucherRefusal{kWayWithoutSubject, QStringLiteral("固定资产增减方式没有设置对应科目")};
    if (costSubject.isEmpty() || (!depreciated.isZero() && depreciationSubject.isEmpty())
        || (!impairment.isZero() && impairmentSubject.isEmpty()))
        return failed(QStringLiteral("没有设置固定资产、累计折旧或减值准备的业务核算科目"));
    const QString department = departmentOf(db, r[1].toLongLong());
    const QString comment = QStringLiteral("固定资产减少：") + r[0].toString();
    begin(db, voucher, date, comment);
    voucher.lines.clear();
    // For cost 1000, depreciation 600 and impairment 100, the lines are three debits (600, 100,
    // clearing 300) against credit cost 1000. A part that is zero gets no line, so a fully
    // depreciated asset has no clearing line.
    if (!depreciated.isZero())
        voucher.lines << line(db, depreciationSubject, department, comment, depreciated, kNone);
    if (!impairment.isZero())
        voucher.lines << line(db, impairmentSubject, department, comment, impairment, kNone);
    if (const Decimal net = cost - depreciated - impairment; !net.isZero())
        voucher.lines << line(db, clearing, department, comment, net, kNone);
    voucher.lines << line(db, costSubject, department, comment, kNone, cost);
    return checked(db, voucher);
}

std::optional<VoucherRefusal> depreciationVoucher(const Database &db, const QList<RunRow> &rows, const QString &date,
                                                  StagedVoucher &voucher)
{
    const QString depreciationSubject = fixedAssetDepreciationSubject(db);
    if (depreciationSubject.isEmpty())
        return failed(QStringLiteral("没有设置累计折旧的业务核算科目"));
    // Each expense subject and department once, in the order of the subjects.
    QMap<std::pair<QString, QString>, Decimal> expenses;
    Decimal total = kNone;
    for (const RunRow &row : rows) {
        const wire::DataPacket card =
            db.query(QStringLiteral("SELECT DepatypeID, DepartmentID FROM AAAAAID WHERE BillID = ?"), {row.asset});
        // A missing card also gives an empty subject. It is refused here before rows[0] is read on
        // the next line.
        const QString subject = card.rows.value(0).value(0).toString().trimmed();
        if (subject.isEmpty())
            return failed(QStringLiteral("固定资产没有设置折旧科目"));
        // The key is the pair of subject and department, so QMap orders the lines by subject, then
        // by department. Rows of 50 and 30 on the same pair make one debit of 80.
        Decimal &sum = expenses[{subject, departmentOf(db, card.rows[0][1].toLongLong())}];
        sum = sum + row.amount;
        total = total + row.amount;
    }
    // The period is taken from the first row; an empty run reads as period 0.
    const QString comment = QStringLiteral("计提第%1期固定资产折旧").arg(rows.value(0).period);
    begin(db, voucher, date, comment);
    voucher.lines.clear();
    for (auto e = expenses.cbegin(); e != expenses.cend(); ++e) {
        VoucherLine l = line(db, e.key().first, e.key().second, comment, e.value(), kNone);
        voucher.lines << l;
    }
    // The total credit carries no department.
    voucher.lines << line(db, depreciationSubject, QString(), comment, kNone, total);
    return checked(db, voucher);
}

qint64 promiseAssetVoucher(Session &session, const AssetVoucherPromise &promise)
{
    // The origin is reserved before the eviction. The loop removes the smallest codes until fewer
    // than kMostPromises remain, so the insert leaves at most that many.
    const qint64 origin = newOrigin(session.database());
    AssetVoucherDrafts &drafts = session.loginState<AssetVoucherDrafts>();
    // Origin codes grow: the smallest is the oldest, abandoned by a window long closed.
    while (drafts.promises.size() >= kMostPromises)
        drafts.promises.remove(*std::min_element(drafts.promises.keyBegin(), drafts.promises.keyEnd()));
    drafts.promises.insert(origin, promise);
    return origin;
}

std::optional<AssetVoucherPromise> assetVoucherPromise(Session &session, qint64 origin, QChar kind)
{
    const AssetVoucherDrafts &drafts = session.loginState<AssetVoucherDrafts>();
    const auto found = drafts.promises.constFind(origin);
    // A promise of another kind is not found, so one record kind cannot use another's voucher.
    if (origin <= 0 || found == drafts.promises.cend() || found->kind != kind)
        return std::nullopt;
    return *found;
}

void dropAssetVoucherPromise(Session &session, qint64 origin)
{
    session.loginState<AssetVoucherDrafts>().promises.remove(origin);
}

QString fixedAssetItemSubject(const Database &db, const QString &item)
{
    // The item's subject in AAAAAGF under ModelID 1; no row gives an empty text.
    return db.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = ?"), {item})
        .rows.value(0)
        .value(0)
        .toString()
        .trimmed();
}

qint64 newOrigin(const Database &db)
{
    // Reserves the voucher id now, so the record can name its voucher before the voucher is
    // written.
    return reserveVoucherId(db);
}

std::optional<VoucherRefusal> writeAssetVoucher(Session &session, const StagedVoucher &voucher)
{
    return writeModuleVoucher(session, voucher, QStringLiteral("fixed assets"));
}

std::optional<VoucherRefusal> withdrawalRefusal(const Database &db, qint64 origin)
{
    return moduleWithdrawalRefusal(db, modulenumber::kFixedAssets, origin);
}

void withdrawAssetVoucher(Session &session, qint64 origin)
{
    // Deletes through the shared module path under this module's number; the caller is expected to
    // have asked withdrawalRefusal first.
    withdrawModuleVoucher(session, modulenumber::kFixedAssets, origin, QStringLiteral("withdrawn by fixed assets"));
}

void guardFixedAssetVouchers()
{
    // Registers refusalOfOrigin as the refusal for this module's vouchers.
    guardModuleVouchers(modulenumber::kFixedAssets, refusalOfOrigin);
}

} // namespace server
