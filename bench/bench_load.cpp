// The server under an office's load, beside what the machine can do at all:
//  - N = 1, 4, 16 clients each doing a one-row OpenQuery in a loop, replaying the recorded
//    request frame over a plain socket, against bench_echo_server (plain C, a process of its
//    own) answering the same request with the server's recorded answer frame, in the same
//    run: both rates, the processor time each process spends per request, and the ratio;
//    then the same query through the project's client, over plain connections and over TLS;
//  - one client's one-row query while another fetches a large result: p50 and p99;
//  - the server's resident memory before, at the peak of and after one client's fetch of
//    1,000,000 rows × 10 columns.
// The server runs as a child process (build/release/bin/VornServerAll), so that its memory is
// its own. With --postgresql a second server on a throw-away PostgreSQL cluster answers the
// same replayed query in each row of the first table, beside the SQLite one and beside
// bench_pq_floor (libpq alone, the same statement prepared, as many connections); with --hold-files
// so does a second SQLite server that holds its files alone (VornServerAll --hold-files).
//
//   build/release/bench/bench_load [seconds per case, default 2] [--one-row: the first table alone]
//                                  [--postgresql] [--hold-files] [--rounds N]
// --rounds N measures each row of the first table N times, each case beside its anchor in
// turn, and prints min / median / max of the processor times and ratios.

#include "ChildServer.h"
#include "KnownIds.h"
#include "PostgresCluster.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBigRows = 1000000;
const QString kOneRow = QStringLiteral("select PersonID, IsManager from AAAAAHA where PersonID = '00000'");

// --- frames over a plain socket, as an outside client sends them ------------------------

bool readFull(int fd, char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n <= 0)
            return false;
        buffer += n;
        size -= size_t(n);
    }
    return true;
}

bool writeFull(int fd, const char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, buffer, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        buffer += n;
        size -= size_t(n);
    }
    return true;
}

int connectTo(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot connect");
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// One connection that sends whole frames and reads whole answer frames, decoding them only
// when asked: replaying a recorded request costs this client no more than the echo's.
class FrameClient {
public:
    explicit FrameClient(uint16_t port) : m_fd(connectTo(port)) {}
    ~FrameClient() { ::close(m_fd); }
    FrameClient(const FrameClient &) = delete;
    FrameClient &operator=(const FrameClient &) = delete;

    // Sends the frame and reads the answer's body; false when the connection failed.
    bool roundTrip(const QByteArray &frame)
    {
        uint32_t length = 0;
        if (!writeFull(m_fd, frame.constData(), size_t(frame.size()))
            || !readFull(m_fd, reinterpret_cast<char *>(&length), 4))
            return false;
        m_body.resize(ntohl(length));
        return readFull(m_fd, m_body.data(), m_body.size());
    }
    size_t answerSize() const { return m_body.size(); }
    // The last answer as a whole frame, header included.
    QByteArray answerFrame() const { return wire::frame(QByteArrayView(m_body.data(), qsizetype(m_body.size()))); }

    wire::Answer call(const wire::Request &request)
    {
        if (!roundTrip(wire::requestFrame(request)))
            throw std::runtime_error("connection lost");
        wire::Answer answer = wire::decodeAnswer(QByteArrayView(m_body.data(), qsizetype(m_body.size())));
        if (!answer.ok())
            throw std::runtime_error(answer.error.toStdString());
        return answer;
    }

private:
    int m_fd;
    std::vector<char> m_body;
};

// Logged in to the bench set as the administrator, through frames of our own.
void logIn(FrameClient &client)
{
    client.call(wire::operationRequest(QStringLiteral("OpenProductSession"), {QStringLiteral("CW"), 0}, {1}));
    client.call(wire::operationRequest(QStringLiteral("OpenAccountSet"),
                                       {QStringLiteral("Bench"), 0, QStringLiteral("CW9.23")}, {1}));
    wire::Request login;
    login.call = wire::Call::GetParams;
    login.provider = QStringLiteral("DataSetProvider");
    login.ownerData = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    login.params = client.call(login).params;
    login.params[1].value = QStringLiteral("00000");
    login.call = wire::Call::Execute;
    client.call(login);
}

// The C echo server (bench_echo_server beside this program), answering every frame with
// the recorded one.
class EchoProcess {
public:
    explicit EchoProcess(const QByteArray &answerFrame)
    {
        if (!m_answer.open() || m_answer.write(answerFrame) != answerFrame.size() || !m_answer.flush())
            throw std::runtime_error("cannot record the answer");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_echo_server"),
                        {m_answer.fileName()});
        while (m_port == 0 && m_process.waitForReadyRead(5000)) {
            const QList<QByteArray> parts = m_process.readLine().trimmed().split(' ');
            if (parts.size() == 4 && parts[0] == "listening")
                m_port = quint16(parts[3].toUInt());
        }
        if (m_port == 0)
            throw std::runtime_error("bench_echo_server did not start");
    }
    ~EchoProcess()
    {
        m_process.closeWriteChannel();   // it ends when its input does
        m_process.waitForFinished(5000);
    }
    EchoProcess(const EchoProcess &) = delete;
    EchoProcess &operator=(const EchoProcess &) = delete;

    quint16 port() const { return m_port; }
    double cpuSeconds() const { return processCpuSeconds(m_process.processId()); }

private:
    QTemporaryFile m_answer;
    QProcess m_process;
    quint16 m_port = 0;
};

