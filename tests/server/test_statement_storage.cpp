// Statement definitions and saved reports on the server: a save makes the batch's rows the
// key's rows in their order, in one transaction, so a save that fails half way leaves the
// former definition whole; rows such a save leaves behind go a day later; the statement
// window's own SQL texts run as the window writes them, quotes and all; and the rights of
// each statement command hold on the server.

#include "ServerHooks.h"
#include "StatementCalls.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

class StatementStorage : public StandardSetsTest {
protected:
    void SetUp() override { logIn(QStringLiteral("Books")); }

    // A batch number no other test of the suite takes.
    static qint64 nextBatch()
    {
        static qint64 batch = 900000000;
        return ++batch;
    }
    // A custom report type of `columns` columns; its id.
    qint64 newReportType(int columns)
    {
        client->openQuery(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,A,B) Values ('类型','',%1,'甲','乙')").arg(columns));
        return cell(client->queryRows(QStringLiteral("select Max(SelfID) as Id From AAAAAGN where Tag = 0")), 0, "Id").toLongLong();
    }
    qint64 batchRows(qint64 batch)
    {
        return cell(client->queryRows(QStringLiteral("select count(*) as N from AAAAAGK where SelfID = %1").arg(batch)), 0, "N")
            .toLongLong();
    }
};

} // namespace

TEST_F(StatementStorage, ASaveReplacesTheKeysRowsInTheirOrderWithQuotesAndEmptyRowsKept)
{
    const qint64 type = newReportType(3);
    EXPECT_EQ(readStatementRows(*client, type, 3).result, -100) << "a definition never saved has no rows";
    const QList<QStringList> first{{"一", "1", "=A1"}, {"", "", ""}, {"三", "3", "O'Brien's"}};
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), first), 3);
    StatementRows read = readStatementRows(*client, type, 3);
    EXPECT_EQ(read.result, 3);
    EXPECT_EQ(read.rows, first);

    const QList<QStringList> second{{"乙", "", "=B1+'x'"}, {"甲", "", ""}};
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), second), 2);
    EXPECT_EQ(readStatementRows(*client, type, 3).rows, second) << "the former rows are gone, the new keep their order";

    const qint64 empty = nextBatch();
    EXPECT_EQ(saveStatementHeader(*client, type, empty), 0) << "an empty grid saves no rows";
    EXPECT_EQ(readStatementRows(*client, type, 3).result, -100);
}

TEST_F(StatementStorage, AFailedSaveLeavesTheFormerDefinitionWhole)
{
    const qint64 type = newReportType(2);
    const QList<QStringList> kept{{"留", "1"}, {"存", "2"}};
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), kept), 2);

    // The batch's second insert is refused: the window stops and never asks for the save.
    const qint64 batch = nextBatch();
    EXPECT_GE(client->execSql(batchInsertSql(batch, {"新", "1"})), 0);
    EXPECT_THROW(client->execSql(QStringLiteral("Insert into AAAAAGK( SelfID,A,B) Values (%1,'新',2,3)").arg(batch)), ServerError);
    EXPECT_EQ(readStatementRows(*client, type, 2).rows, kept);

    // Nor does a batch that is another report's key move that report's rows.
    const qint64 other = newReportType(2);
    ASSERT_EQ(saveStatementRows(*client, other, nextBatch(), {{"别", "9"}}), 1);
    EXPECT_EQ(saveStatementHeader(*client, type, other), -1);
    EXPECT_EQ(saveStatementHeader(*client, type, -100), -1);
    EXPECT_EQ(saveStatementHeader(*client, 987654, nextBatch()), -1) << "a key that names no report";
    EXPECT_EQ(readStatementRows(*client, type, 2).rows, kept);
    EXPECT_EQ(readStatementRows(*client, other, 2).rows, (QList<QStringList>{{"别", "9"}}));
}

TEST_F(StatementStorage, ClientSqlWritesRowsOnlyUnderABatchAndNeverTheFixedRows)
{
    const qint64 type = newReportType(1);
    const StatementRows before = readStatementRows(*client, -100, 8);
    const char *refused[] = {
        "Insert into AAAAAGK( SelfID,A) Values (-100,'x')",
        "Insert into AAAAAGK( SelfID,A) Values (%1,'x')",   // a report's own key
        "Update AAAAAGK Set A='x' where SelfID=-100",
        "Delete AAAAAGK where SelfID=-100",
        "Update AAAAAGN Set LongName='x' where SelfID=1",
        "Delete AAAAAGN where SelfID=4",
        "Delete StatementBatchSweep",
    };
    for (const char *sql : refused)
        EXPECT_THROW(client->openQuery(QString::fromLatin1(sql).replace(QStringLiteral("%1"), QString::number(type))), ServerError)
            << sql;
    EXPECT_EQ(readStatementRows(*client, -100, 8).rows, before.rows) << "the balance sheet's definition is whole";
}

