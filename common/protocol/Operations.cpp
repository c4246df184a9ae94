#include "Operations.h"

#include <QHash>

namespace wire {

namespace {

// Argument shorthands for the table below.
constexpr Argument integer(const char *name) { return {name, ArgumentType::Integer}; }
constexpr Argument text(const char *name) { return {name, ArgumentType::Text}; }
constexpr Argument date(const char *name) { return {name, ArgumentType::Date}; }
constexpr Argument variant(const char *name) { return {name, ArgumentType::Variant}; }
constexpr Argument ref(Argument a) { return {a.name, a.type, Passing::ByRef}; }
// The by-reference integer that carries the operation's result code.
constexpr Argument result(const char *name = "Result") { return {name, ArgumentType::Integer, Passing::Result}; }

// The client's numbers; operations that it calls without a fixed number got free
// numbers of ours (listed last, and in protocol/README.md). An entry is
// {name, number, arguments in call order, optional trailing arguments}.
const QList<OperationInfo> kOperations = {
    {"UpgradeDatabase", 1040,
     {text("ProductCode"), text("Folder"), text("Package"), text("Kind"), result(), ref(variant("Message"))}},
    {"DeleteAccountSet", 1055, {text("Login"), text("Password"), integer("SetID"), result()}},
    {"ListBackupFiles", 1082, {text("ProductCode"), text("Folder"), ref(variant("List"))}},
    {"CreateAccountSet", 1208,
     {text("ProductCode"), text("Login"), text("Password"), text("DBName"), text("Caption"), text("ProductCode2"),
      result()}},
    {"BackupAccountSet", 1216, {text("ProductCode"), text("DBName"), text("FileName"), text("Kind"), result()}},
    {"RestoreAccountSet", 1217,
     {text("ProductCode"), text("DBName"), text("FilePath"), text("Caption"), text("Kind"), result()}},
    {"RunAdminSql", 1225, {text("Sql"), variant("Flag"), result()}},
    {"GetServerFolder", 1226, {integer("Kind"), ref(variant("Folder"))}},
    {"WorkLogRequest", 1324,
     {text("OperatorID"), text("Company"), text("Mode"), text("ComputerName"), text("ComputerIP"), text("WorkingDate"),
      text("Module"), text("Event"), text("Content"), text("Empty1"), text("Empty2"), result()}},
    {"PrepareMonthBalances", 3075, {integer("Month"), result()}},
    {"DeleteVoucher", 5000, {integer("StoredID"), integer("NewID"), ref(text("Message"))}},
    {"SaveVoucherHead", 5002,
     {variant("Zero1"), variant("Date"), variant("Zero2"), integer("OriginVchcode"), integer("KindCode"),
      variant("Remark"), integer("CountType"), integer("Number"), variant("Flag1"), variant("Flag2"),
      variant("Period"), variant("Empty1"), variant("Empty2"), variant("OperatorID"), variant("Three"),
      integer("Attachments"), variant("Empty3"), variant("Empty4")}},
    {"FinishVoucher", 5003, {integer("BillID"), integer("Zero1"), integer("Zero2"), ref(text("Message"))}},
    {"RenumberVouchers", 5004, {integer("Mode"), result()}},
    {"PrepareBalanceData", 5005, {text("KindLetter"), integer("Month"), result()}},
    {"SaveAccountSetConfig", 5007,
     {variant("Kind"), variant("Action"), integer("Mode"), text("Empty1"), text("Empty2"), text("Empty3"), result()}},
    {"DeleteCashFlowItem", 5008, {integer("ID"), result()}},
    {"DeleteSummaries", 5010, {integer("ID"), integer("KindID"), variant("Mode"), result()}},
    {"OpenQuery", 5011, {text("Sql"), result()}},
    {"ExecSql", 5012, {text("Sql"), result()}},
    {"PrepareBasicInfoPick", 5014,
     {text("Kind"), text("ParentID"), integer("UnitOption"), result(), text("OperatorID")}},
    {"PrepareBasicInfoMatch", 5015,
     {text("Key"), text("MatchMode"), text("Filter"), text("RootParent"), result(), text("OperatorID")}},
    {"LocateVoucher", 5016,
     {integer("KindCode"), integer("Direction"), variant("Key"), variant("OperatorOrType"), ref(integer("FoundID")),
      ref(integer("Unused"))}},
    {"GetNextVoucherNumber", 5018,
     {integer("Mode"), integer("KindCode"), variant("DateOrID"), variant("Key"), integer("CountType"),
      ref(text("Answer"))}},
    {"CashFlowAssignmentRows", 5019,
     {integer("Mode"), variant("Date"), integer("BillID"), integer("ItemID"), variant("Inflow"), variant("Outflow"),
      integer("Zero"), result()}},
    {"SaveCashFlowItem", 5020,
     {integer("ID"), text("ParentCode"), text("Code"), text("Name"), text("Direction"), variant("Debit"),
      variant("Credit"), integer("Month"), integer("Kind"), result()}},
    {"SaveRegion", 5021,
     {variant("Modify"), variant("ID"), variant("FullName"), variant("Code"), variant("Memo"), variant("PinYin"),
      result()}},
    {"SaveUnit", 5023,
     {variant("Modify"), variant("ID"), variant("TableCode"), variant("FullName"), variant("ShortName"),
      variant("Code"), variant("Telephone"), variant("Address"), variant("PostalCode"), variant("Linkman"),
      variant("TaxNumber"), variant("Bank"), variant("Reserved1"), variant("Reserved2"), variant("Memo"),
      variant("PinYin"), variant("UnitType"), variant("AreaID"), variant("Fax"), variant("PriceCode"),
      variant("Reserved3"), result()}},
    {"ReconcileEntry", 5024, {integer("NegatedSerial"), integer("GroupNo"), text("TableMark"), result()}},
    {"OperatorRequest", 5025, {integer("Mode"), text("OperatorID"), text("Rights"), text("Password"), result()}},
    {"SaveEmployee", 5026,
     {variant("Modify"), variant("ID"), variant("TableCode"), variant("FullName"), variant("Code"),
      variant("DepartmentID"), variant("Telephone"), variant("Address"), variant("Memo"), variant("PinYin"),
      variant("Birthday"), variant("CreditLimit"), result()}},
    {"SaveSummaries", 5027,
     {integer("ID"), integer("KindID"), variant("Text"), variant("PinYin"), variant("UserCode"), variant("Mode"),
      result()}},
    {"LockCashFlowVoucher", 5028, {integer("BillID"), text("OperatorID"), integer("Lock"), result()}},
    {"CloseAccountingPeriod", 5029, {variant("Operation"), result()}},
    // Ours alone: what the period close warns of (journals against the books, drafts).
    {"PreparePeriodCloseNotes", 9241, {ref(variant("Notes")), result()}},
    {"PrepareSubjectSummary", 5030,
     {variant("OperatorID"), integer("ZeroFilter"), integer("PeriodNo"), integer("VoucherTypeId"), text("DebitIds"),
      text("CreditIds"), integer("Logic"), integer("DebitCondition"), integer("CreditCondition"), text("MakerId"),
      integer("SubjectLevel"), integer("RangeKind"), text("RangeFirst"), text("RangeLast"), integer("PostState"),
      result()}},
    {"PrepareCashFlowItems", 5031, {integer("Mode"), result()}},
    {"PrepareCashFlowAmounts", 5032, {text("FirstDay"), text("LastDay"), result()}},
    {"PrepareCashFlowAssignment", 5033, {integer("BillID"), result()}},
    {"PrepareVoucherCashFlow", 5033, {integer("BillID"), result()}},
    {"PrepareCashFlowVouchers", 5034, {text("FromDate"), text("ToDate"), integer("IncludeComplete"), result()}},
    {"PrepareStatementRows", 5035, {integer("Key"), result()}},
    {"AddSubject", 5036, {text("Kind"), text("ClassID"), text("OperatorID"), result()}},
    {"PrepareVoucherLines", 5038, {integer("BillID")}},
    {"PrepareVoucherHead", 5039, {integer("BillID")}},
    {"PrepareSubjectReconciliationRows", 5040, {text("SubjectID"), text("FirstDate"), text("LastDate")}},
    {"PrepareGraphCompare", 5041, {text("SubjectID"), result()}},
    {"PrepareOperatorList", 5042, {result()}},
    {"SetVoucherState", 5045,
     {variant("Mode"), integer("BillID"), variant("FirstDate"), variant("LastDate"), variant("OperatorID"),
      variant("Flag"), result()}},
    {"PrepareBasicInfoByWhere", 5046, {text("Condition"), text("OperatorID"), result()}},
    {"PrepareStatementBalances", 5047, {integer("Month"), result()}},
    {"PrepareAuxPrintData", 5048, {text("Mode"), variant("OperatorID"), text("SubjectID"), result()}},
    {"PrepareBasicInfoList", 5049,
     {text("ParentOrCode"), text("LongName"), text("Text3"), text("Text4"), text("Extra"), text("Kind"),
      integer("Number"), result(), text("OperatorID")}},
    {"PrepareBasicInfoRecord", 5050, {text("Kind"), text("SelfID"), result()}},
    {"PrepareSummaries", 5051, {integer("Reserved"), integer("KindID"), variant("Text"), variant("Mode"), result()}},
    {"PrepareSubjectList", 5053, {text("Key"), integer("Number"), text("OperatorID"), result()}},
    {"SaveStatementHeader", 5055, {integer("Key"), integer("Batch"), result()}},
    {"OpenLedgerBooks", 5056, {integer("Mode"), result(), integer("Period"), text("WorkingDate")}, 2},
    {"PrepareAuxPrintRows", 5057,
     {text("Mode"), text("SubjectID"), variant("PrintNextPage"), variant("PrintNextTotal"),
      variant("PrintBeforePage"), variant("PrintBeforeTotal"), variant("PrintMonthNewPage"),
      variant("PrintAllYear"), integer("PageRowCount"), integer("PageCount"), result()}},
    {"CloseYear", 5058, {integer("Mode"), result()}},
    {"PostVouchers", 5059,
     {variant("Mode"), variant("OperatorID"), variant("Text1"), variant("Text2"), variant("Text3"),
      variant("Zero1"), variant("Zero2"), ref(integer("Count1")), ref(integer("Count2")), ref(integer("Count3")),
      ref(text("Message")), result()}},
    {"ReadSystemValue", 5060, {variant("Name"), ref(variant("Value"))}},
    {"WriteSystemValue", 5061, {variant("Name"), variant("Value"), variant("Description"), result()}},
    {"GetYearTotals", 5063, {integer("Mode"), variant("SubjectId"), ref(variant("Debit")), ref(variant("Credit"))}},
    {"PrepareCashBankDailyReport", 5064,
     {text("Mode"), text("FirstCode"), text("LastCode"), variant("FirstLevel"), variant("LastLevel"), text("ReportDate"),
      result()}},
    {"BankReconciliationRequest", 5066,
     {integer("Mode"), integer("State"), integer("Auto"), integer("DailyAcntID"), text("Date"), text("EndDate"), result()}},
    {"GetCashierBalance", 5067,
     {integer("Kind"), text("SubjectID"), text("Date"), ref(variant("Balance")), result()}},
    {"PrepareBankJournalRows", 5068, {integer("Kind"), text("SubjectIDs"), integer("WithChecked"), result()}},
    {"PrepareBankBalanceAdjust", 5069, {text("SubjectIDs"), text("EndDate"), result()}},
    {"GetInitialBankAdjust", 5070,
     {integer("Kind"), text("SubjectID"), ref(variant("First")), ref(variant("Second")), result()}},
    {"GetInitialBankBalance", 5071, {integer("Kind"), text("SubjectID"), ref(variant("Balance")), result()}},
    {"BillBookRequest", 5072,
     {text("Mode"), integer("ID"), text("TicketNo"), text("Unit"), variant("Amount"), text("Date"), text("Memo"),
      integer("Flag"), result()}},
    {"PrepareCashierLedgerCheck", 5073,
     {text("SubjectID"), text("StartDate"), text("EndDate"), integer("InState"), result()}},
    {"GetNextDailySerial", 5074, {integer("Kind"), text("Date"), result()}},
    {"PrepareDailyAccountEdit", 5075, {integer("Kind"), integer("ID"), result()}},
    {"StartCashier", 5076, {ref(variant("SubjectID")), result()}},
    {"BuyCheques", 5078,
     {text("BankName"), text("BuyTime"), text("ChequeNo"), text("Buyer"), integer("Kind"), text("BankID"), result()}},
    {"DailyAccountRequest", 5079,
     {integer("Kind"), integer("Action"), integer("ID"), variant("Field4"), variant("Field5"), variant("Field6"), variant("Field7"), variant("Field8"), variant("Field9"), variant("Field10"), variant("Field11"), variant("Field12"), variant("Field13"), variant("Field14"), variant("Field15"), variant("Field16"),
      ref(integer("Out1")), ref(integer("Out2")), result()}},
    {"ReverseDepreciation", 5080, {integer("Period"), result()}},
    {"DeleteFixedAssetBasicInfo", 5081, {integer("ID"), result()}},
    {"DeleteFixedAsset", 5082, {text("Kind"), integer("ID"), ref(variant("Message")), result()}},
    {"MakeFixedAssetVoucher", 5085,
     {text("Kind"), variant("Date"), variant("Number"), variant("OperatorID"), variant("SubjectID"), variant("Amount"),
      variant("Name"), variant("Figure1"), variant("Figure2"), variant("Figure3"), variant("DepartmentID"),
      ref(variant("Message")), result()}},
    {"SaveFixedAssetWorkload", 5086, {integer("ID"), variant("Workload"), variant("Period"), result()}},
    {"FixedAssetEquipmentRequest", 5087,
     {text("Operation"), integer("BillID"), text("Name"), text("Stand"), text("Unit"), variant("Quantity"), variant("Amount"),
      integer("UseDate"), text("Comment"), result()}},
    {"PrepareFixedAssetBasicInfo", 5088, {text("Kind"), result()}},
    {"PrepareFixedAssetList", 5089,
     {text("Kind"), integer("Period"), integer("FirstDate"), integer("LastDate"), result()}},
    {"PrepareFixedAssetWorkload", 5090, {variant("Period"), result()}},
    {"CancelFixedAssetEdit", 5093, {integer("Origin"), text("Kind"), result()}},
    {"CancelFixedAssetVoucher", 5094, {integer("Origin"), result()}},
    // Ours alone: whether the window may begin a change ("C"), an impairment ("D") or a
    // reduction ("R") of the asset in the current period, as its write judges it (0 yes, -1
    // no with the reason), in place of client SQL.
    {"CheckFixedAssetMove", 9250, {integer("AssetID"), text("Kind"), ref(variant("Message")), result()}},
    {"AddVoucherLine", 5095},
    {"AddVoucherHead", 5096},
    {"CommitVoucher", 5097},
    {"DeleteWorkClass", 5099, {integer("ID"), result()}},
    {"DeleteWorkProcedure", 5101, {integer("ID"), result()}},
    {"DeletePieceRate", 5102, {integer("ID"), result()}},
    {"SaveWorkClass", 5104,
     {integer("ID"), text("Empty"), text("Name"), text("Memo"), integer("Zero"), text("Mode"), result()}},
    {"SaveWorkProcedure", 5106,
     {integer("ID"), text("Since"), text("ClassName"), text("Name"), variant("Cost"), integer("Zero"), text("Mode"),
      result()}},
    {"SavePieceRate", 5107,
     {integer("ID"), text("PersonID"), text("Date"), integer("ProcedureID"), variant("Quantity"), text("Mode"), result()}},
    {"PreparePayrollInput", 5108, {integer("EmployeeID"), text("FirstDay"), text("LastDay"), result()}},
    {"PrepareWorkClasses", 5109, {result()}},
    {"PreparePayItems", 5110, {result()}},
    {"PrepareWorkProcedures", 5111, {result()}},
    {"PreparePieceRates", 5112, {text("Filter"), text("FirstDay"), text("LastDay"), result()}},
    {"GetPayrollTotal", 5113,
     {text("PersonID"), text("FirstDay"), text("LastDay"), ref(variant("Amount")), result()}},
    {"PrepareWorkOrderTemplateLines", 5114, {integer("ID"), text("Mode"), result()}},
    {"PrepareWorkOrderTemplates", 5115, {text("Mode"), result()}},
    {"SaveBaseWage", 5116, {integer("IndexID"), variant("Wage"), integer("Incumbency"), result()}},
    {"WritePayrollValue", 5117, {integer("EmployeeID"), integer("SalaryID"), text("Date"), variant("Amount"), result()}},
    {"SaveWorkOrderTemplateLine", 5118,
     {integer("IndexID"), integer("ID"), text("PersonID"), integer("ProcedureID"), variant("Quantity"), integer("Use"),
      text("Mode"), result()}},
    {"SaveWorkOrderTemplate", 5119,
     {integer("ID"), text("Name"), text("Code"), integer("Use"), text("Empty"), text("Mode"), result()}},
    // Numbers chosen for operations that the client calls without a fixed number.
    {"OpenProductSession", 5001, {text("ProductCode"), result()}},
    {"OpenAccountSet", 5006, {text("DBName"), result(), text("ClientVersion")}, 1},
    {"GetServerTime", 5009, {ref(date("Value"))}},
    {"CheckClientVersion", 5013, {text("ProductCode"), text("Version"), variant("FileDate"), result()}},
    {"OpenMasterQuery", 5017, {text("Text"), result()}},
    {"PrepareLoginUsers", 5022, {result()}},
    {"GetPhoneLoginSetting", 5037, {ref(integer("Setting")), ref(text("DBName"))}},
    {"CheckPhoneLogin", 5043,
     {text("Telephone"), ref(integer("Allowed")), ref(text("DBName")), ref(text("OperatorName"))}},
    {"GetBasicInfoText", 5044, {text("Kind"), text("What"), text("Id"), ref(text("Text")), result()}},
    {"GetSubjectFullNames", 5052,
     {text("SubjectId"), text("Empty1"), text("UnitId"), text("EmployeeId"), text("Empty2"), result()}},
    {"CustomPeriodRequest", 5054, {integer("Month"), text("StartDate"), text("EndDate"), text("Mode"), result()}},
    {"DeleteBasicInfo", 5062, {text("SelfID"), text("TableName"), result()}},
    {"ClassifyBasicInfo", 5065, {text("SelfID"), text("TableName"), result()}},
    // Ours alone: many units saved in one call (the import of a workbook); a code per unit.
    {"SaveUnits", 9160, {text("ParentID"), text("Units"), ref(variant("Results"))}},
    // Ours alone: a level of basic information with the list's fields only.
    {"PrepareBasicInfoLevel", 9170, {text("Kind"), text("ClassID"), text("Fields"), result()}},
    {"CheckVoucherAccess", 5077, {integer("BillID"), variant("OperatorID")}},
    // Ours alone: rebinds a new connection's session to the operator of a resume ticket.
    {"ResumeSession", 5120, {text("Ticket"), result()}},
    // Ours alone: the row of an id and its parents upward, for the picker's path.
    {"PrepareBasicInfoParents", 9200, {text("Key"), text("SelfID"), result(), text("OperatorID")}},
    // Ours alone: the statement figures prepared in the session, and a statement computed
    // over the books (a definition key, or 0 with the rows given and their kind).
    {"PrepareStatementSubjects", 9201, {result()}},
    {"PrepareStatementCashFlowItems", 9202, {result()}},
    {"ComputeStatement", 9203,
     {integer("Key"), text("Rows"), integer("Kind"), integer("Month"), integer("YearMode"), ref(text("MissingCodes")),
      ref(text("Errors")), result()}},
    // Ours alone: a definition's formula lock and a saved report's audit, held by the
    // session's operator (1 takes, 0 gives back).
    {"LockStatementFormulas", 9204, {integer("Key"), integer("Lock"), result()}},
    {"AuditStatementReport", 9205, {integer("Report"), integer("Audit"), result()}},
    // Ours alone: a computed or audited report saved whole, head and rows (report: 0 a new
    // saved report, -1 a fixed statement's working head, else the open saved report; titles
    // and cells separated by tabs, rows by line breaks); the result is the head's id.
    {"SaveStatementReport", 9209,
     {integer("Kind"), integer("Report"), text("Name"), text("Memo"), integer("Month"), text("Titles"), text("Rows"),
      integer("Audit"), result()}},
    // Ours alone: a definition's rows saved whole (one line a row, cells joined by tabs), and a
    // report type's head (0 for a new one; titles joined by tabs); the result is the number of
    // rows, and the type's id.
    {"SaveStatementDefinition", 9216, {integer("Key"), text("Rows"), result()}},
    {"SaveStatementReportType", 9217,
     {integer("ID"), text("Name"), text("Memo"), integer("ColCount"), text("Titles"), result()}},
    // Ours alone: a report type or saved report deleted with its rows, in place of client SQL.
    {"DeleteStatementReport", 9240, {integer("Report"), result()}},
    // Ours alone: a set of check formulas saved whole (set tag; one check a line: left type,
    // left formula, right type, right formula, separated by tabs), and a statement's
    // rounding-balance formulas with their places, in place of client SQL writes.
    {"SaveCheckFormulas", 9206, {integer("Tag"), text("Pairs"), result()}},
    {"SaveRoundingFormulas", 9207, {integer("Kind"), text("Memo"), integer("Places"), result()}},
    // Ours alone: how a statement's formulas (rows as ComputeStatement takes them) use the
    // chart and the cash-flow items, for the statement window's 检查.
    {"PrepareStatementCheck", 9208, {text("Rows"), integer("Kind"), integer("Month"), result()}},
    // Ours alone: the financial analysis' report items for many months at once (comma-separated
    // item numbers and period keys), in place of an AAAABEF call per item and month.
    {"PrepareAnalysisItems", 9260, {text("Items"), text("Keys"), result()}},
    // Ours alone: the cashier's start month, its stop, its close to a date (answering the last
    // close date) and the reversal of the last close (answering the close date now), each
    // checked and logged by the server.
    {"SetCashierOpenMonth", 9210, {integer("Month"), result()}},
    {"StopCashier", 9211, {result()}},
    {"CloseCashier", 9212, {text("Date"), ref(variant("LastClose")), result()}},
    {"ReverseCashierClose", 9213, {ref(variant("CloseDate")), result()}},
    // Ours alone: a cheque's hand-out (status 1), write-off (2) or void (3) with its data, and
    // its deletion, checked by the server in place of the client's UPDATE texts.
    {"ChequeUseRequest", 9214,
     {integer("ID"), integer("Status"), text("UseMan"), text("UseTime"), variant("UseLimit"), variant("UseMoney"),
      text("Payee"), text("WriteOffMan"), text("Purpose"), text("WriteOffTime"), result()}},
    {"DeleteCheque", 9215, {integer("ID"), result()}},
    // Ours alone: the income-tax brackets saved whole in one call (threshold; one bracket a
    // line: minimum, maximum, rate as a fraction, quick deduction, separated by tabs), in
    // place of a delete and an insert per row that could stop half way.
    {"SaveIncomeTaxTable", 9230, {text("Threshold"), text("Brackets"), result()}},
    // Ours alone: the income-tax settings saved together (threshold; 1 when the piece-rate
    // wage is taxed; one wage item a line: id and taxable flag, separated by a tab), in place
    // of client writes of the parameters and the items' flags.
    {"SaveIncomeTaxSetup", 9231, {text("Threshold"), integer("PieceWage"), text("Items"), result()}},
    // Ours alone: a month's salary sheet saved whole (first day of the month; item values, one
    // employee a line: IndexID, then item=amount cells, tab-separated; the formula to run over
    // every row, or empty; 1 to compute the income tax), in place of a write per value.
    {"SavePayrollSheet", 9232,
     {text("FirstDay"), text("Values"), text("Formula"), integer("ComputeTax"), result(), ref(variant("Message"))}},
    // Ours alone: the allocation and payment vouchers written with their payroll rows in one
    // call, in place of a voucher head, lines, a commit and a marker written apart.
    {"AllocatePayroll", 9233,
     {text("FirstDay"), text("VoucherDate"), text("Handler"), text("Lines"), ref(variant("VoucherID")), result(),
      ref(variant("Message"))}},
    {"PayPayroll", 9234,
     {text("FirstDay"), text("VoucherDate"), text("AccountID"), text("PayableID"), text("Handler"), variant("Amount"),
      text("Settle"), ref(variant("VoucherID")), result(), ref(variant("Message"))}},
    // Ours alone: the allocation made again in one transaction with the undo of the month's
    // allocation, so that a refused one leaves the earlier standing.
    {"ReallocatePayroll", 9291,
     {text("FirstDay"), text("VoucherDate"), text("Handler"), text("Lines"), ref(variant("VoucherID")), result(),
      ref(variant("Message"))}},
    // Ours alone: the figures the month's allocation would write (employees, debit lines,
    // departments and credit lines in "QueryProvider"), whether the month is allocated, and the
    // refusal its own data gives (Check a result code, Message its text), in place of client SQL.
    {"PreparePayAllotFigures", 9290,
     {text("FirstDay"), ref(integer("Allocated")), ref(integer("Check")), ref(variant("Message")), result()}},
    // Ours alone: the wages-payable subject and what the ledger still owes on it, as the
    // payment checks it, in place of client SQL.
    {"PreparePayrollPayment", 9292, {ref(text("PayableID")), ref(variant("Owed")), result()}},
    {"UndoPayrollPayment", 9235, {text("FirstDay"), result(), ref(variant("Message"))}},
    {"UndoPayrollAllocation", 9236, {text("FirstDay"), result(), ref(variant("Message"))}},
    // Ours alone: the allocation set-up saved whole (1 by employee, 0 by hand; one employee a
    // line: tree id, subject, unit, employee, department, project, debit and credit quantity,
    // tab-separated), in place of a delete and an insert per row written by client SQL.
    {"SavePayAllotSetup", 9237, {integer("ByEmployee"), text("Rows"), result()}},
    // Ours alone: 重算 of the piece-wage list on the server (filter "T" the days from first to
    // last, "F" every record): each record of an open month paid at its day's price.
    {"RepricePieceWages", 9280, {text("Filter"), text("FirstDay"), text("LastDay"), ref(integer("Count")), result()}},
    // Ours alone: the administrator's SQL tool (rows as OpenQuery leaves them).
    {"RunQueryTool", 9140, {text("Sql"), result()}},
    // Ours alone: a restore of a backup file that this server did not sign, confirmed with
    // the server administrator's login and password.
    {"RestoreAccountSetConfirmed", 9520,
     {text("ProductCode"), text("DBName"), text("FilePath"), text("Caption"), text("Kind"), text("Login"),
      text("Password"), result()}},
    // Methods the print bridge calls by name.
    {"AccGetSystemValue", 5083, {variant("Name"), ref(variant("Value"))}},
    {"AccQuerySingleBasicInfo", 5084, {text("Kind"), text("ID"), result()}},
    {"PrintQueryBasicInfo", 5091,
     {text("ParentID"), text("SelfID"), text("Kind"), ref(variant("Goods")), result()}},
    // User groups and membership.
    {"AddUserGroup", 9120, {text("Name"), text("Memo"), result()}},
    {"ChangeUserGroup", 9121, {integer("GroupID"), text("Name"), text("Memo"), result()}},
    {"DeleteUserGroup", 9122, {integer("GroupID"), result()}},
    {"SetGroupRights", 9123, {integer("GroupID"), text("Rights"), result()}},
    {"SetGroupExclusions", 9124, {integer("GroupID"), text("PartnerIDs"), result()}},
    {"SetOperatorGroups", 9125, {text("OperatorID"), text("GroupIDs"), result()}},
    // Ours alone: the voucher window's 存为草稿 (staged id, the draft it replaces; var message).
    {"SaveVoucherDraft", 9580, {integer("BillID"), integer("ReplacedID"), ref(text("Message"))}},
    // Ours alone: writes the cash-flow split gathered by CashFlowAssignmentRows, whole
    // (voucher id; var message).
    {"FinishCashFlowAssignment", 9620, {integer("BillID"), ref(text("Message"))}},
    // Ours alone: imports the lines of a voucher interface file whole, in one transaction
    // (import list, "1" to import a file again; var message).
    {"ImportVouchers", 9640, {text("Lines"), variant("Again"), ref(text("Message"))}},
    {"ReadSetState", 9700, {ref(variant("Names")), ref(variant("Values")), ref(variant("Options"))}},
};

const QHash<QString, const OperationInfo *> &byName()
{
    static const QHash<QString, const OperationInfo *> table = [] {
        QHash<QString, const OperationInfo *> h;
        for (const OperationInfo &op : kOperations)
            h.insert(QString::fromLatin1(op.name), &op);
        return h;
    }();
    return table;
}

} // namespace

OperationInfo::OperationInfo(const char *name, int number, QList<Argument> args, int optionalArguments)
    : name(name), number(number), declared(true), args(std::move(args)), optionalArguments(optionalArguments)
{
    arguments = int(this->args.size());
    for (int i = 0; i < arguments; ++i) {
        if (this->args[i].passing != Passing::ByValue)
            byRef.append(i);
        if (this->args[i].passing == Passing::Result)
            resultArgument = i;
    }
}

int OperationInfo::indexOf(const char *argument) const
{
    for (int i = 0; i < args.size(); ++i)
        if (qstrcmp(argument, args[i].name) == 0)
            return i;
    return -1;
}

const QList<OperationInfo> &operations()
{
    return kOperations;
}

const OperationInfo *operationInfo(const QString &name)
{
    return byName().value(name, nullptr);
}

int operationNumber(const QString &name)
{
    const OperationInfo *info = operationInfo(name);
    return info ? info->number : 0;
}

bool isOperation(const QString &name, int number)
{
    return number != 0 && operationNumber(name) == number;
}

Request operationRequest(const QString &operation, const QVariantList &args)
{
    const OperationInfo *info = operationInfo(operation);
    return operationRequest(operation, args, info ? info->byRef : QList<int>());
}

Request operationRequest(const QString &operation, const QVariantList &args, const QList<int> &byRef)
{
    Request q;
    q.call = Call::Operation;
    q.operation = operation;
    q.number = operationNumber(operation);
    q.args = args;
    q.byRef = byRef;
    return q;
}

void takeRefs(const Answer &answer, const QList<int> &byRef, QVariantList &args)
{
    for (auto it = answer.refs.cbegin(); it != answer.refs.cend(); ++it)
        if (byRef.contains(it.key()) && it.key() < args.size())
            args[it.key()] = it.value();
}

} // namespace wire
