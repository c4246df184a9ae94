// The encrypted wire on 127.0.0.1 with --tls-everywhere: a client that confirmed the server's
// fingerprint logs in over TLS; an unconfirmed or changed certificate, a plain client and a
// man in the middle with another certificate are refused before a request is sent; a
// handshake that stops half-way or is garbage holds no place beyond the login deadline.

#include "LargeBatch.h"
#include "ServerTestClient.h"
#include "TlsRelay.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// A certificate for `subject`, signed by `issuer` (itself when null), with the given extensions.
Certificate Issue(EVP_PKEY *key, const char *subject, X509 *issuer, EVP_PKEY *issuerKey,
                  std::initializer_list<std::pair<int, const char *>> extensions)
{
    // The certificate is owned by the returned unique_ptr from here on, so it is freed with
    // X509_free when the caller drops it.
    Certificate certificate(X509_new(), X509_free);
    X509 *x = certificate.get();
    // A function-local static bumped before use: the first certificate issued in the process gets
    // serial 2, the next 3, and so on, across every test of the run.
    static long serial = 1;
    // The version field is zero-based, so 2 means an X.509 v3 certificate, the version that
    // carries extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial);
    // Validity runs from 3600 seconds before now to 86400 seconds after, so the certificate is
    // already valid when checked moments after it is made.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(subject), -1, -1, 0);
    // With no issuer the certificate names itself and is self-signed; otherwise it copies the
    // issuer's subject, which is what a verifier follows to chain it to the authority.
    X509_set_issuer_name(x, X509_get_subject_name(issuer ? issuer : x));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context gives the extension parser the issuer and subject certificates; passing x for
    // both covers the self-signed case.
    X509V3_set_ctx(&context, issuer ? issuer : x, x, nullptr, nullptr, 0);
    for (const auto &[nid, value] : extensions) {
        // The textual value, such as "critical,CA:TRUE", is parsed into an extension; X509_add_ext
        // stores a copy, so this one is freed right after.
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(x, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signed with the issuer's key when one is given, else with the certificate's own key, over
    // SHA-256.
    X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256());
    return certificate;
}

// Hands the opened FILE to a PEM writer callback, closes it and returns the path, so a call can
// stand inside an initializer.
template <typename Write>
QString WritePem(const QString &path, Write write)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "w");
    write(file);
    std::fclose(file);
    return path;
}

// An authority of our own and a server certificate it signed for one address.
struct IssuedByAuthority {
    // The authority is the PEM read back through Qt, ready for TrustedAuthority; the two paths are
    // what --tls-cert and --tls-key take.
    QSslCertificate authority;
    QString certificateFile, keyFile;
};

