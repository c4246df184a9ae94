// The rules behind the master-data cards on the wire: subjects (tree ids, codes by level,
// auxiliary kinds, the lock of used subjects), the simpler cards, summaries, custom items.

#include "ServerTestClient.h"

#include "SetFileWrite.h"

#include <gtest/gtest.h>

namespace {

// Checks the master-data procedures and operations of a running server through the test client, by
// their return codes and by the rows they leave in the tables. MasterDataCards wraps the subject
// card. subjectValues builds the parameter map a card sends. addSubject and changeSubject complete
// that map with a parent or an id, run the add or change procedure, and read back the app code and
// message. subject, nodeSum and used read the subject table and the usage check. operation runs
// any named operation and returns its result slot. Each test logs into the Books or Demo set
// first, and later steps in a test rely on rows that earlier steps created.
struct Subject {
    QString code;
    QString name;
    // Extra procedure parameters. They are inserted after the defaults in subjectValues, so a key
    // here replaces the default of the same name; a quantity unit of "个", for example, replaces
    // the blank unit.
    QVariantMap flags = {};
    // Sent as @prm_Direction. The tests use "d" and "l" and check that a used subject cannot
    // switch between them.
    QString direction = QStringLiteral("d");
};

class MasterDataCards : public StandardSetsTest {
protected:
    // Every check flag is left out unless flags adds it, so a default Subject asks for no
    // auxiliary accounting. The blank memo, unit and error buffer are sent as a card fills them
    // in.
    QVariantMap subjectValues(const Subject &s)
    {
        // The full name carries two blanks per character. A three-character name becomes nine
        // characters, and the first test checks that LongName and ShortName come back without the
        // blanks.
        QVariantMap v{{"@prm_FullName", s.name + QString(s.name.size() * 2, ' ')},   // padded as the card sends it
                      {"@prm_Name", QString()},
                      {"@prm_UserCode", s.code},
                      {"@prm_Memo", QStringLiteral(" ")},
                      {"@prm_namepy", QStringLiteral("PY")},
                      {"@prm_Direction", s.direction},
                      {"@prm_QtyUnit", QStringLiteral(" ")},
                      {"@prm_CheckMtypeID", QString()},
                      {"@prm_CheckWaiBiID", 0},
                      {"@prm_ErrorMsg", QString(256, ' ')}};
        // QVariantMap::insert replaces an existing key, so the caller's flags win over the
        // defaults above.
        for (auto it = s.flags.cbegin(); it != s.flags.cend(); ++it)
            v.insert(it.key(), it.value());
        return v;
    }
    // @prm_AppCode and @prm_ErrorMsg of AAAABEX.
    std::pair<int, QString> addSubject(const QString &parent, const Subject &s)
    {
        // Adding takes the parent's tree id. The new subject's SelfID and code level are checked
        // against that parent.
        QVariantMap v = subjectValues(s);
        v.insert("@prm_Parid", parent);
        // The table the procedure works on is named here. The same name is passed to the usage
        // check in used().
        v.insert("@prm_dbname", "AAAAAGE");
        const QList<wire::Param> p = client->runProcedure(QStringLiteral("AAAABEX"), v);
        // Both values are output parameters, looked up by name in the answered list. 0 means
        // accepted; the tests expect -1, -3 or -117 for refusals.
        return {paramValue(p, "@prm_AppCode").toInt(), paramValue(p, "@prm_ErrorMsg").toString()};
    }
    // Same parameter map as adding, but keyed by the subject's own tree id and sent to the change
    // procedure. The subject's code, names, direction and flags are all resent each time.
    std::pair<int, QString> changeSubject(const QString &id, const Subject &s)
    {
        QVariantMap v = subjectValues(s);
        v.insert("@prm_TypeId", id);
        const QList<wire::Param> p = client->runProcedure(QStringLiteral("AAAABHO"), v);
        return {paramValue(p, "@prm_AppCode").toInt(), paramValue(p, "@prm_ErrorMsg").toString()};
    }
    // The condition is appended as given, so callers pass a complete predicate such as "CodeName =
    // '1991'".
    wire::DataPacket subject(const QString &where)
    {
        return client->queryRows(QStringLiteral("select SelfID, ParentID, CodeName, LongName, ShortName, Memo, NodeSum, NodeIndex, "
                                                "DIRECTION, CHECKDEP, CheckMoneySpare from AAAAAGE where ") + where);
    }
    // Reads NodeSum of the first row for that id. The tests expect it to rise by one for each
    // child added.
    int nodeSum(const QString &id) { return cell(subject("SelfID = '" + id + "'"), 0, "NodeSum").toInt(); }
    // @Prm_Used goes in as 0 and comes back set by the procedure. The tests expect 1 once the
    // subject has opening figures or children.
    int used(const QString &id)
    {
        const QList<wire::Param> p = client->runProcedure(
            QStringLiteral("AAAABDN"), {{"@prm_TypeId", id}, {"@Prm_TableName", "AAAAAGE"}, {"@Prm_Used", 0}});
        return paramValue(p, "@Prm_Used").toInt();
    }
    // args is taken by value, so appending the result slot leaves the caller's list unchanged. The
    // -999 placeholder is the last argument, and its answered value is read through code() after
    // invoke.
    int operation(const QString &name, QVariantList args)
    {
        args.append(-999);
        wire::OperationCall operationCall(name, args);
        client->invoke(operationCall);
        return operationCall.code().toInt();
    }
};

} // namespace