TEST_F(StatementStorage, RowsOfASaveThatNeverFinishedGoADayLater)
{
    SKIP_WITHOUT_SERVER_HOOKS();
    const qint64 type = newReportType(1);
    const qint64 left = nextBatch();
    ASSERT_GE(client->execSql(batchInsertSql(left, {"半途"})), 0);
    constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    server->advanceClock(kDay + 1000);
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), {{"甲"}}), 1);
    EXPECT_EQ(batchRows(left), 1) << "a batch younger than a day may still be on its way";
    server->advanceClock(kDay + 1000);
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), {{"乙"}}), 1);
    EXPECT_EQ(batchRows(left), 0);
    EXPECT_EQ(readStatementRows(*client, type, 1).rows, (QList<QStringList>{{"乙"}}));
}

// The statement window's texts, each run as it sends them (OpenQuery or ExecSql), with a
// caption holding a quote; the answer and what the heads hold afterwards.
TEST_F(StatementStorage, TheStatementWindowsOwnSqlTextsRunAsSent)
{
    const QString caption = QStringLiteral("资产负债表'甲");
    const QString quoted = QString(caption).replace(u'\'', QStringLiteral("''"));
    QString titles;
    for (int c = 0; c < 8; ++c)
        titles += QStringLiteral(",%1='t''%1'").arg(QChar(u'A' + c));
    QString columns, values;
    for (int c = 0; c < 8; ++c) {
        columns += QStringLiteral(",") + QChar(u'A' + c);
        values += QStringLiteral(",'t''%1'").arg(QChar(u'A' + c));
    }
    // SaveFormulaHead: inserts the working head once, updates it after; the lock holder it
    // writes is the one the head has (the lock itself is LockStatementFormulas').
    const QString formulaHead =
        QStringLiteral("Set Nocount on\r\nIf Exists (Select SelfID from AAAAAGN Where Tag =-1000)\r\n"
                       "Update AAAAAGN Set LongName='%1', Memo= 'm''1',ColCount=9,LockEID='',AuditEID=''%2 where Tag=-1000"
                       "\r\nelse\r\nInsert Into AAAAAGN (LongName,Memo,ColCount,Tag,LockEID,AuditEID,Version%3) "
                       "Values ('%1','m''1',9,-1000,'','','3'%4)")
            .arg(quoted, titles, columns, values);
    EXPECT_GE(client->openQuery(formulaHead), 0);
    EXPECT_GE(client->openQuery(formulaHead), 0);
    // LoadFormulaLock: one row.
    wire::DataPacket lock =
        client->queryRows(QStringLiteral("Set Nocount on\r\nSelect SelfID,LockEID from AAAAAGN Where Tag =-1000"));
    ASSERT_EQ(lock.rows.size(), 1);
    EXPECT_EQ(cell(lock, 0, "LockEID").toString(), QString());
    const qint64 head = cell(lock, 0, "SelfID").toLongLong();
    // LoadCustomHead / LoadResultHead.
    wire::DataPacket row = client->queryRows(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(head));
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(cell(row, 0, "LongName").toString(), caption);
    EXPECT_EQ(cell(row, 0, "Memo").toString(), QStringLiteral("m'1"));
    EXPECT_EQ(cell(row, 0, "H").toString(), QStringLiteral("t'H"));
    EXPECT_EQ(cell(row, 0, "Version").toString(), QStringLiteral("3"));

    // SaveResultHead: the look-up, the update of the found head, a new saved report (audit).
    wire::DataPacket found = client->queryRows(QStringLiteral("select Max(SelfID) From AAAAAGN where Tag = -1000"));
    ASSERT_EQ(found.rows.size(), 1);
    EXPECT_EQ(found.rows[0][0].toLongLong(), head);
    const QString update = QStringLiteral("Update AAAAAGN Set LongName='%1', Memo= '',ColCount=9,Tag=-1000,LockEID='',AuditEID=''%2"
                                          " where SelfID=%3\r\nSelect @@rowcount")
                               .arg(quoted, titles)
                               .arg(head);
    EXPECT_EQ(client->openQuery(update), 1);
    const QString insert = QStringLiteral("Set nocount on\r\nInsert Into AAAAAGN (LongName,Memo,ColCount,Tag,LockEID,AuditEID,Version%1)"
                                          " Values ('%2','注''释',9,-1,'','','3'%3)")
                               .arg(columns, quoted, values);
    EXPECT_GE(client->openQuery(insert), 0);
    const qint64 audited =
        client->queryRows(QStringLiteral("select Max(SelfID) From AAAAAGN where Tag = -1")).rows.value(0).value(0).toLongLong();
    EXPECT_GT(audited, head);
    // An open saved report: updated while it exists, -100 once it is gone.
    const QString open = QStringLiteral("Set nocount on\r\nif not Exists (Select SelfID from AAAAAGN where tag=-1 and SelfID=%1) Select -100"
                                        "\r\nelse Update AAAAAGN Set LongName='%2', Memo= '',ColCount=9,Tag=-1,LockEID='',AuditEID=''%3"
                                        " where SelfID=%1\r\nSelect @@rowcount");
    EXPECT_EQ(client->openQuery(open.arg(audited).arg(quoted, titles)), 1);
    EXPECT_EQ(client->openQuery(open.arg(audited + 1000).arg(quoted, titles)), -100);

    // The rows of the saved report, inserted as the window inserts them, then saved.
    const qint64 batch = nextBatch();
    EXPECT_GE(client->execSql(QStringLiteral("Insert into AAAAAGK( SelfID,A,B) Values (%1,'货币资金','1''2')").arg(batch)), 0);
    EXPECT_EQ(saveStatementHeader(*client, audited, batch), 1);
    EXPECT_EQ(readStatementRows(*client, audited, 2).rows, (QList<QStringList>{{"货币资金", "1'2"}}));
    // The report list's delete of a saved report: its rows and its head.
    EXPECT_EQ(deleteStatementReport(*client, audited), 0);
    EXPECT_TRUE(client->queryRows(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(audited)).rows.isEmpty());
    EXPECT_EQ(readStatementRows(*client, audited, 2).result, -100);
}

