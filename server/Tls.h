#pragma once
// TLS on the server's own socket loop: the server's certificate and key (made at first
// start in the data folder, or the administrator's), the shared OpenSSL context, and one
// connection's TLS stream over its non-blocking socket.

#include <QByteArray>
#include <QString>
#include <memory>
#include <sys/types.h>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace server {

// What a connection may speak before TLS: plain frames from loopback peers (the local server
// of single-machine mode), from nobody (--tls-everywhere), or from anyone (the administrator
// turned the rule off on a network).
enum class PlainConnections { FromLoopback, Refused, Allowed };

class TlsContext {
public:
    // The administrator's certificate and key files (PEM), or, both empty, the server's own
    // pair in the data folder, made on first use (the key readable by its owner alone).
    // Throws std::runtime_error when they cannot be read, made or do not belong together.
    TlsContext(const QString &dataFolder, const QString &certificateFile = {}, const QString &keyFile = {});
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    // SHA-256 of the certificate (DER) as colon-separated upper-case hex pairs: what an
    // operator reads and compares.
    QString fingerprint() const { return m_fingerprint; }
    SSL_CTX *context() const { return m_context; }

    // Where the server keeps its own pair in a data folder.
    static QString ownCertificateFile(const QString &dataFolder);
    static QString ownKeyFile(const QString &dataFolder);

private:
    SSL_CTX *m_context = nullptr;
    QString m_fingerprint;
};

// One connection's TLS over its non-blocking socket. Reads and writes answer as the system
// calls do: bytes moved, 0 at the peer's end, or -1 with errno EAGAIN while the stream waits
// for the socket (a read that waits for it to take bytes: `wantsWritable()`), EPROTO when
// it failed (`failure()` says why, never with a secret).
class TlsStream {
public:
    TlsStream(SSL_CTX *context, int socket);
    ~TlsStream();
    TlsStream(const TlsStream &) = delete;
    TlsStream &operator=(const TlsStream &) = delete;

    ssize_t read(char *buffer, size_t size);
    ssize_t write(const char *buffer, size_t size);
    bool wantsWritable() const { return m_wantsWritable; }
    // Decrypted or received bytes wait inside the stream: the socket may not wake the reader.
    bool hasBuffered() const;
    QString failure() const { return m_failure; }

private:
    ssize_t result(int n, bool writing);

    SSL *m_ssl = nullptr;
    bool m_wantsWritable = false;
    QString m_failure;
};

} // namespace server
