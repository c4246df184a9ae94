/*
 * Lists a kind's compiled-in schema scripts and steps a database through them. Each script runs in
 * its own write transaction, which also records its number as the user version. makeSchemaOf steps
 * a new database only as far as its source, and refuses it when the two versions still differ.
 */
#include "SchemaScripts.h"

#include "PostgresSchema.h"
#include "StorageLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace server {

QList<SchemaScript> schemaScripts(const QString &kind)
{
    static const QRegularExpression name(QStringLiteral("^([0-9]{3})_([a-z]+)\\.sql$"));
    const QDir dir(QStringLiteral(":/schema/") + kind);
    QList<SchemaScript> scripts;
    // QDir::Name sorts by file name, so the zero-padded three-digit prefixes come in ascending
    // version order; a repeated number can only sit beside the previous entry, which is the only
    // one the check below compares.
    for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("schema script %1/%2: the name must be NNN_subsystem.sql").arg(kind, file));
        const int version = m.captured(1).toInt();
        if (!scripts.isEmpty() && scripts.last().version == version)
            throw DbError(QStringLiteral("schema scripts %1/%2 and %3 have one number").arg(kind, scripts.last().path, file));
        scripts.append({version, dir.filePath(file)});
    }
    // An empty or missing kind folder is refused here, so callers may rely on scripts.last().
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
        // SQLite skips applied scripts without reading them. On PostgreSQL every script up to upTo
        // is read and translated, applied ones too, because the translator learns from the earlier
        // scripts; the check below then skips the applied ones.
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
        // The new version is committed together with the script's changes, in the same
        // transaction.
        db.setUserVersion(script.version);
        step.commit();
        qCInfo(lcStorage) << "schema" << kind << "now at version" << script.version << "in" << db.path();
    }
}

void makeSchemaOf(const Database &target, const QString &kind, const Database &source)
{
    // For example, with a source at 7 and scripts up to 9, the scripts through 7 run. With a
    // source at 12, stepping stops at 9 and the check below refuses.
    upgradeSchema(target, kind, source.userVersion());
    if (target.userVersion() != source.userVersion())
        throw DbError(QStringLiteral("%1 is at schema version %2, which this server does not know")
                          .arg(source.path())
                          .arg(source.userVersion()));
}

} // namespace server
