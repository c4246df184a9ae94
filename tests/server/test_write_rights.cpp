// Every write of master data is checked on the server against the right of the window that
// makes it, whatever channel carries it: the operations and procedures of the cards, and the
// client's own SQL, whose tables each follow a policy (owned by server operations, master
// data under its list right, the log under its right, others' vouchers only with 418).

#include "ServerTestClient.h"

#include "SetFileWrite.h"

#include <gtest/gtest.h>

using wire::ErrorCode;
using wire::ServerError;

namespace {

class WriteRights : public StandardSetsTest {
protected:
    // An operation's var result (its last argument).
    static int operation(ServerTestClient &c, const QString &name, QVariantList args)
    {
        // The sentinel -999 is appended as the var result, so a value the server never touched can
        // be told apart from 0 or a new id.
        args.append(-999);
        wire::OperationCall operationCall(name, args);
        // The call object itself is passed, and its code is read back from it afterwards.
        c.invoke(operationCall);
        return operationCall.code().toInt();
    }
    static int procedure(ServerTestClient &c, const QString &name, const QVariantMap &values)
    {
        // The procedure's first returned value is taken as its result.
        return c.runProcedure(name, values).value(0).value.toInt();
    }
};

// One master-data write: the right it needs and a call that makes it as a given session.
struct Write {
    const char *what;
    // A 1-based position in the 500-character rights string; the loop blanks index `right - 1`.
    int right;
    // Makes the write with names unique to `n`; answers the write's own result (0 or a new id).
    std::function<int(ServerTestClient &, int n)> call;
};

} // namespace

