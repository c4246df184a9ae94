/*
 * Builds the subject summary left on "QueryProvider": the opening, selected and year-to-date
 * movements of each subject down to a chosen level. prepareSubjectSummary checks its right and
 * ranges, and selectionOf turns the arguments into one condition on the voucher head with its
 * binds. leafFigures then sums the lines per account, and summaryRows rolls each account into
 * every five-character prefix, emitting one row per subject that passes the zero filter. The same
 * head condition then counts the selected vouchers for the output parameters.
 */
#include "SubjectSummary.h"

#include "BookRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace server {

namespace {

// Right required to run the summary.
constexpr int kSubjectSummaryRight = 210;
constexpr int kIdLength = 5;   // characters of a subject id per level

// The values match the integers the client sends, which are checked against 0..2 before the cast.
enum class ZeroFilter { All = 0, Selection = 1, Accumulated = 2 };
enum class PostState { Posted = 0, Unposted = 1, All = 2 };

// Money carries Decimal::kMoneyScale and quantities scale 8. init* are the opening before the
// first period, debit and credit with their quantities come from the selected vouchers, and
// addDebit and addCredit are all movements up to the last period.
struct Figures {
    Decimal initTotal{0, Decimal::kMoneyScale}, initQty{0, 8};
    Decimal debit{0, Decimal::kMoneyScale}, credit{0, Decimal::kMoneyScale};
    Decimal debitQty{0, 8}, creditQty{0, 8};
    Decimal addDebit{0, Decimal::kMoneyScale}, addCredit{0, Decimal::kMoneyScale};

    // Adds field by field; used to roll a leaf's figures into each of its parents.
    void add(const Figures &o)
    {
        initTotal = initTotal + o.initTotal;
        initQty = initQty + o.initQty;
        debit = debit + o.debit;
        credit = credit + o.credit;
        debitQty = debitQty + o.debitQty;
        creditQty = creditQty + o.creditQty;
        addDebit = addDebit + o.addDebit;
        addCredit = addCredit + o.addCredit;
    }
};

struct Selection {
    // Periods 1 to 12 by default, which is the whole year when PeriodNo is 0.
    int firstPeriod = 1, lastPeriod = 12;
    PostState state = PostState::Posted;
    QString where;   // on the head "h", after "WHERE"
    // Values for the placeholders of where, in the same order.
    QVariantList binds;
};

// Splits on commas and skips empty parts; each trimmed part must be digits only, or the call is
// refused, which also keeps LIKE wildcards out of the patterns. Example: "101, 102," gives 101 and
// 102.
QStringList subjectIds(const QString &commaText)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QStringList ids;
    for (const QString &part : commaText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!digits.match(id).hasMatch())
            throw Refusal(QStringLiteral("科目条件不正确：%1").arg(id.left(32)));
        ids << id;
    }
    return ids;
}

// "h has (or has not) a line on one of the subjects, or below one, on the side".
QString subjectCondition(const QStringList &ids, const char *sideColumn, bool without, QVariantList &binds)
{
    // Each id becomes "x.AccountID LIKE id%", joined with OR; sideColumn is written into the SQL
    // text, so callers pass only fixed column names. Only lines with a non-zero amount on that
    // side count.
    QStringList likes;
    for (const QString &id : ids) {
        likes << QStringLiteral("x.AccountID LIKE ?");
        binds << id + QLatin1Char('%');
    }
    return QStringLiteral("%1EXISTS (SELECT 1 FROM AAAAAHO x WHERE x.BillID = h.BillID AND x.%2 <> 0 AND (%3))")
        .arg(without ? QStringLiteral("NOT ") : QString(), QString::fromLatin1(sideColumn), likes.join(QStringLiteral(" OR ")));
}

QString checkedDate(const QString &text)
{
    const QString t = text.trimmed();
    // Only the exact yyyy-MM-dd form passes; the text quoted in the refusal is cut to 32
    // characters.
    if (!QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid())
        throw Refusal(QStringLiteral("日期不正确：%1").arg(t.left(32)));
    return t;
}

