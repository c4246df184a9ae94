// What the engine refuses reaches the client in the same Chinese words on either engine:
// never a constraint's name or the engine's own message.

#include "ServerTestClient.h"

#include "Database.h"
#include "ResultCodes.h"
#include "ResultMessages.h"
#include "ServerDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Fixture for the client-facing refusal tests. errorOfSql wraps one execSql call in errorOf and
// returns the QString that errorOf yields, so each case compares words rather than a code.
class EngineErrors : public StandardSetsTest {
protected:
    QString errorOfSql(const QString &sql)
    {
        return errorOf([&] { client->execSql(sql); });
    }
};

} // namespace

// Four inserts that the engine refuses must each reach the client as the set's message. The count
// at the end then shows that none of them left a row.
TEST_F(EngineErrors, ARefusedRowIsToldInTheSetsWords)
{
    logIn(QStringLiteral("Books"));
    // Row 901 exists first so that the rate rows below refer to an existing ForeignId. The next
    // test shows that an unknown ForeignId is refused as a broken reference.
    ASSERT_EQ(client->execSql(QStringLiteral("insert into AAAAAGV (ForeignId, ShortName) values (901, '测试币')")), 0);
    // The template takes SelfID and Period. Row 9001 in Period 1 is accepted here, and the cases
    // then collide with it by key (9001 again) and by month (9002 in Period 1 again).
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
    // SCOPED_TRACE labels a failure with the case's description, since all four share one loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOfSql(c.sql), c.text);
    }
    // Exactly one row for ForeignID 901 remains, the one accepted above, so each of the four
    // refused statements inserted nothing.
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select count(*) as n from AAAAAGW where ForeignID = 901")), 0, "n").toInt(), 1);
    // Rate rows go before the AAAAAGV row they refer to; deleting a row that is still referred to
    // is itself refused, as the next test's third kind shows.
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGW where ForeignID = 901")), 0);
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGV where ForeignId = 901")), 0);
}

