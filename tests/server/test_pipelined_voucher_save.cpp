// A voucher saved in one batch: head, lines and finish sent together, the lines and the finish
// naming the head by 0. The batch saves what the calls one after the other save; a refused
// head or line leaves nothing written, and 0 with no head staged is refused: -1 for a line,
// -1 with the reason for the finish.

#include "VoucherTestClient.h"

#include "ResultCodes.h"
#include "SetFileWrite.h"

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kIncome = QStringLiteral("0000300001");
const QString kOffice = QStringLiteral("000040000700001");   // department required
const QString kNoStagedHead = QStringLiteral("没有正在保存的凭证");

class PipelinedVoucherSave : public StandardSetsTest {
protected:
    static void SetUpTestSuite()
    {
        StandardSetsTest::SetUpTestSuite();
        ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period')"));
    }

    std::unique_ptr<VoucherTestClient> maker() { return demoVoucherClient(*server, QStringLiteral("00000")); }

    // A line's return value; fails the test on an error answer.
    static int lineResult(const wire::Reply &reply)
    {
        EXPECT_FALSE(reply.error) << (reply.error ? reply.error->text().toStdString() : std::string());
        return paramValue(reply.answer.params, QStringLiteral("@RETURN_VALUE")).toInt();
    }
    static int count(VoucherTestClient &c, const QString &sql) { return c.queryRows(sql).rows.value(0).value(0).toInt(); }
    // Heads and lines in the file, finished or not.
    static std::pair<int, int> stored(VoucherTestClient &c)
    {
        return {count(c, QStringLiteral("SELECT count(*) FROM AAAAAHR")), count(c, QStringLiteral("SELECT count(*) FROM AAAAAHO"))};
    }

    // What a voucher holds beside its id and number: head, lines with their custom values,
    // and its trail.
    static QList<QVariantList> content(VoucherTestClient &c, qint64 id)
    {
        QList<QVariantList> rows;
        for (const QString &sql :
             {QStringLiteral("SELECT \"DATE\", Period, COUNTTYPE, SUMMARY, Draft, AuditingMan, AdjunctCount, VCHTYPE "
                             "FROM AAAAAHR WHERE BillID = %1"),
              QStringLiteral("SELECT l.Period, l.\"DATE\", AccountID, COMMENT, DEBITTOTAL, LENDTOTAL, Orientation, Quantity, "
                             "ClientID, PROJECTID, PersonID, SettleID, l.CustomItem1, DebitForeignTotal, LendForeignTotal, "
                             "m.CustomItem1 FROM AAAAAHO l LEFT JOIN AAAAAHM m ON m.BillSerial = l.BillSerial "
                             "WHERE BillID = %1 ORDER BY l.BillSerial"),
              QStringLiteral("SELECT Action, OperatorID FROM VoucherTrail WHERE BillID = %1")})
            rows << c.queryRows(sql.arg(id)).rows;
        return rows;
    }
};

const QList<TestLine> kLines{{kCash, 100.25, 0},
                             {kOffice, 20, 0, QStringLiteral("00002")},
                             {kIncome, 0, 100, {}, {}, {}, {}, 0, QStringLiteral("自定义")},
                             {kIncome, 0, 20.25}};

