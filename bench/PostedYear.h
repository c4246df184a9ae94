#pragma once
// A posted year of vouchers filled straight into an account set's database, fast, on either
// engine: the large sets of the books' and the backup's benchmarks. Header-only: each
// benchmark is its own program.

#include "BenchFill.h"
#include "CashFlowRows.h"
#include "Database.h"

#include <QString>

// A date of 2026 in period, day (whole-number expressions) as "2026-MM-DD", in SQL both
// engines take. The parentheses matter: SQLite's || binds tighter than arithmetic,
// PostgreSQL's looser.
inline QString dateOf(const QString &period, const QString &day)
{
    return QStringLiteral("'2026-' || CASE WHEN (%1) < 10 THEN '0' ELSE '' END || (%1) || '-' || "
                          "CASE WHEN (%2) < 10 THEN '0' ELSE '' END || (%2)")
        .arg(period, day);
}

// The chart's first two leaves (lines are posted to leaves), which the fill loads most.
struct PostedYear {
    QString subject, bank;
};

// lines posted lines in four-line vouchers over 2026: a fifth of them on the subject over the
// year, bankLines on the bank in period 3, the rest spread over the leaves; posted into the
// period balance table and the cash-flow rows as posting does. One script for both engines: only the numbers'
// source and money's form differ.
inline PostedYear fillPostedYear(server::Database &db, int lines, int bankLines)
{
    server::ServerWrite serverRows(db);
    const wire::DataPacket leaves = db.query(QStringLiteral(
        "SELECT SelfID FROM AAAAAGE s WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = "
        "s.SelfID) ORDER BY SelfID LIMIT 2"));
    const PostedYear year{leaves.rows[0][0].toString(), leaves.rows[1][0].toString()};
    const QString vouchers = QString::number(lines / 4);
    const QString period = QStringLiteral("(i - 1) * 12 / %1 + 1").arg(vouchers);
    const QString linePeriod = QStringLiteral("(i / 4) * 12 / %1 + 1").arg(vouchers);
    db.executeScript(
        QStringLiteral(
            "CREATE TEMP TABLE leaf AS SELECT row_number() OVER (ORDER BY SelfID) - 1 AS n, SelfID FROM AAAAAGE s "
            "WHERE length(SelfID) > 5 AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID);"
            "%1 INSERT INTO AAAAAHR (BillID, \"DATE\", Period, COUNTTYPE, VoucherNo, Draft, AuditingMan, CHECKE, ACCOUNTE) "
            "SELECT i, %2, %3, 1, i, 2, '00000', '00002', '00002' FROM v;")
            .arg(numberRows(db, QStringLiteral("v"), 1, lines / 4), dateOf(period, QStringLiteral("i % 28 + 1")), period));
    db.executeScript(
        QStringLiteral(
            "%1 INSERT INTO AAAAAHO (BillID, Period, \"DATE\", AccountID, COMMENT, DEBITTOTAL, LENDTOTAL) "
            "SELECT i / 4 + 1, %2, %3, CASE WHEN i % 5 = 0 THEN '%4' ELSE leaf.SelfID END, '摘要', %5, %6 "
            "FROM l JOIN leaf ON leaf.n = (i * 7919) % (SELECT count(*) FROM leaf) ORDER BY i;")
            .arg(numberRows(db, QStringLiteral("l"), 0, lines - 1), linePeriod,
                 dateOf(linePeriod, QStringLiteral("(i / 4 + 1) % 28 + 1")), year.subject,
                 moneyOfUnits(db, QStringLiteral("CASE WHEN i % 2 = 0 THEN 1234500 + i ELSE 0 END")),
                 moneyOfUnits(db, QStringLiteral("CASE WHEN i % 2 = 1 THEN 1234500 + i - 1 ELSE 0 END"))));
    db.executeScript(
        QStringLiteral(
            "UPDATE AAAAAHO SET AccountID = '%1' WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO WHERE Period = 3 "
            "AND AccountID <> '%2' LIMIT %3);"
            "INSERT INTO PeriodBalance (AccountID, DeptID, PersonID, ClientID, ItemsID, Period, Debit, Credit) "
            "SELECT AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period, sum(DEBITTOTAL), sum(LENDTOTAL) "
            "FROM AAAAAHO GROUP BY AccountID, PROJECTID, PersonID, ClientID, ItemsID, Period;"
            "UPDATE AAAAAHJ SET Value = '12' WHERE Name = 'period';"
            "DROP TABLE leaf;")
            .arg(year.bank, year.subject)
            .arg(bankLines));
    server::rebuildCashFlowRows(db);
    // The planner's statistics, as autovacuum would gather them soon after such a load.
    if (db.engine() == server::Database::Engine::PostgreSQL)
        db.executeScript(QStringLiteral("ANALYZE"));
    return year;
}
