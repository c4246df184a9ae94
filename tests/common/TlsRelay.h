#pragma once
// A man in the middle for tests: takes TLS connections on a loopback port with a certificate
// of its own and relays what it decrypts to the real server over TLS (trusting whatever the
// server shows, as an attacker would), in a thread of its own so that a blocking client of
// this thread can talk through it.
//
//   const QString fingerprint = makeServerCertificate(otherFolder);   // the relay's identity
//   TlsRelay relay(otherFolder, server.port());
//   client.open("127.0.0.1", relay.port(), 5000, {true, serverFingerprint});   // refused

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// The server's own certificate and key in a data folder, made by VornServerAll
// --print-fingerprint as at a first start; the fingerprint it printed (empty on failure).
QString makeServerCertificate(const QString &dataFolder);

class TlsRelay {
public:
    // certificateFolder: a data folder holding VornServerAll.crt and VornServerAll.key.
    TlsRelay(const QString &certificateFolder, quint16 serverPort);
    ~TlsRelay();
    TlsRelay(const TlsRelay &) = delete;
    TlsRelay &operator=(const TlsRelay &) = delete;

    quint16 port() const { return m_port; }
    // Bytes that clients sent after their handshake with the relay.
    qint64 bytesFromClients() const { return m_fromClients; }

private:
    QThread m_thread;
    QObject m_context;
    quint16 m_port = 0;
    std::atomic<qint64> m_fromClients = 0;
};
