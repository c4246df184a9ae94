/*
 * Drives a running server over the wire client for tests: logging in, running SQL and stored
 * procedures, and reading parameters and cells back. On top of these calls it builds a
 * reproducible set of vouchers. prepareSeededSubjects marks five chart leaves with auxiliary
 * checks through plain SQL and collects the ids that lines may pick, and it must run before the
 * books are opened. saveSeededVouchers draws every choice from one QRandomGenerator seeded by the
 * plan and saves each balanced voucher through the maker's client as head, lines and finish. It
 * then audits and posts a share of them, period by period.
 */
#include "SeededVouchers.h"

#include <QMap>
#include <QRandomGenerator>

namespace seeded {

namespace {

// fromValue keeps the Decimal type inside the variant, which is the same type that exact() checks
// for when reading values back.
QVariant money(const Decimal &d)
{
    return QVariant::fromValue(d);
}

// Executes without rows and keeps only the parameters after the call; callers read the first of
// them as the procedure's return code.
QList<wire::Param> runProcedure(wire::WireClient &client, const QString &name, const QVariantMap &values)
{
    return callProcedure(client, name, values).params;
}

// Callers pass Mode "O" on the auditor's client and "P" on the maker's; dates, operator and flag
// are sent empty, and a negative Result is treated as a refusal.
int setState(wire::WireClient &client, const QString &mode, qint64 id)
{
    const wire::OperationCall call = client.invoke(QStringLiteral("SetVoucherState"), {{"Mode", mode},
                                                                                       {"BillID", id},
                                                                                       {"FirstDate", QString()},
                                                                                       {"LastDate", QString()},
                                                                                       {"OperatorID", QString()},
                                                                                       {"Flag", QString()}});
    return call.value("Result").toInt();
}

// A query that fails gives an empty packet from queryRows, and so an empty list here, just like a
// query matching nothing.
QStringList firstColumn(wire::WireClient &client, const QString &sql)
{
    QStringList ids;
    for (const QVariantList &row : queryRows(client, sql).rows)
        ids << row.value(0).toString();
    return ids;
}

// Amounts default to zero at scale 2 and the quantity to zero at scale 8; the text fields stay
// empty unless complete() fills them for the subject's kind.
struct Line {
    QString subject;
    Decimal debit{0, 2}, credit{0, 2};
    QString dept, person, client, items;
    Decimal quantity{0, 8};
    Decimal debitForeign{0, 2}, creditForeign{0, 2};
};

// Saves one voucher; the staged id that became the voucher's, or the failure's text.
qint64 saveVoucher(wire::WireClient &client, const QString &date, const QList<Line> &lines, QString &failure)
{
    // The head must be saved first: its id ties every line and the final FinishVoucher together,
    // and a non-positive id ends the save before any line is sent.
    const qint64 id = client.invoke(QStringLiteral("SaveVoucherHead"), {{"Date", date},
                                                                        {"KindCode", 1000},
                                                                        {"Remark", QStringLiteral("随机凭证")},
                                                                        {"CountType", 1},
                                                                        {"Attachments", 1}}).result().toLongLong();
    if (id <= 0) {
        failure = QStringLiteral("SaveVoucherHead %1 on %2").arg(id).arg(date);
        return 0;
    }
    // Counts lines from 1 for each line's comment text.
    int n = 0;
    for (const Line &l : lines) {
        const QList<wire::Param> p = runProcedure(
            client, QStringLiteral("AAAABFN"),
            {{QStringLiteral("@BillID"), id}, {QStringLiteral("@date"), date}, {QStringLiteral("@AccountID"), l.subject},
             {QStringLiteral("@ClientID"), l.client}, {QStringLiteral("@PersonID"), l.person},
             {QStringLiteral("@projectid"), l.dept}, {QStringLiteral("@ItemsID"), l.items},
             {QStringLiteral("@debittotal"), money(l.debit)},
             {QStringLiteral("@lendtotal"), money(l.credit)}, {QStringLiteral("@Quantity"), money(l.quantity)},
             {QStringLiteral("@comment"), QStringLiteral("随机第%1行").arg(++n)},
             {QStringLiteral("@DebitForeignTotal"), money(l.debitForeign)},
             {QStringLiteral("@LendForeignTotal"), money(l.creditForeign)}});
        // The first parameter after the call is the return value; a negative one skips the
        // remaining lines and FinishVoucher.
        const int code = p.value(0).value.toInt();
        if (code < 0) {
            failure = QStringLiteral("AAAABFN %1 on %2").arg(code).arg(l.subject);
            return 0;
        }
    }
    // Only after this call succeeds is the id returned as a saved voucher; on a refusal, the
    // server's Message goes into the failure text.
    const wire::OperationCall close = client.invoke(QStringLiteral("FinishVoucher"), {{"BillID", id}});
    const int result = close.result().toInt();
    if (result < 0) {
        failure = QStringLiteral("FinishVoucher %1: %2").arg(result).arg(close.value("Message").toString());
        return 0;
    }
    return id;
}

} // namespace

// Fetches the procedure's own parameter list from the server, so parameters absent from `values`
// keep whatever the server reported. The call then runs through getRecords or execute, and a
// missing packet becomes an empty one.
ProcedureAnswer callProcedure(wire::WireClient &client, const QString &name, const QVariantMap &values, bool withRows)
{
    const QVariant owner = wire::procedureOwnerData(name);
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), owner);
    // Matching is by exact key, so the map must spell names as the server does (for example
    // "@BillID"); keys the procedure lacks are ignored.
    for (wire::Param &p : params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    wire::Answer a = withRows ? client.getRecords(QStringLiteral("DataSetProvider"), owner, params)
                              : client.execute(QStringLiteral("DataSetProvider"), owner, params);
    return {a.params, a.packet.value_or(wire::DataPacket{})};
}

