#include "VoucherIds.h"

#include "Database.h"

#include <QHash>
#include <QMutex>

namespace server {

qint64 reserveVoucherId(const Database &db)
{
    static QMutex lock;
    static QHash<QString, qint64> lastHandedOut;
    const qint64 stored = db.query(QStringLiteral("SELECT max(coalesce((SELECT max(BillID) FROM AAAAAHR), 0), "
                                                  "coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'AAAAAHR'), 0))"))
                              .rows[0][0].toLongLong();
    QMutexLocker locked(&lock);
    qint64 &last = lastHandedOut[db.path()];
    last = std::max(last, stored) + 1;
    return last;
}

} // namespace server
