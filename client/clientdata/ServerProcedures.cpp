/*
 * Maps each Procedure value to its server wire name through one constant table, and runs the
 * procedure through TQueryDataSet::CallProcedure. That call binds the inputs by their "@" names,
 * runs Open or Execute and returns parameter 0. Rows flagged writesSetState also feed
 * ProceduresWritingSetState, the list of wire names whose calls change the set's parameters. The
 * typed wrappers below only build input maps: some add the blank verdict pair with WithResultPair,
 * some add the session operator, and each picks Execute when only parameters come back or Open
 * when rows do.
 */
#include "ServerProcedures.h"
#include "ServerProcedureTable.h"

#include "KnownIds.h"
#include "uDataModule1.h"

#include <iterator>

namespace {

// One row per Procedure. writesSetState defaults to false, so only a row that says true marks a
// procedure as changing the set's parameters.
struct WireEntry {
    Procedure procedure;
    const char *wire;
    bool writesSetState = false;
};

// The one table of the server's procedure names the client calls.
constexpr WireEntry kWireNames[] = {
    {Procedure::CheckOperatorPassword, "AAAABDT"},
    {Procedure::ChangeOperatorPassword, "AAAABIH"},
    {Procedure::ReadSystemOptions, "AAAABET"},
    {Procedure::WriteSystemOption, "AAAABFM", true},
    {Procedure::ReadSetTable, "AAAABGX"},
    {Procedure::LoadIndustryChart, "AAAABLA", true},   // AccountVocation
    {Procedure::RebuildAccountSet, "AAAABHL", true},   // period, INIOVER, the cashier's
    {Procedure::ReadBasicInfoRecord, "AAAABHF"},
    {Procedure::ReadRoleSubjects, "AAAABGP"},
    {Procedure::ReadSelectRows, "AAAABED"},
    {Procedure::ReadCustomItems, "AAAABGL"},
    {Procedure::FindLedgerVoucher, "AAAABFS"},
    {Procedure::ReverseVoucher, "AAAABIL"},
    {Procedure::SearchVouchers, "AAAABHD"},
    {Procedure::ReadSubjectVouchers, "AAAABJJ"},
    {Procedure::ListDraftVouchers, "AAAABGM"},
    {Procedure::CopyVoucherToDrafts, "AAAABDW"},
    {Procedure::DeleteDraftOrVoucher, "AAAABEA"},
    {Procedure::RunExchangeGainLoss, "AAAABEC"},
    {Procedure::ReverseExchangeGainLoss, "AAAABHM"},
    {Procedure::CarryForwardProfitAndLoss, "AAAABFT"},
    {Procedure::RunInternalCheck, "AAAABFE"},
    {Procedure::CountBatchVouchers, "CountBatchVouchers"},
    {Procedure::ChangeVouchersInBatch, "AAAABIS"},
    {Procedure::VoucherMapping, "AAAABIO"},
    {Procedure::CheckImportLine, "AAAABDS"},
    {Procedure::OpeningFigures, "AAAABFW"},
    {Procedure::AuxOpeningRow, "AAAABHU"},
    {Procedure::StageVoucherLine, "AAAABFN"},
    {Procedure::AssistSchemes, "AAAABGU"},
    {Procedure::ConditionSets, "AAAABII"},
    {Procedure::SubjectBalance, "AAAABEO"},
    {Procedure::AuxBalance, "AAAABEM"},
    {Procedure::TrialBalance, "AAAABGN"},
    {Procedure::AuxBook, "AAAABGC"},
    {Procedure::GeneralLedger, "AAAABGQ"},
    {Procedure::DetailBook, "AAAABGJ"},
    {Procedure::CheckSavedUnit, "AAAABHW"},
    {Procedure::SaveSubjectCustomItems, "AAAABHN"},
    {Procedure::SaveCustomItem, "AAAABIB"},
    {Procedure::Currencies, "AAAABIC"},
    {Procedure::CurrencyRates, "AAAABID"},
    {Procedure::AddDepartment, "AAAABFD"},
    {Procedure::ChangeDepartment, "AAAABHZ"},
    {Procedure::AddSettlementMode, "AAAABFK"},
    {Procedure::ChangeSettlementMode, "AAAABIM"},
    {Procedure::AddProject, "AAAABFH"},
    {Procedure::ChangeProject, "AAAABIG"},
    {Procedure::SubjectInUse, "AAAABDN"},
    {Procedure::AddSubject, "AAAABEX"},
    {Procedure::ChangeSubject, "AAAABHO"},
    {Procedure::ReadCashierJournal, "AAAABIW"},
    {Procedure::SaveCashierEntry, "AAAABJP"},
    {Procedure::ReadCashierOpenings, "AAAABJE"},
    {Procedure::SaveCashierOpening, "AAAABJM"},
    {Procedure::ListAssetsInUse, "AAAABKM"},
    {Procedure::ListAssetChanges, "AAAABKO"},
    {Procedure::DeleteAssetChange, "AAAABJZ"},
    {Procedure::SaveAssetChange, "AAAABKE"},
    {Procedure::SaveAssetCard, "AAAABKD"},
    {Procedure::ReadAssetCard, "AAAABKB"},
    {Procedure::ListAssetEquipment, "AAAABKJ"},
    {Procedure::MakeAssetVoucher, "AAAABKF"},
    {Procedure::RemakeAssetVoucher, "AAAABKT"},
    {Procedure::AddAssetListRow, "AAAABKC"},
    {Procedure::ChangeAssetListRow, "AAAABKS"},
    {Procedure::ReadAssetBusinessSubjects, "AAAABFX"},
    {Procedure::ReadAssetCheckItems, "AAAABKA"},
    {Procedure::SaveAssetBusinessSubject, "AAAABHR"},
    {Procedure::DepreciateAsset, "AAAABKV"},
    {Procedure::ListWageItems, "AAAABLR"},
    {Procedure::SaveWageItem, "AAAABLM"},
    {Procedure::DeleteWageItem, "AAAABLF"},
    {Procedure::ReadAnalysisItem, "AAAABEF"},
};

} // namespace

