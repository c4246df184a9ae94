#pragma once
// A voucher being saved: head and lines kept in the session until the closing call writes
// them in one transaction, so that nothing of a refused or abandoned save reaches the file.

#include "Decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace server {

// The places of a line's quantity, exchange rate and decimal custom items (decimal(.., 8)).
inline constexpr int kQuantityScale = 8;

struct VoucherLine {
    QString subject;
    QString comment;
    QString orientation;
    Decimal debit, credit;      // money scale
    Decimal quantity;           // kQuantityScale
    QString client, dept, person, items, settle;
    QString jBillNo, jDate;
    Decimal foreignRate;        // kQuantityScale
    Decimal debitForeign, creditForeign;
    bool readOnly = false;
    QString memo;
    QVariantList custom;        // CustomItem1..16 as their columns hold them
    bool anyCustom = false;
};

// A custom item's value (item from 1) when a line has none, of the type its column holds.
QVariant noCustomValue(int item);

// One row of a voucher's cash-flow split: an item and what flows in and out through it.
struct CashFlowRow {
    qint64 item = 0;
    Decimal input, output;      // money scale
};

struct StagedVoucher {
    qint64 id = 0;              // reserved; the voucher's id once written
    QString date;
    qint64 origin = 0;          // OriginVchcode
    qint64 module = 0;          // ModeNo: 0 the ledger's own, else the module that made it
    qint64 kind = 1000;         // VCHTYPE
    QString summary;
    qint64 type = 0;            // COUNTTYPE
    qint64 number = 0;          // 0: the next free one at the finish
    qint64 adjuncts = 0;
    QList<VoucherLine> lines;
    // The cash-flow split to write with the voucher (replacing what the stored one had), or
    // none: a replaced voucher's split then follows it.
    std::optional<QList<CashFlowRow>> cashFlow;
};

// The staged vouchers of one login, by reserved id, and the head staged last: a client that
// sends head, lines and finish together names that head by 0, its id not known yet.
struct StagedVouchers {
    QHash<qint64, StagedVoucher> byId;
    qint64 last = 0;   // 0 when the last head was refused or its voucher is gone from here
    // Ids drawn for the login's next heads, a block at a time, so that most heads write
    // nothing: the next one to give and the last one drawn.
    qint64 nextId = 1, lastId = 0;

    // The id an argument names: 0 stands for the head staged last.
    qint64 resolve(qint64 id) const { return id == 0 ? last : id; }
    // Takes the voucher out (its save is over, one way or the other).
    StagedVoucher take(qint64 id)
    {
        if (id == last)
            last = 0;
        return byId.take(id);
    }
};

} // namespace server
