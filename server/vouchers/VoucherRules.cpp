#include "VoucherRules.h"

#include "Database.h"
#include "SetParameters.h"
#include "StagedVoucher.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace server {

namespace {

// More answers than a year of dates and a chart of subjects give: past it they start again.
// A query whose values are longer than any code or date is answered but not kept, so that
// what a login keeps stays small whatever its client sends.
constexpr qsizetype kMostKeptAnswers = 8192;
constexpr qsizetype kLongestKeptValues = 256;

// The set's parameters as the checks read them: through the answers they keep.
SetParameters parametersOf(RuleQueries &q)
{
    return SetParameters([&q](const QString &sql, const QVariantList &binds) { return q.query(sql, binds); });
}

// A period as the windows show it: two digits.
QString periodText(int period)
{
    return QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
}

} // namespace

wire::DataPacket RuleQueries::query(const QString &sql, const QVariantList &binds)
{
    QString key = sql;
    for (const QVariant &b : binds)
        key += QChar(0) + QString::number(b.typeId()) + QChar(1) + b.toString();
    if (const auto kept = m_answers.constFind(key); kept != m_answers.cend())
        return *kept;
    if (!m_db)
        throw NotKept{};
    if (key.size() - sql.size() > kLongestKeptValues)
        return m_db->query(sql, binds);
    if (m_answers.size() >= kMostKeptAnswers)
        m_answers.clear();
    return *m_answers.insert(key, m_db->query(sql, binds));
}

namespace {


struct Subject {
    bool found = false;
    bool leaf = false;
    bool deleted = false;
    bool dept = false, employee = false, quantity = false, customer = false, supplier = false, project = false,
         settlement = false;
    QString name;
    QString customItems;   // '0'/'1' per custom item, item 1 last
};

Subject subjectOf(RuleQueries &q, const QString &id)
{
    const wire::DataPacket rows = q.query(
        QStringLiteral("SELECT Deleted, CHECKDEP, CHECKETYPE, CHECKQTY, CHECKCLIENT, CHECKBTYPE, CheckMtype, CheckJtype, "
                       "LongName, NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID), CustomItemSelect "
                       "FROM AAAAAGE s WHERE SelfID = ? AND length(SelfID) > 5"),
        {id});
    Subject s;
    if (rows.rows.isEmpty())
        return s;
    const QVariantList &r = rows.rows[0];
    s.found = true;
    s.deleted = r[0].toInt() != 0;
    s.dept = r[1].toInt() != 0;
    s.employee = r[2].toInt() != 0;
    s.quantity = r[3].toInt() != 0;
    s.customer = r[4].toInt() != 0;
    s.supplier = r[5].toInt() != 0;
    s.project = r[6].toInt() != 0;
    s.settlement = r[7].toInt() != 0;
    s.name = r[8].toString();
    s.leaf = r[9].toInt() != 0;
    s.customItems = r[10].toString();
    return s;
}

bool carriesCustomItem(const Subject &s, int item)
{
    const qsizetype at = s.customItems.size() - item;
    return at >= 0 && s.customItems[at] == u'1';
}

// What the checks of one voucher read once: its subjects, the required custom items and the
// receivable and payable subjects, each when first needed.
class CheckContext {
public:
    explicit CheckContext(RuleQueries &q) : m_q(q) {}

    const Subject &subject(const QString &id)
    {
        auto it = m_subjects.find(id);
        if (it == m_subjects.end())
            it = m_subjects.insert(id, subjectOf(m_q, id));
        return *it;
    }

    // Item number and name of the text items that must be entered (the numeric items 11 to
    // 14 always hold a value).
    const QList<std::pair<int, QString>> &requiredItems()
    {
        if (!m_items) {
            m_items.emplace();
            for (const QVariantList &r : m_q.query(QStringLiteral("SELECT ItemId, ItemName FROM AAAAAGS WHERE NotNeed <> 0 "
                                                                   "AND ItemId NOT BETWEEN 11 AND 14 ORDER BY ItemId"))
                                             .rows)
                m_items->append({r[0].toInt(), r[1].toString()});
        }
        return *m_items;
    }

