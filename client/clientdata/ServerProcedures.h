#pragma once
// The server's stored procedures as the client calls them: one function for each, named for
// what it does and taking typed values. The procedures' wire names stand in one table in
// ServerProcedures.cpp; no other client code names a procedure.
//
// Each function runs its procedure through the caller's data set (TQueryDataSet's calling
// order) and answers the procedure's return value; its output parameters, and its rows where
// it brings rows back, stay in the data set. Errors raised by the server pass on to the caller.

#include "Decimal.h"
#include "QueryDataSet.h"

#include <QString>

#include <optional>

// The wire names of the procedures whose server side writes the set's parameters or options.
const QStringList &ProceduresWritingSetState();

// --- Login and the set ---------------------------------------------------------------------

// 0 when the password (compared as typed) is the operator's; the session logs in as that operator.
int CheckOperatorPassword(TQueryDataSet &ds, const QString &OperatorID, const QString &Password, const QString &ComputerName);
int ChangeOperatorPassword(TQueryDataSet &ds, const QString &OperatorID, const QString &OldPassword, const QString &NewPassword);
// The options of a module, as rows.
int ReadSystemOptions(TQueryDataSet &ds, int ModuleNo);
int WriteSystemOption(TQueryDataSet &ds, int ModuleNo, int OptionID, int Stats);
// The rows of one of the set's tables the settings window reads whole.
int ReadSetTable(TQueryDataSet &ds, const QString &TableName);
// The industry's chart of subjects loaded into a new set.
int LoadIndustryChart(TQueryDataSet &ds, int Industry);
// The system rebuild: the periods, backups and ledgers asked for start again.
int RunAccountSetRebuild(TQueryDataSet &ds, int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN);
// One record of a basic-information list (Kind its letter), as a row.
int ReadBasicInfoRecord(TQueryDataSet &ds, QChar Kind, const QString &RecordID);
// The subject a project (or, under the tree's root, a named default) is kept on, as a row.
int ReadProjectSubject(TQueryDataSet &ds, const QString &ProjectID);
int ReadDefaultSubject(TQueryDataSet &ds, const QString &Name);
// The rows of a complete SELECT the server checks and runs read-only.
int ReadSelectRows(TQueryDataSet &ds, const QString &Sql);
// The custom items' definitions, as rows.
int ReadCustomItems(TQueryDataSet &ds);
// The ledger voucher made from a sub-ledger's voucher (module 2 assets, the payroll's own).
int FindLedgerVoucher(TQueryDataSet &ds, qint64 Origin, int Module);

// --- Vouchers -------------------------------------------------------------------------------

int ReverseVoucher(TQueryDataSet &ds, const QString &Today, int BillID);
// The voucher types, as rows; the vouchers a search condition finds, as rows.
int ReadVoucherTypes(TQueryDataSet &ds);
int SearchVouchers(TQueryDataSet &ds, const QString &Condition);
// The vouchers of a subject in a period (taken ones too when asked), as rows.
int ReadSubjectVouchers(TQueryDataSet &ds, const QString &SubjectID, int Period, bool IncludeTaken);
int ListDraftVouchers(TQueryDataSet &ds, const QString &StartDate, const QString &EndDate);
int CopyVoucherToDrafts(TQueryDataSet &ds, int BillID);
// A voucher or draft deleted (a red-reversal pair together); the verdict in @prm_AppCode.
int DeleteDraftOrVoucher(TQueryDataSet &ds, int BillID);

struct AuxItemsChoice {
    QString UnitID, EmpID, DeptID, ProjectID, SettleID, BillNo;
};
int RunExchangeGainLoss(TQueryDataSet &ds, const QString &Period, int Year, const AuxItemsChoice &Items);
int ReverseExchangeGainLoss(TQueryDataSet &ds, int Period, int Year);
// Income and expense carried into the year's profit; AllVouchers takes unposted ones too.
int CarryForwardProfitAndLoss(TQueryDataSet &ds, bool AllVouchers, const QString &CheckDate);
// A whole subsystem's internal check (its code), the contradictions found as rows.
int RunInternalCheck(TQueryDataSet &ds, int Check);

