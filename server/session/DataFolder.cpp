#include "DataFolder.h"

#include "AccountSetContent.h"
#include "ConnectionPool.h"
#include "Passwords.h"
#include "PostgresSchema.h"
#include "ServerLog.h"
#include "ThrottleCountsInRegistry.h"
#include "TsqlEngine.h"
#include "TestHooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace server {

namespace {

// Sets of this schema version were made with the operator alone.
constexpr int kVersionWithoutContent = 1;
constexpr int kVersionWithFixedAssets = 58;
// The first whose sets hold the payroll set-up (059_payroll.sql).
constexpr int kVersionWithPayroll = 59;
// The first whose sets hold the standard statements with their checks and the financial
// analysis (054_statements.sql, 065_statementchecks.sql); earlier sets are given what they lack.
constexpr int kVersionWithStatementChecks = 65;

} // namespace

Database openDatabase(const QString &path, bool create)
{
    Database db;
    db.open(path, create);
    tsql::install(db);
#ifndef NDEBUG
    db.guardEngineSql();   // the test build: code that would not run on another engine fails its tests
#endif
    return db;
}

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

DataFolder::DataFolder(const QString &dataFolder, const QString &postgres, const QString &databasePrefix)
    : m_folder(QDir(dataFolder).absolutePath()), m_postgres(postgres), m_databasePrefix(databasePrefix)
{
    // A folder of SQLite files has one server process (VornServerAll locks the folder), whose
    // own counts and locks suffice; the servers of a cluster share theirs in its registry.
    SetUsage::OpenRegistry clusterRegistry;
    if (onPostgres()) {
        m_masterPool = std::make_shared<ConnectionPool>(
            [postgres, master = postgresDatabase(kMaster)] { return openPostgresDatabase(postgres, master, false); });
        clusterRegistry = [pool = m_masterPool] { return pool->take(); };
    }
    m_usage = std::make_shared<SetUsage>(clusterRegistry);
    m_throttle = std::make_shared<LoginThrottle>(
        testhooks::throttleClock(),
        onPostgres() ? std::make_unique<ThrottleCountsInRegistry>(clusterRegistry) : nullptr);
}

bool DataFolder::isDatabasePrefix(const QString &prefix)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,19}$"));
    return plain.match(prefix).hasMatch();
}

namespace {

// The registry's database is <prefix>_master, a set's <prefix>_set_<name in lower case>;
// those being swapped in or out put "new_" or "old_" in the place of "set_" (before "master"
// for the registry), names no set can take.
QString clusterDatabase(const QString &prefix, const QString &name, const QString &swapping = {})
{
    constexpr qsizetype kLongestName = 63;   // PostgreSQL cuts longer names short: two sets would meet
    if (!DataFolder::isDatabasePrefix(prefix))
        throw DbError(QStringLiteral("the database prefix %1 is not a plain lower-case name").arg(prefix));
    const QString database = name == DataFolder::kMaster ? prefix + u'_' + swapping + QStringLiteral("master")
                                                         : prefix + u'_' + (swapping.isEmpty() ? QStringLiteral("set_") : swapping)
                                                               + name.toLower();
    if (database.size() > kLongestName)
        throw DbError(QStringLiteral("the account-set name %1 is too long for PostgreSQL").arg(name));
    return database;
}

} // namespace

QString DataFolder::postgresDatabase(const QString &name) const
{
    return clusterDatabase(m_databasePrefix, name);
}

QString DataFolder::postgresIncomingDatabase(const QString &name) const
{
    return clusterDatabase(m_databasePrefix, name, QStringLiteral("new_"));
}

QString DataFolder::postgresOutgoingDatabase(const QString &name) const
{
    return clusterDatabase(m_databasePrefix, name, QStringLiteral("old_"));
}

Database DataFolder::openRegistered(const QString &name, bool create) const
{
    if (onPostgres())
        return openPostgresDatabase(m_postgres, postgresDatabase(name), create);
    return openDatabase(name == kMaster ? m_folder + QStringLiteral("/Master.db") : accountSetPath(name), create);
}

namespace {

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

} // namespace

bool DataFolder::copySchemaTemplate(const QString &database, const QString &kind) const
{
    return copyPostgresDatabase(m_postgres, database, schemaTemplate(kind), [&](const QString &making) {
        upgradeSchema(openPostgresDatabase(m_postgres, making, false), kind);
    });
}

