#include "Tls.h"

#include "ServerLog.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

// The self-made certificate outlives any server: the fingerprint, not a date, is what the
// clients trust.
constexpr long kOwnCertificateSeconds = 20L * 365 * 24 * 3600;

QString openSslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown TLS error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, openSslError()).toStdString());
}

// Writes a PEM file through `write`, created for its owner alone; false when it cannot.
template <typename Write>
bool writePem(const QString &path, mode_t mode, Write write)
{
    QFile::remove(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    FILE *file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        return false;
    }
    const bool written = write(file) == 1;
    return std::fclose(file) == 0 && written;
}

// A new P-256 key and a self-signed certificate naming this machine, written key first: a
// pair is there once its certificate is.
void makeOwnPair(const QString &certificateFile, const QString &keyFile)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
    if (!key || !certificate || !serial)
        fail(QStringLiteral("cannot make a key"));
    X509 *x = certificate.get();
    const QByteArray host = QSysInfo::machineHostName().toUtf8().left(48);
    const QByteArray commonName = "VornServerAll " + (host.isEmpty() ? QByteArray("server") : host);
    X509_NAME *name = X509_get_subject_name(x);
    X509V3_CTX extensions;
    X509V3_set_ctx_nodb(&extensions);
    X509V3_set_ctx(&extensions, x, x, nullptr, nullptr, 0);
    X509_EXTENSION *basic = nullptr;
    const bool made =
        X509_set_version(x, 2) == 1 && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1
        && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) != nullptr
        && X509_gmtime_adj(X509_getm_notBefore(x), -3600) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(x), kOwnCertificateSeconds) != nullptr
        && X509_set_pubkey(x, key.get()) == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Ledra"), -1, -1, 0) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0) == 1
        && X509_set_issuer_name(x, name) == 1
        && (basic = X509V3_EXT_conf_nid(nullptr, &extensions, NID_basic_constraints, "critical,CA:FALSE")) != nullptr
        && X509_add_ext(x, basic, -1) == 1 && X509_sign(x, key.get(), EVP_sha256()) > 0;
    X509_EXTENSION_free(basic);
    if (!made)
        fail(QStringLiteral("cannot make the server's certificate"));
    const QString newKey = keyFile + QStringLiteral(".new"), newCertificate = certificateFile + QStringLiteral(".new");
    if (!writePem(newKey, 0600, [&](FILE *f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); })
        || !writePem(newCertificate, 0644, [&](FILE *f) { return PEM_write_X509(f, x); })
        || std::rename(QFile::encodeName(newKey).constData(), QFile::encodeName(keyFile).constData()) != 0
        || std::rename(QFile::encodeName(newCertificate).constData(), QFile::encodeName(certificateFile).constData()) != 0)
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(keyFile, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    qCInfo(lcServer) << "made the server's key and self-signed certificate" << certificateFile;
}

} // namespace

QString TlsContext::ownCertificateFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("VornServerAll.crt"));
}

QString TlsContext::ownKeyFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("VornServerAll.key"));
}

TlsContext::TlsContext(const QString &dataFolder, const QString &certificateFile, const QString &keyFile)
{
    QString certificate = certificateFile, key = keyFile;
    if (certificate.isEmpty() != key.isEmpty())
        throw std::runtime_error("a certificate needs its key, and a key its certificate");
    if (certificate.isEmpty()) {
        certificate = ownCertificateFile(dataFolder);
        key = ownKeyFile(dataFolder);
        if (!QFile::exists(certificate))
            makeOwnPair(certificate, key);
    }
    struct stat keyStat = {};
    if (::stat(QFile::encodeName(key).constData(), &keyStat) == 0 && (keyStat.st_mode & 077) != 0)
        qCWarning(lcServer) << "the server's key" << key << "is readable by others than its owner: chmod 600 it";

    ERR_clear_error();
    m_context = SSL_CTX_new(TLS_server_method());
    if (!m_context)
        fail(QStringLiteral("cannot make the TLS context"));
    if (SSL_CTX_use_certificate_chain_file(m_context, QFile::encodeName(certificate).constData()) != 1)
        fail(QStringLiteral("cannot read the certificate %1").arg(certificate));
    if (SSL_CTX_use_PrivateKey_file(m_context, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM) != 1)
        fail(QStringLiteral("cannot read the key %1").arg(key));
    if (SSL_CTX_check_private_key(m_context) != 1)
        fail(QStringLiteral("the key %1 does not belong to the certificate %2").arg(key, certificate));
    // TLS 1.2 with forward-secret AEAD suites, or 1.3. No tickets, no session cache: a client
    // holds one connection for hours, and a ticket would be the one thing the server ever
    // sends unasked (the client reads an unasked byte as the server going away).
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_cipher_list(m_context, "ECDHE+AESGCM:ECDHE+CHACHA20");
    SSL_CTX_set_options(m_context, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION
                                       | SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_num_tickets(m_context, 0);
    SSL_CTX_set_session_cache_mode(m_context, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_mode(m_context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Read ahead: a request's records come in with one system call, not one per record.
    SSL_CTX_set_read_ahead(m_context, 1);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(SSL_CTX_get0_certificate(m_context), EVP_sha256(), digest, &length) != 1)
        fail(QStringLiteral("cannot take the certificate's fingerprint"));
    m_fingerprint = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex(':').toUpper());
}

TlsContext::~TlsContext()
{
    SSL_CTX_free(m_context);
}

TlsStream::TlsStream(SSL_CTX *context, int socket) : m_ssl(SSL_new(context))
{
    if (m_ssl) {
        SSL_set_fd(m_ssl, socket);
        SSL_set_accept_state(m_ssl);
    }
}

TlsStream::~TlsStream()
{
    // No close_notify: the connection's socket is closed as a plain one is, and a client
    // between calls reads the end of the stream as the server having gone.
    SSL_free(m_ssl);
}

ssize_t TlsStream::read(char *buffer, size_t size)
{
    if (!m_ssl) {
        m_failure = QStringLiteral("no TLS session");
        errno = EPROTO;
        return -1;
    }
    ERR_clear_error();
    return result(SSL_read(m_ssl, buffer, int(std::min<size_t>(size, INT_MAX))), false);
}

ssize_t TlsStream::write(const char *buffer, size_t size)
{
    ERR_clear_error();
    return result(SSL_write(m_ssl, buffer, int(std::min<size_t>(size, INT_MAX))), true);
}

bool TlsStream::hasBuffered() const
{
    return SSL_has_pending(m_ssl) == 1;
}

// The system calls' way: a count, 0 at the end, or -1 with errno EAGAIN (blocked) or EPROTO.
ssize_t TlsStream::result(int n, bool writing)
{
    m_wantsWritable = false;
    if (n > 0)
        return n;
    switch (SSL_get_error(m_ssl, n)) {
    case SSL_ERROR_ZERO_RETURN:
        return 0;
    case SSL_ERROR_WANT_WRITE:
        m_wantsWritable = true;
        errno = EAGAIN;
        return -1;
    case SSL_ERROR_WANT_READ:
        // Only a handshake reads while writing, and renegotiation is refused.
        if (!writing) {
            errno = EAGAIN;
            return -1;
        }
        m_failure = QStringLiteral("TLS renegotiation refused");
        break;
    case SSL_ERROR_SYSCALL:
        m_failure = QStringLiteral("socket error: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        break;
    default:
        m_failure = QStringLiteral("TLS: %1").arg(openSslError());
        break;
    }
    errno = EPROTO;
    return -1;
}

} // namespace server
