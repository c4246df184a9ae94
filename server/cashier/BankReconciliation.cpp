// Reconciling a bank journal with the bank's statement (银行对账): the rows of either side
// with their marks, the marks themselves, and what follows from them: the balance
// reconciliation statement (余额调节表) and the openings' outstanding items (未达账).
//
// A mark is pending in BankCheckPending until its cashier saves: one row a line, so a line
// is never marked twice, also by two cashiers at once; another cashier's pending mark shows
// as held ("待"), never as reconciled. Saving turns the session's pending marks into saved
// reconciliations (IsCheck 1, CheckDate, '自' or '手') when they balance crosswise on each
// subject: what the company took in, the bank paid out, and the other way round. Each keeps
// its pair (CheckPair): an automatic match's journal entry and statement line, or a
// subject's hand ticks saved together; a line is outstanding at a day while a line of the
// other side of its pair came after it.

#include "CashierBooks.h"

#include "Catalogue.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"
#include "SetParameters.h"

#include <QHash>

namespace server::cashier {

namespace {

using namespace resultcode;

const QString kHeldMark = QStringLiteral("待");   // pending in another cashier's session
const QString kSavedMark = QStringLiteral("已");  // reconciled, with no mark of its own kept

// The session a pending mark belongs to: its operator on its connection.
QString markOwner(const Session &session)
{
    return session.operatorId() + u'@' + session.peer();
}

// (kind 1 journal / 2 statement, subjects' comma text, with reconciled rows 0/1; var result):
// the rows of the subjects on "QueryProvider" in date and serial order, the order matching
// visits them; opening items first as they lie before the start.
void prepareBankJournalRows(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const Journal *j = journal(args.integer("Kind"));
    const bool valid = j && j->bank();
    if (!valid)
        j = journal(1);
    QVariantList binds{kSavedMark, markOwner(session), kHeldMark};
    QString where = valid ? inSubjects(QStringLiteral("d.AccountID"), subjectIds(args.text("SubjectIDs")), binds)
                          : QStringLiteral("1 = 0");
    if (args.integer("WithChecked") == 0)
        where += QStringLiteral(" AND d.IsCheck = 0");
    wire::DataPacket rows = db.query(
        QStringLiteral("SELECT d.%1 AS DailyAcntID, "
                       "CASE WHEN d.IsCheck = 1 THEN coalesce(nullif(d.IsAutoCheck, ''), ?) "
                       "WHEN p.Owner = ? THEN p.Mark WHEN p.Owner IS NOT NULL THEN ? ELSE '' END AS IsAutoCheck, "
                       "d.IsCheck, CASE WHEN d.IsCheck = 1 THEN d.CheckDate ELSE '' END AS CheckDate, d.SettlementDate, "
                       "coalesce(s.LongName, d.SettlementType) AS SettlementType, d.SettlementNo, d.Summary, d.DebitTotal, "
                       "d.LendTotal FROM %2 d LEFT JOIN BankCheckPending p ON p.Kind = %3 AND p.DailyAcntID = d.%1 "
                       "LEFT JOIN AAAAAIK s ON s.SelfID = d.SettlementType WHERE %4 "
                       "ORDER BY d.Period, d.KeepAcntDate, d.SerialNo, d.%1")
            .arg(j->idColumn, j->table)
            .arg(j->kind)
            .arg(where),
        binds);
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(valid ? kDone : kFailed));
}

// Whether the session's pending marks agree on each subject: the journal's debits with the
// statement's credits and its credits with the statement's debits.
bool pendingBalances(const Database &db, const QString &owner)
{
    const wire::DataPacket sums = db.query(
        QStringLiteral("SELECT AccountID, sum(JD), sum(JC), sum(SD), sum(SC) FROM ("
                       "SELECT d.AccountID, d.DebitTotal AS JD, d.LendTotal AS JC, 0 AS SD, 0 AS SC FROM AAAAAHU d "
                       "JOIN BankCheckPending p ON p.Kind = 1 AND p.DailyAcntID = d.BankDailyAcntID WHERE p.Owner = ? "
                       "UNION ALL SELECT d.AccountID, 0, 0, d.DebitTotal, d.LendTotal FROM AAAAAHT d "
                       "JOIN BankCheckPending p ON p.Kind = 2 AND p.DailyAcntID = d.BankCheckBillID WHERE p.Owner = ?"
                       ") m GROUP BY AccountID"),
        {owner, owner});
    for (const QVariantList &s : sums.rows) {
        const auto amount = [&](int i) { return exactValue(s[i], Decimal::kMoneyScale); };
        if (amount(1) != amount(4) || amount(2) != amount(3))
            return false;
    }
    return true;
}

int markRow(const Session &session, const Journal &j, qint64 id, bool automatic)
{
    const Database &db = session.database();
    const wire::DataPacket row = db.query(QStringLiteral("SELECT IsCheck FROM %1 WHERE %2 = ?").arg(j.table, j.idColumn), {id});
    if (row.rows.isEmpty())
        return kNotFound;
    if (row.rows[0][0].toInt() != 0)
        return kFailed;   // already reconciled
    if (!db.query(QStringLiteral("SELECT 1 FROM BankCheckPending WHERE Kind = ? AND DailyAcntID = ?"), {j.kind, id}).rows.isEmpty())
        return kExists;   // marked in this or another session
    const QString owner = markOwner(session);
    // An automatic statement mark completes the session's last journal match still alone;
    // a journal mark starts a match.
    qint64 pair = 0;
    if (automatic && j.kind == 2)
        pair = db.query(QStringLiteral("SELECT coalesce(max(Pair), 0) FROM BankCheckPending p WHERE Owner = ? AND Kind = 1 "
                                       "AND Pair > 0 AND NOT EXISTS (SELECT 1 FROM BankCheckPending s WHERE s.Owner = p.Owner "
                                       "AND s.Kind = 2 AND s.Pair = p.Pair)"),
                        {owner})
                   .rows.value(0)
                   .value(0)
                   .toLongLong();
    if (automatic && pair == 0)
        pair = db.query(QStringLiteral("SELECT coalesce(max(Pair), 0) + 1 FROM BankCheckPending WHERE Owner = ?"), {owner})
                   .rows.value(0)
                   .value(0)
                   .toLongLong();
    ServerWrite serverRows(db);
    db.execute(QStringLiteral("INSERT INTO BankCheckPending (Kind, DailyAcntID, Mark, OperatorID, Owner, Pair) VALUES (?, ?, ?, ?, ?, ?)"),
               {j.kind, id, automatic ? QStringLiteral("自") : QStringLiteral("√"), session.operatorId(), owner, pair});
    return kDone;
}

int saveMarks(const Session &session, const QString &date)
{
    const Database &db = session.database();
    const QString owner = markOwner(session);
    if (!isDay(date))
        return kCashierBadDate;
    if (!pendingBalances(db, owner))
        return kUnbalanced;
    // Pairs are numbered on from the highest saved: an automatic match each, the hand ticks
    // of a subject together.
    qint64 next = db.query(QStringLiteral("SELECT max(n) FROM (SELECT coalesce(max(CheckPair), 0) AS n FROM AAAAAHU "
                                          "UNION ALL SELECT coalesce(max(CheckPair), 0) FROM AAAAAHT) m"))
                      .rows.value(0)
                      .value(0)
                      .toLongLong();
    const wire::DataPacket marks = db.query(
        QStringLiteral("SELECT p.Kind, p.DailyAcntID, p.Mark, p.Pair, coalesce(u.AccountID, t.AccountID) FROM BankCheckPending p "
                       "LEFT JOIN AAAAAHU u ON p.Kind = 1 AND u.BankDailyAcntID = p.DailyAcntID "
                       "LEFT JOIN AAAAAHT t ON p.Kind = 2 AND t.BankCheckBillID = p.DailyAcntID "
                       "WHERE p.Owner = ? ORDER BY p.Pair, p.Kind, p.DailyAcntID"),
        {owner});
    QHash<QString, qint64> pairs;
    ServerWrite serverRows(db);
    for (const QVariantList &m : marks.rows) {
        const Journal &j = *journal(m[0].toInt());
        const bool automatic = m[2].toString() == QStringLiteral("自");
        const QString key = automatic ? QStringLiteral("a%1").arg(m[3].toLongLong()) : u'h' + m[4].toString();
        if (!pairs.contains(key))
            pairs.insert(key, ++next);
        db.execute(QStringLiteral("UPDATE %1 SET IsCheck = 1, CheckDate = ?, IsAutoCheck = ?, CheckPair = ? WHERE %2 = ? AND IsCheck = 0")
                       .arg(j.table, j.idColumn),
                   {date, automatic ? QStringLiteral("自") : QStringLiteral("手"), pairs.value(key), m[1]});
    }
    db.execute(QStringLiteral("DELETE FROM BankCheckPending WHERE Owner = ?"), {owner});
    return kDone;
}

int cancelReconciliations(const Database &db, const QString &start, const QString &end)
{
    if (!isDay(start) || !isDay(end))
        return kCashierBadDate;
    ServerWrite serverRows(db);
    qint64 cancelled = 0;
    for (const int kind : {1, 2})
        cancelled += db.execute(QStringLiteral("UPDATE %1 SET IsCheck = 0, CheckDate = '', IsAutoCheck = '', CheckPair = 0 "
                                               "WHERE IsCheck = 1 AND CheckDate >= ? AND CheckDate <= ?")
                                    .arg(journal(kind)->table),
                                {start, end});
    return cancelled > 0 ? kDone : kNotFound;
}

// (mode, state, automatic, id, date, end date; var result): mode 1 or 2 marks (state 3) a
// journal entry or statement line as pending, automatic ('自') or ticked by hand ('√'), or
// takes a hand tick back (state 0); mode 3 saves (state 1) the session's pending marks as
// reconciled on the date, or drops (0) the pending marks of the session's operator, also
// those a window closed unsaved left; mode 4 cancels the saved reconciliations dated in the
// range. 0 done; kNotFound no such line (or nothing to cancel), kFailed a line reconciled
// already, kExists a line marked already, kUnbalanced pending marks that do not agree,
// kCashierBadDate, kCashierNotStarted.
void bankReconciliationRequest(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 mode = args.integer("Mode");
    const qint64 state = args.integer("State");
    int result = kFailed;
    if (!SetParameters(db).cashierStarted()) {
        result = kCashierNotStarted;
    } else if (mode == 1 || mode == 2) {
        const Journal &j = *journal(mode);
        const qint64 id = args.integer("DailyAcntID");
        if (state == 3) {
            result = markRow(session, j, id, args.integer("Auto") == 1);
        } else if (state == 0) {
            ServerWrite serverRows(db);
            result = db.execute(QStringLiteral("DELETE FROM BankCheckPending WHERE Kind = ? AND DailyAcntID = ? AND Owner = ? "
                                               "AND Mark = '√'"),
                                {j.kind, id, markOwner(session)})
                             > 0
                         ? kDone
                         : kNotFound;
        }
    } else if (mode == 3 && state == 1) {
        result = saveMarks(session, args.text("Date").trimmed());
    } else if (mode == 3 && state == 0) {
        ServerWrite serverRows(db);
        db.execute(QStringLiteral("DELETE FROM BankCheckPending WHERE OperatorID = ?"), {session.operatorId()});
        result = kDone;
    } else if (mode == 4) {
        result = cancelReconciliations(db, args.text("Date").trimmed(), args.text("EndDate").trimmed());
    }
    args.setRef("Result", qint64(result));
}

// The outstanding items at the end of a day: lines of the subjects dated by then (opening
// items always) that are not reconciled, or whose pair has a line of the other side dated
// after the day.
QString outstanding(const Journal &j)
{
    const Journal &other = *journal(j.kind == 1 ? 2 : 1);
    return QStringLiteral("FROM %1 d WHERE %3 AND (d.Period = 0 OR d.KeepAcntDate <= ?) AND (d.IsCheck = 0 OR (d.CheckPair <> 0 "
                          "AND EXISTS (SELECT 1 FROM %2 o WHERE o.CheckPair = d.CheckPair AND o.Period > 0 AND o.KeepAcntDate > ?)))")
        .arg(j.table, other.table, QStringLiteral("%1"));
}

struct ItemLine {
    QString text;
    Decimal amount;
};

// The outstanding items of one side in one direction (DebitTotal or LendTotal), one line each.
QList<ItemLine> itemLines(const Database &db, const Journal &j, const QStringList &subjects, const QString &amount,
                          const QString &end)
{
    QVariantList binds;
    const QString where = inSubjects(QStringLiteral("d.AccountID"), subjects, binds);
    binds << end << end;
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT d.KeepAcntDate, d.Summary, d.%1 ").arg(amount) + outstanding(j).arg(where)
            + QStringLiteral(" AND d.%1 <> 0 ORDER BY d.KeepAcntDate, d.SerialNo").arg(amount),
        binds);
    QList<ItemLine> lines;
    for (const QVariantList &r : rows.rows)
        lines.append({QStringLiteral("  %1 %2").arg(r[0].toString(), r[1].toString()), exactValue(r[2], Decimal::kMoneyScale)});
    return lines;
}

