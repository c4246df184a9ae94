#pragma once
// Which account sets sessions hold open, so that restoring over a set or deleting it
// happens only while nobody works in it, and nobody opens it meanwhile.

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <memory>

namespace server {

class SetUsage {
public:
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
    int holders(const QString &setName);

private:
    static QString key(const QString &setName) { return setName.toUpper(); }

    QMutex m_mutex;
    QHash<QString, int> m_holders;
    QSet<QString> m_exclusive;
};

} // namespace server
