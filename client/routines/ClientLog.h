#pragma once
// The program's log: one line per event with time and category, in a file of the per-user
// data folder. Never a password or other secret.

#include <QLoggingCategory>
#include <QString>

// The conversation with the application server.
Q_DECLARE_LOGGING_CATEGORY(lcAppServer)
// The program itself (errors caught at the event loop).
Q_DECLARE_LOGGING_CATEGORY(lcClient)

// Sends every log line of the program to the file (default: VornClientCW.log in the per-user
// data folder) as well as to the previous handler. Returns the file's path.
QString InstallClientLog(const QString &filePath = QString());
