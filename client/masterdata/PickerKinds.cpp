/*
 * Holds the fixed table describing each picker kind, looks a kind up by its letter, and tells
 * whether a letter is one of the unit kinds.
 */
#include "PickerKinds.h"

namespace {

// Columns follow TPickerKind: letter, server key, cache slot, caption, code and name headers, 全部
// caption, whole-kind name, and the right needed for 增加. Only 'T' has no whole-kind record.
const TPickerKind kKinds[] = {
    {'A', "AAAAAGE", 5, "请选择科目", "科目编号", "科目全名", "全部科目", "全部科目", 319},
    {'B', "B", 1, "往来单位选择框", "单位编号", "单位全名", "全部单位", "所有供应商和客户", kAddFree},
    {'C', "Client", 4, "客户选择框", "单位编号", "单位全名", "全部客户", "所有客户", 313},
    {'S', "supply", 3, "供应商选择框", "单位编号", "单位全名", "全部供应商", "所有供应商", 312},
    {'F', "F", 1, "供应商客户其他往来单位", "单位编号", "单位全名", "全部单位", "所有往来单位", kAddHidden},
    {'O', "O", 1, "其他往来单位", "单位编号", "单位全名", "全部单位", "所有其他往来单位", kAddHidden},
    {'R', "R", 1, "其他往来单位应收", "单位编号", "单位全名", "全部单位", "所有其他应收单位", kAddHidden},
    {'X', "X", 1, "其他往来单位应付", "单位编号", "单位全名", "全部单位", "所有其他应付单位", kAddHidden},
    {'D', "AAAAABS", 2, "部门选择框", "部门编号", "部门名称", "全部部门", "全部部门", 317},
    {'E', "AAAAADG", 2, "职员选择框", "职员编号", "职员全名", "全部职员", "全部职员", 315},
    {'J', "AAAAAIK", 2, "结算方式选择框", "结算方式编号", "结算方式名称", "全部结算方式", "全部结算方式", 340},
    {'K', "Stock", 6, "仓库选择框", "仓库编号", "仓库全名", "全部仓库", "全部仓库", 316},
    {'M', "AAAAAIJ", 2, "项目信息选择框", "项目编号", "项目名称", "全部项目", "全部项目", 341},
    {'T', "ZeroType", 2, "代收代付选择框", "代收代付编号", "代收代付名称", "全部", nullptr, kAddFree},
    {'Z', "AAAAAAJ", 2, "地区选择框", "地区编号", "地区名称", "全部地区", "全部地区", 318},
};

} // namespace

const TPickerKind *PickerKind(QChar Letter)
{
    // A linear scan in table order. Each letter appears once, and the match is case-sensitive, so
    // 'a' gives nullptr.
    for (const TPickerKind &k : kKinds)
        if (k.Letter == Letter)
            return &k;
    return nullptr;
}

bool IsUnitKindLetter(QChar Letter)
{
    // Case-sensitive: a lower-case letter is never a unit kind.
    return QStringLiteral("BCFORSX").contains(Letter);
}