// --- measuring ------------------------------------------------------------------------------

struct Rate {
    double perSecond = 0;
    long roundTrips = 0;
};

// Round trips of `clients` threads, each running `roundTrip` until the time is up. Each
// client is made (and logged in) first; `atStart` runs once all are, as they start, and
// `atEnd` when the time is up, while the clients finish their last round trip: a login's
// cost (a password's key derivation) and the connections' end stay out of that window.
template <typename MakeClient>
Rate roundTrips(int clients, double seconds, MakeClient makeClient, const std::function<void()> &atStart = {},
                const std::function<void()> &atEnd = {})
{
    std::atomic<long> total = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            auto roundTrip = makeClient();
            ++ready;
            while (!go)
                std::this_thread::yield();
            long n = 0;
            while (Clock::now() < end) {
                roundTrip();
                ++n;
            }
            total += n;
        });
    }
    while (ready < clients)
        std::this_thread::yield();
    if (atStart)
        atStart();
    const auto start = Clock::now();
    end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go = true;
    std::this_thread::sleep_until(end);
    if (atEnd)
        atEnd();
    for (std::thread &t : threads)
        t.join();
    return {double(total) / std::chrono::duration<double>(Clock::now() - start).count(), total};
}

// The same, with the processor time the serving process spent per round trip (µs).
template <typename Serving, typename MakeClient>
std::pair<Rate, double> measured(const Serving &serving, int clients, double seconds, MakeClient makeClient)
{
    double before = 0;
    double after = 0;
    const Rate rate = roundTrips(
        clients, seconds, makeClient, [&] { before = serving.cpuSeconds(); }, [&] { after = serving.cpuSeconds(); });
    return {rate, (after - before) * 1e6 / double(std::max(1L, rate.roundTrips))};
}

// A client that replays the recorded request and checks the answer's size against the
// recorded one.
auto replaying(quint16 port, bool logInFirst, const QByteArray &request, size_t answerSize)
{
    return [=] {
        auto client = std::make_shared<FrameClient>(port);
        if (logInFirst)
            logIn(*client);
        return [client, request, answerSize] {
            if (!client->roundTrip(request) || client->answerSize() != answerSize)
                throw std::runtime_error("an answer of another size: the server refused the request");
        };
    };
}

// Over TLS when given the server's fingerprint.
std::unique_ptr<wire::WireClient> loggedIn(quint16 port, const QString &fingerprint = {})
{
    auto client = std::make_unique<wire::WireClient>();
    if (!client->open(QStringLiteral("127.0.0.1"), port, 5000, {!fingerprint.isEmpty(), fingerprint}))
        throw std::runtime_error("no server");
    client->invoke(QStringLiteral("OpenProductSession"), {{"ProductCode", QStringLiteral("CW")}});
    client->invoke(QStringLiteral("OpenAccountSet"), {{"DBName", QStringLiteral("Bench")},
                                                      {"ClientVersion", QStringLiteral("CW9.23")}});
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
    params[1].value = knownid::kAdministrator;
    client->execute(QStringLiteral("DataSetProvider"), owner, params);
    return client;
}

void openQuery(wire::WireClient &client, const QString &sql)
{
    client.invoke(QStringLiteral("OpenQuery"), {{"Sql", sql}});
}

// Fetches the rows OpenQuery left, chunk by chunk, without keeping them; the row count.
qint64 fetchAndDrop(wire::WireClient &client)
{
    wire::Request request;
    request.call = wire::Call::GetRecords;
    request.provider = QStringLiteral("QueryProvider");
    qint64 rows = 0;
    for (;;) {
        const wire::Answer answer = client.call(request);
        rows += answer.packet ? answer.packet->rows.size() : 0;
        if (!answer.more)
            return rows;
    }
}

