// The lookup operations against the demonstration set, through the client's proxy.

#include "LoggedInTest.h"

using wire::ServerError;

namespace {

class Lookups : public LoggedInTest
{
protected:
    TClientDataSet *Sele() { return dm().TSeleDataSet; }
    // Lists one level of the given kind under parent and returns its CodeName column. It also
    // checks that the count the call reports equals the rows the data set opened. For example,
    // kind "D" under "00003" gives 2 rows with codes 0301 and 0302.
    QStringList ClassLevel(const QString &kind, const QString &parent, const QString &extra = {})
    {
        // Closing first makes the Open below show this call's rows and not those of an earlier
        // call.
        Sele()->Close();
        // The call overwrites result with its row count.
        int result = 0;
        dm().GetAppServer().PrepareBasicInfoList(
            {.ParentOrCode = parent, .Extra = extra, .Kind = kind, .Scope = BasicInfoListQuery::kClassLevel, .OperatorID = "00000"},
            result);
        Sele()->Open();
        // EXPECT and not ASSERT: a count mismatch is reported, but the codes still return for the
        // caller's own check.
        EXPECT_EQ(result, Sele()->RecordCount());
        return Column(Sele(), "CodeName");
    }
    // Direct match under root. Only the count is returned; the rows stay prepared for the caller
    // to open.
    int Match(const QString &key, const QString &mode, const QString &filter, const QString &root = "00000")
    {
        // Closed here so a caller that opens afterwards sees this match's rows.
        Sele()->Close();
        int result = 0;
        dm().GetAppServer().PrepareBasicInfoMatch(key, mode, filter, root, result, "00000");
        return result;
    }
};

} // namespace

TEST_F(Lookups, ClassLevelsOfEachKind)
{
    EXPECT_EQ(ClassLevel("D", "00000"), QStringList({"01", "02", "03", "04", "05"}));
    // The same kind one level down, under 00003, lists only that class's members.
    EXPECT_EQ(ClassLevel("D", "00003"), QStringList({"0301", "0302"}));
    EXPECT_EQ(ClassLevel("Z", "00001"), QStringList({"0101", "0102"}));
    EXPECT_EQ(ClassLevel("M", "00000"), QStringList({"01", "02"}));
    // Only counts are checked where the exact codes are not the point.
    EXPECT_EQ(ClassLevel("J", "00000").size(), 6);
    // The administrator is not an employee to pick; an extra text keeps one department's.
    EXPECT_EQ(ClassLevel("E", "00000").size(), 7);
    // The extra text narrows the employees to one department's: two of the seven.
    EXPECT_EQ(ClassLevel("E", "00000", "00003"), QStringList({"004", "005"}));
    EXPECT_EQ(ClassLevel("A", "00000").size(), 7);
    // Warehouses and items on behalf have no table in a ledger: columns without rows.
    EXPECT_TRUE(ClassLevel("K", "00000").isEmpty());
    // An empty level still carries its columns, so fields can be bound before any row exists.
    EXPECT_NE(Sele()->FindField("SelfID"), nullptr);

    // The pick call fills the same data set, so it is also closed before and opened after.
    Sele()->Close();
    int result = 0;
    // Kind "C" under 00001 with flag 1 gives four rows that carry a prepPrice column.
    dm().GetAppServer().PrepareBasicInfoPick("C", "00001", 1, result, "00000");
    Sele()->Open();
    EXPECT_EQ(Sele()->RecordCount(), 4);
    ASSERT_NE(Sele()->FindField("prepPrice"), nullptr);
    Sele()->Close();
    dm().GetAppServer().PrepareBasicInfoPick("S", "00000", 1, result, "00000");
    Sele()->Open();
    EXPECT_EQ(Column(Sele(), "CodeName"), QStringList({"01", "02"}));   // classes always show
}

TEST_F(Lookups, SearchesByCodePinyinAndName)
{
    int result = 0;
    // Without Scope, ParentOrCode works as a code prefix: the class 01 comes first, then its four
    // members.
    dm().GetAppServer().PrepareBasicInfoList({.ParentOrCode = "01", .Kind = "Client", .OperatorID = "00000"}, result);
    Sele()->Open();
    EXPECT_EQ(Column(Sele(), "CodeName"), QStringList({"01", "0101", "0102", "0103", "0104"}));
    Sele()->Close();
    // Scope 1 with NamePart matches names containing the text.
    dm().GetAppServer().PrepareBasicInfoList({.NamePart = "有限", .Kind = "supply", .Scope = 1, .OperatorID = "00000"}, result);
    Sele()->Open();
    EXPECT_EQ(Column(Sele(), "CodeName"), QStringList({"0201", "0202", "0203"}));   // apart: suppliers only
    Sele()->Close();
    // Letters in ParentOrCode reach rows by pinyin initials: xsy finds one department.
    dm().GetAppServer().PrepareBasicInfoList({.ParentOrCode = "xsy", .Kind = "AAAAABS", .OperatorID = "00000"}, result);
    Sele()->Open();
    EXPECT_EQ(Column(Sele(), "LongName"), QStringList({"销售一部"}));
    Sele()->Close();
    // Wildcards typed by the user are plain characters.
    dm().GetAppServer().PrepareBasicInfoList({.ParentOrCode = "%", .Kind = "AAAAABS", .OperatorID = "00000"}, result);
    // Only the count is read, with no Open. A literal % matches no code.
    EXPECT_EQ(result, 0);
}

