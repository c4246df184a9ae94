// The voucher and book procedures of ServerProcedures.h.

#include "ServerProcedures.h"
#include "ServerProcedureTable.h"

// Reverses the voucher with the given code in Execute mode, passing the caller's date text as
// @today.
int ReverseVoucher(TQueryDataSet &ds, const QString &Today, int BillID)
{
    return CallServerProcedure(ds, Procedure::ReverseVoucher, {{QStringLiteral("@today"), Today}, {QStringLiteral("@nVchcode"), BillID}},
                               TProcedureMode::Execute);
}

// Reads the voucher types with mode "V". @szMainSQL carries only two spaces, the same text
// SearchVouchers sends for an empty condition.
int ReadVoucherTypes(TQueryDataSet &ds)
{
    return CallServerProcedure(ds, Procedure::SearchVouchers,
                               {{QStringLiteral("@cMode"), QStringLiteral("V")},
                                {QStringLiteral("@OperateID"), SessionOperatorID()},
                                {QStringLiteral("@szMainSQL"), QStringLiteral("  ")}},
                               TProcedureMode::Open);
}

// Searches vouchers in mode "S", with two spaces appended to the caller's condition. A condition
// "a=1" is sent as "a=1  ", and an empty one as "  ".
int SearchVouchers(TQueryDataSet &ds, const QString &Condition)
{
    return CallServerProcedure(ds, Procedure::SearchVouchers,
                               {{QStringLiteral("@cMode"), QStringLiteral("S")},
                                {QStringLiteral("@OperateID"), SessionOperatorID()},
                                {QStringLiteral("@szMainSQL"), Condition + QStringLiteral("  ")}},
                               TProcedureMode::Open);
}

// Reads a subject's vouchers for one period in Open mode, with IncludeTaken sent as 1 or 0.
int ReadSubjectVouchers(TQueryDataSet &ds, const QString &SubjectID, int Period, bool IncludeTaken)
{
    return CallServerProcedure(ds, Procedure::ReadSubjectVouchers,
                               {{QStringLiteral("@AccountID"), SubjectID},
                                {QStringLiteral("@Period"), Period},
                                {QStringLiteral("@IncludeTaken"), IncludeTaken ? 1 : 0}},
                               TProcedureMode::Open);
}

// Lists draft vouchers between two dates given as text, in Open mode.
int ListDraftVouchers(TQueryDataSet &ds, const QString &StartDate, const QString &EndDate)
{
    return CallServerProcedure(ds, Procedure::ListDraftVouchers,
                               {{QStringLiteral("@begindate"), StartDate}, {QStringLiteral("@enddate"), EndDate}},
                               TProcedureMode::Open);
}

// Copies one voucher into the drafts by its bill id, in Execute mode.
int CopyVoucherToDrafts(TQueryDataSet &ds, int BillID)
{
    return CallServerProcedure(ds, Procedure::CopyVoucherToDrafts, {{QStringLiteral("@BillID"), BillID}}, TProcedureMode::Execute);
}

// Deletes a draft or a voucher by code. The single input is passed through WithResultPair before
// the call, as SaveAuxOpeningRow also does with its inputs.
int DeleteDraftOrVoucher(TQueryDataSet &ds, int BillID)
{
    return CallServerProcedure(ds, Procedure::DeleteDraftOrVoucher, WithResultPair({{QStringLiteral("@prm_vchcode"), BillID}}),
                               TProcedureMode::Execute);
}

// Runs the exchange gain and loss job for a period and year with the chosen auxiliary items. The
// year is converted to text while the period already is text, and @JDate and @ErrorMessage are
// sent empty.
int RunExchangeGainLoss(TQueryDataSet &ds, const QString &Period, int Year, const AuxItemsChoice &Items)
{
    QVariantMap inputs{{QStringLiteral("@Period"), Period},
                       {QStringLiteral("@Year"), QString::number(Year)},
                       {QStringLiteral("@ClientID"), Items.UnitID},
                       {QStringLiteral("@PersonID"), Items.EmpID},
                       {QStringLiteral("@Projectid"), Items.DeptID},
                       {QStringLiteral("@ItemsID"), Items.ProjectID},
                       {QStringLiteral("@SettleID"), Items.SettleID},
                       {QStringLiteral("@JBillNo"), Items.BillNo},
                       {QStringLiteral("@JDate"), QString()},
                       {QStringLiteral("@ErrorMessage"), QString()}};
    // Adds @CustomItem1 to @CustomItem16. Numbers 11 to 14 get 0 and the other twelve get an empty
    // string, so @CustomItem10 is sent as "" and @CustomItem11 as 0.
    for (int n = 1; n <= 16; ++n)
        inputs.insert(QStringLiteral("@CustomItem%1").arg(n), n >= 11 && n <= 14 ? QVariant(0) : QVariant(QString()));
    return CallServerProcedure(ds, Procedure::RunExchangeGainLoss, inputs, TProcedureMode::Execute);
}

