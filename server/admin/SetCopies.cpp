#include "SetCopies.h"

#include "DataFolder.h"
#include "RowCopy.h"
#include "ServerLog.h"
#include "SetFiles.h"
#include "SqliteImages.h"

#include <QScopeGuard>

namespace server {

void writeSqliteSnapshot(const Database &set, const QString &path)
{
    if (set.copiesPageByPage())
        return set.backupTo(path);
    auto removeCopy = qScopeGuard([&] { removeDatabaseFile(path); });
    {
        const Database copy = openDatabase(path, true);
        makeImageSchemaOf(copy, set);
        copyRows(set, copy);
    }
    removeCopy.dismiss();
}

} // namespace server
