// Every literal SQL text the client sends, run against a small account set in the
// order a session would send them, with the rows and the result SQL Server gives.

#include "TsqlDb.h"

#include <gtest/gtest.h>

namespace {

// One client text with what the run must give back: the batch code, the rendered rows, how many
// columns to render and whether row order counts.
struct ClientText {
    const char *text;
    // Compared with BatchResult::code; in the texts it is 0 for most queries, -2 where a query
    // finds no rows, and the return value or selected value where a procedure or a final Select
    // decides it.
    int code;
    // The expectations join rows with ';' and columns with '|', and an empty string stands for a
    // result set with no rows, as in the -2 cases.
    const char *rows;      // renderRows of the first `columns` columns; nullptr: no result set
    // -1 is handed to renderRows for texts whose expectation lists every selected column; a
    // positive count cuts wide rows such as those of select * down to their first columns.
    int columns = -1;
    // Set for texts with no ORDER BY whose rows may come in any order, such as the join over
    // AAAAAHO and the UNION of the two dates.
    bool unordered = false;
};

// Each expectation traces to these rows. For example, the voucher filter on January dates with
// counttype=1 keeps BillID 5 and 6 and drops 7, dated February. Row 6 carries a time part, so the
// last text needs left([Date],10) to put it in range. Only '00001' has CheckDep = 1, so the same
// check on '00002' finds nothing and yields code -2.
const char *const kFixture = R"(
INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, NodeCount, NodeIndex, NodeSum, Deleted, Direction, CheckDep,
  CheckWaiBi, foreignRateID, CustomItemSelect) VALUES
 ('00000', '', '', '全部科目', 3, 0, 1, 0, 0, 0, 0, NULL, NULL),
 ('00001', '00000', '1001', '现金', 1, 1, 1, 0, 0, 1, 1, '00001', '100000000000000000000000000000'),
 ('0000100003', '00001', '100101', '人民币现金', 0, 2, 0, 0, 0, 0, 0, NULL, '000000000000000000000000000000'),
 ('00002', '00000', '1002', '银行存款', 0, 1, 0, 0, 0, 0, 0, NULL, '000000000000000000000000000000'),
 ('00003', '00000', '2001', '短期借款', 0, 1, 0, 1, 1, 0, 0, NULL, NULL);
INSERT INTO AAAAAHA VALUES ('00001', '张三');
INSERT INTO AAAAAGZ VALUES ('00001', 1);
INSERT INTO AAAAAGX (id, "Limit") VALUES (1, '1111'), (2, '0000');
INSERT INTO AAAAAHR VALUES (5, 11, 70, 1, 3, 1, '2026-01-05', '00001', '00001', '收款 现金', 100, 100),
 (6, 2, NULL, 1, 4, 1, '2026-01-20 10:30:00', '', '', '付款', 50, 50),
 (7, 2, NULL, 2, 1, 1, '2026-02-01', '', '', '转账', 10, 10);
INSERT INTO AAAAABG VALUES (70, 3, 'XS-001', '2026-01-05');
INSERT INTO AAAAABQ VALUES (3, '销售单');
INSERT INTO AAAAAIJ VALUES ('002', '00000', 0, 1, 'B'), ('001', '00000', 0, 1, 'A'), ('003', '00000', 1, 0, 'C'),
 ('004', '001', 0, 0, 'D');
INSERT INTO AAAAAGV VALUES (2, 'USD', 1, 0), (1, 'RMB', 0, 0), (3, 'EUR', 0, 1);
INSERT INTO AAAAAGS VALUES (1, 'x');
INSERT INTO AAAAAHS VALUES (1, 1, '记', '记账凭证'), (2, 1, '收', '收款凭证'), (3, 2, '付', '付款凭证');
INSERT INTO AAAAAHO VALUES (5, 100, '00001', 2, 0), (5, 101, '00002', 0, 2), (6, 102, '00001', 1, 0);
INSERT INTO AAAAAHM VALUES (100, 'memo a'), (102, 'memo c');
INSERT INTO AAAAAGW VALUES ('00001', 6.5, 2, 2026, 1, '1'), ('00002', 1, 1, 2026, 2, NULL);
INSERT INTO AAAAAGP VALUES ('00001', 5), ('00001', 2.5), ('00002', 1);
INSERT INTO AAAAAHE VALUES ('00001', 'SUMMARY  ', '总账', 'cond');
INSERT INTO AAAAAGN (SelfID, LongName, Memo, ColCount, Tag, LockEID, AuditEID, Version, A, B)
 VALUES (1, '报表一', 'memo', 3, 7, '00001', '', '202601', 'A1', 'B1');
