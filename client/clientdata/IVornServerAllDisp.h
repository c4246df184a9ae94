#pragma once
// The dispatch interface of the application server: one method per operation, each sent
// with its name and dispatch number; by-reference arguments come back into the caller's
// variables. Errors of the server and of the connection are raised as exceptions.

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include "Decimal.h"
#include "OperationCall.h"
#include "ServerRequests.h"

class QThread;
class TSocketConnection;
namespace wire { struct Reply; }

// True for a stored procedure whose server side writes the set's parameters or options:
// what the client keeps of the set's state is read anew after it runs.
bool ProcedureChangesSetState(const QString &Name);

class IVornServerAllDisp
{
public:
    explicit IVornServerAllDisp(TSocketConnection *connection) : m_connection(connection) {}

    void OpenProductSession(const QString &ProductCode, int &Result);
    void OpenAccountSet(const QString &DBName, int &Result, const QString &ClientVersion);
    // Value keeps what it held when the server sends no time.
    void GetServerTime(QDateTime &Value);
    // Rows of a SELECT stay in "QueryProvider" and "QueryProvider2".
    // Function result 1: this client does not fit the server (Result 1: the server holds a
    // newer client to update to).
    int CheckClientVersion(const QString &ProductCode, const QString &Version, const QDateTime &FileDate,
                           int &Result);
    // The account-set registry rows stay in "QueryProvider".
    void OpenMasterQuery(const QString &Text, int &Result);
    // The operators of the open account set stay in "QueryProvider".
    void PrepareLoginUsers(int &Result);
    // Setting 1: the server takes telephone logins only; DBName: the set of telephone logins.
    void GetPhoneLoginSetting(int &Setting, QString &DBName);
    // Allowed 1: the login goes through the telephone number; DBName and OperatorName then
    // name its set and operator (empty: the number may not log in).
    void CheckPhoneLogin(const QString &Telephone, int &Allowed, QString &DBName, QString &OperatorName);
    void OpenQuery(const QString &Sql, int &Result);
    // Mode "S" leaves the period's row (all periods for month 0) in "QueryProvider"; "I", "U"
    // and "D" insert, update and delete. Result > 0 found, 0 done, negative refused.
    void CustomPeriodRequest(int Month, const QString &StartDate, const QString &EndDate, const QString &Mode,
                             int &Result);
    void ExecSql(const QString &Sql, int &Result);
    // Logs this session in again as the operator of a resume ticket (after OpenAccountSet of
    // the ticket's account set); Result 0 resumed, -1 refused.
    void ResumeSession(const QString &Ticket, int &Result);

