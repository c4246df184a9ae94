// The query plans of the common book queries on an account set's own schema: each finds
// its rows through an index instead of reading the voucher tables whole, and client
// T-SQL gets the same plans through the columns' own collation.

#include "DataFolder.h"
#include "Database.h"
#include "SubjectBalance.h"
#include "Translator.h"
#include "TsqlEngine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QueryPlans : public ::testing::Test {
protected:
    // Each test gets a new Books.db. tsql::install and upgradeSchema run before any plan is read,
    // and the expected index names only exist once upgradeSchema has created them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath(QStringLiteral("Books.db")), true);
        tsql::install(db);
        server::upgradeSchema(db, QStringLiteral("accountset"));
    }

    // Runs EXPLAIN QUERY PLAN with the same binds as the query. Column 3 of each plan row is
    // SQLite's detail text, for example "SEARCH AAAAAHO USING INDEX AAAAAHO_Bill (BillID=?)". The
    // steps are joined with "; ".
    QString plan(const QString &sql, const QVariantList &binds = {}) const
    {
        QStringList steps;
        for (const QVariantList &row : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds).rows)
            steps << row.value(3).toString();
        // whether the index also covers the columns read is not what is checked
        return steps.join(QStringLiteral("; ")).replace(QLatin1String("COVERING INDEX"), QLatin1String("INDEX"));
    }

    // Returns an empty string unless the T-SQL becomes exactly one statement, and the caller's
    // ASSERT then stops that case.
    QString translated(const char *tsqlText) const
    {
        const std::vector<tsql::Statement> statements = tsql::translate(QString::fromUtf8(tsqlText));
        return statements.size() == 1 ? QString::fromUtf8(statements.front().sql) : QString();
    }

    // dir is declared before db, so db is destroyed first and the database is closed before the
    // temporary folder is removed.
    QTemporaryDir dir;
    server::Database db;
};

struct PlanCase {
    const char *what;
    QString sql;
    QVariantList binds;
    const char *expected;   // a step of the plan
};