void DataFolder::prepare()
{
    if (!QDir().mkpath(m_folder + QStringLiteral("/sets")))
        throw DbError(QStringLiteral("cannot make the data folder %1").arg(m_folder));
    if (onPostgres())
        copySchemaTemplate(postgresDatabase(kMaster), QStringLiteral("master"));
    const Database master = openRegistered(kMaster, true);
    upgradeSchema(master, QStringLiteral("master"));
    backupKey();
}

void DataFolder::removeInterruptedLeftovers()
{
    // A restore that did not reach its swap leaves the set as it was and its copy here.
    const QDir sets(m_folder + QStringLiteral("/sets"));
    for (const QString &file : sets.entryList({QStringLiteral("*") + kRestoreSuffix + QStringLiteral("*")}, QDir::Files)) {
        QFile::remove(sets.filePath(file));
        qCInfo(lcStorage) << "removed" << file << "of an interrupted restore";
    }
    // A backup that did not finish leaves its snapshot (".<name>.bak.copy") and its partly
    // written file ("<name>.bak.XXXXXX"); names of backups hold no dot of their own.
    const QDir backups(m_folder + QStringLiteral("/Backup"));
    const QStringList leftovers = backups.entryList({QStringLiteral(".*.bak.copy"), QStringLiteral("*.bak.*")},
                                                    QDir::Files | QDir::Hidden);
    for (const QString &file : leftovers) {
        QFile::remove(backups.filePath(file));
        qCInfo(lcStorage) << "removed" << file << "of an interrupted backup";
    }
    if (onPostgres())
        removeInterruptedSwaps();
}

std::optional<Database> DataFolder::lockSwapsOf(const QString &database) const
{
    Database maintenance;
    maintenance.openPostgres(m_postgres, QStringLiteral("postgres"), false);
    if (!maintenance.tryLockName(QStringLiteral("swapping|") + database, Database::LockMode::Exclusive))
        return std::nullopt;
    return maintenance;
}

void DataFolder::removeInterruptedSwaps() const
{
    const QString ours = m_databasePrefix + u'_';
    for (const QString &database : postgresDatabasesNamed(m_postgres, ours)) {
        const QString swapping = database.mid(ours.size(), 4);
        const QString name = database.mid(ours.size() + 4);
        if (swapping != QLatin1String("new_") && swapping != QLatin1String("old_"))
            continue;
        // Read with the longer prefix <prefix>_new or <prefix>_old, such a name is the registry
        // or a set of another folder on the cluster: left alone (the registry's own swaps among
        // them, which its next swap drops).
        static const QRegularExpression otherPrefix(QStringLiteral("^(set_|new_|old_|master$)"));
        if (otherPrefix.match(name).hasMatch() || !isPlainName(name)) {
            qCInfo(lcStorage) << "left" << database << ": it may be another data folder's";
            continue;
        }
        const std::optional<Database> swaps = lockSwapsOf(clusterDatabase(m_databasePrefix, name));
        if (!swaps) {
            qCInfo(lcStorage) << "left" << database << ": another server is swapping it";
            continue;
        }
        const SetUsage::Exclusive sole = usage().takeExclusive(name);
        if (!sole) {
            qCInfo(lcStorage) << "left" << database << ": another server serves its account set";
            continue;
        }
        try {
            dropPostgresDatabase(m_postgres, database);   // refused while anybody is connected to it
            qCInfo(lcStorage) << "dropped" << database << "of an interrupted swap";
        } catch (const DbError &e) {
            qCInfo(lcStorage) << "left" << database << ":" << e.text();
        }
    }
}

namespace {

constexpr qsizetype kBackupKeyBytes = 32;

// Writes a new key under a name of its own, then links it in place: two processes making it
// at once keep the first, and nobody reads a half-written key.
void makeBackupKey(const QString &path)
{
    QByteArray key(kBackupKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(key.begin(), key.end());
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".%1").arg(::getpid()));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("cannot write %1").arg(path));
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && (::link(temporary.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST);
    ::unlink(temporary.constData());
    if (!linked)
        throw DbError(QStringLiteral("cannot write %1").arg(path));
    qCInfo(lcStorage) << "made the key that signs backups" << path;
}

} // namespace

