// Scripts of rows as the demonstration books are written: literals bound, an exact column's
// units taken at its scale, and lines it cannot read refused rather than guessed at.

#include "Database.h"
#include "Decimal.h"
#include "RowScript.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using server::Database;
using server::DbError;

namespace {

class RowScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.open(m_dir.filePath(QStringLiteral("rows.db")), true);
        m_db.executeScript(QStringLiteral("CREATE TABLE Item (Code TEXT PRIMARY KEY, Name TEXT, Amount MONEY, "
                                          "Rate DECIMAL(18, 8), Qty INTEGER, Data BLOB)"));
    }

    QVariantList item(const QString &code) const
    {
        return m_db.query(QStringLiteral("SELECT Name, Amount, Rate, Qty, Data FROM Item WHERE Code = ?"), {code}).rows.value(0);
    }

    QTemporaryDir m_dir;
    Database m_db;
};

TEST_F(RowScript, BindsLiteralsAndExactUnitsAtTheColumnsScale)
{
    server::runRowScript(m_db, QStringLiteral(
        "-- a comment line\n"
        "INSERT INTO \"Item\" (\"Code\", \"Name\", \"Amount\", \"Rate\", \"Qty\", \"Data\") VALUES ('a-1', 'it''s 12, -3 = ?', 85000000, 710000000, -2, X'00ff');\n"
        "\n"
        "INSERT INTO \"Item\" (\"Code\", \"Name\", \"Amount\", \"Rate\", \"Qty\", \"Data\") VALUES ('b', NULL, -8600000, 0, 7, NULL);\n"
        "UPDATE \"Item\" SET \"Amount\" = 12345, \"Name\" = 'NULL' WHERE \"Code\" = 'b';\n"
        "DELETE FROM \"Item\" WHERE \"Code\" = 'none';\n"));
    const QVariantList a = item(QStringLiteral("a-1"));
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a.at(0).toString(), QStringLiteral("it's 12, -3 = ?"));
    EXPECT_EQ(a.at(1).value<Decimal>(), Decimal(850000, 2));
    EXPECT_EQ(a.at(2).value<Decimal>(), Decimal(710, 2));
    EXPECT_EQ(a.at(3).toLongLong(), -2);
    EXPECT_EQ(a.at(4).toByteArray(), QByteArray::fromHex("00ff"));
    const QVariantList b = item(QStringLiteral("b"));
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b.at(0).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(b.at(1).value<Decimal>(), Decimal(12345, 4));
    EXPECT_TRUE(b.at(4).isNull());
}

TEST_F(RowScript, RefusesLinesItCannotRead)
{
    const char *lines[] = {
        // a value whose column is not quoted before it
        "UPDATE \"Item\" SET \"Qty\" = 1 WHERE rowid = 3;",
        // more values than columns
        "INSERT INTO \"Item\" (\"Code\") VALUES ('c', 1);",
        // a string left open
        "INSERT INTO \"Item\" (\"Code\", \"Name\") VALUES ('c', 'open);",
        // an exact column given anything but its units
        "INSERT INTO \"Item\" (\"Code\", \"Amount\") VALUES ('c', 1.5);",
    };
    for (const char *line : lines) {
        EXPECT_THROW(server::runRowScript(m_db, QString::fromUtf8(line)), DbError) << line;
        EXPECT_TRUE(item(QStringLiteral("c")).isEmpty()) << line;
    }
}

} // namespace