// Reverses the gain and loss run of one period and year. Here the period is an int but the year is
// still sent as text, along with an empty @ErrorMessage.
int ReverseExchangeGainLoss(TQueryDataSet &ds, int Period, int Year)
{
    return CallServerProcedure(ds, Procedure::ReverseExchangeGainLoss,
                               {{QStringLiteral("@Period"), Period},
                                {QStringLiteral("@Year"), QString::number(Year)},
                                {QStringLiteral("@ErrorMessage"), QString()}},
                               TProcedureMode::Execute);
}

// Carries profit and loss forward with the session operator and the check date. @lAccount is 1
// when AllVouchers is set and -1 otherwise, never 0.
int CarryForwardProfitAndLoss(TQueryDataSet &ds, bool AllVouchers, const QString &CheckDate)
{
    return CallServerProcedure(ds, Procedure::CarryForwardProfitAndLoss,
                               {{QStringLiteral("@lAccount"), AllVouchers ? 1 : -1},
                                {QStringLiteral("@OperateID"), SessionOperatorID()},
                                {QStringLiteral("@CheckDate"), CheckDate},
                                {QStringLiteral("@ErrorMessage"), QString()}},
                               TProcedureMode::Execute);
}

// Runs one internal check, chosen by number, in Open mode.
int RunInternalCheck(TQueryDataSet &ds, int Check)
{
    return CallServerProcedure(ds, Procedure::RunInternalCheck, {{QStringLiteral("@nCheck"), Check}}, TProcedureMode::Open);
}

namespace {

// Builds the inputs shared by CountBatchVouchers and ChangeVouchersInBatch, so both procedures see
// the same batch fields. The operation character becomes a one-character string, and @lVchRow is
// always 0 and @sNumber empty.
QVariantMap BatchInputs(const VoucherBatch &b)
{
    // The operator id is read once and sent twice, as both @OperateID and @CheckEtype, so the two
    // always match within one call.
    const QString operatorId = SessionOperatorID();
    return {{QStringLiteral("@cPubLib"), QString(b.Operation)},
            {QStringLiteral("@OperateID"), operatorId},
            {QStringLiteral("@CheckEtype"), operatorId},
            {QStringLiteral("@StartDate"), b.StartDate},
            {QStringLiteral("@EndDate"), b.EndDate},
            {QStringLiteral("@lSNumber"), b.StartNumber},
            {QStringLiteral("@lENumber"), b.EndNumber},
            {QStringLiteral("@lVchCount"), b.TypeCount},
            {QStringLiteral("@lVchRow"), 0},
            {QStringLiteral("@lNumber"), b.TypeID},
            {QStringLiteral("@sNumber"), QString()}};
}

} // namespace

// Counts the vouchers of a batch in Execute mode. It differs from ChangeVouchersInBatch only in
// the procedure it names.
int CountBatchVouchers(TQueryDataSet &ds, const VoucherBatch &Batch)
{
    return CallServerProcedure(ds, Procedure::CountBatchVouchers, BatchInputs(Batch), TProcedureMode::Execute);
}

// Applies the batch operation in Execute mode, using exactly the inputs that the count used.
int ChangeVouchersInBatch(TQueryDataSet &ds, const VoucherBatch &Batch)
{
    return CallServerProcedure(ds, Procedure::ChangeVouchersInBatch, BatchInputs(Batch), TProcedureMode::Execute);
}

