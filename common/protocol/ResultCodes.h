#pragma once
// The result codes that stored procedures and operations answer, named once for the server
// that returns them and the client that turns them into messages. The values travel on the
// wire and never change; where one value means different things for different operations,
// each meaning has a name of its own.

namespace resultcode {

// The shared table: the client shows each failure's message (CheckResultCode).
inline constexpr int kDone = 0;
inline constexpr int kNotFound = -1;              // 数据库未能查询到符合条件的记录！
inline constexpr int kFailed = -2;                // 数据库操作失败，或查询不到相应的数据！
inline constexpr int kPaymentsUnequal = -8;       // 收付款金额不等！
inline constexpr int kPeriodNotOpened = -11;      // 本期还没有开账！
inline constexpr int kBeforeMonthClose = -12;     // 不能在月结存日期之前进行结转损益！
inline constexpr int kSubjectWriteFailed = -43;   // 写入会计科目库失败！
inline constexpr int kOperationFailed = -101;     // 数据库操作失败，或查询不到相应的数据！
inline constexpr int kNoSuchRow = -102;           // 数据库未能查询到符合条件的记录！
inline constexpr int kWriteFailed = -103;         // 数据库写入数据失败，请再试一次！
inline constexpr int kBillsPosted = -104;         // 已经有单据过账，不能进行修改！
inline constexpr int kBooksOpened = -105;         // 已经开账，不能进行修改！
inline constexpr int kExists = -106;              // 添加时数据已存在
inline constexpr int kMissing = -107;             // 删除时数据不存在
inline constexpr int kQuietSuccess = -108;        // succeeds without a message
inline constexpr int kRebuildFailed = -109;
inline constexpr int kUnfinishedVoucher = -110;
inline constexpr int kReceivablesFailed = -111;
inline constexpr int kNotMaker = -112;
inline constexpr int kMakerAudits = -113;         // 审核与制单不能为同一人！
inline constexpr int kNotAuditor = -114;          // 反审核一张凭证时必须为同一人！
inline constexpr int kNotAudited = -115;          // 记账时凭证还未审核
inline constexpr int kPostedUnaudit = -116;       // 反审核时凭证已记账
inline constexpr int kHasBalance = -117;          // 会计科目有期初或当前的余额，不能添加或分类
inline constexpr int kSystemSubject = -118;
inline constexpr int kParentUsed = -119;          // 对应的基本信息已经过账，不能添加或分类
inline constexpr int kGoodsInStock = -120;
inline constexpr int kUnitHasBalance = -121;
inline constexpr int kStoreHasGoods = -122;
inline constexpr int kUnposted = -123;            // 发现未记账凭证
inline constexpr int kCarriedAlready = -124;      // 本期已经进行过结转损益！
inline constexpr int kProfitLeft = -125;          // 损益类科目余额不为0
inline constexpr int kPostedInPeriod = -126;      // 本月有已记账凭证，不能反结账
inline constexpr int kNotOpened = -127;           // 还未开账，不能结账和反结账！
inline constexpr int kFirstPeriod = -128;         // 在本年的一月份，不能反结账！
inline constexpr int kNoEarlierVouchers = -129;
inline constexpr int kQuietFailure = -130;        // fails without a message
inline constexpr int kNoVouchers = -131;          // 没有查询到符合条件的凭证
inline constexpr int kGoodsGone = -132;
inline constexpr int kUnitGone = -133;
inline constexpr int kSubjectGone = -134;         // 科目已经删除或分类！
inline constexpr int kStoreGone = -135;
inline constexpr int kNoSubjectRight = -136;      // 你的权限不能查阅此类科目的明细！
inline constexpr int kUnbalanced = -137;          // 凭证的借贷方不平，不能进行审核！
inline constexpr int kCapitalUnbalanced = -138;
inline constexpr int kPostedNoUnaudit = -139;
inline constexpr int kCostMethodFixed = -140;
inline constexpr int kOneSide = -161;             // 凭证中不能借贷方都为0或都不为0！
inline constexpr int kYearUnposted = -162;        // 年结存时有未记账凭证！
inline constexpr int kYearProfitLeft = -163;      // 年结存时有损益类科目余额不为0！
inline constexpr int kNeedsCashier = -164;
inline constexpr int kCarryNotOpened = -165;      // 还未进行开账，不能结转损益！
inline constexpr int kNotParent = -166;           // 多栏账的科目必须选择类科目
inline constexpr int kBeforeOpening = -167;       // 反结账不能超出开账期号！
inline constexpr int kNothingToCarry = -168;      // 没有损益发生，不能进行结转损益！
inline constexpr int kWrongPeriod = -169;         // 只能对当月的凭证进行记账！
inline constexpr int kOpeningProfit = -170;
inline constexpr int kOpeningUnequal = -171;
inline constexpr int kVipAddFailed = -172;
inline constexpr int kVipEditFailed = -173;
inline constexpr int kVipDeleteFailed = -174;
inline constexpr int kCashierYearFailed = -175;
inline constexpr int kFixedAssetYearFailed = -176;
inline constexpr int kClassSubject = -177;        // 科目已经分类，不能进行取数！
inline constexpr int kErrorMarked = -178;
inline constexpr int kYearEnd = -179;             // 已经到了本年年末，请进行年结存
inline constexpr int kSqlTooLong = -180;
inline constexpr int kAlreadyAudited = -181;
inline constexpr int kNoUnit = -182;              // a receivable or payable line without its unit
inline constexpr int kNoDepartmentSubject = -183;
inline constexpr int kNoDepartment = -184;
inline constexpr int kNoSupplier = -185;
inline constexpr int kNoEmployee = -186;
inline constexpr int kNoCustomer = -187;
inline constexpr int kBadDate = -188;
inline constexpr int kNoQuantity = -189;
inline constexpr int kNoSettlement = -190;
inline constexpr int kReversedUnaudit = -200;     // 被红冲凭证的不能进行反审核操作！
inline constexpr int kReversedUnpost = -201;      // 被红冲凭证的不能进行反记账操作！
// What the database engine refused in a procedure's or operation's own writes, alike on
// both engines (DbError::refusalCode).
inline constexpr int kRowExists = -250;           // 添加时数据已存在 (a unique key)
inline constexpr int kReferenceBroken = -251;     // a row referred to is missing, or still referred to
inline constexpr int kRequiredEmpty = -252;       // a value that may not be empty is
inline constexpr int kRuleBroken = -253;          // a value outside its column's rule
inline constexpr int kValueTooLong = -254;        // a value past its column's length
inline constexpr int kPatternRefused = -255;      // a LIKE pattern too long or too complex to run
inline constexpr int kDataBusy = -256;            // another writer held the rows past the wait

// A stored procedure's work is kept when its code is not negative, or is kQuietSuccess.
inline constexpr bool procedureSucceeded(int code)
{
    return code >= 0 || code == kQuietSuccess;
}

// The server's own codes: those of one operation or family of operations, shown by its
// window rather than the shared table.
inline constexpr int kRefused = -1;               // refused; the message text says why
inline constexpr int kRefusedWithReason = -101;   // refused; @ErrorMessage says why
inline constexpr int kNumberTaken = -106;         // the voucher number is in use
inline constexpr int kAudited = -101;             // 已审核，不能删除/修改
inline constexpr int kExchangeDue = -191;         // 外币科目有汇兑差额，汇兑损益还未做
inline constexpr int kCashierOpenInPeriod = -192; // 出纳还未轧账到本期期末
inline constexpr int kDepreciationDue = -193;     // 本期固定资产还未计提折旧
inline constexpr int kPayrollUnallocated = -194;  // 本期工资还未分配
inline constexpr int kSchemeExists = -200;        // a multi-column scheme of that name exists
inline constexpr int kCashFlowSplit = -127;       // the split does not fit the voucher
inline constexpr int kNoCashFlowRows = -100;      // a split asked for no rows
inline constexpr int kCardWriteFailed = -100;     // 数据写入错误！ / 从数据库删数据错误！
inline constexpr int kPackageMissing = -100;      // no maintenance package of that name
inline constexpr int kPackageFailed = -104;       // the maintenance package failed
inline constexpr int kPackageRegistry = -101;     // SQL Server 注册表错误！ (older servers)
inline constexpr int kServerMismatch = -201;      // a server that does not serve this product
inline constexpr int kMaintenanceFailed = -1;     // a check found problems, or the log stays busy
inline constexpr int kNoIndustry = -2;            // an industry index outside the list
inline constexpr int kBatchNoRows = -2;           // a client SQL batch whose answer holds no rows
inline constexpr int kNoSummaries = -100;         // no summaries of the kind (older servers)

// Statements: definitions and saved reports (PrepareStatementRows, SaveStatementHeader,
// the preparations and computations), formula locks and audits, check formulas, analysis.
inline constexpr int kStatementNoRows = -100;          // nothing stored or prepared
inline constexpr int kStatementBadArgument = -2;       // a kind, month or key outside its range
inline constexpr int kStatementNotSaved = -1;          // the batch could not become the key's rows
inline constexpr int kStatementNoSuchReport = -1;      // no definition or saved report of that key
inline constexpr int kStatementHeldByOther = -100;     // another operator holds the lock or the audit
inline constexpr int kStatementReportGone = -100;      // the saved report to update is no longer there
inline constexpr int kStatementCheckRefused = -1;      // a check or rounding formula set not saved
inline constexpr int kAnalysisReportMissing = -1;      // an analysis item names no statement
inline constexpr int kAnalysisItemMissing = -2;        // an analysis item names no cell

// Cash-flow items (SaveCashFlowItem, DeleteCashFlowItem), their preparation
// (PrepareCashFlowItems, PrepareCashFlowVouchers, PrepareCashFlowAssignment) and a voucher's
// cash-flow lock (LockCashFlowVoucher).
inline constexpr int kCashFlowOpeningRefused = -1;     // an opening amount not taken
inline constexpr int kCashFlowItemRefused = -101;      // 保存失败
inline constexpr int kCashFlowCodeTaken = -102;        // 编码重复
inline constexpr int kCashFlowNoParent = -103;         // 上级编码不存在
inline constexpr int kCashFlowParentInUse = -104;      // 上级项目已经使用
inline constexpr int kCashFlowItemNotDeleted = -1;     // a parent, or no such item
inline constexpr int kCashFlowItemInUse = -102;        // named by a split or an opening amount
inline constexpr int kCashFlowItemUsed = -100;         // the same, as older servers answered it
inline constexpr int kCashFlowFailed = -1;             // a preparation failed (a bad span)
inline constexpr int kCashFlowNoRows = -100;           // a preparation found nothing
inline constexpr int kCashFlowUnlocked = 0;
inline constexpr int kCashFlowLockTaken = 1;
inline constexpr int kCashFlowNoVoucher = -1;          // no such finished voucher to lock
inline constexpr int kCashFlowHeldOnUnlock = -100;     // another operator holds the lock
inline constexpr int kCashFlowHeldOnLock = -101;       // another operator holds the lock
inline constexpr int kCashFlowLockedAlready = -102;    // the operator holds it already

// Closing the year (beside kNotOpened, kYearUnposted, kYearProfitLeft of the shared table).
inline constexpr int kYearNotEnded = -2;          // the year's last period is not closed yet
inline constexpr int kArchiveYear = -2;           // an archive: its year was closed before
inline constexpr int kYearBackupFailed = -103;    // the year's own backup could not be written

// Reversing a posted voucher with a red one (AAAABIL), beside kCashFlowSplit.
inline constexpr int kReverseBusinessVoucher = -100;   // 进销存业务单据请在相应单据处红冲！
inline constexpr int kReverseBeforePeriod = -114;      // 这张凭证的日期小于本月的起始日期
inline constexpr int kAlreadyReversal = -116;          // 这张凭证已经是红冲凭证
inline constexpr int kReverseOutsideYear = -129;       // 凭证期号不在本年内
inline constexpr int kReverseYearClosed = -173;        // 12月已经期末结账，不能再进行红冲！
inline constexpr int kCashFlowLocked = -100;           // the voucher's cash-flow split is locked
inline constexpr int kReverseDepreciation = -131;      // 固定资产折旧凭证不能红冲！
// What older servers answered besides, and the client still tells.
inline constexpr int kReverseStockShort = -1;          // 库存数量不够
inline constexpr int kReverseFailed = -9;              // 数据库操作错误
inline constexpr int kReverseGoodsGone = -110;         // 商品已经分类或删除
inline constexpr int kReverseMerged = -117;            // 该单据的凭证已经合并
inline constexpr int kReverseAssetAddition = -130;     // 固定资产增加凭证不能红冲！
inline constexpr int kReverseAssetChange = -132;       // 固定资产减值或变更凭证不能红冲！
inline constexpr int kReverseExchangeDone = -188;      // 本期已经进行过汇兑损益

// Deleting a voucher that another record made (beside kAudited, kCashFlowSplit, kGoodsGone,
// kUnitGone and the fixed assets' own).
inline constexpr int kDeleteBillVoucher = -112;        // 这张凭证对应有单据
inline constexpr int kDeleteMergedVoucher = -123;      // 业务单据合并生成的凭证

// Currencies and their rates; the message says which check refused.
inline constexpr int kCurrencyInvalid = -1;       // a name, symbol, rate or year it does not take
inline constexpr int kCurrencyNameTaken = -2;
inline constexpr int kCurrencyGone = -3;          // the currency or rate row no longer exists
inline constexpr int kCurrencyInUse = -4;         // a subject keeps its accounts in it
inline constexpr int kCurrencyExchanged = -5;     // an exchange run used it
inline constexpr int kCurrencyBadMode = -9;

// The login stage.
inline constexpr int kUnknownProduct = -1;
inline constexpr int kSetNotRegistered = -1;
inline constexpr int kNoAccountSets = -2;
inline constexpr int kTicketRefused = -1;
// CheckClientVersion: its value, and with kVersionMismatch its result.
inline constexpr int kVersionAccepted = 0;
inline constexpr int kVersionMismatch = 1;        // the server serves another version of the client
inline constexpr int kNewerClientHeld = 1;        // ... and holds the newer one for the update

// Groups of operators.
inline constexpr int kBadGroupArgument = -1;
inline constexpr int kExclusivePair = -2;
inline constexpr int kGroupHasMembers = -2;
inline constexpr int kNoSuchGroup = -3;
inline constexpr int kSystemGroup = -4;

// Operators.
inline constexpr int kNoSuchOperator = -1;        // no such operator, or no employee to add
inline constexpr int kAlreadyOperator = -2;       // the employee already is an operator
inline constexpr int kSupervisorStays = -3;       // the accounting supervisor cannot be removed
inline constexpr int kNotForAdministrator = -4;   // not for the administrator
inline constexpr int kRightsDiffer = -5;          // the rights sent are not his groups' union
inline constexpr int kBadPassword = -6;           // a password that cannot be set
inline constexpr int kOwnPassword = -7;           // his own password: with the old one

// The account-set registry and backups.
inline constexpr int kAccountSetFailed = -1;
inline constexpr int kWrongCredential = -2;
inline constexpr int kBadAccountSetName = -3;
inline constexpr int kAccountSetInUse = -4;
inline constexpr int kBackupExists = -1;
inline constexpr int kBackupDeleteFailed = -1;

// A restore. A file this server did not sign (kUnsignedBackup, kForeignBackup) is restored
// only when the server administrator confirms it with his credential
// (RestoreAccountSetConfirmed); a wrong one answers kWrongAdministrator. A file changed
// after this server signed it is never restored.
inline constexpr int kBackupMissing = -1;
inline constexpr int kSetNameTaken = -2;
inline constexpr int kUnsignedBackup = -3;
inline constexpr int kForeignBackup = -4;
inline constexpr int kAlteredBackup = -5;
inline constexpr int kWrongAdministrator = -6;
inline constexpr int kSetInUse = 3101;

// Opening the books.
inline constexpr int kOpeningFailed = -1;         // 操作数据库失败，请稍后重试！
inline constexpr int kAlreadyOpen = -2;           // 系统已经开账，可以作账了，不能再开账！
inline constexpr int kPostedVouchers = -3;        // 已经有过账凭证，不能回到期初！
inline constexpr int kOpeningUnbalanced = -4;     // 账务数据借贷不平，不能开账！
inline constexpr int kIncomeBalance = -5;         // 期初有收入支出类余额，不能开账！
inline constexpr int kNoRate = -6;                // 还有外币科目没有设置汇率，不能开账！
inline constexpr int kVouchersBeforeOpening = -7; // 已有凭证在开账期间以前，不能从该期间开账！
inline constexpr int kFixedAssetCost = -103;      // 期初固定资产原值业务与账务不等
inline constexpr int kFixedAssetDepreciation = -104;  // 期初固定资产累计折旧业务与账务不等
// What older servers answered besides, and the client still tells.
inline constexpr int kOpeningStock = -101;        // 期初库存商品业务与账务不等
inline constexpr int kOpeningGoodsSent = -102;    // 期初发出商品业务与账务不等
inline constexpr int kOpeningConsigned = -105;    // 期初委托商品业务与账务不等
inline constexpr int kOpeningHeldInTrust = -106;  // 期初受托商品业务与账务不等
inline constexpr int kOpeningReceivables = -201;  // 期初应收账款业务与账务不等
inline constexpr int kOpeningPayables = -202;     // 期初应付账款业务与账务不等
inline constexpr int kOpeningOtherReceivables = -203; // 期初其他应收业务账款与账务不等
inline constexpr int kOpeningOtherPayables = -204;    // 期初其他应付业务账款与账务不等

// The cashier: its life cycle (SetCashierOpenMonth, StartCashier, StopCashier, CloseCashier)
// and its journal entries (AAAABJP, DailyAccountRequest, AAAABJM).
inline constexpr int kCashierNotStarted = -1;     // 出纳还未启用
inline constexpr int kCashierStarted = -2;        // 出纳已经启用
inline constexpr int kCashierNoOpenMonth = -3;    // 未选择初始启用月份
inline constexpr int kCashierBadMonth = -4;       // a month outside 1..12 or before the books' first period
inline constexpr int kCashierBadDate = -5;        // a date that is no date, or outside the year
inline constexpr int kCashierBeforeStart = -6;    // 轧账月份不能小于出纳启用月份
inline constexpr int kCashierBeforeClose = -7;    // 轧账日期不能小于上次轧账日期
inline constexpr int kCashierHasData = -8;        // 反启用，必须是在没有录入出纳日常数据的情况下使用
inline constexpr int kBooksNotOpened = -9;        // 系统还未开账
inline constexpr int kCashierAfterPeriod = -10;   // 轧账日期不能大于当前会计期间的结束日期
inline constexpr int kJournalSubjectGone = -101;  // 科目已经被其他用户删除 (also AAAABJM)
inline constexpr int kJournalSubjectClass = -102; // 科目已经被其他用户分类
inline constexpr int kJournalHandlerGone = -103;  // 职员已经被其他用户删除
inline constexpr int kJournalHandlerClass = -104; // 职员已经被其他用户分类
inline constexpr int kJournalSerialTaken = -105;  // 当日序号重复
inline constexpr int kJournalReconciled = -106;   // 不能删除已勾兑单据 (DailyAccountRequest)
inline constexpr int kJournalBookSubjectGone = -106; // the journal's own cash or bank subject deleted (an older server's save)
inline constexpr int kJournalClosed = -107;       // 已经轧账
inline constexpr int kJournalRefused = -110;      // refused; @ErrorMessage says why (a rule or a right)
inline constexpr int kChequeNumberTaken = 2;      // BuyCheques: the bank has that number already

// Cards of basic information.
inline constexpr int kCardFailed = -1;            // 数据库操作失败！
inline constexpr int kCardStillOwed = -2;         // 此记录还有应收应付 / 应付款
inline constexpr int kCardNoParent = -3;          // 父亲ID号不存在！
inline constexpr int kCardSameRecord = -4;        // 数据库中已经有相同的记录！
inline constexpr int kCardSameBarcode = -5;       // 商品条码相同！ (goods)
inline constexpr int kCardBooksOpened = -5;       // 已经完成开账，不能修改应收应付！ (units)
inline constexpr int kCardPosted = -8;            // 此记录已经过账，不能再分类！
inline constexpr int kCardClash = -9;             // 此记录的编号和全名与其它记录相同……
inline constexpr int kCardIsOperator = -10;       // 该职员已经是系统的操作人员，不能做分类处理！

// The list of basic information.
inline constexpr int kListFailed = -1;            // 数据库删除失败！ / 数据库检查失败！
inline constexpr int kListHasFigures = -2;        // balances, receivables, staff, related rows
inline constexpr int kListSystemSubject = -3;     // a system subject or one of the default subjects
inline constexpr int kListNode = -4;              // has members
inline constexpr int kListUsed = -5;              // used by the business (postings and the other subsystems' checks)
inline constexpr int kListOperator = -6;          // the employee is an operator
inline constexpr int kListBusinessSubject = -7;   // 此会计科目为业务对应科目
inline constexpr int kListChartClass = -111;      // the classes of the chart stay
inline constexpr int kListOpeningRows = -112;     // auxiliary opening rows
inline constexpr int kListBusinessSubjectFailed = -113; // the record's business subject not deleted

} // namespace resultcode