// The vouchers the arguments select, as a condition on the head.
Selection selectionOf(const OperationArgs &args)
{
    Selection s;
    const qint64 period = args.integer("PeriodNo");
    if (period < 0 || period > 12)
        throw Refusal(QStringLiteral("会计期间不正确！"));
    if (period > 0)
        s.firstPeriod = s.lastPeriod = int(period);
    const qint64 state = args.integer("PostState");
    if (state < 0 || state > 2)
        throw Refusal(QStringLiteral("凭证状态不正确！"));
    s.state = PostState(state);
    // Each condition is appended together with its binds, so placeholders and values stay in step.
    // Example: PeriodNo 0 and PostState 0 give "h.Draft = 2 AND h.Period >= ? AND h.Period <= ?
    // AND h.ACCOUNTE <> ''" with binds 1, 12.
    QStringList where{QStringLiteral("h.Draft = 2"), QStringLiteral("h.Period >= ?"), QStringLiteral("h.Period <= ?")};
    s.binds << s.firstPeriod << s.lastPeriod;
    if (s.state == PostState::Posted)
        where << QStringLiteral("h.ACCOUNTE <> ''");
    else if (s.state == PostState::Unposted)
        where << QStringLiteral("h.ACCOUNTE = ''");
    // A voucher type of 0 means any type.
    if (const qint64 type = args.integer("VoucherTypeId"); type != 0) {
        where << QStringLiteral("h.COUNTTYPE = ?");
        s.binds << type;
    }

    QStringList subjectParts;
    // A condition value of 1 selects vouchers without such a line; Logic 1 joins the debit and
    // credit parts with OR, and any other value joins them with AND.
    if (const QStringList debit = subjectIds(args.text("DebitIds")); !debit.isEmpty())
        subjectParts << subjectCondition(debit, "DEBITTOTAL", args.integer("DebitCondition") == 1, s.binds);
    if (const QStringList credit = subjectIds(args.text("CreditIds")); !credit.isEmpty())
        subjectParts << subjectCondition(credit, "LENDTOTAL", args.integer("CreditCondition") == 1, s.binds);
    if (!subjectParts.isEmpty())
        where << QStringLiteral("(%1)").arg(subjectParts.join(args.integer("Logic") == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ")));

    if (const QString maker = args.text("MakerId").trimmed(); !maker.isEmpty()) {
        where << QStringLiteral("h.AuditingMan = ?");
        s.binds << maker;
    }
    const QString first = args.text("RangeFirst").trimmed(), last = args.text("RangeLast").trimmed();
    // RangeKind 1 bounds the date, and any other value bounds the voucher number; an empty bound
    // adds no condition.
    if (args.integer("RangeKind") == 1) {
        if (!first.isEmpty()) {
            where << QStringLiteral("h.\"DATE\" >= ?");
            s.binds << checkedDate(first);
        }
        if (!last.isEmpty()) {
            where << QStringLiteral("h.\"DATE\" <= ?");
            s.binds << checkedDate(last);
        }
    } else {
        bool ok = true;
        if (!first.isEmpty()) {
            where << QStringLiteral("h.VoucherNo >= ?");
            s.binds << first.toLongLong(&ok);
        }
        // If the first number fails to parse, the second is skipped; either failure refuses the
        // call.
        if (ok && !last.isEmpty()) {
            where << QStringLiteral("h.VoucherNo <= ?");
            s.binds << last.toLongLong(&ok);
        }
        if (!ok)
            throw Refusal(QStringLiteral("凭证号不正确！"));
    }
    s.where = where.join(QStringLiteral(" AND "));
    return s;
}

// Figures of the leaves: the opening before the first period and the year's movements up to
// the last (of the posted vouchers, with the unposted ones unless only posted are asked),
// and the movements of the selected vouchers.
QHash<QString, Figures> leafFigures(const Database &db, const Selection &s)
{
    QHash<QString, Figures> leaves;
    // Openings start from subjects that have no child row at all, deleted or not, and whose stored
    // debit and credit differ.
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00 FROM AAAAAGE s WHERE NOT EXISTS "
                                                         "(SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
                                                         "AND DEBITTTL00 <> LENDTTL00"))
                                     .rows)
        leaves[r[0].toString()].initTotal = moneyUnits(r[1]);

    // Unposted vouchers are included unless only posted ones are asked for.
    const QString states = voucherStates(s.state != PostState::Posted);
    // Lines before the first period move into the opening, while addDebit and addCredit take every
    // period up to the last. Example: for periods 3 to 5, periods up to 2 go into the opening and
    // all periods up to 5 go into the year's movements.
    const wire::DataPacket year = db.query(
        QStringLiteral("SELECT l.AccountID, sum(CASE WHEN l.Period < ? THEN l.DEBITTOTAL - l.LENDTOTAL ELSE 0 END), "
                       "sum(CASE WHEN l.Period < ? THEN l.DEBITQTY - l.LENDQTY ELSE 0 END), sum(l.DEBITTOTAL), sum(l.LENDTOTAL) "
                       "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE l.Period <= ?%1 GROUP BY l.AccountID")
            .arg(states),
        {s.firstPeriod, s.firstPeriod, s.lastPeriod});
    for (const QVariantList &r : year.rows) {
        Figures &f = leaves[r[0].toString()];
        f.initTotal = f.initTotal + moneyUnits(r[1]);
        f.initQty = f.initQty + quantityUnits(r[2]);
        // Assigned rather than added, since the query gives one row per account.
        f.addDebit = moneyUnits(r[3]);
        f.addCredit = moneyUnits(r[4]);
    }

    // The selected movements use only the Selection condition, so their post state follows the
    // state that was asked for.
    const wire::DataPacket selected = db.query(
        QStringLiteral("SELECT l.AccountID, sum(l.DEBITTOTAL), sum(l.LENDTOTAL), sum(l.DEBITQTY), sum(l.LENDQTY) "
                       "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE %1 GROUP BY l.AccountID")
            .arg(s.where),
        s.binds);
    for (const QVariantList &r : selected.rows) {
        Figures &f = leaves[r[0].toString()];
        f.debit = moneyUnits(r[1]);
        f.credit = moneyUnits(r[2]);
        f.debitQty = quantityUnits(r[3]);
        f.creditQty = quantityUnits(r[4]);
    }
    return leaves;
}

