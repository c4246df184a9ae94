// The server's own statements compare and sort the texts of the account sets' collation
// (blind to case, width and trailing blanks, Chinese in GBK order) alike on SQLite and on
// PostgreSQL.

#include "BothBackendsTest.h"
#include "PgTestSession.h"

namespace {

using CollationOnBothBackends = BothBackendsTest;

// Settlement kinds (picker kind Z) whose codes and names differ from one another only as the
// collation tells: case, trailing blanks, Chinese characters whose GBK order is not their
// Unicode order (啊 阿 中 in GBK, 中 啊 阿 in Unicode).
constexpr char kKinds[] = "insert into AAAAAAJ (SelfID, ParentID, LongName, CodeName, NodeSum) values "
                          "('00001', '00000', 'Petty Cash', 'b2', 0), ('00002', '00000', '中', 'A1', 0), "
                          "('00003', '00000', '啊', 'a3 ', 0), ('00004', '00000', '阿', '中', 0), "
                          "('00005', '00000', 'petty', '啊', 0), ('00006', '00000', 'Ｂank', 'B1', 0)";

QString joined(const wire::DataPacket &packet, int column)
{
    QStringList out;
    for (const QStringList &row : texts(packet)) out << row.value(column);
    return out.join(u',');
}

// A picker operation's count and the codes it leaves for the picker, in their order.
QString picked(VoucherTestClient &client, wire::OperationCall call)
{
    client.invoke(call);
    const wire::DataPacket rows = client.dataRequest(QStringLiteral("SubProvider"));
    const auto isCode = [](const wire::FieldDef &f) { return f.name.compare(QLatin1String("CodeName"), Qt::CaseInsensitive) == 0; };
    const qsizetype code = std::find_if(rows.fields.begin(), rows.fields.end(), isCode) - rows.fields.begin();
    return call.value("Result").toString() + u':' + joined(rows, int(code));
}

TEST_F(CollationOnBothBackends, PickersFindCodesAndNamesInAnySpelling)
{
    struct Match {
        const char *mode;   // 1 code, 2 full name
        const char *filter;
        const char *found;
    };
    const Match matches[] = {
        {"1", "B2", "1:b2"},    {"1", "a3", "1:a3 "},           {"1", "b1", "1:B1"}, {"1", "中", "1:中"},
        {"2", "PETTY CASH", "1:b2"}, {"2", "ｂank", "1:B1"}, {"2", "阿", "1:中"},
    };
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) ASSERT_GE(client->execSql(QString::fromUtf8(kKinds)), 0);
    for (const Match &m : matches) {
        SCOPED_TRACE(std::string(m.mode) + " " + m.filter);
        const auto match = [&m](VoucherTestClient &client) {
            return picked(client, wire::OperationCall::named(QStringLiteral("PrepareBasicInfoMatch"),
                                                             {{"Key", QStringLiteral("Z")},
                                                              {"MatchMode", QString::fromLatin1(m.mode)},
                                                              {"Filter", QString::fromUtf8(m.filter)},
                                                              {"RootParent", QStringLiteral("00000")},
                                                              {"OperatorID", QStringLiteral("00000")}}))
                .toStdString();
        };
        EXPECT_EQ(match(m_onSqlite), m.found);
        EXPECT_EQ(match(m_onPostgres), m.found);
    }
}

TEST_F(CollationOnBothBackends, PickerListsSortByTheCollation)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) ASSERT_GE(client->execSql(QString::fromUtf8(kKinds)), 0);
    const auto level = [](VoucherTestClient &client) {
        return picked(client, wire::OperationCall::named(QStringLiteral("PrepareBasicInfoList"),
                                                         {{"ParentOrCode", QStringLiteral("00000")},
                                                          {"Kind", QStringLiteral("Z")},
                                                          {"Number", 5},
                                                          {"OperatorID", QStringLiteral("00000")}}))
            .toStdString();
    };
    const std::string expected = "6:A1,a3 ,B1,b2,啊,中";
    EXPECT_EQ(level(m_onSqlite), expected);
    EXPECT_EQ(level(m_onPostgres), expected);
}