    // A line on the receivable or payable subject (or under it) names its unit, unless the
    // trading books are kept apart from the ledger.
    bool needsUnit(const QString &id)
    {
        if (!m_trading) {
            m_trading.emplace();
            if (!parametersOf(m_q).tradingApart())
                for (const QVariantList &r : m_q.query(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' "
                                                                       "AND ProjectNameEn IN ('ACCOUNT_SHOULD_RECEIVE_ID', "
                                                                       "'ACCOUNT_PAYOUT_ARREAR_ID') AND AccountID <> ''"))
                                                 .rows)
                    m_trading->append(r[0].toString());
        }
        return std::any_of(m_trading->cbegin(), m_trading->cend(),
                           [&](const QString &trading) { return id.startsWith(trading, Qt::CaseInsensitive); });
    }

private:
    RuleQueries &m_q;
    QHash<QString, Subject> m_subjects;
    std::optional<QList<std::pair<int, QString>>> m_items;
    std::optional<QStringList> m_trading;
};

std::optional<VoucherRefusal> checkLine(CheckContext &context, int row, const VoucherLine &line)
{
    const QString at = QStringLiteral("第 %1 行").arg(row);
    const Subject &s = context.subject(line.subject);
    if (!s.found || s.deleted)
        return VoucherRefusal{resultcode::kSubjectGone, at + QStringLiteral("科目已经删除或分类！")};
    if (!s.leaf)
        return VoucherRefusal{resultcode::kSubjectGone, at + QStringLiteral("科目“%1”不是末级科目，不能录入凭证！").arg(s.name)};
    if (line.debit.isZero() == line.credit.isZero())
        return VoucherRefusal{resultcode::kOneSide, at + QStringLiteral("凭证中不能借贷方都为0或都不为0！")};
    const auto missing = [&](int c, const QString &item) {
        return VoucherRefusal{c, at + QStringLiteral("凭证辅助核算项目——“%1”所需数据未输入！").arg(item)};
    };
    if (s.dept && line.dept.isEmpty())
        return missing(resultcode::kNoDepartment, QStringLiteral("部门"));
    if (s.employee && line.person.isEmpty())
        return missing(resultcode::kNoEmployee, QStringLiteral("个人往来"));
    if (s.customer && line.client.isEmpty())
        return missing(resultcode::kNoCustomer, QStringLiteral("客户"));
    if (s.supplier && line.client.isEmpty())
        return missing(resultcode::kNoSupplier, QStringLiteral("供应商"));
    if (line.client.isEmpty() && context.needsUnit(line.subject))
        return VoucherRefusal{resultcode::kNoUnit, at + QStringLiteral("录入错误,应收应付款必须和单位挂钩！")};
    if (s.project && line.items.isEmpty())
        return missing(resultcode::kFailed, QStringLiteral("项目"));
    if (s.settlement && line.settle.isEmpty())
        return missing(resultcode::kNoSettlement, QStringLiteral("结算方式"));
    if (s.quantity && line.quantity.isZero())
        return missing(resultcode::kNoQuantity, QStringLiteral("数量"));
    if (s.customItems.contains(u'1')) {
        for (const auto &[item, name] : context.requiredItems())
            if (carriesCustomItem(s, item) && line.custom.value(item - 1).toString().trimmed().isEmpty())
                return VoucherRefusal{resultcode::kFailed, at + QStringLiteral("必填自定义项“%1”没有填写！").arg(name)};
    }
    return std::nullopt;
}

QStringList listOf(const QString &first, const QString &second)
{
    QStringList entries;
    for (const QString &list : {first, second})
        for (const QString &entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!entry.trimmed().isEmpty())
                entries << entry.trimmed();
    return entries;
}

