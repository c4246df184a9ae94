#pragma once
// The result codes of the fixed-asset procedures and operations, named once for the server
// that returns them and the windows that turn them into messages. The values travel on the
// wire and never change; each operation's meanings have names of their own.

namespace fixedassetcode {

// The lists of the windows (PrepareFixedAssetList, PrepareFixedAssetBasicInfo, ...): none.
inline constexpr int kListEmpty = -1;

// Writes of a card, a decrease, a change or a list row (AAAABKD, AAAABKE, AAAABKC, ...).
inline constexpr int kWriteFailed = -1;          // 数据库修改失败！
inline constexpr int kCodeTaken = -2;            // 有相同编号存在,请重新输入！
// The basic lists (classes, ways, states): a name twice, a row in use.
inline constexpr int kSameName = -2;             // 有相同名称的数据存在,请修改！
inline constexpr int kInUse = -10;               // 固定资产已经使用此信息不能被删除！
// Deleting a card or a decrease (DeleteFixedAsset).
inline constexpr int kDeleteFailed = -1;         // 数据库删除失败！
inline constexpr int kDeleteDepreciated = -102;  // 选择的固定资产已计提折旧，资料不能删改

// The vouchers asked for by a card, a decrease or an impairment (AAAABKF, AAAABKT,
// MakeFixedAssetVoucher 'D' and 'V'): the reason comes with the answer.
inline constexpr int kVoucherFailed = -1;        // 调用记账凭证出错 (the reason)
inline constexpr int kWayWithoutSubject = -200;  // 固定资产增减方式没有设置对应科目

// One row of a depreciation run (AAAABKV).
inline constexpr int kRowRefused = -1;           // depreciated in the period already, or beyond its rest
inline constexpr int kRowNotWritten = -2;        // 数据库增加失败！

// The run's voucher (MakeFixedAssetVoucher 'Z').
inline constexpr int kRunFailed = -1;            // the reason comes with it
inline constexpr int kRunAlreadyMade = -2;       // 本期已经作了计提折旧操作
inline constexpr int kRunNothing = -3;           // 本期没有要折旧的固定资产项目
inline constexpr int kRunNotOpened = -11;        // 系统尚未开账
inline constexpr int kRunBeforePeriod = -12;     // 当前日期在月结存日期之前
inline constexpr int kRunNotInYear = -13;        // 日期不在本年内
inline constexpr int kRunCursor = -21;           // 新增凭证游标出错
inline constexpr int kRunCarriedForward = -9;    // 本月已经结转损益
inline constexpr int kRunCarriedForwardToo = -91;
inline constexpr int kRunSubjectGone = -134;     // 科目已经删除或分类
inline constexpr int kRunPostedBeforeDate = -188; // 凭证日期比已经存在凭证的最大日期小

// Taking a period's depreciation back (ReverseDepreciation).
inline constexpr int kReversalNoRun = -1;        // 本期还未作计提折旧
inline constexpr int kReversalPosted = -2;       // 凭证已审核或过账
inline constexpr int kReversalDecreasesLeft = -3;
inline constexpr int kReversalChangesLeft = -4;
inline constexpr int kReversalAudited = -101;

// Deleting the period's change or impairment (AAAABJZ).
inline constexpr int kChangeDeleteFailed = -1;   // the reason comes with it
inline constexpr int kChangeNoVoucher = -2;      // 不存在凭证
inline constexpr int kChangeVoucherKept = -3;    // 变更对应凭证已经审核不能删除
inline constexpr int kChangeCardUnreadable = -4; // 固定资产信息读写错误
inline constexpr int kChangeNoneThisPeriod = -101;

// The period's workload of an asset (SaveFixedAssetWorkload).
inline constexpr int kWorkloadRefused = -1;
inline constexpr int kWorkloadDepreciated = -2;

// What the ledger answers when a voucher that the fixed assets made is deleted or changed
// there, by the record that made it.
inline constexpr int kLedgerAssetVoucher = -113;
inline constexpr int kLedgerDepreciationVoucher = -125;
inline constexpr int kLedgerChangeVoucher = -126;
inline constexpr int kLedgerAdditionVoucher = -181;
inline constexpr int kLedgerDecreaseVoucher = -182;

} // namespace fixedassetcode