// Each case gives key, mode, filter, root and expected count. It gives a SelfID only when exactly
// one row must come back. Mode "1" takes codes and pinyin; mode "2" takes names.
TEST_F(Lookups, DirectMatchAnswersOneRowOnly)
{
    const struct {
        const char *key, *mode, *filter, *root;
        int result;
        const char *id;
    } cases[] = {
        {"AAAAABS", "1", "0301", "00000", 1, "0000300001"},
        {"AAAAABS", "1", "cwb", "00000", 1, "00002"},             // pinyin initials
        {"AAAAABS", "1", "03", "00000", 2, nullptr},              // the class is no match; its two rows are
        {"AAAAABS", "2", "财务部", "00000", 1, "00002"},
        {"AAAAABS", "2", "销售", "00000", 2, nullptr},
        {"AAAAAIJ", "1", "0201", "00001", 0, nullptr},            // outside the root class
        {"AAAAAIJ", "1", "0201", "00002", 1, "0000200001"},
        {"Client", "2", "广州南粤商行", "00000", 1, "0000100004"},
        {"AAAAABS", "1", "", "00000", 0, nullptr},
        {"AAAAABS", "1", "99", "00000", 0, nullptr},
    };
    // Match leaves the set closed, so single-row cases open it here to read the row.
    for (const auto &c : cases) {
        EXPECT_EQ(Match(c.key, c.mode, c.filter, c.root), c.result) << c.key << " " << c.filter;
        // A null id marks the zero-row and several-row cases, whose rows are not inspected.
        if (c.id) {
            Sele()->Open();
            EXPECT_EQ(Sele()->FieldByName("SelfID").AsString(), c.id);
            // Every expected single row has NodeSum 0. A class code such as 03 is not matched
            // itself; its members are counted instead.
            EXPECT_EQ(Sele()->FieldByName("NodeSum").AsInteger(), 0);
        }
    }
}

// PrepareBasicInfoByWhere accepts a table name, optionally followed by a where clause on that
// table, and nothing more.
TEST_F(Lookups, ByWhereRunsReadOnlyOnTheKindsTablesOnly)
{
    int result = 0;
    dm().GetAppServer().PrepareBasicInfoByWhere("AAAAAIJ", "00000", result);
    Sele()->Open();
    // All five rows come back. The row 0000100002 carries NodeIndex 2 and ParentID 00001.
    EXPECT_EQ(result, 5);
    ASSERT_TRUE(Sele()->Locate("SelfID", "0000100002"));
    EXPECT_EQ(Sele()->FieldByName("NodeIndex").AsInteger(), 2);
    EXPECT_EQ(Sele()->FieldByName("ParentID").AsString(), "00001");
    Sele()->Close();

    // A clause of comparisons, and/or, left and len on the table's own columns is accepted. It
    // selects the 1001 and 1002 subtrees.
    dm().GetAppServer().PrepareBasicInfoByWhere(
        "AAAAAGE where [deleted]<>1 and SelfID<>'00000' and (left(SelfID,len('0000100003'))='0000100003' or "
        "left(SelfID,len('0000100004'))='0000100004')",
        "00000", result);
    Sele()->Open();
    EXPECT_EQ(Column(Sele(), "CodeName"), QStringList({"1001", "1002", "100201", "100202"}));
    Sele()->Close();

    // Each text goes beyond a single where on the named table: another table, a second statement,
    // a subquery, an order by, or a system variable. Each must raise ServerError.
    for (const char *bad : {"AAAAAHA", "AAAAAGE; DELETE FROM AAAAAGE", "AAAAAGE where 1=1; DELETE FROM AAAAAGE",
                            "AAAAAGE where SelfID in (select PersonID from AAAAAHA)", "AAAAAGE order by 1",
                            "AAAAAGE where @@rowcount=0"})
        EXPECT_THROW(dm().GetAppServer().PrepareBasicInfoByWhere(bad, "00000", result), ServerError) << bad;
    // A keyword inside a literal is only text.
    dm().GetAppServer().PrepareBasicInfoByWhere("AAAAABS where LongName='select'", "00000", result);
    // The quoted keyword is compared as plain text, so the query runs and matches no name.
    EXPECT_EQ(result, 0);
}

