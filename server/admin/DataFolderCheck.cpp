#include "DataFolderCheck.h"

#include "Database.h"
#include "DataFolder.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

namespace server {

namespace {

const QString kSetKind = QStringLiteral("accountset");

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
QStringList problemsOf(const Database &db, const StoredDatabase &checked, const BookkeepingCheck &bookkeeping,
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

} // namespace

bool checkDataFolder(const DataFolder &folder, const BookkeepingCheck &bookkeeping, QTextStream &out)
{
    if (const QString unchecked = folder.storage().checkNote(); !unchecked.isEmpty())
        out << unchecked << Qt::endl;
    QList<StoredDatabase> databases;
    try {
        databases = folder.storage().storedDatabases();
    } catch (const DbError &e) {
        out << "registry: " << e.text() << Qt::endl;
        return false;
    }
    if (databases.isEmpty()) {
        out << "no databases in " << folder.dataFolder() << Qt::endl;
        return false;
    }
    SchemaTables schema;
    bool sound = true;
    for (const StoredDatabase &checked : databases) {
        QStringList notes;
        QStringList problems;
        try {
            problems = problemsOf(checked.open(), checked, bookkeeping, schema, notes);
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