// The payroll (server/payroll/): the salary sheet, its allocation and payment, the wage items,
// base wages, the income tax and the piece wages. The client compares them by these names.
namespace payrollcode {

inline constexpr int kDone = 0;
inline constexpr int kNoRows = -100;
inline constexpr int kBadMonth = -11;       // no period begins on that day
inline constexpr int kClosed = -169;        // the period is closed
inline constexpr int kBadValue = -2;        // a value or an employee the sheet cannot hold
inline constexpr int kAllocated = -310;     // the month's wages are allocated
inline constexpr int kNotSaved = -311;      // the month's sheet was never saved
inline constexpr int kTotalsDiffer = -312;  // the saved total no longer matches the data
inline constexpr int kUnbalanced = -313;    // the allocation's sides differ
inline constexpr int kOverpaid = -314;      // more than is owed
inline constexpr int kNothingOwed = -315;   // nothing owed, or less than nothing
inline constexpr int kNoHandler = -316;     // no handler, or no such employee
inline constexpr int kNoSubject = -317;     // a subject missing or not a live leaf
inline constexpr int kPaidAlready = -318;   // payments stand on the allocation
inline constexpr int kNothingToUndo = -319;
inline constexpr int kVoucherFixed = -320;  // the voucher is audited or posted
inline constexpr int kVoucherRefused = -321; // the ledger refused the voucher (with its reason)
inline constexpr int kAllocationVoucher = -322; // the ledger does not delete an allocation voucher
inline constexpr int kPaymentVoucher = -323;    // nor a payment voucher
inline constexpr int kNoAuxItem = -324;     // an auxiliary item (unit, employee, department, project) is gone

// Wage items (AAAABLM, AAAABLF) and base wages (SaveBaseWage).
inline constexpr int kItemRefused = -2;     // a bad name, type, state or subject
inline constexpr int kItemInUse = -104;     // saved months hold amounts of the item
inline constexpr int kItemExists = -106;    // another item has the name
inline constexpr int kItemMissing = -107;   // no such item
inline constexpr int kBaseWageRefused = -2; // a wage that is no amount or below zero, a flag other than 0 and 1
inline constexpr int kNoEmployee = -107;    // no such employee (or a department row, or deleted)

// The piece-wage windows know one failure; any other result reads as success.
inline constexpr int kPieceFailed = -1;
inline constexpr int kPieceNoRows = -100;
inline constexpr int kPieceInUse = -100;    // a class or procedure that is still used
inline constexpr int kSameProcedureName = -2; // the class has a procedure of that name

} // namespace payrollcode

// The fixed assets (server/fixedassets/): their procedures and operations; each operation's
// meanings have names of their own.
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
