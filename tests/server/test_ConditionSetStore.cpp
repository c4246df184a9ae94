// The saved condition sets on the server: each operator's own, whatever operator id the
// client sends; names unique per operator and module; "L" marks one set; client SQL never
// reaches the table.

#include "BooksFixture.h"

namespace {

using seeded::callProcedure;
using seeded::paramValue;

class ConditionSetStore : public SeededBooksTest {
protected:
    // One AAAABII call; the answer's code, with the rows of "R" in rows.
    static int request(wire::WireClient &client, const QString &mode, const QString &name, const QString &claimedOperator,
                       const QString &condition01 = QString(), wire::DataPacket *rows = nullptr)
    {
        const seeded::ProcedureAnswer a = callProcedure(client, QStringLiteral("AAAABII"),
                                             {{QStringLiteral("@prm_Mode"), mode}, {QStringLiteral("@prm_Summary"), QStringLiteral("0")},
                                              {QStringLiteral("@prm_Etypeid"), claimedOperator},
                                              {QStringLiteral("@prm_ModuleName"), QStringLiteral("MXZ")},
                                              {QStringLiteral("@prm_BookName"), name},
                                              {QStringLiteral("@prm_Condition01"), condition01}},
                                             mode == QLatin1String("R"));
        if (rows)
            *rows = a.packet;
        return paramValue(a.params, QStringLiteral("@prm_AppCode")).toInt();
    }
};

TEST_F(ConditionSetStore, SetsBelongToTheSessionsOperator)
{
    auto admin = logIn();
    auto other = logIn(QStringLiteral("00002"));
    ASSERT_EQ(request(*admin, QStringLiteral("I"), QStringLiteral("一月"), QStringLiteral("00000"), QStringLiteral("1")), 0);
    EXPECT_EQ(request(*admin, QStringLiteral("I"), QStringLiteral("一月"), QStringLiteral("00000")), -106);
    // The other operator names the administrator, but reads and writes only his own sets.
    wire::DataPacket rows;
    ASSERT_EQ(request(*other, QStringLiteral("R"), QString(), QStringLiteral("00000"), QString(), &rows), 0);
    EXPECT_TRUE(rows.rows.isEmpty());
    EXPECT_EQ(request(*other, QStringLiteral("U"), QStringLiteral("一月"), QStringLiteral("00000"), QStringLiteral("9")), -107);
    EXPECT_EQ(request(*other, QStringLiteral("D"), QStringLiteral("一月"), QStringLiteral("00000")), -107);
    ASSERT_EQ(request(*other, QStringLiteral("I"), QStringLiteral("一月"), QStringLiteral("00000"), QStringLiteral("7")), 0);

    ASSERT_EQ(request(*admin, QStringLiteral("I"), QStringLiteral("二月"), QStringLiteral("00002"), QStringLiteral("2")), 0);
    ASSERT_EQ(request(*admin, QStringLiteral("L"), QStringLiteral("二月"), QString()), 0);
    ASSERT_EQ(request(*admin, QStringLiteral("R"), QString(), QString(), QString(), &rows), 0);
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(seeded::cell(rows, 0, QStringLiteral("BookName")).toString(), QStringLiteral("一月"));
    EXPECT_EQ(seeded::cell(rows, 0, QStringLiteral("Condition01")).toString(), QStringLiteral("1"));
    EXPECT_EQ(seeded::cell(rows, 0, QStringLiteral("LastUses")).toString(), QStringLiteral("0"));
    EXPECT_EQ(seeded::cell(rows, 1, QStringLiteral("LastUses")).toString(), QStringLiteral("1"));

    // A value over 512 characters and an empty name are refused; nothing changes.
    EXPECT_EQ(request(*admin, QStringLiteral("U"), QStringLiteral("一月"), QString(), QString(513, u'x')), -2);
    EXPECT_EQ(request(*admin, QStringLiteral("I"), QStringLiteral("  "), QString()), -2);
    ASSERT_EQ(request(*other, QStringLiteral("R"), QString(), QString(), QString(), &rows), 0);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(seeded::cell(rows, 0, QStringLiteral("Condition01")).toString(), QStringLiteral("7"));

    // Client SQL does not reach the table at all.
    bool refused = false;
    try {
        const wire::OperationCall call = admin->invoke(QStringLiteral("OpenQuery"), {{"Sql", QStringLiteral("SELECT * FROM AAAAAHE")}});
        refused = call.value("Result").toInt() != 0;
    } catch (const wire::ServerError &) {
        refused = true;
    }
    EXPECT_TRUE(refused);
}

} // namespace
