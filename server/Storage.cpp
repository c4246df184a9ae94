/*
 * Manages the server's data folder, which holds the Master registry database and one database per
 * account set under sets/. Names that come from clients are matched against the registry and
 * checked to be plain before they become part of a path. Account sets are brought to the newest
 * schema found in the resource scripts whenever they are opened or created, and Master is upgraded
 * in prepare, which also makes the folders. Creating an account set happens inside a registry
 * transaction that registers the set and stores an empty password for each of its operators.
 */
#include "Storage.h"

#include "AccountSetContent.h"
#include "Passwords.h"
#include "ServerLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace server {

namespace {

// Sets of this schema version were made with the operator alone.
constexpr int kVersionWithoutContent = 1;

} // namespace

// The folder is made absolute once, so later paths do not depend on the working directory.
Storage::Storage(const QString &dataFolder) : m_folder(QDir(dataFolder).absolutePath())
{
}

void Storage::prepare()
{
    // mkpath also creates the data folder itself when it is missing.
    if (!QDir().mkpath(m_folder + QStringLiteral("/sets")))
        throw DbError(QStringLiteral("cannot make the data folder %1").arg(m_folder));
    Database master;
    master.open(m_folder + QStringLiteral("/Master.db"), true);
    upgradeSchema(master, QStringLiteral("master"));
}

Database Storage::openMaster() const
{
    Database db;
    db.open(m_folder + QStringLiteral("/Master.db"), false);
    return db;
}

// A plain name is 1 to 64 ASCII letters, digits or underscores. No dot, slash or space can pass,
// so a plain name joined into a path stays a single file name under sets/.
bool Storage::isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return plain.match(name).hasMatch();
}

// Master matches in any case and returns the constant spelling. Any other name must be plain and
// registered, and an empty result means refused.
QString Storage::registeredName(const QString &requested) const
{
    if (requested.compare(kMaster, Qt::CaseInsensitive) == 0)
        return kMaster;
    if (!isPlainName(requested))
        return {};
    const wire::DataPacket rows =
        openMaster().query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW WHERE DBName = ?"), {requested});
    // value() yields empty defaults when no row matched, so a missing registration ends as an
    // empty name.
    const QString name = rows.rows.value(0).value(0).toString();
    // The registry's spelling is checked again before it becomes part of a path.
    return isPlainName(name) ? name : QString();
}

QString Storage::accountSetPath(const QString &name) const
{
    return m_folder + QStringLiteral("/sets/") + name + QStringLiteral(".db");
}

Database Storage::openAccountSet(const QString &registeredName) const
{
    if (registeredName == kMaster)
        return openMaster();
    if (!isPlainName(registeredName))
        throw DbError(QStringLiteral("not an account-set name"));
    Database db;
    db.open(accountSetPath(registeredName), false);
    const int before = db.userVersion();
    upgradeSchema(db, QStringLiteral("accountset"));
    // The content step depends on the version read before the upgrade, so only a set that was at
    // version 1 when opened gets the standard content, and it gets it after its schema upgrade.
    if (before == kVersionWithoutContent)
        addStandardContentToEarlySet(db);
    return db;
}

void Storage::createAccountSet(const QString &name, const QString &caption, SetContent content) const
{
    if (!isPlainName(name) || name.compare(kMaster, Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("an account-set name is 1 to 64 letters, digits or '_', and not Master"));
    if (caption.trimmed().isEmpty())
        throw DbError(QStringLiteral("an account set needs a caption"));
    Database master = openMaster();
    Transaction registry(master, Transaction::Write);
    if (!master.query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW WHERE DBName = ?"), {name}).rows.isEmpty())
        throw DbError(QStringLiteral("the account set %1 exists").arg(name));
    const QString path = accountSetPath(name);
    // An existing file stops the creation instead of being overwritten.
    if (QFile::exists(path))
        throw DbError(QStringLiteral("a database file for %1 is in the way").arg(name));
    QStringList operators;
    {
        // This Database goes out of scope at the end of the block, before the registry rows are
        // written.
        Database set;
        set.open(path, true);
        upgradeSchema(set, QStringLiteral("accountset"));
        Transaction seed(set, Transaction::Write);
        seedAccountSet(set, content);
        seed.commit();
        for (const QVariantList &row : set.query(QStringLiteral("SELECT PersonID FROM AAAAAHA")).rows)
            operators << row.value(0).toString();
    }
    master.execute(QStringLiteral("INSERT INTO FerroDataBaseCW (DBCaption, DBName, VirtualDir, SetHide) VALUES (?, ?, '', 0)"),
                   {caption, name});
    // The operators start with an empty password, as a fresh installation does.
    for (const QString &operatorId : operators)
        master.execute(QStringLiteral("INSERT OR REPLACE INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES (?, ?, ?)"),
                       {name, operatorId, hashPassword(QString())});
    // The registry row and all the password rows commit together.
    registry.commit();
    qCInfo(lcStorage) << "created account set" << name;
}

bool Storage::hasAccountSets() const
{
    return !openMaster().query(QStringLiteral("SELECT 1 FROM FerroDataBaseCW LIMIT 1")).rows.isEmpty();
}

// nullopt means the operator has no row for that set, which is different from a stored hash of the
// empty password.
std::optional<QString> Storage::passwordHash(const QString &setName, const QString &operatorId) const
{
    const wire::DataPacket rows = openMaster().query(
        QStringLiteral("SELECT PasswordHash FROM OperatorPassword WHERE DBName = ? AND PersonID = ?"), {setName, operatorId});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return rows.rows[0][0].toString();
}

void Storage::setPasswordHash(const QString &setName, const QString &operatorId, const QString &hash) const
{
    openMaster().execute(
        QStringLiteral("INSERT OR REPLACE INTO OperatorPassword (DBName, PersonID, PasswordHash) VALUES (?, ?, ?)"),
        {setName, operatorId, hash});
}

// Each script whose leading number is above the database's user version runs in its own write
// transaction, which also records that number as the new version. Scripts are taken in file-name
// order.
void upgradeSchema(const Database &db, const QString &kind)
{
    const QDir dir(QStringLiteral(":/schema/") + kind);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw DbError(QStringLiteral("no schema for %1").arg(kind));
    for (const QString &file : files) {
        // The version is the text before the first dot, so 0003.sql and 3.init.sql both give 3.
        const int version = file.section(QLatin1Char('.'), 0, 0).toInt();
        if (version <= db.userVersion())
            continue;
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("cannot read schema %1").arg(file));
        Transaction step(db, Transaction::Write);
        // Another connection may have stepped it while this one waited for the lock.
        if (version <= db.userVersion())
            continue;
        // Schema scripts may fill tables that client SQL must not change.
        ServerWrite schemaRows(db);
        db.executeScript(QString::fromUtf8(f.readAll()));
        db.setUserVersion(version);
        step.commit();
        qCInfo(lcStorage) << "schema" << kind << "now at version" << version << "in" << db.path();
    }
}

} // namespace server
