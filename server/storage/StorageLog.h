#pragma once
// The storage's log category ("ledra.storage"), written to the server's log with the rest.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)
