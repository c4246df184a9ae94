#pragma once
// The arguments of the server's longer operations by name (IVornServerAllDisp sends them in
// the operation's own order). Money is exact; a field left out keeps what most callers send.

#include <QString>

#include "Decimal.h"

// One request of the operation log: Mode "I" writes the entry, "Q" and "D" query and
// delete the log of the operator.
struct WorkLogEntry {
    QString OperatorID{};
    QString Company{};
    QString Mode{};
    QString ComputerName{};
    QString ComputerIP{};
    QString WorkingDate{};
    QString Module{};
    QString Event{};
    QString Content{};
};

// PrepareBasicInfoList: one class level of a kind, or a search of it by code or pinyin
// initials (ParentOrCode) or else by a part of the full name.
struct BasicInfoListQuery {
    static constexpr int kClassLevel = 5;

    QString ParentOrCode{};   // the parent at a class level, else the code searched for
    QString NamePart{};
    QString Extra{};          // employees: the department
    QString Kind{};           // kind letter or table key
    int Scope = 0;            // kClassLevel, else a search (1: units kept apart by type)
    QString OperatorID{};
};

// SaveUnit: a unit's card, a new one under ID or the unit ID changed.
struct UnitCard {
    bool Modify = false;
    QString ID{};
    QString TableCode = QStringLiteral("AAAAABY");
    QString FullName{};
    QString ShortName{};
    QString Code{};
    QString Telephone{};
    QString Address{};
    QString PostalCode{};
    QString Contact{};
    QString TaxNumber{};
    QString Bank{};           // bank and account
    QString Memo{};
    QString PinYin{};
    int UnitType = 0;
    QString AreaID{};
    QString Fax{};
    int PriceCode = 0;
};

// SaveEmployee: an employee's card, a new one under ID or the employee ID changed.
struct EmployeeCard {
    bool Modify = false;
    QString ID{};
    QString TableCode = QStringLiteral("AAAAADG");
    QString FullName{};
    QString Code{};
    QString DepartmentID{};
    QString Telephone{};
    QString Address{};
    QString Memo{};
    QString PinYin{};
    QString Birthday{};
    Decimal CreditLimit{};
};

// RestoreAccountSetConfirmed: a backup this server did not sign restored as a set, confirmed
// with the server administrator's login.
struct ConfirmedRestore {
    QString ProductCode = QStringLiteral("CW");
    QString DBName{};
    QString FilePath{};
    QString Caption{};
    QString Kind = QStringLiteral("Backup");
    QString Login{};
    QString Password{};
};

// ComputeStatement: the rows given (one line a row, cells joined by tabs) computed as the
// statement kind for the month, or for the year up to it.
struct StatementComputation {
    qint64 Key = 0;
    QString Rows{};
    int Kind = 0;
    int Month = 0;
    bool WholeYear = false;
};

// SaveStatementReport: a report's head and rows saved together (see the method).
struct StatementReportSave {
    int Kind = 0;
    qint64 Report = 0;
    QString Name{};
    QString Memo{};
    int Month = 0;
    QString Titles{};         // joined by tabs
    QString Rows{};           // cells joined by tabs, rows by line breaks
    bool Audit = false;
};

// SaveCashFlowItem: a cash-flow item (ID 0 a new one), or with OpeningAmounts the item's
// opening inflow and outflow of the month.
struct CashFlowItemSave {
    int ID = 0;
    QString ParentCode{};
    QString Code{};
    QString Name{};
    QString Direction{};      // "+" inflow, "-" outflow
    Decimal OpeningInflow{};
    Decimal OpeningOutflow{};
    int OpeningMonth = 0;
    bool OpeningAmounts = false;
};

// PrepareSubjectSummary: the conditions of the subject summary.
struct SubjectSummaryQuery {
    QString OperatorID{};
    int ZeroFilter = 0;
    int PeriodNo = 0;
    int VoucherTypeId = 0;
    QString DebitIds{};
    QString CreditIds{};
    int Logic = 0;
    int DebitCondition = 0;
    int CreditCondition = 0;
    QString MakerId{};
    int SubjectLevel = 0;
    int RangeKind = 0;
    QString RangeFirst{};
    QString RangeLast{};
    int PostState = 0;
};

// PrepareAuxPrintRows: Mode "R" reads a subject's print settings (flags off, counts 0),
// "W" writes them.
struct AuxPrintSettings {
    QString Mode{};
    QString SubjectID{};
    bool PrintNextPage = false;
    bool PrintNextTotal = false;
    bool PrintBeforePage = false;
    bool PrintBeforeTotal = false;
    bool PrintMonthNewPage = false;
    bool PrintAllYear = false;
    int PageRowCount = 0;
    int PageCount = 0;
};

// BillBookRequest: Mode "S" lists the bills of Unit (Date the day of reference, Flag the
// completion filter); "I", "U", "D", "F" change the bill ID.
struct BankBillRequest {
    QString Mode{};
    qint64 ID = 0;
    QString TicketNo{};
    QString Unit{};
    Decimal Amount{0, Decimal::kMoneyScale};
    QString Date{};
    QString Memo{};
    int Flag = 0;
};

// ChequeUseRequest: a cheque's use, write-off or cancellation.
struct ChequeUse {
    qint64 ID = 0;
    int Status = 0;
    QString UsedBy{};
    QString UseTime{};
    Decimal Limit{};
    Decimal Amount{};
    QString Payee{};
    QString WrittenOffBy{};
    QString Purpose{};
    QString WriteOffTime{};
};

// FixedAssetEquipmentRequest: Operation 'S' lists a card's attached equipment, 'D' deletes
// it, 'I' adds the row (use date as a day number). Listing and deleting send the row as "0".
struct AssetEquipmentRequest {
    QString Operation{};
    qint64 CardID = 0;
    QString Name = QStringLiteral("0");
    QString Specification = QStringLiteral("0");
    QString Unit = QStringLiteral("0");
    double Quantity = 0;
    Decimal Amount{};
    int UseDate = 0;
    QString Comment = QStringLiteral("0");
};

// MakeFixedAssetVoucher: Kind 'Z' writes the depreciation run staged under the token
// (Number) with its voucher, 'D' promises a decrease voucher, 'V' an impairment's of Amount.
struct FixedAssetVoucherRequest {
    QString Kind{};
    QString Date{};
    int Number = 0;           // the period, or the run's token
    QString OperatorID{};
    QString SubjectID{};
    Decimal Amount{};
    QString Name{};
    Decimal Figure1{};
    Decimal Figure2{};
    Decimal Figure3{};
    QString DepartmentID{};
};

// PayPayroll: the month's wages paid from the account against the wages payable.
struct PayrollPayment {
    QString FirstDay{};
    QString VoucherDate{};
    QString AccountID{};
    QString PayableID{};
    QString Handler{};
    Decimal Amount{};         // sent at the places it holds
    QString Settle{};
};

// SaveWorkProcedure: a piece-work procedure of a class (Mode "A" adds, "U" changes ID).
struct WorkProcedure {
    qint64 ID = 0;
    QString Since{};          // the day a new price stands from; empty: today
    QString ClassName{};
    QString Name{};
    Decimal Price{};
    QString Mode{};
};

// SaveWorkOrderTemplateLine: a line of a work-order template (Mode "A" adds, "M" changes,
// "D" deletes the line IndexID).
struct WorkOrderTemplateLine {
    qint64 IndexID = 0;
    qint64 TemplateID = 0;
    QString PersonID{};
    qint64 ProcedureID = 0;
    double Quantity = 0;
    bool InUse = true;
    QString Mode{};
};