// Subject lists match by prefix: an entry names a subject and everything under it.
bool anyUnder(const QStringList &subjects, const QStringList &entries)
{
    for (const QString &subject : subjects)
        for (const QString &entry : entries)
            if (subject.startsWith(entry, Qt::CaseInsensitive))
                return true;
    return false;
}

std::optional<VoucherRefusal> checkTypeLists(RuleQueries &q, qint64 type, const QList<VoucherLine> &lines)
{
    const wire::DataPacket rows = q.query(QStringLiteral("SELECT vtName, dContain, lContain, dlContain, dNotContain, "
                                                          "lNotContain, dlNotContain FROM AAAAAHS WHERE vtid = ?"),
                                           {type});
    if (rows.rows.isEmpty())
        return type == 0 ? std::nullopt
                         : std::optional(VoucherRefusal{resultcode::kFailed, QStringLiteral("凭证类型不存在！")});
    const QVariantList &r = rows.rows[0];
    QStringList debit, credit;
    for (const VoucherLine &line : lines)
        (line.debit.isZero() ? credit : debit) << line.subject;
    const QString title = r[0].toString();
    const QStringList dMust = listOf(r[1].toString(), r[3].toString());
    const QStringList lMust = listOf(r[2].toString(), r[3].toString());
    const QStringList dNot = listOf(r[4].toString(), r[6].toString());
    const QStringList lNot = listOf(r[5].toString(), r[6].toString());
    if (!dMust.isEmpty() && !anyUnder(debit, dMust))
        return VoucherRefusal{resultcode::kFailed, title + QStringLiteral("的借方必须包含下列科目之一：") + dMust.join(QLatin1Char(','))};
    if (!lMust.isEmpty() && !anyUnder(credit, lMust))
        return VoucherRefusal{resultcode::kFailed, title + QStringLiteral("的贷方必须包含下列科目之一：") + lMust.join(QLatin1Char(','))};
    if (anyUnder(debit, dNot))
        return VoucherRefusal{resultcode::kFailed, title + QStringLiteral("的借方不能包含下列任何科目：") + dNot.join(QLatin1Char(','))};
    if (anyUnder(credit, lNot))
        return VoucherRefusal{resultcode::kFailed, title + QStringLiteral("的贷方不能包含下列任何科目：") + lNot.join(QLatin1Char(','))};
    return std::nullopt;
}

bool exchangeRunIn(RuleQueries &q, int period)
{
    return !q.query(QStringLiteral("SELECT 1 FROM AAAAAGW WHERE Period = ? AND IsOvervch NOT IN ('', '0')"), {period})
                .rows.isEmpty();
}

int periodOfDate(RuleQueries &q, const QString &date)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(date).hasMatch() || !QDate::fromString(date, Qt::ISODate).isValid())
        return 0;
    return q.query(QStringLiteral("SELECT period FROM AAAAAGH WHERE StartDate <> '' AND StartDate <= ? AND EndDate >= ?"),
                   {date, date})
        .rows.value(0)
        .value(0)
        .toInt();
}

