// Fetching a 100,000-row, 10-column data packet into the client's TClientDataSet: the data
// request on the query provider, the wire decode and the install into the data set, client
// and server (run in this process) on loopback.
//
//   build-client-rel/bench/bench_fetch

#include "Server.h"
#include "Storage.h"

#include <QueryDataSet.h>
#include <uDataModule1.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// An account set "Fetch" whose table Rows holds kRows rows of ten columns, served on an
// ephemeral loopback port from a thread of its own.
class FetchServer
{
public:
    FetchServer() : m_storage(m_dir.path())
    {
        m_storage.prepare();
        m_storage.createAccountSet(QStringLiteral("Fetch"), QStringLiteral("取数账套"));
        m_storage.openAccountSet(QStringLiteral("Fetch"))
            .executeScript(QStringLiteral(
                "CREATE TABLE Rows (ID INTEGER, Code TEXT, Name TEXT, Debit REAL, Credit REAL, Qty REAL, "
                "Dept TEXT, Memo TEXT, Period INTEGER, BillDate TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Rows SELECT i, printf('1002%04d', i % 1000), '银行存款-工商银行', i * 1.25, 0.0, 3.0, "
                "'00001', '摘要 ' || i, i % 12 + 1, '2026-12-14' FROM n;")
                               .arg(kRows - 1));
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new server::Server(m_storage);
                m_server->start(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~FetchServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 Port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    server::Storage m_storage;
    QThread m_thread;
    QObject m_context;
    server::Server *m_server = nullptr;
    quint16 m_port = 0;
};

void BM_FetchIntoClientDataSet(benchmark::State &state)
{
    FetchServer server;
    TDataModule1 dm;
    dm.SetServer(QStringLiteral("127.0.0.1"), server.Port());
    dm.SetAccountSet(QStringLiteral("Fetch"), QStringLiteral("取数账套"));
    if (!dm.ReconnectServer(false)) {
        state.SkipWithError("no server");
        return;
    }
    TQueryDataSet login;
    login.SetProcedureName(QStringLiteral("AAAABDT"));
    login.FetchProcedureParams();
    login.Params.ParamByName(QStringLiteral("@szOperatorID")).SetAsString(QStringLiteral("00000"));
    login.Execute();

    int result = -1;
    dm.GetAppServer().OpenQuery(QStringLiteral("select * from Rows"), result);
    if (result != 0) {
        state.SkipWithError("query failed");
        return;
    }
    for (auto _ : state) {
        dm.QueryDataSet->Close();
        dm.QueryDataSet->Open();
        if (dm.QueryDataSet->RecordCount() != kRows || dm.QueryDataSet->FieldCount() != 10)
            state.SkipWithError("wrong shape");
    }
    dm.QueryDataSet->Last();
    benchmark::DoNotOptimize(dm.QueryDataSet->FieldByName(QStringLiteral("Debit")).AsFloat());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchIntoClientDataSet)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
