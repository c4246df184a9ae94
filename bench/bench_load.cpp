// The server under an office's load, beside what the machine can do at all:
//  - N = 1, 4, 16 clients each doing a one-row OpenQuery in a loop, over plain connections
//    and over TLS, against a bare length-prefixed echo server in plain C (threads and
//    sockets) that answers frames of the same sizes, in the same run; prints all three and
//    the ratios;
//  - one client's one-row query while another fetches a large result: p50 and p99;
//  - the server's resident memory before, at the peak of and after one client's fetch of
//    1,000,000 rows × 10 columns.
// The server runs as a child process (build/release/bin/VornServerAll), so that its memory is
// its own.
//
//   build/release/bench/bench_load [seconds per case, default 2]

#include "ChildServer.h"
#include "KnownIds.h"
#include "WireClient.h"

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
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

// --- the bare echo: a frame in, a frame of the answer's size out --------------------------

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
        const ssize_t n = ::write(fd, buffer, size);
        if (n <= 0)
            return false;
        buffer += n;
        size -= size_t(n);
    }
    return true;
}

// Reads one frame (4-byte big-endian length, body) into body.
bool readFrame(int fd, std::vector<char> &body)
{
    uint32_t length = 0;
    if (!readFull(fd, reinterpret_cast<char *>(&length), 4))
        return false;
    body.resize(ntohl(length));
    return readFull(fd, body.data(), body.size());
}

std::vector<char> frameOf(size_t bodySize)
{
    std::vector<char> frame(4 + bodySize, 'x');
    const uint32_t length = htonl(uint32_t(bodySize));
    std::copy_n(reinterpret_cast<const char *>(&length), 4, frame.begin());
    return frame;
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
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

class EchoServer {
public:
    explicit EchoServer(size_t answerSize) : m_answer(frameOf(answerSize))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 64);
        m_accepting = std::thread([this] {
            for (;;) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd < 0)
                    return;
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                std::thread([this, fd] {
                    std::vector<char> body;
                    while (readFrame(fd, body) && writeFull(fd, m_answer.data(), m_answer.size())) {
                    }
                    ::close(fd);
                }).detach();
            }
        });
    }
    ~EchoServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_accepting.join();
    }
    uint16_t port() const { return m_port; }

private:
    std::vector<char> m_answer;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_accepting;
};

// --- measuring ------------------------------------------------------------------------------

// Round trips per second of `clients` threads, each running `roundTrip` until the time is up.
template <typename MakeClient>
double roundTripsPerSecond(int clients, double seconds, MakeClient makeClient)
{
    std::atomic<long> total = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            auto roundTrip = makeClient();
            ++ready;
            while (!go)
                std::this_thread::yield();
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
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
    const auto start = Clock::now();
    go = true;
    for (std::thread &t : threads)
        t.join();
    return double(total) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Over TLS when given the server's fingerprint.
std::unique_ptr<wire::WireClient> loggedIn(quint16 port, const QString &fingerprint = {})
{
    auto client = std::make_unique<wire::WireClient>();
    if (!client->open(QStringLiteral("127.0.0.1"), port, 5000, {!fingerprint.isEmpty(), fingerprint}))
        throw std::runtime_error("no server");
    QVariantList product{QStringLiteral("CW"), 0};
    client->invoke(QStringLiteral("OpenProductSession"), product, {1});
    QVariantList set{QStringLiteral("Bench"), 0, QStringLiteral("CW9.23")};
    client->invoke(QStringLiteral("OpenAccountSet"), set, {1});
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABDT"));
    QList<wire::Param> params = client->getParams(QStringLiteral("DataSetProvider"), owner);
    params[1].value = knownid::kAdministrator;
    client->execute(QStringLiteral("DataSetProvider"), owner, params);
    return client;
}

void openQuery(wire::WireClient &client, const QString &sql)
{
    QVariantList args{sql, 0};
    client.invoke(QStringLiteral("OpenQuery"), args, {1});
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
    std::printf("preparing %d rows...\n", kBigRows);
    std::fflush(stdout);
    ChildServer server(QStringLiteral("Bench"), QStringLiteral("Big"), kBigRows);

    // The echo answers with frames of the sizes that the server's request and answer have.
    QVariantList args{kOneRow, 0};
    const size_t requestSize = size_t(wire::requestFrame(wire::operationRequest(QStringLiteral("OpenQuery"), args, {1})).size()) - 4;
    wire::Answer typical;
    typical.id = 1000;
    typical.refs.insert(1, qint64(0));
    const size_t answerSize = size_t(wire::answerFrame(typical).size()) - 4;
    EchoServer echo(answerSize);

    std::printf("one-row OpenQuery vs bare echo (request %zu B, answer %zu B), %.1f s per case\n", requestSize,
                answerSize, seconds);
    std::printf("%8s %14s %14s %14s %8s %8s\n", "clients", "OpenQuery/s", "over TLS/s", "echo/s", "ratio",
                "TLS/plain");
    const QString fingerprint = server.fingerprint();
    for (int clients : {1, 4, 16}) {
        const double server_rate = roundTripsPerSecond(clients, seconds, [&] {
            std::shared_ptr<wire::WireClient> client = loggedIn(server.port());
            return [client] { openQuery(*client, kOneRow); };
        });
        const double tls_rate = roundTripsPerSecond(clients, seconds, [&] {
            std::shared_ptr<wire::WireClient> client = loggedIn(server.port(), fingerprint);
            return [client] { openQuery(*client, kOneRow); };
        });
        const double echo_rate = roundTripsPerSecond(clients, seconds, [&] {
            const int fd = connectTo(echo.port());
            auto request = std::make_shared<std::vector<char>>(frameOf(requestSize));
            auto body = std::make_shared<std::vector<char>>();
            return [fd, request, body] {
                writeFull(fd, request->data(), request->size());
                readFrame(fd, *body);
            };
        });
        std::printf("%8d %14.0f %14.0f %14.0f %8.3f %8.3f\n", clients, server_rate, tls_rate, echo_rate,
                    server_rate / echo_rate, tls_rate / server_rate);
        std::fflush(stdout);
    }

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