TEST_F(StatementStorage, TheReportTypeDialogsTextsAndTheFixedTypes)
{
    wire::DataPacket types = client->queryRows(QStringLiteral("Select * from AAAAAGN where Tag=0 order by SelfID"));
    ASSERT_GE(types.rows.size(), 4);
    EXPECT_EQ(cell(types, 0, "SelfID").toInt(), 1);
    EXPECT_EQ(cell(types, 0, "LongName").toString(), QStringLiteral("资产负债表"));
    EXPECT_EQ(cell(types, 3, "LongName").toString(), QStringLiteral("利润分配表"));
    EXPECT_GE(client->openQuery(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,A,B) Values ('费用''表','备注',2,'项目','金额')")), 0);
    const qint64 id = cell(client->queryRows(QStringLiteral("select Max(SelfID) as Id From AAAAAGN where Tag = 0")), 0, "Id").toLongLong();
    EXPECT_GT(id, 4);
    EXPECT_GE(client->openQuery(
                  QStringLiteral("Update AAAAAGN Set LongName='费用''表二', Memo= '',ColCount=1,A='项目' where SelfID=%1").arg(id)),
              0);
    wire::DataPacket row = client->queryRows(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(id));
    EXPECT_EQ(cell(row, 0, "LongName").toString(), QStringLiteral("费用'表二"));
    EXPECT_EQ(cell(row, 0, "Tag").toInt(), 0);
}

TEST_F(StatementStorage, EachCommandsRightIsCheckedOnTheServer)
{
    const qint64 type = newReportType(1);
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), {{"原"}}), 1);
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    const qint64 demoType = newReportType(1);

    // Without 保存公式 a definition is not saved; the batch rows are written (the computation's
    // right lets them in) but become nobody's.
    setOperatorRights(only({152, 212, 244}));
    const qint64 batch = nextBatch();
    ASSERT_GE(client->execSql(batchInsertSql(batch, {"改"})), 0);
    EXPECT_THROW(saveStatementHeader(*client, demoType, batch), ServerError);
    EXPECT_THROW(saveStatementHeader(*client, -100, batch), ServerError);
    // Without the statement's own right its rows are not read.
    setOperatorRights(only({156, 213}));
    EXPECT_THROW(readStatementRows(*client, -100, 8), ServerError);
    EXPECT_NO_THROW(readStatementRows(*client, -200, 4));
    EXPECT_THROW(readStatementRows(*client, demoType, 1), ServerError);
    // Without any right of a statement command, client SQL writes neither table.
    setOperatorRights(only({212, 213}));
    EXPECT_THROW(client->execSql(batchInsertSql(nextBatch(), {"x"})), ServerError);
    EXPECT_THROW(client->openQuery(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount) Values ('x','',1)")), ServerError);
    // With them, the save goes through.
    setOperatorRights(only({156, 244}));
    ASSERT_EQ(saveStatementRows(*client, demoType, nextBatch(), {{"新"}}), 1);
    EXPECT_EQ(readStatementRows(*client, demoType, 1).rows, (QList<QStringList>{{"新"}}));
}

