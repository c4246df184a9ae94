/*
 * Defines the storage's logging category that the header declares for other files.
 */
#include "StorageLog.h"

Q_LOGGING_CATEGORY(lcStorage, "ledra.storage")