// The vouchers a batch change (Operation the change's letter) would touch, and the change itself.
struct VoucherBatch {
    QChar Operation;
    QString StartDate, EndDate;   // empty for no limit
    int StartNumber = 0, EndNumber = 0;
    int TypeCount = 0, TypeID = 0;
};
int CountBatchVouchers(TQueryDataSet &ds, const VoucherBatch &Batch);
int ChangeVouchersInBatch(TQueryDataSet &ds, const VoucherBatch &Batch);

// The import mapping rows of the voucher interface.
struct VoucherMappingCall {
    QString Mode, Kind;
    QString SubjectID1, SubjectID2, StartDate, EndDate;
};
int CallVoucherMapping(TQueryDataSet &ds, const VoucherMappingCall &Call, TProcedureMode Mode);
// One import line's names looked up; each comes back in its parameter.
struct ImportLineNames {
    QString Maker, Handler, Supplier, Customer, Department, Subject;
};
int CheckImportLine(TQueryDataSet &ds, const ImportLineNames &Names, bool CheckQuantity);

// The opening figures of a subject by mode: read ('B', 'P', 'R' as rows; 'G' one subject's).
int ReadOpeningFiguresByMode(TQueryDataSet &ds, QChar Mode, const QString &SubjectID, const QString &BranchID);
// A leaf's own opening figures, local and foreign, written ('W').
struct OpeningAmounts {
    Decimal Debit, Lend, Opening, DebitLend;
};
int SaveSubjectOpening(TQueryDataSet &ds, const QString &SubjectID, const OpeningAmounts &Local, const OpeningAmounts &Foreign);
// One auxiliary opening row, written ('I', 'U') or deleted ('D').
struct AuxOpeningRowValues {
    int RowID = 0;
    QString SubjectID, DeptID, SupplierID, EmployeeID, CustomerID, ProjectID;
    double Quantity = 0;   // a quantity, not money
    Decimal Figures[10];   // local debit, lend, debit total, lend total, balance; then the foreign five
};
int SaveAuxOpeningRow(TQueryDataSet &ds, QChar Mode, const AuxOpeningRowValues &Row);
// Aims the data set at the voucher line's staging, its parameters fetched once.
void AimAtVoucherLineStage(TQueryDataSet &ds);

// --- Books ----------------------------------------------------------------------------------

// The multi-column schemes; a field left unset keeps the procedure's default.
struct AssistSchemeCall {
    QString Mode, Object;
    int SchemeOrderID = 0, OrderID = 0;
    std::optional<int> FirstPeriod, LastPeriod, Unposted, Group;
    std::optional<QString> SubjectID, Name, Columns, DeptID, UnitID, EmpID, ProjectID;
};
int CallAssistSchemes(TQueryDataSet &ds, const AssistSchemeCall &Call, bool Rows);
// The saved condition sets of a book: read ('R', as rows), added, changed or deleted.
int CallConditionSets(TQueryDataSet &ds, QChar Mode, bool Summary, const QString &Module, const QString &SetName,
                      const QStringList &Conditions);
// A subject's balance at a date (by department when one is given), in the output parameters.
int ReadSubjectBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const QString &EndDate);
int ReadDepartmentBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const QString &DeptID,
                          const QString &EndDate);
struct AuxBalanceItems {
    QString UnitID, EmpID, DeptID, ProjectID;
};
int ReadAuxBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const AuxBalanceItems &Items,
                   const QString &EndDate);
struct TrialBalanceRequest {
    int FirstPeriod = 0, LastPeriod = 0, Level = 0, Unposted = 0, ZeroMovement = 0;
};
int ReadTrialBalance(TQueryDataSet &ds, const TrialBalanceRequest &Request);
struct AuxBookRequest {
    QString AccountType;
    QChar Dimension;
    QString SummaryMask, SubjectID, DeptID, EmpID, UnitID, ProjectID, ProjectClassID;
    int FirstPeriod = 0, LastPeriod = 0, Unposted = 0;
    QString Filter;
};
int ReadAuxBook(TQueryDataSet &ds, const AuxBookRequest &Request);
int ReadGeneralLedger(TQueryDataSet &ds, QChar Mode, const QString &SubjectID, const QString &FirstSubject,
                      const QString &LastSubject, int FirstLevel, int LastLevel, int Last);
