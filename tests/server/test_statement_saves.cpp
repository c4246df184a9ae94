// The statement windows' saves as single operations: a computed or audited report is saved
// with its head, titles and rows in one call that answers the head it wrote, so two operators
// saving at once each get their own; an open saved report is updated, never duplicated, and an
// audited one never overwritten; a definition drops its leading empty rows; a report type's
// head is written under its right. Each refusal and right is held on the server.

#include "StatementCalls.h"

#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// One call's arguments for SaveStatementReport. The tests fill it by aggregate initialization in
// field order (kind, report, name, month, titles, rows, audit), so reordering the fields silently
// changes every call below.
struct ReportSave {
    int kind = -1;
    qint64 report = 0;   // 0 new, -1 the working head, else the open report
    QString name = QStringLiteral("报表");
    // Sent as Month. The saved head's Version holds it as text: month 3 reads back as "3".
    int month = 3;
    QStringList titles;
    QList<QStringList> rows;
    bool audit = false;
};

class StatementSaves : public StandardSetsTest {
protected:
    void SetUp() override { logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights)); }

    // Flattens the grid into one text value: cells are joined by tabs and rows by newlines. For
    // example, {{"a","b"},{"c"}} becomes "a\tb\nc". Titles are tab-joined the same way, audit goes
    // as 1 or 0, and the server's Result comes back as the head id or a negative code.
    static qint64 save(ServerTestClient &c, const ReportSave &s)
    {
        QStringList lines;
        for (const QStringList &row : s.rows)
            lines << row.join(u'\t');
        return c.invoke(QStringLiteral("SaveStatementReport"), {{"Kind", s.kind},
                                                                {"Report", s.report},
                                                                {"Name", s.name},
                                                                {"Memo", QStringLiteral("制表单位:甲")},
                                                                {"Month", s.month},
                                                                {"Titles", s.titles.join(u'\t')},
                                                                {"Rows", lines.join(u'\n')},
                                                                {"Audit", s.audit ? 1 : 0}})
            .value("Result")
            .toLongLong();
    }
    // Same row encoding as save(), sent under Key. The answer is the number of rows stored, or a
    // negative code.
    static qint64 saveDefinition(ServerTestClient &c, qint64 key, const QList<QStringList> &rows)
    {
        QStringList lines;
        for (const QStringList &row : rows)
            lines << row.join(u'\t');
        return c.invoke(QStringLiteral("SaveStatementDefinition"), {{"Key", key}, {"Rows", lines.join(u'\n')}})
            .value("Result")
            .toLongLong();
    }
    // ID 0 creates a report type and answers its new id. The tests expect that id to be above 4.
    // An existing id is updated in place and answered back.
    static qint64 saveType(ServerTestClient &c, qint64 id, const QString &name, int columns, const QStringList &titles)
    {
        return c.invoke(QStringLiteral("SaveStatementReportType"), {{"ID", id},
                                                                    {"Name", name},
                                                                    {"Memo", QStringLiteral("备注")},
                                                                    {"ColCount", columns},
                                                                    {"Titles", titles.join(u'\t')}})
            .value("Result")
            .toLongLong();
    }
    // The whole head row for an id. Its rows are empty once the head is deleted.
    wire::DataPacket head(qint64 id)
    {
        return client->queryRows(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(id));
    }
    // Reads 0 when the count query returns no row, because value(0) falls back to an empty
    // variant.
    qint64 headsOfTag(int tag)
    {
        return client->queryRows(QStringLiteral("select count(*) from AAAAAGN where Tag = %1").arg(tag)).rows.value(0).value(0).toLongLong();
    }
};

} // namespace