QByteArray DataFolder::backupKey() const
{
    const QString path = m_folder + QStringLiteral("/BackupSigning.key");
    if (!QFile::exists(path))
        makeBackupKey(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1").arg(path));
    const QByteArray key = file.read(kBackupKeyBytes + 1);
    if (key.size() != kBackupKeyBytes)
        throw DbError(QStringLiteral("the backup key %1 is damaged").arg(path));
    return key;
}

Database DataFolder::openMaster() const
{
    if (m_masterPool)
        return m_masterPool->take();
    return openRegistered(kMaster, false);
}

bool DataFolder::isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return plain.match(name).hasMatch();
}

QString DataFolder::registeredName(const QString &requested) const
{
    if (requested.compare(kMaster, Qt::CaseInsensitive) == 0)
        return kMaster;
    if (!isPlainName(requested))
        return {};
    const wire::DataPacket rows =
        openMaster().query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW WHERE DBName = ?"), {requested});
    const QString name = rows.rows.value(0).value(0).toString();
    // The registry's spelling is checked again before it becomes part of a path.
    return isPlainName(name) ? name : QString();
}

QString DataFolder::accountSetPath(const QString &name) const
{
    return m_folder + QStringLiteral("/sets/") + name + QStringLiteral(".db");
}

Database DataFolder::openAccountSet(const QString &registeredName) const
{
    if (registeredName == kMaster)
        return openMaster();
    if (!isPlainName(registeredName))
        throw DbError(QStringLiteral("not an account-set name"));
    Database db = openRegistered(registeredName, false);
    const int before = db.userVersion();
    upgradeSchema(db, QStringLiteral("accountset"));
    if (before == kVersionWithoutContent)
        addStandardContentToEarlySet(db);
    const bool archive = isArchive(registeredName);
    if (before < kVersionWithStatementChecks)
        addStandardStatementsToEarlySet(db);
    else if (!archive)
        addLaterStandardStatements(db);
    if (before < kVersionWithFixedAssets)
        addFixedAssetContentToEarlySet(db);
    if (before < kVersionWithPayroll)
        addStandardPayrollToEarlySet(db);
    if (archive)
        db.setReadOnly();
    return db;
}

bool DataFolder::isArchive(const QString &registeredName) const
{
    return !openMaster()
                .query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW WHERE DBName = ? AND ArchiveOf <> ''"), {registeredName})
                .rows.isEmpty();
}

Database DataFolder::openAgain(const QString &registeredName) const
{
    if (registeredName == kMaster)
        return openMaster();
    if (!isPlainName(registeredName))
        throw DbError(QStringLiteral("not an account-set name"));
    Database db = openRegistered(registeredName, false);
    if (isArchive(registeredName))
        db.setReadOnly();
    return db;
}

