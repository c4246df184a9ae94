// Round trips per second of a small call on one connection, and the fetch of a large data
// packet, against a real server listening on loopback (run in this process).
//
//   build-rel/bench/bench_roundtrip

#include "Server.h"
#include "Storage.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBigRows = 100000;

// A server with one account set ("Bench", a 100,000-row, 10-column table) on an
// ephemeral loopback port, served from its own thread.
class LoopbackServer {
public:
    LoopbackServer() : m_storage(m_dir.path())
    {
        m_storage.prepare();
        m_storage.createAccountSet(QStringLiteral("Bench"), QStringLiteral("基准账套"));
        fillBigTable();
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new server::Server(m_storage);
                m_server->start(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~LoopbackServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    void fillBigTable()
    {
        server::Database db = m_storage.openAccountSet(QStringLiteral("Bench"));
        db.executeScript(QStringLiteral("CREATE TABLE Big (ID INTEGER, Code TEXT, Name TEXT, Debit REAL, Credit REAL, "
                                        "Qty REAL, Dept TEXT, Memo TEXT, Period INTEGER, BillDate TEXT)"));
        server::Transaction t(db, server::Transaction::Write);
        for (int i = 0; i < kBigRows; ++i)
            db.execute(QStringLiteral("INSERT INTO Big VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("1002%1").arg(i % 1000, 4, 10, QLatin1Char('0')), QStringLiteral("银行存款-工商银行"),
                        i * 1.25, 0.0, 3.0, QStringLiteral("00001"), QStringLiteral("摘要 %1").arg(i), i % 12 + 1,
                        QStringLiteral("2026-12-14")});
        t.commit();
    }

    QTemporaryDir m_dir;
    server::Storage m_storage;
    QThread m_thread;
    QObject m_context;
    server::Server *m_server = nullptr;
    quint16 m_port = 0;
};

LoopbackServer &loopback()
{
    static LoopbackServer server;
    return server;
}

void logIn(wire::WireClient &client)
{
    if (!client.open(QStringLiteral("127.0.0.1"), loopback().port()))
        throw std::runtime_error("no server");
    QVariantList product{QStringLiteral("CW"), 0};
    client.invoke(QStringLiteral("OpenProductSession"), product, {1});
    QVariantList set{QStringLiteral("Bench"), 0, QStringLiteral("CW9.23")};
    client.invoke(QStringLiteral("OpenAccountSet"), set, {1});
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), owner);
    params[1].value = QStringLiteral("00000");
    client.execute(QStringLiteral("DataSetProvider"), owner, params);
}

void BM_RoundTripGetServerTime(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    QVariantList args{0};
    for (auto _ : state) {
        client.invoke(QStringLiteral("GetServerTime"), args, {0});
        benchmark::DoNotOptimize(args[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripGetServerTime)->UseRealTime();

void BM_RoundTripSmallQuery(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    QVariantList args{QStringLiteral("select PersonID, IsManager from AAAAAHA where PersonID = '00000'"), 0};
    for (auto _ : state) {
        client.invoke(QStringLiteral("OpenQuery"), args, {1});
        benchmark::DoNotOptimize(client.dataRequest(QStringLiteral("QueryProvider")));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripSmallQuery)->UseRealTime();

// Prepare (OpenQuery) and fetch and decode 100,000 rows of 10 columns.
void BM_Fetch100kRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    for (auto _ : state) {
        QVariantList args{QStringLiteral("select * from Big"), 0};
        client.invoke(QStringLiteral("OpenQuery"), args, {1});
        const wire::DataPacket packet = client.dataRequest(QStringLiteral("QueryProvider"));
        if (packet.rows.size() != kBigRows)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_Fetch100kRows)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fetch and decode only: the rows are already prepared on the server.
void BM_DataRequest100kRows(benchmark::State &state)
{
    wire::WireClient client;
    logIn(client);
    QVariantList args{QStringLiteral("select * from Big"), 0};
    client.invoke(QStringLiteral("OpenQuery"), args, {1});
    for (auto _ : state) {
        const wire::DataPacket packet = client.dataRequest(QStringLiteral("QueryProvider"));
        if (packet.rows.size() != kBigRows)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_DataRequest100kRows)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