IssuedByAuthority IssueForAddress(const QString &folder, const char *address)
{
    // A fresh P-256 key per call, so two calls yield unrelated authorities.
    Key authorityKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    // CA:TRUE and keyCertSign are what let a verifier accept this certificate as a signer of
    // others.
    Certificate authority = Issue(authorityKey.get(), "Ledra test authority", nullptr, nullptr,
                                  {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
    Key serverKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const QByteArray altName = QByteArray("IP:") + address;
    Certificate server = Issue(serverKey.get(), "VornServerAll", authority.get(), authorityKey.get(),
                               {{NID_basic_constraints, "critical,CA:FALSE"}, {NID_subject_alt_name, altName.constData()}});
    // value(0) gives a null certificate if nothing could be read back, which the caller checks
    // with isNull.
    const QString authorityFile = WritePem(QDir(folder).filePath(QStringLiteral("authority.crt")),
                                           [&](FILE *f) { PEM_write_X509(f, authority.get()); });
    return {QSslCertificate::fromPath(authorityFile).value(0),
            WritePem(QDir(folder).filePath(QStringLiteral("server.crt")), [&](FILE *f) { PEM_write_X509(f, server.get()); }),
            WritePem(QDir(folder).filePath(QStringLiteral("server.key")),
                     [&](FILE *f) { PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr); })};
}

// Trusts one more authority, as if the system's store held it, for the life of the object.
class TrustedAuthority {
public:
    // The current default is saved before the change and restored by the destructor; nested
    // objects unwind in reverse, so after trusted and alsoTrusted both end, the original
    // configuration is back.
    explicit TrustedAuthority(const QSslCertificate &authority) : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(authority);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedAuthority() { QSslConfiguration::setDefaultConfiguration(m_saved); }

private:
    QSslConfiguration m_saved;
};

// Each test runs start, or repeats its steps, before opening clients; fingerprint is what
// makeServerCertificate returned for the server's data folder.
class TlsWire : public ::testing::Test {
protected:
    void start(const QStringList &arguments = {})
    {
        // The account set must exist before the server starts, as every login below opens Books.
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        // The pair is made before the server starts, and the running server must keep and use that
        // same pair.
        fingerprint = makeServerCertificate(server.dataFolder());
        ASSERT_FALSE(fingerprint.isEmpty());
        // --tls-everywhere comes first and the test's own arguments follow it.
        server.extraArguments = QStringList{QStringLiteral("--tls-everywhere")} + arguments;
        ASSERT_TRUE(server.start());
    }
    // Port 0 means the server's own port; a relay's port is passed to connect through it.
    bool openTls(ServerTestClient &client, const QString &pinned, quint16 port = 0)
    {
        return client.open(QStringLiteral("127.0.0.1"), port ? port : server.port(), 30000, {true, pinned});
    }
    // Logs in over TLS trusting the server's fingerprint and reads a row.
    bool loginOverTlsWorks()
    {
        ServerTestClient client;
        // logIn is tried only after a successful open; either failing yields false.
        if (!openTls(client, fingerprint) || !client.logIn(QStringLiteral("Books")))
            return false;
        return client.queryRows(QStringLiteral("select PersonID from AAAAAHA")).rows.size() == 1;
    }

    ServerProcess server;
    QString fingerprint;
};

} // namespace

