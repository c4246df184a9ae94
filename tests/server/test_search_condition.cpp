// The search window's condition text: what the grammar accepts becomes SQL with bound
// literals; anything else is refused, so no text of the client reaches the database.

#include "Database.h"
#include "Decimal.h"
#include "SearchCondition.h"

#include <gtest/gtest.h>

namespace {

// The conditions as written for an SQLite database.
std::optional<server::SqlCondition> parseSearchCondition(const QString &text)
{
    static server::Database db = [] {
        server::Database memory;
        memory.open(QStringLiteral(":memory:"), true);
        return memory;
    }();
    return server::parseSearchCondition(text, db);
}

} // namespace

TEST(SearchCondition, TheWindowsPiecesBecomeBoundSql)
{
    const auto c = parseSearchCondition(QStringLiteral(
        "[Date]>='2026-01-01' and [Date]<='2026-01-31' and [counttype]=1 and ([VoucherNo] >= 3 And [VoucherNo] <= 9)  "
        "and [summary] like '%O''Brien%' and Left([AccountID], Len('00001'))='00001' and [debittotal]<>0 And [debittotal]<12.5  "));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sql.count(QLatin1Char('?')), c->binds.size());
    EXPECT_FALSE(c->sql.contains(QStringLiteral("2026")));
    EXPECT_TRUE(c->binds.contains(QStringLiteral("%O'Brien%")));
    EXPECT_TRUE(c->binds.contains(QVariant::fromValue(Decimal(125000, Decimal::kMoneyScale))))
        << "money compared at its scale, exactly";
    EXPECT_TRUE(c->sql.contains(QStringLiteral("substr(l.AccountID, 1, length(?)) = ?")));
}

TEST(SearchCondition, LeadingAndEmptyAndOr)
{
    EXPECT_TRUE(parseSearchCondition(QStringLiteral("  "))->sql.isEmpty());
    EXPECT_TRUE(parseSearchCondition(QStringLiteral(" and [period]=3  ")));
    const auto either = parseSearchCondition(QStringLiteral("[checke]='' or ([accounte]<>'' and [OldAbolish]='T')"));
    ASSERT_TRUE(either);
    EXPECT_TRUE(either->sql.contains(QStringLiteral(" OR ")));
}

TEST(SearchCondition, AnythingOutsideTheGrammarIsRefused)
{
    for (const char *text : {"[Date]>='2026-01-01'; DELETE FROM AAAAAHR", "[Password]='x'", "1=1", "[period]=3 or 1=1",
                             "[summary] like 'x' --", "[period]=(SELECT 1)", "[period]=3)", "([period]=3", "[summary]='x",
                             "Left([AccountID], Len('1'))=[summary]", "[period] = [counttype]", "[period] in (1, 2)"})
        EXPECT_FALSE(parseSearchCondition(QString::fromUtf8(text))) << text;
}