    // Lookups of basic information. Rows of the picker's requests stay in "SubProvider",
    // those of the subject tree in "QueryProvider" (after a "@;" search Result holds the
    // number of subjects found), those of AddSubject and PrepareBasicInfoRecord in
    // "BasicProvider".
    void PrepareBasicInfoList(const BasicInfoListQuery &Query, int &Result);
    void PrepareBasicInfoPick(const QString &Kind, const QString &ParentID, int UnitOption, int &Result,
                              const QString &OperatorID);
    void PrepareBasicInfoByWhere(const QString &Condition, const QString &OperatorID, int &Result);
    void PrepareBasicInfoMatch(const QString &Key, const QString &MatchMode, const QString &Filter,
                               const QString &RootParent, int &Result, const QString &OperatorID);
    // The row of the id and those of its parents upward, with NodeIndex and ParentID; Result
    // the number of rows. A chain that does not reach the top level ends early.
    void PrepareBasicInfoParents(const QString &Key, const QString &SelfID, int &Result, const QString &OperatorID);
    void PrepareSubjectList(const QString &Key, int Number, const QString &OperatorID, int &Result);
    void AddSubject(const QString &Kind, const QString &ClassID, const QString &OperatorID, int &Result);
    // One class level as AddSubject lists it, with SelfID, ParentID, NodeSum and the named
    // fields only (joined by commas); Result is the number of rows.
    void PrepareBasicInfoLevel(const QString &Kind, const QString &ClassID, const QString &Fields, int &Result);
    void PrepareBasicInfoRecord(const QString &Kind, const QString &SelfID, int &Result);
    // The list window's delete and classify of a record of a kind's table; the codes below 0
    // are refusals.
    void DeleteBasicInfo(const QString &SelfID, const QString &TableName, int &Result);
    void ClassifyBasicInfo(const QString &SelfID, const QString &TableName, int &Result);
    // (name; var value) and (name, value, description; var result) of the system parameters;
    // the server refuses, with an error, the parameters it keeps itself.
    void ReadSystemValue(const QString &Name, QString &Value);
    // The set's parameters (names and values, two lists in one order) and the numbers of the
    // options that are on, in one call.
    void ReadSetState(QVariant &Names, QVariant &Values, QVariant &Options);
    void WriteSystemValue(const QString &Name, const QString &Value, const QString &Description, int &Result);
    // The print bridge's system value (a variant, unset when the set has none) and one
    // basic-information row of kind "B" or "E", left in "BasicProvider".
    void AccGetSystemValue(const QString &Name, QVariant &Value);
    void AccQuerySingleBasicInfo(const QString &Kind, const QString &ID, int &Result);
    // Shared services of the windows.
    // (kind letter, "U" code or "F" full name, id; var text; var result).
    void GetBasicInfoText(const QString &Kind, const QString &What, const QString &Id, QString &Text, int &Result);
    // One row AFULLNAME, BFULLNAME, EFULLNAME stays in "SubProvider".
    void GetSubjectFullNames(const QString &SubjectId, const QString &Empty1, const QString &UnitId,
                             const QString &EmployeeId, const QString &Empty2, int &Result);
    void WorkLogRequest(const WorkLogEntry &Entry, int &Result);
    // The administrator's SQL tool: as OpenQuery, refused for anyone else.
    void RunQueryTool(const QString &Sql, int &Result);
    // The year's debit and credit totals of a subject (mode 0, 1 or 2).
    void GetYearTotals(int Mode, const QString &SubjectId, Decimal &Debit, Decimal &Credit);
    // Master-data cards: the last argument is the result (0 or more success).
    void SaveUnit(const UnitCard &Unit, int &Result);
    // Many units under one parent in one call: each unit the 13 texts full name, short name,
    // code, telephone, address, postal code, contact, tax number, bank and account, note,
    // pinyin initials, fax and the type; Results gets one code per unit.
    void SaveUnits(const QString &ParentID, const QList<QStringList> &Units, QList<int> &Results);
    void SaveEmployee(const EmployeeCard &Employee, int &Result);
    void SaveRegion(int Modify, const QString &ID, const QString &FullName, const QString &Code, const QString &Memo,
                    const QString &PinYin, int &Result);
    // Voucher summaries; the rows of PrepareSummaries stay in "QueryProvider".
    void PrepareSummaries(int A, int KindID, const QString &Text, const QString &Mode, int &Result);
    void SaveSummaries(int ID, int KindID, const QString &Text, const QString &PinYin, const QString &UserCode,
                       const QString &Mode, int &Result);
    void DeleteSummaries(int ID, int KindID, const QString &Mode, int &Result);
    // Administration of account sets (their arguments as the windows send them).
    void GetServerFolder(int Kind, QVariant &Folder);
    void ListBackupFiles(const QString &ProductCode, const QString &Folder, QVariant &List);
    void BackupAccountSet(const QString &ProductCode, const QString &DBName, const QString &FileName,
                          const QString &Kind, int &Result);
    void RestoreAccountSet(const QString &ProductCode, const QString &DBName, const QString &FilePath,
                           const QString &Caption, const QString &Kind, int &Result);
    // The same for a file this server did not sign, confirmed with the server administrator's
    // login and password (result -6 when they are wrong).
    void RestoreAccountSetConfirmed(const ConfirmedRestore &Restore, int &Result);
    void UpgradeDatabase(const QString &ProductCode, const QString &Folder, const QString &Package,
                         const QString &Kind, int &Result, QVariant &Message);
    void CreateAccountSet(const QString &ProductCode, const QString &Login, const QString &Password,
                          const QString &DBName, const QString &Caption, const QString &ProductCode2, int &Result);