TEST_F(TlsWire, ServerMakesItsOwnKeyOnceAndPrintsTheCertificatesFingerprint)
{
    start();
    // 32 bytes written as uppercase hex pairs separated by 31 colons, e.g. "AB:01:...:FF".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}$")).match(fingerprint).hasMatch())
        << fingerprint.toStdString();
    const QString certificate = QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.crt"));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
    ASSERT_EQ(certificates.size(), 1);
    // Computed over the certificate file's DER form, so the printed fingerprint names exactly that
    // file's certificate.
    EXPECT_EQ(wire::certificateFingerprint(certificates[0].toDer()), fingerprint);
    struct stat key = {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.key"))).constData(), &key), 0);
    // Only permission bits are compared: 0600 is owner read and write, nothing for group or
    // others.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    // The running server keeps the pair it made.
    EXPECT_EQ(makeServerCertificate(server.dataFolder()), fingerprint);
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, LoginRoadOverTlsWithTheConfirmedFingerprint)
{
    start();
    ServerTestClient client;
    // The pin is given in lowercase and still matches, so the comparison ignores case.
    ASSERT_TRUE(openTls(client, fingerprint.toLower())) << client.errorString().toStdString();
    EXPECT_TRUE(client.isEncrypted());
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    EXPECT_FALSE(client.resumeTicket.isEmpty());
    // A result of several chunks comes through the TLS records whole.
    const qint64 subjects = client.queryRows(QStringLiteral("select count(*) from AAAAAGE")).rows.value(0).value(0).toLongLong();
    const qint64 types = client.queryRows(QStringLiteral("select count(*) from AAAAAHS")).rows.value(0).value(0).toLongLong();
    // A cross join returns the product of the counts, e.g. 100 subjects and 3 types give 30000
    // rows, above the 20000 required.
    ASSERT_GT(subjects * subjects * types, 20000);
    const wire::DataPacket rows = client.queryRows(
        QStringLiteral("select a.CodeName, b.LongName, c.vtName from AAAAAGE a, AAAAAGE b, AAAAAHS c"));
    EXPECT_EQ(rows.rows.size(), subjects * subjects * types);
}

TEST_F(TlsWire, AnUnconfirmedOrChangedCertificateIsRefused)
{
    start();
    QTemporaryDir other;
    const QString otherFingerprint = makeServerCertificate(other.path());
    ASSERT_FALSE(otherFingerprint.isEmpty());
    ASSERT_NE(otherFingerprint, fingerprint);
    // An empty pin stands for nothing confirmed, the other folder's fingerprint for a changed
    // certificate; both must leave the client closed and report the server's real certificate.
    for (const QString &pinned : {QString(), otherFingerprint}) {
        ServerTestClient client;
        EXPECT_FALSE(openTls(client, pinned)) << pinned.toStdString();
        EXPECT_FALSE(client.isOpen());
        ASSERT_TRUE(client.untrustedCertificate().has_value());
        EXPECT_EQ(client.untrustedCertificate()->fingerprint, fingerprint);
        EXPECT_TRUE(client.untrustedCertificate()->name.startsWith(QStringLiteral("VornServerAll ")));
    }
}

TEST_F(TlsWire, PlainClientIsRefused)
{
    start();
    RawConnection plain;
    ASSERT_TRUE(plain.open(server.port()));
    // The request frame goes out unencrypted; the server neither answers within the wait nor keeps
    // the socket open.
    QVariantList args{QStringLiteral("CW"), 0};
    plain.send(wire::requestFrame(wire::operationRequest(QStringLiteral("OpenProductSession"), args, {1})));
    EXPECT_FALSE(plain.answer(5000).has_value());
    EXPECT_TRUE(plain.closedByServer());
    // Dropping the plain client leaves TLS logins working.
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, ManInTheMiddleWithAnotherCertificateIsRefused)
{
    start();
    QTemporaryDir attacker;
    const QString attackerFingerprint = makeServerCertificate(attacker.path());
    ASSERT_FALSE(attackerFingerprint.isEmpty());
    // The relay serves the other folder's certificate and forwards to the server's port; it must
    // have a nonzero port before use.
    TlsRelay relay(attacker.path(), server.port());
    ASSERT_NE(relay.port(), 0);

    ServerTestClient client;
    EXPECT_FALSE(openTls(client, fingerprint, relay.port()));
    ASSERT_TRUE(client.untrustedCertificate().has_value());
    EXPECT_EQ(client.untrustedCertificate()->fingerprint, attackerFingerprint);
    // The count stays zero for the refused client and rises once a client pinning the relay's
    // fingerprint logs in, which tells the two cases apart.
    EXPECT_EQ(relay.bytesFromClients(), 0);

    // The relay is a working one: a client fooled into trusting it logs in through it.
    ServerTestClient fooled;
    ASSERT_TRUE(openTls(fooled, attackerFingerprint, relay.port())) << fooled.errorString().toStdString();
    EXPECT_TRUE(fooled.logIn(QStringLiteral("Books")));
    EXPECT_GT(relay.bytesFromClients(), 0);
}

TEST_F(TlsWire, GarbageHandshakeIsClosedAtOnce)
{
    start();
    // A handshake record whose message is no ClientHello.
    RawConnection garbage;
    ASSERT_TRUE(garbage.open(server.port()));
    garbage.send(QByteArray::fromHex("1603010010") + QByteArray(16, '\x7f'));
    // The close comes within the wait without any login deadline set, and a real TLS login still
    // works afterwards.
    EXPECT_TRUE(garbage.closedByServer(10000));
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, HandshakeStoppedHalfWayHoldsNoPlaceBeyondTheLoginDeadline)
{
    // One place per address, and a 3-second login deadline for the stalled connection; the later
    // waits of 15000 and 10000 outlast it.
    start({QStringLiteral("--max-per-address"), QStringLiteral("1"), QStringLiteral("--login-timeout"),
           QStringLiteral("3")});
    RawConnection stalled;
    ASSERT_TRUE(stalled.open(server.port()));
    // A record header announcing 200 bytes of ClientHello, and the first few of them.
    stalled.send(QByteArray::fromHex("16030100c8010000c40303") + QByteArray(5, '\x01'));
    // The one place of the address is taken meanwhile ...
    ServerTestClient refused;
    // Either the open or the login fails while the stalled socket holds the only place.
    EXPECT_FALSE(openTls(refused, fingerprint) && refused.logIn(QStringLiteral("Books")));
    // ... and free once the login deadline closed the stalled handshake.
    EXPECT_TRUE(stalled.closedByServer(15000));
    // qWaitFor retries the whole login until it succeeds or the wait ends, as the place frees only
    // after the stalled socket is closed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return loginOverTlsWorks(); }, 10000));
}

TEST_F(TlsWire, AdministratorsCertificateAndKeyAreUsed)
{
    QTemporaryDir issued;
    // The pair is made in a folder of its own and given to the server by path; the client pins
    // that pair's fingerprint.
    const QString issuedFingerprint = makeServerCertificate(issued.path());
    ASSERT_FALSE(issuedFingerprint.isEmpty());
    const QString certificate = QDir(issued.path()).filePath(QStringLiteral("VornServerAll.crt"));
    const QString key = QDir(issued.path()).filePath(QStringLiteral("VornServerAll.key"));
    start({QStringLiteral("--tls-cert"), certificate, QStringLiteral("--tls-key"), key});
    ServerTestClient client;
    ASSERT_TRUE(openTls(client, issuedFingerprint)) << client.errorString().toStdString();
    EXPECT_TRUE(client.logIn(QStringLiteral("Books")));

    // A key that is not the certificate's keeps the server from starting.
    ServerProcess mismatched;
    // The key start made in the first server's data folder belongs to another pair, so certificate
    // and key disagree.
    mismatched.extraArguments = {QStringLiteral("--tls-cert"), certificate, QStringLiteral("--tls-key"),
                                 QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.key"))};
    EXPECT_FALSE(mismatched.start());
}

TEST_F(TlsWire, CertificateATrustedAuthoritySignedForTheAddressNeedsNoConfirmation)
{
    QTemporaryDir issued;
    const IssuedByAuthority forLoopback = IssueForAddress(issued.path(), "127.0.0.1");
    // A null authority would mean authority.crt could not be read back.
    ASSERT_FALSE(forLoopback.authority.isNull());
    start({QStringLiteral("--tls-cert"), forLoopback.certificateFile, QStringLiteral("--tls-key"), forLoopback.keyFile});
    {
        ServerTestClient client;
        EXPECT_FALSE(openTls(client, QString()));   // an authority the system does not know vouches for nothing
        EXPECT_TRUE(client.untrustedCertificate().has_value());
    }
    // From here the authority is in Qt's default configuration, so an empty pin is enough.
    TrustedAuthority trusted(forLoopback.authority);
    {
        ServerTestClient client;
        ASSERT_TRUE(openTls(client, QString())) << client.errorString().toStdString();
        EXPECT_TRUE(client.logIn(QStringLiteral("Books")));
    }

    // Signed by the same authority for another address: not this server's name, so refused.
    const quint16 port = server.port();
    // Stopped and restarted on the same port, so the client dials the same address and port but
    // meets the new certificate.
    ASSERT_EQ(server.stop(), 0);
    QTemporaryDir other;
    const IssuedByAuthority forAnother = IssueForAddress(other.path(), "127.0.0.2");
    TrustedAuthority alsoTrusted(forAnother.authority);
    // extraArguments is replaced whole and start is not called, so --tls-everywhere has to be
    // given again.
    server.extraArguments = {QStringLiteral("--tls-everywhere"), QStringLiteral("--tls-cert"), forAnother.certificateFile,
                             QStringLiteral("--tls-key"), forAnother.keyFile};
    ASSERT_TRUE(server.start(port));
    ServerTestClient client;
    EXPECT_FALSE(openTls(client, QString()));
    EXPECT_TRUE(client.untrustedCertificate().has_value());
}

TEST_F(TlsWire, LoopbackServerWithoutTlsEverywhereTakesBothPlainAndTls)
{
    // The steps of start without --tls-everywhere; the certificate is still made so the TLS client
    // can pin it.
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    fingerprint = makeServerCertificate(server.dataFolder());
    ASSERT_TRUE(server.start());
    ServerTestClient plain;
    // connectTo opens without TLS; on loopback the same server accepts both this and the TLS login
    // below.
    ASSERT_TRUE(plain.connectTo(server));
    EXPECT_FALSE(plain.isEncrypted());
    EXPECT_TRUE(plain.logIn(QStringLiteral("Books")));
    EXPECT_TRUE(loginOverTlsWorks());
}

// A batch larger than both ends' socket buffers comes through the TLS records whole, in order.
TEST_F(TlsWire, ABatchLargerThanTheSocketBuffersIsAnsweredWhole)
{
    start();
    ServerTestClient client;
    ASSERT_TRUE(openTls(client, fingerprint)) << client.errorString().toStdString();
    // The large-batch checks run over this already opened TLS client.
    ExpectLargeBatchAnsweredWhole(client);
}
