// The SELECT runner AAAABED answers a large result in chunks, as OpenQuery does: the first
// with the procedure's answer, the rest by data requests on its provider, all under the
// server's row limit.

#include "ServerTestClient.h"

#include <gtest/gtest.h>
#include <numeric>

using wire::ErrorCode;

namespace {

const QString kProvider = QStringLiteral("DataSetProvider");

// 50,000 rows: several of the server's chunks (20,000 rows or about 4 MB each).
const QString kLargeSelect =
    QStringLiteral("select top 50000 a.SelfID as A, b.SelfID as B, c.SelfID as C from AAAAAGE a, AAAAAGE b, AAAAAGE c "
                   "order by a.SelfID, b.SelfID, c.SelfID");

class SelectRunnerChunks : public ::testing::Test {
protected:
    void start(const QStringList &limits = {})
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        server.extraArguments = limits;
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.connectTo(server));
        ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    }

    // AS_GetRecords of all rows, as one request: the first chunk.
    wire::Answer firstChunk(const QString &sql)
    {
        const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABED"));
        QList<wire::Param> params = client.getParams(kProvider, owner);
        for (wire::Param &p : params)
            if (p.name == QLatin1String("@szSql"))
                p.value = sql;
        wire::Request request;
        request.call = wire::Call::GetRecords;
        request.provider = kProvider;
        request.ownerData = owner;
        request.params = params;
        request.count = -1;
        return client.call(request);
    }
    wire::Answer nextChunk()
    {
        wire::Request request;
        request.call = wire::Call::DataRequest;
        request.provider = kProvider;
        return client.call(request);
    }

    ServerProcess server;
    ServerTestClient client;
};

} // namespace

TEST_F(SelectRunnerChunks, ALargeResultComesInChunks)
{
    start();
    wire::Answer answer = firstChunk(kLargeSelect);
    EXPECT_EQ(paramValue(answer.params, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    ASSERT_TRUE(answer.packet);
    QList<qsizetype> chunks{answer.packet->rows.size()};
    QList<QVariantList> rows = answer.packet->rows;
    while (answer.more) {
        answer = nextChunk();
        ASSERT_TRUE(answer.packet);
        chunks << answer.packet->rows.size();
        rows.append(answer.packet->rows);
    }
    EXPECT_GE(chunks.size(), 3);
    EXPECT_EQ(std::accumulate(chunks.cbegin(), chunks.cend(), qsizetype(0)), 50000);
    for (qsizetype n : chunks)
        EXPECT_TRUE(n > 0 && n <= 20000) << n;
    EXPECT_EQ(rows.size(), 50000);
    // Read to its end, the provider holds nothing more.
    EXPECT_TRUE(refusalOf([&] { nextChunk(); }));

    // The client's own call reads every chunk into one packet, in order.
    const wire::Answer whole = client.callProcedure(QStringLiteral("AAAABED"), {{"@szSql", kLargeSelect}}, true);
    ASSERT_TRUE(whole.packet);
    ASSERT_EQ(whole.packet->rows.size(), 50000);
    EXPECT_FALSE(whole.more);
    for (qsizetype i = 1; i < whole.packet->rows.size(); i += 997) {
        const QVariantList &a = whole.packet->rows[i - 1], &b = whole.packet->rows[i];
        EXPECT_LE(a[0].toString() + a[1].toString() + a[2].toString(), b[0].toString() + b[1].toString() + b[2].toString());
    }
    // A small result comes whole, as before.
    const wire::Answer small = firstChunk(QStringLiteral("select SelfID from AAAAAGE"));
    ASSERT_TRUE(small.packet);
    EXPECT_FALSE(small.more);
    EXPECT_GT(small.packet->rows.size(), 0);
}

TEST_F(SelectRunnerChunks, TheNextCallOrACloseDropsWhatIsLeft)
{
    start();
    ASSERT_TRUE(firstChunk(kLargeSelect).more);
    client.closeRows(kProvider);
    EXPECT_TRUE(refusalOf([&] { nextChunk(); }));

    ASSERT_TRUE(firstChunk(kLargeSelect).more);
    const wire::Answer other = client.callProcedure(QStringLiteral("AAAABED"), {{"@szSql", QStringLiteral("select 1 as One")}}, true);
    ASSERT_TRUE(other.packet);
    EXPECT_EQ(other.packet->rows.size(), 1);
    EXPECT_TRUE(refusalOf([&] { nextChunk(); }));
}

TEST_F(SelectRunnerChunks, TheRowLimitCountsEveryChunk)
{
    start({QStringLiteral("--max-rows"), QStringLiteral("30000")});
    wire::Answer answer = firstChunk(kLargeSelect);
    ASSERT_TRUE(answer.more);
    // The fetch that crosses the limit answers `limit`, and the result is gone.
    qsizetype fetched = answer.packet->rows.size();
    std::optional<ErrorCode> refusal;
    while (!refusal && answer.more) {
        refusal = refusalOf([&] { answer = nextChunk(); });
        if (!refusal)
            fetched += answer.packet->rows.size();
    }
    EXPECT_EQ(refusal, ErrorCode::Limit);
    EXPECT_LE(fetched, 30000);
    EXPECT_TRUE(refusalOf([&] { nextChunk(); }));
    EXPECT_EQ(refusalOf([&] { client.callProcedure(QStringLiteral("AAAABED"), {{"@szSql", kLargeSelect}}, true); }),
              ErrorCode::Limit);
    // The server goes on serving the session.
    EXPECT_EQ(client.queryRows(QStringLiteral("select PersonID from AAAAAHA")).rows.size(), 1);
}
