#pragma once
// The period's depreciation (AAAABKV, 5085 'Z', 5080), the decrease voucher (5085 'D'), the
// workload (5090, 5086), the lists of decreases and depreciation (5089 'D', 'Z'), and what
// the period end and the rebuild of the books ask of the fixed assets.

#include <QString>

namespace server {

struct Catalogue;
class Database;
class OperationArgs;
class Session;

// Whether the asset may not leave (or change) now: not there, or neither used up nor
// depreciated in the period (an asset added in the period is not depreciated in it).
bool assetBlocked(const Database &db, qint64 asset, int period);

// The period's depreciation ran, or there is nothing to depreciate in it.
bool fixedAssetsDoneWithPeriod(const Database &db, int period);

// The books are rebuilt without their vouchers: the fixed-asset records go too when
// `clear`, else they stay without the vouchers they named. Answers what was done.
QString rebuildFixedAssets(const Database &db, bool clear);

// The year is closed and its vouchers leave the live set (the archive keeps the year whole):
// the assets still held open the new year as its opening cards, and the year's depreciation,
// workload and disposed assets leave with it, so that its periods free the new year's.
void carryFixedAssetsIntoNewYear(const Database &db);

// 5089 with 'D' and 'Z'.
void listDecreases(Session &session, OperationArgs &args);
void listForDepreciation(Session &session, OperationArgs &args);

void registerFixedAssetDepreciation(Catalogue &catalogue);

} // namespace server