struct DetailBookRequest {
    QString SAtypeId, EAtypeId, DepartmentId;   // the first and last subject, the department
    int TimeMode = 0, StartPeriod = 0, EndPeriod = 0;
    QString StartDate, EndDate;
    int Abolish = 0, Accounte = 0, Other = 0, Visable = 0;
};
int ReadDetailBook(TQueryDataSet &ds, QChar Mode, const DetailBookRequest &Request, bool Rows);

// --- Master data ----------------------------------------------------------------------------

// A unit just saved checked once more against the other lists (its verdict in @prm_AppCode).
int CheckSavedUnit(TQueryDataSet &ds, const QString &UnitID);
int SaveSubjectCustomItems(TQueryDataSet &ds, const QString &SubjectID, const QString &Selection);
int SaveCustomItem(TQueryDataSet &ds, int ItemNo, const QString &Name, bool NotNeed);
// The currencies: read ('R', as rows), added, changed or deleted; the verdict in @prm_AppCode.
int CallCurrencies(TQueryDataSet &ds, QChar Mode, int ForeignID, const QString &Name, const QString &Symbol, TProcedureMode Run);
// A currency's period rates: read ('R'), made for a year ('I') or one changed ('U').
int CallCurrencyRates(TQueryDataSet &ds, QChar Mode, int RateID, int ForeignID, const QString &Year, const Decimal &Rate,
                      TProcedureMode Run);
// A basic-information card saved (added under ParentID or changed as SelfID).
enum class BasicCardList { Departments, SettlementModes, Projects };
struct BasicCardValues {
    QString ID, LongName, CodeName, Memo, PinYin;
    std::optional<QString> PersonID, ProjectKind;   // projects only
};
int SaveBasicCard(TQueryDataSet &ds, BasicCardList List, bool Change, const BasicCardValues &Card);
// Whether a subject is in use (in @Prm_Used).
int ReadSubjectInUse(TQueryDataSet &ds, const QString &SubjectID);
struct SubjectCardValues {
    QString FullName, Name, UserCode, Memo, PinYin, Direction, QtyUnit, ProjectClass;
    bool Cash = false, Dept = false, Emp = false, Client = false, Supplier = false, Qty = false, Project = false,
         Currency = false, Settlement = false, Retail = false;
    int CurrencyID = 0;
};
// A subject added under ParentID or changed; the verdict in @prm_AppCode.
int AddSubject(TQueryDataSet &ds, const QString &ParentID, const SubjectCardValues &Card);
int ChangeSubject(TQueryDataSet &ds, const QString &SubjectID, const SubjectCardValues &Card);

// --- Cashier --------------------------------------------------------------------------------

struct CashierJournalFilter {
    QString SubjectID;
    QString StartDate, EndDate;   // "YYYY-MM-DD"
    int InState = 2;              // 0 reconciled / posted, 1 not, 2 all
    int RangeType = 0;            // 0 periods, 1 settlement dates, 2 unreconciled days
    QString RangeStart, RangeEnd;
    QString SettlementType, StartSettlementNo, EndSettlementNo;
    Decimal StartTotal, EndTotal; // 0 for none
    int Direction = 2;            // 0 debit, 1 credit, 2 both
};
int ReadCashierJournal(TQueryDataSet &ds, int Type, const CashierJournalFilter &Filter);
struct CashierEntry {
    int Type = 0, UpdateType = 0;
    qint64 EntryID = 0, BillID = 0;
    int Period = 0, SerialNo = 0;
    QString Date, SubjectID, OtherSubjectID, PersonID, Summary;
    Decimal Debit, Lend;
    QString SettlementType, SettlementNo, SettlementDate;
};
int SaveCashierEntry(TQueryDataSet &ds, const CashierEntry &Entry);
// The cash and bank subjects' balances of a month, as rows.
int ReadCashierOpenings(TQueryDataSet &ds, int Month);
int SaveCashierOpeningBalance(TQueryDataSet &ds, int Kind, const QString &SubjectID, const Decimal &Amount);

// --- Fixed assets ---------------------------------------------------------------------------