QString SessionOperatorID()
{
    // Read from the data module on every call, so each procedure that records its operator sends
    // whoever is logged in at that moment.
    return DataModule1->GetOperatorID();
}

QVariant MoneyValue(const Decimal &Amount)
{
    // The Decimal is wrapped at the scale it has. A caller that needs a set number of places
    // rescales first, as SaveCashierOpeningBalance does with two.
    return QVariant::fromValue(Amount);
}

QString WireName(Procedure P)
{
    // A linear scan in table order that takes the first matching row. A Procedure with no row
    // reaches Q_UNREACHABLE, so every new enum value needs a row in kWireNames.
    for (const WireEntry &entry : kWireNames)
        if (entry.procedure == P)
            return QString::fromLatin1(entry.wire);
    Q_UNREACHABLE();
    return QString();
}

int CallServerProcedure(TQueryDataSet &ds, Procedure P, const QVariantMap &Inputs, TProcedureMode Mode)
{
    // The return is CallProcedure's parameter 0, read after Open or Execute; Inputs whose names
    // the procedure lacks go to ParamByName unchanged.
    return ds.CallProcedure(WireName(P), Inputs, Mode);
}

QVariantMap WithResultPair(QVariantMap Inputs)
{
    // Inputs is taken by value, so the caller's map is left as it was. Keys of these two names
    // that are already present are replaced: @prm_AppCode by 0, and @prm_ErrorMsg by 256 blanks
    // rather than an empty string.
    Inputs.insert(QStringLiteral("@prm_AppCode"), 0);
    Inputs.insert(QStringLiteral("@prm_ErrorMsg"), QString(256, QLatin1Char(' ')));
    return Inputs;
}

const QStringList &ProceduresWritingSetState()
{
    // Built once, on the first call, from the flagged rows in table order. With the table as it
    // stands this gives three names: WriteSystemOption, LoadIndustryChart and RebuildAccountSet.
    static const QStringList names = [] {
        QStringList written;
        for (const WireEntry &entry : kWireNames)
            if (entry.writesSetState)
                written << QString::fromLatin1(entry.wire);
        return written;
    }();
    return names;
}