TEST_F(Lookups, SubjectListInPreorderAndSearchCount)
{
    // The demonstration set keeps two bank accounts under 1002.
    TClientDataSet *q = dm().QueryDataSet;
    q->Close();
    int result = 0;
    // A comma list of SelfIDs returns each subject followed by everything below it: 1001, then
    // 1002 and its two accounts.
    dm().GetAppServer().PrepareSubjectList("0000100003,0000100004", 1, "00000", result);
    q->Open();
    EXPECT_EQ(Column(q, "CodeName"), QStringList({"1001", "1002", "100201", "100202"}));
    EXPECT_EQ(result, 4);
    q->Close();
    // Text after "@;" is searched, not read as ids. The matched subject comes first.
    dm().GetAppServer().PrepareSubjectList("@;1002", 1, "00000", result);
    q->Open();
    EXPECT_EQ(result, 3);   // 1002 and its two, found by code
    EXPECT_EQ(Column(q, "SelfID").first(), "0000100004");
    q->Close();
    // The same prefix with pinyin initials finds a single subject; only the count is checked.
    dm().GetAppServer().PrepareSubjectList("@;jsyh", 1, "00000", result);
    EXPECT_EQ(result, 1);
    q->Close();
    // In this data each child's SelfID starts with its parent's, so ascending id order equals a
    // parent-first walk of the whole chart.
    dm().GetAppServer().PrepareSubjectList("00000", 1, "00000", result);
    q->Open();
    const QStringList ids = Column(q, "SelfID");
    EXPECT_EQ(ids.first(), "00001");
    QStringList sorted = ids;
    sorted.sort();
    EXPECT_EQ(ids, sorted);   // every class followed by its subtree
    q->Close();
    // This deletes the account that the pinyin search found. The UPDATE at the end restores it,
    // since every check in between is an EXPECT and none stops the test.
    Exec("UPDATE AAAAAGE SET Deleted = 1 WHERE SelfID = '000010000400002'");
    dm().GetAppServer().PrepareSubjectList("@;jsyh", 1, "00000", result);
    EXPECT_EQ(result, 0);   // deleted subjects are never listed
    Exec("UPDATE AAAAAGE SET Deleted = 0 WHERE SelfID = '000010000400002'");
}

TEST_F(Lookups, AddSubjectListsALevelAndItsPseudoParents)
{
    // A parent can be a word such as CASHANDBANK instead of a SelfID; that one gives the level
    // 1001, 1002.
    TClientDataSet *b = dm().BasicDataSet;
    const struct {
        const char *kind, *parent;
        QStringList codes;
    } cases[] = {
        {"A", "CASHANDBANK", {"1001", "1002"}},
        {"A", "00007", {}},
        {"D", "00003", {"0301", "0302"}},
        {"B", "", {"01", "02"}},
    };
    for (const auto &c : cases) {
        b->Close();
        // Starting at -1 shows that the call writes 0 on success and does not just leave result
        // untouched.
        int result = -1;
        dm().GetAppServer().AddSubject(c.kind, c.parent, "00000", result);
        EXPECT_EQ(result, 0);
        b->Open();
        EXPECT_EQ(Column(b, "CodeName"), c.codes) << c.kind << c.parent;
    }
    b->Close();
    int result = 0;
    // This parent gives the first levels of two groups together, with a DIRECTION column.
    dm().GetAppServer().AddSubject("A", "9999399994", "00000", result);
    b->Open();
    EXPECT_EQ(b->RecordCount(), 4 + 8);   // the first-level subjects of income and expense
    ASSERT_NE(b->FindField("DIRECTION"), nullptr);
    b->Close();
    // An unknown kind gives a negative result instead of an exception.
    dm().GetAppServer().AddSubject("Q", "00000", "00000", result);
    EXPECT_LT(result, 0);
}