    // Opening the books: Mode 1 opens them from Period with the working date (the server sets
    // iniover, period, OpenPeriod and inidate in one transaction), 0 goes back to the opening
    // stage. Result 0 done, negative refused.
    void OpenLedgerBooks(int Mode, int &Result, int Period = 0, const QString &WorkingDate = QString());
    // Gapless numbers for the current period's vouchers; Result negative = refused.
    void RenumberVouchers(int Mode, int &Result);
    // Period end: Operation 'C' closes the current period, 'U' reopens the last closed one;
    // CloseYear (Mode 0) closes the year into the next one's opening figures. Result 0 done,
    // negative refused.
    void CloseAccountingPeriod(const QString &Operation, int &Result);
    // What the close warns of (journals that differ from the books, drafts of the period),
    // one a line; the number of them.
    int PreparePeriodCloseNotes(QString &Notes);
    void CloseYear(int Mode, int &Result);
    // Entry rules of master data: Action "R" leaves SUBNAME and MODE in "BasicProvider", "W"
    // sets the kind's Mode.
    void SaveAccountSetConfig(const QString &Kind, const QString &Action, int Mode, int &Result);
    void DeleteAccountSet(const QString &Login, const QString &Password, int SetID, int &Result);
    void RunAdminSql(const QString &Sql, bool Flag, int &Result);
    // User groups and membership; group lists are ids separated by commas. Result 0 done (the
    // new id for AddUserGroup), negative refused (see server/README.md).
    void AddUserGroup(const QString &Name, const QString &Memo, int &Result);
    void ChangeUserGroup(int GroupID, const QString &Name, const QString &Memo, int &Result);
    void DeleteUserGroup(int GroupID, int &Result);
    void SetGroupRights(int GroupID, const QString &Rights, int &Result);
    void SetGroupExclusions(int GroupID, const QString &PartnerIDs, int &Result);
    void SetOperatorGroups(const QString &OperatorID, const QString &GroupIDs, int &Result);
    // Operators: the list stays in "QueryProvider"; a request by mode (1 add, 2 set or clear
    // the password, 3 rights, 4 delete, 5 supervisor), Result 0 done, negative refused.
    void PrepareOperatorList(int &Result);
    void OperatorRequest(int Mode, const QString &OperatorID, const QString &Rights, const QString &Password,
                         int &Result);

    // Vouchers (server/vouchers/README.md). Mode 1 (kind, id, "PP-N", type; var "yes" when
    // the number is taken by another voucher); mode 2 (kind, date, "", type; var next number).
    void GetNextVoucherNumber(int Mode, int KindCode, const QVariant &DateOrID, const QString &Key, int CountType,
                              QString &Answer);
    // (staged id, 0, 0; var message) -> 0 or a negative code. Id 0 names the head this
    // session staged last, so that the finish can go with head and lines in one batch.
    int FinishVoucher(int BillID, QString &Message);
    // The head by its arguments' names (Date, KindCode, CountType, Number, ...) and the
    // finish, as requests of a batch (TSocketConnection::CallAll), and their results: the
    // staged voucher's id, negative when refused.
    static wire::Request SaveVoucherHeadRequest(wire::OperationCall::Named Head);
    static int SaveVoucherHeadResult(const wire::Answer &Answer);
    static wire::Request FinishVoucherRequest(int BillID);
    static int FinishVoucherResult(const wire::Answer &Answer, QString &Message);
    // (stored id, staged id or 0; var message) -> 0 or a negative code.
    int DeleteVoucher(int StoredID, int NewID, QString &Message);
    // The head or the lines of a voucher on "VchProvider".
    void PrepareVoucherHead(int BillID);
    void PrepareVoucherLines(int BillID);
    // 1 when the session's operator may not see the voucher, else 0.
    int CheckVoucherAccess(int BillID, const QString &OperatorID);
    // (mode letter, id, "", "", operator, ""; var result) -> 0 done, else the refusal code.
    void SetVoucherState(const QString &Mode, int BillID, const QString &OperatorID, int &Result);
    // (1000, direction, key, operator or type; var id; var unused).
    void LocateVoucher(int KindCode, int Direction, const QString &Key, const QString &OperatorOrType, int &FoundID);

