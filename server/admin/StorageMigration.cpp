#include "StorageMigration.h"

#include "DataFolder.h"
#include "RowCopy.h"

#include <QTextStream>

namespace server {

namespace {

// The registry first, then the sets by name.
QStringList databasesOf(const DataFolder &folder)
{
    QStringList names{DataFolder::kMaster};
    for (const QVariantList &row :
         folder.openMaster().query(QStringLiteral("SELECT DBName FROM FerroDataBaseCW ORDER BY DBName")).rows)
        names << row.value(0).toString();
    return names;
}

QString kindOf(const QString &registeredName)
{
    return registeredName == DataFolder::kMaster ? QStringLiteral("master") : QStringLiteral("accountset");
}

} // namespace

bool migrateToPostgres(const DataFolder &sqlite, const DataFolder &cluster, bool replace, QTextStream &out)
{
    const SetStorage &target = cluster.storage();
    const QStringList names = databasesOf(sqlite);
    QStringList inTheWay;
    for (const QString &name : names)
        if (target.holds(name))
            inTheWay << target.location(name);
    if (!inTheWay.isEmpty() && !replace)
        throw DbError(QStringLiteral("the cluster already holds %1: nothing copied (--replace-existing replaces them)")
                          .arg(inTheWay.join(QStringLiteral(", "))));
    // The sets before the registry: a server started on the cluster meanwhile finds no set
    // registered that is not there yet.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString &name = names[i];
        target.incomingCopy(name, kindOf(name), sqlite.openAccountSet(name))->swapIn();
        out << "copied " << name << " to " << target.location(name) << '\n';
    }
    return checkPostgresCopy(sqlite, cluster, out);
}

bool checkPostgresCopy(const DataFolder &sqlite, const DataFolder &cluster, QTextStream &out)
{
    bool allSame = true;
    for (const QString &name : databasesOf(sqlite)) {
        const QString database = cluster.storage().location(name);
        if (!cluster.storage().holds(name)) {
            out << name << ": " << database << " is missing\n";
            allSame = false;
            continue;
        }
        qint64 rows = 0;
        QStringList differences;
        const QList<TableComparison> tables = compareRows(sqlite.openAgain(name), cluster.openAgain(name));
        for (const TableComparison &t : tables) {
            rows += t.rows;
            if (!t.same())
                differences << QStringLiteral("  %1: %2 rows, %3 in the copy; %4").arg(t.table).arg(t.rows).arg(t.otherRows).arg(t.difference);
        }
        out << name << " -> " << database << ": " << tables.size() << " tables, " << rows << " rows, "
            << (differences.isEmpty() ? "same" : "DIFFERENT") << '\n';
        for (const QString &d : differences)
            out << d << '\n';
        allSame = allSame && differences.isEmpty();
    }
    out.flush();
    return allSame;
}

} // namespace server
