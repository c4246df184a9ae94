// Resume tickets: a logged-in client that lost its connection is logged in again on a new
// one by presenting the ticket of its login, and by nothing else.

#include "Database.h"
#include "ServerDatabase.h"
#include "ServerHooks.h"
#include "ServerTestClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using wire::ServerError;

namespace {

class Resume : public SharedServerTest {
protected:
    // The address that presented wrong tickets stays held back on the suite's server until
    // the test clock moves past the lock.
    void SetUp() override { SKIP_WITHOUT_SERVER_HOOKS(); }

    // A new connection with the product session and the account set open, not logged in.
    static std::unique_ptr<ServerTestClient> reconnect(const QString &accountSet = QStringLiteral("Books"))
    {
        auto c = std::make_unique<ServerTestClient>();
        if (!c->connectTo(*server) || c->openProductSession() != 0 || c->openAccountSet(accountSet) != 0)
            return nullptr;
        return c;
    }

    // Logs in on a new connection; the ticket of that login.
    static QString logIn(const QString &accountSet = QStringLiteral("Books"))
    {
        auto c = reconnect(accountSet);
        if (!c || c->checkPassword(QStringLiteral("00000"), QString()) != 0)
            return {};
        return c->resumeTicket;
    }

    // ResumeSession's result once the address is no longer held back by wrong tickets that
    // tests before presented (a refused presentation spends nothing): the server's clock is
    // moved past the longest lock.
    static int resumeWhenAdmitted(ServerTestClient &c, const QString &ticket)
    {
        int result = c.resumeSession(ticket);
        if (result != 0) {
            server->advanceClock(60000);
            result = c.resumeSession(ticket);
        }
        return result;
    }

    static bool isLoggedIn(ServerTestClient &c)
    {
        try {
            c.openQuery(QStringLiteral("select 1"));
            return true;
        } catch (const ServerError &) {
            return false;
        }
    }
};

} // namespace

TEST_F(Resume, OnlyARightPasswordHandsOutATicket)
{
    auto c = reconnect();
    ASSERT_TRUE(c);
    EXPECT_NE(c->checkPassword(QStringLiteral("00000"), QStringLiteral("wrong")), 0);
    EXPECT_TRUE(c->resumeTicket.isEmpty());
    ASSERT_EQ(c->checkPassword(QStringLiteral("00000"), QString()), 0);
    const QString first = c->resumeTicket;
    // 256 random bits in base64url.
    EXPECT_EQ(first.size(), 43);
    EXPECT_TRUE(QByteArray::fromBase64(first.toLatin1(), QByteArray::Base64UrlEncoding).size() == 32);
    // Every login gets a ticket of its own and voids the one before; the next answers carry none.
    ASSERT_EQ(c->checkPassword(QStringLiteral("00000"), QString()), 0);
    EXPECT_NE(c->resumeTicket, first);
    auto other = reconnect();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->resumeSession(first), -1);
    EXPECT_EQ(c->runProcedure(QStringLiteral("AAAABDT"), {{QStringLiteral("@szOperatorID"), QStringLiteral("00000")},
                                                           {QStringLiteral("@szPassword"), QStringLiteral("x")}})
                  .value(0).value.toInt(),
              -1);
    EXPECT_TRUE(c->resumeTicket.isEmpty());
}

TEST_F(Resume, TicketLogsANewConnectionInOnceAndIsReplaced)
{
    const QString ticket = logIn();
    ASSERT_FALSE(ticket.isEmpty());

    auto second = reconnect();
    ASSERT_TRUE(second);
    EXPECT_FALSE(isLoggedIn(*second));
    ASSERT_EQ(second->resumeSession(ticket), 0);
    EXPECT_TRUE(isLoggedIn(*second));
    const QString next = second->resumeTicket;
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, ticket);

    // Used up: the same ticket does not open a third session; its successor does.
    auto third = reconnect();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->resumeSession(ticket), -1);
    EXPECT_FALSE(isLoggedIn(*third));
    EXPECT_TRUE(third->resumeTicket.isEmpty());
    EXPECT_EQ(third->resumeSession(next), 0);
    EXPECT_TRUE(isLoggedIn(*third));
}

TEST_F(Resume, WrongTicketsAreRefused)
{
    const QString valid = logIn();
    ASSERT_FALSE(valid.isEmpty());
    QString flipped = valid;
    flipped[5] = flipped[5] == u'A' ? u'B' : u'A';
    for (const QString &ticket : {QString(), QStringLiteral("guess"), flipped, valid + u'A', QString(43, u'\''),
                                  QString(43, u'字')}) {
        SCOPED_TRACE(ticket.toStdString());
        auto c = reconnect();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->resumeSession(ticket), -1);
        EXPECT_FALSE(isLoggedIn(*c));
    }
    // Not a text, or not by reference: an error, no login.
    auto c = reconnect();
    ASSERT_TRUE(c);
    EXPECT_THROW(c->call(wire::operationRequest(QStringLiteral("ResumeSession"), {qint64(5), 0})), ServerError);
    EXPECT_THROW(c->call(wire::operationRequest(QStringLiteral("ResumeSession"), {valid, 0}, {})), ServerError);
    EXPECT_FALSE(isLoggedIn(*c));
    // None of these spent the good ticket; the address that presented them is held back a
    // moment (a refused presentation spends nothing), then the good ticket resumes.
    EXPECT_EQ(resumeWhenAdmitted(*c, valid), 0);
}

