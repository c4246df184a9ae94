// User groups, exclusive pairs and membership are written only by the group operations, by
// the supervisor or the administrator, each whole; client SQL reads them but cannot write.

#include "ServerTestClient.h"

#include <functional>
#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// Checks through the wire that user groups, their exclusive pairs and operator membership change
// only through the group operations, and only for the two privileged operators. The fixture puts a
// plain operator into a group of his own and logs in to the Demo set. After each test it logs back
// in and makes that group his only one again. Tests change data through call(), which returns the
// operation's result code. They read the data back with plain client SQL through scalar(), pairs()
// and groupsOf(), whose text forms let one EXPECT_EQ compare a whole table.
class UserGroups : public StandardSetsTest {
protected:
    void SetUp() override
    {
        // A plain operator in a group of his own: the member and the group the tests change.
        clerk = operatorWithRights(QString());
        own = operatorGroup();
        logIn(QStringLiteral("Demo"));
    }
    void TearDown() override
    {
        logIn(QStringLiteral("Demo"));
        // Logging in again first matters because a test may leave the clerk logged in, and the
        // clerk is refused group operations; the check fails the test if the restore itself is
        // refused.
        EXPECT_EQ(setOperatorGroups(clerk, QString::number(own)), 0);
    }

    // Sends the named operation with its arguments and returns its result code as an int; a
    // refusal for lack of rights arrives instead as a thrown ServerError, which the first test
    // catches.
    int call(const char *operation, QVariantList args)
    {
        wire::OperationCall operationCall(QLatin1String(operation), args);
        client->invoke(operationCall);
        return operationCall.code().toInt();
    }
    int addGroup(const QString &name, const QString &memo = QString())
    {
        return call("AddUserGroup", {name, memo, -9});
    }
    int changeGroup(int id, const QString &name, const QString &memo)
    {
        return call("ChangeUserGroup", {id, name, memo, -9});
    }
    int deleteGroup(int id) { return call("DeleteUserGroup", {id, -9}); }
    int setExclusions(int id, const QString &partners) { return call("SetGroupExclusions", {id, partners, -9}); }
    int setOperatorGroups(const QString &operatorId, const QString &groups)
    {
        return call("SetOperatorGroups", {operatorId, groups, -9});
    }
    // Gives the first column of the first row as text, or an empty string when no row comes back.
    QString scalar(const QString &sql)
    {
        const wire::DataPacket rows = client->queryRows(sql);
        return rows.rows.isEmpty() ? QString() : rows.rows[0][0].toString();
    }
    // Gives each exclusive pair as "GroupA-GroupB", sorted by both columns, so a test can compare
    // the whole table with one list.
    QStringList pairs()
    {
        QStringList texts;
        for (const QVariantList &row : client->queryRows(QStringLiteral("select GroupA, GroupB from AAAAAGY order by 1, 2")).rows)
            texts << row[0].toString() + u'-' + row[1].toString();
        return texts;
    }
    // Gives the operator's group ids in ascending order joined by commas; groups 5 and 8 give
    // "5,8", and no membership gives an empty string.
    QString groupsOf(const QString &operatorId)
    {
        QStringList ids;
        for (const QVariantList &row :
             client->queryRows(QStringLiteral("select GroupId from AAAAAGZ where UserId = '%1' order by 1").arg(operatorId)).rows)
            ids << row[0].toString();
        return ids.join(u',');
    }

    // Id of the operator made in SetUp; tests log in as him to be refused and change his
    // membership.
    QString clerk;
    // His own group, which TearDown makes his only group again.
    int own = 0;
};

