#include "SqliteSets.h"

#include "DatabaseFiles.h"
#include "SchemaScripts.h"
#include "SqliteImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace server {

namespace {

// A file beside the set's own that takes its place by a rename. The old file gets its log
// folded in first, so that the renamed copy is never read with the old file's log, and a
// crash before the rename leaves the old set whole.
class IncomingFile : public IncomingDatabase {
public:
    IncomingFile(QString copyFile, QString setFile, bool owned)
        : m_copyFile(std::move(copyFile)), m_setFile(std::move(setFile)), m_owned(owned)
    {
    }
    ~IncomingFile() override
    {
        if (m_owned)
            removeDatabaseFile(m_copyFile);
    }

    void swapIn() override
    {
        // The copy's own log holds what its taking in made (SqliteImages.h).
        foldWriteAheadLog(m_copyFile);
        if (QFile::exists(m_setFile))
            foldWriteAheadLog(m_setFile);
        if (::rename(QFile::encodeName(m_copyFile).constData(), QFile::encodeName(m_setFile).constData()) != 0)
            throw DbError(QStringLiteral("cannot put %1 in place of %2").arg(m_copyFile, m_setFile));
        m_owned = false;
        syncToDisk(QFileInfo(m_setFile).absolutePath());
    }

private:
    QString m_copyFile;
    QString m_setFile;
    bool m_owned;   // removed unless swapped in
};

} // namespace

SqliteSets::SqliteSets(const QString &dataFolder, OpenFile openFile)
    : m_folder(dataFolder), m_openFile(std::move(openFile))
{
}

QString SqliteSets::location(const QString &name) const
{
    return name == kRegistry ? m_folder + QStringLiteral("/Master.db") : m_folder + QStringLiteral("/sets/") + name + QStringLiteral(".db");
}

Database SqliteSets::open(const QString &name) const
{
    return m_openFile(location(name), false);
}

void SqliteSets::prepareRegistry() const
{
    upgradeSchema(m_openFile(location(kRegistry), true), QStringLiteral("master"));
}

Database SqliteSets::makeSet(const QString &name) const
{
    if (QFile::exists(location(name)))
        throw DbError(QStringLiteral("a database file for %1 is in the way").arg(name));
    Database set = m_openFile(location(name), true);
    if (set.userVersion() != 0)
        throw DbError(QStringLiteral("a database for %1 is in the way").arg(name));
    upgradeSchema(set, QStringLiteral("accountset"));
    return set;
}

void SqliteSets::dropSet(const QString &name, const std::function<void()> &unregister) const
{
    // A file left without its registry row is only in the way of a new set of the name; a
    // registered set without its file would be lost.
    unregister();
    removeDatabaseFile(location(name));
}

std::unique_ptr<IncomingDatabase> SqliteSets::incomingFile(const QString &name, const QString &copyFile) const
{
    // An image made on PostgreSQL lacks the indexes of lookups: they come from the schema of
    // its version.
    {
        const Database copy = m_openFile(copyFile, false);
        const Database reference = m_openFile(QStringLiteral(":memory:"), true);
        upgradeSchema(reference, QStringLiteral("accountset"), copy.userVersion());
        makeMissingIndexes(copy, reference);
    }
    return std::make_unique<IncomingFile>(copyFile, location(name), false);
}

std::unique_ptr<IncomingDatabase> SqliteSets::incomingCopy(const QString &name, const QString &, const Database &source) const
{
    const QString copyFile = location(name) + kCopySuffix;
    removeDatabaseFile(copyFile);
    auto incoming = std::make_unique<IncomingFile>(copyFile, location(name), true);
    source.backupTo(copyFile);
    foldWriteAheadLog(copyFile);
    syncToDisk(copyFile);
    return incoming;
}

bool SqliteSets::holds(const QString &name) const
{
    return QFile::exists(location(name));
}

QList<StoredDatabase> SqliteSets::storedDatabases() const
{
    const QDir dir(m_folder);
    QList<StoredDatabase> databases;
    const auto file = [this](const QString &path) { return [this, path] { return m_openFile(path, false); }; };
    if (dir.exists(QStringLiteral("Master.db")))
        databases.append({QStringLiteral("Master.db"), QStringLiteral("master"), file(dir.filePath(QStringLiteral("Master.db")))});
    for (const QString &set : QDir(dir.filePath(QStringLiteral("sets"))).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        databases.append({QStringLiteral("sets/") + set, QStringLiteral("accountset"), file(dir.filePath(QStringLiteral("sets/") + set))});
    return databases;
}

} // namespace server