TEST_F(WriteRights, EveryMasterDataWriteNeedsItsListRightAndStillWorksForTheAdministrator)
{
    // Builds a call for a card procedure. The three changing procedures name the record by @SelfID
    // and the adding ones by @ParentID; the other fields are the same.
    const auto card = [](const char *proc, const char *id) {
        return [proc, id](ServerTestClient &c, int n) {
            const bool modify = QByteArray(proc) == "AAAABHZ" || QByteArray(proc) == "AAAABIM" || QByteArray(proc) == "AAAABIG";
            // Name and code carry `n` so repeated writes never collide. For example, n = 11 gives
            // 权限11 and code 911.
            QVariantMap v{{modify ? "@SelfID" : "@ParentID", id}, {"@LongName", QStringLiteral("权限%1").arg(n)},
                          {"@CodeName", QStringLiteral("9%1").arg(n)}, {"@Memo", ""}, {"@Bopomofo", ""},
                          {"@FzRen", "00002"}, {"@ZbLeiXing", "0"}};
            return c.runProcedure(QString::fromLatin1(proc), v).value(0).value.toInt();
        };
    };
    // @prm_UserCode is 19 followed by n mod 100 in two digits. For example, n = 14 gives 1914 and
    // n = 105 gives 1905.
    const auto subjectValues = [](int n) {
        return QVariantMap{{"@prm_FullName", QStringLiteral("权限科目%1").arg(n)}, {"@prm_Name", QString()},
                           {"@prm_UserCode", QStringLiteral("19%1").arg(n % 100, 2, 10, QLatin1Char('0'))},
                           {"@prm_Memo", " "}, {"@prm_namepy", "PY"}, {"@prm_Direction", "d"}, {"@prm_QtyUnit", " "},
                           {"@prm_CheckMtypeID", QString()}, {"@prm_CheckWaiBiID", 0}, {"@prm_ErrorMsg", QString(256, ' ')}};
    };
    const Write writes[] = {
        {"SaveUnit", 313, [](ServerTestClient &c, int n) {
             return operation(c, "SaveUnit", {0, "00001", "AAAAABY", QStringLiteral("权限公司%1").arg(n), QString(),
                                              QStringLiteral("97%1").arg(n), "", "", "", "", "", "", 0, 0, "", "PY", 1,
                                              QString(), "", 1, 0});
         }},
        {"SaveEmployee", 315, [](ServerTestClient &c, int n) {
             return operation(c, "SaveEmployee", {0, "00000", "AAAAADG", QStringLiteral("权限员%1").arg(n),
                                                  QStringLiteral("96%1").arg(n), "", "", "", "", "PY", "", 0.0});
         }},
        {"SaveRegion", 318, [](ServerTestClient &c, int n) {
             return operation(c, "SaveRegion", {0, "00001", QStringLiteral("权限区%1").arg(n), QStringLiteral("95%1").arg(n), "", "PY"});
         }},
        {"AAAABFD department added", 317, card("AAAABFD", "00000")},
        {"AAAABHZ department changed", 317, card("AAAABHZ", "00002")},
        {"AAAABFK settlement mode added", 340, card("AAAABFK", "00000")},
        {"AAAABIM settlement mode changed", 340, card("AAAABIM", "00005")},
        {"AAAABFH project added", 341, card("AAAABFH", "00002")},
        {"AAAABIG project changed", 341, card("AAAABIG", "0000200001")},
        {"AAAABEX subject added", 319, [subjectValues](ServerTestClient &c, int n) {
             QVariantMap v = subjectValues(n);
             v.insert("@prm_Parid", "00001");
             v.insert("@prm_dbname", "AAAAAGE");
             // Subject procedures report their result in the @prm_AppCode output parameter, not as
             // the first value.
             return paramValue(c.runProcedure("AAAABEX", v), "@prm_AppCode").toInt();
         }},
        {"AAAABHO subject changed", 319, [subjectValues](ServerTestClient &c, int n) {
             QVariantMap v = subjectValues(n);
             v.insert("@prm_TypeId", "0000100003");
             // Changes existing subject 0000100003 and sends code 1001 with name 库存现金.
             v.insert("@prm_UserCode", "1001");
             v.insert("@prm_FullName", QStringLiteral("库存现金"));
             return paramValue(c.runProcedure("AAAABHO", v), "@prm_AppCode").toInt();
         }},
        {"SaveSummaries", 320, [](ServerTestClient &c, int n) {
             return operation(c, "SaveSummaries", {0, 0, QStringLiteral("权限摘要%1").arg(n), "", "", "A"});
         }},
        {"DeleteSummaries", 320, [](ServerTestClient &c, int n) {
             // Creates a summary with text unique to `n` and looks up its Id by that text, so the
             // delete has a record of its own.
             operation(c, "SaveSummaries", {0, 0, QStringLiteral("待删摘要%1").arg(n), "", "", "A"});
             const qint64 id = cell(c.queryRows(QStringLiteral("select Id from AAAAAHB where Abstract = '待删摘要%1'").arg(n)), 0, "Id").toLongLong();
             return operation(c, "DeleteSummaries", {id, 0, "O"});
         }},
        {"AAAABIB custom item", 343, [](ServerTestClient &c, int n) {
             return procedure(c, "AAAABIB", {{"@ItemNo", 5}, {"@ItemName", QStringLiteral("项%1").arg(n)}, {"@NotNeed", false}});
         }},
        {"AAAABHN subject's custom items", 343, [](ServerTestClient &c, int) {
             // A 30-character selection: 29 zeros followed by a single 1.
             return procedure(c, "AAAABHN", {{"@AccountID", "0000100003"}, {"@CustomItemSelect", QString(29, '0') + "1"}});
         }},
        {"AAAABIC currency", 342, [](ServerTestClient &c, int n) {
             return paramValue(c.runProcedure("AAAABIC", {{"@prm_Mode", "I"}, {"@prm_ForeignId", 0},
                                                          {"@prm_Name", QStringLiteral("币%1").arg(n)}, {"@prm_Flat", "X"}}),
                               "@prm_AppCode").toInt();
         }},
    };
    // The administrator first: a write he makes is refused to the clerk for his right alone.
    logIn(QStringLiteral("Demo"));
    // logIn fills `client`, so the administrator's session is moved out before the clerk logs in.
    std::unique_ptr<ServerTestClient> admin = std::move(client);
    logIn(QStringLiteral("Demo"), operatorWithRights(QString()));
    // `n` starts at 10 and is raised before each call expected to succeed, so every successful
    // write gets fresh names. The refused call reuses the current `n`.
    int n = 10;
    for (const Write &w : writes) {
        SCOPED_TRACE(w.what);
        // Grants all 500 rights except this one. For 313 the character at index 312 becomes a
        // space. The write must still be refused with NoRight.
        setOperatorRights(QString(500, u'1').replace(w.right - 1, 1, u' '));
        EXPECT_EQ(refusalOf([&] { w.call(*client, n); }), ErrorCode::NoRight);
        int result = -999;
        // The administrator's write must go through; `result` stays -999 if the call throws.
        EXPECT_EQ(refusalOf([&] { result = w.call(*admin, ++n); }), std::nullopt);
        EXPECT_GE(result, 0);
        // Then this one right alone must be enough for the clerk.
        setOperatorRights(only({w.right}));
        EXPECT_EQ(refusalOf([&] { result = w.call(*client, ++n); }), std::nullopt);
        EXPECT_GE(result, 0) << "with only the list's right";
    }
}

