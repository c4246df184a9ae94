#pragma once
// Ids of new vouchers.

#include <QtGlobal>

namespace server {

class Database;

// An id for a new voucher, drawn from the set's sequence of voucher ids: above every id the
// file holds or ever held, and above every id handed out before, by any process. Vouchers
// being saved keep it while they are staged, so every new voucher takes its id from here.
// A write (but on a set that only reads): the caller's transaction must write.
qint64 reserveVoucherId(const Database &db);
// The same for `count` ids at once: the first of them, the others following it.
qint64 reserveVoucherIds(const Database &db, qint64 count);

} // namespace server
