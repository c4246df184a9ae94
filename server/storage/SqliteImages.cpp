/*
 * Builds the SQLite images of an account set and completes them later. makeImageSchemaOf gives a
 * new image its source's schema, then drops each index that CREATE INDEX made and that is not
 * UNIQUE. makeMissingIndexes adds back, from a reference database, each such index the image lacks
 * by name. Both read their index lists through createdIndexes.
 */
#include "SqliteImages.h"

#include "DatabaseConnection.h"
#include "DatabaseEngine.h"
#include "SchemaScripts.h"

#include <QSet>

namespace server {

namespace {

// The indexes made by CREATE INDEX: name, the statement that made it, and 1 when UNIQUE.
wire::DataPacket createdIndexes(const Database &db)
{
    // Indexes that SQLite makes itself for keys and UNIQUE constraints have a NULL sql, so this
    // lists only those that CREATE INDEX made.
    return db.query(QStringLiteral("SELECT s.name, s.sql, i.\"unique\" FROM sqlite_schema s "
                                   "JOIN pragma_index_list(s.tbl_name) i ON i.name = s.name "
                                   "WHERE s.type = 'index' AND s.sql IS NOT NULL ORDER BY s.rowid"));
}

} // namespace

void makeImageSchemaOf(const Database &image, const Database &source)
{
    {
        OwnStatements own(image);
        image.executeScript(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA foreign_keys=OFF;"));
    }
    makeSchemaOf(image, QStringLiteral("accountset"), source);
    OwnStatements own(image);
    Transaction drop(image, Transaction::Write);
    for (const QVariantList &index : createdIndexes(image).rows) {
        if (index.value(2).toInt() == 0)
            image.execute(QStringLiteral("DROP INDEX %1").arg(quotedName(index.value(0).toString())));
    }
    drop.commit();
}

void makeMissingIndexes(const Database &image, const Database &reference)
{
    OwnStatements own(image);
    OwnStatements ownReference(reference);
    QSet<QString> held;
    for (const QVariantList &index : createdIndexes(image).rows)
        held.insert(index.value(0).toString().toLower());
    Transaction make(image, Transaction::Write);
    for (const QVariantList &index : createdIndexes(reference).rows) {
        // Names are compared lowercased because SQLite ignores case in names: an image holding Foo
        // counts as holding the reference's foo, so no second index is made.
        if (!held.contains(index.value(0).toString().toLower()))
            image.executeScript(index.value(1).toString());
    }
    make.commit();
}

} // namespace server