TEST_F(StatementSaves, EachAuditGetsTheHeadItWroteWithItsTitlesAndNoEmptyRows)
{
    // logIn replaces client, so the first operator's session is moved aside to keep it open. That
    // first session belongs to operator 00001, as the AuditEID check shows.
    std::unique_ptr<ServerTestClient> first = std::move(client);
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));
    const QStringList titles{"项目", "行次", "本月数", "本年累计数"};
    // The second row has only empty cells. The later read shows the server drops it.
    const qint64 mine = save(*first, {-2, 0, QStringLiteral("三月利润表"), 3, titles, {{"收入", "1", "100.00", "300.00"}, {"", "", "", ""}}, true});
    // Another operator audits at the same moment, and a head of the kind goes in after both.
    const qint64 theirs = save(*client, {-2, 0, QStringLiteral("他的利润表"), 3, titles, {{"收入", "1", "999.00", ""}}, true});
    ASSERT_GT(mine, 0);
    ASSERT_GT(theirs, 0);
    ASSERT_NE(mine, theirs);
    // A plain save made after both audits must get a larger id. This shows the two audited heads
    // were each allocated before it.
    ASSERT_GT(save(*client, {-2, 0, QStringLiteral("后来的"), 3, titles, {{"x"}}, false}), theirs);

    EXPECT_EQ(readStatementRows(*first, mine, 4).rows, (QList<QStringList>{{"收入", "1", "100.00", "300.00"}}))
        << "the empty row is not stored";
    EXPECT_EQ(readStatementRows(*first, theirs, 4).rows, (QList<QStringList>{{"收入", "1", "999.00", ""}}));
    const wire::DataPacket h = head(mine);
    EXPECT_EQ(cell(h, 0, "LongName").toString(), QStringLiteral("三月利润表"));
    EXPECT_EQ(cell(h, 0, "Tag").toInt(), -2);
    // Four titles yet ColCount 5: the stored count is not the number of titles sent.
    EXPECT_EQ(cell(h, 0, "ColCount").toInt(), 5);
    EXPECT_EQ(cell(h, 0, "Version").toString(), QStringLiteral("3"));
    EXPECT_EQ(cell(h, 0, "AuditEID").toString(), QStringLiteral("00001"));
    // Titles fill the head's lettered columns in order, so the third title lands in C.
    EXPECT_EQ(cell(h, 0, "C").toString(), QStringLiteral("本月数"));
    EXPECT_EQ(cell(head(theirs), 0, "AuditEID").toString(), QStringLiteral("00004"));
}

TEST_F(StatementSaves, AnOpenReportIsUpdatedAndAnAuditedOneStaysAsAudited)
{
    const QStringList titles{"项目", "行次", "本月数", "本年累计数"};
    // 计算 of a fixed statement keeps one working head.
    const qint64 working = save(*client, {-2, -1, QStringLiteral("利润表"), 1, titles, {{"一"}}, false});
    ASSERT_GT(working, 0);
    EXPECT_EQ(save(*client, {-2, -1, QStringLiteral("利润表"), 2, titles, {{"二"}}, false}), working);
    // The working head carries Tag -2000. A saved report of the same kind carries -2, as checked
    // above.
    EXPECT_EQ(cell(head(working), 0, "Tag").toInt(), -2000);
    // The second save asked for month 2, yet Version keeps the first save's month.
    EXPECT_EQ(cell(head(working), 0, "Version").toString(), QStringLiteral("1")) << "the month it was made for";
    EXPECT_EQ(readStatementRows(*client, working, 1).rows, (QList<QStringList>{{"二"}}));

    // An open saved report is audited in place.
    const qint64 saved = save(*client, {-2, 0, QStringLiteral("存"), 4, titles, {{"旧"}}, false});
    // Counting kind -2 heads before and after proves the audit rewrote the open report instead of
    // adding one.
    const qint64 before = headsOfTag(-2);
    EXPECT_EQ(save(*client, {-2, saved, QStringLiteral("审"), 4, titles, {{"新"}}, true}), saved);
    EXPECT_EQ(headsOfTag(-2), before);
    EXPECT_EQ(readStatementRows(*client, saved, 1).rows, (QList<QStringList>{{"新"}}));
    EXPECT_EQ(cell(head(saved), 0, "LongName").toString(), QStringLiteral("审"));
    // Once audited, an unaudited save of the same report throws. It does not answer a code, unlike
    // the table below.
    EXPECT_THROW(save(*client, {-2, saved, QStringLiteral("改"), 4, titles, {{"改"}}, false}), ServerError)
        << "an audited report is not written over";
    EXPECT_EQ(readStatementRows(*client, saved, 1).rows, (QList<QStringList>{{"新"}}));

    // Refusals that answer a code rather than throwing. -100 marks an open report that is missing
    // or of another kind. -1 marks a kind the call cannot take. -2 marks an audited working head.
    const struct {
        const char *what;
        ReportSave save;
        qint64 result;
    } refused[] = {
        {"an open report that is gone", {-2, 987654, QStringLiteral("x"), 1, titles, {{"x"}}, false}, -100},
        {"an open report of another kind", {-1, saved, QStringLiteral("x"), 1, titles, {{"x"}}, false}, -100},
        {"a working head of a custom type", {987654, -1, QStringLiteral("x"), 1, titles, {{"x"}}, false}, -1},
        {"a kind that is no statement", {2, 0, QStringLiteral("x"), 1, titles, {{"x"}}, false}, -1},
        {"an audited working head", {-2, -1, QStringLiteral("x"), 1, titles, {{"x"}}, true}, -2},
    };
    for (const auto &r : refused)
        EXPECT_EQ(save(*client, r.save), r.result) << r.what;
}

