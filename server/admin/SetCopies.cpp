#include "SetCopies.h"

#include "DataFolder.h"
#include "RowCopy.h"
#include "ServerLog.h"
#include "SetFiles.h"

#include <QScopeGuard>

namespace server {

namespace {

// Makes the schema of `kind` in the new database `target` as far as `source` has it.
void makeSchemaOf(const Database &target, const QString &kind, const Database &source)
{
    upgradeSchema(target, kind, source.userVersion());
    if (target.userVersion() != source.userVersion())
        throw DbError(QStringLiteral("%1 is at schema version %2, which this server does not know")
                          .arg(source.path())
                          .arg(source.userVersion()));
}

// Drops a database of the cluster that nobody needs; a failure (the cluster gone) is only
// logged, as this runs while another failure is on its way up.
void dropUnused(const QString &connection, const QString &database)
{
    try {
        dropPostgresDatabase(connection, database);
    } catch (const DbError &e) {
        qCWarning(lcStorage) << "could not drop the unused database" << database << e.text();
    }
}

// The lock of the swaps of a name, which the databases' work holds throughout.
Database lockSwaps(const DataFolder &cluster, const QString &database)
{
    std::optional<Database> lock = cluster.lockSwapsOf(database);
    if (!lock)
        throw DbError(QStringLiteral("another server is replacing %1 now").arg(database));
    return std::move(*lock);
}

} // namespace

void writeSqliteSnapshot(const Database &set, const QString &path)
{
    if (set.engine() == Database::Engine::SQLite)
        return set.backupTo(path);
    auto removeCopy = qScopeGuard([&] { removeDatabaseFile(path); });
    {
        const Database copy = openDatabase(path, true);
        makeSchemaOf(copy, QStringLiteral("accountset"), set);
        copyRows(set, copy);
    }
    foldWriteAheadLog(path);
    removeCopy.dismiss();
}

IncomingPostgresDatabase::IncomingPostgresDatabase(const DataFolder &cluster, const QString &registeredName,
                                                   const QString &kind, const Database &source)
    : m_swapping(lockSwaps(cluster, cluster.postgresDatabase(registeredName))), m_connection(cluster.postgresConnection()),
      m_incoming(cluster.postgresIncomingDatabase(registeredName)),
      m_registered(cluster.postgresDatabase(registeredName)), m_outgoing(cluster.postgresOutgoingDatabase(registeredName))
{
    // One left by an interrupted restore or migration holds nothing anybody needs (nobody else
    // works on the name while this holds its lock).
    dropPostgresDatabase(m_connection, m_incoming);
    auto drop = qScopeGuard([&] { dropUnused(m_connection, m_incoming); });
    {
        // A source at this program's newest schema starts from the cluster's template of it.
        const QList<SchemaScript> scripts = schemaScripts(kind);
        const bool copied = !scripts.isEmpty() && source.userVersion() == scripts.last().version
                            && cluster.copySchemaTemplate(m_incoming, kind);
        const Database target = openPostgresDatabase(m_connection, m_incoming, !copied);
        if (!copied)
            makeSchemaOf(target, kind, source);
        copyRows(source, target);
    }
    drop.dismiss();
}

IncomingPostgresDatabase::~IncomingPostgresDatabase()
{
    if (!m_swapped)
        dropUnused(m_connection, m_incoming);
}

void IncomingPostgresDatabase::swapIn()
{
    dropPostgresDatabase(m_connection, m_outgoing);   // left by a swap that stopped before its drop
    swapPostgresDatabase(m_connection, m_incoming, m_registered, m_outgoing);
    m_swapped = true;
    // The swap stands: an old database left over goes with the next swap of the name.
    dropUnused(m_connection, m_outgoing);
}

} // namespace server
