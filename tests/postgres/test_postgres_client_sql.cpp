// The client's own SQL (OpenQuery, ExecSql) sent to a server on SQLite and to one on the
// throw-away PostgreSQL cluster: the same answers, the same rows, the same refusals.

#include "BothBackendsTest.h"

namespace {

using ClientSqlOnBothBackends = BothBackendsTest;

// Field names in the order the packet lists them, so column lists from the two backends compare
// position by position; a packet with no fields gives an empty list.
QStringList names(const wire::DataPacket &packet)
{
    QStringList out;
    for (const wire::FieldDef &field : packet.fields) out << field.name;
    return out;
}

// The rows, and the columns named as the text spells their aliases.
TEST_F(ClientSqlOnBothBackends, ListQueriesAnswerTheSameRows)
{
    // Each text runs on SQLite first, and its answer is the reference. The texts cover T-SQL forms
    // that PostgreSQL does not take as written: IF EXISTS … ELSE, aliases with and without AS, the
    // [name] = expression alias, an alias used in ORDER BY, a derived table, and convert(varchar)
    // joined with +.
    for (const char *text : {
             "select SelfID, CodeName, LongName, NodeCount from AAAAAGE where Deleted = 0 and ParentID = '00000' "
             "order by CodeName",
             "select count(*), max(CodeName) from AAAAAGE where CodeName like '1%'",
             "select period, StartDate from AAAAAGH order by period",
             "if exists (select * from AAAAAGE where CodeName = '1001') select SelfID from AAAAAGE where CodeName = '1001' "
             "else select -100",
             "select count(*) as allCount, max(CodeName) MaxCode from AAAAAGE",
             "select CodeName as Code, LongName from AAAAAGE where CodeName = '1001'",
             "select codename, [Long Name] = LongName from AAAAAGE where CodeName = '1001'",
             "select ParentID, count(*) as Kids from AAAAAGE group by ParentID order by Kids desc, ParentID",
             "select q.Code from (select CodeName as Code from AAAAAGE) q where q.Code = '1001'",
             "select convert(varchar(1), CheckDep) + convert(varchar(1), CheckBType) as heSuan from AAAAAGE "
             "where CodeName = '1001'",
         }) {
        SCOPED_TRACE(text);
        const wire::DataPacket expected = m_onSqlite.queryRows(QString::fromUtf8(text));
        // If SQLite answers no rows, two empty answers would compare equal, so the test stops
        // here.
        ASSERT_FALSE(expected.rows.isEmpty());
        const wire::DataPacket got = m_onPostgres.queryRows(QString::fromUtf8(text));
        EXPECT_EQ(texts(got), texts(expected));
        // Names are compared as spelled, case included: an alias such as MaxCode or heSuan must
        // come back as the text wrote it. Joining them into one std::string prints both lists
        // whole when they differ.
        EXPECT_EQ(names(got).join(u',').toStdString(), names(expected).join(u',').toStdString());
    }
}

// Unquoted identifiers fold to lower case in PostgreSQL, yet the client must get the declared
// spelling (StartDate, CodeName), as it does from SQLite.
TEST_F(ClientSqlOnBothBackends, ColumnsComeBackNamedAsTheSchemaDeclaresThem)
{
    for (const char *text : {"select * from AAAAAGH", "select SelfID, CodeName, LongName from AAAAAGE where CodeName = '1001'"}) {
        SCOPED_TRACE(text);
        const QStringList expected = names(m_onSqlite.queryRows(QString::fromUtf8(text)));
        // The check on SQLite's answer makes sure a declared mixed-case name is present, so the
        // comparison cannot pass on two all-lower-case lists.
        ASSERT_TRUE(expected.contains(QStringLiteral("StartDate")) || expected.contains(QStringLiteral("CodeName")));
        EXPECT_EQ(names(m_onPostgres.queryRows(QString::fromUtf8(text))), expected);
    }
    // The server's own statements: table columns and names given with AS.
    const auto subjectVouchers = [&](VoucherTestClient &client) {
        const wire::Answer answer = client.callProcedure(
            QStringLiteral("AAAABJJ"), {{QStringLiteral("@AccountID"), QStringLiteral("0000100003")}, {QStringLiteral("@Period"), 1}},
            true);
        // With no packet the lambda returns an empty list, and the DebitTotal check on SQLite then
        // fails.
        return answer.packet ? names(*answer.packet) : QStringList();
    };
    const QStringList expected = subjectVouchers(m_onSqlite);
    ASSERT_TRUE(expected.contains(QStringLiteral("DebitTotal")));
    EXPECT_EQ(subjectVouchers(m_onPostgres), expected);
}

TEST_F(ClientSqlOnBothBackends, BatchesAnswerTheirCodesAndRowCounts)
{
    // Each batch answers with one integer from openQuery. The list covers the -100 code from IF
    // NOT EXISTS, @@rowcount read after an UPDATE in the same batch, a plain select, and the ELSE
    // branch's constant.
    for (const char *text : {
             "if not exists (select * from AAAAAGE where CodeName = '9999') select -100 "
             "else update AAAAAGE set LongName = LongName where CodeName = '9999' select @@rowcount",
             "update AAAAAGE set NodeIndex = NodeIndex where ParentID = '00000' select @@rowcount",
             "select CodeName from AAAAAGE where CodeName = '1001'",
             "if not exists (select * from AAAAAGE where CodeName = '9999') select -100 else select 1",
         }) {
        SCOPED_TRACE(text);
        const int expected = m_onSqlite.openQuery(QString::fromUtf8(text));
        EXPECT_EQ(m_onPostgres.openQuery(QString::fromUtf8(text)), expected);
    }
    // The update covers every subject under ParentID '00000', which the test expects to be more
    // than one row, so any count above 1 can only come from that update.
    EXPECT_GT(m_onPostgres.openQuery(QStringLiteral("update AAAAAGE set NodeIndex = NodeIndex where ParentID = '00000' "
                                                    "select @@rowcount")),
              1)
        << "the count of the update, not of an earlier statement";
}

TEST_F(ClientSqlOnBothBackends, RefusesWhatTheSqliteServerRefuses)
{
    // The log's row count is taken on SQLite before the forbidden statements run. It is then
    // compared with PostgreSQL's count afterwards, so any write that got through would show.
    const QString before = texts(m_onSqlite.queryRows(QStringLiteral("select count(*) from AAAAAHL"))).value(0).value(0);
    // The texts are writes to tables the server keeps, reads of the per-operator table (one of
    // them hidden in a subquery), and a batch whose first statement is allowed but whose second is
    // not.
    for (const char *text : {
             "delete from AAAAAHL",                                      // the server's log
             "update AAAAAGH set StartDate = StartDate",                 // the periods
             "insert into AAAAAHL (OperatorID, ModuleEvent) values ('00000', '伪造')",
             "select * from AAAAAHE",                                    // kept per operator
             "select CodeName from AAAAAGE where SelfID in (select PersonID from AAAAAHE)",
             "update AAAAAGE set LongName = 'x' where CodeName = '1001' delete from AAAAAHR",
         }) {
        SCOPED_TRACE(text);
        // Refused by the rules, not failed by the database.
        EXPECT_TRUE(errorOf([&] { m_onSqlite.execSql(QString::fromUtf8(text)); }).contains(QLatin1String("not allowed")));
        // Both backends must refuse every text for the same reason, so the check looks for the
        // "not allowed" wording and not just for an error.
        EXPECT_TRUE(errorOf([&] { m_onPostgres.execSql(QString::fromUtf8(text)); }).contains(QLatin1String("not allowed")));
    }
    EXPECT_EQ(texts(m_onPostgres.queryRows(QStringLiteral("select count(*) from AAAAAHL"))).value(0).value(0), before);
    // The mixed batch began with an allowed update that sets 1001's LongName to 'x'. Equal names
    // on both backends show that this first statement took no effect either.
    EXPECT_EQ(texts(m_onPostgres.queryRows(QStringLiteral("select LongName from AAAAAGE where CodeName = '1001'"))),
              texts(m_onSqlite.queryRows(QStringLiteral("select LongName from AAAAAGE where CodeName = '1001'"))))
        << "a refused batch leaves nothing written";
}

} // namespace