// Each of the six classes gets one new level-one subject. Its code is the class's last digit plus
// "999": class "00003" gives code "3999".
TEST_F(MasterDataCards, NewSubjectsTakeTheNextIdAndACodeOfTheirLevelUnderEveryClass)
{
    logIn(QStringLiteral("Books"));
    for (const char *c : {"00001", "00002", "00003", "00004", "00005", "00006"}) {
        const QString cls = QString::fromLatin1(c);
        SCOPED_TRACE(cls.toStdString());
        const int before = nodeSum(cls);
        // The largest child id is read before the add, so the expectation below is the block after
        // it.
        const QString last = cell(client->queryRows("select max(SelfID) as M from AAAAAGE where ParentID = '" + cls + "'"), 0, "M").toString();
        const QString code = cls.right(1) + QStringLiteral("999");
        const auto [result, message] = addSubject(cls, {code, "新科目" + cls});
        ASSERT_EQ(result, 0) << message.toStdString();
        const wire::DataPacket row = subject("CodeName = '" + code + "'");
        ASSERT_EQ(row.rows.size(), 1);
        // The next id is the class id plus the last five digits plus one, zero-padded. A last
        // child of "0000100030" gives "0000100031"; a class with no children gives its id plus
        // "00001".
        const QString expected = last.isEmpty() ? cls + "00001" : cls + QStringLiteral("%1").arg(last.right(5).toInt() + 1, 5, 10, QChar('0'));
        EXPECT_EQ(cell(row, 0, "SelfID").toString(), expected);
        EXPECT_EQ(cell(row, 0, "LongName").toString(), "新科目" + cls);   // the padding is gone
        EXPECT_EQ(cell(row, 0, "ShortName").toString(), "新科目" + cls);
        EXPECT_EQ(cell(row, 0, "Memo").toString(), QString());
        EXPECT_EQ(nodeSum(cls), before + 1);
    }

    // Levels 2 to 4 under 1002 银行存款 (code lengths 4-2-2-2).
    QString parent = QStringLiteral("0000100004");
    QString code = QStringLiteral("1002");
    // Each pass appends "01" to the code (100201, 10020101, 1002010101) and adds the subject under
    // the one made in the pass before. Each is therefore a first child: block 00001, NodeIndex 1,
    // and a parent NodeSum of 1.
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        code += QStringLiteral("01");
        ASSERT_EQ(addSubject(parent, {code, QStringLiteral("第%1级").arg(level)}).first, 0);
        const wire::DataPacket row = subject("CodeName = '" + code + "'");
        EXPECT_EQ(cell(row, 0, "SelfID").toString(), parent + "00001");
        EXPECT_EQ(cell(row, 0, "NodeIndex").toInt(), 1);
        EXPECT_EQ(nodeSum(parent), 1);
        // The child's tree id is the parent's plus "00001", and it becomes the parent of the next
        // level.
        parent += QStringLiteral("00001");
    }
    // A brother takes the next block and the parent counts two.
    ASSERT_EQ(addSubject("0000100004", {"100202", "第二个"}).first, 0);
    // 100201 took block 00001 in the loop above, so the second child under 0000100004 takes 00002.
    EXPECT_EQ(cell(subject("CodeName = '100202'"), 0, "SelfID").toString(), QStringLiteral("000010000400002"));
    EXPECT_EQ(nodeSum("0000100004"), 2);
}