// Each save runs under only the listed rights, so every pass and every refusal here comes from the
// server's own check.
TEST_F(StatementSaves, TheRightsOfComputeAndAuditHoldOnTheServer)
{
    const QStringList titles{"项目"};
    setOperatorRights(only({152, 213}));
    EXPECT_GT(save(*client, {-2, -1, QStringLiteral("利润表"), 1, titles, {{"一"}}, false}), 0);
    EXPECT_THROW(save(*client, {-2, 0, QStringLiteral("审"), 1, titles, {{"一"}}, true}), ServerError) << "审核 needs 157";
    EXPECT_THROW(save(*client, {-1, -1, QStringLiteral("资产负债表"), 1, titles, {{"一"}}, false}), ServerError)
        << "the balance sheet needs its own right";
    setOperatorRights(only({157, 213}));
    EXPECT_GT(save(*client, {-2, 0, QStringLiteral("审"), 1, titles, {{"一"}}, true}), 0);
    setOperatorRights(only({213}));
    EXPECT_THROW(save(*client, {-2, -1, QStringLiteral("利润表"), 1, titles, {{"一"}}, false}), ServerError);
}

TEST_F(StatementSaves, ADefinitionDropsItsLeadingEmptyRowsAndKeepsTheRest)
{
    const qint64 type = saveType(*client, 0, QStringLiteral("费用表"), 2, {"甲", "乙"});
    ASSERT_GT(type, 4);
    // Both leading rows count as empty, including the one whose cell is a single space, so they
    // are dropped. Empty rows after the first filled row are kept, trailing ones too. The answer 4
    // is the number of rows stored.
    EXPECT_EQ(saveDefinition(*client, type, {{"", ""}, {" ", ""}, {"一", "=A1"}, {"", ""}, {"O'Brien", ""}, {"", ""}}), 4);
    EXPECT_EQ(readStatementRows(*client, type, 2).rows,
              (QList<QStringList>{{"一", "=A1"}, {"", ""}, {"O'Brien", ""}, {"", ""}}));
    EXPECT_EQ(saveDefinition(*client, 987654, {{"x", ""}}), -1);
    // Type 3 exists but is fixed, so its id is no definition key and the save answers -1, as an
    // unknown key does.
    EXPECT_EQ(saveDefinition(*client, 3, {{"x", ""}}), -1) << "a fixed type's rows are under its definition key";

    // The lock is taken by operator 00001. The session is then moved to holder so the lock stays
    // held while 00004 tries to save.
    ASSERT_EQ(lockStatementFormulas(*client, type, true), 0);
    std::unique_ptr<ServerTestClient> holder = std::move(client);
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));
    EXPECT_THROW(saveDefinition(*client, type, {{"改", ""}}), ServerError) << "locked by another operator";
    EXPECT_EQ(readStatementRows(*client, type, 2).rows.value(0), (QStringList{"一", "=A1"}));
    // Changes the rights of 00004, the current session's operator. -200 is a definition key, the
    // one locked in the last test.
    setOperatorRights(only({152, 244}), QStringLiteral("00004"));
    EXPECT_THROW(saveDefinition(*client, -200, {{"改", ""}}), ServerError) << "保存公式 needs 156";
}