TEST_F(CollationOnBothBackends, SettingsComeInTheOrderOfTheirNames)
{
    const auto names = [](VoucherTestClient &client) {
        const wire::Answer a = client.callProcedure(QStringLiteral("AAAABGX"),
                                                    {{QStringLiteral("@prm_TableName"), QStringLiteral("AAAAAHJ")}}, true);
        return a.packet ? joined(*a.packet, 0).toStdString() : std::string();
    };
    const std::string expected = names(m_onSqlite);
    ASSERT_NE(expected.find("INIOVER"), std::string::npos);
    EXPECT_EQ(names(m_onPostgres), expected);
}

// An operator id as a client may spell it (full-width digits, trailing blanks) is the
// operator's; another id is no operator.
TEST_F(CollationOnBothBackends, OperatorsLogInWhateverTheWidthOfTheirId)
{
    const std::pair<const char *, bool> ids[] = {{"０００００", true}, {"00000  ", true}, {"0０0００ ", true}, {"00001", false}};
    for (const auto &[id, known] : ids) {
        SCOPED_TRACE(id);
        const auto logIn = [&](const ServerProcess &server) {
            ServerTestClient client;
            EXPECT_TRUE(client.connectTo(server));
            EXPECT_EQ(client.openProductSession(), 0);
            EXPECT_EQ(client.openAccountSet(m_setName), 0);
            return client.checkPassword(QString::fromUtf8(id), QString());
        };
        const int expected = logIn(m_sqlite);
        EXPECT_EQ(expected == 0, known);
        EXPECT_EQ(logIn(m_postgres), expected);
    }
}

// The lookups of codes, names and operator ids, as the server writes them on PostgreSQL
// (Database::collated), find their rows through the keys' indexes.
TEST_F(CollationOnBothBackends, LookupsUseTheIndexesOfTheKeys)
{
    PgTestSession set(PostgresCluster::shared()->connectionString(QStringLiteral("ledra_set_") + m_setName.toLower()));
    set.exec(QStringLiteral("INSERT INTO aaaaaby (selfid, parentid, codename, longname) "
                            "SELECT lpad(n::text, 10, '0'), '00000', 'C' || n, '单位' || n FROM generate_series(1, 20000) n; "
                            "ANALYZE aaaaaby; ANALYZE aaaaage; ANALYZE aaaaaha"));
    struct Lookup {
        const char *sql;
        const char *index;
        bool small;   // the chart and the operators are small enough for a scan: the plan shows the index it can take
    };
    const Lookup lookups[] = {
        {"SELECT selfid FROM aaaaaby t WHERE ledra_text_key(t.codename) = ledra_text_key('c123 ')", "aaaaaby_code", false},
        {"SELECT selfid FROM aaaaaby t WHERE ledra_text_key(t.longname) = ledra_text_key('单位77')", "aaaaaby_name", false},
        {"SELECT selfid FROM aaaaage WHERE deleted = 0 AND ledra_text_key(codename) = ledra_text_key('1001')",
         "aaaaage_codename", true},
        {"SELECT personid FROM aaaaaha WHERE ledra_text_key(personid) = ledra_text_key('00000')", "personid_folded", true},
    };
    for (const Lookup &l : lookups) {
        SCOPED_TRACE(l.sql);
        set.exec(QStringLiteral("SET enable_seqscan = %1").arg(l.small ? QStringLiteral("off") : QStringLiteral("on")));
        QStringList plan;
        for (const QStringList &row : set.rows(QStringLiteral("EXPLAIN ") + QString::fromUtf8(l.sql))) plan << row.value(0);
        EXPECT_TRUE(plan.join(u'\n').contains(QString::fromLatin1(l.index))) << qPrintable(plan.join(u'\n'));
    }
}

} // namespace