// Calls the voucher mapping procedure in whatever mode the caller passes. @ID is always the text
// "-1", and the two subject ids, the date range, the kind and the mode come from Call.
int CallVoucherMapping(TQueryDataSet &ds, const VoucherMappingCall &Call, TProcedureMode Mode)
{
    return CallServerProcedure(ds, Procedure::VoucherMapping,
                               {{QStringLiteral("@AtypeID1"), Call.SubjectID1},
                                {QStringLiteral("@AtypeID2"), Call.SubjectID2},
                                {QStringLiteral("@StartDate"), Call.StartDate},
                                {QStringLiteral("@EndDate"), Call.EndDate},
                                {QStringLiteral("@ID"), QStringLiteral("-1")},
                                {QStringLiteral("@Type"), Call.Kind},
                                {QStringLiteral("@Mode"), Call.Mode}},
                               Mode);
}

// Checks the names on one import line in Execute mode. A quantity check is requested with "1";
// otherwise the parameter is an empty string, not "0".
int CheckImportLine(TQueryDataSet &ds, const ImportLineNames &Names, bool CheckQuantity)
{
    return CallServerProcedure(ds, Procedure::CheckImportLine,
                               {{QStringLiteral("@CheckQTY"), CheckQuantity ? QStringLiteral("1") : QString()},
                                {QStringLiteral("@InputOperName"), Names.Maker},
                                {QStringLiteral("@Etype"), Names.Handler},
                                {QStringLiteral("@AAAAABY"), Names.Supplier},
                                {QStringLiteral("@Ctype"), Names.Customer},
                                {QStringLiteral("@Dtype"), Names.Department},
                                {QStringLiteral("@Kmcode"), Names.Subject}},
                               TProcedureMode::Execute);
}

int ReadOpeningFiguresByMode(TQueryDataSet &ds, QChar Mode, const QString &SubjectID, const QString &BranchID)
{
    // A default-constructed Decimal fills all four totals through MoneyValue, since this call only
    // selects by mode, subject and branch.
    const Decimal none;
    // The mode is upper-cased before the test. So 'b', 'P' and 'r' all choose Open mode, and any
    // other letter, such as 'W', chooses Execute mode.
    return CallServerProcedure(ds, Procedure::OpeningFigures,
                               {{QStringLiteral("@cMode"), QString(Mode)},
                                {QStringLiteral("@szOperateID"), SessionOperatorID()},
                                {QStringLiteral("@AccountID"), SubjectID},
                                {QStringLiteral("@BranchID"), BranchID},
                                {QStringLiteral("@DebitTotal"), MoneyValue(none)},
                                {QStringLiteral("@LendTotal"), MoneyValue(none)},
                                {QStringLiteral("@TTL00"), MoneyValue(none)},
                                {QStringLiteral("@DebitLend"), MoneyValue(none)}},
                               QStringLiteral("BPR").contains(Mode.toUpper()) ? TProcedureMode::Open : TProcedureMode::Execute);
}

// Writes a subject's opening with mode "W" on the same procedure that ReadOpeningFiguresByMode
// uses, in Execute mode. The branch is a single space. Local amounts fill the plain names and
// foreign amounts fill the names with a leading w.
int SaveSubjectOpening(TQueryDataSet &ds, const QString &SubjectID, const OpeningAmounts &Local, const OpeningAmounts &Foreign)
{
    return CallServerProcedure(ds, Procedure::OpeningFigures,
                               {{QStringLiteral("@cMode"), QStringLiteral("W")},
                                {QStringLiteral("@szOperateID"), SessionOperatorID()},
                                {QStringLiteral("@AccountID"), SubjectID},
                                {QStringLiteral("@BranchID"), QStringLiteral(" ")},
                                {QStringLiteral("@DebitTotal"), MoneyValue(Local.Debit)},
                                {QStringLiteral("@LendTotal"), MoneyValue(Local.Lend)},
                                {QStringLiteral("@TTL00"), MoneyValue(Local.Opening)},
                                {QStringLiteral("@DebitLend"), MoneyValue(Local.DebitLend)},
                                {QStringLiteral("@wDebitTotal"), MoneyValue(Foreign.Debit)},
                                {QStringLiteral("@wLendTotal"), MoneyValue(Foreign.Lend)},
                                {QStringLiteral("@wTTL00"), MoneyValue(Foreign.Opening)},
                                {QStringLiteral("@wDebitLend"), MoneyValue(Foreign.DebitLend)}},
                               TProcedureMode::Execute);
}