// The formula lock: held by the session's operator, it keeps every other operator from the
// definition on every road (the save, client SQL on the heads and rows), and only its
// holder releases it.
TEST_F(StatementStorage, AFormulaLockKeepsOtherOperatorsFromTheDefinition)
{
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    const qint64 type = newReportType(1);
    ASSERT_EQ(saveStatementRows(*client, type, nextBatch(), {{"原"}}), 1);
    const StatementRows balanceSheet = readStatementRows(*client, -100, 8);
    for (qint64 key : {qint64(-100), type})
        ASSERT_EQ(lockStatementFormulas(*client, key, true), 0) << key;
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("Select LockEID from AAAAAGN Where Tag =-1000")), 0, "LockEID").toString(),
              QStringLiteral("00001"));
    std::unique_ptr<ServerTestClient> holder = std::move(client);

    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));
    for (qint64 key : {qint64(-100), type}) {
        EXPECT_EQ(lockStatementFormulas(*client, key, false), -100) << "only the holder releases the lock";
        EXPECT_EQ(lockStatementFormulas(*client, key, true), -100);
        EXPECT_THROW(saveStatementRows(*client, key, nextBatch(), {{"改"}}), ServerError) << key;
    }
    const char *refused[] = {
        "Update AAAAAGN Set LockEID='' where Tag=-1000",
        "Update AAAAAGN Set LockEID='00004' where SelfID=%1",
        "Insert Into AAAAAGN (LongName,ColCount,Tag,LockEID) Values ('x',1,-2000,'00004')",
        "Delete AAAAAGN where Tag=-1000",
        "Delete AAAAAGK where SelfID=%1",
    };
    for (const char *sql : refused)
        EXPECT_THROW(client->openQuery(QString::fromLatin1(sql).replace(QStringLiteral("%1"), QString::number(type))), ServerError)
            << sql;
    EXPECT_EQ(readStatementRows(*client, type, 1).rows, (QList<QStringList>{{"原"}}));
    EXPECT_EQ(readStatementRows(*client, -100, 8).rows, balanceSheet.rows);

    // The holder saves; once he releases the lock the other operator does too.
    EXPECT_EQ(saveStatementRows(*holder, type, nextBatch(), {{"持"}}), 1);
    for (qint64 key : {qint64(-100), type})
        ASSERT_EQ(lockStatementFormulas(*holder, key, false), 0);
    EXPECT_EQ(saveStatementRows(*client, type, nextBatch(), {{"改"}}), 1);
    EXPECT_EQ(readStatementRows(*client, type, 1).rows, (QList<QStringList>{{"改"}}));
    EXPECT_EQ(lockStatementFormulas(*client, 987654, true), -1) << "a key that names no definition";
    EXPECT_EQ(lockStatementFormulas(*client, 1, true), -1) << "the fixed types lock under their definition keys";
}

// The audit: recorded for the session's operator on a saved report; an audited report's
// values and head stay as audited until its auditor withdraws the audit.
TEST_F(StatementStorage, AnAuditedReportStaysAsAuditedUntilItsAuditorWithdrawsIt)
{
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    ASSERT_GE(client->openQuery(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,Tag,A) Values ('5月','',1,-1,'项目')")), 0);
    const qint64 report =
        client->queryRows(QStringLiteral("select Max(SelfID) From AAAAAGN where Tag = -1")).rows.value(0).value(0).toLongLong();
    ASSERT_EQ(saveStatementRows(*client, report, nextBatch(), {{"100.00"}}), 1);
    ASSERT_EQ(auditStatementReport(*client, report, true), 0);
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("Select AuditEID from AAAAAGN where SelfID=%1").arg(report)), 0, "AuditEID")
                  .toString(),
              QStringLiteral("00001"));
    EXPECT_THROW(saveStatementRows(*client, report, nextBatch(), {{"999.00"}}), ServerError) << "not computed over";
    EXPECT_THROW(client->openQuery(QStringLiteral("Update AAAAAGN Set LongName='x' where SelfID=%1").arg(report)), ServerError);
    std::unique_ptr<ServerTestClient> auditor = std::move(client);

    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));
    EXPECT_EQ(auditStatementReport(*client, report, false), -100);
    EXPECT_EQ(readStatementRows(*client, report, 1).rows, (QList<QStringList>{{"100.00"}}));
    const qint64 head = client->queryRows(QStringLiteral("select Max(SelfID) From AAAAAGN where Tag = 0")).rows.value(0).value(0).toLongLong();
    EXPECT_EQ(auditStatementReport(*client, head, true), -1) << "a report type is never audited";

    EXPECT_EQ(auditStatementReport(*auditor, report, false), 0);
    EXPECT_EQ(saveStatementRows(*client, report, nextBatch(), {{"200.00"}}), 1);
    EXPECT_EQ(readStatementRows(*client, report, 1).rows, (QList<QStringList>{{"200.00"}}));

    setOperatorRights(only({152, 212}), QStringLiteral("00004"));
    EXPECT_THROW(auditStatementReport(*client, report, true), ServerError) << "审核 needs its right";
    EXPECT_THROW(lockStatementFormulas(*client, -100, true), ServerError) << "锁定 needs its right";
}