    // Statements (IVornServerAllDispStatements.cpp). The rows of PrepareStatementRows and
    // ComputeStatement stay in "QueryProvider".
    void PrepareStatementRows(qint64 Key, int &Result);
    void SaveStatementHeader(qint64 Key, qint64 Batch, int &Result);
    // Key 0 computes the rows given (one line a row, cells joined by tabs) as the kind.
    void ComputeStatement(const StatementComputation &Computation, QString &Missing, QString &Errors, int &Result);
    // 0 done, -100 another operator holds the lock or the audit, -1 no such definition or report.
    int LockStatementFormulas(qint64 Key, int Lock);
    int AuditStatementReport(qint64 Report, int Audit);
    // A report's head and rows saved together (Report 0 a new saved report, -1 the fixed
    // statement's working head, else the open saved report; titles and cells joined by tabs,
    // rows by line breaks; Audit audits it): the head's id, -100 the open report is gone.
    qint64 SaveStatementReport(const StatementReportSave &Save);
    // A definition's rows saved whole: the number stored, -1 no such definition.
    int SaveStatementDefinition(qint64 Key, const QString &Rows);
    // A report type's head (Id 0 for a new one): its id, -1 no such type (refusals throw).
    qint64 SaveStatementReportType(qint64 Id, const QString &Name, const QString &Memo, int ColCount,
                                   const QString &Titles);
    // A report type or saved report deleted with its rows: 0 deleted, -1 none (refusals throw).
    int DeleteStatementReport(qint64 Report);
    // A set of check formulas saved whole (one check a line: left type, left formula, right
    // type, right formula, joined by tabs), and a statement's rounding-balance formulas with
    // their places: 0 saved, -1 refused.
    int SaveCheckFormulas(int Tag, const QString &Pairs);
    int SaveRoundingFormulas(int Kind, const QString &Memo, int Places);
    // 检查: how the rows' formulas use the chart; the rows stay in "QueryProvider".
    void PrepareStatementCheck(const QString &Rows, int Kind, int Month, int &Result);
    // The financial analysis' items (comma-separated numbers) for the period keys (the same),
    // as AAAABEF answers each, in "QueryProvider": their count, -2 on a list not of numbers.
    int PrepareAnalysisItems(const QString &Items, const QString &Keys);

    // (full form) the audit list's listing ("R", id 0, flag "TRUE" to include audited
    // vouchers) and its requests over the period's dates.
    void SetVoucherState(const QString &Mode, int BillID, const QString &FirstDate, const QString &LastDate,
                         const QString &OperatorID, const QString &Flag, int &Result);
    // Mode "R": the finished vouchers of the current period stay in "QueryProvider".
    void PostVouchers(const QString &Mode, const QString &OperatorID, int &Result);
    // 存为草稿 (staged id, the draft it replaces or 0; var message) -> the draft's id or a
    // negative code.
    int SaveVoucherDraft(int BillID, int ReplacedID, QString &Message);
    // The lines of a voucher interface file, Again "1" to import a file again; the number of
    // vouchers written, or a negative code with the message.
    int ImportVouchers(const QString &Lines, const QString &Again, QString &Message);
    // Requests sent as one batch before any answer is read; a reply per request, in order.
    QList<wire::Reply> CallAll(QList<wire::Request> Requests);

    // Cash-flow split of a voucher (server/vouchers/README.md): the items (Mode 1) or the
    // voucher's stored split stay in "QueryProvider".
    void PrepareCashFlowItems(int Mode, int &Result);
    void PrepareVoucherCashFlow(int BillID, int &Result);
    // Gathers the split in the session: modes -1/-2 start it, -3 checks it, 0 adds a row.
    void CashFlowAssignmentRows(int Mode, const QString &Date, int BillID, int ItemID, const QVariant &Inflow,
                                const QVariant &Outflow, int &Result);
    // Writes the gathered split whole; 0 or a negative code with the message.
    int FinishCashFlowAssignment(int BillID, QString &Message);
    // A cash-flow item, or its opening amounts of a month.
    void SaveCashFlowItem(const CashFlowItemSave &Item, int &Result);
    void DeleteCashFlowItem(int ID, int &Result);
    // The preparation's voucher lines stay in "QueryProvider".
    void PrepareCashFlowVouchers(const QString &FromDate, const QString &ToDate, int IncludeComplete, int &Result);
    void LockCashFlowVoucher(int BillID, const QString &OperatorID, int Lock, int &Result);