TEST_F(MasterDataCards, SubjectsThatBreakARuleAreRefusedWithTheirReason)
{
    logIn(QStringLiteral("Books"));
    // Four counted auxiliary kinds, with quantity given a unit so that only the count can cause
    // the refusal.
    const QVariantMap four{{"@prm_CheckDep", 1}, {"@prm_CheckEtype", 1}, {"@prm_CheckClient", 1}, {"@prm_CheckQty", 1},
                           {"@prm_QtyUnit", "个"}};
    // Department, employee and quantity are three counted kinds. Cash flow and settlement mode are
    // added beside them, and the test expects this set to be accepted.
    const QVariantMap threeAndMore{{"@prm_CheckDep", 1}, {"@prm_CheckEtype", 1}, {"@prm_CheckQty", 1}, {"@prm_QtyUnit", "个"},
                                   {"@prm_CheckCash", 1}, {"@prm_CheckJtype", 1}};
    // Each case holds the parent, the subject sent, the app code expected and a fragment the error
    // message must contain.
    struct Case {
        const char *what;
        QString parent;
        Subject subject;
        int code;
        const char *message;
    } cases[] = {
        {"duplicate code", "00001", {"1001", "重复"}, -1, "已经存在"},
        {"too short", "00001", {"199", "短"}, -1, "长度应为4位"},
        {"too long at level 2", "0000100003", {"1001001", "长"}, -1, "长度应为6位"},
        {"foreign prefix", "0000100003", {"100301", "前缀"}, -1, "1001开头"},
        {"letters", "00001", {"19A1", "字母"}, -1, "数字"},
        {"fourth auxiliary kind", "00001", {"1981", "四种", four}, -1, "不能超过三个"},
        {"quantity without unit", "00001", {"1982", "无单位", {{"@prm_CheckQty", 1}}}, -1, "单位"},
        {"unknown project class", "00001", {"1983", "项目", {{"@prm_CheckMtype", 1}, {"@prm_CheckMtypeID", "09999"}}}, -1, "项目大类"},
        {"unknown currency", "00001", {"1984", "外币", {{"@prm_CheckWaiBi", 1}, {"@prm_CheckWaiBiID", 77}}}, -1, "外币"},
        {"customer and supplier", "00001", {"1985", "往来", {{"@prm_CheckClient", 1}, {"@prm_CheckBtype", 1}}}, -1, "同时"},
        {"top level", "00000", {"9", "新类"}, -1, "类别"},
        {"missing parent", "0000199999", {"199901", "孤儿"}, -3, "不存在"},
        {"brother of the same name", "00001", {"1986", "库存现金"}, -1, "库存现金"},
    };
    // The cases run in one set in array order. None is meant to store a row, so the cases do not
    // affect each other.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [code, message] = addSubject(c.parent, c.subject);
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // A refused add leaves no row under that name and parent. The same-name case is excused
        // because the existing row of that name already sits under 00001.
        EXPECT_TRUE(subject("LongName = '" + c.subject.name + "' and ParentID = '" + c.parent + "'").rows.isEmpty()
                    || c.subject.name == QStringLiteral("库存现金"));
    }
    // Three counted kinds pass, with cash flow and settlement mode beside them.
    EXPECT_EQ(addSubject("00001", {"1987", "三种", threeAndMore}).first, 0);
    // The stored CHECKDEP flag shows the department check of the accepted card was kept.
    EXPECT_EQ(cell(subject("CodeName = '1987'"), 0, "CHECKDEP").toInt(), 1);
}