// A report goes with its rows through the report list's delete alone: with the delete right,
// and, audited, by its auditor or the administrator. Client SQL deletes neither rows nor head,
// so an audit cannot be emptied, nor the head deleted and brought back unaudited.
TEST_F(StatementStorage, AnAuditedReportIsDeletedOnlyByItsAuditorOrTheAdministratorWithTheDeleteRight)
{
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights));
    const auto newReport = [&] {
        client->openQuery(QStringLiteral("Insert Into AAAAAGN (LongName,Memo,ColCount,Tag,A) Values ('6月','',1,-1,'项目')"));
        const qint64 id =
            client->queryRows(QStringLiteral("select Max(SelfID) From AAAAAGN where Tag = -1")).rows.value(0).value(0).toLongLong();
        EXPECT_EQ(saveStatementRows(*client, id, nextBatch(), {{"100.00"}}), 1);
        return id;
    };
    const qint64 audited = newReport(), own = newReport();
    ASSERT_EQ(auditStatementReport(*client, audited, true), 0);
    std::unique_ptr<ServerTestClient> auditor = std::move(client);

    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));
    const auto exists = [&](qint64 id) {
        return !client->queryRows(QStringLiteral("select SelfID from AAAAAGN where SelfID = %1").arg(id)).rows.isEmpty()
            && readStatementRows(*client, id, 1).rows == QList<QStringList>{{"100.00"}};
    };
    for (const char *sql : {"Delete AAAAAGK where SelfID=%1", "Delete AAAAAGN where SelfID=%1",
                            "Delete AAAAAGK where SelfID=%1\r\nDelete AAAAAGN where SelfID=%1"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(client->openQuery(QString::fromLatin1(sql).arg(audited)), ServerError);
        EXPECT_THROW(client->openQuery(QString::fromLatin1(sql).arg(own)), ServerError);
    }
    EXPECT_EQ(errorOf([&] { deleteStatementReport(*client, audited); }), QStringLiteral("你没有权限删除该报表，请与管理员联系。"));
    EXPECT_TRUE(exists(audited));
    EXPECT_EQ(errorOf([&] { deleteStatementReport(*client, 4); }), QStringLiteral("系统必备报表不能删除。"));
    EXPECT_EQ(deleteStatementReport(*client, 987654), -1);

    // The delete right (291) alone opens the delete; 计算 and 自定义报表 do not.
    setOperatorRights(only({152, 212, 244}), QStringLiteral("00004"));
    EXPECT_EQ(refusalOf([&] { deleteStatementReport(*client, own); }), wire::ErrorCode::NoRight);
    EXPECT_TRUE(exists(own));
    setOperatorRights(only({291}), QStringLiteral("00004"));
    EXPECT_EQ(deleteStatementReport(*client, own), 0);
    EXPECT_TRUE(client->queryRows(QStringLiteral("select SelfID from AAAAAGN where SelfID = %1").arg(own)).rows.isEmpty());
    EXPECT_EQ(readStatementRows(*client, own, 1).result, -100);

    // The auditor deletes his own audited report; the administrator another's.
    EXPECT_EQ(deleteStatementReport(*auditor, audited), 0);
    EXPECT_FALSE(exists(audited));
    client = std::move(auditor);
    const qint64 again = newReport();
    ASSERT_EQ(auditStatementReport(*client, again, true), 0);
    logIn(QStringLiteral("Demo"));
    EXPECT_EQ(deleteStatementReport(*client, again), 0);
    EXPECT_FALSE(exists(again));
}