    // Books. The subject summary's rows stay in "QueryProvider".
    void PrepareSubjectSummary(const SubjectSummaryQuery &Query, int &Result);
    // The subject's lines of the range stay in "SubProvider".
    void PrepareSubjectReconciliationRows(const QString &SubjectID, const QString &FirstDate, const QString &LastDate);
    void ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMark, int &Result);
    // The months' amounts stay in "QueryProvider".
    void PrepareGraphCompare(const QString &SubjectID, int &Result);
    // The subjects of a book kind or a subject's voucher rows stay in "MemoProvider".
    void PrepareAuxPrintData(const QString &Mode, const QString &OperatorID, const QString &SubjectID, int &Result);
    // Mode 'R' reads a subject's print settings into "QueryProvider", 'W' writes them (six
    // "TRUE"/"FALSE" flags, lines a page and page count).
    void PrepareAuxPrintRows(const AuxPrintSettings &Settings, int &Result);

    // Long administrative work (a restore, an upgrade) runs its calls on a worker thread:
    // the connection moves to the thread that is to use it (called from the thread that
    // holds it), and such work waits for its answer without the usual deadline.
    void MoveToThread(QThread *Thread);
    int Timeout() const;
    void SetTimeout(int Milliseconds);

    // The cashier (server/cashier): its start month, start (Subject names the bank whose
    // openings differ when Result is negative), stop, close to a date (LastClose the close
    // date in force) and the reversal of the last close; Result 0 done, negative refused.
    void SetCashierOpenMonth(int Month, int &Result);
    void StartCashier(QString &Subject, int &Result);
    void StopCashier(int &Result);
    void CloseCashier(const QString &Date, QString &LastClose, int &Result);
    void ReverseCashierClose(QString &CloseDate, int &Result);
    // A journal's balance of the subject at the end of the day (kind 0 cash, 1 bank, 2 statement).
    void GetCashierBalance(int Kind, const QString &SubjectID, const QString &Date, Decimal &Balance, int &Result);
    // The next free day serial of a journal (kind + 10 for opening items); 0 when none.
    void GetNextDailySerial(int Kind, const QString &Date, int &Result);
    // The entry's row stays in "QueryProvider"; Result 0 found.
    void PrepareDailyAccountEdit(int Kind, qint64 ID, int &Result);
    // Deletes a journal entry (Action 2); Result 0 deleted, negative refused.
    void DeleteDailyAccount(int Kind, qint64 ID, int &Result);
    // Bank reconciliation: a side's rows (1 journal, 2 statement) of the subjects' comma
    // text in "QueryProvider"; a mark, save, drop or cancel (Result 0 done).
    void PrepareBankJournalRows(int Kind, const QString &SubjectIDs, int WithChecked, int &Result);
    void BankReconciliationRequest(int Mode, int State, int Automatic, qint64 ID, const QString &Date, const QString &EndDate,
                                   int &Result);
    // The balance reconciliation statement at the day, in "QueryProvider".
    void PrepareBankBalanceAdjust(const QString &SubjectIDs, const QString &EndDate, int &Result);
    // A bank subject's opening balance of a side, and the other side's opening items.
    void GetInitialBankBalance(int Kind, const QString &SubjectID, Decimal &Balance, int &Result);
    void GetInitialBankAdjust(int Kind, const QString &SubjectID, Decimal &First, Decimal &Second, int &Result);
    // The day rows of a journal against the ledger, in "QueryProvider".
    void PrepareCashierLedgerCheck(const QString &SubjectID, const QString &StartDate, const QString &EndDate, int InState,
                                   int &Result);
    // The funds daily report's subjects (mode "A") or rows (mode "D"), in "QueryProvider".
    void PrepareCashBankDailyReport(const QString &Mode, const QString &FirstCode, const QString &LastCode,
                                    const QVariant &FirstLevel, const QVariant &LastLevel, const QString &ReportDate, int &Result);
    // Bank bills: "S" lists into "QueryProvider", "I", "U", "D", "F" change one.
    void BillBookRequest(const BankBillRequest &Request, int &Result);
    // Cheques: one bought (Result 2 the number is the bank's already), used, deleted.
    void BuyCheques(const QString &BankName, const QString &BuyTime, const QString &ChequeNo, const QString &Buyer, int Kind,
                    const QString &BankID, int &Result);
    void ChequeUseRequest(const ChequeUse &Use, int &Result);
    void DeleteCheque(qint64 ID, int &Result);

    // Fixed-asset lists ('C' classes, 'A' ways, 'U' states); the rows stay in "BasicProvider".
    void PrepareFixedAssetBasicInfo(const QString &Kind, int &Result);
    // -10 while a card or a decrease names the row.
    void DeleteFixedAssetBasicInfo(qint64 IndexID, int &Result);
    // The cards of a list ('A' additions; period 0 the opening cards, -1 between two day
    // numbers); the rows stay in "QueryProvider".
    void PrepareFixedAssetList(const QString &Kind, int Period, int FirstDate, int LastDate, int &Result);
    // -102 once the asset is depreciated, -1 a failure.
    void DeleteFixedAsset(const QString &Kind, qint64 ID, QVariant &Message, int &Result);
    // A card's attached equipment: 'S' lists it into "QueryProvider", 'D' deletes it, 'I' adds
    // one row (use date as a day number); -1 a failure.
    void FixedAssetEquipmentRequest(const AssetEquipmentRequest &Request, int &Result);
    // The fixed-asset vouchers: 'Z' writes the run staged under the token (Number) with its
    // voucher, 'D' promises a decrease voucher; Result the origin code, or a refusal with
    // the reason in Message.
    void MakeFixedAssetVoucher(const FixedAssetVoucherRequest &Request, QVariant &Message, int &Result);
    // Takes the period's depreciation back with its vouchers; 0 done.
    void ReverseDepreciation(int Period, int &Result);
    // The workload assets of the period into "QueryProvider"; Result their count.
    void PrepareFixedAssetWorkload(const QString &Period, int &Result);
    // -2 once the asset is depreciated in the period, -1 refused.
    void SaveFixedAssetWorkload(qint64 ID, double Workload, const QString &Period, int &Result);
    // A voucher promised for a card or decrease whose editing is cancelled goes; -1 for one
    // already written with its record.
    void CancelFixedAssetVoucher(qint64 Origin, int &Result);
    void CancelFixedAssetEdit(qint64 Origin, const QString &Kind, int &Result);

    // Payroll set-up. Refusals of the tables and settings come as errors with the reason;
    // Result 0 saved. The brackets one a line: minimum, maximum (0 none), rate as a fraction,
    // quick deduction, separated by tabs; the items one a line: id and taxable flag.
    void SaveIncomeTaxTable(const QString &Threshold, const QString &Brackets, int &Result);
    void SaveIncomeTaxSetup(const QString &Threshold, int PieceWage, const QString &Items, int &Result);
    // The wage as an exact amount text; Result negative when refused.
    void SaveBaseWage(qint64 IndexID, const QString &Wage, int Incumbency, int &Result);
    // Every wage item in "QueryProvider" (ID, ShortName, Type, state, Tax); -100 none.
    void PreparePayItems(int &Result);

    // The month's wage data: an employee's (or a marker's) rows in "QueryProvider" (SalaryID,
    // SumTo; -100 none); one value written; the month saved whole (values one employee a line:
    // IndexID, then item=amount cells by tabs), its figures by employee left in
    // "QueryProvider". Negative results are refusals, Message says why.
    void PreparePayrollInput(qint64 EmployeeID, const QString &FirstDay, const QString &LastDay, int &Result);
    void WritePayrollValue(qint64 EmployeeID, qint64 SalaryID, const QString &Date, const QString &Amount, int &Result);
    void SavePayrollSheet(const QString &FirstDay, const QString &Values, const QString &Formula, int ComputeTax,
                          int &Result, QString &Message);
    // The allocation and payment vouchers with their payroll rows; VoucherID the ledger's id.
    void AllocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                         const QString &Lines, qint64 &VoucherID, int &Result, QString &Message);
    void PayPayroll(const PayrollPayment &Payment, qint64 &VoucherID, int &Result, QString &Message);
    // The allocation made again: the month's allocation undone and made anew in one call.
    void ReallocatePayroll(const QString &FirstDay, const QString &VoucherDate, const QString &Handler,
                           const QString &Lines, qint64 &VoucherID, int &Result, QString &Message);
    // The figures the month's allocation would write, by Kind in "QueryProvider"; Allocated 1
    // when the month is allocated; Check the refusal code its own data gives (0 none), Message why.
    void PreparePayAllotFigures(const QString &FirstDay, int &Allocated, int &Check, QString &Message, int &Result);
    // The wages-payable subject and what the ledger still owes on it.
    void PreparePayrollPayment(QString &PayableID, QString &Owed, int &Result);
    void UndoPayrollPayment(const QString &FirstDay, int &Result, QString &Message);
    void UndoPayrollAllocation(const QString &FirstDay, int &Result, QString &Message);
    void SavePayAllotSetup(int ByEmployee, const QString &Rows, int &Result);
    // Whether the asset's change ("C"), impairment ("D") or reduction ("R") may begin in the
    // current period: 0 yes, -1 no and Message says why (empty for an asset that is gone).
    void CheckFixedAssetMove(qint64 AssetID, const QString &Kind, QString &Message, int &Result);

    // Piece wages: catalogues, records and templates. Prepare* leave their rows in
    // "QueryProvider" (Result -100 none); a save answers the row's id, -1 a failure. The
    // server pays a record at the price of its day, whatever Amount says.
    void PrepareWorkClasses(int &Result);
    void PrepareWorkProcedures(int &Result);
    void SaveWorkClass(qint64 ID, const QString &Empty, const QString &Name, const QString &Memo, int Zero,
                       const QString &Mode, int &Result);
    // -2: the class has another procedure of the name.
    void SaveWorkProcedure(const WorkProcedure &Procedure, int &Result);
    // -100: in use, kept.
    void DeleteWorkClass(qint64 ID, int &Result);
    void DeleteWorkProcedure(qint64 ID, int &Result);
    // 重算: the records of the range (filter "T") or all ("F") repriced by the server.
    void RepricePieceWages(const QString &Filter, const QString &FirstDay, const QString &LastDay, qint64 &Count,
                           int &Result);
    // The server pays the quantity at the procedure's price of the day.
    void SavePieceRate(qint64 ID, const QString &PersonID, const QString &Date, qint64 ProcedureID, const Decimal &Quantity,
                       const QString &Mode, int &Result);
    void DeletePieceRate(qint64 ID, int &Result);
    void PreparePieceRates(const QString &Filter, const QString &FirstDay, const QString &LastDay, int &Result);
    // The employee's piece wage of the days from first to last.
    void GetPayrollTotal(const QString &PersonID, const QString &FirstDay, const QString &LastDay, double &Amount,
                         int &Result);
    void PrepareWorkOrderTemplates(const QString &Mode, int &Result);
    void PrepareWorkOrderTemplateLines(qint64 ID, const QString &Mode, int &Result);
    void SaveWorkOrderTemplate(qint64 ID, const QString &Name, const QString &Code, int Use, const QString &Empty,
                               const QString &Mode, int &Result);
    void SaveWorkOrderTemplateLine(const WorkOrderTemplateLine &Line, int &Result);

private:
    // Calls the operation with its arguments by the table's names (protocol's table of
    // operations checks them); the by-reference ones are read back from the call by name.
    wire::OperationCall Invoke(const char *name, wire::OperationCall::Named args);
    // The same for an operation whose only by-reference argument is its result.
    int InvokeForResult(const char *name, wire::OperationCall::Named args);
    // The same for an operation that answers a code as its function result and its reason
    // in the by-reference Message.
    int InvokeForMessage(const char *name, wire::OperationCall::Named args, QString &Message);
    // The same for an operation that writes a voucher: its id, the result and the reason.
    void InvokeForVoucher(const char *name, wire::OperationCall::Named args, qint64 &VoucherID, int &Result, QString &Message);

    TSocketConnection *m_connection;
};
