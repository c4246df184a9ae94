#pragma once
// The administrator's check of a data folder: every database (the registry and each
// account set) with the collation and functions the server registers, through the engine's
// integrity check. Reads only; may run while a server serves the folder.

#include <QString>
#include <QTextStream>

namespace server {

// Writes one line per database ("name: ok" or its problems); true when all are sound.
bool checkDataFolder(const QString &dataFolder, QTextStream &out);

} // namespace server
