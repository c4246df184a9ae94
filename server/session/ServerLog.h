#pragma once
// The server's log categories; lines go to VornServerAll.log in the data folder.
// Never log a password, a hash or the text of client SQL that may carry one.

#include "StorageLog.h"

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcServer)
Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace server {

// Sends every message of the process to the file, one line each with time and category.
// Once the file passes maxBytes it becomes <path>.1 (the older ones .2 and .3, the oldest
// going) and a new one begins: the log never takes much more than four times maxBytes.
void logToFile(const QString &path, qint64 maxBytes);

// Whether a line about a peer with no operator logged in may be written. Anyone who reaches
// the port can cause such lines, as many as he likes: each address gets a few a minute, all
// of them together a few more, and what is held back is summed up in one line per address
// (and one for the rest) once its minute is over.
bool logBeforeLogin(const QString &address);
// The clock of those minutes (ms since the epoch): the system's unless a test moves its own.
void setLogGateClock(std::function<qint64()> clock);

} // namespace server
