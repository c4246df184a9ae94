#pragma once
// The rules a voucher must meet to be finished (date and period, lines on leaf subjects
// with their auxiliary items, one side per line, balance, the voucher type's subject
// lists), the numbering of vouchers and the system values they depend on.

#include "Messages.h"
#include "ResultCodes.h"

#include <QHash>
#include <QString>
#include <optional>

namespace server {

class Database;
struct StagedVoucher;

struct VoucherRefusal {
    int code;
    QString message;
};

// The option that restarts voucher numbers every period; off, they run through the year.
inline constexpr int kNumberingPerPeriod = 25;

// The period (1..12) whose range holds the date, 0 when the text is no date or lies
// outside the fiscal year.
int periodOfDate(const Database &db, const QString &date);
// Whether the period's exchange gain and loss has been made: no voucher enters it after.
bool exchangeRunIn(const Database &db, int period);

// What the checks of a voucher found: why it cannot be finished, or the period of its date.
struct VoucherCheck {
    std::optional<VoucherRefusal> refusal;
    int period = 0;
};
VoucherCheck checkVoucher(const Database &db, const StagedVoucher &voucher);

// The answers of the checks' queries, each asked once: of the database given, or kept from
// before while it reads none.
class RuleQueries {
public:
    explicit RuleQueries(const Database *db = nullptr) : m_db(db) {}
    void readFrom(const Database *db) { m_db = db; }
    // Throws NotKept for a query not answered before while reading no database.
    wire::DataPacket query(const QString &sql, const QVariantList &binds = {});
    struct NotKept {};

private:
    const Database *m_db;
    QHash<QString, wire::DataPacket> m_answers;
};

// What the checks read (periods, system values, exchange marks, subjects, custom items,
// subject roles, voucher types), kept from one voucher to the next while the stamp of
// those tables stays where it was: a login saving voucher after voucher reads them once.
class VoucherRuleCache {
public:
    // Checks the voucher on db, whose stamp (voucherRulesStamp, in the same transaction) is
    // `stamp`; what was kept under another stamp is dropped first.
    VoucherCheck check(const Database &db, qint64 stamp, const StagedVoucher &voucher);
    // The check from what is kept alone when it passes there; nullopt when it needs a
    // read, or refuses (the kept rules may have changed since: a refusal is made on a
    // snapshot). A pass holds while the stamp stays at stamp().
    std::optional<VoucherCheck> passKept(const StagedVoucher &voucher);
    // True when what is kept places the date in a period of the year.
    bool placesDate(const QString &date);
    qint64 stamp() const { return m_stamp; }

private:
    qint64 m_stamp = -1;
    RuleQueries m_queries;
};

// Moves with every change of the tables that checkVoucher reads: a check made on one
// snapshot holds on a later one where the stamp is the same.
qint64 voucherRulesStamp(const Database &db);

// The next free number of a voucher type in a period: numbering restarts every period
// under option 25, else runs through the year.
qint64 nextVoucherNumber(const Database &db, int period, qint64 type);
// Whether another finished voucher of the period and type holds the number.
bool voucherNumberTaken(const Database &db, int period, qint64 type, qint64 number, qint64 exceptBillId);

} // namespace server
