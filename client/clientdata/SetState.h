#pragma once
// The account set's state as the client keeps it: the parameters (AAAAAHJ) and the numbered
// options (AAAAAHK), read whole by one server call. It is read after login and again as each
// command starts, so that what period end, the opening of the books or another operator
// changed on the server is seen by the next window; a parameter the client writes is kept
// here at once. Nothing else in the client asks the server for a parameter.

#include <QString>

// The options the windows ask for, by number.
namespace SetOption {
inline constexpr int PrintAsksToSave = 10;           // 凭证打印前提示保存
inline constexpr int PrintOnlyAudited = 16;          // 只有审核后的凭证才能打印
inline constexpr int SummaryCopiesLineAbove = 17;    // 凭证摘要自动复制上一行
inline constexpr int PickerRemembersPlace = 22;      // 基本信息选择时记住上次位置
inline constexpr int NumberingPerPeriod = 25;        // 凭证编号每月从一日开始
inline constexpr int UnitsByCustomerAndSupplier = 26;   // 往来单位按客户和供应商分开选择
inline constexpr int CashierSerialsThroughPeriod = 27;  // 出纳流水号按期间连续编号
inline constexpr int ModuleLinesReadOnly = 30;       // 业务凭证的只读分录不能修改
inline constexpr int BothSidesNeedAmounts = 31;      // 凭证借贷方都必须有金额
inline constexpr int AutomaticNumbers = 37;          // 凭证自动编号
inline constexpr int TradingSubjectsInVouchers = 42; // 凭证中可以使用进销存相关科目
inline constexpr int AskToDeleteDraftAfterPosting = 45;   // 记账后询问是否删除草稿
inline constexpr int HideVoucherDelete = 61;         // 隐藏凭证删除功能
inline constexpr int CashierSignsBeforeAudit = 62;   // 出纳签字后才能审核凭证
inline constexpr int TableClosingMethod = 73;        // 系统使用表结法
inline constexpr int ModuleVouchersDeletable = 74;   // 可以删除业务单据产生的凭证
inline constexpr int LedgerTakesAssetVouchers = 85;  // 总账自动接收固定资产凭证
inline constexpr int LedgerTakesPayrollVouchers = 86;   // 总账自动接收工资凭证
inline constexpr int ForeignCurrency = 88;           // 使用外币核算
inline constexpr int WorkLog = 95;                   // 记录操作日志
} // namespace SetOption

namespace SetState {

// Reads the whole state in one call; errors of the server propagate and leave the state as
// it was.
void Refresh();
// Refresh, but a failure only leaves the state as it was (and is logged).
void TryRefresh();
// Drops what was read: another set or server is connected; the next question reads anew.
void Forget();

// A parameter by its name (letter case and trailing blanks aside); empty when never
// written. Numbers and switches read by the server's rule (ParameterText.h).
QString Text(const QString &name);
int Number(const QString &name);
bool On(const QString &name);
// An option 1..100 is on when the server says so; any other number is off.
bool Option(int number);
// Writes the parameter through the server and keeps the new value; true when stored.
bool Write(const QString &name, const QString &value, const QString &description = QString());

bool BooksOpened();             // INIOVER
int CurrentPeriod();            // period
QString CurrentPeriodText();    // period as stored
int OpenPeriod();               // OpenPeriod: the period the books were opened in
QString StartDate();            // INIDATE, "YYYY-MM-DD" once the books are opened
QString LastPeriodClosedText(); // CheckOut12 as stored
int VoucherTypeGroup();         // vtGroupNo: the scheme of voucher types
QString CompanyName();          // CO_LongName
bool TradingApart();            // JXCAndCW: the trading books run apart from the ledger
bool FixedAssetsApart();        // FixAndCW: the fixed assets run apart from the ledger
int Industry();                 // AccountVocation: the chart's industry
QString TaxThresholdText();     // TaxInitTotal: where income tax begins
QString CashierStartedText();   // RPInitOver
int CashierOpenMonth();         // RPOpenMonth
QString CashierOpenMonthText(); // RPOpenMonth as stored
QString CashierSettleDate();    // RPSettleDate

} // namespace SetState
