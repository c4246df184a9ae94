#include "PostgresSets.h"

#include "ConnectionPool.h"
#include "RowCopy.h"
#include "SchemaScripts.h"
#include "StorageLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace server {

Database openPostgresDatabase(const QString &connection, const QString &database, bool create)
{
    Database db;
    db.openPostgres(connection, database, create);
    // What SQLite's connections get from tsql::install, made in the database: the scripts it
    // does not hold yet. Each may run again over what it made before, so a database made
    // before their version was kept takes them all again.
    const QList<SchemaScript> scripts = schemaScripts(QStringLiteral("postgresql"));
    if (db.engineScriptsVersion() < scripts.last().version) {
        Transaction install(db, Transaction::Write);
        // Another connection may have installed them while this one waited for the lock.
        const int held = db.engineScriptsVersion();
        for (const SchemaScript &script : scripts) {
            if (script.version <= held)
                continue;
            QFile f(script.path);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("cannot read schema %1").arg(script.path));
            db.executeScript(QString::fromUtf8(f.readAll()));
        }
        db.setEngineScriptsVersion(scripts.last().version);
        install.commit();
    }
    return db;
}

namespace {

// The registry's database is <prefix>_master, a set's <prefix>_set_<name in lower case>;
// those being swapped in or out put "new_" or "old_" in the place of "set_" (before "master"
// for the registry), names no set can take.
QString clusterDatabase(const QString &prefix, const QString &name, const QString &swapping = {})
{
    constexpr qsizetype kLongestName = 63;   // PostgreSQL cuts longer names short: two sets would meet
    if (!PostgresSets::isDatabasePrefix(prefix))
        throw DbError(QStringLiteral("the database prefix %1 is not a plain lower-case name").arg(prefix));
    const QString database = name == SetStorage::kRegistry
                                 ? prefix + u'_' + swapping + QStringLiteral("master")
                                 : prefix + u'_' + (swapping.isEmpty() ? QStringLiteral("set_") : swapping) + name.toLower();
    if (database.size() > kLongestName)
        throw DbError(QStringLiteral("the account-set name %1 is too long for PostgreSQL").arg(name));
    return database;
}

// The cluster's template of this program's schema of one kind ("master", "accountset"), named
// after the texts of its scripts: a program with other scripts makes and uses its own.
QString schemaTemplate(const QString &kind)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &scripts : {QStringLiteral("postgresql"), kind})
        for (const SchemaScript &script : schemaScripts(scripts)) {
            QFile f(script.path);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("cannot read schema %1").arg(script.path));
            hash.addData(f.readAll());
        }
    return QStringLiteral("ledra_template_") + kind + u'_' + QString::fromLatin1(hash.result().toHex().left(12));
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

// A database of the cluster filled beside the name's own (<prefix>_new_<name>), renamed in
// its place at the swap. Whoever fills it holds the lock of the name's swaps throughout.
class IncomingClusterDatabase : public IncomingDatabase {
public:
    IncomingClusterDatabase(Database swapping, QString connection, QString incoming, QString registered, QString outgoing)
        : m_swapping(std::move(swapping)), m_connection(std::move(connection)), m_incoming(std::move(incoming)),
          m_registered(std::move(registered)), m_outgoing(std::move(outgoing))
    {
        // One left by an interrupted restore or migration holds nothing anybody needs (nobody
        // else works on the name while this holds its lock).
        dropPostgresDatabase(m_connection, m_incoming);
    }
    ~IncomingClusterDatabase() override
    {
        if (!m_swapped)
            dropUnused(m_connection, m_incoming);
    }

    const QString &name() const { return m_incoming; }

    void swapIn() override
    {
        dropPostgresDatabase(m_connection, m_outgoing);   // left by a swap that stopped before its drop
        swapPostgresDatabase(m_connection, m_incoming, m_registered, m_outgoing);
        m_swapped = true;
        // The swap stands: an old database left over goes with the next swap of the name.
        dropUnused(m_connection, m_outgoing);
    }

private:
    Database m_swapping;   // holds the lock of the name's swaps until the end
    QString m_connection;
    QString m_incoming;
    QString m_registered;
    QString m_outgoing;
    bool m_swapped = false;
};

} // namespace

PostgresSets::PostgresSets(const QString &connection, const QString &databasePrefix, OpenFile openFile)
    : m_connection(connection), m_prefix(databasePrefix), m_openFile(std::move(openFile))
{
    m_registryPool = std::make_shared<ConnectionPool>(
        [connection, registry = location(kRegistry)] { return openPostgresDatabase(connection, registry, false); });
}

bool PostgresSets::isDatabasePrefix(const QString &prefix)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,19}$"));
    return plain.match(prefix).hasMatch();
}

QString PostgresSets::location(const QString &name) const
{
    return clusterDatabase(m_prefix, name);
}

QString PostgresSets::incomingDatabase(const QString &name) const
{
    return clusterDatabase(m_prefix, name, QStringLiteral("new_"));
}

QString PostgresSets::outgoingDatabase(const QString &name) const
{
    return clusterDatabase(m_prefix, name, QStringLiteral("old_"));
}

Database PostgresSets::open(const QString &name) const
{
    if (name == kRegistry)
        return m_registryPool->take();
    return openPostgresDatabase(m_connection, location(name), false);
}