// --- Login and the set ---------------------------------------------------------------------

int CheckOperatorPassword(TQueryDataSet &ds, const QString &OperatorID, const QString &Password, const QString &ComputerName)
{
    // Run as Execute, so only the return value comes back; CheckPassword counts 0 as a matching
    // password.
    return CallServerProcedure(ds, Procedure::CheckOperatorPassword,
                               {{QStringLiteral("@szOperatorID"), OperatorID},
                                {QStringLiteral("@szPassword"), Password},
                                {QStringLiteral("@szComputerName"), ComputerName}},
                               TProcedureMode::Execute);
}

int ChangeOperatorPassword(TQueryDataSet &ds, const QString &OperatorID, const QString &OldPassword, const QString &NewPassword)
{
    return CallServerProcedure(ds, Procedure::ChangeOperatorPassword,
                               {{QStringLiteral("@szOperatorID"), OperatorID},
                                {QStringLiteral("@szOldPassword"), OldPassword},
                                {QStringLiteral("@szNewPassword"), NewPassword}},
                               TProcedureMode::Execute);
}

int ReadSystemOptions(TQueryDataSet &ds, int ModuleNo)
{
    // Run as Open, so the module's option rows come back in ds as well as the return value.
    return CallServerProcedure(ds, Procedure::ReadSystemOptions, {{QStringLiteral("@prm_ModuleNo"), ModuleNo}}, TProcedureMode::Open);
}

int WriteSystemOption(TQueryDataSet &ds, int ModuleNo, int OptionID, int Stats)
{
    // OptionID goes out as @prm_ConID. This procedure is flagged writesSetState, so it is listed
    // in ProceduresWritingSetState.
    return CallServerProcedure(ds, Procedure::WriteSystemOption,
                               {{QStringLiteral("@prm_ModuleNo"), ModuleNo},
                                {QStringLiteral("@prm_ConID"), OptionID},
                                {QStringLiteral("@prm_Stats"), Stats}},
                               TProcedureMode::Execute);
}

int ReadSetTable(TQueryDataSet &ds, const QString &TableName)
{
    return CallServerProcedure(ds, Procedure::ReadSetTable, {{QStringLiteral("@prm_TableName"), TableName}}, TProcedureMode::Open);
}

int LoadIndustryChart(TQueryDataSet &ds, int Industry)
{
    // Industry goes out as @AccountVocation. Like WriteSystemOption, this procedure is flagged as
    // writing set state.
    return CallServerProcedure(ds, Procedure::LoadIndustryChart, {{QStringLiteral("@AccountVocation"), Industry}},
                               TProcedureMode::Execute);
}

int RunAccountSetRebuild(TQueryDataSet &ds, int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN)
{
    // The operator comes from the session, not from a parameter. The six integers go through
    // exactly as given, and the procedure is flagged as writing set state.
    return CallServerProcedure(ds, Procedure::RebuildAccountSet,
                               {{QStringLiteral("@szCurOperateId"), SessionOperatorID()},
                                {QStringLiteral("@lBeginPeriod"), BeginPeriod},
                                {QStringLiteral("@lBakDly"), BakDly},
                                {QStringLiteral("@lBasicinfo"), BasicInfo},
                                {QStringLiteral("@iClearGD"), ClearGD},
                                {QStringLiteral("@iClearGZ"), ClearGZ},
                                {QStringLiteral("@iClearCN"), ClearCN}},
                               TProcedureMode::Execute);
}

int ReadBasicInfoRecord(TQueryDataSet &ds, QChar Kind, const QString &RecordID)
{
    // Kind is a single character, sent as a one-letter string under @cMode.
    return CallServerProcedure(ds, Procedure::ReadBasicInfoRecord,
                               {{QStringLiteral("@cMode"), QString(Kind)}, {QStringLiteral("@szPubId"), RecordID}},
                               TProcedureMode::Open);
}