TEST_F(MasterDataCards, UsedSubjectsKeepTheirDirectionAndOnceTheBooksAreOpenTheirAuxiliaryAccounting)
{
    logIn(QStringLiteral("Books"));
    // A fresh level-one subject starts unused, so every field may change at first.
    ASSERT_EQ(addSubject("00001", {"1991", "备用金"}).first, 0);
    const QString id = cell(subject("CodeName = '1991'"), 0, "SelfID").toString();
    EXPECT_EQ(used(id), 0);
    // Unused: anything may change, the direction included.
    EXPECT_EQ(changeSubject(id, {"1991", "备用金改", {{"@prm_CheckDep", 1}}, "l"}).first, 0);
    EXPECT_EQ(cell(subject("SelfID = '" + id + "'"), 0, "DIRECTION").toString(), QStringLiteral("l"));
    EXPECT_EQ(changeSubject(id, {"1991", "备用金", {}, "d"}).first, 0);

    // Opening figures make it used: not a class any more, nor another direction.
    ASSERT_GE(client->execSql("update AAAAAGE set DEBITTTL00 = 100 where SelfID = '" + id + "'"), 0);
    EXPECT_EQ(used(id), 1);
    // Adding a child under a used subject is refused with -117.
    EXPECT_EQ(addSubject(id, {"199101", "下级"}).first, -117);
    EXPECT_EQ(changeSubject(id, {"1991", "备用金", {}, "l"}).first, -1);
    // A system subject's direction is refused with this exact message, not only with a code.
    EXPECT_EQ(changeSubject("0000100003", {"1001", "库存现金", {}, "l"}).second, QStringLiteral("系统科目不能修改借贷方向！"));
    // Before the books are opened its auxiliary accounting may still change.
    EXPECT_EQ(changeSubject(id, {"1991", "备用金", {{"@prm_CheckDep", 1}}}).first, 0);

    // INIOVER is set straight in the parameter table to stand for opened books. From then on the
    // auxiliary flags of a used subject are frozen.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("update AAAAAHJ set Value = '1' where Name = 'INIOVER'"));
    // Sending no flags would drop the department check, which is a change to the auxiliary
    // accounting, so it is refused.
    const auto [code, message] = changeSubject(id, {"1991", "备用金", {}});
    EXPECT_EQ(code, -1);
    EXPECT_EQ(message, QStringLiteral("科目已经使用，不能修改辅助核算！"));
    // Names, code, note, cash flow and settlement mode stay editable.
    EXPECT_EQ(changeSubject(id, {"1992", "备用金二", {{"@prm_CheckDep", 1}, {"@prm_CheckCash", 1}, {"@prm_CheckJtype", 1}}}).first, 0);
    // After @prm_CheckCash was sent as 1, the stored row shows CheckMoneySpare as 1.
    EXPECT_EQ(cell(subject("SelfID = '" + id + "'"), 0, "CheckMoneySpare").toInt(), 1);
    // A subject with children is used too, and a class keeps its code.
    EXPECT_EQ(used("0000200006"), 1);
    // 0000200006 has children, so a new code for it is refused with this message.
    EXPECT_EQ(changeSubject("0000200006", {"2299", "应交税费"}).second, QStringLiteral("科目已有下级科目，不能修改编号！"));
    // Puts INIOVER back to '0' so that later tests on the Books set find the books not yet open.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'INIOVER'"));
}