void DataFolder::createAccountSet(const QString &name, const QString &caption, SetContent content) const
{
    if (!isPlainName(name) || name.compare(kMaster, Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("an account-set name is 1 to 64 letters, digits or '_', and not Master"));
    if (caption.trimmed().isEmpty())
        throw DbError(QStringLiteral("an account set needs a caption"));
    Database master = openMaster();
    Transaction registry(master, Transaction::Write);
    if (!master.query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW WHERE DBName = ?"), {name}).rows.isEmpty())
        throw DbError(QStringLiteral("the account set %1 exists").arg(name));
    if (!onPostgres() && QFile::exists(accountSetPath(name)))
        throw DbError(QStringLiteral("a database file for %1 is in the way").arg(name));
    QStringList operators;
    {
        const bool copied = onPostgres() && copySchemaTemplate(postgresDatabase(name), QStringLiteral("accountset"));
        const Database set = openRegistered(name, !copied);
        if (!copied && set.userVersion() != 0)
            throw DbError(QStringLiteral("a database for %1 is in the way").arg(name));
        upgradeSchema(set, QStringLiteral("accountset"));
        Transaction seed(set, Transaction::Write);
        seedAccountSet(set, content);
        // the content's rows come with their ids
        if (set.engine() == Database::Engine::PostgreSQL)
            set.executeScript(PostgresSchema::identitiesPastTheirRows());
        if (content == SetContent::Demo)
            followDemoBooks(set);
        seed.commit();
        for (const QVariantList &row : set.query(QStringLiteral("SELECT PersonID FROM AAAAAHA")).rows)
            operators << row.value(0).toString();
    }
    master.execute(QStringLiteral("INSERT INTO FerroDataBaseCW (DBCaption, DBName, VirtualDir, SetHide) VALUES (?, ?, '', 0)"),
                   {caption, name});
    // The operators start with an empty password, as a fresh installation does.
    for (const QString &operatorId : operators)
        master.execute(QStringLiteral("INSERT INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES (?, ?, ?) "
                                      "ON CONFLICT (DBName, PersonID) DO UPDATE SET PasswordHash = excluded.PasswordHash"),
                       {name, operatorId, hashPassword(QString())});
    registry.commit();
    qCInfo(lcStorage) << "created account set" << name;
}

bool DataFolder::hasAccountSets() const
{
    return !openMaster().query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW LIMIT 1")).rows.isEmpty();
}

std::optional<QString> DataFolder::passwordHash(const QString &setName, const QString &operatorId) const
{
    const wire::DataPacket rows = openMaster().query(
        QStringLiteral("SELECT PasswordHash FROM OperatorPassword WHERE DBName = ? AND PersonID = ?"), {setName, operatorId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return rows.rows[0][0].toString();
}

void DataFolder::setPasswordHash(const QString &setName, const QString &operatorId, const QString &hash) const
{
    openMaster().execute(
        QStringLiteral("INSERT INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES (?, ?, ?) "
                       "ON CONFLICT (DBName, PersonID) DO UPDATE SET PasswordHash = excluded.PasswordHash"),
        {setName, operatorId, hash});
}

void DataFolder::removePasswordHash(const QString &setName, const QString &operatorId) const
{
    openMaster().execute(QStringLiteral("DELETE FROM OperatorPassword WHERE DBName = ? AND PersonID = ?"),
                         {setName, operatorId});
}

QList<SchemaScript> schemaScripts(const QString &kind)
{
    static const QRegularExpression name(QStringLiteral("^([0-9]{3})_([a-z]+)\\.sql$"));
    const QDir dir(QStringLiteral(":/schema/") + kind);
    QList<SchemaScript> scripts;
    for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("schema script %1/%2: the name must be NNN_subsystem.sql").arg(kind, file));
        const int version = m.captured(1).toInt();
        if (!scripts.isEmpty() && scripts.last().version == version)
            throw DbError(QStringLiteral("schema scripts %1/%2 and %3 have one number").arg(kind, scripts.last().path, file));
        scripts.append({version, dir.filePath(file)});
    }
    if (scripts.isEmpty())
        throw DbError(QStringLiteral("no schema for %1").arg(kind));
    return scripts;
}

void upgradeSchema(const Database &db, const QString &kind, int upTo)
{
    const QList<SchemaScript> scripts = schemaScripts(kind);
    const int known = scripts.last().version;
    const int current = db.userVersion();
    if (current > known)
        throw DbError(QStringLiteral("the database %1 is at schema version %2, newer than this program's %3: "
                                     "open it with a newer VornServerAll")
                          .arg(db.path())
                          .arg(current)
                          .arg(known));
    // Nothing to step (each opening of a set asks): PostgreSQL's translation of every script
    // would be spent for nothing.
    if (current >= std::min(known, upTo))
        return;
    // PostgreSQL runs the scripts translated; the translation learns from the earlier ones.
    const bool translated = db.engine() == Database::Engine::PostgreSQL;
    PostgresSchema postgres;
    for (const SchemaScript &script : scripts) {
        if (script.version > upTo)
            break;
        if (script.version <= db.userVersion() && !translated)
            continue;
        QFile f(script.path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("cannot read schema %1").arg(script.path));
        const QString text = translated ? postgres.translate(QString::fromUtf8(f.readAll())) : QString::fromUtf8(f.readAll());
        if (script.version <= db.userVersion())
            continue;
        Transaction step(db, Transaction::Write);
        // Another connection may have stepped it while this one waited for the lock.
        if (script.version <= db.userVersion())
            continue;
        // Schema scripts may fill tables that client SQL must not change.
        ServerWrite schemaRows(db);
        db.executeScript(text);
        db.setUserVersion(script.version);
        step.commit();
        qCInfo(lcStorage) << "schema" << kind << "now at version" << script.version << "in" << db.path();
    }
}

} // namespace server
