// The encrypted wire on 127.0.0.1 with --tls-everywhere: a client that confirmed the server's
// fingerprint logs in over TLS; an unconfirmed or changed certificate, a plain client and a
// man in the middle with another certificate are refused before a request is sent; a
// handshake that stops half-way or is garbage holds no place beyond the login deadline.

#include "ServerTestClient.h"
#include "TlsRelay.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class TlsWire : public ::testing::Test {
protected:
    void start(const QStringList &arguments = {})
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
        fingerprint = makeServerCertificate(server.dataFolder());
        ASSERT_FALSE(fingerprint.isEmpty());
        server.extraArguments = QStringList{QStringLiteral("--tls-everywhere")} + arguments;
        ASSERT_TRUE(server.start());
    }
    bool openTls(ServerTestClient &client, const QString &pinned, quint16 port = 0)
    {
        return client.open(QStringLiteral("127.0.0.1"), port ? port : server.port(), 5000, {true, pinned});
    }
    // Logs in over TLS trusting the server's fingerprint and reads a row.
    bool loginOverTlsWorks()
    {
        ServerTestClient client;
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
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}$")).match(fingerprint).hasMatch())
        << fingerprint.toStdString();
    const QString certificate = QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.crt"));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
    ASSERT_EQ(certificates.size(), 1);
    EXPECT_EQ(wire::certificateFingerprint(certificates[0].toDer()), fingerprint);
    struct stat key = {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.key"))).constData(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    // The running server keeps the pair it made.
    EXPECT_EQ(makeServerCertificate(server.dataFolder()), fingerprint);
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, LoginRoadOverTlsWithTheConfirmedFingerprint)
{
    start();
    ServerTestClient client;
    ASSERT_TRUE(openTls(client, fingerprint.toLower())) << client.errorString().toStdString();
    EXPECT_TRUE(client.isEncrypted());
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    EXPECT_FALSE(client.resumeTicket.isEmpty());
    // A result of several chunks comes through the TLS records whole.
    const qint64 subjects = client.queryRows(QStringLiteral("select count(*) from AAAAAGE")).rows.value(0).value(0).toLongLong();
    const qint64 types = client.queryRows(QStringLiteral("select count(*) from AAAAAHS")).rows.value(0).value(0).toLongLong();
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
    QVariantList args{QStringLiteral("CW"), 0};
    plain.send(wire::requestFrame(wire::operationRequest(QStringLiteral("OpenProductSession"), args, {1})));
    EXPECT_FALSE(plain.answer(5000).has_value());
    EXPECT_TRUE(plain.closedByServer());
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, ManInTheMiddleWithAnotherCertificateIsRefused)
{
    start();
    QTemporaryDir attacker;
    const QString attackerFingerprint = makeServerCertificate(attacker.path());
    ASSERT_FALSE(attackerFingerprint.isEmpty());
    TlsRelay relay(attacker.path(), server.port());
    ASSERT_NE(relay.port(), 0);

    ServerTestClient client;
    EXPECT_FALSE(openTls(client, fingerprint, relay.port()));
    ASSERT_TRUE(client.untrustedCertificate().has_value());
    EXPECT_EQ(client.untrustedCertificate()->fingerprint, attackerFingerprint);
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
    EXPECT_TRUE(garbage.closedByServer(10000));
    EXPECT_TRUE(loginOverTlsWorks());
}

TEST_F(TlsWire, HandshakeStoppedHalfWayHoldsNoPlaceBeyondTheLoginDeadline)
{
    start({QStringLiteral("--max-per-address"), QStringLiteral("1"), QStringLiteral("--login-timeout"),
           QStringLiteral("3")});
    RawConnection stalled;
    ASSERT_TRUE(stalled.open(server.port()));
    // A record header announcing 200 bytes of ClientHello, and the first few of them.
    stalled.send(QByteArray::fromHex("16030100c8010000c40303") + QByteArray(5, '\x01'));
    // The one place of the address is taken meanwhile ...
    ServerTestClient refused;
    EXPECT_FALSE(openTls(refused, fingerprint) && refused.logIn(QStringLiteral("Books")));
    // ... and free once the login deadline closed the stalled handshake.
    EXPECT_TRUE(stalled.closedByServer(15000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return loginOverTlsWorks(); }, 10000));
}

TEST_F(TlsWire, AdministratorsCertificateAndKeyAreUsed)
{
    QTemporaryDir issued;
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
    mismatched.extraArguments = {QStringLiteral("--tls-cert"), certificate, QStringLiteral("--tls-key"),
                                 QDir(server.dataFolder()).filePath(QStringLiteral("VornServerAll.key"))};
    EXPECT_FALSE(mismatched.start());
}

TEST_F(TlsWire, LoopbackServerWithoutTlsEverywhereTakesBothPlainAndTls)
{
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    fingerprint = makeServerCertificate(server.dataFolder());
    ASSERT_TRUE(server.start());
    ServerTestClient plain;
    ASSERT_TRUE(plain.connectTo(server));
    EXPECT_FALSE(plain.isEncrypted());
    EXPECT_TRUE(plain.logIn(QStringLiteral("Books")));
    EXPECT_TRUE(loginOverTlsWorks());
}