TEST_F(Resume, ForgedTicketsFromOneAddressAreHeldBack)
{
    const QString valid = logIn();
    ASSERT_FALSE(valid.isEmpty());
    auto c = reconnect();
    ASSERT_TRUE(c);
    const QString forged(43, u'A');
    const auto looked = [&] {
        QFile log(server->dataFolder() + QStringLiteral("/VornServerAll.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return log.readAll().count("refused a resume ticket for");
    };
    const qsizetype before = looked();
    // Fewer than a loaded machine answers within the server's login time.
    int refused = 0;
    for (int i = 0; i < 50; ++i)
        refused += c->resumeSession(forged) == -1 ? 1 : 0;
    EXPECT_EQ(refused, 50);
    // At most three were looked up (each logs its refusal); the rest were turned away unread.
    EXPECT_GE(looked() - before, 1);
    EXPECT_LE(looked() - before, 3);
    // The good ticket, unspent, resumes once the lock passes.
    EXPECT_EQ(resumeWhenAdmitted(*c, valid), 0);
}

TEST_F(Resume, TicketBelongsToItsAccountSet)
{
    const QString ticket = logIn(QStringLiteral("Books"));
    ASSERT_FALSE(ticket.isEmpty());

    // Before an account set is open there is nothing to resume.
    ServerTestClient bare;
    ASSERT_TRUE(bare.connectTo(*server));
    ASSERT_EQ(bare.openProductSession(), 0);
    EXPECT_THROW(bare.resumeSession(ticket), ServerError);
    ASSERT_EQ(bare.openAccountSet(QStringLiteral("Master")), 0);
    EXPECT_THROW(bare.resumeSession(ticket), ServerError);

    // In another set it is refused, and a ticket shown to the wrong set is void.
    auto other = reconnect(QStringLiteral("Second"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->resumeSession(ticket), -1);
    EXPECT_FALSE(isLoggedIn(*other));
    auto books = reconnect(QStringLiteral("Books"));
    ASSERT_TRUE(books);
    EXPECT_EQ(books->resumeSession(ticket), -1);
}

TEST_F(Resume, ChangingTheAccountSetVoidsTheTicket)
{
    auto c = reconnect();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->checkPassword(QStringLiteral("00000"), QString()), 0);
    const QString ticket = c->resumeTicket;
    ASSERT_EQ(c->openAccountSet(QStringLiteral("Second")), 0);
    auto books = reconnect();
    ASSERT_TRUE(books);
    EXPECT_EQ(books->resumeSession(ticket), -1);
}

TEST_F(Resume, ExpiredTicketIsRefused)
{
    const QString ticket = logIn();
    ASSERT_FALSE(ticket.isEmpty());
    {
        server::Database master = openServerDatabase(*server, server::DataFolder::kMaster);
        // Only its hash is stored, with the operator and the account set.
        const wire::DataPacket rows = master.query(
            QStringLiteral("SELECT DBName, PersonID FROM ResumeTicket WHERE TicketHash = ?"),
            {QCryptographicHash::hash(ticket.toLatin1(), QCryptographicHash::Sha256)});
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows[0], (QVariantList{QStringLiteral("Books"), QStringLiteral("00000")}));
        master.execute(QStringLiteral("UPDATE ResumeTicket SET ExpiresAt = ?"),
                       {QDateTime::currentMSecsSinceEpoch() - 1});
    }
    auto c = reconnect();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->resumeSession(ticket), -1);
    EXPECT_FALSE(isLoggedIn(*c));
}

TEST_F(Resume, EndedSessionLeavesItsTicketHalfAnHour)
{
    auto first = reconnect();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->checkPassword(QStringLiteral("00000"), QString()), 0);
    const QString ticket = first->resumeTicket;
    server::Database master = openServerDatabase(*server, server::DataFolder::kMaster);
    const QVariantList hash{QCryptographicHash::hash(ticket.toLatin1(), QCryptographicHash::Sha256)};
    const auto expiresIn = [&] {
        const wire::DataPacket rows =
            master.query(QStringLiteral("SELECT ExpiresAt FROM ResumeTicket WHERE TicketHash = ?"), hash);
        return rows.rows.isEmpty() ? -1 : rows.rows[0][0].toLongLong() - QDateTime::currentMSecsSinceEpoch();
    };
    constexpr qint64 halfHour = 30 * 60 * 1000;
    EXPECT_GT(expiresIn(), 11 * 3600 * 1000);   // while the session lives: hours
    first.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return expiresIn() <= halfHour; }, 5000));
    EXPECT_GT(expiresIn(), halfHour - 60000);
    EXPECT_LE(expiresIn(), halfHour);
    auto c = reconnect();
    ASSERT_TRUE(c);
    EXPECT_EQ(resumeWhenAdmitted(*c, ticket), 0);
}

TEST_F(Resume, TicketOutlivesAServerRestartButNeverReachesTheLog)
{
    const QString ticket = logIn();
    ASSERT_FALSE(ticket.isEmpty());
    const quint16 port = server->port();
    ASSERT_EQ(server->stop(), 0);
    ASSERT_TRUE(server->start(port));

    auto c = reconnect();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->resumeSession(ticket), 0);
    EXPECT_TRUE(isLoggedIn(*c));

    QFile log(QDir(server->dataFolder()).filePath(QStringLiteral("VornServerAll.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("resumed the session of operator"));
    EXPECT_FALSE(text.contains(ticket.toLatin1()));
    EXPECT_FALSE(text.contains(c->resumeTicket.toLatin1()));
}
