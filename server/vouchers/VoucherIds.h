#pragma once
// Ids of new vouchers.

#include <QtGlobal>

namespace server {

class Database;

// An id for a new voucher, handed out without writing: above every id the file holds or
// ever held, and above every id this process handed out for the same file. Vouchers being
// saved keep it while they are staged, so every new voucher takes its id from here.
qint64 reserveVoucherId(const Database &db);

} // namespace server
