#pragma once
// The schema scripts (server/schema/master and accountset) are written for SQLite; on
// PostgreSQL they run translated statement by statement:
//   - INTEGER PRIMARY KEY [AUTOINCREMENT] becomes a bigint identity, INTEGER bigint, REAL
//     double precision, BLOB bytea; money, smallmoney and bit the domains ledra_money
//     (numeric(19,4)), ledra_smallmoney and ledra_bit (schema/postgresql/005_types.sql);
//   - NOCASE becomes the case-blind collation ledra_nocase (005_types.sql);
//     CHINESE_PRC_CI_AS is dropped (PostgreSQL 15 has no LIKE under a case-blind collation,
//     and client SQL compares such columns by ledra_text_key), and every UNIQUE or PRIMARY
//     KEY that holds such a column gets a unique index over ledra_text_key() as well, so
//     names stay unique as the collation compares them; an index column that names the
//     collation (CodeName COLLATE CHINESE_PRC_CI_AS) is indexed by its key, so that the
//     server's collated lookups (Database::collated) use it;
//   - computed columns are stored (PostgreSQL 15 has no virtual ones);
//   - a trigger's body becomes a PL/pgSQL function (RAISE(ABORT, ...) an exception);
//     DROP TRIGGER drops that function, and the trigger with it;
//   - quoted names are folded to lower case, as PostgreSQL folds unquoted ones; a column
//     whose declared name is not all lower case keeps it as its comment;
//   - identities are moved past the ids the script wrote itself.
// What it does not know it refuses (DbError) rather than pass on.

#include <QHash>
#include <QString>

namespace server {

class PostgresSchema {
public:
    // The script in PostgreSQL's words. Give it the scripts of a database in the order they
    // apply, also those applied before: it learns the tables' case-blind columns from them.
    QString translate(const QString &script);
    // A statement that moves every identity of the database's schema past the largest id
    // its table holds: for after rows written with their ids, which an identity does not see.
    static QString identitiesPastTheirRows();

private:
    QString table(const QString &statement);
    QString column(const QString &table, const QString &definition, QStringList &after);
    QString uniqueIndex(const QString &table, const QStringList &columns) const;
    QString index(const QString &statement) const;
    QString trigger(const QString &statement) const;
    QString alter(const QString &statement, QStringList &after);
    QString keyed(const QString &table, const QString &column) const;

    // Per table (lower case): its case-blind columns (lower case) and their key function.
    QHash<QString, QHash<QString, QString>> m_keys;
    // Quoted names as the scripts write them, by their folded form.
    QHash<QString, QString> m_quotedNames;
};

} // namespace server