int ReadProjectSubject(TQueryDataSet &ds, const QString &ProjectID)
{
    // Shares its wire procedure with ReadDefaultSubject; this one sends only the project ID.
    return CallServerProcedure(ds, Procedure::ReadRoleSubjects, {{QStringLiteral("@ProjectID"), ProjectID}}, TProcedureMode::Open);
}

int ReadDefaultSubject(TQueryDataSet &ds, const QString &Name)
{
    // The same procedure as ReadProjectSubject, with the tree root as @ProjectID and a name added.
    return CallServerProcedure(ds, Procedure::ReadRoleSubjects,
                               {{QStringLiteral("@ProjectID"), knownid::kTreeRoot}, {QStringLiteral("@ProjectName"), Name}},
                               TProcedureMode::Open);
}

int ReadSelectRows(TQueryDataSet &ds, const QString &Sql)
{
    // The SQL text goes out as a parameter, and its rows return in ds because the call runs as
    // Open.
    return CallServerProcedure(ds, Procedure::ReadSelectRows, {{QStringLiteral("@szSql"), Sql}}, TProcedureMode::Open);
}

int ReadCustomItems(TQueryDataSet &ds)
{
    // No inputs are set: every parameter keeps the value FetchProcedureParams gave it.
    return CallServerProcedure(ds, Procedure::ReadCustomItems, {}, TProcedureMode::Open);
}

int FindLedgerVoucher(TQueryDataSet &ds, qint64 Origin, int Module)
{
    // Origin is a 64-bit value sent as @oldVchcode. Run as Execute, so the caller gets only the
    // return value.
    return CallServerProcedure(ds, Procedure::FindLedgerVoucher,
                               {{QStringLiteral("@oldVchcode"), Origin}, {QStringLiteral("@nMode"), Module}},
                               TProcedureMode::Execute);
}

// --- Payroll, statements --------------------------------------------------------------------

int ListWageItems(TQueryDataSet &ds)
{
    // Takes no inputs and returns the rows in ds.
    return CallServerProcedure(ds, Procedure::ListWageItems, {}, TProcedureMode::Open);
}

int SaveWageItem(TQueryDataSet &ds, QChar Mode, int ID, const QString &Name, QChar Type, const QString &State, int OrderID,
                 const QString &SubjectID)
{
    // Mode goes out as @cModal and Type as @cType, each as a one-letter string. @lUndel is sent as
    // 0 on every call.
    return CallServerProcedure(ds, Procedure::SaveWageItem,
                               {{QStringLiteral("@lId"), ID},
                                {QStringLiteral("@szName"), Name},
                                {QStringLiteral("@cType"), QString(Type)},
                                {QStringLiteral("@szState"), State},
                                {QStringLiteral("@lUndel"), 0},
                                {QStringLiteral("@cModal"), QString(Mode)},
                                {QStringLiteral("@lOrderid"), OrderID},
                                {QStringLiteral("@szATypeID"), SubjectID}},
                               TProcedureMode::Execute);
}

int DeleteWageItem(TQueryDataSet &ds, int ID)
{
    // Only the item ID is sent; the result is the procedure's return value.
    return CallServerProcedure(ds, Procedure::DeleteWageItem, {{QStringLiteral("@lId"), ID}}, TProcedureMode::Execute);
}

int ReadAnalysisItem(TQueryDataSet &ds, int Number, int Period, int OpenPeriod, const QString &Kind)
{
    // @nComment 0, an empty @sComment and "0" as @sTotal are constant. Only the number, the two
    // periods and Kind vary between calls.
    return CallServerProcedure(ds, Procedure::ReadAnalysisItem,
                               {{QStringLiteral("@nRec"), Number},
                                {QStringLiteral("@nPeriod"), Period},
                                {QStringLiteral("@nIniPeriod"), OpenPeriod},
                                {QStringLiteral("@nComment"), 0},
                                {QStringLiteral("@sComment"), QString()},
                                {QStringLiteral("@sItemKind"), Kind},
                                {QStringLiteral("@sTotal"), QStringLiteral("0")}},
                               TProcedureMode::Execute);
}

