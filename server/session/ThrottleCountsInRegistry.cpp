#include "ThrottleCountsInRegistry.h"

namespace server {

namespace {

// The logins of one operator take their turns one after another, each for a password check
// (a deliberately slow hashing: a quarter of a second on a loaded machine), so fifty at once
// queue for longer than the storage's busy timeout. They wait as the turns of one server
// process do, but answer busy before the client's own minute runs out.
constexpr std::chrono::milliseconds kLongestTurnWait{45000};

class TurnInRegistry : public LoginThrottle::Turn {
public:
    TurnInRegistry(Database registry, const QString &operatorKey) : m_registry(std::move(registry))
    {
        // Released with the connection, when the turn goes.
        m_registry.lockName(QStringLiteral("login turn|") + operatorKey, Database::LockMode::Exclusive, kLongestTurnWait);
    }

    QList<LoginThrottle::Entry> read(const QStringList &keys) override
    {
        QStringList marks(keys.size(), QStringLiteral("?"));
        const wire::DataPacket rows = m_registry.query(
            QStringLiteral("SELECT ThrottleKey, Failures, LockedUntil FROM LoginFailure WHERE ThrottleKey IN (%1)")
                .arg(marks.join(u',')),
            QVariantList(keys.begin(), keys.end()));
        QList<LoginThrottle::Entry> entries(keys.size());
        for (const QVariantList &row : rows.rows)
            if (const qsizetype i = keys.indexOf(row[0].toString()); i >= 0)
                entries[i] = {row[1].toInt(), row[2].toLongLong()};
        return entries;
    }

    void change(const QStringList &keys, const std::function<void(QList<LoginThrottle::Entry> &)> &change) override
    {
        // The registry's write lock orders the changes of every server, also of the counts
        // of a peer that checks of several operators share.
        Transaction write(m_registry, Transaction::Write);
        QList<LoginThrottle::Entry> entries = read(keys);
        change(entries);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (entries[i].failures > 0)
                m_registry.execute(QStringLiteral("INSERT INTO LoginFailure (ThrottleKey, Failures, LockedUntil) "
                                                  "VALUES (?, ?, ?) ON CONFLICT (ThrottleKey) DO UPDATE SET "
                                                  "Failures = excluded.Failures, LockedUntil = excluded.LockedUntil"),
                                   {keys[i], entries[i].failures, entries[i].lockedUntil});
            else
                m_registry.execute(QStringLiteral("DELETE FROM LoginFailure WHERE ThrottleKey = ?"), {keys[i]});
        }
        write.commit();
    }

private:
    Database m_registry;
};

} // namespace

std::unique_ptr<LoginThrottle::Turn> ThrottleCountsInRegistry::turn(const QString &operatorKey)
{
    return std::make_unique<TurnInRegistry>(m_openRegistry(), operatorKey);
}

} // namespace server
