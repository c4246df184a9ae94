// A result's rows in their wire form straight from the statement are the bytes of the
// same rows read as values and written one by one.

#include "Messages.h"
#include "ResultReader.h"
#include "TsqlDb.h"

#include <gtest/gtest.h>

namespace {

class ResultEncoding : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.plain("CREATE TABLE Lines (Id INTEGER, Amount INTEGER, Rate REAL, Name TEXT, Picture BLOB,"
                  " Posted DATE, Closed BIT, Loose);");
        // Row 1 is all nulls but the key; the loose column holds ints, reals and texts.
        db.plain("INSERT INTO Lines VALUES (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                  "WITH RECURSIVE n(k) AS (SELECT 2 UNION ALL SELECT k + 1 FROM n WHERE k < 40)"
                  " INSERT INTO Lines SELECT k, k * 1234 - 20000, k / 8.0, "
                  "  CASE k % 3 WHEN 0 THEN '现金日记账 ' || k WHEN 1 THEN 'cash ' || k ELSE '' END,"
                  "  CASE WHEN k % 5 = 0 THEN NULL ELSE randomblob(k % 7) END,"
                  "  CASE WHEN k % 4 = 0 THEN ' ' ELSE '2026-0' || (1 + k % 9) || '-1' || (k % 10) END,"
                  "  k % 2, CASE WHEN k % 3 = 0 THEN k WHEN k % 3 = 1 THEN k * 0.5 ELSE 'v' || k END"
                  " FROM n;");
    }

    std::unique_ptr<tsql::ResultReader> reader(const char *sql, const QList<tsql::SqlType> &types,
                                               const tsql::KeptHead *kept = nullptr) const
    {
        return std::make_unique<tsql::ResultReader>(std::make_unique<server::Statement>(db.db, QByteArray(sql)),
                                                    types, tsql::ResultLimits{}, db.db, QList<tsql::DboColumn>{},
                                                    kept);
    }

    TsqlDb db;
};

// Each window of the reader as values, written value by value; the windows' row counts.
QByteArray viaValues(tsql::ResultReader &r, qint64 window, QList<qint64> &counts)
{
    QByteArray out;
    wire::CborWriter w(out);
    while (!r.atEnd()) {
        const QList<QVariantList> rows = r.next(window, 0);
        counts << rows.size();
        for (const QVariantList &row : rows) {
            w.array(row.size());
            for (const QVariant &v : row) wire::writeValue(w, v);
        }
    }
    return out;
}

QByteArray encoded(tsql::ResultReader &r, qint64 window, QList<qint64> &counts)
{
    QByteArray out;
    while (!r.atEnd()) counts << r.encodeNext(out, window, 0);
    return out;
}

TEST_F(ResultEncoding, EncodedWindowsAreTheBytesOfTheValues)
{
    const tsql::SqlType exact = tsql::SqlType::exact(18, 2);
    const tsql::SqlType open = tsql::SqlType::unknown();
    struct Case {
        const char *sql;
        QList<tsql::SqlType> types;
    } cases[] = {
        // declared columns, an exact one, and a loose column of mixed values
        {"SELECT Id, Amount, Rate, Name, Picture, Posted, Closed, Loose FROM Lines ORDER BY Id",
         {open, exact, open, open, open, open, open, open}},
        // expressions: first values null, ints with reals, numbers with texts, only nulls
        {"SELECT Id, CASE WHEN Id < 12 THEN NULL ELSE Id END, CASE WHEN Id % 2 = 0 THEN Id ELSE Rate END,"
         " CASE WHEN Id < 30 THEN Id ELSE Name END, NULL, Name || '', Picture, Amount * 2"
         " FROM Lines ORDER BY Id",
         {}},
        // an expression whose only values come after the first window
        {"SELECT CASE WHEN Id > 20 THEN Id * 3 END, Loose FROM Lines ORDER BY Id", {}},
    };
    for (const Case &c : cases) {
        for (const qint64 window : {qint64(7), qint64(20), qint64(1000)}) {
            SCOPED_TRACE(QStringLiteral("%1, window %2").arg(QLatin1String(c.sql)).arg(window).toStdString());
            auto values = reader(c.sql, c.types);
            auto direct = reader(c.sql, c.types);
            QList<qint64> valueCounts, directCounts;
            const QByteArray expected = viaValues(*values, window, valueCounts);
            EXPECT_EQ(encoded(*direct, window, directCounts).toHex().toStdString(), expected.toHex().toStdString());
            EXPECT_EQ(directCounts, valueCounts);
            EXPECT_EQ(direct->head().types, values->head().types);
        }
    }
}

// The first window settles a mixed column: its cells of the other type are written again.
TEST_F(ResultEncoding, FirstWindowConvertsMixedOpenColumns)
{
    auto r = reader("SELECT Loose FROM Lines WHERE Id BETWEEN 2 AND 4 ORDER BY Id", {});
    QByteArray out;
    EXPECT_EQ(r->encodeNext(out, 10, 0), 3);
    EXPECT_EQ(r->head().types, QList<QMetaType::Type>{QMetaType::QString});
    QByteArray expected;
    wire::CborWriter w(expected);
    for (const char *text : {"v2", "3", "2"}) {
        w.array(1);
        w.text(QString::fromLatin1(text));
    }
    EXPECT_EQ(out.toHex().toStdString(), expected.toHex().toStdString());
}

// A statement keeps the head its first run read and later runs take it; the types a run's
// first window settles stay that run's own: a loose column whose values changed is typed
// by its new values.
TEST_F(ResultEncoding, LaterRunsTakeTheKeptHeadAndSettleTheirOwnTypes)
{
    const char *sql = "SELECT Id, Amount, Loose FROM Lines WHERE Id = 3";
    const QList<tsql::SqlType> types{tsql::SqlType::unknown(), tsql::SqlType::exact(18, 2), tsql::SqlType::unknown()};
    tsql::KeptHead kept;
    for (const char *change : {"", "UPDATE Lines SET Loose = 'v3' WHERE Id = 3"}) {
        SCOPED_TRACE(change);
        if (*change)
            db.plain(change);
        auto run = reader(sql, types, &kept);
        auto fresh = reader(sql, types);
        EXPECT_EQ(run->next(10, 0), fresh->next(10, 0));
        ASSERT_NE(kept.get(), nullptr);
        EXPECT_EQ(run->head().columns, fresh->head().columns);
        EXPECT_EQ(run->head().types, fresh->head().types);
        EXPECT_EQ(run->head().scales, fresh->head().scales);
    }
    // The head kept is the first run's, before its window settled anything.
    auto fresh = reader(sql, types);
    EXPECT_EQ(kept.get()->columns, fresh->head().columns);
    EXPECT_EQ(kept.get()->types, fresh->head().types);
}

} // namespace
