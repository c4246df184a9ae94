#pragma once
// The server's machine as the client sees it: its clock and the folder of its backups.

#include <QDateTime>
#include <QString>

// The server's clock (the local clock when the server leaves it unset). A server that
// cannot be reached raises its error.
QDateTime ServerNow();
// The folder on the server's machine under which its backups lie.
QString GetBackupRootFolder();