// The assets in use (Period 0 for now), of one department or of all ("0").
int ListAssetsInUse(TQueryDataSet &ds, int Period, const QString &DepartmentID);
// An asset's card before its first change, then each change of the kind asked for.
int ListAssetChanges(TQueryDataSet &ds, qint64 AssetID, QChar Kind);
// The asset's change of the kind in the period deleted with its voucher; the reason in @ErrorMessage.
int DeleteAssetChange(TQueryDataSet &ds, qint64 AssetID, int Period, QChar Kind);
struct AssetChange {
    qint64 AssetID = 0, DepartmentID = 0, StateID = 0;
    Decimal Cost, ResidualRate, Residual;
    QString DepreciationMethod;
    qint64 Months = 0;
    QString SubjectID;
    bool Depreciates = true;
    Decimal Impairment;
    qint64 Origin = 0;   // the change's voucher
    QString Comment;
    int Period = 0, Year = 0;
    double MonthRate = 0;   // a rate, not money
    Decimal MonthDepreciation, NetValue;
    QChar Kind;
    QString StockPlace;
};
int SaveAssetChange(TQueryDataSet &ds, const AssetChange &Change);
// An added asset's card with its auxiliary accounting (an opening card books no voucher).
struct AssetCard {
    qint64 AssetID = 0;
    QString Code, Date, Name;
    qint64 TypeID = 0;
    QString Stand;
    qint64 DepartmentID = 0, WayID = 0, StateID = 0;
    Decimal Cost, Depreciated, NetValue, ResidualRate, Residual;
    QString DepreciationMethod;
    int Months = 0, UsedMonths = 0;
    QString WorkUnit;
    double MonthRate = 0;   // a rate, not money
    Decimal MonthDepreciation;
    QString SubjectID, StockPlace;
    int Period = 0;
    qint64 Voucher = 0;
    Decimal Impairment;
    bool Opening = false, Depreciates = true;
    QString UnitID, EmpID, DeptID, ProjectID;
    double DebitQty = 0, LendQty = 0;   // quantities, not money
    Decimal AuxTotal;
};
int SaveAssetCard(TQueryDataSet &ds, const AssetCard &Card);
// A reduction of an asset written with the voucher asked for it; the reason in @ErrorMessage.
int SaveAssetReduction(TQueryDataSet &ds, qint64 ReductionID, const QString &Date, qint64 AssetID, qint64 WayID,
                       const QString &Comment, int Period, qint64 Voucher);
int ReadAssetCard(TQueryDataSet &ds, qint64 AssetID);
int ListAssetEquipment(TQueryDataSet &ds, qint64 AssetID);
// The voucher of an asset's addition or change, made anew or remade over Remade; the reason in
// @ErrorMessage.
struct AssetVoucher {
    QString Date;
    int Period = 0;
    Decimal Amount, Depreciated;
    QString Summary, DepartmentTree;
    qint64 WayID = 0;
};
int MakeAssetVoucher(TQueryDataSet &ds, const AssetVoucher &Voucher);
int RemakeAssetVoucher(TQueryDataSet &ds, qint64 Remade, const AssetVoucher &Voucher);
// A row of one of the asset lists (List its letter), added or changed.
int AddAssetListRow(TQueryDataSet &ds, QChar List, const QString &Name, int NType, const QString &SubjectID);
int ChangeAssetListRow(TQueryDataSet &ds, qint64 RowID, const QString &Name, int NType, const QString &SubjectID);
// The business subjects of the assets and their check items, as rows; one subject saved.
int ReadAssetBusinessSubjects(TQueryDataSet &ds);
int ReadAssetCheckItems(TQueryDataSet &ds);
int SaveAssetBusinessSubject(TQueryDataSet &ds, qint64 SubjectKey, const QString &SubjectID, bool Checked);
// One asset's depreciation for the period, as a request to go in a batch.
wire::Request AssetDepreciationRequest(TQueryDataSet &ds, int Period, qint64 AssetID, const Decimal &Amount, int Token,
                                       int Months);

// --- Payroll, statements --------------------------------------------------------------------

int ListWageItems(TQueryDataSet &ds);
int SaveWageItem(TQueryDataSet &ds, QChar Mode, int ID, const QString &Name, QChar Type, const QString &State, int OrderID,
                 const QString &SubjectID);
int DeleteWageItem(TQueryDataSet &ds, int ID);
int ReadAnalysisItem(TQueryDataSet &ds, int Number, int Period, int OpenPeriod, const QString &Kind);
