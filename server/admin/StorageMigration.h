#pragma once
// Moving a data folder from SQLite files into a PostgreSQL cluster (VornServerAll
// --migrate-to): the registry and every registered set copied into databases of the
// cluster, then the copy checked row by row against the files.

#include <QString>

class QTextStream;

namespace server {

class DataFolder;

// Copies the registry and every set of the SQLite data folder into the cluster, then checks
// the copy (see checkPostgresCopy). Refuses (DbError) before copying anything when a
// database of the cluster is in the way, unless `replace`: each is then replaced whole by its
// copy. Writes a short report to out; true when every table matches.
bool migrateToPostgres(const DataFolder &sqlite, const DataFolder &cluster, bool replace, QTextStream &out);

// Compares each database of the SQLite data folder with its database in the cluster, table
// by table: the same rows, money exactly. Writes one line per database (and per table that
// differs) to out; true when all match. Throws DbError when one cannot be read.
bool checkPostgresCopy(const DataFolder &sqlite, const DataFolder &cluster, QTextStream &out);

} // namespace server
