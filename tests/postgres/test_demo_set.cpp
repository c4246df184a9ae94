// The demonstration set that --demo and --demo-master-data make: on the throw-away
// PostgreSQL cluster it holds the same subjects, vouchers and period balances as on SQLite.

#include "Database.h"
#include "Decimal.h"
#include "PgTestSession.h"
#include "ClusterDatabase.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using server::Database;

namespace {

// The rows of a table as texts, sorted: the engines order text alike only by key.
std::vector<std::string> tableRows(const Database &db, const QString &table)
{
    std::vector<std::string> rows;
    for (const QVariantList &row : db.query(QStringLiteral("SELECT * FROM %1").arg(table)).rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull()                          ? QStringLiteral("NULL")
                      : v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString()
                                                             : v.toString());
        rows.push_back(cells.join(QStringLiteral(" | ")).toStdString());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Per period: its debit and credit movements, summed exactly.
QList<QStringList> periodSums(const Database &db)
{
    QList<QStringList> sums;
    for (const QVariantList &row :
         db.query(QStringLiteral("SELECT Period, sum(Debit), sum(Credit) FROM PeriodBalance GROUP BY Period ORDER BY Period")).rows)
        sums << QStringList{row.at(0).toString(), server::exactValue(row.at(1), 4).toString(),
                            server::exactValue(row.at(2), 4).toString()};
    return sums;
}

struct Content {
    const char *option;
    bool withBooks;
};

void PrintTo(const Content &content, std::ostream *out)
{
    *out << content.option;
}

class DemoSetOnPostgres : public ::testing::TestWithParam<Content> {
protected:
    void SetUp() override
    {
        if (!PostgresCluster::shared()->isRunning())
            GTEST_SKIP() << qPrintable(PostgresCluster::shared()->skipReason());
        // --demo fills an empty registry only: the other tests of this process leave theirs.
        PgTestSession cluster(clusterConnection());
        for (const char *database : {"ledra_master", "ledra_set_demo"})
            cluster.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(database)));
        m_postgres.storageArguments = clusterStorageArguments();
        for (ServerProcess *server : {&m_sqlite, &m_postgres}) {
            server->extraArguments = {QString::fromLatin1(GetParam().option)};
            ASSERT_TRUE(server->start());
            ASSERT_EQ(server->stop(), 0);
        }
        m_onSqlite.open(m_sqlite.dataFolder() + QStringLiteral("/sets/Demo.db"), false);
        m_onPostgres.openPostgres(clusterConnection(), QStringLiteral("ledra_set_demo"), false);
    }

    ServerProcess m_sqlite;
    ServerProcess m_postgres;
    Database m_onSqlite;
    Database m_onPostgres;
};

TEST_P(DemoSetOnPostgres, HoldsTheSameSubjectsVouchersAndBalances)
{
    // The master data (areas, departments, employees, units, settlement modes, projects);
    // subjects with their opening figures, auxiliary openings, rates, set-up, voucher heads
    // and lines, posted movements.
    for (const char *table : {"AAAAAAJ", "AAAAABS", "AAAAABY", "AAAAADG", "AAAAAIJ", "AAAAAIK", "AAAAAGE", "AAAAAGP",
                              "AAAAAGW", "AAAAAHJ", "AAAAAHR", "AAAAAHO", "PeriodBalance"}) {
        const QString name = QString::fromLatin1(table);
        const std::vector<std::string> onPostgres = tableRows(m_onPostgres, name), onSqlite = tableRows(m_onSqlite, name);
        ASSERT_EQ(onPostgres.size(), onSqlite.size()) << table;
        const auto differ = std::mismatch(onPostgres.begin(), onPostgres.end(), onSqlite.begin());
        EXPECT_TRUE(differ.first == onPostgres.end()) << table << ": " << *differ.first << "\n  on SQLite: " << *differ.second;
    }
    const QList<QStringList> sums = periodSums(m_onPostgres);
    EXPECT_EQ(sums, periodSums(m_onSqlite));
    EXPECT_EQ(sums.isEmpty(), !GetParam().withBooks);
    // An amount read back at its value, not at the units SQLite keeps.
    const wire::DataPacket cash = m_onPostgres.query(QStringLiteral("SELECT DEBITTTL00 FROM AAAAAGE WHERE SelfID = '0000100003'"));
    EXPECT_EQ(server::exactValue(cash.rows.value(0).value(0), 4), GetParam().withBooks ? Decimal(850000, 2) : Decimal());
}

INSTANTIATE_TEST_SUITE_P(Contents, DemoSetOnPostgres,
                         ::testing::Values(Content{"--demo", true}, Content{"--demo-master-data", false}),
                         [](const ::testing::TestParamInfo<Content> &info) {
                             return std::string(info.param.withBooks ? "Books" : "MasterDataAlone");
                         });

} // namespace