bool PostgresSets::copySchemaTemplate(const QString &database, const QString &kind) const
{
    return copyPostgresDatabase(m_connection, database, schemaTemplate(kind), [&](const QString &making) {
        upgradeSchema(openPostgresDatabase(m_connection, making, false), kind);
    });
}

void PostgresSets::prepareRegistry() const
{
    copySchemaTemplate(location(kRegistry), QStringLiteral("master"));
    upgradeSchema(openPostgresDatabase(m_connection, location(kRegistry), true), QStringLiteral("master"));
}

Database PostgresSets::makeSet(const QString &name) const
{
    const bool copied = copySchemaTemplate(location(name), QStringLiteral("accountset"));
    Database set = openPostgresDatabase(m_connection, location(name), !copied);
    if (!copied && set.userVersion() != 0)
        throw DbError(QStringLiteral("a database for %1 is in the way").arg(name));
    upgradeSchema(set, QStringLiteral("accountset"));
    return set;
}

void PostgresSets::dropSet(const QString &name, const std::function<void()> &unregister) const
{
    dropPostgresDatabase(m_connection, location(name));
    unregister();
}

std::optional<Database> PostgresSets::lockSwapsOf(const QString &database) const
{
    Database maintenance;
    maintenance.openPostgres(m_connection, QStringLiteral("postgres"), false);
    if (!maintenance.tryLockName(QStringLiteral("swapping|") + database, Database::LockMode::Exclusive))
        return std::nullopt;
    return maintenance;
}

std::unique_ptr<IncomingDatabase> PostgresSets::incomingCopy(const QString &name, const QString &kind,
                                                             const Database &source) const
{
    std::optional<Database> lock = lockSwapsOf(location(name));
    if (!lock)
        throw DbError(QStringLiteral("another server is replacing %1 now").arg(location(name)));
    auto incoming = std::make_unique<IncomingClusterDatabase>(std::move(*lock), m_connection, incomingDatabase(name),
                                                              location(name), outgoingDatabase(name));
    // A source at this program's newest schema starts from the cluster's template of it.
    const QList<SchemaScript> scripts = schemaScripts(kind);
    const bool copied = !scripts.isEmpty() && source.userVersion() == scripts.last().version
                        && copySchemaTemplate(incoming->name(), kind);
    const Database target = openPostgresDatabase(m_connection, incoming->name(), !copied);
    if (!copied)
        makeSchemaOf(target, kind, source);
    copyRows(source, target);
    return incoming;
}

std::unique_ptr<IncomingDatabase> PostgresSets::incomingFile(const QString &name, const QString &copyFile) const
{
    return incomingCopy(name, QStringLiteral("accountset"), m_openFile(copyFile, false));
}

bool PostgresSets::holds(const QString &name) const
{
    return postgresDatabaseExists(m_connection, location(name));
}

QString PostgresSets::checkNote() const
{
    return QStringLiteral("file integrity: not applicable on PostgreSQL (the cluster keeps its own pages)");
}

QList<StoredDatabase> PostgresSets::storedDatabases() const
{
    // As they are: neither their schema stepped nor the registry asked more than its names,
    // which may be at an older schema too.
    QList<StoredDatabase> databases{{QStringLiteral("registry"), QStringLiteral("master"), [this] { return open(kRegistry); }}};
    for (const QVariantList &row :
         open(kRegistry).query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW ORDER BY DBName")).rows) {
        const QString name = row.value(0).toString();
        databases.append({QStringLiteral("set ") + name, QStringLiteral("accountset"), [this, name] {
                              if (!isPlainSetName(name))
                                  throw DbError(QStringLiteral("registered under a name that is no plain account-set name"));
                              return openPostgresDatabase(m_connection, location(name), false);
                          }});
    }
    return databases;
}

void PostgresSets::removeInterruptedSwaps(const WhileUnused &whileUnused) const
{
    const QString ours = m_prefix + u'_';
    for (const QString &database : postgresDatabasesNamed(m_connection, ours)) {
        const QString swapping = database.mid(ours.size(), 4);
        const QString name = database.mid(ours.size() + 4);
        if (swapping != QLatin1String("new_") && swapping != QLatin1String("old_"))
            continue;
        // Read with the longer prefix <prefix>_new or <prefix>_old, such a name is the registry
        // or a set of another folder on the cluster: left alone (the registry's own swaps among
        // them, which its next swap drops).
        static const QRegularExpression otherPrefix(QStringLiteral("^(set_|new_|old_|master$)"));
        if (otherPrefix.match(name).hasMatch() || !isPlainSetName(name)) {
            qCInfo(lcStorage) << "left" << database << ": it may be another data folder's";
            continue;
        }
        const std::optional<Database> swaps = lockSwapsOf(location(name));
        if (!swaps) {
            qCInfo(lcStorage) << "left" << database << ": another server is swapping it";
            continue;
        }
        const bool unused = whileUnused(name, [&] {
            try {
                dropPostgresDatabase(m_connection, database);   // refused while anybody is connected to it
                qCInfo(lcStorage) << "dropped" << database << "of an interrupted swap";
            } catch (const DbError &e) {
                qCInfo(lcStorage) << "left" << database << ":" << e.text();
            }
        });
        if (!unused)
            qCInfo(lcStorage) << "left" << database << ": another server serves its account set";
    }
}

} // namespace server
