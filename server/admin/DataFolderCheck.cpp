#include "DataFolderCheck.h"

#include "Database.h"
#include "DataFolder.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

namespace server {

namespace {

const QString kMasterKind = QStringLiteral("master");
const QString kSetKind = QStringLiteral("accountset");

struct CheckedDatabase {
    QString label;            // as the report names it
    QString registeredName;   // on a cluster
    QString path;             // a SQLite file
    QString kind;
};

// The tables this server's schema of `kind` makes up to `version`, in lower case: those of
// a scratch SQLite database stepped as far, made once per kind and version.
class SchemaTables {
public:
    QStringList of(const QString &kind, int version)
    {
        const QString key = kind + QString::number(version);
        if (!m_tables.contains(key)) {
            if (!m_scratch.isValid())
                throw DbError(QStringLiteral("cannot make a scratch folder for the schema's tables"));
            const Database reference = openDatabase(m_scratch.filePath(key + QStringLiteral(".db")), true);
            upgradeSchema(reference, kind, version);
            m_tables.insert(key, lowered(reference.tableNames()));
        }
        return m_tables.value(key);
    }

    static QStringList lowered(const QStringList &names)
    {
        QStringList out;
        for (const QString &n : names)
            out << n.toLower();
        return out;
    }

private:
    QTemporaryDir m_scratch;
    QHash<QString, QStringList> m_tables;
};

// The problems of one open database; notes (not faults) go to `notes`.
QStringList problemsOf(const Database &db, const CheckedDatabase &checked, const BookkeepingCheck &bookkeeping,
                       SchemaTables &schema, QStringList &notes)
{
    QStringList problems = db.integrityProblems(100);
    const int version = db.userVersion();
    const int known = schemaScripts(checked.kind).last().version;
    if (version > known)
        return problems << QStringLiteral("schema version %1, newer than this server's %2").arg(version).arg(known);
    if (version < known)
        notes << QStringLiteral("schema version %1 of %2: stepped forward when the server opens it").arg(version).arg(known);
    const QStringList present = SchemaTables::lowered(db.tableNames());
    for (const QString &table : schema.of(checked.kind, version))
        if (!present.contains(table))
            problems << QStringLiteral("table %1 missing").arg(table);
    // The bookkeeping queries read the newest schema's tables.
    if (checked.kind == kSetKind && version == known && problems.isEmpty()) {
        Transaction snapshot(db, Transaction::Read);
        problems << bookkeeping(db);
    }
    return problems;
}

QList<CheckedDatabase> filesOf(const QString &dataFolder)
{
    const QDir dir(dataFolder);
    QList<CheckedDatabase> databases;
    if (dir.exists(QStringLiteral("Master.db")))
        databases.append({QStringLiteral("Master.db"), {}, dir.filePath(QStringLiteral("Master.db")), kMasterKind});
    for (const QString &set : QDir(dir.filePath(QStringLiteral("sets"))).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        databases.append({QStringLiteral("sets/") + set, {}, dir.filePath(QStringLiteral("sets/") + set), kSetKind});
    return databases;
}

// The registry and every registered set of the cluster; throws DbError without a registry.
QList<CheckedDatabase> clusterDatabasesOf(const DataFolder &folder)
{
    QList<CheckedDatabase> databases{{QStringLiteral("registry"), DataFolder::kMaster, {}, kMasterKind}};
    for (const QVariantList &row :
         folder.openMaster().query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW ORDER BY DBName")).rows)
        databases.append({QStringLiteral("set ") + row.value(0).toString(), row.value(0).toString(), {}, kSetKind});
    return databases;
}

Database openChecked(const DataFolder &folder, const CheckedDatabase &checked)
{
    if (!checked.path.isEmpty())
        return openDatabase(checked.path, false);
    // As it is: neither its schema stepped nor the registry asked more than its name, which
    // may be at an older schema too.
    if (checked.registeredName == DataFolder::kMaster)
        return folder.openMaster();
    if (!DataFolder::isPlainName(checked.registeredName))
        throw DbError(QStringLiteral("registered under a name that is no plain account-set name"));
    return openPostgresDatabase(folder.postgresConnection(), folder.postgresDatabase(checked.registeredName), false);
}

} // namespace

bool checkDataFolder(const DataFolder &folder, const BookkeepingCheck &bookkeeping, QTextStream &out)
{
    QList<CheckedDatabase> databases;
    if (folder.onPostgres()) {
        out << "file integrity: not applicable on PostgreSQL (the cluster keeps its own pages)" << Qt::endl;
        try {
            databases = clusterDatabasesOf(folder);
        } catch (const DbError &e) {
            out << "registry: " << e.text() << Qt::endl;
            return false;
        }
    } else {
        databases = filesOf(folder.dataFolder());
    }
    if (databases.isEmpty()) {
        out << "no databases in " << folder.dataFolder() << Qt::endl;
        return false;
    }
    SchemaTables schema;
    bool sound = true;
    for (const CheckedDatabase &checked : databases) {
        QStringList notes;
        QStringList problems;
        try {
            problems = problemsOf(openChecked(folder, checked), checked, bookkeeping, schema, notes);
        } catch (const DbError &e) {
            problems << e.text();
        }
        for (const QString &note : notes)
            out << checked.label << ": " << note << Qt::endl;
        if (problems.isEmpty()) {
            out << checked.label << ": ok" << Qt::endl;
            continue;
        }
        sound = false;
        for (const QString &problem : problems)
            out << checked.label << ": " << problem << Qt::endl;
    }
    return sound;
}

} // namespace server