TEST_F(MasterDataCards, EachCardSavesAndAnswersItsCodes)
{
    logIn(QStringLiteral("Demo"));
    // SaveUnit takes positional arguments. modify 0 adds a unit under id, and 1 changes the unit
    // id. type and area are the only per-case extras; the rest are fixed filler.
    auto unit = [&](int modify, const QString &id, const QString &name, const QString &code, int type = 1, const QString &area = {}) {
        return operation("SaveUnit", {modify, id, "AAAAABY", name, QString(), code, "010-1", "地址", "100000", "联系人", "税号", "银行",
                                      0, 0, "备注", "PY", type, area, "传真", 1, 0});
    };
    auto department = [&](const QString &proc, const QString &id, const QString &name, const QString &code) {
        // The three change procedures take the record's own id as @SelfID. The add procedures take
        // the parent as @ParentID.
        const bool modify = proc == "AAAABHZ" || proc == "AAAABIM" || proc == "AAAABIG";
        QVariantMap v{{modify ? "@SelfID" : "@ParentID", id}, {"@LongName", name}, {"@CodeName", code}, {"@Memo", ""}, {"@Bopomofo", ""},
                      {"@FzRen", "00002"}, {"@ZbLeiXing", "0"}};
        // The procedure's code is the value of the first answered parameter.
        return client->runProcedure(proc, v).value(0).value.toInt();
    };
    auto employee = [&](int modify, const QString &id, const QString &name, const QString &code, const QString &dept = {}) {
        return operation("SaveEmployee", {modify, id, "AAAAADG", name, code, dept, "tel", "addr", "", "PY", "", 0.0});
    };
    auto region = [&](int modify, const QString &id, const QString &name, const QString &code) {
        return operation("SaveRegion", {modify, id, name, code, "", "PY"});
    };
    // The first customer under 00001, with its name and code. These feed the duplicate cases and
    // the change case.
    const QString customer = cell(client->queryRows("select SelfID from AAAAABY where ParentID = '00001' order by SelfID"), 0, "SelfID").toString();
    const QString customerName = cell(client->queryRows("select LongName from AAAAABY where SelfID = '" + customer + "'"), 0, "LongName").toString();
    const QString customerCode = cell(client->queryRows("select CodeName from AAAAABY where SelfID = '" + customer + "'"), 0, "CodeName").toString();

    // The cases run in array order against one set, so "unit changed" and the department change
    // act on rows already there.
    struct Case {
        const char *what;
        std::function<int()> save;
        int code;
    } cases[] = {
        {"unit added", [&] { return unit(0, "00001", "新客户有限公司", "0199", 1, "0000100001"); }, 0},
        {"unit under a missing parent", [&] { return unit(0, "09999", "孤儿公司", "0999"); }, -3},
        {"unit repeating code and name", [&] { return unit(0, "00001", customerName, customerCode); }, -4},
        {"unit repeating the code", [&] { return unit(0, "00001", "另一个公司", customerCode); }, -9},
        {"unit with an unknown area", [&] { return unit(0, "00001", "无地区公司", "0198", 1, "99999"); }, -1},
        {"unit changed", [&] { return unit(1, customer, customerName + "（改）", customerCode); }, 0},
        {"department added", [&] { return department("AAAABFD", "00000", "研发部", "06"); }, 0},
        {"department repeating the name", [&] { return department("AAAABFD", "00000", "财务部", "07"); }, -9},
        {"department under a missing one", [&] { return department("AAAABFD", "09999", "孤儿部", "08"); }, -3},
        {"department changed", [&] { return department("AAAABHZ", "00002", "财务管理部", "02"); }, 0},
        {"settlement mode added", [&] { return department("AAAABFK", "00000", "商业汇票", "07"); }, 0},
        {"settlement mode repeated", [&] { return department("AAAABFK", "00000", "电汇", "05"); }, -4},
        {"settlement mode changed", [&] { return department("AAAABIM", "00005", "电汇（加急）", "05"); }, 0},
        {"project added", [&] { return department("AAAABFH", "00002", "办公楼改造", "0202"); }, 0},
        {"project changed", [&] { return department("AAAABIG", "0000200001", "新仓库建设", "0201"); }, 0},
        {"employee added", [&] { return employee(0, "00000", "赵新", "099", "00002"); }, 0},
        {"employee in a missing department", [&] { return employee(0, "00000", "钱新", "098", "99999"); }, -1},
        {"employee under an operator", [&] { return employee(0, "00002", "孙新", "097"); }, -10},
        {"area added", [&] { return region(0, "00002", "浙江", "0203"); }, 0},
        {"area with units made a class", [&] { return region(0, "00003", "广东", "0301"); }, -8},
        {"area repeated", [&] { return region(0, "00001", "北京", "0101"); }, -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.save(), c.code);
    }
    // Area 00002 counts three children after 浙江 was added under it, which matches the new id
    // ending in block 00003.
    EXPECT_EQ(cell(client->queryRows("select NodeSum from AAAAAAJ where SelfID = '00002'"), 0, "NodeSum").toInt(), 3);
    EXPECT_EQ(cell(client->queryRows("select SelfID from AAAAAAJ where LongName = '浙江'"), 0, "SelfID").toString(), QStringLiteral("0000200003"));
    // The project added under 00002 took block 00002, and its ZbLeiXing keeps the "0" the lambda
    // sends.
    const wire::DataPacket project = client->queryRows("select SelfID, FzRen, ZbLeiXing from AAAAAIJ where LongName = '办公楼改造'");
    EXPECT_EQ(cell(project, 0, "SelfID").toString(), QStringLiteral("0000200002"));
    EXPECT_EQ(cell(project, 0, "ZbLeiXing").toString(), QStringLiteral("0"));
    const wire::DataPacket staff = client->queryRows("select IndexID, BranchID, BIRTHDAY from AAAAADG where LongName = '赵新'");
    EXPECT_GT(cell(staff, 0, "IndexID").toInt(), 0);
    EXPECT_EQ(cell(staff, 0, "BranchID").toString(), QStringLiteral("00002"));
    // A store keeps its type whatever the card sends.
    ASSERT_GE(client->execSql("update AAAAABY set isClient = 4 where SelfID = '" + customer + "'"), 0);
    EXPECT_EQ(unit(1, customer, customerName, customerCode, 1), 0);
    EXPECT_EQ(cell(client->queryRows("select isClient from AAAAABY where SelfID = '" + customer + "'"), 0, "isClient").toInt(), 4);
    // A unit that is owed money cannot become a class.
    ASSERT_GE(client->execSql("update AAAAABY set ReceiveSumTo = 10 where SelfID = '" + customer + "'"), 0);
    EXPECT_EQ(unit(0, customer, "分公司", "0197"), -2);
    // The report of a changed unit names a unit that is there.
    auto report = [&](const QString &id) {
        // The report procedure answers 0 for an existing unit id and a negative code for an
        // unknown one.
        return paramValue(client->runProcedure("AAAABHW", {{"@prm_BasicType", "C"}, {"@prm_OperatID", "00000"}, {"@prm_TypeID", id}}),
                          "@prm_AppCode")
            .toInt();
    };
    EXPECT_EQ(report(customer), 0);
    EXPECT_LT(report("99999"), 0);
}