Decimal total(const QList<ItemLine> &lines)
{
    Decimal sum(0, Decimal::kMoneyScale);
    for (const ItemLine &l : lines)
        sum = sum + l.amount;
    return sum;
}

// (subjects' comma text, end date; var result): the balance reconciliation statement on
// "QueryProvider": the company's (bank journal's) and the bank's (statement's) balance at the
// end of the day, each with the other side's outstanding items added and taken off, one line
// an item, and the adjusted balances on the last row. When everything reconciled was
// reconciled in agreeing pairs and the openings agreed, the two agree.
void prepareBankBalanceAdjust(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const QStringList subjects = subjectIds(args.text("SubjectIDs"));
    const QString end = args.text("EndDate").trimmed();
    const Journal &journalSide = *journal(1);
    const Journal &statementSide = *journal(2);
    wire::DataPacket rows;
    rows.fields = {{QStringLiteral("CoItem"), wire::FieldType::Text, 0},
                   {QStringLiteral("CoTotal"), wire::FieldType::Decimal, Decimal::kMoneyScale},
                   {QStringLiteral("BankItem"), wire::FieldType::Text, 0},
                   {QStringLiteral("BankTotal"), wire::FieldType::Decimal, Decimal::kMoneyScale}};
    if (!isDay(end)) {
        session.leaveRows(kQueryProvider, std::move(rows));
        args.setRef("Result", qint64(kCashierBadDate));
        return;
    }
    const auto add = [&](const QString &co, const std::optional<Decimal> &coTotal, const QString &bank,
                         const std::optional<Decimal> &bankTotal) {
        rows.rows.append(QVariantList{co, coTotal ? QVariant::fromValue(*coTotal) : QVariant(), bank,
                                      bankTotal ? QVariant::fromValue(*bankTotal) : QVariant()});
    };
    const auto addItems = [&](const QList<ItemLine> &co, const QList<ItemLine> &bank) {
        for (qsizetype i = 0; i < std::max(co.size(), bank.size()); ++i)
            add(co.value(i).text, i < co.size() ? std::optional(co[i].amount) : std::nullopt, bank.value(i).text,
                i < bank.size() ? std::optional(bank[i].amount) : std::nullopt);
    };
    QVariantList binds;
    const QString named = inSubjects(QStringLiteral("AccountID"), subjects, binds);
    const Decimal book = journalBalanceOf(db, journalSide, named, binds, end);
    const Decimal bank = journalBalanceOf(db, statementSide, named, binds, end);
    // What the bank has booked and the company not: the statement's open lines; and the
    // other way round. The statement's credit is money into the account.
    const QList<ItemLine> bankIn = itemLines(db, statementSide, subjects, QStringLiteral("LendTotal"), end);
    const QList<ItemLine> bankOut = itemLines(db, statementSide, subjects, QStringLiteral("DebitTotal"), end);
    const QList<ItemLine> companyIn = itemLines(db, journalSide, subjects, QStringLiteral("DebitTotal"), end);
    const QList<ItemLine> companyOut = itemLines(db, journalSide, subjects, QStringLiteral("LendTotal"), end);
    add(QStringLiteral("银行日记账余额"), book, QStringLiteral("银行对账单余额"), bank);
    add(QStringLiteral("加：银收企未收"), total(bankIn), QStringLiteral("加：企收银未收"), total(companyIn));
    addItems(bankIn, companyIn);
    add(QStringLiteral("减：银付企未付"), total(bankOut), QStringLiteral("减：企付银未付"), total(companyOut));
    addItems(bankOut, companyOut);
    add(QStringLiteral("调整后余额"), book + total(bankIn) - total(bankOut), QStringLiteral("调整后余额"),
        bank + total(companyIn) - total(companyOut));
    session.leaveRows(kQueryProvider, std::move(rows));
    args.setRef("Result", qint64(kDone));
}