// --- Cashier --------------------------------------------------------------------------------

int ReadCashierJournal(TQueryDataSet &ds, int Type, const CashierJournalFilter &f)
{
    // The filter's fields map one to one onto named parameters, with the two totals wrapped by
    // MoneyValue. Rows come back because the call runs as Open.
    return CallServerProcedure(ds, Procedure::ReadCashierJournal,
                               {{QStringLiteral("@Type"), Type},
                                {QStringLiteral("@SubjectID"), f.SubjectID},
                                {QStringLiteral("@StartDate"), f.StartDate},
                                {QStringLiteral("@EndDate"), f.EndDate},
                                {QStringLiteral("@InState"), f.InState},
                                {QStringLiteral("@RangeType"), f.RangeType},
                                {QStringLiteral("@RangeStart"), f.RangeStart},
                                {QStringLiteral("@RangeEnd"), f.RangeEnd},
                                {QStringLiteral("@SettlementType"), f.SettlementType},
                                {QStringLiteral("@StartSettlementNO"), f.StartSettlementNo},
                                {QStringLiteral("@EndSettlementNo"), f.EndSettlementNo},
                                {QStringLiteral("@StartTotal"), MoneyValue(f.StartTotal)},
                                {QStringLiteral("@EndTotal"), MoneyValue(f.EndTotal)},
                                {QStringLiteral("@Direction"), f.Direction}},
                               TProcedureMode::Open);
}

int SaveCashierEntry(TQueryDataSet &ds, const CashierEntry &e)
{
    // EntryID goes out as @DailyAcntID and SubjectID as @AccountID. Debit and Lend are sent as
    // Decimal values through MoneyValue.
    return CallServerProcedure(ds, Procedure::SaveCashierEntry,
                               {{QStringLiteral("@Type"), e.Type},
                                {QStringLiteral("@UpdateType"), e.UpdateType},
                                {QStringLiteral("@DailyAcntID"), e.EntryID},
                                {QStringLiteral("@Period"), e.Period},
                                {QStringLiteral("@KeepAcntDate"), e.Date},
                                {QStringLiteral("@SerialNo"), e.SerialNo},
                                {QStringLiteral("@BillID"), e.BillID},
                                {QStringLiteral("@AccountID"), e.SubjectID},
                                {QStringLiteral("@OtherATypeID"), e.OtherSubjectID},
                                {QStringLiteral("@PersonID"), e.PersonID},
                                {QStringLiteral("@Summary"), e.Summary},
                                {QStringLiteral("@DebitTotal"), MoneyValue(e.Debit)},
                                {QStringLiteral("@LendTotal"), MoneyValue(e.Lend)},
                                {QStringLiteral("@SettlementType"), e.SettlementType},
                                {QStringLiteral("@SettlementNo"), e.SettlementNo},
                                {QStringLiteral("@SettlementDate"), e.SettlementDate}},
                               TProcedureMode::Execute);
}

int ReadCashierOpenings(TQueryDataSet &ds, int Month)
{
    // Month is the only input, and the opening rows come back in ds.
    return CallServerProcedure(ds, Procedure::ReadCashierOpenings, {{QStringLiteral("@Month"), Month}}, TProcedureMode::Open);
}

int SaveCashierOpeningBalance(TQueryDataSet &ds, int Kind, const QString &SubjectID, const Decimal &Amount)
{
    // The amount is rescaled to two places before it is sent; for example 12.3 goes as 12.30.
    // @Flag is always 0.
    return CallServerProcedure(ds, Procedure::SaveCashierOpening,
                               {{QStringLiteral("@Type"), Kind},
                                {QStringLiteral("@AccountID"), SubjectID},
                                {QStringLiteral("@DebitTotal"), MoneyValue(Amount.rescaled(2))},
                                {QStringLiteral("@Flag"), 0}},
                               TProcedureMode::Execute);
}

// --- Master data ----------------------------------------------------------------------------