TEST_F(MasterDataCards, SummariesAndTheirKindsAreAddedChangedAndDeleted)
{
    logIn(QStringLiteral("Books"));
    // Invokes PrepareSummaries with a kind, text and mode, expects its Result to be 0, then
    // fetches the prepared rows from QueryProvider. The modes used are A (kinds), S (summaries of
    // one kind), Q (search by text) and B (all summaries).
    auto prepare = [&](int kind, const QString &text, const QString &mode) {
        const wire::OperationCall call = client->invoke("PrepareSummaries", {{"KindID", kind},
                                                                             {"Text", text},
                                                                             {"Mode", mode},
                                                                             {"Result", -999}});
        EXPECT_EQ(call.value("Result").toInt(), 0);
        return client->dataRequest(QStringLiteral("QueryProvider"));
    };
    // SaveSummaries takes id, kind, text, query code, user code and mode. A kind is added with
    // kind 0, and its text comes back trimmed.
    ASSERT_EQ(operation("SaveSummaries", {0, 0, "  日常  ", "", "", "A"}), 0);
    wire::DataPacket kinds = prepare(0, "", "A");
    ASSERT_EQ(kinds.rows.size(), 1);
    EXPECT_EQ(cell(kinds, 0, "Abstract").toString(), QStringLiteral("日常"));
    const int kind = cell(kinds, 0, "Id").toInt();
    ASSERT_EQ(operation("SaveSummaries", {0, kind, " 报销差旅费", "BXCLF", "101", "A"}), 0);
    ASSERT_EQ(operation("SaveSummaries", {0, kind, "支付水电费", "ZFSDF", "102", "A"}), 0);
    // An unknown kind number (999) and an empty text are both refused with -100.
    EXPECT_EQ(operation("SaveSummaries", {0, 999, "无类别", "", "", "A"}), -100);
    EXPECT_EQ(operation("SaveSummaries", {0, kind, "", "", "", "A"}), -100);

    wire::DataPacket rows = prepare(kind, "", "S");
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(cell(rows, 0, "Abstract").toString(), QStringLiteral(" 报销差旅费"));   // a summary keeps its blanks
    const int first = cell(rows, 0, "Id").toInt();
    // The search matches the query code regardless of case, so "zfsdf" finds ZFSDF.
    EXPECT_EQ(prepare(0, "zfsdf", "Q").rows.size(), 1);   // by query code, case-blind
    EXPECT_EQ(prepare(0, "101", "Q").rows.size(), 1);     // by user code
    EXPECT_EQ(prepare(0, "不存在", "Q").rows.size(), 0);
    EXPECT_EQ(prepare(0, "", "B").rows.size(), 2);

    EXPECT_EQ(operation("SaveSummaries", {first, kind, "报销差旅费用", "BXCLFY", "101", "U"}), 0);
    EXPECT_EQ(cell(prepare(kind, "", "S"), 0, "Abstract").toString(), QStringLiteral("报销差旅费用"));
    // A kind is changed by passing its own id with kind 0. A summary passed the same way is
    // refused with -100, as the next check shows.
    EXPECT_EQ(operation("SaveSummaries", {kind, 0, "日常费用", "", "", "U"}), 0);
    EXPECT_EQ(cell(prepare(0, "", "A"), 0, "Abstract").toString(), QStringLiteral("日常费用"));
    EXPECT_EQ(operation("SaveSummaries", {first, 0, "变成类别", "", "", "U"}), -100);   // a summary stays a summary

    // DeleteSummaries takes id, kind and mode: O removes one row by id, G removes all summaries of
    // the given kind.
    EXPECT_EQ(operation("DeleteSummaries", {first, 0, "O"}), 0);
    EXPECT_EQ(prepare(kind, "", "S").rows.size(), 1);
    // Deleting the same summary a second time is refused with -100.
    EXPECT_EQ(operation("DeleteSummaries", {first, 0, "O"}), -100);
    EXPECT_EQ(operation("DeleteSummaries", {0, kind, "G"}), 0);
    EXPECT_EQ(prepare(kind, "", "S").rows.size(), 0);
    ASSERT_EQ(operation("SaveSummaries", {0, kind, "又一条", "", "", "A"}), 0);
    EXPECT_EQ(operation("DeleteSummaries", {kind, 0, "O"}), 0);   // a kind goes with its summaries
    EXPECT_EQ(prepare(0, "", "B").rows.size(), 0);
    EXPECT_EQ(prepare(0, "", "A").rows.size(), 0);
}