TEST_F(QueryPlans, BookQueriesSearchTheirIndexes)
{
    QVariantList balanceBinds, unpostedBinds;
    // underSubject appends a condition for everything under the subject and pushes its own binds.
    // The expected plan shows it as an index range (AccountID>? AND AccountID<?) rather than a
    // per-row test.
    const QString balances = QStringLiteral("SELECT sum(Debit), sum(Credit) FROM PeriodBalance WHERE 1")
                             + server::underSubject(QStringLiteral("AccountID"), QStringLiteral("10020"), balanceBinds)
                             + QStringLiteral(" AND Period <= ?");
    // The period is bound after underSubject's binds, because its "?" comes after the subject
    // condition in the text.
    balanceBinds << 3;
    const QString unposted = QStringLiteral("SELECT sum(l.DEBITTOTAL) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                                            "WHERE h.Draft = 2 AND h.ACCOUNTE = ''")
                             + server::underSubject(QStringLiteral("l.AccountID"), QStringLiteral("1002"), unpostedBinds)
                             + QStringLiteral(" AND l.Period <= ?");
    unpostedBinds << 3;
    // SQLite prints range bounds as > and < whatever the operator. So "Period <= ?" shows as
    // "Period<?" and BETWEEN as "DATE>? AND DATE<?".
    const PlanCase cases[] = {
        {"lines of a subject in a period",
         QStringLiteral("SELECT h.BillID FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID "
                        "WHERE l.AccountID = ? AND h.Period = ? AND h.Draft = 2 GROUP BY h.BillID"),
         {QStringLiteral("10020001"), 3}, "SEARCH l USING INDEX AAAAAHO_SubjectDate (AccountID=?)"},
        {"lines of a subject up to a period",
         QStringLiteral("SELECT sum(DEBITTOTAL) FROM AAAAAHO WHERE AccountID = ? AND Period <= ?"),
         {QStringLiteral("10020001"), 3}, "SEARCH AAAAAHO USING INDEX AAAAAHO_Subject (AccountID=? AND Period<?)"},
        {"lines by date", QStringLiteral("SELECT BillSerial FROM AAAAAHO WHERE \"DATE\" BETWEEN ? AND ?"),
         {QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")}, "SEARCH AAAAAHO USING INDEX AAAAAHO_Date (DATE>? AND DATE<?)"},
        {"vouchers by date", QStringLiteral("SELECT BillID FROM AAAAAHR WHERE \"DATE\" = ?"), {QStringLiteral("2026-01-05")},
         "SEARCH AAAAAHR USING INDEX AAAAAHR_Date (DATE=?)"},
        {"vouchers by type and number", QStringLiteral("SELECT BillID FROM AAAAAHR WHERE COUNTTYPE = ? AND VoucherNo = ?"),
         {1, 12}, "SEARCH AAAAAHR USING INDEX AAAAAHR_Type (COUNTTYPE=? AND VoucherNo=?)"},
        {"last number of a type in a period",
         QStringLiteral("SELECT coalesce(max(VoucherNo), 0) FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND COUNTTYPE = ?"),
         {3, 1}, "SEARCH AAAAAHR USING INDEX AAAAAHR_Number (Period=? AND COUNTTYPE=?)"},
        {"lines of a voucher", QStringLiteral("SELECT BillSerial FROM AAAAAHO WHERE BillID = ? ORDER BY BillSerial"), {7},
         "SEARCH AAAAAHO USING INDEX AAAAAHO_Bill (BillID=?)"},
        {"posted balances under a subject", balances, balanceBinds,
         "SEARCH PeriodBalance USING INDEX sqlite_autoindex_PeriodBalance_1 (AccountID>? AND AccountID<?)"},
        {"unposted lines under a subject", unposted, unpostedBinds,
         "SEARCH l USING INDEX AAAAAHO_SubjectDate (AccountID>? AND AccountID<?)"},
        {"posted lines of a period up to a day, by subject",
         QStringLiteral("SELECT l.AccountID, sum(l.DEBITTOTAL) FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID "
                        "WHERE h.Draft = 2 AND h.ACCOUNTE <> '' AND l.Period = ? AND h.Period = ? AND h.\"DATE\" <= ? "
                        "GROUP BY l.AccountID"),
         {3, 3, QStringLiteral("2026-03-14")}, "SEARCH h USING INDEX AAAAAHR_Number (Period=?)"},
        {"opening items of a bank journal's subject",
         QStringLiteral("SELECT coalesce(sum(LendTotal), 0) FROM AAAAAHU WHERE Period = 0 AND AccountID = ?"),
         {QStringLiteral("10020001")}, "SEARCH AAAAAHU USING INDEX AAAAAHU_Period (AccountID=? AND Period=?)"},
        {"opening items of a bank statement's subject",
         QStringLiteral("SELECT coalesce(sum(DebitTotal), 0) FROM AAAAAHT WHERE Period = 0 AND AccountID = ?"),
         {QStringLiteral("10020001")}, "SEARCH AAAAAHT USING INDEX AAAAAHT_Period (AccountID=? AND Period=?)"},
    };
    for (const PlanCase &c : cases) {
        const QString steps = plan(c.sql, c.binds);
        EXPECT_TRUE(steps.contains(QLatin1String(c.expected))) << c.what << ": " << steps.toStdString();
        // Apart from the expected step, none of the large tables may be read whole. "SCAN l"
        // covers the line table under its join alias.
        EXPECT_FALSE(steps.contains(QLatin1String("SCAN AAAAAHO")) || steps.contains(QLatin1String("SCAN l"))
                     || steps.contains(QLatin1String("SCAN AAAAAHR")) || steps.contains(QLatin1String("SCAN PeriodBalance")))
            << c.what << ": " << steps.toStdString();
    }
}

TEST_F(QueryPlans, ClientTextsUseTheIndexesWithoutACollateOfTheirOwn)
{
    // Each case gives a client text, a step its plan must contain, and a substring it must not
    // contain.
    struct { const char *tsql, *expected, *absent; } cases[] = {
        {"select * from AAAAAHO where AccountID = '10020001' and Period = 3",
         "SEARCH AAAAAHO USING INDEX AAAAAHO_Subject (AccountID=? AND Period=?)", "SCAN"},
        {"select * from AAAAAHO where '10020001' = AccountID", "SEARCH AAAAAHO USING INDEX AAAAAHO_SubjectDate (AccountID=?)",
         "SCAN"},
        {"select LongName from AAAAAGE where SelfID = '1002'", "SEARCH AAAAAGE USING INDEX sqlite_autoindex_AAAAAGE_1 (SelfID=?)",
         "SCAN"},
        // the order comes from the index: no sort of the whole table for twenty rows
        {"select top 20 BillID from AAAAAHR order by [DATE]", "SCAN AAAAAHR USING INDEX AAAAAHR_Date", "TEMP B-TREE"},
        {"select top 20 SelfID from AAAAAGE order by SelfID", "SCAN AAAAAGE USING INDEX sqlite_autoindex_AAAAAGE_1",
         "TEMP B-TREE"},
        // grouping a whole table reads it once and sorts keys, never walks an index with a
        // lookup per line
        {"select AccountID, sum(DEBITTOTAL) from AAAAAHO group by AccountID", "SCAN AAAAAHO", "USING INDEX"},
    };
    for (const auto &c : cases) {
        const QString sql = translated(c.tsql);
        ASSERT_FALSE(sql.isEmpty()) << c.tsql;
        // The text must carry no COLLATE of its own. Comparisons then use the columns' collation,
        // which the indexes were built with, and SQLite only uses an index whose collation matches
        // the comparison.
        EXPECT_FALSE(sql.contains(QLatin1String("COLLATE"))) << sql.toStdString();
        const QString steps = plan(sql);
        EXPECT_TRUE(steps.contains(QLatin1String(c.expected))) << c.tsql << ": " << steps.toStdString();
        // In the last case the absent substring is "USING INDEX". Grouping the whole table must
        // scan it rather than walk an index.
        EXPECT_FALSE(steps.contains(QLatin1String(c.absent))) << c.tsql << ": " << steps.toStdString();
    }
}

} // namespace