TEST_F(UserGroups, TheSupervisorAndTheAdministratorManageGroupsAPlainOperatorIsRefused)
{
    // Each privileged operator runs the whole add, change, set-rights and delete cycle on a group
    // of his own making.
    for (const char *who : {"00000", "00002"}) {
        SCOPED_TRACE(who);
        logIn(QStringLiteral("Demo"), QLatin1String(who));
        // Name and memo are sent with surrounding spaces and a quote; the stored row shows both
        // trimmed, the quote kept, and a new group's rights string as 500 zeros.
        const int id = addGroup(QStringLiteral("  O'Neil组  "), QStringLiteral(" 备注 "));
        // Greater than 1 rules out both a negative result code and id 1.
        ASSERT_GT(id, 1);
        EXPECT_EQ(scalar(QStringLiteral("select GroupName + '|' + Memo + '|' + Limit from AAAAAGX where Id = %1").arg(id)),
                  QStringLiteral("O'Neil组|备注|") + QString(500, u'0'));
        EXPECT_EQ(changeGroup(id, QStringLiteral("出纳组"), QStringLiteral("只管现金")), 0);
        // A rights string shorter than 500 characters is stored as given, not padded.
        EXPECT_EQ(client->setGroupRights(id, QStringLiteral("0101")), 0);
        EXPECT_EQ(scalar(QStringLiteral("select GroupName + '|' + Memo + '|' + Limit from AAAAAGX where Id = %1").arg(id)),
                  QStringLiteral("出纳组|只管现金|0101"));
        EXPECT_EQ(deleteGroup(id), 0);
        // The deleted group's row no longer exists, which openQuery answers with -2.
        EXPECT_EQ(client->openQuery(QStringLiteral("select Id from AAAAAGX where Id = %1").arg(id)), -2);
    }

    logIn(QStringLiteral("Demo"), clerk);
    const QString refusal = QStringLiteral("此项功能只有会计主管和系统管理才能使用！");
    // Runs one operation as the clerk and returns the text of the ServerError it throws, or an
    // empty string if none is thrown, so a call that went through fails the comparison.
    const auto refused = [&](const std::function<void()> &call) {
        try {
            call();
        } catch (const ServerError &e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(refused([&] { addGroup(QStringLiteral("自己的组")); }), refusal);
    EXPECT_EQ(refused([&] { client->setGroupRights(own, QString(500, u'1')); }), refusal);
    EXPECT_EQ(refused([&] { setOperatorGroups(clerk, QString()); }), refusal);
    EXPECT_EQ(refused([&] { setExclusions(own, QString()); }), refusal);
    EXPECT_EQ(refused([&] { changeGroup(own, QStringLiteral("改名"), QString()); }), refusal);
    EXPECT_EQ(refused([&] { deleteGroup(own); }), refusal);
    // None of the refused calls touched his membership.
    EXPECT_EQ(groupsOf(clerk), QString::number(own));
}

TEST_F(UserGroups, ClientSqlReadsTheGroupTablesButNeverWritesThem)
{
    const int other = addGroup(QStringLiteral("乙组"));
    // A pair must exist so that the writes to AAAAAGY below have a row to change or delete.
    ASSERT_EQ(setExclusions(own, QString::number(other)), 0);
    const QString rights = scalar(QStringLiteral("select Limit from AAAAAGX where Id = %1").arg(own));
    // One insert, one update and one delete for each of the three tables: groups, pairs and
    // membership.
    const QStringList writes = {
        QStringLiteral("insert into AAAAAGX (GroupName) values ('丙组')"),
        QStringLiteral("update AAAAAGX set Limit = replicate('1', 500) where Id = %1").arg(own),
        QStringLiteral("delete from AAAAAGX where Id = %1").arg(other),
        QStringLiteral("insert into AAAAAGY (GroupA, GroupB) values (%1, 1)").arg(other),
        QStringLiteral("update AAAAAGY set GroupB = GroupA"),
        QStringLiteral("delete from AAAAAGY"),
        QStringLiteral("insert into AAAAAGZ (UserId, GroupId) values ('00002', %1)").arg(other),
        QStringLiteral("update AAAAAGZ set GroupId = %1").arg(other),
        QStringLiteral("delete from AAAAAGZ where UserId = '%1'").arg(clerk),
    };
    for (const QString &sql : writes) {
        SCOPED_TRACE(sql.toStdString());
        // Each write is refused on both the execute path and the query path.
        EXPECT_THROW(client->execSql(sql), ServerError);
        EXPECT_THROW(client->openQuery(sql), ServerError);
    }
    // After all the refusals, the rights string, the single pair and the clerk's membership are as
    // they were.
    EXPECT_EQ(scalar(QStringLiteral("select Limit from AAAAAGX where Id = %1").arg(own)), rights);
    EXPECT_EQ(pairs(), QStringList{QStringLiteral("%1-%2").arg(own).arg(other)});
    EXPECT_EQ(groupsOf(clerk), QString::number(own));
    // Cleanup removes the pair and the extra group, leaving only the fixture's group.
    EXPECT_EQ(setExclusions(own, QString()), 0);
    EXPECT_EQ(deleteGroup(other), 0);
}

TEST_F(UserGroups, AGroupWithMembersStaysAndDeletingAGroupDeletesItsPairs)
{
    EXPECT_EQ(deleteGroup(own), -2);   // the clerk belongs to it
    const int a = addGroup(QStringLiteral("甲")), b = addGroup(QStringLiteral("乙")), c = addGroup(QStringLiteral("丙"));
    // Gives a the partners b and c, which makes the pairs (a, b) and (a, c).
    ASSERT_EQ(setExclusions(a, QStringLiteral("%1,%2").arg(b).arg(c)), 0);
    ASSERT_EQ(setExclusions(b, QStringLiteral("%1").arg(c)), 0);   // drops (a, b): a pair binds both ways
    EXPECT_EQ(pairs(), (QStringList{QStringLiteral("%1-%2").arg(a).arg(c), QStringLiteral("%1-%2").arg(b).arg(c)}));
    // Setting a's partners again replaces them: (a, c) goes and (a, b) returns, while (b, c), set
    // from b, stays.
    ASSERT_EQ(setExclusions(a, QStringLiteral("%1").arg(b)), 0);
    EXPECT_EQ(pairs(), (QStringList{QStringLiteral("%1-%2").arg(a).arg(b), QStringLiteral("%1-%2").arg(b).arg(c)}));

    ASSERT_EQ(setOperatorGroups(clerk, QStringLiteral("%1,%2").arg(own).arg(b)), 0);
    // While the clerk is in b, b cannot be deleted.
    EXPECT_EQ(deleteGroup(b), -2);
    ASSERT_EQ(setOperatorGroups(clerk, QString::number(own)), 0);
    EXPECT_EQ(deleteGroup(b), 0);   // the pairs (a, b) and (b, c) go with it
    EXPECT_TRUE(pairs().isEmpty());

    // Refusals that change nothing.
    EXPECT_EQ(setExclusions(a, QStringLiteral("%1").arg(a)), -1);
    // A partner list that is not numeric is refused with -1 like a self-pair; a deleted partner
    // gives -3, the same code as changing or deleting a group that no longer exists.
    EXPECT_EQ(setExclusions(a, QStringLiteral("x")), -1);
    EXPECT_EQ(setExclusions(a, QStringLiteral("%1").arg(b)), -3);
    EXPECT_EQ(changeGroup(b, QStringLiteral("丁"), QString()), -3);
    // A 26-character name, a name of spaces only and an empty name all give -1, as does a rights
    // string of 501 characters, one more than the 500 a new group starts with.
    EXPECT_EQ(changeGroup(a, QString(26, u'名'), QString()), -1);
    EXPECT_EQ(changeGroup(a, QStringLiteral("  "), QString()), -1);
    EXPECT_EQ(addGroup(QString()), -1);
    EXPECT_EQ(client->setGroupRights(a, QString(501, u'1')), -1);
    EXPECT_EQ(deleteGroup(b), -3);
    EXPECT_EQ(deleteGroup(a), 0);
    EXPECT_EQ(deleteGroup(c), 0);
}

TEST_F(UserGroups, MembershipNeverHoldsBothGroupsOfAPairAndFailsWhole)
{
    const int cashier = addGroup(QStringLiteral("出纳")), auditor = addGroup(QStringLiteral("审核"));
    ASSERT_EQ(setExclusions(cashier, QString::number(auditor)), 0);

    const QString alone = QString::number(own);
    // Both groups of a pair, even listed in reverse order, are refused with -2.
    EXPECT_EQ(setOperatorGroups(clerk, QStringLiteral("%1,%2").arg(auditor).arg(cashier)), -2);
    // An unknown group gives -3, and the valid group in the same list is not kept either.
    EXPECT_EQ(setOperatorGroups(clerk, alone + QStringLiteral(",999")), -3);
    // Listing one group twice gives -1.
    EXPECT_EQ(setOperatorGroups(clerk, alone + u',' + alone), -1);
    EXPECT_EQ(setOperatorGroups(QStringLiteral("00000"), alone), -1);   // the administrator has none
    // An operator that does not exist gives -1, the same as the administrator.
    EXPECT_EQ(setOperatorGroups(QStringLiteral("99999"), alone), -1);
    EXPECT_EQ(groupsOf(clerk), alone);   // each refusal left him as he was

    EXPECT_EQ(setOperatorGroups(clerk, QStringLiteral("%1,%2").arg(cashier).arg(own)), 0);
    // Sent as cashier then own, the list reads back sorted by id.
    EXPECT_EQ(groupsOf(clerk), QStringLiteral("%1,%2").arg(own).arg(cashier));
    // An empty list removes every membership and is allowed.
    EXPECT_EQ(setOperatorGroups(clerk, QString()), 0);
    EXPECT_EQ(groupsOf(clerk), QString());

    // Cleanup restores the clerk first, then takes the pair off before both groups are deleted.
    ASSERT_EQ(setOperatorGroups(clerk, alone), 0);
    EXPECT_EQ(setExclusions(cashier, QString()), 0);
    EXPECT_EQ(deleteGroup(cashier), 0);
    EXPECT_EQ(deleteGroup(auditor), 0);
}

TEST_F(UserGroups, AGroupsRightsReachItsMembersAtTheirNextLogin)
{
    // Parameters for procedure AAAABFM; a 0 in its first returned value counts as allowed, and a
    // ServerError counts as refused.
    const QVariantMap writeOption{{"@prm_ModuleNo", 0}, {"@prm_ConID", 17}, {"@prm_Stats", 1}};
    // Logs in again as the clerk on each call, so the answer reflects the rights he holds as of
    // this login.
    const auto mayConfigure = [&] {
        logIn(QStringLiteral("Demo"), clerk);
        try {
            return client->runProcedure(QStringLiteral("AAAABFM"), writeOption).value(0).value.toInt() == 0;
        } catch (const ServerError &) {
            return false;
        }
    };
    QString configure(500, u'0');
    configure[215] = u'1';   // right 216, the system configuration
    logIn(QStringLiteral("Demo"));
    const int extra = addGroup(QStringLiteral("配置组"));
    ASSERT_EQ(setOperatorGroups(clerk, QStringLiteral("%1,%2").arg(own).arg(extra)), 0);
    // A new group has all-zero rights, so membership alone grants nothing.
    EXPECT_FALSE(mayConfigure());

    logIn(QStringLiteral("Demo"), QStringLiteral("00002"));
    // Only the group's rights change here, and the clerk's next login inside mayConfigure picks
    // them up.
    ASSERT_EQ(client->setGroupRights(extra, configure), 0);
    EXPECT_TRUE(mayConfigure());
    // The union of his groups' strings, as the client reads it at the login.
    EXPECT_EQ(client->queryRows(QStringLiteral("select c.Limit from AAAAAHA a,AAAAAGZ b,AAAAAGX c where a.PersonID = "
                                               "b.userid and b.groupid = c.id and a.PersonID = '%1'").arg(clerk))
                  .rows.size(),
              2);

    logIn(QStringLiteral("Demo"));
    ASSERT_EQ(setOperatorGroups(clerk, QString::number(own)), 0);
    // Leaving the group takes the right away again at his next login.
    EXPECT_FALSE(mayConfigure());
    // mayConfigure left the clerk logged in, and the default login is needed to delete the group.
    logIn(QStringLiteral("Demo"));
    EXPECT_EQ(deleteGroup(extra), 0);
}

} // namespace