// Neither filter looks at quantities, and All keeps every row.
bool kept(const Figures &f, ZeroFilter filter)
{
    switch (filter) {
    case ZeroFilter::Selection:
        return !f.debit.isZero() || !f.credit.isZero();
    case ZeroFilter::Accumulated:
        return !f.initTotal.isZero() || !f.addDebit.isZero() || !f.addCredit.isZero();
    case ZeroFilter::All:
        break;
    }
    return true;
}

wire::DataPacket summaryRows(const Database &db, const QHash<QString, Figures> &leaves, int levels, ZeroFilter filter)
{
    QHash<QString, Figures> bySubject;
    // Each key adds into every prefix of 5, 10, ... characters up to its own length, so a parent
    // sums all its leaves. Example: "1010100203" adds into "10101" and "1010100203".
    for (auto it = leaves.cbegin(); it != leaves.cend(); ++it)
        for (qsizetype n = kIdLength; n <= it.key().size(); n += kIdLength)
            bySubject[it.key().left(n)].add(*it);

    wire::DataPacket out;
    using wire::FieldType;
    // The field list must match the order of the values appended for each row below.
    out.fields = {{QStringLiteral("CodeName"), FieldType::Text, 0}, {QStringLiteral("LongName"), FieldType::Text, 0}};
    const auto money = [](const char *name) { return wire::FieldDef{QString::fromLatin1(name), FieldType::Decimal, Decimal::kMoneyScale}; };
    const auto quantity = [](const char *name) { return wire::FieldDef{QString::fromLatin1(name), FieldType::Decimal, 8}; };
    out.fields << quantity("InitQty") << money("InitTotal") << quantity("DebitQty") << money("DebitTotal") << quantity("LendQty")
               << money("LendTotal") << money("AddDebit") << money("AddLend")
               << wire::FieldDef{QStringLiteral("SelfID"), FieldType::Text, 0}
               << wire::FieldDef{QStringLiteral("Direction"), FieldType::Text, 0}
               << wire::FieldDef{QStringLiteral("NodeIndex"), FieldType::Integer, 0}
               << wire::FieldDef{QStringLiteral("NodeSum"), FieldType::Integer, 0};
    // Non-deleted subjects other than "00000", at most levels*5 characters long, ordered by
    // CodeName under the database collation; the last column counts the non-deleted children.
    const wire::DataPacket subjects = db.query(
        QStringLiteral("SELECT s.SelfID, s.CodeName, s.LongName, s.DIRECTION, (SELECT count(*) FROM AAAAAGE c "
                       "WHERE c.ParentID = s.SelfID AND c.Deleted = 0) FROM AAAAAGE s WHERE s.Deleted = 0 "
                       "AND s.SelfID <> '00000' AND length(s.SelfID) <= ? ORDER BY %1, s.SelfID")
            .arg(db.collated(QStringLiteral("s.CodeName"))),
        {levels * kIdLength});
    for (const QVariantList &s : subjects.rows) {
        const QString id = s[0].toString();
        // A subject with no lines gets zero figures and is still shown under ZeroFilter::All.
        const Figures f = bySubject.value(id);
        if (!kept(f, filter))
            continue;
        const auto v = [](const Decimal &d) { return QVariant::fromValue(d); };
        // NodeIndex is the depth, id length divided by 5; NodeSum is the child count.
        out.rows.append({s[1], s[2], v(f.initQty), v(f.initTotal), v(f.debitQty), v(f.debit), v(f.creditQty), v(f.credit),
                         v(f.addDebit), v(f.addCredit), id, s[3], qint64(id.size() / kIdLength), s[4]});
    }
    return out;
}