// The list window's level: the same rows as AddSubject, with the ids and the named fields
// only; names that are no column of the kind never reach the query.
TEST_F(Lookups, LevelWithTheNamedFieldsOnly)
{
    TClientDataSet *b = dm().BasicDataSet;
    int result = -1;
    // The rows of AddSubject for B under 00001 are the reference for PrepareBasicInfoLevel below.
    dm().GetAppServer().AddSubject("B", "00001", "00000", result);
    b->Open();
    const QStringList ids = Column(b, "SelfID");
    const QStringList areas = Column(b, "AreaName");
    b->Close();
    // The list mixes case and spacing, an unknown name, and a fragment that would leave the column
    // list. Only real columns of the kind reach the query.
    dm().GetAppServer().PrepareBasicInfoLevel("B", "00001", "CodeName, longname,AreaName,NoSuchField,1) OR (1=1,SelfID",
                                             result);
    b->Open();
    EXPECT_EQ(result, ids.size());
    EXPECT_EQ(Column(b, "SelfID"), ids);
    QStringList fields;
    for (int i = 0; i < b->FieldCount(); ++i)
        fields << b->Fields(i).FieldName;
    // SelfID, ParentID and NodeSum always lead. The named fields follow in the given order, with
    // longname matched to LongName regardless of case.
    EXPECT_EQ(fields, QStringList({"SelfID", "ParentID", "NodeSum", "CodeName", "LongName", "AreaName"}));
    EXPECT_EQ(Column(b, "AreaName"), areas);
    // At least one AreaName is filled, so the equal columns above are not both empty.
    EXPECT_FALSE(areas.join("").isEmpty());
    b->Close();

    dm().GetAppServer().PrepareBasicInfoLevel("A", "9999399994", "DIRECTION", result);
    b->Open();
    EXPECT_EQ(result, 4 + 8);
    EXPECT_NE(b->FindField("DIRECTION"), nullptr);
    b->Close();
    // As with AddSubject, an unknown kind gives a negative result.
    dm().GetAppServer().PrepareBasicInfoLevel("Q", "00000", "CodeName", result);
    EXPECT_LT(result, 0);
}

TEST_F(Lookups, OneRecordWithItsNames)
{
    TClientDataSet *b = dm().BasicDataSet;
    int result = -1;
    // One record of a kind by SelfID, with names looked up from its references: AreaName for a
    // unit, BranchName for an employee.
    dm().GetAppServer().PrepareBasicInfoRecord("C", "0000100001", result);
    EXPECT_EQ(result, 0);
    b->Open();
    EXPECT_EQ(b->FieldByName("AreaName").AsString(), "北京");
    EXPECT_EQ(b->FieldByName("ISCLIENT").AsInteger(), 1);
    b->Close();
    dm().GetAppServer().PrepareBasicInfoRecord("E", "00004", result);
    b->Open();
    EXPECT_EQ(b->FieldByName("BranchName").AsString(), "销售一部");
    b->Close();
    dm().GetAppServer().PrepareBasicInfoRecord("D", "99999", result);
    // A missing record is reported as -102, with nothing to open.
    EXPECT_EQ(result, -102);
}

TEST_F(Lookups, ParentChainUpwardEndsAtABrokenOrCircularLink)
{
    // Walks from id up through ParentID and returns the SelfIDs, starting record first. The
    // reported count must equal the opened rows.
    const auto chain = [this](const QString &key, const QString &id) {
        Sele()->Close();
        int result = -1;
        dm().GetAppServer().PrepareBasicInfoParents(key, id, result, "00000");
        Sele()->Open();
        EXPECT_EQ(result, Sele()->RecordCount());
        return Column(Sele(), "SelfID");
    };
    EXPECT_EQ(chain("AAAAAIJ", "0000100002"), QStringList({"0000100002", "00001"}));
    Sele()->First();
    EXPECT_EQ(Sele()->FieldByName("NodeIndex").AsInteger(), 2);
    EXPECT_EQ(Sele()->FieldByName("ParentID").AsString(), "00001");
    // The last row is the topmost class.
    Sele()->Last();
    EXPECT_EQ(Sele()->FieldByName("ParentID").AsString(), "00000");
    // A start id that no row has gives an empty chain.
    EXPECT_TRUE(chain("M", "00009").isEmpty());

    // Two departments each other's parent, and one whose parent is not there.
    const QString a = "0009900001000010000100001", b = "00099000010000100001", c = "00099000020000100001";
    // a and b name each other as parent; c names a parent that no row has.
    Exec(QStringLiteral("INSERT INTO AAAAABS (SelfID, ParentID, LongName, CodeName, NodeSum) VALUES "
                        "('%1','%2','甲','X1',1),('%2','%1','乙','X2',1),('%3','0009900002','丙','X3',0)")
             .arg(a, b, c));
    // The walk stops before revisiting a, so the cycle yields a and b once each.
    EXPECT_EQ(chain("AAAAABS", a), QStringList({a, b}));
    // Kind "D" reads the same table as key AAAAABS. The walk stops at the missing parent and keeps
    // only c.
    EXPECT_EQ(chain("D", c), QStringList({c}));
    // Cleanup runs last; a failed EXPECT above does not skip it.
    Exec(QStringLiteral("DELETE FROM AAAAABS WHERE SelfID IN ('%1','%2','%3')").arg(a, b, c));
}