// Saves one auxiliary opening row in the given mode. Ids and quantity go as they are, every figure
// goes through MoneyValue, and the whole map goes through WithResultPair.
int SaveAuxOpeningRow(TQueryDataSet &ds, QChar Mode, const AuxOpeningRowValues &Row)
{
    QVariantMap inputs{{QStringLiteral("@prm_Mode"), QString(Mode)},
                       {QStringLiteral("@prm_hstypeid"), Row.RowID},
                       {QStringLiteral("@prm_atypeid"), Row.SubjectID},
                       {QStringLiteral("@prm_dtypeid"), Row.DeptID},
                       {QStringLiteral("@prm_btypeid"), Row.SupplierID},
                       {QStringLiteral("@prm_etypeid"), Row.EmployeeID},
                       {QStringLiteral("@prm_clientid"), Row.CustomerID},
                       {QStringLiteral("@prm_qty"), Row.Quantity}};
    // A deleted row is known by its id alone; its project is left as the procedure has it.
    if (Mode != QLatin1Char('D'))
        inputs.insert(QStringLiteral("@prm_mtypeid"), Row.ProjectID);
    // The ten names pair with Row.Figures by position. Indexes 0 to 4 are the plain figures and 5
    // to 9 the w-prefixed ones, so Row.Figures[5] is sent as @prm_wdebit00. Figures therefore
    // needs at least ten entries in this order, matching the loop bound.
    const char *const figures[] = {"@prm_debit00",  "@prm_lend00",  "@prm_debitttl00",  "@prm_lendttl00",  "@prm_debitlend",
                                   "@prm_wdebit00", "@prm_wlend00", "@prm_wdebitttl00", "@prm_wlendttl00", "@prm_wdebitlend"};
    for (int i = 0; i < 10; ++i)
        inputs.insert(QLatin1String(figures[i]), MoneyValue(Row.Figures[i]));
    return CallServerProcedure(ds, Procedure::AuxOpeningRow, WithResultPair(inputs), TProcedureMode::Execute);
}

// Points the data set at the voucher line staging procedure and refetches its parameters without
// running anything, leaving the caller to fill and execute them. Unlike AssetDepreciationRequest,
// it clears and refetches even when that name is already set.
void AimAtVoucherLineStage(TQueryDataSet &ds)
{
    ds.SetProcedureName(WireName(Procedure::StageVoucherLine));
    ds.Params.Clear();
    ds.FetchProcedureParams();
}

// Calls the assist scheme procedure with five fixed inputs, then adds each optional field only
// when it holds a value. Rows set chooses Open mode; otherwise Execute mode.
int CallAssistSchemes(TQueryDataSet &ds, const AssistSchemeCall &Call, bool Rows)
{
    QVariantMap inputs{{QStringLiteral("@cMode"), Call.Mode},
                       {QStringLiteral("@OperateID"), SessionOperatorID()},
                       {QStringLiteral("@DbName"), Call.Object},
                       {QStringLiteral("@lOrderIdNdx"), Call.SchemeOrderID},
                       {QStringLiteral("@lOrderId"), Call.OrderID}};
    // An unset optional is left out of the map altogether rather than inserted as 0, so only the
    // periods, unposted flag and group the caller filled are passed.
    const auto number = [&inputs](const char *name, const std::optional<int> &value) {
        if (value)
            inputs.insert(QLatin1String(name), *value);
    };
    // Text fields follow the same rule: an unset one is omitted, while a set but empty string is
    // still inserted.
    const auto text = [&inputs](const char *name, const std::optional<QString> &value) {
        if (value)
            inputs.insert(QLatin1String(name), *value);
    };
    number("@lSPeriod", Call.FirstPeriod);
    number("@lEPeriod", Call.LastPeriod);
    number("@lCheck", Call.Unposted);
    number("@DidTimes", Call.Group);
    text("@AccountID", Call.SubjectID);
    text("@LongName", Call.Name);
    text("@Columns", Call.Columns);
    text("@BranchID", Call.DeptID);
    text("@ClientID", Call.UnitID);
    text("@PersonID", Call.EmpID);
    text("@ItemsID", Call.ProjectID);
    return CallServerProcedure(ds, Procedure::AssistSchemes, inputs, Rows ? TProcedureMode::Open : TProcedureMode::Execute);
}

