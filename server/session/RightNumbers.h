#pragma once
// The rights the server checks, by what they guard: one name per window or list whose right
// the client asks for, so that an operation, a procedure and the policy of client SQL on a
// table all name the same number. Register an operation or procedure with its right
// (`.right = rights::kUnits`), or call Session::requireRight when the right depends on what
// is asked.

#include <QString>
#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

namespace server::rights {

inline constexpr int kOptions = 216;            // 系统配置
inline constexpr int kWorkLog = 224;            // 系统日志: reading and clearing the operation log
inline constexpr int kUnits = 313;              // 往来单位
inline constexpr int kEmployees = 315;          // 职员
inline constexpr int kDepartments = 317;        // 部门
inline constexpr int kAreas = 318;              // 地区
inline constexpr int kSubjects = 319;           // 会计科目
inline constexpr int kSummaries = 320;          // 凭证摘要
inline constexpr int kSettlementModes = 340;    // 结算方式
inline constexpr int kProjects = 341;           // 项目
inline constexpr int kCurrencies = 342;         // 外币资料
inline constexpr int kCustomItems = 343;        // 自定义项目
inline constexpr int kOwnVouchersOnly = 418;    // sees only the vouchers he made himself

// Statements.
inline constexpr int kComputeStatement = 152;   // 计算: saves the computed report
inline constexpr int kSaveFormulas = 156;       // 保存公式
inline constexpr int kAuditStatement = 157;     // 审核 and 锁定公式
inline constexpr int kDeleteReport = 291;       // deletes a report type or saved report
inline constexpr int kBalanceSheet = 212;       // 资产负债表
inline constexpr int kProfitStatement = 213;    // 利润表
inline constexpr int kProfitDistribution = 214; // 利润分配表
inline constexpr int kCashFlowStatement = 215;  // 现金流量表
inline constexpr int kCustomReports = 244;      // 自定义报表, also its report types

// The cashier.
inline constexpr int kCashierOpenMonth = 401;   // 设置启用月份
inline constexpr int kBankOpenings = 402;       // 银行期初录入
inline constexpr int kCashierStart = 403;       // 出纳账启用: start and stop
inline constexpr int kCashJournal = 404;        // 现金日记账录入
inline constexpr int kBankJournal = 405;        // 银行日记账录入
inline constexpr int kBankStatement = 406;      // 银行对账单
inline constexpr int kLedgerCheck = 407;        // 会计对账: reads the journals' balances
inline constexpr int kCashierClose = 411;       // 出纳轧账 and its reversal
inline constexpr int kCashOpenings = 413;       // 现金期初录入

// Payroll.
inline constexpr int kBaseWages = 170;          // 基本工资录入
inline constexpr int kWageItems = 481;          // 工资项目 and 核算方法
inline constexpr int kIncomeTax = 482;          // 个人所得税: the taxable flags and the brackets
inline constexpr int kPieceWages = 171;         // 计件数据录入
inline constexpr int kWorkClasses = 180;        // 计件工种
inline constexpr int kWorkProcedures = 480;     // 计件工序
inline constexpr int kWorkOrderTemplates = 483; // 计件工资模板

// The right that guards writing a master-data table (its list's right), by the table's
// name as client SQL names it (case-blind); nothing for a table that is not master data.
std::optional<int> listRightOfTable(const QString &table);
// Every table listRightOfTable knows, upper-case.
QStringList masterDataTables();

// The statement and payroll tables that client SQL writes, upper-case, each with the rights
// of the commands that write it: an operator holding none of them may not write the table.
QList<std::pair<QString, QList<int>>> commandTableWriters();

} // namespace server::rights
