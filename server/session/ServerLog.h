#pragma once
// The server's log categories; lines go to VornServerAll.log in the data folder.
// Never log a password, a hash or the text of client SQL that may carry one.

#include "StorageLog.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace server {

// Sends every message of the process to the file, one line each with time and category.
void logToFile(const QString &path);

} // namespace server