// Reads or changes saved condition sets. Mode 'R' runs in Open mode with the set name blanked;
// every other mode runs in Execute mode and sends SetName.
int CallConditionSets(TQueryDataSet &ds, QChar Mode, bool Summary, const QString &Module, const QString &SetName,
                      const QStringList &Conditions)
{
    const bool reading = Mode == u'R';
    QVariantMap inputs{{QStringLiteral("@prm_Mode"), QString(Mode)},
                       {QStringLiteral("@prm_Summary"), Summary ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("@prm_Etypeid"), SessionOperatorID()},
                       {QStringLiteral("@prm_ModuleName"), Module},
                       {QStringLiteral("@prm_BookName"), reading ? QString() : SetName},
                       {QStringLiteral("@prm_AppCode"), 0},
                       {QStringLiteral("@prm_ErrorMsg"), QString(256, Summary ? u' ' : u'A')}};
    // Adds @prm_Condition01 to @prm_Condition20 with two-digit numbering. QStringList::value gives
    // an empty string past the end, so a list of three fills 01 to 03 and sends 04 to 20 empty.
    // Entries after the twentieth are never sent.
    for (int n = 1; n <= 20; ++n)
        inputs.insert(QStringLiteral("@prm_Condition%1").arg(n, 2, 10, QLatin1Char('0')), Conditions.value(n - 1));
    return CallServerProcedure(ds, Procedure::ConditionSets, inputs, reading ? TProcedureMode::Open : TProcedureMode::Execute);
}

// Reads a subject's balance up to an end date from the given source, in Execute mode, with the
// department id sent empty.
int ReadSubjectBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const QString &EndDate)
{
    return CallServerProcedure(ds, Procedure::SubjectBalance,
                               {{QStringLiteral("@prm_select"), Source},
                                {QStringLiteral("@prm_atypeid"), SubjectID},
                                {QStringLiteral("@prm_dtypeid"), QString()},
                                {QStringLiteral("@prm_enddate"), EndDate}},
                               TProcedureMode::Execute);
}

// Reads one department's balance of a subject through the auxiliary balance procedure. Only the
// department is set among the auxiliary ids; the unit, employee and project names are absent from
// the map.
int ReadDepartmentBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const QString &DeptID,
                          const QString &EndDate)
{
    return CallServerProcedure(ds, Procedure::AuxBalance,
                               {{QStringLiteral("@prm_select"), Source},
                                {QStringLiteral("@prm_atypeid"), SubjectID},
                                {QStringLiteral("@prm_dtypeid"), DeptID},
                                {QStringLiteral("@prm_enddate"), EndDate}},
                               TProcedureMode::Execute);
}

// Reads the auxiliary balance using the unit, employee, department and project ids from Items. The
// unit goes in @prm_btypeid, the employee in @prm_etypeid and the project in @prm_mtypeid.
int ReadAuxBalance(TQueryDataSet &ds, const QString &Source, const QString &SubjectID, const AuxBalanceItems &Items,
                   const QString &EndDate)
{
    return CallServerProcedure(ds, Procedure::AuxBalance,
                               {{QStringLiteral("@prm_select"), Source},
                                {QStringLiteral("@prm_atypeid"), SubjectID},
                                {QStringLiteral("@prm_btypeid"), Items.UnitID},
                                {QStringLiteral("@prm_etypeid"), Items.EmpID},
                                {QStringLiteral("@prm_dtypeid"), Items.DeptID},
                                {QStringLiteral("@prm_mtypeid"), Items.ProjectID},
                                {QStringLiteral("@prm_enddate"), EndDate}},
                               TProcedureMode::Execute);
}

// Reads the trial balance for a period range in Open mode, taking level, unposted and
// zero-movement choices from the request. @prm_AppCode is 0 and @prm_ErrorMsg is 256 spaces.
int ReadTrialBalance(TQueryDataSet &ds, const TrialBalanceRequest &r)
{
    return CallServerProcedure(ds, Procedure::TrialBalance,
                               {{QStringLiteral("@prm_OperateID"), SessionOperatorID()},
                                {QStringLiteral("@prm_SPeriod"), r.FirstPeriod},
                                {QStringLiteral("@prm_EPeriod"), r.LastPeriod},
                                {QStringLiteral("@prm_Class"), r.Level},
                                {QStringLiteral("@prm_Account"), r.Unposted},
                                {QStringLiteral("@prm_Visible"), r.ZeroMovement},
                                {QStringLiteral("@prm_AppCode"), 0},
                                {QStringLiteral("@prm_ErrorMsg"), QString(256, u' ')}},
                               TProcedureMode::Open);
}