int CheckSavedUnit(TQueryDataSet &ds, const QString &UnitID)
{
    // The basic type "C" and the session operator are constant inputs, and WithResultPair adds the
    // verdict and text pair.
    return CallServerProcedure(ds, Procedure::CheckSavedUnit,
                               WithResultPair({{QStringLiteral("@prm_BasicType"), QStringLiteral("C")},
                                               {QStringLiteral("@prm_OperatID"), SessionOperatorID()},
                                               {QStringLiteral("@prm_TypeID"), UnitID}}),
                               TProcedureMode::Execute);
}

int SaveSubjectCustomItems(TQueryDataSet &ds, const QString &SubjectID, const QString &Selection)
{
    // Selection is passed through as one string under @CustomItemSelect.
    return CallServerProcedure(ds, Procedure::SaveSubjectCustomItems,
                               {{QStringLiteral("@AccountID"), SubjectID}, {QStringLiteral("@CustomItemSelect"), Selection}},
                               TProcedureMode::Execute);
}

int SaveCustomItem(TQueryDataSet &ds, int ItemNo, const QString &Name, bool NotNeed)
{
    // NotNeed is sent as a bool, unlike the subject flags, which are turned into 1 or 0.
    return CallServerProcedure(ds, Procedure::SaveCustomItem,
                               {{QStringLiteral("@ItemNo"), ItemNo}, {QStringLiteral("@ItemName"), Name}, {QStringLiteral("@NotNeed"), NotNeed}},
                               TProcedureMode::Execute);
}

int CallCurrencies(TQueryDataSet &ds, QChar Mode, int ForeignID, const QString &Name, const QString &Symbol, TProcedureMode Run)
{
    // The caller chooses Execute or Open through Run, so one wrapper serves calls both with and
    // without rows.
    return CallServerProcedure(ds, Procedure::Currencies,
                               WithResultPair({{QStringLiteral("@prm_Mode"), QString(Mode)},
                                               {QStringLiteral("@prm_ForeignId"), ForeignID},
                                               {QStringLiteral("@prm_Name"), Name},
                                               {QStringLiteral("@prm_Flat"), Symbol}}),
                               Run);
}

int CallCurrencyRates(TQueryDataSet &ds, QChar Mode, int RateID, int ForeignID, const QString &Year, const Decimal &Rate,
                      TProcedureMode Run)
{
    // @prm_Period is always 0 and Year goes out as text; the rate is wrapped by MoneyValue.
    return CallServerProcedure(ds, Procedure::CurrencyRates,
                               WithResultPair({{QStringLiteral("@prm_Mode"), QString(Mode)},
                                               {QStringLiteral("@prm_TypeID"), RateID},
                                               {QStringLiteral("@prm_ForeignId"), ForeignID},
                                               {QStringLiteral("@prm_year"), Year},
                                               {QStringLiteral("@prm_Period"), 0},
                                               {QStringLiteral("@prm_Rate"), MoneyValue(Rate)}}),
                               Run);
}

int SaveBasicCard(TQueryDataSet &ds, BasicCardList List, bool Change, const BasicCardValues &Card)
{
    // Change decides whether the ID is sent as @SelfID or as @ParentID.
    QVariantMap inputs{{Change ? QStringLiteral("@SelfID") : QStringLiteral("@ParentID"), Card.ID},
                       {QStringLiteral("@LongName"), Card.LongName},
                       {QStringLiteral("@CodeName"), Card.CodeName},
                       {QStringLiteral("@Memo"), Card.Memo},
                       {QStringLiteral("@Bopomofo"), Card.PinYin}};
    // The optional fields are added only when they hold a value. An absent one stays out of the
    // map and keeps the value the parameter fetch gave it.
    if (Card.PersonID)
        inputs.insert(QStringLiteral("@FzRen"), *Card.PersonID);
    if (Card.ProjectKind)
        inputs.insert(QStringLiteral("@ZbLeiXing"), *Card.ProjectKind);
    // Departments are the default when List is neither of the other two. For example, Projects
    // with Change true picks ChangeProject.
    Procedure procedure = Change ? Procedure::ChangeDepartment : Procedure::AddDepartment;
    if (List == BasicCardList::SettlementModes)
        procedure = Change ? Procedure::ChangeSettlementMode : Procedure::AddSettlementMode;
    else if (List == BasicCardList::Projects)
        procedure = Change ? Procedure::ChangeProject : Procedure::AddProject;
    return CallServerProcedure(ds, procedure, inputs, TProcedureMode::Execute);
}