TEST_F(PipelinedVoucherSave, SavesWhatTheCallsOneAfterTheOtherSave)
{
    auto c = maker();
    const SaveResult oneByOne = c->saveVoucher(dayIn(2), kLines);
    ASSERT_EQ(oneByOne.result, 0) << oneByOne.message.toStdString();

    const QList<wire::Reply> replies = c->saveVoucherPipelined(dayIn(2), kLines);
    ASSERT_EQ(replies.size(), 2 + kLines.size());
    const qint64 id = replies[0].value().result.toLongLong();
    ASSERT_GT(id, oneByOne.id);
    for (qsizetype i = 1; i <= kLines.size(); ++i)
        EXPECT_EQ(lineResult(replies[i]), 0) << "line " << i;
    EXPECT_EQ(replies.back().value().result.toInt(), 0) << replies.back().value().refs.value(3).toString().toStdString();

    EXPECT_EQ(content(*c, id), content(*c, oneByOne.id));
    EXPECT_EQ(content(*c, id).size(), 1 + kLines.size() + 1);
    const auto number = [&](qint64 bill) {
        return count(*c, QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1").arg(bill));
    };
    EXPECT_EQ(number(id), number(oneByOne.id) + 1);
}

TEST_F(PipelinedVoucherSave, ARefusedHeadLeavesItsLinesAndFinishNothingToWrite)
{
    auto c = maker();
    // A voucher staged before by its id and left unfinished: what follows the refused head
    // must not land on it.
    const qint64 earlier = c->call(c->headRequest(dayIn(1))).result.toLongLong();
    ASSERT_GT(earlier, 0);
    for (const TestLine &line : {TestLine{kCash, 50, 0}, TestLine{kIncome, 0, 50}})
        c->call(c->lineRequest(earlier, dayIn(1), line));
    const auto before = stored(*c);

    const QList<wire::Reply> replies = c->saveVoucherPipelined(QStringLiteral("1999-01-15"), kLines);
    ASSERT_EQ(replies.size(), 2 + kLines.size());
    EXPECT_EQ(replies[0].value().result.toInt(), resultcode::kBadDate);
    for (qsizetype i = 1; i <= kLines.size(); ++i)
        EXPECT_EQ(lineResult(replies[i]), resultcode::kNotFound) << "line " << i;
    const wire::Answer &finished = replies.back().value();
    EXPECT_EQ(finished.result.toInt(), resultcode::kNotFound);
    EXPECT_TRUE(finished.refs.value(3).toString().contains(kNoStagedHead));
    EXPECT_EQ(stored(*c), before);

    // The earlier voucher, named by its id, still holds its own two lines alone.
    const wire::OperationCall finish = c->invoke(QStringLiteral("FinishVoucher"), {{"BillID", earlier}});
    EXPECT_EQ(finish.result().toInt(), 0) << finish.value("Message").toString().toStdString();
    EXPECT_EQ(count(*c, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1").arg(earlier)), 2);
}

// A line refused before its procedure ran (a parameter of the wrong type) drops its voucher:
// the finish after it writes nothing, whether the lines name the head by 0 or by its id.
TEST_F(PipelinedVoucherSave, ALineAnsweredWithAnErrorLeavesTheFinishNothingToWrite)
{
    for (const bool byId : {false, true}) {
        SCOPED_TRACE(byId ? "by its id" : "by 0");
        auto c = maker();
        const auto before = stored(*c);
        QList<wire::Request> batch{c->headRequest(dayIn(1))};
        qint64 id = 0;
        if (byId) {
            id = c->call(batch.takeFirst()).result.toLongLong();
            ASSERT_GT(id, 0);
        }
        for (const TestLine &line : {TestLine{kCash, 50, 0}, TestLine{kCash, 50, 0}, TestLine{kIncome, 0, 100}})
            batch << c->lineRequest(id, dayIn(1), line);
        for (wire::Param &p : batch[batch.size() - 2].params)
            if (p.name == QLatin1String("@debittotal"))
                p.value = QStringLiteral("五十");
        batch << VoucherTestClient::finishRequest(id);
        const QList<wire::Reply> replies = c->callAll(batch);
        ASSERT_TRUE(replies[replies.size() - 3].error);
        EXPECT_EQ(replies[replies.size() - 3].error->code(), wire::ErrorCode::BadArgument);
        EXPECT_EQ(replies.back().value().result.toInt(), resultcode::kNotFound);
        EXPECT_EQ(stored(*c), before);
    }
}

TEST_F(PipelinedVoucherSave, ZeroWithNoHeadStagedIsRefusedWithItsReason)
{
    struct Case {
        const char *name;
        std::function<void(VoucherTestClient &)> before;
    };
    const QList<Case> cases{
        {"a new login", [](VoucherTestClient &) {}},
        {"after its voucher was finished",
         [](VoucherTestClient &c) { EXPECT_EQ(c.saveVoucherPipelined(dayIn(1), kLines).back().value().result.toInt(), 0); }},
        {"after it was saved as a draft",
         [](VoucherTestClient &c) {
             const qint64 id = c.call(c.headRequest(dayIn(1))).result.toLongLong();
             c.call(c.lineRequest(id, dayIn(1), {kCash, 10, 0}));
             EXPECT_EQ(c.invoke(QStringLiteral("SaveVoucherDraft"), {{"BillID", id}}).result().toLongLong(), id);
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        auto c = maker();
        test.before(*c);
        const auto before = stored(*c);
        EXPECT_EQ(lineResult(c->callAll({c->lineRequest(0, dayIn(1), {kCash, 10, 0})}).value(0)), resultcode::kNotFound);
        const wire::OperationCall finish = c->invoke(QStringLiteral("FinishVoucher"), {});
        EXPECT_EQ(finish.result().toInt(), resultcode::kNotFound);
        EXPECT_TRUE(finish.value("Message").toString().contains(kNoStagedHead)) << finish.value("Message").toString().toStdString();
        EXPECT_EQ(stored(*c), before);
    }
}

} // namespace
