// What the engine refuses reaches the client in the same Chinese words on either engine:
// never a constraint's name or the engine's own message.

#include "ServerTestClient.h"

#include "Database.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

class EngineErrors : public StandardSetsTest {
protected:
    QString errorOfSql(const QString &sql)
    {
        return errorOf([&] { client->execSql(sql); });
    }
};

} // namespace

TEST_F(EngineErrors, ARefusedRowIsToldInTheSetsWords)
{
    logIn(QStringLiteral("Books"));
    ASSERT_EQ(client->execSql(QStringLiteral("insert into AAAAAGV (ForeignId, ShortName) values (901, '测试币')")), 0);
    const QString rate = QStringLiteral("insert into AAAAAGW (SelfID, ForeignID, Year, Period, Rate) values (%1, 901, '2026', %2, 6.5)");
    ASSERT_EQ(client->execSql(rate.arg(9001).arg(1)), 0);
    const struct {
        const char *what;
        QString sql, text;
    } cases[] = {
        {"the same key again", rate.arg(9001).arg(2), QStringLiteral("添加时数据已存在")},
        {"the same month again", rate.arg(9002).arg(1), QStringLiteral("添加时数据已存在")},
        {"a month past twelve", rate.arg(9003).arg(13), QStringLiteral("数据不符合取值规则，不能保存")},
        {"no year", QStringLiteral("insert into AAAAAGW (SelfID, ForeignID, Year, Period) values (9004, 901, null, 3)"),
         QStringLiteral("必填的数据为空，不能保存")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOfSql(c.sql), c.text);
    }
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select count(*) as n from AAAAAGW where ForeignID = 901")), 0, "n").toInt(), 1);
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGW where ForeignID = 901")), 0);
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGV where ForeignId = 901")), 0);
}

// Each engine's report of a rule of the data, or of a pattern it cannot run, in one set of
// words; anything else as the engine said it.
TEST(EngineErrorTexts, EachEnginesRefusalIsToldInTheSameWords)
{
    using server::DbError;
    const struct {
        const char *what;
        DbError error;
        QString text;
    } cases[] = {
        {"a duplicate on SQLite", DbError::fromSqlite(QStringLiteral("UNIQUE constraint failed: AAAAAGW.SelfID"), SQLITE_CONSTRAINT_PRIMARYKEY),
         QStringLiteral("添加时数据已存在")},
        {"a duplicate on PostgreSQL",
         DbError::fromPostgres(QStringLiteral("duplicate key value violates unique constraint \"aaaaagw_pkey\""), "23505"),
         QStringLiteral("添加时数据已存在")},
        {"a missing reference on SQLite", DbError::fromSqlite(QStringLiteral("FOREIGN KEY constraint failed"), SQLITE_CONSTRAINT_FOREIGNKEY),
         QStringLiteral("数据引用的记录不存在或仍被其他数据引用，不能保存")},
        {"a missing reference on PostgreSQL",
         DbError::fromPostgres(QStringLiteral("insert or update on table \"aaaaagw\" violates foreign key constraint"), "23503"),
         QStringLiteral("数据引用的记录不存在或仍被其他数据引用，不能保存")},
        {"a pattern too complex", DbError::fromPostgres(QStringLiteral("invalid regular expression: regular expression is too complex"), "2201B"),
         QStringLiteral("匹配模式过于复杂，无法执行，请简化查询条件")},
        {"a trigger's own words", DbError::fromSqlite(QStringLiteral("已经开账，不能进行修改！"), SQLITE_CONSTRAINT_TRIGGER),
         QStringLiteral("已经开账，不能进行修改！")},
        {"a raised exception's own words", DbError::fromPostgres(QStringLiteral("已经开账，不能进行修改！"), "P0001"),
         QStringLiteral("已经开账，不能进行修改！")},
        {"a fault of the server", DbError(QStringLiteral("cannot open the set")), QStringLiteral("cannot open the set")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.error.clientText(), c.text);
    }
}
