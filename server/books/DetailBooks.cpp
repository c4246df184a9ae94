// AAAABGJ: the subject lists of the subsidiary ledger and the daily journals, the rows of
// the subsidiary ledger of one subject ('D') and the voucher lines of a daily journal ('E').

#include "DetailBooks.h"

#include "BookRows.h"
#include "Database.h"
#include "Procedures.h"
#include "Session.h"
#include "StatementRows.h"
#include "SubjectBalance.h"
#include "ResultCodes.h"
#include "KnownIds.h"
#include "VoucherNumberText.h"

#include <QDate>
#include <vector>

namespace server {

using namespace resultcode;

namespace {

// The rows' range: periods or dates of the lines, as the record says. A line carries its
// voucher's date and period.
struct Range {
    QString sql;
    QVariantList binds;
    bool valid = true;
};

Range rangeOf(const ProcedureCall &call)
{
    Range r;
    if (call.integer(QStringLiteral("@lTimeMode")) == 1) {
        const QDate first = QDate::fromString(call.text(QStringLiteral("@StartDate")).trimmed(), Qt::ISODate);
        const QDate last = QDate::fromString(call.text(QStringLiteral("@EndDate")).trimmed(), Qt::ISODate);
        r.valid = first.isValid() && last.isValid();
        r.sql = QStringLiteral(" AND l.\"DATE\" >= ? AND l.\"DATE\" <= ?");
        r.binds << first.toString(Qt::ISODate) << last.toString(Qt::ISODate);
    } else {
        r.sql = QStringLiteral(" AND l.Period >= ? AND l.Period <= ?");
        r.binds << call.integer(QStringLiteral("@StartPeriod")) << call.integer(QStringLiteral("@EndPeriod"));
    }
    return r;
}

} // namespace

QString voucherText(const QVariant &type, const QVariant &number)
{
    return VoucherNumberText(type.toString(), number.toLongLong());
}

// The summary with the items the mask asks for: department, employee, customer, supplier
// (one unit either way), project, settlement mode, bill number, bill date, then the sixteen
// custom items. The first character is the posting mark ("*" posted, " " not yet), which the
// ledger drops.
namespace {
bool maskWants(const QString &mask, int position)
{
    return mask.size() >= position && mask[position - 1] == u'1';
}
} // namespace

QString summaryText(const QVariantList &r, int at, const QString &mask)
{
    const auto wanted = [&](int position) { return maskWants(mask, position); };
    QString text = (r[at].toString().isEmpty() ? QStringLiteral(" ") : QStringLiteral("*")) + r[at + 1].toString();
    // By position: the columns after the last wanted item are not read (summarySql).
    const auto add = [&](bool on, int position) {
        if (!on)
            return;
        const QVariant &value = r[at + position];
        // The numeric custom items say nothing while they are 0.
        const bool zero = position > 8
                          && ((value.typeId() == qMetaTypeId<Decimal>() && value.value<Decimal>().isZero())
                              || (value.typeId() == QMetaType::LongLong && value.toLongLong() == 0));
        const QString v = value.toString().trimmed();
        if (!zero && !v.isEmpty())
            text += u'/' + v;
    };
    add(wanted(1), 2);
    add(wanted(2), 3);
    add(wanted(3) || wanted(4), 4);
    add(wanted(5), 5);
    add(wanted(6), 6);
    add(wanted(7), 7);
    add(wanted(8), 8);
    for (int item = 1; item <= 16; ++item)
        add(wanted(10 + item), 8 + item);
    return text;
}

SummarySql summarySql(const QString &mask)
{
    const auto wanted = [&](int position) { return maskWants(mask, position); };
    // Items the mask leaves out are read as '' and their names are not joined, and the
    // columns after the last wanted one are not read at all: most books ask for the summary
    // alone, and a line then costs no name lookups.
    struct Item {
        bool on;
        QString column;
        const char *join;
    };
    std::vector<Item> items{
        {wanted(1), QStringLiteral("coalesce(d.LongName, '')"), " LEFT JOIN AAAAABS d ON d.SelfID = l.PROJECTID"},
        {wanted(2), QStringLiteral("coalesce(e.LongName, '')"), " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID"},
        {wanted(3) || wanted(4), QStringLiteral("coalesce(u.LongName, '')"), " LEFT JOIN AAAAABY u ON u.SelfID = l.ClientID"},
        {wanted(5), QStringLiteral("coalesce(m.LongName, '')"), " LEFT JOIN AAAAAIJ m ON m.SelfID = l.ItemsID"},
        {wanted(6), QStringLiteral("coalesce(j.LongName, '')"), " LEFT JOIN AAAAAIK j ON j.SelfID = l.SettleID"},
        {wanted(7), QStringLiteral("l.JBillNo"), ""},
        {wanted(8), QStringLiteral("l.JDate"), ""},
    };
    for (int item = 1; item <= 16; ++item)
        items.push_back({wanted(10 + item), QStringLiteral("l.CustomItem%1").arg(item), ""});
    while (!items.empty() && !items.back().on)
        items.pop_back();
    SummarySql sql{QStringLiteral("h.ACCOUNTE, l.COMMENT"), QString()};
    for (const Item &item : items) {
        sql.sources += QStringLiteral(", ") + (item.on ? item.column : QStringLiteral("''"));
        sql.joins += QLatin1String(item.on ? item.join : "");
    }
    return sql;
}

namespace {

wire::FieldDef money(const char *name)
{
    return {QString::fromLatin1(name), wire::FieldType::Decimal, Decimal::kMoneyScale};
}
wire::FieldDef quantity(const char *name)
{
    return {QString::fromLatin1(name), wire::FieldType::Decimal, 8};
}
wire::FieldDef text(const char *name)
{
    return {QString::fromLatin1(name), wire::FieldType::Text, 0};
}
wire::FieldDef integer(const char *name)
{
    return {QString::fromLatin1(name), wire::FieldType::Integer, 0};
}

// 'D': every line of the subject (and below it) in the range, in date order.
int ledgerRows(ProcedureCall &call)
{
    const Range range = rangeOf(call);
    if (!range.valid)
        return kFailed;
    const Database &db = call.db();
    const QString subject = call.text(QStringLiteral("@SAtypeId")).trimmed();
    QVariantList binds;
    QString where = voucherStates(call.integer(QStringLiteral("@lAccounte")) != 0);
    // A leaf's lines come off the (subject, date) index in date order, so that the first
    // screen does not wait for a year of lines to be sorted; a parent's lines are sorted.
    const bool leaf = !subject.isEmpty()
                      && db.query(QStringLiteral("SELECT count(*) FROM AAAAAGE WHERE ParentID = ?"), {subject})
                                 .rows[0][0]
                                 .toLongLong()
                             == 0;
    // A leaf's lines all carry its own name: looked up once, not joined on every line.
    QString subjectName = QStringLiteral("coalesce(s.LongName, '')");
    QString subjectJoin = QStringLiteral(" LEFT JOIN AAAAAGE s ON s.SelfID = l.AccountID");
    QVariantList nameBinds;
    if (leaf) {
        where += QStringLiteral(" AND l.AccountID = ?");
        binds << subject;
        subjectName = QStringLiteral("?");
        subjectJoin.clear();
        nameBinds << db.query(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = ?"), {subject})
                         .rows.value(0)
                         .value(0)
                         .toString();
    } else {
        where += underSubject(QStringLiteral("l.AccountID"), subject, binds);
    }
    where += range.sql;
    binds << range.binds;
    if (call.integer(QStringLiteral("@lTimeMode")) != 1) {
        // The periods' days too, which the index reads.
        const PeriodDates first = periodDates(db, int(call.integer(QStringLiteral("@StartPeriod"))));
        const PeriodDates last = periodDates(db, int(call.integer(QStringLiteral("@EndPeriod"))));
        if (!first.start.isEmpty() && !last.end.isEmpty()) {
            where += QStringLiteral(" AND l.\"DATE\" >= ? AND l.\"DATE\" <= ?");
            binds << first.start << last.end;
        }
    }
    const QString dept = call.text(QStringLiteral("@DepartmentId")).trimmed();
    if (!dept.isEmpty() && dept != knownid::kTreeRoot) {
        where += QStringLiteral(" AND l.PROJECTID = ?");
        binds << dept;
    }
    const QString mask = call.text(QStringLiteral("@EAtypeId"));
    const SummarySql summary = summarySql(mask);
    const QList<wire::FieldDef> fields{integer("PERIOD"),      text("DATE"),        text("Abolish"),    text("comment"),
                                       text("summary"),        text("AccountName"), money("debittotal"), quantity("debitqty"),
                                       money("wdebittotal"),   money("lendtotal"),  quantity("lendqty"), money("wlendtotal"),
                                       integer("BillID")};
    // A subject's year can hold a great many lines: they are read as the client fetches them.
    call.setRowCursor(std::make_unique<StatementRows>(
        db,
        QStringLiteral("SELECT l.Period, h.\"DATE\", h.Abolish, coalesce(t.vtShortName, ''), h.VoucherNo, "
                       "%4, l.DEBITTOTAL, l.DEBITQTY, l.DebitForeignTotal, l.LENDTOTAL, l.LENDQTY, "
                       "l.LendForeignTotal, h.BillID, %1 FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID"
                       "%5 LEFT JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE%2 "
                       "WHERE 1 = 1%3 ORDER BY l.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial")
            .arg(summary.sources, summary.joins, where, subjectName, subjectJoin),
        nameBinds + binds, fields, [mask](QVariantList r) {
            const QString number = voucherText(r[3], r[4]);
            QString summary = summaryText(r, 13, mask);
            r.resize(13);
            r[3] = number;
            r[4] = std::move(summary);
            return r;
        }));
    return kDone;
}

// 'E': every line of each voucher that touches the journal subject (or one below it).
int journalRows(ProcedureCall &call)
{
    const Range range = rangeOf(call);
    if (!range.valid)
        return kFailed;
    QVariantList binds;
    QString touching = QStringLiteral("SELECT l.BillID FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID WHERE 1 = 1")
                       + voucherStates(call.integer(QStringLiteral("@lAccounte")) != 0)
                       + underSubject(QStringLiteral("l.AccountID"), call.text(QStringLiteral("@SAtypeId")), binds)
                       + range.sql;
    binds << range.binds;
    // Without red reversals, neither the reversal nor the voucher it reverses is listed.
    if (call.integer(QStringLiteral("@lAbolish")) == 0)
        touching += QStringLiteral(" AND h.Abolish <> 'T' AND h.OldAbolish <> 'T'");
    const bool withName = call.integer(QStringLiteral("@lVisable")) == 1;
    const wire::DataPacket lines = call.db().query(
        QStringLiteral("SELECT h.BillID, h.\"DATE\", l.AccountID, h.VoucherNo, l.COMMENT, coalesce(s.CodeName, ''), "
                       "coalesce(s.LongName, ''), h.Abolish, l.Period, l.DEBITTOTAL, l.LENDTOTAL, h.COUNTTYPE "
                       "FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID LEFT JOIN AAAAAGE s ON s.SelfID = l.AccountID "
                       "WHERE h.BillID IN (%1) ORDER BY h.\"DATE\", h.COUNTTYPE, h.VoucherNo, h.BillID, l.BillSerial")
            .arg(touching),
        binds);
    wire::DataPacket out;
    out.fields = {integer("BillID"), text("DATE"),       text("SelfID"), text("COMMENT"),        text("SUMMARY"),
                  text("LongName"),  text("OldAbolish"), integer("PERIOD"), money("DEBITTOTAL"), money("LENDTOTAL"),
                  integer("COUNTTYPE")};
    out.rows.reserve(lines.rows.size());
    for (const QVariantList &r : lines.rows) {
        const QString name = withName ? r[5].toString() + u' ' + r[6].toString() : r[5].toString();
        out.rows.append({r[0], r[1], r[2], voucherText(QVariant(), r[3]), r[4], name, r[7], r[8], r[9], r[10], r[11]});
    }
    call.setRows(std::move(out));
    return kDone;
}

int detailBookQuery(ProcedureCall &call)
{
    if (!mayReadBooks(call.session()))
        return kNoSubjectRight;
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    const Database &db = call.db();
    if (mode == QLatin1String("A")) {
        call.setRows(subjectRows(db, QStringLiteral("1 = 1"), {}));
        return kDone;
    }
    if (mode == QLatin1String("O")) {
        // From the first subject's code to the last one's, everything under the last included.
        const auto codeOf = [&](const QString &id) {
            return db.query(QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = ?"), {id.trimmed()})
                .rows.value(0)
                .value(0)
                .toString();
        };
        const QString last = call.text(QStringLiteral("@EAtypeId")).trimmed();
        QVariantList binds{codeOf(call.text(QStringLiteral("@SAtypeId"))), codeOf(last)};
        const QString under = underSubject(QStringLiteral("s.SelfID"), last, binds);
        call.setRows(subjectRows(db, QStringLiteral("s.CodeName >= ? AND (s.CodeName <= ? OR (1 = 1%1))").arg(under), binds));
        return kDone;
    }
    if (mode == QLatin1String("C") || mode == QLatin1String("B")) {
        QVariantList binds;
        const QString under = underSubject(QStringLiteral("s.SelfID"), call.text(QStringLiteral("@SAtypeId")), binds);
        call.setRows(subjectRows(db, QStringLiteral("1 = 1") + under, binds));
        return kDone;
    }
    if (mode == QLatin1String("D"))
        return ledgerRows(call);
    if (mode == QLatin1String("E"))
        return journalRows(call);
    return kFailed;
}

} // namespace

void registerDetailBooks(ProcedureRegistry &registry)
{
    registry.add(bookProcedure("AAAABGJ",
                               {"@cMode", "@OperateID", "@SAtypeId", "@EAtypeId", "@DepartmentId", "#@lTimeMode",
                                "#@StartPeriod", "#@EndPeriod", "@StartDate", "@EndDate", "#@lAbolish", "#@lAccounte",
                                "#@lOther", "#@lVisable"},
                               detailBookQuery));
}

} // namespace server
