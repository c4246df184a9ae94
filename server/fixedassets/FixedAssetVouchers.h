#pragma once
// The ledger vouchers of the fixed assets (module number 2): the voucher of an addition, of a
// decrease and of a depreciation run. A voucher is asked for first (AAAABKF, AAAABKT, 5085)
// and kept in the login as a promise under its origin code; the write of its record (the
// card, the decrease, the run) builds it from the record itself and writes both in one
// transaction, so that the ledger and the cards never disagree and nothing half made stays.

#include "Decimal.h"
#include "StagedVoucher.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace server {

class Database;
class Session;
struct VoucherRefusal;

// A voucher asked for and not yet written: what it is for.
struct AssetVoucherPromise {
    QChar kind;          // 'A' addition, 'D' decrease, 'C' change of cost, 'V' impairment
    QString date;
    qint64 replaces = 0; // the origin code of the voucher it replaces (AAAABKT)
};

// One depreciation row of a run that its voucher request writes.
struct RunRow {
    qint64 asset = 0;
    int period = 0;
    Decimal amount;
    qint64 months = 0;
};

// What one login has asked for and not yet written.
struct AssetVoucherDrafts {
    QHash<qint64, AssetVoucherPromise> promises;   // by origin code
    QHash<qint64, QList<RunRow>> runs;             // by run token
};

// The figures of a card that its addition voucher books.
struct AdditionFigures {
    QString name;
    QString date;
    qint64 department = 0;   // AAAAABS.IndexID
    qint64 way = 0;          // AAAAAIA.IndexID of the way of addition
    Decimal cost, depreciated;
    QString what = QStringLiteral("固定资产增加："); // the summary before the name
};

// The addition voucher of a card: cost to the fixed-asset subject, the accumulated
// depreciation to its subject, the rest to the way's subject. A refusal comes as the code
// of AAAABKF and the reason.
std::optional<VoucherRefusal> additionVoucher(const Database &db, const AdditionFigures &card, StagedVoucher &voucher);

// The voucher of an impairment's change: the loss (business item 00004) against the
// impairment reserve (00003), red when the reserve goes down.
std::optional<VoucherRefusal> impairmentVoucher(const Database &db, const QString &name, qint64 department, const Decimal &amount,
                                                const QString &date, StagedVoucher &voucher);

// The decrease voucher of a card leaving by a way of decrease: its depreciation and
// impairment taken off, the net value to the way's subject (else 固定资产清理), its cost off.
std::optional<VoucherRefusal> decreaseVoucher(const Database &db, qint64 asset, qint64 way, const QString &date,
                                              StagedVoucher &voucher);

// The depreciation voucher of a run: each asset's amount to its own expense subject (by
// department), the total to accumulated depreciation.
std::optional<VoucherRefusal> depreciationVoucher(const Database &db, const QList<RunRow> &rows, const QString &date,
                                                  StagedVoucher &voucher);

// Promises the voucher to this login under a new origin code, which it answers. A login
// keeps a bounded number of promises: beyond it the oldest goes.
qint64 promiseAssetVoucher(Session &session, const AssetVoucherPromise &promise);
// The voucher promised to this login under the origin code for a record of that kind;
// nothing when there is none. It stays promised until the record is written with it
// (dropAssetVoucherPromise), so that a write refused may be tried again with it.
std::optional<AssetVoucherPromise> assetVoucherPromise(Session &session, qint64 origin, QChar kind);
// The promise is used (or given back).
void dropAssetVoucherPromise(Session &session, qint64 origin);

// A new origin code: the id the voucher will have.
qint64 newOrigin(const Database &db);

// The subject of a fixed-asset business item (业务核算科目), an empty text when not set.
QString fixedAssetItemSubject(const Database &db, const QString &item);

// Writes the voucher, checked as the ledger checks any, as a finished voucher of the module
// made by the session's operator, inside the caller's transaction.
std::optional<VoucherRefusal> writeAssetVoucher(Session &session, const StagedVoucher &voucher);

// Why the module's voucher of that origin may not be withdrawn (audited, posted), or nothing;
// a missing voucher may go.
std::optional<VoucherRefusal> withdrawalRefusal(const Database &db, qint64 origin);
// Deletes the module's voucher of that origin (checked by withdrawalRefusal).
void withdrawAssetVoucher(Session &session, qint64 origin);

// The voucher server's refusal of the module's vouchers, by what made them.
void guardFixedAssetVouchers();

} // namespace server