// The libpq floor (bench_pq_floor beside this program): `clients` connections of a plain C
// program running the same one-row statement, prepared, against the set's database.
double libpqQueriesPerSecond(const QString &conninfo, int clients, double seconds)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_pq_floor"),
                  {QStringLiteral("query"), conninfo, QString::number(clients), QString::number(seconds), kOneRow});
    if (!process.waitForFinished(int(seconds * 1000) + 30000) || process.exitCode() != 0)
        throw std::runtime_error("bench_pq_floor failed");
    // "queries <n> in <seconds> s"
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 5 || words[0] != "queries")
        throw std::runtime_error("bench_pq_floor answered something else");
    return words[1].toDouble() / words[3].toDouble();
}

// Figures of the same cases over rounds, each round's taken in turns with its anchor's.
class Spreads {
public:
    void add(const char *name, double value)
    {
        for (auto &[known, values] : m_figures) {
            if (known == name) {
                values.push_back(value);
                return;
            }
        }
        m_figures.push_back({name, {value}});
    }
    // One line per figure: min / median / max.
    void print(int clients)
    {
        for (auto &[name, values] : m_figures) {
            std::sort(values.begin(), values.end());
            std::printf("%8d clients, %zu rounds, %-30s min %8.3f  median %8.3f  max %8.3f\n", clients,
                        values.size(), name.c_str(), values.front(), values[values.size() / 2], values.back());
        }
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::vector<double>>> m_figures;
};

double percentile(std::vector<double> &values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    server::tuneServerProcess();
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const QStringList flags = app.arguments().mid(2);
    const bool oneRowOnly = flags.contains(QStringLiteral("--one-row"));
    const qsizetype roundsAt = flags.indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt >= 0 ? std::max(1, flags.value(roundsAt + 1).toInt()) : 1;
    const int bigRows = oneRowOnly ? 1 : kBigRows;
    std::printf("preparing %d rows...\n", bigRows);
    std::fflush(stdout);
    ChildServer server(QStringLiteral("Bench"), QStringLiteral("Big"), bigRows);
    std::unique_ptr<ChildServer> heldAlone;
    if (flags.contains(QStringLiteral("--hold-files")))
        heldAlone = std::make_unique<ChildServer>(QStringLiteral("Bench"), QStringLiteral("Big"), 1, QString(),
                                                  QStringList{QStringLiteral("--hold-files")});
    std::unique_ptr<ChildServer> onPostgres;
    QString setConninfo;   // the bench set's database, for the libpq floor
    if (flags.contains(QStringLiteral("--postgresql"))) {
        PostgresCluster *cluster = PostgresCluster::shared();
        if (!cluster->isRunning())
            throw std::runtime_error("no PostgreSQL cluster: " + cluster->skipReason().toStdString());
        onPostgres = std::make_unique<ChildServer>(QStringLiteral("Bench"), QStringLiteral("Big"), 1,
                                                   cluster->connectionString(QStringLiteral("postgres")));
        setConninfo = cluster->connectionString(onPostgres->storage().storage().location(QStringLiteral("Bench")));
    }

    // The request an outside client sends, and the server's answer to it, recorded.
    wire::Request oneRow = wire::operationRequest(QStringLiteral("OpenQuery"), {kOneRow, 0}, {1});
    oneRow.id = 1000;
    const QByteArray request = wire::requestFrame(oneRow);
    const auto recordedAnswer = [&oneRow](quint16 port) {
        FrameClient client(port);
        logIn(client);
        if (client.call(oneRow).refs.value(1).toInt() != 0)
            throw std::runtime_error("the one-row query found no row");
        return client.answerFrame();
    };
    const QByteArray answer = recordedAnswer(server.port());
    // PostgreSQL's answer holds the same row; its size is its own (the types it declares).
    const size_t postgresAnswerSize = onPostgres ? size_t(recordedAnswer(onPostgres->port()).size()) - 4 : 0;
    EchoProcess echo(answer);
    const size_t answerSize = size_t(answer.size()) - 4;

    std::printf("one-row OpenQuery (request %lld B, answer %zu B) replayed by a plain client, against "
                "bench_echo_server answering the recorded frame; %.1f s per case\n",
                (long long)request.size() - 4, answerSize, seconds);
    std::printf("%8s %12s %12s %12s %12s %8s | %12s %12s %8s\n", "clients", "OpenQuery/s", "CPU us/req", "echo/s",
                "CPU us/req", "ratio", "WireClient/s", "over TLS/s", "TLS/plain");
    const QString fingerprint = server.fingerprint();
    for (int clients : {1, 4, 16}) {
        Spreads spreads;
        for (int round = 0; round < rounds; ++round) {
            const auto [served, serverCpu] =
                measured(server, clients, seconds, replaying(server.port(), true, request, answerSize));
            const auto [echoed, echoCpu] =
                measured(echo, clients, seconds, replaying(echo.port(), false, request, answerSize));
            const Rate plain = roundTrips(clients, seconds, [&] {
                std::shared_ptr<wire::WireClient> client = loggedIn(server.port());
                return [client] { openQuery(*client, kOneRow); };
            });
            const Rate tls = roundTrips(clients, seconds, [&] {
                std::shared_ptr<wire::WireClient> client = loggedIn(server.port(), fingerprint);
                return [client] { openQuery(*client, kOneRow); };
            });
            std::printf("%8d %12.0f %12.1f %12.0f %12.1f %8.3f | %12.0f %12.0f %8.3f\n", clients, served.perSecond,
                        serverCpu, echoed.perSecond, echoCpu, served.perSecond / echoed.perSecond, plain.perSecond,
                        tls.perSecond, tls.perSecond / plain.perSecond);
            std::fflush(stdout);
            spreads.add("SQLite server CPU us/req", serverCpu);
            spreads.add("echo CPU us/req", echoCpu);
            spreads.add("OpenQuery/echo", served.perSecond / echoed.perSecond);
            if (heldAlone) {
                const auto [held, heldCpu] =
                    measured(*heldAlone, clients, seconds, replaying(heldAlone->port(), true, request, answerSize));
                std::printf("%8d %12.0f %12.1f   files held alone, held/shared %.3f, held/echo %.3f\n", clients,
                            held.perSecond, heldCpu, held.perSecond / served.perSecond,
                            held.perSecond / echoed.perSecond);
                std::fflush(stdout);
                spreads.add("held alone CPU us/req", heldCpu);
                spreads.add("held alone/echo", held.perSecond / echoed.perSecond);
            }
            if (onPostgres) {
                const auto [onCluster, clusterCpu] = measured(
                    *onPostgres, clients, seconds, replaying(onPostgres->port(), true, request, postgresAnswerSize));
                const double floor = libpqQueriesPerSecond(setConninfo, clients, seconds);
                std::printf("%8d %12.0f %12.1f   on PostgreSQL (server process CPU), PostgreSQL/SQLite %.3f; "
                            "libpq floor %.0f/s, PostgreSQL/floor %.3f\n",
                            clients, onCluster.perSecond, clusterCpu, onCluster.perSecond / served.perSecond, floor,
                            onCluster.perSecond / floor);
                std::fflush(stdout);
                spreads.add("PostgreSQL server CPU us/req", clusterCpu);
                spreads.add("PostgreSQL/floor", onCluster.perSecond / floor);
            }
        }
        if (rounds > 1)
            spreads.print(clients);
    }
    if (oneRowOnly)
        return 0;

    // The server's memory over one client's fetch of the large table, and after it left.
    {
        const double baseline = server.residentMb();
        const double peakBefore = server.peakResidentMb();
        qint64 fetched = 0;
        const auto start = Clock::now();
        {
            auto client = loggedIn(server.port());
            openQuery(*client, QStringLiteral("select * from Big"));
            fetched = fetchAndDrop(*client);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::printf("server memory over a fetch of %lld rows x 10 (%.2f s): baseline %.0f MB (peak before %.0f MB), "
                    "peak %.0f MB, after the client left %.0f MB\n",
                    (long long)fetched, seconds, baseline, peakBefore, server.peakResidentMb(), server.residentMb());
        std::fflush(stdout);
    }

    // The same fetch over TLS: what encrypting the rows costs end to end.
    {
        const auto start = Clock::now();
        auto client = loggedIn(server.port(), fingerprint);
        openQuery(*client, QStringLiteral("select * from Big"));
        const qint64 fetched = fetchAndDrop(*client);
        std::printf("the same fetch of %lld rows x 10 over TLS: %.2f s\n", (long long)fetched,
                    std::chrono::duration<double>(Clock::now() - start).count());
        std::fflush(stdout);
    }

    // A one-row query's latency while another client fetches the large table again and again.
    std::atomic<bool> stop = false;
    std::atomic<int> fetches = 0;
    std::thread fetcher([&] {
        auto client = loggedIn(server.port());
        while (!stop) {
            openQuery(*client, QStringLiteral("select * from Big"));
            fetchAndDrop(*client);
            ++fetches;
        }
    });
    auto prober = loggedIn(server.port());
    std::vector<double> latencies;
    const auto end = Clock::now() + std::chrono::duration<double>(std::max(seconds * 5, 10.0));
    while (Clock::now() < end) {
        const auto start = Clock::now();
        openQuery(*prober, kOneRow);
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    fetcher.join();
    std::printf("one-row query while another client fetches %d rows (%d fetches): %zu queries, p50 %.2f ms, "
                "p99 %.2f ms\n",
                kBigRows, int(fetches), latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99));
    return 0;
}