INSERT INTO AAAAAGJ VALUES ('b2'), ('a3'), ('B1');
INSERT INTO AAAAAGH VALUES (1, '2026-01-01', '2026-01-31'), (2, '2026-02-01', '2026-02-28');
INSERT INTO AAAAAGT VALUES (1, '资产负债表');
INSERT INTO AAAAAGU VALUES (1, 2, '负债', 'B2', '负债合计', 0, 2), (1, 1, '资产', 'A1', '资产合计', 0, 1);
INSERT INTO FerroDataBaseCW VALUES (1, 'DB1', 0, NULL), (2, 'DB2', 1, NULL), (3, 'DB3', NULL, ''), (4, 'DB4', 0, 'other');
)";

// In session order: later texts see what earlier ones wrote.
const ClientText kTexts[] = {
    // (the login's registry list is answered by the server's own statement: client text never
    // reaches the registry)
    {"select c.Limit from AAAAAHA a,AAAAAGZ b,AAAAAGX c where a.PersonID = b.userid and b.groupid = c.id and a.PersonID = '00001'", 0, "1111"},
    {"SELECT SelfID FROM AAAAAGE WHERE SelfID = '00001' AND (CheckDep = 1 OR CheckBType = 1 OR CheckEType = 1 OR CheckQty = 1 OR CheckClient = 1 OR CheckMType = 1 OR CheckJType = 1)", 0, "00001"},
    {"SELECT SelfID FROM AAAAAGE WHERE SelfID = '00002' AND (CheckDep = 1 OR CheckBType = 1 OR CheckEType = 1 OR CheckQty = 1 OR CheckClient = 1 OR CheckMType = 1 OR CheckJType = 1)", -2, ""},
    {"SELECT LongName FROM AAAAAGE WHERE SelfID = '00002'", 0, "银行存款"},
    {"if exists (select * from sysobjects where id = object_id('[AAAAABG]') and OBJECTPROPERTY(id, 'IsUserTable') = 1)\r"
     "SELECT BM.BillID, BM.BillType, BM.Number, BM.[Date], T.LongName as TypeName FROM AAAAAHR VM INNER JOIN AAAAABG BM ON VM.OriginVchcode = BM.BillID INNER JOIN "
     "AAAAABQ T ON BM.BillType = T.BillType Where VM.ModeNo=11 And VM.BillID=5", 0, "70|3|XS-001|2026-01-05|销售单"},
    {"if exists (select * from sysobjects where id = object_id('[AAAAABG]') and OBJECTPROPERTY(id, 'IsUserTable') = 1)\r\n"
     "SELECT BM.BillID, BM.Number, BM.[Date], T.LongName as TypeName FROM AAAAAHR VM INNER JOIN AAAAABG BM ON VM.OriginVchcode = BM.BillID INNER JOIN "
     "AAAAABQ T ON BM.BillType = T.BillType Where VM.ModeNo=11 And VM.BillID=5", 0, "70|XS-001|2026-01-05|销售单"},
    // basic information by condition
    {"select * from AAAAAGE where [deleted]<>1 and SelfID<>'00000' and (left(SelfID,len('0000100003'))='0000100003' or left(SelfID,len('0000100004'))='0000100004')", 0, "0000100003", 1},
    {"select * from AAAAABQ", 0, "3|销售单"},
    {"SELECT *  FROM AAAAAIJ WHERE ParentID ='00000'  and deleted = 0 order by OrderNo,SelfID", 0, "001;002", 1},
    {"SELECT *  FROM AAAAAGV where deleted <> '1' order by ForeignId", 0, "1|RMB;2|USD", 2},
    {"Select SelfID,LongName,CodeName,CustomItemSelect from AAAAAGE where NodeCount = 0 and deleted = 0 order by CodeName", 0, "0000100003;00002", 1},
    {"select count(*) as ColCount from AAAAAGS", 0, "1"},
    {"select * from AAAAAGS", 0, "1|x"},
    {"select SelfID,LongName,ParentID from AAAAAGE where ParentID = '00000' order by SelfID", 0, "00001|现金|00000;00002|银行存款|00000;00003|短期借款|00000"},
    {"select * from AAAAAHS where GroupNo = 1", 0, "1;2", 1},
    {"select NotNeed from AAAAAGS ", 0, "1"},
    {"select a.CustomItemSelect from AAAAAGE a,AAAAAHO c where a.SelfID = c.AccountID and c.BillID =5", 0,
     "100000000000000000000000000000;000000000000000000000000000000", -1, true},
    {"Select AAAAAHM.* from AAAAAHM,AAAAAHO where AAAAAHM.BillSerial = AAAAAHO.BillSerial and AAAAAHO.BillID = 5", 0, "100|memo a"},
    {"SELECT 1 FROM AAAAAHR WHERE BillID = 5 AND ModeNo = 11", 0, "1"},
    {"SELECT 1 FROM AAAAAHR WHERE BillID = 6 AND ModeNo = 11", -2, ""},
    {"select count(*) as allcount from AAAAAGW where cast(isnull(IsOvervch,'0') as int) =1", 0, "1"},
    {"select count(*) as allcount from AAAAAGW where cast(isnull(IsOvervch,'0') as int) =0", 0, "1"},
    {"select a.foreignRateID,r.Rate,w.[ShortName],w.Flat from AAAAAGE a left join AAAAAGW r on a.foreignRateID = r.SelfID inner join AAAAAGV w on r.ForeignID = w.ForeignID where a.SelfID = '00001' and a.CheckWaiBi = 1 ", 0, "00001|6.5|USD|1"},
    {"SELECT *   FROM AAAAAGE where Deleted=0 and CodeName = '1002'", 0, "00002", 1},
    {"select * from AAAAAGE where SelfID= '00002'", 0, "00002|00000|1002|银行存款", 4},
    {"select IsOvervch from AAAAAGW where Year = '2026' and Period =1", 0, "1"},
    // voucher list conditions (sent with two trailing blanks)
    {"select BillID from AAAAAHR where [Date]>='2026-01-01' and [Date]<='2026-01-31' and [counttype]=1  ", 0, "5;6"},
    {"select BillID from AAAAAHR where 1=1 and ([VoucherNo] >= 1 And [VoucherNo] <= 3)   and [period]=1  ", 0, "5"},
    {"select BillID from AAAAAHR where 1=1 and ([VoucherNo] = 4)   and [summary] like '%付%'  ", 0, "6"},
    {"select BillID from AAAAAHR where 1=1 and [checke]<>''  ", 0, "5"},
    {"select BillID from AAAAAHR where 1=1 and [checke]='' and [accounte]=''  ", 0, "6;7"},
    {"select BillID from AAAAAHR where 1=1 and Left([accounte], Len('00001'))='00001'  ", 0, "5"},
    {"select BillID from AAAAAHR where 1=1 and [debittotal]<>0 And [debittotal]<60 and [lendtotal]>=10  ", 0, "6;7"},
    // balances through dbo. functions
    {"select dbo.AAAAAOJ('00001',0,0,0,1) DebetTTL, dbo.AAAAAOJ('00001',0,1,0,1) LendTTL, Direction,CodeName, LongName, CheckQty, CheckDep, CheckClient,CheckBType, CheckEType,QtyUnit from AAAAAGE where SelfID ='00001'", 0,
     "3|0|0|1001|现金|0|1|0|0|0|NULL"},
    {"Select Sum(Quantity) As Quantity , Sum(Quantity) As QtyTTL From AAAAAGP Where AccountID='00001' Group By AccountID ", 0, "7.5|7.5"},
    {"Select ISNULL(SUM(c.debitqty), 0) as debitqty , ISNULL(SUM(c.lendqty), 0) as lendqty From AAAAAHO c,AAAAAHR d Where c.BillID =d.BillID and len(d.accounte) >=5 and  c.AccountID='00001' Group By c.AccountID ", 0, "2|0"},
    {"exec AAAABJJ '00001', 5, 1", 0, nullptr},
    {"SELECT a.CodeName, a.LongName   FROM AAAAAGE a INNER JOIN AAAAAHO dc ON a.SelfID = dc.AccountID  WHERE dc.AccountID <> '00001'    AND dc.BillID = 5 ", 0, "1002|银行存款"},
    {"SELECT BillID FROM AAAAAHR d WHERE d.Period = 1 AND VoucherNo BETWEEN 1 AND 5 AND CountType = 1", 0, "5;6"},
    {"SELECT VtShortName FROM AAAAAHS WHERE vtid=2", 0, "收"},
    {"Exec AAAABFE 2", 2, "检查一;检查二"},
    {"select direction,dbo.AAAAAOA( '00001',0,0,1,'2026-01-01','2026-01-31') as Debitqichu ,dbo.AAAAAOA( '00001',0,1,1,'2026-01-01','2026-01-31') as Lendqichu from AAAAAGE where SelfID = '00001'", 0, "0|3|0"},
    // report formulas
    {"Select * from AAAAAGN where SelfID=1", 0, "1|报表一", 2},
    {"Set Nocount on\r\nSelect SelfID,LockEID from AAAAAGN Where Tag =7", 0, "1|00001"},
    {"Set Nocount on\r\nIf Exists (Select SelfID from AAAAAGN Where Tag =7)\r\nUpdate AAAAAGN Set LongName='报表甲', Memo= 'm',ColCount=4,LockEID='00001',AuditEID='',A='t1' where Tag=7\r\nelse\r\n"
     "Insert Into AAAAAGN (LongName,Memo,ColCount,Tag,LockEID,AuditEID,Version,A) Values ('报表甲','m',4,7,'00001','','202601','t1')", 0, nullptr},
    {"Set Nocount on\r\nIf Exists (Select SelfID from AAAAAGN Where Tag =9)\r\nUpdate AAAAAGN Set LongName='报表乙', Memo= 'm',ColCount=4,LockEID='00001',AuditEID='',A='t1' where Tag=9\r\nelse\r\n"
     "Insert Into AAAAAGN (LongName,Memo,ColCount,Tag,LockEID,AuditEID,Version,A) Values ('报表乙','m',4,9,'00001','','202601','t1')", 0, nullptr},
    {"Select SelfID, LongName, ColCount from AAAAAGN order by SelfID", 0, "1|报表甲|4;2|报表乙|4"},
    {"select Max(SelfID) From AAAAAGN where Tag = 9", 0, "2"},
    {"Insert into AAAAAGK( SelfID,A,B) Values (2,'cell','x')", 0, nullptr},
    {"Update AAAAAGN Set LongName='报表丙', Memo= 'm2',ColCount=5,Tag=9,LockEID='00001',AuditEID='',A='t2' where SelfID=2\r\nSelect @@rowcount", 1, "1"},
    {"Set nocount on\r\nif not Exists (Select SelfID from AAAAAGN where tag=9 and SelfID=5) Select -100\r\n"
     "else Update AAAAAGN Set LongName='x', Memo= 'x',ColCount=1,Tag=9,LockEID='',AuditEID='',A='x' where SelfID=5\r\nSelect @@rowcount", -100, "-100"},
    {"Set nocount on\r\nif not Exists (Select SelfID from AAAAAGN where tag=9 and SelfID=2) Select -100\r\n"
     "else Update AAAAAGN Set LongName='报表丁', Memo= 'x',ColCount=1,Tag=9,LockEID='',AuditEID='',A='x' where SelfID=2\r\nSelect @@rowcount", 1, "1"},
    {"Select * from AAAAAGE where Deleted=0 and NodeIndex>0 ORDER BY CodeName", 0, "00001;0000100003;00002", 1},
    {"Select * from AAAAAGJ ORDER BY CodeName", 0, "a3;B1;b2"},
    {"Select * from AAAAAGN where Tag=9", 0, "2|报表丁", 2},
    {"Set NoCount ON\r\nSelect a.* from AAAAAGK a, AAAAAGN b where b.Tag=9 and b.SelfID=a.SelfID Order by a.ID", 0, "1|2|cell|x"},
    {"Delete AAAAAGK where SelfID=1\r\nDelete AAAAAGN where SelfID=1", 0, nullptr},
    {"Select * from AAAAAGN where SelfID=1", -2, ""},
    {"Insert Into AAAAAGN (LongName,Memo,ColCount,A) Values ('新表','r',2,'t')", 0, nullptr},
    {"Update AAAAAGN Set LongName='新表二', Memo= 'r2',ColCount=3,A='t2' where SelfID=3", 0, nullptr},
    {"Select SelfID, LongName, ColCount, A from AAAAAGN where SelfID=3", 0, "3|新表二|3|t2"},
    {"select StartDate as mDate from AAAAAGH where period = 1 union select EndDate as mDate from AAAAAGH where period = 1", 0, "2026-01-01;2026-01-31", -1, true},
    {"Set NoCount ON\r\nSelect * from AAAAAGL where Tag=5 Order by ID", -2, ""},
    {"Set NoCount ON\r\nInsert Into AAAAAGL (LTypeID,LFormula,RTypeID,RFormula,Tag)Values(1,'A1+B1',2,'C1',-1)", 0, nullptr},
    {"Set NoCount ON\r\nDelete AAAAAGL where Tag=5\r\nUpdate AAAAAGL Set Tag=5 where Tag=-1", 0, nullptr},
    {"Set NoCount ON\r\nSelect * from AAAAAGL where Tag=5 Order by ID", 0, "1|1|A1+B1|2|C1|5"},
    {"Set NoCount ON\r\nSelect Digital,Memo from AAAAAGQ where SelfID=3", -2, ""},
    {"Set NoCount ON\r\nIf Exists(Select SelfID from AAAAAGQ where SelfID=3)\r\nUpdate AAAAAGQ Set Memo='line1',Digital=2 where SelfID=3\r\nElse\r\nInsert Into AAAAAGQ (SelfID,Memo,Digital)Values(3,'line1',2)", 0, nullptr},
    {"Set NoCount ON\r\nIf Exists(Select SelfID from AAAAAGQ where SelfID=3)\r\nUpdate AAAAAGQ Set Memo='line2',Digital=4 where SelfID=3\r\nElse\r\nInsert Into AAAAAGQ (SelfID,Memo,Digital)Values(3,'line2',4)", 0, nullptr},
    {"Set NoCount ON\r\nSelect Digital,Memo from AAAAAGQ where SelfID=3", 0, "4|line2"},
    {"Select a.LongName,b.[Order],b.Item,b.Formular,b.Title,b.Pencent,b.Col From AAAAAGT a,AAAAAGU b Where a.SelfID = b.SelfID and a.SelfID = 1 Order by b.[Order]", 0,
     "资产负债表|1|资产|A1|资产合计|0|1;资产负债表|2|负债|B2|负债合计|0|2"},
    // month-end, cash and set-up
    {"exec AAAABJE 1", 0, nullptr},
    {"Select Count(*) as DataCount from AAAACBK", 0, "0"},
    {"exec AAAABJM 0, '00001', 125.50, 0", -101, nullptr},
    {"exec AAAABJM 2, '00002', 10.00, 0", 0, nullptr},
    {"Exec AAAABLA 2", 0, nullptr},
    // shapes the client builds from descriptions
    {"select top 1 CodeName, SelfID, LongName from AAAAAGE where SelfID like '00001%' and NodeSum = 0", 0, "100101|0000100003|人民币现金"},
    {"select convert(varchar(1), CheckDep) + convert(varchar(1), CheckBType) + convert(varchar(1), CheckEType) + convert(varchar(1), CheckClient) as hesuan from AAAAAGE where SelfID = '00001'", 0, "1000"},
    {"select NodeIndex, SelfID, CodeName, LongName from AAAAAGE where NodeIndex <= 5 and NodeIndex > 0 and deleted <> 1 and NodeSum in (0,1) order by SelfID", 0, "1|00001;2|0000100003;1|00002", 2},
    {"select Period from AAAAAGH where StartDate <= '2026-02-14' and EndDate >= '2026-02-14'", 0, "2"},
    {"select BillID from AAAAAHR where left([Date],10) between '2026-01-20' and '2026-02-01' order by BillID", 0, "6;7"},
};