// (operator, zero filter, period 0..12, voucher type, debit subjects, credit subjects, logic,
// debit condition, credit condition, maker, level 0..3, range kind, range first, range last,
// post state; var result): the rows on "QueryProvider" with the output parameters
// @VoucherCount, @HaveKeepAcnt and @AttachCount of the selected vouchers; the result is the
// number of rows. Bad conditions are refused with their reason.
void prepareSubjectSummary(Session &session, OperationArgs &args)
{
    session.requireRight(kSubjectSummaryRight);
    const qint64 level = args.integer("SubjectLevel");
    // Levels 0..3 mean one to four levels of subjects, passed on as level + 1.
    if (level < 0 || level > 3)
        throw Refusal(QStringLiteral("科目级别不正确！"));
    const qint64 zero = args.integer("ZeroFilter");
    if (zero < 0 || zero > 2)
        throw Refusal(QStringLiteral("金额过滤不正确！"));
    const Selection s = selectionOf(args);
    const Database &db = session.database();
    wire::DataPacket rows = summaryRows(db, leafFigures(db, s), int(level) + 1, ZeroFilter(zero));
    // s.where names only the head h, so the same condition counts the selected vouchers: all of
    // them, the posted ones, and the sum of their AdjunctCount.
    const QVariantList counts =
        db.query(QStringLiteral("SELECT count(*), coalesce(sum(CASE WHEN h.ACCOUNTE <> '' THEN 1 ELSE 0 END), 0), "
                                "coalesce(sum(h.AdjunctCount), 0) "
                                "FROM AAAAAHR h WHERE %1")
                     .arg(s.where),
                 s.binds)
            .rows[0];
    const auto output = [](const char *name, const QVariant &value) {
        return wire::Param{QString::fromLatin1(name), wire::FieldType::Integer, wire::ParamDirection::Output, value.toLongLong()};
    };
    // Taken before rows is moved away.
    const qint64 count = rows.rows.size();
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(rows),
                      {output("@VoucherCount", counts[0]), output("@HaveKeepAcnt", counts[1]), output("@AttachCount", counts[2])});
    args.setRef("Result", count);
}

} // namespace

void registerSubjectSummary(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareSubjectSummary"), prepareSubjectSummary, {false, TransactionKind::Read});
}

} // namespace server