// Reads an auxiliary book in Open mode. The dimension character becomes a one-character string,
// and the request's filter text is sent as @Prm_AtypeSQL next to the individual ids.
int ReadAuxBook(TQueryDataSet &ds, const AuxBookRequest &r)
{
    return CallServerProcedure(ds, Procedure::AuxBook,
                               {{QStringLiteral("@prm_AccountType"), r.AccountType},
                                {QStringLiteral("@prm_Xtype"), QString(r.Dimension)},
                                {QStringLiteral("@prm_OperateID"), SessionOperatorID()},
                                {QStringLiteral("@prm_SummFlat"), r.SummaryMask},
                                {QStringLiteral("@prm_Atypeid"), r.SubjectID},
                                {QStringLiteral("@prm_Dtypeid"), r.DeptID},
                                {QStringLiteral("@prm_Etypeid"), r.EmpID},
                                {QStringLiteral("@prm_Btypeid"), r.UnitID},
                                {QStringLiteral("@prm_Mtypeid"), r.ProjectID},
                                {QStringLiteral("@prm_MtypeidDL"), r.ProjectClassID},
                                {QStringLiteral("@Prm_AtypeSQL"), r.Filter},
                                {QStringLiteral("@prm_SPeriod"), r.FirstPeriod},
                                {QStringLiteral("@prm_EPeriod"), r.LastPeriod},
                                {QStringLiteral("@prm_Account"), r.Unposted}},
                               TProcedureMode::Open);
}

// Reads the general ledger in the given mode over a subject range and a level range, with Last
// passed as @lLast, in Open mode.
int ReadGeneralLedger(TQueryDataSet &ds, QChar Mode, const QString &SubjectID, const QString &FirstSubject,
                      const QString &LastSubject, int FirstLevel, int LastLevel, int Last)
{
    return CallServerProcedure(ds, Procedure::GeneralLedger,
                               {{QStringLiteral("@cMode"), QString(Mode)},
                                {QStringLiteral("@OperateID"), SessionOperatorID()},
                                {QStringLiteral("@szAtypeid"), SubjectID},
                                {QStringLiteral("@lSAtype"), FirstSubject},
                                {QStringLiteral("@lEAtype"), LastSubject},
                                {QStringLiteral("@lSClass"), FirstLevel},
                                {QStringLiteral("@lEClass"), LastLevel},
                                {QStringLiteral("@lLast"), Last}},
                               TProcedureMode::Open);
}

// Reads the detail book in the given mode, sending each field of the request under its own name.
// Rows chooses Open mode over Execute mode.
int ReadDetailBook(TQueryDataSet &ds, QChar Mode, const DetailBookRequest &c, bool Rows)
{
    return CallServerProcedure(ds, Procedure::DetailBook,
                               {{QStringLiteral("@cMode"), QString(Mode)},
                                {QStringLiteral("@OperateID"), SessionOperatorID()},
                                {QStringLiteral("@SAtypeId"), c.SAtypeId},
                                {QStringLiteral("@EAtypeId"), c.EAtypeId},
                                {QStringLiteral("@DepartmentId"), c.DepartmentId},
                                {QStringLiteral("@lTimeMode"), c.TimeMode},
                                {QStringLiteral("@StartPeriod"), c.StartPeriod},
                                {QStringLiteral("@EndPeriod"), c.EndPeriod},
                                {QStringLiteral("@StartDate"), c.StartDate},
                                {QStringLiteral("@EndDate"), c.EndDate},
                                {QStringLiteral("@lAbolish"), c.Abolish},
                                {QStringLiteral("@lAccounte"), c.Accounte},
                                {QStringLiteral("@lOther"), c.Other},
                                {QStringLiteral("@lVisable"), c.Visable}},
                               Rows ? TProcedureMode::Open : TProcedureMode::Execute);
}