// Every test starts from a fresh database holding the account schema and the fixture rows. The
// same setup also registers the two scalar functions and the scripted procedures that the texts
// call.
class ClientTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema must exist before the fixture, since every INSERT of kFixture names one of
        // its tables.
        db.createAccountSchema();
        db.plain(kFixture);
        // balances as the coded functions give them: debit or credit quantity of a subject
        auto balance = [](const server::Database &handle, const QVariantList &args) -> QVariant {
            // The third argument picks the side. Given 0, the lambda sums debitqty; given anything
            // else, it sums lendqty. For '00001' the AAAAAHO rows hold debit 2 in bill 5 and debit
            // 1 in bill 6, so dbo.AAAAAOJ('00001',0,0,0,1) gives 3 and the credit call gives 0, as
            // the expected "3|0|..." shows.
            const QString sql = args.value(2).toInt() == 0
                ? QStringLiteral("SELECT coalesce(sum(debitqty), 0.0) FROM AAAAAHO WHERE AccountID = ?")
                : QStringLiteral("SELECT coalesce(sum(lendqty), 0.0) FROM AAAAAHO WHERE AccountID = ?");
            // The first argument is bound as the account ID; the other arguments, including the
            // date range of AAAAAOA, do not affect the result.
            const wire::DataPacket rows = handle.query(sql, {args.value(0).toString()});
            // A query with no rows gives -1; otherwise the first cell of the first row is returned
            // as a double.
            return rows.rows.isEmpty() ? -1 : rows.rows[0][0].toDouble();
        };
        // Both names share one lambda. The opening-balance call dbo.AAAAAOA('00001',0,0,1,...)
        // therefore also yields 3, which matches the expected "0|3|0".
        tsql::registerScalarFunction(QStringLiteral("AAAAAOJ"), balance);
        tsql::registerScalarFunction(QStringLiteral("AAAAAOA"), balance);
        // These procedures do nothing and return 0; their texts expect code 0 and no result set,
        // and the run test checks only that they were called, in order.
        for (const char *name : {"AAAABJJ", "AAAABJE", "AAAABLA"})
            procedures.add(QLatin1String(name), [](const QVariantList &, tsql::ResultSet *) { return 0; });
        // The third argument is the amount: 125.50 is over 100 and gives -101, while 10.00 gives
        // 0, matching the two exec AAAABJM texts.
        procedures.add(QStringLiteral("AAAABJM"), [](const QVariantList &args, tsql::ResultSet *) {
            return args.value(2).toDouble() > 100 ? -101 : 0;
        });
        // The procedure fills a one-column result set with the first N of two fixed lines, where N
        // is its first argument, and returns the row count. So Exec AAAABFE 2 yields both lines
        // and code 2.
        procedures.add(QStringLiteral("AAAABFE"), [](const QVariantList &args, tsql::ResultSet *rows) {
            rows->columns = {QStringLiteral("Memo")};
            rows->types = {QMetaType::QString};
            const QStringList lines{QStringLiteral("检查一"), QStringLiteral("检查二")};
            // For i past the end, lines.value(i) gives an empty string rather than reading out of
            // range.
            for (int i = 0; i < args.value(0).toInt(); ++i) rows->rows << QVariantList{lines.value(i)};
            return int(rows->rows.size());
        });
    }
    TsqlDb db;
    // Only the session-order test passes these to run; the other tests run without procedures.
    ScriptedProcedures procedures;
};

