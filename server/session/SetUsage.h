#pragma once
// Which account sets sessions hold open, so that restoring over a set or deleting it
// happens only while nobody works in it, and nobody opens it meanwhile. The servers of a
// PostgreSQL cluster see each other's sessions through locks of the cluster's registry,
// held by one connection of each server: a server that crashes holds nothing any more.

#include "Database.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace server {

class SetUsage {
public:
    // Opens the registry of the cluster whose servers share the sets; none for a server
    // alone on its data folder.
    using OpenRegistry = std::function<Database()>;
    explicit SetUsage(OpenRegistry openRegistry = {}) : m_openRegistry(std::move(openRegistry)) {}

    // A session's use of an open set, released when it goes.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold &&other) noexcept { *this = std::move(other); }
        Hold &operator=(Hold &&other) noexcept;
        ~Hold() { release(); }
        void release();

    private:
        friend class SetUsage;
        SetUsage *m_usage = nullptr;
        QString m_key;
    };

    // Sole use of a set for replacing or removing its file; released when it goes.
    class Exclusive {
    public:
        Exclusive() = default;
        Exclusive(Exclusive &&other) noexcept { *this = std::move(other); }
        Exclusive &operator=(Exclusive &&other) noexcept;
        ~Exclusive() { release(); }
        void release();
        explicit operator bool() const { return m_usage != nullptr; }

    private:
        friend class SetUsage;
        SetUsage *m_usage = nullptr;
        QString m_key;
    };

    // Throws DbError while the set is in sole use.
    Hold hold(const QString &setName);
    // Empty when a session holds the set or another sole use runs.
    Exclusive takeExclusive(const QString &setName);
    // True when sessions besides the asking one, which holds the set, hold it.
    bool heldByOthers(const QString &setName);

private:
    static QString key(const QString &setName) { return setName.toUpper(); }
    // With a cluster: takes or gives back the lock of the set in the registry that stands
    // for this server's holds or its sole use. A lost connection is dropped with its locks:
    // another is opened, which takes the locks of the sets in use here again.
    bool lockInCluster(const QString &key, Database::LockMode mode);
    void unlockInCluster(const QString &key, Database::LockMode mode);
    const Database &cluster();

    const OpenRegistry m_openRegistry;
    QMutex m_mutex;   // guards what follows
    std::optional<Database> m_cluster;
    QHash<QString, int> m_holders;
    QSet<QString> m_exclusive;
};

} // namespace server
