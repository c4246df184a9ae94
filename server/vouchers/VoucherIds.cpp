#include "VoucherIds.h"

#include "Database.h"

#include <algorithm>

namespace server {

qint64 reserveVoucherId(const Database &db)
{
    return reserveVoucherIds(db, 1);
}

qint64 reserveVoucherIds(const Database &db, qint64 count)
{
    // Above the ids of the vouchers there are and of those deleted (their trail keeps them),
    // so that no id is ever given twice, also where rows came with ids of their own.
    const QVariantList highest = db.query(QStringLiteral("SELECT (SELECT coalesce(max(BillID), 0) FROM AAAAAHR), "
                                                         "(SELECT coalesce(max(BillID), 0) FROM VoucherTrail)"))
                                     .rows[0];
    const qint64 floor = std::max(highest[0].toLongLong(), highest[1].toLongLong());
    // A set that only reads (a closed year's archive) never stores a voucher: the id of one
    // staged there only has to stand until its finish is refused.
    if (db.isReadOnly())
        return floor + 1;
    return db.nextInSequence(QStringLiteral("AAAAAHR"), floor, count) - count + 1;
}

} // namespace server