int ReadSubjectInUse(TQueryDataSet &ds, const QString &SubjectID)
{
    // The table name is constant and @Prm_Used is sent as 0. The call runs as Execute, so the
    // caller receives parameter 0.
    return CallServerProcedure(ds, Procedure::SubjectInUse,
                               {{QStringLiteral("@prm_TypeId"), SubjectID},
                                {QStringLiteral("@Prm_TableName"), QStringLiteral("AAAAAGE")},
                                {QStringLiteral("@Prm_Used"), 0}},
                               TProcedureMode::Execute);
}

namespace {

QVariantMap SubjectCardInputs(const SubjectCardValues &c)
{
    // Each bool becomes 1 or 0 for its @prm_Check parameter.
    const auto flag = [](bool on) { return on ? 1 : 0; };
    // Shared by AddSubject and ChangeSubject, each of which inserts its own key afterwards; the
    // verdict pair comes from WithResultPair.
    return WithResultPair({{QStringLiteral("@prm_FullName"), c.FullName},
                           {QStringLiteral("@prm_Name"), c.Name},
                           {QStringLiteral("@prm_UserCode"), c.UserCode},
                           {QStringLiteral("@prm_Memo"), c.Memo},
                           {QStringLiteral("@prm_namepy"), c.PinYin},
                           {QStringLiteral("@prm_Direction"), c.Direction},
                           {QStringLiteral("@prm_CheckCash"), flag(c.Cash)},
                           {QStringLiteral("@prm_CheckDep"), flag(c.Dept)},
                           {QStringLiteral("@prm_CheckEtype"), flag(c.Emp)},
                           {QStringLiteral("@prm_CheckClient"), flag(c.Client)},
                           {QStringLiteral("@prm_CheckBtype"), flag(c.Supplier)},
                           {QStringLiteral("@prm_CheckQty"), flag(c.Qty)},
                           {QStringLiteral("@prm_QtyUnit"), c.QtyUnit},
                           {QStringLiteral("@prm_CheckMtype"), flag(c.Project)},
                           {QStringLiteral("@prm_CheckMtypeID"), c.ProjectClass},
                           {QStringLiteral("@prm_CheckWaiBi"), flag(c.Currency)},
                           {QStringLiteral("@prm_CheckWaiBiID"), c.CurrencyID},
                           {QStringLiteral("@prm_CheckJtype"), flag(c.Settlement)},
                           {QStringLiteral("@prm_ForRetail"), flag(c.Retail)}});
}

} // namespace

int AddSubject(TQueryDataSet &ds, const QString &ParentID, const SubjectCardValues &Card)
{
    QVariantMap inputs = SubjectCardInputs(Card);
    // An add sends the parent, the constant table name and a zero @prm_Total00 on top of the card
    // fields.
    inputs.insert(QStringLiteral("@prm_Parid"), ParentID);
    inputs.insert(QStringLiteral("@prm_dbname"), QStringLiteral("AAAAAGE"));
    inputs.insert(QStringLiteral("@prm_Total00"), 0);
    return CallServerProcedure(ds, Procedure::AddSubject, inputs, TProcedureMode::Execute);
}

int ChangeSubject(TQueryDataSet &ds, const QString &SubjectID, const SubjectCardValues &Card)
{
    QVariantMap inputs = SubjectCardInputs(Card);
    // A change adds only the subject's own key to the shared card fields.
    inputs.insert(QStringLiteral("@prm_TypeId"), SubjectID);
    return CallServerProcedure(ds, Procedure::ChangeSubject, inputs, TProcedureMode::Execute);
}