// The first match wins; an invalid QVariant means no parameter of that name.
QVariant paramValue(const QList<wire::Param> &params, const QString &name)
{
    for (const wire::Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return {};
}

// QList::value returns a default for an out-of-range index, so a missing row gives an invalid
// QVariant, just as a missing column does.
QVariant cell(const wire::DataPacket &packet, int row, const QString &column)
{
    for (qsizetype c = 0; c < packet.fields.size(); ++c)
        if (packet.fields[c].name.compare(column, Qt::CaseInsensitive) == 0)
            return packet.rows.value(row).value(c);
    return {};
}

bool logIn(wire::WireClient &client, quint16 port, const QString &accountSet, const QString &operatorId,
           const QString &password)
{
    // Only a loopback server is reached; a failed connect returns before any session step.
    if (!client.open(QStringLiteral("127.0.0.1"), port))
        return false;
    const auto result = [](const wire::OperationCall &call) { return call.value("Result").toInt(); };
    // The && chain runs product session, account set and operator check in that order and stops at
    // the first nonzero result.
    const bool ok = result(client.invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", QStringLiteral("CW")}})) == 0
                    && result(client.invoke(QStringLiteral("OpenAccountSet"),
                                            {{"DBName", accountSet},
                                                                                                                           {"ClientVersion", QStringLiteral("CW9.23")}})) == 0
                    && runProcedure(client, QStringLiteral("AAAABDT"),
                                    {{QStringLiteral("@szOperatorID"), operatorId}, {QStringLiteral("@szPassword"), password}})
                               .value(0)
                               .value.toInt()
                           == 0;
    if (!ok)
        client.close();
    return ok;
}

// A nonzero OpenQuery result returns an empty packet, so a failing SELECT looks the same as one
// with no rows.
wire::DataPacket queryRows(wire::WireClient &client, const QString &sql)
{
    const wire::OperationCall answered = client.invoke(QStringLiteral("OpenQuery"), {{"Sql", sql}});
    if (answered.value("Result").toInt() != 0)
        return {};
    return client.dataRequest(QStringLiteral("QueryProvider"));
}

int execSql(wire::WireClient &client, const QString &sql)
{
    const wire::OperationCall answered = client.invoke(QStringLiteral("ExecSql"), {{"Sql", sql}});
    return answered.value("Result").toInt();
}

// A Decimal variant is taken as it is; anything else is parsed from its trimmed text (" 12.50 "
// gives 12.50), and unparseable text gives a default Decimal.
Decimal exact(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return Decimal::parse(value.toString().trimmed()).value_or(Decimal());
}

SeededSubjects prepareSeededSubjects(wire::WireClient &admin)
{
    SeededSubjects s;
    // Leaves of the assets, liabilities, costs and expenses without any auxiliary item.
    const QStringList leaves = firstColumn(
        admin, QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE len(SelfID) > 5 AND Deleted = 0 AND CHECKDEP = 0 "
                              "AND CHECKETYPE = 0 AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 "
                              "AND CheckJtype = 0 AND CheckWaiBi = 0 AND CustomItemSelect NOT LIKE '%1%' "
                              "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID) ORDER BY SelfID"));
    // With fewer than 12 leaves, everything stays empty, and saveSeededVouchers then reports that
    // there are no subjects to book on.
    if (leaves.size() < 12)
        return s;
    // The marked five are spread over the chart; the rest stay plain.
    const auto take = [&](int at) { return leaves[at * leaves.size() / 6]; };
    s.byDepartment = take(1);
    s.byEmployee = take(2);
    s.byUnit = take(3);
    s.byQuantity = take(4);
    s.inForeign = take(5);
    // The plain list excludes the five marked leaves, so each marked leaf enters the generator's
    // pool only through its repeats.
    for (const QString &id : leaves)
        if (!QStringList{s.byDepartment, s.byEmployee, s.byUnit, s.byQuantity, s.inForeign}.contains(id))
            s.plain << id;
    // Currency 1 is inserted only when absent, because the foreign mark below refers to id 1.
    if (queryRows(admin, QStringLiteral("SELECT ForeignId FROM AAAAAGV WHERE ForeignId = 1")).rows.isEmpty())
        execSql(admin, QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat, deleted) VALUES (1, '美元', 'USD', '0')"));
    const auto mark = [&](const QString &id, const QString &set) {
        // The SET clause and the id are pasted into the statement text; the ids come from the
        // chart query above.
        execSql(admin, QStringLiteral("UPDATE AAAAAGE SET %1 WHERE SelfID = '%2'").arg(set, id));
    };
    mark(s.byDepartment, QStringLiteral("CHECKDEP = 1"));
    mark(s.byEmployee, QStringLiteral("CHECKETYPE = 1"));
    mark(s.byUnit, QStringLiteral("CHECKCLIENT = 1, CheckMtype = 1, CheckMtypeID = '00001'"));
    mark(s.byQuantity, QStringLiteral("CHECKQTY = 1, QTYUNIT = '件'"));
    mark(s.inForeign, QStringLiteral("CheckWaiBi = 1, CheckWaiBiID = 1, foreignRateID = 1"));
    // Only leaf rows other than '00000' are listed; projects are limited to the leaf children of
    // '00001'.
    s.departments = firstColumn(admin, QStringLiteral("SELECT SelfID FROM AAAAABS s WHERE SelfID <> '00000' AND NOT EXISTS "
                                                      "(SELECT 1 FROM AAAAABS c WHERE c.ParentID = s.SelfID) ORDER BY SelfID"));
    s.employees = firstColumn(admin, QStringLiteral("SELECT SelfID FROM AAAAADG s WHERE SelfID <> '00000' AND NOT EXISTS "
                                                    "(SELECT 1 FROM AAAAADG c WHERE c.ParentID = s.SelfID) ORDER BY SelfID"));
    s.units = firstColumn(admin, QStringLiteral("SELECT SelfID FROM AAAAABY s WHERE SelfID <> '00000' AND NOT EXISTS "
                                                "(SELECT 1 FROM AAAAABY c WHERE c.ParentID = s.SelfID) ORDER BY SelfID"));
    s.projects = firstColumn(admin, QStringLiteral("SELECT SelfID FROM AAAAAIJ s WHERE ParentID = '00001' AND NOT EXISTS "
                                                   "(SELECT 1 FROM AAAAAIJ c WHERE c.ParentID = s.SelfID) ORDER BY SelfID"));
    // Units 71250 at scale 4 give a rate of 7.1250, so a local 712.50 becomes 100.00 foreign in
    // complete().
    s.foreignRate = Decimal(71250, 4);
    return s;
}

SeededVouchers saveSeededVouchers(wire::WireClient &maker, wire::WireClient &auditor, const SeededSubjects &subjects,
                                  const SeedPlan &plan)
{
    SeededVouchers out;
    QRandomGenerator random(plan.seed);
    // Each marked leaf goes in three times and each plain leaf once; with 20 plain leaves and 5
    // marked ones, the pool holds 35 entries, and each marked leaf is drawn with a chance of 3 in
    // 35.
    QStringList pool = subjects.plain;
    for (const QString &marked : {subjects.byDepartment, subjects.byEmployee, subjects.byUnit, subjects.byQuantity,
                                  subjects.inForeign})
        if (!marked.isEmpty())
            pool << marked << marked << marked;   // marked subjects come up often
    if (pool.size() < 2 || plan.dates.isEmpty()) {
        out.failure = QStringLiteral("no subjects or dates to book on");
        return out;
    }
    // An empty list yields an empty id without drawing from the generator.
    const auto pick = [&](const QStringList &list) {
        return list.isEmpty() ? QString() : list[int(random.bounded(qsizetype(list.size())))];
    };
    // Fills what the line's subject needs, given its local amount on one side.
    const auto complete = [&](Line &l, const Decimal &amount, bool debit) {
        (debit ? l.debit : l.credit) = amount;
        if (l.subject == subjects.byDepartment)
            l.dept = pick(subjects.departments);
        if (l.subject == subjects.byEmployee)
            l.person = pick(subjects.employees);
        if (l.subject == subjects.byUnit) {
            l.client = pick(subjects.units);
            // The project follows the unit, so that the random choices stay those of a set
            // without projects.
            if (!subjects.projects.isEmpty())
                l.items = subjects.projects[subjects.units.indexOf(l.client) % subjects.projects.size()];
        }
        if (l.subject == subjects.byQuantity)
            l.quantity = Decimal(qint64(1 + random.bounded(500000)) * (amount.units() < 0 ? -1 : 1), 3).rescaled(8);
        if (l.subject == subjects.inForeign)
            (debit ? l.debitForeign : l.creditForeign) =
                Decimal::divide(amount, subjects.foreignRate, 2, false);
    };

    QMap<QString, QList<qint64>> toPostByDate;
    for (int v = 0; v < plan.vouchers; ++v) {
        const QString date = pick(plan.dates);
        const bool red = int(random.bounded(100)) < plan.redPercent;
        // Two to six lines per voucher; the last one balances the others.
        const int count = 2 + int(random.bounded(5));
        QList<Line> lines;
        qint64 net = 0;   // debit minus credit, in cents
        for (int i = 0; i < count - 1; ++i) {
            Line l;
            l.subject = pick(pool);
            // From 0.01 to 50000.00, negated for a red voucher.
            const qint64 cents = (1 + qint64(random.bounded(5000000))) * (red ? -1 : 1);
            const bool debit = random.bounded(2) == 0;
            complete(l, Decimal(cents, 2), debit);
            net += debit ? cents : -cents;
            lines << l;
        }
        // A zero net leaves nothing for a balancing line, so the voucher is dropped and fewer than
        // plan.vouchers may be saved.
        if (net == 0)
            continue;
        Line last;
        last.subject = pick(pool);
        // The balancing line takes the side that keeps a red voucher red.
        const bool debit = red ? net > 0 : net < 0;
        complete(last, Decimal(debit ? -net : net, 2), debit);
        lines << last;
        // A failure leaves out.failure set and returns the vouchers saved so far.
        const qint64 id = saveVoucher(maker, date, lines, out.failure);
        if (id == 0)
            return out;
        out.saved << id;
        // This draw follows the save, so posting choices stay in the same sequence as the
        // vouchers.
        if (int(random.bounded(100)) < plan.postedPercent)
            toPostByDate[date] << id;
    }

    // Posting goes period by period, each made current first.
    QMap<int, QList<qint64>> toPost;
    // Each voucher's period is read from AAAAAHR; a voucher without a row lands in period 0.
    for (auto it = toPostByDate.cbegin(); it != toPostByDate.cend(); ++it)
        for (qint64 id : it.value()) {
            const wire::DataPacket p =
                queryRows(maker, QStringLiteral("SELECT Period FROM AAAAAHR WHERE BillID = %1").arg(id));
            toPost[p.rows.value(0).value(0).toInt()] << id;
        }
    // QMap iterates keys ascending, so periods are made current in ascending order, as SeedPlan
    // promises.
    for (auto it = toPost.cbegin(); it != toPost.cend(); ++it) {
        if (plan.makePeriodCurrent)
            plan.makePeriodCurrent(it.key());
        for (qint64 id : it.value()) {
            // Audited by the second operator first; posting runs only when the audit returned a
            // non-negative code, and either negative code stops the run.
            const int audited = setState(auditor, QStringLiteral("O"), id);
            const int posted = audited < 0 ? audited : setState(maker, QStringLiteral("P"), id);
            if (posted < 0) {
                out.failure = QStringLiteral("voucher %1 not posted: %2").arg(id).arg(posted);
                return out;
            }
            out.posted << id;
        }
    }
    return out;
}

} // namespace seeded
