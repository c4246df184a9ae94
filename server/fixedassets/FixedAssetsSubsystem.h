#pragma once
// Fixed assets on the server: the basic lists, the business subjects and their check against
// the ledger, and the asset cards.

namespace server {

struct Catalogue;

void registerFixedAssets(Catalogue &catalogue);

// Rights of the fixed-asset windows the server checks again.
namespace fixedassetrights {
inline constexpr int kClasses = 166;          // 固定资产类别
inline constexpr int kWays = 167;             // 固定资产增减方式
inline constexpr int kStates = 168;           // 固定资产使用状况
inline constexpr int kOpeningCards = 330;     // 固定资产初始数据
inline constexpr int kAdditions = 160;        // 固定资产增加
inline constexpr int kDecreases = 161;        // 固定资产减少
inline constexpr int kWorkload = 162;         // 工作量录入
inline constexpr int kDepreciation = 163;     // 计提折旧
inline constexpr int kReverseDepreciation = 164; // 反计提折旧
inline constexpr int kBusinessSubjects = 445; // 业务核算科目
inline constexpr int kAssetList = 446;        // 固定资产清单
inline constexpr int kChanges = 485;          // 固定资产变更
inline constexpr int kImpairments = 487;      // 固定资产减值准备
} // namespace fixedassetrights

} // namespace server