TEST_F(MasterDataCards, CustomItemsAndTheSubjectsSelection)
{
    logIn(QStringLiteral("Books"));
    // Reads the custom items through DataSetProvider, using owner data for AAAABGL and the
    // parameters the provider itself reports.
    auto rows = [&] {
        const QVariant owner = wire::procedureOwnerData("AAAABGL");
        QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
        return client->getRecords(QStringLiteral("DataSetProvider"), owner, params).packet.value_or(wire::DataPacket{});
    };
    wire::DataPacket items = rows();
    ASSERT_EQ(items.rows.size(), 16);
    EXPECT_EQ(cell(items, 0, "ItemId").toInt(), 1);
    EXPECT_EQ(cell(items, 15, "ItemId").toInt(), 16);

    auto item = [&](int no, const QString &name, bool needed) {
        // Sets one item by number. A blank name and number 17, beyond the sixteen items listed,
        // are refused with -1.
        return client->runProcedure("AAAABIB", {{"@ItemNo", no}, {"@ItemName", name}, {"@NotNeed", needed}}).value(0).value.toInt();
    };
    EXPECT_EQ(item(3, "合同号", true), 0);
    EXPECT_EQ(item(3, " ", true), -1);
    EXPECT_EQ(item(17, "没有", false), -1);
    items = rows();
    EXPECT_EQ(cell(items, 2, "ItemName").toString(), QStringLiteral("合同号"));
    EXPECT_TRUE(cell(items, 2, "NotNeed").toBool());

    auto select = [&](const QString &id, const QString &selection) {
        return client->runProcedure("AAAABHN", {{"@AccountID", id}, {"@CustomItemSelect", selection}}).value(0).value.toInt();
    };
    // A thirty-character selection: 27 zeros followed by "101".
    const QString selection = QString(27, '0') + "101";
    EXPECT_EQ(select("0000100003", selection), 0);
    EXPECT_EQ(cell(client->queryRows("select CustomItemSelect from AAAAAGE where SelfID = '0000100003'"), 0, "CustomItemSelect").toString(),
              selection);
    EXPECT_EQ(select("0000100003", "101"), -1);                    // always thirty
    // Thirty characters long but ending in a 2, and refused.
    EXPECT_EQ(select("0000100003", QString(29, '0') + "2"), -1);
    // The selection is valid, but the subject id does not exist, so the call is refused.
    EXPECT_EQ(select("0000199999", selection), -1);
}