TEST_F(StatementSaves, AReportTypesHeadIsSavedUnderItsRightAndKeptWhileLocked)
{
    const qint64 type = saveType(*client, 0, QStringLiteral("费用表"), 3, {"甲", "乙", "丙"});
    ASSERT_GT(type, 4);
    wire::DataPacket h = head(type);
    EXPECT_EQ(cell(h, 0, "Tag").toInt(), 0);
    EXPECT_EQ(cell(h, 0, "ColCount").toInt(), 3);
    EXPECT_EQ(cell(h, 0, "B").toString(), QStringLiteral("乙"));
    // A count of 2 with three titles. The name's quote must come back unchanged, and the third
    // title is not cleared.
    EXPECT_EQ(saveType(*client, type, QStringLiteral("费用'表"), 2, {"子", "丑", "寅"}), type);
    h = head(type);
    EXPECT_EQ(cell(h, 0, "LongName").toString(), QStringLiteral("费用'表"));
    EXPECT_EQ(cell(h, 0, "ColCount").toInt(), 2);
    EXPECT_EQ(cell(h, 0, "B").toString(), QStringLiteral("丑"));
    EXPECT_EQ(cell(h, 0, "C").toString(), QStringLiteral("丙")) << "a title beyond the count stays";

    // A name of one space counts as no name.
    EXPECT_THROW(saveType(*client, 0, QStringLiteral(" "), 1, {"甲"}), ServerError) << "no name";
    EXPECT_THROW(saveType(*client, 0, QStringLiteral("宽"), 27, {"甲"}), ServerError) << "more than 26 columns";
    // An existing fixed type throws. An unknown id, by contrast, answers -1 on the next line.
    EXPECT_THROW(saveType(*client, 2, QStringLiteral("利润表"), 4, {"甲"}), ServerError) << "a fixed type";
    EXPECT_EQ(saveType(*client, 987654, QStringLiteral("无"), 1, {"甲"}), -1);
    // The lock is released again before the rights check, so that refusal comes from the right
    // alone and not from the lock.
    ASSERT_EQ(lockStatementFormulas(*client, type, true), 0);
    EXPECT_THROW(saveType(*client, type, QStringLiteral("改"), 1, {"甲"}), ServerError) << "locked";
    ASSERT_EQ(lockStatementFormulas(*client, type, false), 0);
    setOperatorRights(only({212}));
    EXPECT_THROW(saveType(*client, 0, QStringLiteral("新"), 1, {"甲"}), ServerError) << "自定义报表 needs 244";
}