// (kind 1 journal / 2 statement, subject; var balance; var result): the opening balance.
void getInitialBankBalance(Session &session, OperationArgs &args)
{
    const qint64 kind = args.integer("Kind");
    const Decimal balance =
        moneySum(session.database(), QStringLiteral("SELECT coalesce(sum(DebitTotal), 0) FROM AAAAAHV WHERE Kind = ? AND AccountID = ?"),
                 {kind, args.text("SubjectID").trimmed()});
    args.setRef("Balance", QVariant::fromValue(balance));
    args.setRef("Result", qint64(kind == 1 || kind == 2 ? kDone : kFailed));
}

// (kind, subject; var first; var second; var result): the opening items that adjust a side:
// for the journal (1) the statement's items the company has not booked, received and paid
// (银收企未收, 银付企未付); for the statement (2) the journal's items the bank has not
// booked (企收银未收, 企付银未付).
void getInitialBankAdjust(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 kind = args.integer("Kind");
    const QString subject = args.text("SubjectID").trimmed();
    const Journal &other = *journal(kind == 1 ? 2 : 1);
    const QString in = kind == 1 ? QStringLiteral("LendTotal") : QStringLiteral("DebitTotal");
    const QString out = kind == 1 ? QStringLiteral("DebitTotal") : QStringLiteral("LendTotal");
    const auto sum = [&](const QString &column) {
        return moneySum(db, QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE Period = 0 AND AccountID = ?").arg(column, other.table),
                        {subject});
    };
    args.setRef("First", QVariant::fromValue(sum(in)));
    args.setRef("Second", QVariant::fromValue(sum(out)));
    args.setRef("Result", qint64(kind == 1 || kind == 2 ? kDone : kFailed));
}

} // namespace

void registerBankReconciliation(Catalogue &catalogue)
{
    OperationRegistry &operations = catalogue.operations;
    operations.add(QStringLiteral("PrepareBankJournalRows"), prepareBankJournalRows,
                   {false, TransactionKind::Read, kBankReconciliationRight});
    operations.add(QStringLiteral("BankReconciliationRequest"), bankReconciliationRequest,
                   {false, TransactionKind::Write, kBankReconciliationRight});
    operations.add(QStringLiteral("PrepareBankBalanceAdjust"), prepareBankBalanceAdjust,
                   {false, TransactionKind::Read, kBalanceAdjustRight});
    operations.add(QStringLiteral("GetInitialBankBalance"), getInitialBankBalance,
                   {false, TransactionKind::Read, rights::kBankOpenings});
    operations.add(QStringLiteral("GetInitialBankAdjust"), getInitialBankAdjust,
                   {false, TransactionKind::Read, rights::kBankOpenings});
}

} // namespace server::cashier