TEST_F(MasterDataCards, TheSelectRunnerReadsOnly)
{
    logIn(QStringLiteral("Demo"));
    // Runs one statement through the select runner by replacing @szSql in the provider's reported
    // parameters. It returns the first answered parameter as the code, plus any rows.
    auto run = [&](const QString &sql) {
        const QVariant owner = wire::procedureOwnerData("AAAABED");
        QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
        for (wire::Param &p : params)
            if (p.name == "@szSql")
                p.value = sql;
        const wire::Answer a = client->getRecords(QStringLiteral("DataSetProvider"), owner, params);
        return std::pair{a.params.value(0).value.toInt(), a.packet.value_or(wire::DataPacket{})};
    };
    // The row count taken before the runs shows afterwards that the refused delete changed
    // nothing.
    const int projects = client->queryRows("select count(*) as N from AAAAAIJ").rows.value(0).value(0).toInt();
    auto [code, rows] = run("SELECT *  FROM AAAAAIJ WHERE ParentID ='00000'  and deleted = 0 order by OrderNo,SelfID");
    EXPECT_EQ(code, 0);
    ASSERT_GE(rows.rows.size(), 2);
    EXPECT_EQ(cell(rows, 0, "LongName").toString(), QStringLiteral("研发项目"));
    // A select with no rows answers -2, the same code as the refused delete.
    EXPECT_EQ(run("select * from AAAAAIJ where 1 = 0").first, -2);
    EXPECT_EQ(run("delete from AAAAAIJ").first, -2);
    EXPECT_EQ(client->queryRows("select count(*) as N from AAAAAIJ").rows.value(0).value(0).toInt(), projects);
}

TEST_F(MasterDataCards, ASubjectsRolesThatPostToItFollowItsFirstChild)
{
    logIn(QStringLiteral("Books"));
    // Looks up the subject assigned to a role by its English project name, reading the first row
    // only.
    const auto roleSubject = [&](const char *role) {
        return client->queryRows(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = '%1'").arg(QLatin1String(role)))
            .rows.value(0).value(0).toString();
    };
    const QString wages = roleSubject("ACCOUNT_SHOULD_WAGE_ID");
    const QString bank = roleSubject("ACCOUNT_CASH_BANK_ID");
    // The fixed-asset cost item is found by model and project instead of by role name.
    const QString fixedAssets = client->queryRows(QStringLiteral("select AccountID from AAAAAGF where ModelID = 1 and ProjectID = '00001'"))
                                    .rows.value(0).value(0).toString();
    // Adds a first child under each of the three subjects. Each code is its parent's code plus
    // "91".
    for (const auto &[parent, code, name] : {std::tuple{wages, "221191", "工资"}, std::tuple{bank, "100291", "工商银行"},
                                             std::tuple{fixedAssets, "160191", "房屋"}}) {
        const auto [result, message] = addSubject(parent, {QString::fromUtf8(code), QString::fromUtf8(name)});
        ASSERT_EQ(result, 0) << code << ": " << message.toStdString();
    }
    const QString wagesChild = cell(subject(QStringLiteral("CodeName = '221191'")), 0, "SelfID").toString();
    // The wage role moves to the new child, the bank role stays on its parent, and the fixed-asset
    // cost item moves to its child.
    EXPECT_EQ(roleSubject("ACCOUNT_SHOULD_WAGE_ID"), wagesChild);
    EXPECT_EQ(roleSubject("ACCOUNT_CASH_BANK_ID"), bank) << "the cashier's bank accounts are the subjects under it";
    EXPECT_EQ(client->queryRows(QStringLiteral("select AccountID from AAAAAGF where ModelID = 1 and ProjectID = '00001'")).rows[0][0],
              cell(subject(QStringLiteral("CodeName = '160191'")), 0, "SelfID"));
    // A second child leaves the role where the first put it.
    ASSERT_EQ(addSubject(wages, {QStringLiteral("221192"), QStringLiteral("福利费")}).first, 0);
    // A second child under the wage subject leaves the role on the first child.
    EXPECT_EQ(roleSubject("ACCOUNT_SHOULD_WAGE_ID"), wagesChild);
}