// A saved report records who held the formula lock when it was saved, whoever saved it; the
// working head keeps the lock itself. That record keeps no report from the list's 删除: only a
// report type whose formulas are locked stays.
TEST_F(StatementSaves, ASavedReportRecordsTheFormulaLocksHolderAndStaysDeletable)
{
    const QStringList titles{"项目", "行次", "本月数", "本年累计数"};
    const qint64 type = saveType(*client, 0, QStringLiteral("费用表"), 1, {"金额"});
    ASSERT_GT(type, 4);
    // Both locks are taken by 00001 before the session is handed to holder. 00004 then saves while
    // 00001 holds them.
    for (qint64 key : {qint64(-200), type})
        ASSERT_EQ(lockStatementFormulas(*client, key, true), 0) << key;
    const QString lockOf = QStringLiteral("select LockEID from AAAAAGN where SelfID = %1");
    std::unique_ptr<ServerTestClient> holder = std::move(client);
    logIn(QStringLiteral("Demo"), operatorWithRights(kWideRights, QStringLiteral("00004")));

    // The working head, a report computed on the custom type, an audited report and a plain saved
    // report. All four are saved by 00004.
    const qint64 working = save(*client, {-2, -1, QStringLiteral("利润表"), 3, titles, {{"一"}}, false});
    const qint64 computed = save(*client, {int(type), 0, QStringLiteral("三月"), 3, {"金额"}, {{"5.00"}}, false});
    const qint64 audited = save(*client, {-2, 0, QStringLiteral("审"), 3, titles, {{"二"}}, true});
    const qint64 open = save(*client, {-2, 0, QStringLiteral("存"), 3, titles, {{"三"}}, false});
    for (qint64 head : {working, computed, audited, open}) {
        ASSERT_GT(head, 0);
        EXPECT_EQ(cell(client->queryRows(lockOf.arg(head)), 0, "LockEID").toString(), QStringLiteral("00001"))
            << "the holder, not the operator who saved, head " << head;
    }
    // The audit record names the operator who saved, while LockEID on the same head names the lock
    // holder.
    EXPECT_EQ(cell(head(audited), 0, "AuditEID").toString(), QStringLiteral("00004"));

    // Unlocked, an open report saved again records that nobody held the lock; the working head
    // shows the lock as it is.
    for (qint64 key : {qint64(-200), type})
        ASSERT_EQ(lockStatementFormulas(*holder, key, false), 0) << key;
    // -200 is locked only around the save of "四". It is released before "五" is saved, so the head
    // shows the state at its last save, and that state is unlocked.
    ASSERT_EQ(lockStatementFormulas(*holder, -200, true), 0);
    EXPECT_EQ(save(*client, {-2, open, QStringLiteral("存"), 3, titles, {{"四"}}, false}), open);
    ASSERT_EQ(lockStatementFormulas(*holder, -200, false), 0);
    EXPECT_EQ(save(*client, {-2, open, QStringLiteral("存"), 3, titles, {{"五"}}, true}), open);
    EXPECT_TRUE(cell(client->queryRows(lockOf.arg(open)), 0, "LockEID").toString().isEmpty());
    // The working head, saved again with both keys unlocked, shows an empty LockEID as well.
    EXPECT_EQ(save(*client, {-2, -1, QStringLiteral("利润表"), 3, titles, {{"六"}}, false}), working);
    EXPECT_TRUE(cell(client->queryRows(lockOf.arg(working)), 0, "LockEID").toString().isEmpty());

    // The saved reports go while their record names a holder; a locked report type stays.
    ASSERT_EQ(lockStatementFormulas(*holder, type, true), 0);
    for (qint64 report : {computed, audited}) {
        EXPECT_EQ(deleteStatementReport(*client, report), 0) << report;
        EXPECT_TRUE(head(report).rows.isEmpty()) << report;
        EXPECT_TRUE(readStatementRows(*client, report, 1).rows.isEmpty()) << report;
    }
    // Only the locked report type itself is refused. After the holder releases the lock, the same
    // delete answers 0.
    EXPECT_THROW(deleteStatementReport(*client, type), ServerError) << "a report type whose formulas are locked";
    EXPECT_FALSE(head(type).rows.isEmpty());
    ASSERT_EQ(lockStatementFormulas(*holder, type, false), 0);
    EXPECT_EQ(deleteStatementReport(*client, type), 0);
}
