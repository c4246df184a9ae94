// AAAABGQ (general ledger: subject lists, a subject's month figures) and AAAABGN (trial
// balance), both from the leaves' opening figures and the period balance table of posted
// lines (with the finished unposted lines when asked).

#include "LedgerBooks.h"

#include "BookRows.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Procedures.h"
#include "Session.h"
#include "SubjectBalance.h"
#include "ResultCodes.h"
#include "KnownIds.h"

#include <QHash>
#include <QMap>

namespace server {

using namespace resultcode;

namespace {

constexpr int kPeriods = 12;

struct Movements {
    Decimal debit{0, Decimal::kMoneyScale}, credit{0, Decimal::kMoneyScale};
    Decimal debitQty{0, 8}, creditQty{0, 8};
};

// Movements of the leaves by period: posted ones from the period balance table, the finished
// unposted lines when asked. Key: leaf, period.
QHash<QString, QMap<int, Movements>> movementsByPeriod(const Database &db, const QString &subject, bool withUnposted)
{
    QHash<QString, QMap<int, Movements>> out;
    const auto add = [&](const wire::DataPacket &rows) {
        for (const QVariantList &r : rows.rows) {
            Movements &m = out[r[0].toString()][r[1].toInt()];
            m.debit = m.debit + moneyUnits(r[2]);
            m.credit = m.credit + moneyUnits(r[3]);
            m.debitQty = m.debitQty + quantityUnits(r[4]);
            m.creditQty = m.creditQty + quantityUnits(r[5]);
        }
    };
    QVariantList binds;
    add(db.query(QStringLiteral("SELECT AccountID, Period, sum(Debit), sum(Credit), sum(DebitQty), sum(CreditQty) "
                                "FROM PeriodBalance WHERE 1 = 1%1 GROUP BY AccountID, Period")
                     .arg(underSubject(QStringLiteral("AccountID"), subject, binds)),
                 binds));
    if (withUnposted) {
        QVariantList more;
        add(db.query(QStringLiteral("SELECT l.AccountID, l.Period, sum(l.DEBITTOTAL), sum(l.LENDTOTAL), sum(l.DEBITQTY), "
                                    "sum(l.LENDQTY) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                    "WHERE h.Draft = 2 AND h.ACCOUNTE = ''%1 GROUP BY l.AccountID, l.Period")
                         .arg(underSubject(QStringLiteral("l.AccountID"), subject, more)),
                     more));
    }
    return out;
}

// The subject and each subject above it: "0000100002" gives "00001" and "0000100002".
QStringList selfAndAncestors(const QString &leaf)
{
    QStringList ids;
    for (qsizetype n = 5; n <= leaf.size(); n += 5)
        ids << leaf.left(n);
    return ids;
}

// Each month's posted debit and credit of a subject and everything under it.
QMap<int, Movements> monthFigures(const Database &db, const QString &subject)
{
    QMap<int, Movements> months;
    for (const QMap<int, Movements> &leaf : movementsByPeriod(db, subject, false))
        for (auto it = leaf.cbegin(); it != leaf.cend(); ++it) {
            Movements &m = months[it.key()];
            m.debit = m.debit + it->debit;
            m.credit = m.credit + it->credit;
            m.debitQty = m.debitQty + it->debitQty;
            m.creditQty = m.creditQty + it->creditQty;
        }
    return months;
}

// AAAABGQ 'C': one row of a subject's opening figures and month movements.
wire::DataPacket ledgerFigures(const Database &db, const QString &subject)
{
    wire::DataPacket out;
    const auto money = [](const QString &name) { return wire::FieldDef{name, wire::FieldType::Decimal, Decimal::kMoneyScale}; };
    out.fields << wire::FieldDef{QStringLiteral("SelfID"), wire::FieldType::Text, 0};
    for (const char *name : {"DEBITTTL00", "LENDTTL00", "DEBIT00", "LEND00"})
        out.fields << money(QString::fromLatin1(name));
    QVariantList binds;
    const QVariantList opening =
        db.query(QStringLiteral("SELECT coalesce(sum(DEBITTTL00), 0), coalesce(sum(LENDTTL00), 0), coalesce(sum(DEBIT00), 0), "
                                "coalesce(sum(LEND00), 0) FROM AAAAAGE s WHERE NOT EXISTS "
                                "(SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)%1")
                     .arg(underSubject(QStringLiteral("s.SelfID"), subject, binds)),
                 binds)
            .rows[0];
    QVariantList row{subject};
    for (const QVariant &v : opening)
        row << QVariant::fromValue(moneyUnits(v));
    const QMap<int, Movements> months = monthFigures(db, subject);
    for (const char *kind : {"DEBITTTL", "LENDTTL", "DEBITQTY", "LENDQTY"})
        for (int p = 1; p <= kPeriods; ++p) {
            const QString name = QString::fromLatin1(kind) + QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
            const bool qty = QByteArrayView(kind).contains("QTY");
            out.fields << wire::FieldDef{name, wire::FieldType::Decimal, qty ? 8 : Decimal::kMoneyScale};
            const Movements m = months.value(p);
            const Decimal value = kind[0] == 'D' ? (qty ? m.debitQty : m.debit) : (qty ? m.creditQty : m.credit);
            row << QVariant::fromValue(value);
        }
    out.rows << row;
    return out;
}

int generalLedger(ProcedureCall &call)
{
    if (!call.session().hasRight(209) && !mayReadBooks(call.session()))
        return kNoSubjectRight;
    const QString mode = call.text(QStringLiteral("@cMode")).trimmed().toUpper();
    const Database &db = call.db();
    if (mode == QLatin1String("A")) {
        call.setRows(subjectRows(db, QStringLiteral("1 = 1"), {}));
        return kDone;
    }
    if (mode == QLatin1String("B")) {
        // Codes from the first to the last; levels held one above what the operator sees.
        QString condition = QStringLiteral("s.CodeName >= ? AND s.CodeName <= ? AND length(s.SelfID) >= ? "
                                           "AND length(s.SelfID) <= ?");
        QVariantList binds{call.text(QStringLiteral("@lSAtype")).trimmed(), call.text(QStringLiteral("@lEAtype")).trimmed(),
                           (call.integer(QStringLiteral("@lSClass")) - 1) * 5, (call.integer(QStringLiteral("@lEClass")) - 1) * 5};
        if (call.integer(QStringLiteral("@lLast")) == 1)
            condition += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID AND c.Deleted = 0)");
        call.setRows(subjectRows(db, condition, binds));
        return kDone;
    }
    if (mode == QLatin1String("C")) {
        const QString subject = call.text(QStringLiteral("@szAtypeid")).trimmed();
        if (db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {subject}).rows.isEmpty())
            return resultcode::kSubjectGone;
        call.setRows(ledgerFigures(db, subject));
        return kDone;
    }
    return kFailed;
}

// (subject, "00000" or empty for all; var result): one row on "QueryProvider" with each
// month's posted debit (DebitTotal01..12) and credit (LendTotal01..12) amounts; the result is
// 0, or -134 for a subject that is not there.
void prepareGraphCompare(Session &session, OperationArgs &args)
{
    if (!mayReadBooks(session))
        throw Refusal(QStringLiteral("你的权限不能查阅此类科目的明细！"));
    QString subject = args.text("SubjectID").trimmed();
    if (subject == knownid::kTreeRoot)
        subject.clear();
    const Database &db = session.database();
    if (!subject.isEmpty()
        && db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0"), {subject}).rows.isEmpty()) {
        args.setRef("Result", qint64(resultcode::kSubjectGone));
        return;
    }
    const QMap<int, Movements> months = monthFigures(db, subject);
    wire::DataPacket out;
    QVariantList row;
    for (const char *kind : {"DebitTotal", "LendTotal"})
        for (int p = 1; p <= kPeriods; ++p) {
            out.fields << wire::FieldDef{QString::fromLatin1(kind) + QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')),
                                         wire::FieldType::Decimal, Decimal::kMoneyScale};
            const Movements m = months.value(p);
            row << QVariant::fromValue(kind[0] == 'D' ? m.debit : m.credit);
        }
    out.rows << row;
    session.leaveRows(QStringLiteral("QueryProvider"), std::move(out));
    args.setRef("Result", qint64(0));
}

// One line of the trial balance: a net balance split onto its side.
struct TrialFigures {
    Decimal begin{0, Decimal::kMoneyScale}, debit{0, Decimal::kMoneyScale}, credit{0, Decimal::kMoneyScale};
};

QVariant side(const Decimal &net, bool debitSide)
{
    const Decimal zero(0, Decimal::kMoneyScale);
    return QVariant::fromValue(debitSide ? (net > zero ? net : zero) : (net < zero ? -net : zero));
}

int trialBalance(ProcedureCall &call)
{
    if (!call.session().hasRight(211) && !mayReadBooks(call.session()))
        return kNoSubjectRight;
    const int first = int(call.integer(QStringLiteral("@prm_SPeriod")));
    const int last = int(call.integer(QStringLiteral("@prm_EPeriod")));
    const int levels = int(call.integer(QStringLiteral("@prm_Class"))) - 1;
    if (first < 1 || last > kPeriods || first > last || levels < 1) {
        call.set(QStringLiteral("@prm_AppCode"), kFailed);
        call.set(QStringLiteral("@prm_ErrorMsg"), QStringLiteral("会计期间或科目级别不正确！"));
        return kFailed;
    }
    const Database &db = call.db();
    QHash<QString, TrialFigures> bySubject;
    for (const QVariantList &r : db.query(QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00 FROM AAAAAGE s WHERE NOT EXISTS "
                                                         "(SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) "
                                                         "AND DEBITTTL00 <> LENDTTL00"))
                                     .rows)
        for (const QString &id : selfAndAncestors(r[0].toString()))
            bySubject[id].begin = bySubject[id].begin + moneyUnits(r[1]);
    const auto movements = movementsByPeriod(db, QString(), call.integer(QStringLiteral("@prm_Account")) != 0);
    for (auto leaf = movements.cbegin(); leaf != movements.cend(); ++leaf) {
        TrialFigures sum;
        for (auto p = leaf->cbegin(); p != leaf->cend() && p.key() <= last; ++p) {
            if (p.key() < first) {
                sum.begin = sum.begin + p->debit - p->credit;
            } else {
                sum.debit = sum.debit + p->debit;
                sum.credit = sum.credit + p->credit;
            }
        }
        for (const QString &id : selfAndAncestors(leaf.key())) {
            TrialFigures &f = bySubject[id];
            f.begin = f.begin + sum.begin;
            f.debit = f.debit + sum.debit;
            f.credit = f.credit + sum.credit;
        }
    }
    const bool showIdle = call.integer(QStringLiteral("@prm_Visible")) != 0;
    const wire::DataPacket subjects =
        db.query(QStringLiteral("SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE Deleted = 0 AND SelfID <> '00000' "
                                "AND length(SelfID) <= ? ORDER BY %1, SelfID")
                     .arg(db.collated(QStringLiteral("CodeName"))),
                 {levels * 5});
    wire::DataPacket out;
    out.fields = {{QStringLiteral("SelfID"), wire::FieldType::Text, 0},
                  {QStringLiteral("CodeName"), wire::FieldType::Text, 0},
                  {QStringLiteral("LongName"), wire::FieldType::Text, 0}};
    for (const char *name : {"DEBITBEGIN", "LENDBEGIN", "DEBITNOW", "LENDNOW", "DEBITEND", "LENDEND"})
        out.fields << wire::FieldDef{QString::fromLatin1(name), wire::FieldType::Decimal, Decimal::kMoneyScale};
    for (const QVariantList &s : subjects.rows) {
        const auto it = bySubject.constFind(s[0].toString());
        const TrialFigures f = it == bySubject.cend() ? TrialFigures{} : *it;
        const Decimal end = f.begin + f.debit - f.credit;
        if (!showIdle && f.begin.isZero() && f.debit.isZero() && f.credit.isZero())
            continue;
        out.rows.append({s[0], s[1], s[2], side(f.begin, true), side(f.begin, false), QVariant::fromValue(f.debit),
                         QVariant::fromValue(f.credit), side(end, true), side(end, false)});
    }
    call.setRows(std::move(out));
    call.set(QStringLiteral("@prm_AppCode"), kDone);
    call.set(QStringLiteral("@prm_ErrorMsg"), QString());
    return kDone;
}

} // namespace

void registerLedgerOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("PrepareGraphCompare"), prepareGraphCompare, {false, TransactionKind::Read});
}

void registerLedgerBooks(ProcedureRegistry &registry)
{
    using wire::FieldType;
    const auto text = textParam;
    const auto number = integerParam;
    registry.add(bookProcedure("AAAABGQ",
                               {"@cMode", "@OperateID", "@szAtypeid", "@lSAtype", "@lEAtype", "#@lSClass", "#@lEClass", "#@lLast"},
                               generalLedger));
    registry.add({QStringLiteral("AAAABGN"),
                  {text("@prm_OperateID"), number("@prm_SPeriod"), number("@prm_EPeriod"), number("@prm_Class"),
                   number("@prm_Account"), number("@prm_Visible"), output(QStringLiteral("@prm_AppCode"), FieldType::Integer, 0),
                   output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text, QString())},
                  trialBalance, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
