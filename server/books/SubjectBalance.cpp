/*
 * Answers the subject balance procedures AAAABEM and AAAABEO, and works out a subject's figures up
 * to a period or a day. balanceProcedure turns the client's source name and ids into an AuxFilter.
 * subjectFiguresAt then splits the day into whole periods and a partial one, and subjectFigures
 * handles the whole periods. With no auxiliary id set, both hand the work to ChartFigures.
 * Otherwise they sum the opening rows of AAAAAGP, the PeriodBalance table and, when asked, the
 * finished lines. Each SQL piece appends its values to one bind list, so the text and the binds
 * must be built in the same order.
 */
#include "SubjectBalance.h"

#include "BookRows.h"
#include "Database.h"
#include "Procedures.h"
#include "KnownIds.h"
#include "ResultCodes.h"

#include <QHash>

namespace server {

namespace {

struct Source {
    // Adds the finished unposted lines to the posted figures.
    bool withUnposted;
    // Takes @prm_dtypeid as the department filter; otherwise the department is any.
    bool byDepartment;
};

// The names a client passes for the source of the figures; nothing else is accepted.
std::optional<Source> sourceNamed(const QString &name)
{
    static const QHash<QString, Source> sources{{QStringLiteral("ACCACCOUNTINFO_A"), {false, false}},
                                                {QStringLiteral("AAAAAGE"), {true, false}},
                                                {QStringLiteral("ACCACCOUNTINFO_DA"), {false, true}},
                                                {QStringLiteral("ACCACCOUNTINFO_D"), {true, true}}};
    // The lookup uses the trimmed, upper-cased name, so case and surrounding spaces do not matter;
    // an unknown name gives nullopt, and the procedure then answers kNotFound.
    const auto it = sources.constFind(name.trimmed().toUpper());
    return it == sources.cend() ? std::nullopt : std::optional(*it);
}

// "" and "00000" stand for any.
QString anyOr(const QString &id)
{
    const QString t = id.trimmed();
    return t == knownid::kTreeRoot ? QString() : t;
}

// Appends " AND column = ?" and its bind for each non-empty id, in the order dept, person, client,
// items, so an all-empty filter returns an empty string. The department column is passed in
// because each table names it differently (BranchID, DeptID, l.PROJECTID). Example: dept "",
// person "P1" and items "I2" give " AND PersonID = ? AND ItemsID = ?" with binds P1, I2.
QString auxCondition(const AuxFilter &aux, const QString &dept, QVariantList &binds)
{
    QString sql;
    const auto add = [&](const QString &column, const QString &value) {
        if (value.isEmpty())
            return;
        sql += QStringLiteral(" AND %1 = ?").arg(column);
        binds << value;
    };
    add(dept, aux.dept);
    add(QStringLiteral("PersonID"), aux.person);
    add(QStringLiteral("ClientID"), aux.client);
    add(QStringLiteral("ItemsID"), aux.items);
    return sql;
}

// Sums of debit, credit, their quantities and their foreign amounts, in that order.
void addMovements(SubjectFigures &f, const QVariantList &sums)
{
    // Each sum is added onto what f already holds, so several queries can accumulate into one
    // SubjectFigures; sums must carry these six columns in this order.
    f.debit = f.debit + moneyUnits(sums[0]);
    f.credit = f.credit + moneyUnits(sums[1]);
    f.debitQty = f.debitQty + quantityUnits(sums[2]);
    f.creditQty = f.creditQty + quantityUnits(sums[3]);
    f.debitForeign = f.debitForeign + moneyUnits(sums[4]);
    f.creditForeign = f.creditForeign + moneyUnits(sums[5]);
}

// Adds the sums of the finished lines under the subject that match the condition (on the
// line "l" and its head "h").
void addLineSums(const Database &db, SubjectFigures &f, const QString &subject, const AuxFilter &aux,
                 const QString &condition, const QVariantList &values)
{
    QVariantList binds;
    QString sql =
        QStringLiteral("SELECT coalesce(sum(l.DEBITTOTAL), 0), coalesce(sum(l.LENDTOTAL), 0), coalesce(sum(l.DEBITQTY), 0), "
                       "coalesce(sum(l.LENDQTY), 0), coalesce(sum(l.DebitForeignTotal), 0), "
                       "coalesce(sum(l.LendForeignTotal), 0) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                       "WHERE h.Draft = 2")
        + underSubject(QStringLiteral("l.AccountID"), subject, binds) + condition;
    // The text runs subject range, then condition, then aux filter, and the binds follow the same
    // order: underSubject's, then values, then auxCondition's.
    binds << values;
    sql += auxCondition(aux, QStringLiteral("l.PROJECTID"), binds);
    // The aggregate query returns one row, and coalesce turns an empty match into zeros.
    addMovements(f, db.query(sql, binds).rows[0]);
}

// AAAABEM answers the foreign figures as well; AAAABEO has no place for them.
int balanceProcedure(ProcedureCall &call, bool withForeign)
{
    const auto source = sourceNamed(call.text(QStringLiteral("@prm_select")));
    if (!source)
        return resultcode::kNotFound;
    const Database &db = call.db();
    // The positional order is dept, person, client, items. The department is used only by the
    // by-department sources, and @prm_mtypeid (the items id) only by AAAABEM; each id is trimmed,
    // and the tree root counts as any.
    AuxFilter aux{source->byDepartment ? anyOr(call.text(QStringLiteral("@prm_dtypeid"))) : QString(),
                  anyOr(call.text(QStringLiteral("@prm_etypeid"))), anyOr(call.text(QStringLiteral("@prm_btypeid"))),
                  withForeign ? anyOr(call.text(QStringLiteral("@prm_mtypeid"))) : QString()};
    const QString endDate = call.text(QStringLiteral("@prm_enddate")).trimmed();
    const QString subject = call.text(QStringLiteral("@prm_atypeid")).trimmed();
    const SubjectFigures f = subjectFiguresAt(db, subject, aux, endDate, source->withUnposted);
    // A subject whose direction is "l" reports its balances negated, and a missing direction
    // counts as the debit side. Example: opening 100, debit 30 and credit 50 give 80, which the
    // credit side answers as -80.
    const bool creditSide = ChartFigures::of(db)->direction(db, subject).value_or(QString()) == QLatin1String("l");
    const Decimal balance = f.opening + f.debit - f.credit;
    call.set(QStringLiteral("@prm_qicyue"), QVariant::fromValue(creditSide ? -balance : balance));
    if (withForeign) {
        const Decimal foreign = f.foreignOpening + f.debitForeign - f.creditForeign;
        call.set(QStringLiteral("@prm_wqicyue"), QVariant::fromValue(creditSide ? -foreign : foreign));
        call.set(QStringLiteral("@prm_wljdebit"), QVariant::fromValue(f.debitForeign));
        call.set(QStringLiteral("@prm_wljlend"), QVariant::fromValue(f.creditForeign));
    }
    call.set(QStringLiteral("@prm_ljdebit"), QVariant::fromValue(f.debit));
    call.set(QStringLiteral("@prm_ljlend"), QVariant::fromValue(f.credit));
    call.set(QStringLiteral("@prm_ljdebitqty"), QVariant::fromValue(f.debitQty));
    call.set(QStringLiteral("@prm_ljlendqty"), QVariant::fromValue(f.creditQty));
    // The quantity answered is the debit quantity less the credit quantity of f.
    call.set(QStringLiteral("@prm_qicqty"), QVariant::fromValue(f.debitQty - f.creditQty));
    return 0;
}

} // namespace

QString underSubject(const QString &column, const QString &subject, QVariantList &binds)
{
    const QString id = subject.trimmed();
    const QString like = QStringLiteral(" AND %1 LIKE ?").arg(column);
    const QChar last = id.isEmpty() ? QChar() : id.back();
    // An empty subject, a subject whose last character is not an ASCII letter or digit, or one
    // holding %, _ or [ takes the LIKE alone; an empty subject then binds just "%".
    if (!(last.isDigit() || (last >= u'a' && last <= u'z') || (last >= u'A' && last <= u'Z'))
        || id.contains(u'%') || id.contains(u'_') || id.contains(u'[')) {
        binds << id + u'%';
        return like;
    }
    // Example: subject "10101" binds "10101", "10102" and "10101%", giving " AND col >= ? AND col
    // < ? AND col LIKE ?"; the upper bound is the last character upper-cased and counted up by
    // one.
    QString above = id;
    above.back() = QChar(last.toUpper().unicode() + 1);
    binds << id << above << id + u'%';
    return QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column) + like;
}

namespace {

// True when any of the four ids is set; only then are the figures summed here instead of by
// ChartFigures.
bool anyAux(const AuxFilter &aux)
{
    return !aux.dept.isEmpty() || !aux.person.isEmpty() || !aux.client.isEmpty() || !aux.items.isEmpty();
}

} // namespace

SubjectFigures subjectFigures(const Database &db, const QString &subject, const AuxFilter &aux, int lastPeriod,
                              bool withUnposted)
{
    if (!anyAux(aux))
        return ChartFigures::of(db)->upTo(db, subject, lastPeriod, withUnposted);
    // One auxiliary combination opens with its own rows; a unit matches either unit column.
    SubjectFigures f;
    QVariantList openBinds;
    QString opening = QStringLiteral("SELECT coalesce(sum(DEBITTTL00 - LENDTTL00), 0), coalesce(sum(wDEBITTTL00 - wLENDTTL00), 0) "
                                     "FROM AAAAAGP WHERE 1 = 1")
                      + underSubject(QStringLiteral("AccountID"), subject, openBinds)
                      + auxCondition({aux.dept, aux.person, QString(), aux.items}, QStringLiteral("BranchID"), openBinds);
    // The client is left out of auxCondition here because an opening row matches it in either
    // ClientID or client2id; in AAAAAGP the department column is BranchID.
    if (!aux.client.isEmpty()) {
        opening += QStringLiteral(" AND (ClientID = ? OR client2id = ?)");
        openBinds << aux.client << aux.client;
    }
    // The opening is debit less credit of the matching rows, in home and foreign amounts; no
    // opening quantity is set on this path.
    const QVariantList o = db.query(opening, openBinds).rows[0];
    f.opening = moneyUnits(o[0]);
    f.foreignOpening = moneyUnits(o[1]);
    QVariantList binds;
    QString posted = QStringLiteral("SELECT coalesce(sum(Debit), 0), coalesce(sum(Credit), 0), coalesce(sum(DebitQty), 0), "
                                    "coalesce(sum(CreditQty), 0), coalesce(sum(DebitForeign), 0), "
                                    "coalesce(sum(CreditForeign), 0) FROM PeriodBalance WHERE 1 = 1")
                     + underSubject(QStringLiteral("AccountID"), subject, binds) + QStringLiteral(" AND Period <= ?");
    // With lastPeriod 0 no movements are added, as the header gives.
    binds << lastPeriod;
    posted += auxCondition(aux, QStringLiteral("DeptID"), binds);
    addMovements(f, db.query(posted, binds).rows[0]);
    // Unposted lines are those whose head has an empty ACCOUNTE; posted movements come from
    // PeriodBalance instead.
    if (withUnposted)
        addLineSums(db, f, subject, aux, QStringLiteral(" AND h.ACCOUNTE = '' AND l.Period <= ?"), {lastPeriod});
    return f;
}

SubjectFigures subjectFiguresAt(const Database &db, const QString &subject, const AuxFilter &aux, const QString &endDate,
                                bool withUnposted)
{
    const std::shared_ptr<ChartFigures> chart = ChartFigures::of(db);
    if (!anyAux(aux))
        return chart->at(db, subject, endDate, withUnposted);
    // lastWhole is the last period wholly covered by the day, and partial is the period the day
    // falls in, with 0 meaning no partial period.
    const ChartFigures::DayPeriods d = chart->periodsAt(db, endDate);
    SubjectFigures f = subjectFigures(db, subject, aux, d.lastWhole, withUnposted);
    // A date inside a period adds that period's lines up to the date.
    if (d.partial != 0)
        addLineSums(db, f, subject, aux,
                    withUnposted ? QStringLiteral(" AND l.Period = ? AND h.\"DATE\" <= ?")
                                 : QStringLiteral(" AND h.ACCOUNTE <> '' AND l.Period = ? AND h.\"DATE\" <= ?"),
                    {d.partial, endDate});
    return f;
}

void registerBalanceProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    // Both procedures take these inputs first.
    const QList<ProcedureParam> common{
        input(QStringLiteral("@prm_select"), FieldType::Text, QString()),
        input(QStringLiteral("@prm_atypeid"), FieldType::Text, QString()),
        input(QStringLiteral("@prm_btypeid"), FieldType::Text, QString()),
        input(QStringLiteral("@prm_etypeid"), FieldType::Text, QString()),
        input(QStringLiteral("@prm_dtypeid"), FieldType::Text, QString())};
    const QList<ProcedureParam> figures{
        input(QStringLiteral("@prm_enddate"), FieldType::Text, QString()),
        output(QStringLiteral("@prm_qicqty"), FieldType::Decimal, QVariant::fromValue(Decimal())),
        output(QStringLiteral("@prm_qicyue"), FieldType::Decimal, QVariant::fromValue(Decimal())),
        output(QStringLiteral("@prm_ljdebitqty"), FieldType::Decimal, QVariant::fromValue(Decimal())),
        output(QStringLiteral("@prm_ljdebit"), FieldType::Decimal, QVariant::fromValue(Decimal())),
        output(QStringLiteral("@prm_ljlendqty"), FieldType::Decimal, QVariant::fromValue(Decimal())),
        output(QStringLiteral("@prm_ljlend"), FieldType::Decimal, QVariant::fromValue(Decimal()))};
    // AAAABEM inserts @prm_mtypeid after the common inputs and appends three foreign outputs after
    // the figures; otherwise its parameters match AAAABEO's.
    registry.add({QStringLiteral("AAAABEM"),
                  common + QList<ProcedureParam>{input(QStringLiteral("@prm_mtypeid"), FieldType::Text, QString())} + figures
                      + QList<ProcedureParam>{output(QStringLiteral("@prm_wqicyue"), FieldType::Decimal, QVariant::fromValue(Decimal())),
                                              output(QStringLiteral("@prm_wljdebit"), FieldType::Decimal, QVariant::fromValue(Decimal())),
                                              output(QStringLiteral("@prm_wljlend"), FieldType::Decimal, QVariant::fromValue(Decimal()))},
                  [](ProcedureCall &call) { return balanceProcedure(call, true); }, /*beforeLogin=*/false, /*writes=*/false});
    // Neither procedure may be called before login, and neither writes.
    registry.add({QStringLiteral("AAAABEO"), common + figures, [](ProcedureCall &call) { return balanceProcedure(call, false); },
                  /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
