#include "Operations.h"

#include <QHash>

namespace wire {

namespace {

// The client's numbers; operations that it calls without a fixed number got free
// numbers of ours (listed last, and in protocol/README.md). An entry is
// {name, number, argument count, by-reference positions, optional trailing arguments}.
const QList<OperationInfo> kOperations = {
    {"UpgradeDatabase", 1040, 6, {4, 5}},
    {"DeleteAccountSet", 1055, 4, {3}},
    {"ListBackupFiles", 1082, 3, {2}},
    {"CreateAccountSet", 1208, 7, {6}},
    {"BackupAccountSet", 1216, 5, {4}},
    {"RestoreAccountSet", 1217, 6, {5}},
    {"RunAdminSql", 1225, 3, {2}},
    {"GetServerFolder", 1226, 2, {1}},
    {"WorkLogRequest", 1324, 12, {11}},
    {"PrepareMonthBalances", 3075, 2, {1}},
    {"DeleteVoucher", 5000, 3, {2}},
    {"SaveVoucherHead", 5002, 18},
    {"FinishVoucher", 5003, 4, {3}},
    {"RenumberVouchers", 5004, 2, {1}},
    {"PrepareBalanceData", 5005, 3, {2}},
    {"SaveAccountSetConfig", 5007, 7, {6}},
    {"DeleteCashFlowItem", 5008},
    {"DeleteSummaries", 5010, 4, {3}},
    {"OpenQuery", 5011, 2, {1}},
    {"ExecSql", 5012, 2, {1}},
    {"PrepareBasicInfoPick", 5014, 5, {3}},
    {"PrepareBasicInfoMatch", 5015, 6, {4}},
    {"LocateVoucher", 5016, 6, {4, 5}},
    {"GetNextVoucherNumber", 5018, 6, {5}},
    {"CashFlowAssignmentRows", 5019, 8, {7}},
    {"SaveCashFlowItem", 5020},
    {"SaveRegion", 5021, 7, {6}},
    {"SaveUnit", 5023, 22, {21}},
    {"ReconcileEntry", 5024, 4, {3}},
    {"OperatorRequest", 5025, 5, {4}},
    {"SaveEmployee", 5026, 13, {12}},
    {"SaveSummaries", 5027, 7, {6}},
    {"LockCashFlowVoucher", 5028},
    {"CloseAccountingPeriod", 5029, 2, {1}},
    {"PrepareSubjectSummary", 5030, 16, {15}},
    {"PrepareCashFlowItems", 5031, 2, {1}},
    {"PrepareCashFlowAmounts", 5032, 3, {2}},
    {"PrepareCashFlowAssignment", 5033, 2, {1}},
    {"PrepareVoucherCashFlow", 5033, 2, {1}},
    {"PrepareCashFlowVouchers", 5034},
    {"PrepareStatementRows", 5035, 2, {1}},
    {"AddSubject", 5036, 4, {3}},
    {"PrepareVoucherLines", 5038, 1},
    {"PrepareVoucherHead", 5039, 1},
    {"PrepareSubjectReconciliationRows", 5040, 3},
    {"PrepareGraphCompare", 5041, 2, {1}},
    {"PrepareOperatorList", 5042, 1, {0}},
    {"SetVoucherState", 5045, 7, {6}},
    {"PrepareBasicInfoByWhere", 5046, 3, {2}},
    {"PrepareStatementBalances", 5047, 2, {1}},
    {"PrepareAuxPrintData", 5048, 4, {3}},
    {"PrepareBasicInfoList", 5049, 9, {7}},
    {"PrepareBasicInfoRecord", 5050, 3, {2}},
    {"PrepareSummaries", 5051, 5, {4}},
    {"PrepareSubjectList", 5053, 4, {3}},
    {"SaveStatementHeader", 5055, 3, {2}},
    {"OpenLedgerBooks", 5056, 4, {1}, 2},
    {"PrepareAuxPrintRows", 5057, 11, {10}},
    {"CloseYear", 5058, 2, {1}},
    {"PostVouchers", 5059, 12, {7, 8, 9, 10, 11}},
    {"ReadSystemValue", 5060, 2, {1}},
    {"WriteSystemValue", 5061, 4, {3}},
    {"GetYearTotals", 5063, 4, {2, 3}},
    {"PrepareCashBankDailyReport", 5064},
    {"BankReconciliationRequest", 5066},
    {"GetCashierBalance", 5067},
    {"PrepareBankJournalRows", 5068},
    {"PrepareBankBalanceAdjust", 5069},
    {"GetInitialBankAdjust", 5070},
    {"GetInitialBankBalance", 5071},
    {"BillBookRequest", 5072},
    {"PrepareCashierLedgerCheck", 5073},
    {"GetNextDailySerial", 5074},
    {"PrepareDailyAccountEdit", 5075},
    {"StartCashier", 5076},
    {"BuyCheques", 5078},
    {"DailyAccountRequest", 5079},
    {"ReverseDepreciation", 5080},
    {"DeleteFixedAssetBasicInfo", 5081},
    {"DeleteFixedAsset", 5082},
    {"MakeFixedAssetVoucher", 5085},
    {"SaveFixedAssetWorkload", 5086},
    {"FixedAssetEquipmentRequest", 5087},
    {"PrepareFixedAssetBasicInfo", 5088},
    {"PrepareFixedAssetList", 5089},
    {"PrepareFixedAssetWorkload", 5090},
    {"CancelFixedAssetEdit", 5093},
    {"CancelFixedAssetVoucher", 5094},
    {"AddVoucherLine", 5095},
    {"AddVoucherHead", 5096},
    {"CommitVoucher", 5097},
    {"DeleteWorkClass", 5099},
    {"DeleteWorkProcedure", 5101},
    {"DeletePieceRate", 5102},
    {"SaveWorkClass", 5104},
    {"SaveWorkProcedure", 5106},
    {"SavePieceRate", 5107},
    {"PreparePayrollInput", 5108},
    {"PrepareWorkClasses", 5109},
    {"PreparePayItems", 5110, 1, {0}},
    {"PrepareWorkProcedures", 5111},
    {"PreparePieceRates", 5112},
    {"GetPayrollTotal", 5113},
    {"PrepareWorkOrderTemplateLines", 5114},
    {"PrepareWorkOrderTemplates", 5115},
    {"SaveBaseWage", 5116, 4, {3}},
    {"WritePayrollValue", 5117},
    {"SaveWorkOrderTemplateLine", 5118},
    {"SaveWorkOrderTemplate", 5119},
    // Numbers chosen for operations that the client calls without a fixed number.
    {"OpenProductSession", 5001, 2, {1}},
    {"OpenAccountSet", 5006, 3, {1}, 1},
    {"GetServerTime", 5009, 1, {0}},
    {"CheckClientVersion", 5013, 4, {3}},
    {"OpenMasterQuery", 5017, 2, {1}},
    {"PrepareLoginUsers", 5022, 1, {0}},
    {"GetPhoneLoginSetting", 5037, 2, {0, 1}},
    {"CheckPhoneLogin", 5043, 4, {1, 2, 3}},
    {"GetBasicInfoText", 5044, 5, {3, 4}},
    {"GetSubjectFullNames", 5052, 6, {5}},
    {"CustomPeriodRequest", 5054, 5, {4}},
    {"DeleteBasicInfo", 5062, 3, {2}},
    {"ClassifyBasicInfo", 5065, 3, {2}},
    // Ours alone: many units saved in one call (the import of a workbook).
    {"SaveUnits", 9160, 3, {2}},
    // Ours alone: a level of basic information with the list's fields only.
    {"PrepareBasicInfoLevel", 9170, 4, {3}},
    {"CheckVoucherAccess", 5077, 2},
    // Ours alone: rebinds a new connection's session to the operator of a resume ticket.
    {"ResumeSession", 5120, 2, {1}},
    // Ours alone: the row of an id and its parents upward, for the picker's path.
    {"PrepareBasicInfoParents", 9200, 4, {2}},
    // Ours alone: the statement figures prepared in the session, and a statement computed
    // over the books (key or rows, kind, month, year mode; var missing codes, var errors).
    {"PrepareStatementSubjects", 9201, 1, {0}},
    {"PrepareStatementCashFlowItems", 9202, 1, {0}},
    {"ComputeStatement", 9203, 8, {5, 6, 7}},
    // Ours alone: a definition's formula lock and a saved report's audit, held by the
    // session's operator (definition key or report id, 1 or 0; var result).
    {"LockStatementFormulas", 9204, 3, {2}},
    {"AuditStatementReport", 9205, 3, {2}},
    // Ours alone: the income-tax brackets saved whole in one call (threshold; one bracket a
    // line: minimum, maximum, rate as a fraction, quick deduction, separated by tabs; var
    // result), in place of a delete and an insert per row that could stop half way.
    {"SaveIncomeTaxTable", 9230, 3, {2}},
    // Ours alone: the administrator's SQL tool (rows as OpenQuery leaves them).
    {"RunQueryTool", 9140, 2, {1}},
    // Ours alone: a restore of a backup file that this server did not sign, confirmed with
    // the server administrator's login and password.
    {"RestoreAccountSetConfirmed", 9520, 8, {7}},
    // Methods the print bridge calls by name.
    {"AccGetSystemValue", 5083, 2, {1}},
    {"AccQuerySingleBasicInfo", 5084, 3, {2}},
    {"PrintQueryBasicInfo", 5091, 5, {3, 4}},
    // User groups and membership.
    {"AddUserGroup", 9120, 3, {2}},
    {"ChangeUserGroup", 9121, 4, {3}},
    {"DeleteUserGroup", 9122, 2, {1}},
    {"SetGroupRights", 9123, 3, {2}},
    {"SetGroupExclusions", 9124, 3, {2}},
    {"SetOperatorGroups", 9125, 3, {2}},
    // Ours alone: the voucher window's 存为草稿 (staged id, the draft it replaces; var message).
    {"SaveVoucherDraft", 9580, 3, {2}},
    // Ours alone: writes the cash-flow split gathered by CashFlowAssignmentRows, whole
    // (voucher id; var message).
    {"FinishCashFlowAssignment", 9620, 2, {1}},
    // Ours alone: imports the lines of a voucher interface file whole, in one transaction
    // (import list, "1" to import a file again; var message).
    {"ImportVouchers", 9640, 3, {2}},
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