std::optional<VoucherRefusal> refusalOf(RuleQueries &q, const StagedVoucher &voucher, int period)
{
    if (period == 0)
        return VoucherRefusal{resultcode::kBadDate, QStringLiteral("凭证日期“%1”不在本会计年度内！").arg(voucher.date)};
    const SetParameters parameters = parametersOf(q);
    if (parameters.lastPeriodClosed())
        return VoucherRefusal{resultcode::kBadDate, QStringLiteral("凭证日期在已结账的期间，不能保存！")};
    // The operator is told where his date went and which period takes vouchers.
    if (const int first = std::max(parameters.currentPeriod(), parameters.openPeriod()); period < first)
        return VoucherRefusal{resultcode::kBadDate,
                              QStringLiteral("凭证日期“%1”在第%2期，早于当前会计期间第%3期，不能保存！")
                                  .arg(voucher.date, periodText(period), periodText(first))};
    if (exchangeRunIn(q, period))
        return VoucherRefusal{resultcode::kBadDate, QStringLiteral("本期已经进行过汇兑损益，不能再录入凭证！")};
    if (voucher.lines.isEmpty())
        return VoucherRefusal{resultcode::kFailed, QStringLiteral("没有有效数据!")};
    CheckContext context(q);
    Decimal debit(0, Decimal::kMoneyScale), credit(0, Decimal::kMoneyScale);
    for (int i = 0; i < voucher.lines.size(); ++i) {
        if (auto refused = checkLine(context, i + 1, voucher.lines[i]))
            return refused;
        debit = debit + voucher.lines[i].debit;
        credit = credit + voucher.lines[i].credit;
    }
    if (debit != credit)
        return VoucherRefusal{resultcode::kUnbalanced, QStringLiteral("借贷方不等，不能保存!")};
    return checkTypeLists(q, voucher.type, voucher.lines);
}

VoucherCheck checkVoucher(RuleQueries &q, const StagedVoucher &voucher)
{
    const int period = periodOfDate(q, voucher.date);
    return {refusalOf(q, voucher, period), period};
}

} // namespace

int periodOfDate(const Database &db, const QString &date)
{
    RuleQueries q(&db);
    return periodOfDate(q, date);
}

bool exchangeRunIn(const Database &db, int period)
{
    RuleQueries q(&db);
    return exchangeRunIn(q, period);
}

VoucherCheck checkVoucher(const Database &db, const StagedVoucher &voucher)
{
    RuleQueries q(&db);
    return checkVoucher(q, voucher);
}

VoucherCheck VoucherRuleCache::check(const Database &db, qint64 stamp, const StagedVoucher &voucher)
{
    if (stamp != m_stamp) {
        m_queries = RuleQueries();
        m_stamp = stamp;
    }
    m_queries.readFrom(&db);
    const auto readsNoMore = qScopeGuard([this] { m_queries.readFrom(nullptr); });
    return checkVoucher(m_queries, voucher);
}

bool VoucherRuleCache::placesDate(const QString &date)
{
    try {
        return m_stamp >= 0 && periodOfDate(m_queries, date) != 0;
    } catch (const RuleQueries::NotKept &) {
        return false;
    }
}

std::optional<VoucherCheck> VoucherRuleCache::passKept(const StagedVoucher &voucher)
{
    if (m_stamp < 0)
        return std::nullopt;
    try {
        VoucherCheck check = checkVoucher(m_queries, voucher);
        if (check.refusal)
            return std::nullopt;
        return check;
    } catch (const RuleQueries::NotKept &) {
        return std::nullopt;
    }
}

qint64 voucherRulesStamp(const Database &db)
{
    return db.query(QStringLiteral("SELECT Stamp FROM VoucherRuleStamp")).rows.value(0).value(0).toLongLong();
}

qint64 nextVoucherNumber(const Database &db, int period, qint64 type)
{
    const bool perPeriod = SetParameters(db).option(kNumberingPerPeriod);
    const wire::DataPacket rows =
        perPeriod ? db.query(QStringLiteral("SELECT coalesce(max(VoucherNo), 0) FROM AAAAAHR "
                                            "WHERE Draft = 2 AND Period = ? AND COUNTTYPE = ?"),
                             {period, type})
                  : db.query(QStringLiteral("SELECT coalesce(max(VoucherNo), 0) FROM AAAAAHR "
                                            "WHERE Draft = 2 AND COUNTTYPE = ?"),
                             {type});
    return rows.rows.value(0).value(0).toLongLong() + 1;
}

bool voucherNumberTaken(const Database &db, int period, qint64 type, qint64 number, qint64 exceptBillId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND COUNTTYPE = ? "
                                    "AND VoucherNo = ? AND BillID <> ?"),
                     {period, type, number, exceptBillId})
                .rows.isEmpty();
}

} // namespace server