// The server's own writes that the engine refuses: a trigger planted in the set runs the
// statement the engine refuses when the currency procedure renames currency 902, or when an
// operation logs the content "引擎拒绝". Each kind answers the procedure's and the
// operation's result code with its message, and nothing of either call stays.
TEST_F(EngineErrors, WhatTheEngineRefusesInTheServersWritesIsTheCallsResultCode)
{
    // Row 902 is the one both triggers watch. Its ShortName '测试币' is checked after the loop to
    // show that no refused rename stayed.
    logIn(QStringLiteral("Books"));
    ASSERT_EQ(client->execSql(QStringLiteral("insert into AAAAAGV (ForeignId, ShortName, Flat) values (902, '测试币', 'T')")), 0);
    // The Year placeholder receives either a quoted literal or NULL, so one template serves both
    // the rule case and the empty case.
    const QString rate = QStringLiteral("INSERT INTO AAAAAGW (SelfID, ForeignID, Year, Period) VALUES (%1, %2, %3, %4)");
    // Each statement runs inside the planted triggers, not from the client. code is the result the
    // procedure and the operation must both answer.
    const struct {
        const char *what;
        QString statement;
        int code;
    } kinds[] = {
        {"a key twice", QStringLiteral("INSERT INTO AAAAAGV (ForeignId, ShortName) VALUES (902, '重复')"), resultcode::kRowExists},
        {"a currency that does not exist", rate.arg(9101).arg(909090).arg(QStringLiteral("'2026'")).arg(1),
         resultcode::kReferenceBroken},
        {"a currency still referred to", QStringLiteral("DELETE FROM AAAAAGV WHERE ForeignId = 903"), resultcode::kReferenceBroken},
        {"a month past twelve", rate.arg(9102).arg(902).arg(QStringLiteral("'2026'")).arg(13), resultcode::kRuleBroken},
        {"no year", rate.arg(9103).arg(902).arg(QStringLiteral("NULL")).arg(1), resultcode::kRequiredEmpty},
    };
    // Row 903 and its rate 9100 give the "still referred to" kind a reference to break. They are
    // made outside the triggers, so their own inserts succeed.
    ASSERT_EQ(client->execSql(QStringLiteral("insert into AAAAAGV (ForeignId, ShortName, Flat) values (903, '测试币三', 'S')")), 0);
    ASSERT_EQ(client->execSql(rate.arg(9100).arg(903).arg(QStringLiteral("'2026'")).arg(1)), 0);
    // Writes straight to the set's database, not through the client. QString::arg replaces both %1
    // markers, so one refused statement sits in two triggers: one after an update of ForeignId
    // 902, one after a AAAAAHL insert whose WorkContent is '引擎拒绝'.
    const auto plant = [&](const QString &statement) {
        server::Database db = openServerDatabase(*server, QStringLiteral("Books"));
        executeSchemaScript(db, QStringLiteral("CREATE TRIGGER refused_rename AFTER UPDATE ON AAAAAGV WHEN NEW.ForeignId = 902 "
                                               "BEGIN %1; END;\n"
                                               "CREATE TRIGGER refused_log AFTER INSERT ON AAAAAHL WHEN NEW.WorkContent = '引擎拒绝' "
                                               "BEGIN %1; END;")
                                    .arg(statement));
    };
    // Drops both triggers after each kind, so the next kind plants its own statement under the
    // same trigger names.
    const auto uproot = [&] {
        server::Database db = openServerDatabase(*server, QStringLiteral("Books"));
        executeSchemaScript(db, QStringLiteral("DROP TRIGGER refused_rename;\nDROP TRIGGER refused_log;"));
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        plant(kind.statement);
        // Mode 'U' on ForeignId 902 updates that row, which fires refused_rename and so runs the
        // kind's refused statement.
        const QList<wire::Param> renamed = client->runProcedure(
            QStringLiteral("AAAABIC"),
            {{QStringLiteral("@prm_Mode"), QStringLiteral("U")}, {QStringLiteral("@prm_ForeignId"), 902},
             {QStringLiteral("@prm_Name"), QStringLiteral("改名")}, {QStringLiteral("@prm_Flat"), QStringLiteral("T")}});
        // The same code must come back both as the return value and in @prm_AppCode. The error
        // message must be the set's text for that code, not the engine's.
        EXPECT_EQ(paramValue(renamed, QStringLiteral("@RETURN_VALUE")).toInt(), kind.code);
        EXPECT_EQ(paramValue(renamed, QStringLiteral("@prm_AppCode")).toInt(), kind.code);
        EXPECT_EQ(paramValue(renamed, QStringLiteral("@prm_ErrorMsg")).toString(), resultcode::message(kind.code));
        // Logging the content '引擎拒绝' inserts the row that fires refused_log, so the operation
        // meets the same refusal as the procedure.
        const wire::OperationCall logged = client->invoke(QStringLiteral("WorkLogRequest"),
                                                          {{"OperatorID", QStringLiteral("00000")},
                                                           {"Mode", QStringLiteral("I")},
                                                           {"Content", QStringLiteral("引擎拒绝")}});
        EXPECT_EQ(logged.value("Result").toInt(), kind.code);
        // Called from client SQL, the procedure answers the code as its return value.
        EXPECT_EQ(client->execSql(QStringLiteral("exec AAAABIC 'U', 902, '改名', 'T'")), kind.code);
        uproot();
    }
    // The name is still '测试币' after every kind, so each rename was undone together with the
    // statement its trigger ran.
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select ShortName from AAAAAGV where ForeignId = 902")), 0, "ShortName").toString(),
              QStringLiteral("测试币"));
    // These checks cover the log row and the rate rows with SelfID 9101 to 9103 that the kinds'
    // statements insert. The bound of 9100 leaves out row 9100 from the setup.
    EXPECT_EQ(client->openQuery(QStringLiteral("select 1 from AAAAAHL where WorkContent = '引擎拒绝'")), -2);
    EXPECT_EQ(client->openQuery(QStringLiteral("select 1 from AAAAAGW where SelfID > 9100")), -2);
    // With nothing planted the same calls do their work.
    const QList<wire::Param> renamed = client->runProcedure(
        QStringLiteral("AAAABIC"), {{QStringLiteral("@prm_Mode"), QStringLiteral("U")}, {QStringLiteral("@prm_ForeignId"), 902},
                                    {QStringLiteral("@prm_Name"), QStringLiteral("改名")}, {QStringLiteral("@prm_Flat"), QStringLiteral("T")}});
    // With the triggers dropped, the same call answers 0, so the failures above came only from the
    // planted statements.
    EXPECT_EQ(paramValue(renamed, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    // Rates are removed before their AAAAAGV rows, for the same reference reason as in the first
    // test.
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGW where ForeignID in (902, 903)")), 0);
    ASSERT_EQ(client->execSql(QStringLiteral("delete from AAAAAGV where ForeignId in (902, 903)")), 0);
}

// A LIKE pattern past the bound is refused before either engine translates or matches it:
// client SQL fails with the message, an operation that searches with it answers the code.
// One at the bound runs.
TEST_F(EngineErrors, ALikePatternPastTheBoundIsRefusedWithItsMessage)
{
    logIn(QStringLiteral("Demo"));
    // Classes are what makes an expression large: one for each three characters.
    const QString atBound = QStringLiteral("[a]").repeated(server::kMaxLikePatternChars / 3) + u'%';
    // 7000 classes make 21000 characters, a length this test takes to be past
    // kMaxLikePatternChars.
    const QString past = QStringLiteral("[a]").repeated(7000);
    // This holds only when the bound leaves remainder 1 when divided by 3. For example, a bound of
    // 10 gives three classes (9 characters) plus '%' = 10.
    ASSERT_EQ(atBound.size(), server::kMaxLikePatternChars);
    const QString subjects = QStringLiteral("select count(*) as n from AAAAAGE where LongName like '%1'");
    // '%' matches every LongName, so a nonzero count shows the query runs and the table has rows
    // to match against.
    ASSERT_GT(cell(client->queryRows(subjects.arg(QStringLiteral("%"))), 0, "n").toInt(), 0);
    // At the bound the pattern is translated and matched, answering a count (here zero) rather
    // than the refusal.
    EXPECT_EQ(cell(client->queryRows(subjects.arg(atBound)), 0, "n").toInt(), 0);
    EXPECT_EQ(errorOf([&] { client->openQuery(subjects.arg(past)); }), resultcode::message(resultcode::kPatternRefused));
    // The subject search takes the text as it is typed, as a LIKE pattern's literal.
    const auto search = [&](const QString &text) {
        // The typed text follows the "@;" prefix in Key. Result is the operation's answer code.
        return client->invoke(QStringLiteral("PrepareSubjectList"), {{"Key", QStringLiteral("@;") + text}, {"Number", 1}})
            .value("Result")
            .toInt();
    };
    // Text of kMaxLikePatternChars - 2 characters passes, while text of kMaxLikePatternChars
    // characters is refused, so the search adds to the typed text before the bound is checked.
    EXPECT_GE(search(QStringLiteral("x").repeated(server::kMaxLikePatternChars - 2)), 0);
    EXPECT_EQ(search(QStringLiteral("x").repeated(server::kMaxLikePatternChars)), resultcode::kPatternRefused);
}

// Each engine's report of a rule of the data, a value too long, a pattern it cannot run or
// rows held past the wait: one code and one set of words; anything else as the engine said it.
TEST(EngineErrorTexts, EachEnginesRefusalIsToldInTheSameWords)
{
    using server::DbError;
    // Each DbError is built as an engine would report it: SQLite by its extended result code,
    // PostgreSQL by its SQLSTATE. code and text are what the client must then see.
    const struct {
        const char *what;
        DbError error;
        int code;
        QString text;
    } cases[] = {
        {"a duplicate on SQLite", DbError::fromSqlite(QStringLiteral("UNIQUE constraint failed: AAAAAGW.SelfID"), SQLITE_CONSTRAINT_PRIMARYKEY),
         resultcode::kRowExists, QStringLiteral("添加时数据已存在")},
        {"a duplicate on PostgreSQL",
         DbError::fromPostgres(QStringLiteral("duplicate key value violates unique constraint \"aaaaagw_pkey\""), "23505"),
         resultcode::kRowExists, QStringLiteral("添加时数据已存在")},
        {"a missing reference on SQLite", DbError::fromSqlite(QStringLiteral("FOREIGN KEY constraint failed"), SQLITE_CONSTRAINT_FOREIGNKEY),
         resultcode::kReferenceBroken, QStringLiteral("数据引用的记录不存在或仍被其他数据引用，不能保存")},
        {"a missing reference on PostgreSQL",
         DbError::fromPostgres(QStringLiteral("insert or update on table \"aaaaagw\" violates foreign key constraint"), "23503"),
         resultcode::kReferenceBroken, QStringLiteral("数据引用的记录不存在或仍被其他数据引用，不能保存")},
        {"a value too long on SQLite", DbError::fromSqlite(QStringLiteral("string or blob too big"), SQLITE_TOOBIG),
         resultcode::kValueTooLong, QStringLiteral("数据超出允许的长度，不能保存")},
        {"a value too long on PostgreSQL", DbError::fromPostgres(QStringLiteral("value too long for type character varying(20)"), "22001"),
         resultcode::kValueTooLong, QStringLiteral("数据超出允许的长度，不能保存")},
        {"a pattern too complex", DbError::fromPostgres(QStringLiteral("invalid regular expression: regular expression is too complex"), "2201B"),
         resultcode::kPatternRefused, QStringLiteral("匹配模式过长或过于复杂，无法执行，请简化查询条件")},
        {"a pattern too long on SQLite", DbError::fromSqlite(QStringLiteral("pattern"), server::kSqlitePatternRefused),
         resultcode::kPatternRefused, QStringLiteral("匹配模式过长或过于复杂，无法执行，请简化查询条件")},
        {"a busy database on SQLite", DbError::fromSqlite(QStringLiteral("database is locked"), SQLITE_BUSY),
         resultcode::kDataBusy, QStringLiteral("数据正被其他操作员修改，请稍后再试一次！")},
        {"a serialization failure on PostgreSQL",
         DbError::fromPostgres(QStringLiteral("could not serialize access due to concurrent update"), "40001"), resultcode::kDataBusy,
         QStringLiteral("数据正被其他操作员修改，请稍后再试一次！")},
        {"a lock timeout on PostgreSQL", DbError::fromPostgres(QStringLiteral("canceling statement due to lock timeout"), "55P03"),
         resultcode::kDataBusy, QStringLiteral("数据正被其他操作员修改，请稍后再试一次！")},
        {"a trigger's own words", DbError::fromSqlite(QStringLiteral("已经开账，不能进行修改！"), SQLITE_CONSTRAINT_TRIGGER), 0,
         QStringLiteral("已经开账，不能进行修改！")},
        {"a raised exception's own words", DbError::fromPostgres(QStringLiteral("已经开账，不能进行修改！"), "P0001"), 0,
         QStringLiteral("已经开账，不能进行修改！")},
        {"a statement past its time", DbError::fromPostgres(QStringLiteral("canceling statement due to statement timeout"), "57014"), 0,
         QStringLiteral("canceling statement due to statement timeout")},
        {"a fault of the server", DbError(QStringLiteral("cannot open the set")), 0, QStringLiteral("cannot open the set")},
    };
    // Constraint failures, over-long values, refused patterns and busy or serialization waits map
    // to a result code with the set's words. This includes PostgreSQL's lock timeout 55P03, while
    // its statement timeout 57014 keeps code 0. Trigger text, raised exceptions and server faults
    // also keep code 0 and pass their own message through.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.error.refusalCode(), c.code);
        EXPECT_EQ(c.error.clientText(), c.text);
    }
}
