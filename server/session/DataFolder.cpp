#include "DataFolder.h"

#include "AccountSetContent.h"
#include "Passwords.h"
#include "ServerLog.h"
#include "SqliteSets.h"
#include "ThrottleCountsInRegistry.h"
#include "TsqlEngine.h"
#include "TestHooks.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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

DataFolder::DataFolder(const QString &dataFolder, const QString &postgres, const QString &databasePrefix)
    : m_folder(QDir(dataFolder).absolutePath())
{
    if (postgres.isEmpty())
        m_storage = std::make_shared<SqliteSets>(m_folder, openDatabase);
    else
        m_storage = std::make_shared<PostgresSets>(postgres, databasePrefix, openDatabase);
    // A server alone on its folder counts and locks in its own memory; the servers that share
    // a storage share their counts and locks in its registry.
    SetUsage::OpenRegistry sharedRegistry;
    if (m_storage->sharedWithOtherServers())
        sharedRegistry = [storage = m_storage] { return storage->open(SetStorage::kRegistry); };
    m_usage = std::make_shared<SetUsage>(sharedRegistry);
    m_throttle = std::make_shared<LoginThrottle>(
        testhooks::throttleClock(),
        sharedRegistry ? std::make_unique<ThrottleCountsInRegistry>(sharedRegistry) : nullptr);
}

void DataFolder::prepare()
{
    if (!QDir().mkpath(m_folder + QStringLiteral("/sets")))
        throw DbError(QStringLiteral("cannot make the data folder %1").arg(m_folder));
    m_storage->prepareRegistry();
    backupKey();
}

void DataFolder::removeInterruptedLeftovers()
{
    // A restore that did not reach its swap leaves the set as it was and its copy here.
    const QDir sets(m_folder + QStringLiteral("/sets"));
    for (const QString &file : sets.entryList({QStringLiteral("*") + SetStorage::kCopySuffix + QStringLiteral("*")}, QDir::Files)) {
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
    m_storage->removeInterruptedSwaps([this](const QString &setName, const std::function<void()> &drop) {
        const SetUsage::Exclusive sole = usage().takeExclusive(setName);
        if (sole)
            drop();
        return bool(sole);
    });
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
    return m_storage->open(kMaster);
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

QString DataFolder::restoreFile(const QString &name) const
{
    return m_folder + QStringLiteral("/sets/") + name + QStringLiteral(".db") + SetStorage::kCopySuffix;
}

Database DataFolder::openAccountSet(const QString &registeredName) const
{
    if (registeredName == kMaster)
        return openMaster();
    if (!isPlainName(registeredName))
        throw DbError(QStringLiteral("not an account-set name"));
    Database db = m_storage->open(registeredName);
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
    Database db = m_storage->open(registeredName);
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
    QStringList operators;
    {
        const Database set = m_storage->makeSet(name);
        Transaction seed(set, Transaction::Write);
        seedAccountSet(set, content);
        // the content's rows come with their ids
        set.identitiesPastTheirRows();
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

} // namespace server