TEST_F(WriteRights, ClientSqlFollowsEachTablesPolicy)
{
    // A voucher of the administrator and one of the clerk, written as the server writes them.
    const qint64 adminsVoucher = 9001, clerksVoucher = 9002;
    // A clerk with no rights. Voucher 9002 is recorded with his id and 9001 with 00000, so each
    // voucher has a different owner.
    const QString clerkId = operatorWithRights(QString());
    ExecOnSet(*server, QStringLiteral("Demo"),
              QStringLiteral("INSERT INTO AAAAAHR (BillID, Period, AuditingMan) VALUES"
                             " (9001, 1, '00000'), (9002, 1, '%1');"
                             "INSERT INTO AAAAAHO (BillID, Period, AccountID) VALUES (9001, 1, '0000100003'),"
                             " (9001, 1, '0000300001'), (9002, 1, '0000100003'), (9002, 1, '0000300001');"
                             "INSERT INTO VoucherTrail (BillID, Action, OperatorID, At) VALUES"
                             " (9001, 'save', '00000', ''), (9002, 'save', '%1', '');")
                  .arg(clerkId));
    // A separate administrator session, because the fixture's `client` becomes the clerk.
    auto adminVouchers = std::make_unique<ServerTestClient>();
    ASSERT_TRUE(adminVouchers->connectTo(*server));
    ASSERT_TRUE(adminVouchers->logIn(QStringLiteral("Demo")));
    logIn(QStringLiteral("Demo"), clerkId);
    ServerTestClient &clerk = *client;

    // Each case text ends in a comparison and gets 9001 appended to make a whole statement. For
    // example, "where BillID = " becomes "where BillID = 9001".
    const QString voucher = QString::number(adminsVoucher);
    // Owned tables refuse even with all 500 rights. Master data needs its own list right: 318 for
    // AAAAAAJ, 313 for AAAAABY, 315 for an employee's memo, 320 for AAAAAHB. Wage fields are
    // refused with 315, and with 315 plus 170. Reading AAAAAHL needs 224.
    const struct {
        const char *text;
        QString rights;               // the clerk's rights while it runs
        std::optional<ErrorCode> as;  // nothing: carried out
    } cases[] = {
        // owned by server operations: never, whatever the rights
        {"update AAAAAHO set DEBITTOTAL = DEBITTOTAL*10 where BillID = ", QString(500, u'1'), ErrorCode::Sql},
        {"delete from AAAAAHR where BillID = ", QString(500, u'1'), ErrorCode::Sql},
        {"update AAAAAHR set AuditingMan = '00003' where BillID = ", QString(500, u'1'), ErrorCode::Sql},
        {"delete from AAAAAHM where BillSerial < ", QString(500, u'1'), ErrorCode::Sql},
        {"delete from VoucherTrail where BillID = ", QString(500, u'1'), ErrorCode::Sql},
        {"delete from PeriodBalance where Period < ", QString(500, u'1'), ErrorCode::Sql},
        {"update AAAAAGH set StartDate = '2001-01-01' where Period < ", QString(500, u'1'), ErrorCode::Sql},
        {"update AAAAAHK set ConValue = 0 where ConID < ", QString(500, u'1'), ErrorCode::Sql},
        {"delete from AAAAAGZ where GroupId < ", QString(500, u'1'), ErrorCode::Sql},
        // the sub-ledgers' business subjects: set by their operations only
        {"update AAAAAGF set AccountID = '0000200001' where ModelID = 1 and ProjectID = '00002' and 0 < ", QString(500, u'1'),
         ErrorCode::Sql},
        {"delete from AAAAAGF where ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID' and 0 < ", QString(500, u'1'), ErrorCode::Sql},
        // settings that their operations write under their rights
        {"update AAAAAHF set MODE = 1 where Kind = 'B' and 0 < ", QString(500, u'1'), ErrorCode::Sql},
        {"insert into VoucherInterfaceMap (Kind, AtypeID1, AtypeID2) select 0, '0000100003', '0000100003' where 0 < ",
         QString(500, u'1'), ErrorCode::Sql},
        {"delete from ASONCOLNDX where OperatorID <> '' and 0 < ", QString(500, u'1'), ErrorCode::Sql},
        {"update AAAAAHS set dContain = '' where vtid = 5 and 0 < ", QString(500, u'1'), ErrorCode::Sql},
        // master data: with the list's right only
        {"update AAAAAAJ set Memo = 'x' where NodeIndex < ", only({319}), ErrorCode::Sql},
        {"update AAAAAAJ set Memo = 'x' where NodeIndex < ", only({318}), std::nullopt},
        {"update AAAAABY set Memo = 'x' where NodeIndex < ", only({318}), ErrorCode::Sql},
        {"update AAAAABY set Memo = 'x' where NodeIndex < ", only({313}), std::nullopt},
        // an employee's base wage is the base-wage window's, not the employee list's
        {"update AAAAADG set Emolument = 4600.50, Incumbency = 1 where SelfID = '00007' and 0 < ", only({315}),
         ErrorCode::Sql},
        {"update AAAAADG set Incumbency = 0 where SelfID = '00007' and 0 < ", only({315, 170}), ErrorCode::Sql},
        {"insert into AAAAADG (SelfID, IndexID, LongName, Emolument) select '09999', 9999, '新员工', 8000 where 0 < ",
         only({315}), ErrorCode::Sql},
        {"update AAAAADG set Memo = 'x' where SelfID = '00007' and 0 < ", only({315}), std::nullopt},
        {"delete from AAAAAHB where Id < 0 and Id < ", only({}), ErrorCode::Sql},
        {"delete from AAAAAHB where Id < 0 and Id < ", only({320}), std::nullopt},
        // the log: read with its right only
        {"select count(*) from AAAAAHL where 1 < ", only({}), ErrorCode::Sql},
        {"select count(*) from AAAAAHL where 1 < ", only({224}), std::nullopt},
    };
    for (const auto &c : cases) {
        // The trace shows at most the first 12 characters of the trimmed rights string.
        SCOPED_TRACE(std::string(c.text) + " (rights " + c.rights.trimmed().left(12).toStdString() + ")");
        setOperatorRights(c.rights);
        const QString text = QString::fromLatin1(c.text) + voucher;
        // refusalOf gives nothing when the statement ran and the error code when it was refused,
        // so one comparison covers both outcomes.
        EXPECT_EQ(refusalOf([&] { clerk.execSql(text); }), c.as);
    }
    // Owned tables stay the server's own for the administrator too.
    EXPECT_EQ(refusalOf([&] { adminVouchers->execSql("update AAAAAHO set DEBITTOTAL = 0 where BillID = " + voucher); }),
              ErrorCode::Sql);

    // Without 查看他人凭证 (418) the clerk's SQL sees his own vouchers, lines and trail only.
    const auto count = [&](const QString &sql) { return clerk.queryRows(sql).rows.value(0).value(0).toLongLong(); };
    // Limits every count to the two inserted vouchers.
    const QString both = QStringLiteral(" where BillID in (%1, %2)").arg(adminsVoucher).arg(clerksVoucher);
    // With 200 but not 418, only the clerk's 9002 is visible. That gives one header, its two
    // lines, and 2 rows from the join. Selecting 9001 directly, through a subquery or through its
    // trail, gives 0.
    setOperatorRights(only({200}));
    EXPECT_EQ(count("select count(*) from AAAAAHR" + both), 1);
    EXPECT_EQ(count("select count(*) from AAAAAHO" + both), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from AAAAAHO l join AAAAAHR h on h.BillID = l.BillID "
                                   "where l.BillID in (%1, %2)").arg(adminsVoucher).arg(clerksVoucher)),
              2);
    EXPECT_EQ(count("select count(*) from (select BillID from AAAAAHR where BillID = " + voucher + ") t"), 0);
    EXPECT_EQ(count("select count(*) from VoucherTrail where BillID = " + voucher), 0);
    // Adding 418 makes the administrator's voucher visible, so both headers count.
    setOperatorRights(only({200, 418}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from AAAAAHR where BillID in (%1, %2)").arg(adminsVoucher).arg(clerksVoucher)), 2);
    EXPECT_GT(count("select count(*) from AAAAAHO where BillID = " + voucher), 0);
}
