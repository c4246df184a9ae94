#pragma once
// The three fixed-asset lists in AAAAAIA, told apart by mode: classes, ways of addition and
// decrease, states of use.

#include <QString>
#include <optional>

namespace server {

struct Catalogue;
class Database;

struct FixedAssetList {
    QChar letter;   // 'C', 'A', 'U' as the client names the list
    int mode;       // AAAAAIA.mode
    int right;      // the right of the list's window, which writes it
};

std::optional<FixedAssetList> fixedAssetListOfLetter(const QString &letter);
std::optional<FixedAssetList> fixedAssetListOfMode(int mode);
// The mode of a row, or nothing when there is none.
std::optional<int> fixedAssetListRowMode(const Database &db, qint64 indexId);

void registerFixedAssetLists(Catalogue &catalogue);

} // namespace server
