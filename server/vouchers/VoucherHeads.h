#pragma once
// The voucher head (AAAAAHR): read here by its columns' names, and written by the voucher
// server alone. The period end and the sub-ledgers change heads through these calls, inside
// their own write transaction.

#include <QString>
#include <optional>

namespace server {

class Database;

// A stored head, as the checks of a change, a deletion or a state change read it.
struct StoredHead {
    qint64 id = 0;
    int draft = 0;
    int period = 0;
    qint64 type = 0;      // COUNTTYPE
    qint64 number = 0;    // VoucherNo
    qint64 kind = 0;      // VCHTYPE
    qint64 modeNo = 0;    // the module that made it (ModuleVouchers.h)
    qint64 origin = 0;    // the module's record that made it
    QString maker, auditor, cashier, poster, marker;
    QString oldAbolish, abolish;

    // The reversed half of a red reversal; the red voucher itself is audited and posted as any
    // other. The marks compare as the columns' collation does: blind to case and trailing blanks.
    bool reversed() const
    {
        const auto marked = [](const QString &mark) { return mark.trimmed().compare(u"T", Qt::CaseInsensitive) == 0; };
        return marked(oldAbolish) && !marked(abolish);
    }
};

std::optional<StoredHead> readVoucherHead(const Database &db, qint64 billId);

// Marks the server's carry-forward voucher as the period's carry-forward.
void markCarryForward(const Database &db, qint64 billId);
// Moves the vouchers that the module's record made to the record's date.
void redateModuleVouchers(const Database &db, int moduleNumber, qint64 origin, const QString &date);
// Deletes a voucher the server made (its lines go with its head).
void deleteServerVoucher(const Database &db, qint64 billId);
// Deletes every voucher with its lines and their items; with drafts, the drafts too.
void deleteAllVouchers(const Database &db, bool withDrafts);

} // namespace server