// All texts run in order on one database, so writes carry forward. After the Tag=9 insert, the new
// report gets SelfID 2 next to the fixture's 1. After SelfID 1 is deleted, the next insert still
// gets SelfID 3, which a later text reads back.
TEST_F(ClientTexts, RunWithSqlServersRowsAndResults)
{
    for (const ClientText &t : kTexts) {
        SCOPED_TRACE(t.text);
        tsql::BatchResult r;
        try {
            // Every text runs with ReadWrite access, since the session mixes reads with inserts,
            // updates and deletes.
            r = db.run(QString::fromUtf8(t.text), tsql::Access::ReadWrite, &procedures);
        } catch (const tsql::Error &e) {
            // A thrown error fails only this text. The loop goes on, but later texts that depend
            // on what this one should have written may then fail too.
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(r.code, t.code);
        // nullptr means the batch must give no result set, as for procedures that fill none and
        // for Set Nocount on write batches.
        if (!t.rows) {
            EXPECT_FALSE(r.rows.has_value());
            continue;
        }
        // A fatal assertion here leaves the test at once, so the remaining texts and the
        // call-order check below do not run.
        ASSERT_TRUE(r.rows.has_value());
        QString got = renderRows(*r.rows, t.columns);
        QString want = QString::fromUtf8(t.rows);
        if (t.unordered) {
            // Splitting on ';' and sorting both sides compares the rows as a set, ignoring their
            // order.
            QStringList g = got.split(u';'), w = want.split(u';');
            g.sort();
            w.sort();
            got = g.join(u';');
            want = w.join(u';');
        }
        EXPECT_EQ(got, want);
    }
    // procedures.calls lists each exec in the order run reached it; it covers this test only,
    // because the fixture is rebuilt for every test.
    EXPECT_EQ(procedures.calls, (QStringList{"AAAABJJ", "AAAABFE", "AAAABJE", "AAAABJM", "AAAABJM", "AAAABLA"}));
}

// These texts must succeed with ReadOnly access and no procedures, giving code 0.
TEST_F(ClientTexts, ReadOnlyTextsRunOnReadOnlyChannels)
{
    // the texts of the reading channels never need to write
    for (const char *text : {"SELECT *  FROM AAAAAGV where deleted <> '1' order by ForeignId",
                             "Select SelfID,LongName,CodeName,CustomItemSelect from AAAAAGE where NodeCount = 0 and deleted = 0 order by CodeName",
                             "select count(*) as ColCount from AAAAAGS"}) {
        EXPECT_EQ(db.run(QString::fromUtf8(text), tsql::Access::ReadOnly).code, 0) << text;
    }
}

// Reading or deleting AAAAAHE through a client text must throw, even with ReadWrite access.
TEST_F(ClientTexts, SavedConditionSetsAreOutOfReach)
{
    // an operator's saved book conditions are served through AAAABII to their owner alone
    for (const char *text : {"SELECT BookName,Condition01 FROM AAAAAHE WHERE PersonID = '00001' AND ModuleName = 'SUMMARY' ",
                             "DELETE FROM AAAAAHE WHERE PersonID = '00001'"}) {
        EXPECT_THROW(db.run(QString::fromUtf8(text), tsql::Access::ReadWrite), tsql::Error) << text;
    }
    // The fixture's single AAAAAHE row is still there, so the DELETE was refused before it changed
    // anything.
    EXPECT_EQ(db.plainValue("SELECT COUNT(*) FROM AAAAAHE").toInt(), 1);
}

} // namespace
