// The fixed-asset procedures of ServerProcedures.h.

#include "ServerProcedures.h"
#include "ServerProcedureTable.h"

#include "Messages.h"

namespace {

// Builds the parameters shared by MakeAssetVoucher and RemakeAssetVoucher. Each caller copies the
// returned map and inserts its own extra keys before the call, so a key added here reaches both
// procedures.
QVariantMap VoucherInputs(const AssetVoucher &v)
{
    // The voucher kind is fixed at "A" and the auditing operator is the session operator, not a
    // field of the voucher. The account is sent empty and both clearing figures are 0. Money
    // fields go through MoneyValue, and the summary and the depreciated amount travel under the
    // generic @szTmp and @lTmp names.
    return {{QStringLiteral("@cType"), QStringLiteral("A")},
            {QStringLiteral("@Date"), v.Date},
            {QStringLiteral("@Period"), v.Period},
            {QStringLiteral("@AuditingMan"), SessionOperatorID()},
            {QStringLiteral("@AccountID"), QString()},
            {QStringLiteral("@SumTo"), MoneyValue(v.Amount)},
            {QStringLiteral("@szTmp"), v.Summary},
            {QStringLiteral("@lTmp"), MoneyValue(v.Depreciated)},
            {QStringLiteral("@lClearnin"), 0},
            {QStringLiteral("@lClearnout"), 0},
            {QStringLiteral("@Projectid"), v.DepartmentTree}};
}

} // namespace

// Lists the assets for one period in Open mode, narrowed to a department and tagged with the
// session operator.
int ListAssetsInUse(TQueryDataSet &ds, int Period, const QString &DepartmentID)
{
    // Period fills @lM1 while @lM2 is always sent as 0, so only the single period given by the
    // caller varies between calls.
    return CallServerProcedure(ds, Procedure::ListAssetsInUse,
                               {{QStringLiteral("@szCurOperateID"), SessionOperatorID()},
                                {QStringLiteral("@lM1"), Period},
                                {QStringLiteral("@lM2"), 0},
                                {QStringLiteral("@szDepID"), DepartmentID}},
                               TProcedureMode::Open);
}

// Lists the recorded changes of one asset of a given kind in Open mode. The kind character is
// turned into a one-character string before it is sent.
int ListAssetChanges(TQueryDataSet &ds, qint64 AssetID, QChar Kind)
{
    return CallServerProcedure(ds, Procedure::ListAssetChanges,
                               {{QStringLiteral("@szCurOperateID"), SessionOperatorID()},
                                {QStringLiteral("@szFixID"), AssetID},
                                {QStringLiteral("@szChangeType"), QString(Kind)}},
                               TProcedureMode::Open);
}

// Deletes the change of one kind for an asset in one period. Unlike the other change calls it
// sends no operator id, so asset, period and kind are the only inputs.
int DeleteAssetChange(TQueryDataSet &ds, qint64 AssetID, int Period, QChar Kind)
{
    return CallServerProcedure(ds, Procedure::DeleteAssetChange,
                               {{QStringLiteral("@fixcode"), AssetID},
                                {QStringLiteral("@period"), Period},
                                {QStringLiteral("@szChangeType"), QString(Kind)}},
                               TProcedureMode::Execute);
}

// Saves one asset change in Execute mode with @BillID always 0. Each money field of the
// AssetChange is converted with MoneyValue before it is sent, while counts, rates held as ints and
// ids go as they are.
int SaveAssetChange(TQueryDataSet &ds, const AssetChange &c)
{
    return CallServerProcedure(ds, Procedure::SaveAssetChange,
                               {{QStringLiteral("@szCurOperateID"), SessionOperatorID()},
                                {QStringLiteral("@BillID"), 0},
                                {QStringLiteral("@FixCode"), c.AssetID},
                                {QStringLiteral("@DepartmentID"), c.DepartmentID},
                                {QStringLiteral("@StateID"), c.StateID},
                                {QStringLiteral("@OriTotal"), MoneyValue(c.Cost)},
                                {QStringLiteral("@Pvalrate"), MoneyValue(c.ResidualRate)},
                                {QStringLiteral("@Pvalue"), MoneyValue(c.Residual)},
                                {QStringLiteral("@Deptype"), c.DepreciationMethod},
                                {QStringLiteral("@Pmonth"), c.Months},
                                {QStringLiteral("@Depatypeid"), c.SubjectID},
                                {QStringLiteral("@DoFixDep"), c.Depreciates},
                                {QStringLiteral("@LessFix"), MoneyValue(c.Impairment)},
                                {QStringLiteral("@acountcode"), c.Origin},
                                {QStringLiteral("@Comment"), c.Comment},
                                {QStringLiteral("@period"), c.Period},
                                {QStringLiteral("@Year"), c.Year},
                                {QStringLiteral("@Monthrate"), c.MonthRate},
                                {QStringLiteral("@Monthdep"), MoneyValue(c.MonthDepreciation)},
                                {QStringLiteral("@Netvalue"), MoneyValue(c.NetValue)},
                                {QStringLiteral("@ChangeType"), QString(c.Kind)},
                                {QStringLiteral("@StockPlace"), c.StockPlace}},
                               TProcedureMode::Execute);
}

// Saves a full asset card under @szType "A", with the card's own AssetID as @BillID and @Deleted
// always 0. SaveAssetReduction calls the same procedure with "D", so the type letter is what
// separates the two calls.
int SaveAssetCard(TQueryDataSet &ds, const AssetCard &c)
{
    return CallServerProcedure(ds, Procedure::SaveAssetCard,
                               {{QStringLiteral("@szType"), QStringLiteral("A")},
                                {QStringLiteral("@BillID"), c.AssetID},
                                {QStringLiteral("@CodeName"), c.Code},
                                {QStringLiteral("@Date"), c.Date},
                                {QStringLiteral("@LongName"), c.Name},
                                {QStringLiteral("@FixTypeID"), c.TypeID},
                                {QStringLiteral("@Stand"), c.Stand},
                                {QStringLiteral("@DepartmentID"), c.DepartmentID},
                                {QStringLiteral("@Addminus"), c.WayID},
                                {QStringLiteral("@StateID"), c.StateID},
                                {QStringLiteral("@OriTotal"), MoneyValue(c.Cost)},
                                {QStringLiteral("@Hisdep"), MoneyValue(c.Depreciated)},
                                {QStringLiteral("@Netvalue"), MoneyValue(c.NetValue)},
                                {QStringLiteral("@Pvalrate"), MoneyValue(c.ResidualRate)},
                                {QStringLiteral("@Pvalue"), MoneyValue(c.Residual)},
                                {QStringLiteral("@Deptype"), c.DepreciationMethod},
                                {QStringLiteral("@Pmonth"), c.Months},
                                {QStringLiteral("@Amonth"), c.UsedMonths},
                                {QStringLiteral("@Gunite"), c.WorkUnit},
                                {QStringLiteral("@Monthrate"), c.MonthRate},
                                {QStringLiteral("@Monthdep"), MoneyValue(c.MonthDepreciation)},
                                {QStringLiteral("@Depatypeid"), c.SubjectID},
                                {QStringLiteral("@Stockplace"), c.StockPlace},
                                {QStringLiteral("@period"), c.Period},
                                {QStringLiteral("@Deleted"), 0},
                                {QStringLiteral("@acountcode"), c.Voucher},
                                {QStringLiteral("@LessFix"), MoneyValue(c.Impairment)},
                                // The server knows an opening card by it.
                                {QStringLiteral("@isStart"), c.Opening ? 0 : 1},
                                {QStringLiteral("@DoFixDep"), c.Depreciates ? 1 : 0},
                                {QStringLiteral("@ClientID"), c.UnitID},
                                {QStringLiteral("@PersonID"), c.EmpID},
                                {QStringLiteral("@ProjectID"), c.DeptID},
                                {QStringLiteral("@ItemsID"), c.ProjectID},
                                {QStringLiteral("@debitqty"), c.DebitQty},
                                {QStringLiteral("@Lendqty"), c.LendQty},
                                {QStringLiteral("@SumTo"), MoneyValue(c.AuxTotal)}},
                               TProcedureMode::Execute);
}

// Records an asset reduction through the card procedure with @szType "D", filling only eight of
// the card's parameters. The reduction id goes in @BillID, and the asset, way, comment, period and
// voucher go in the card slots named below. A change to the card parameter names must keep these
// slots in step.
int SaveAssetReduction(TQueryDataSet &ds, qint64 ReductionID, const QString &Date, qint64 AssetID, qint64 WayID,
                       const QString &Comment, int Period, qint64 Voucher)
{
    return CallServerProcedure(ds, Procedure::SaveAssetCard,
                               {{QStringLiteral("@szType"), QStringLiteral("D")},
                                {QStringLiteral("@BillID"), ReductionID},
                                {QStringLiteral("@Date"), Date},
                                {QStringLiteral("@FixTypeID"), AssetID},
                                {QStringLiteral("@Addminus"), WayID},
                                {QStringLiteral("@Stockplace"), Comment},
                                {QStringLiteral("@period"), Period},
                                {QStringLiteral("@acountcode"), Voucher}},
                               TProcedureMode::Execute);
}

// Reads one asset card in Open mode, with @IsBaseInfo fixed at 0 and the session operator as
// scope.
int ReadAssetCard(TQueryDataSet &ds, qint64 AssetID)
{
    return CallServerProcedure(ds, Procedure::ReadAssetCard,
                               {{QStringLiteral("@szCurOperateID"), SessionOperatorID()},
                                {QStringLiteral("@IsBaseInfo"), 0},
                                {QStringLiteral("@szFixID"), AssetID}},
                               TProcedureMode::Open);
}

// Lists the equipment of an asset in Open mode using @cType "S". Apart from the asset id every
// parameter is a fixed filler value, so only the asset id changes from call to call.
int ListAssetEquipment(TQueryDataSet &ds, qint64 AssetID)
{
    return CallServerProcedure(ds, Procedure::ListAssetEquipment,
                               {{QStringLiteral("@cType"), QStringLiteral("S")},
                                {QStringLiteral("@BillID"), AssetID},
                                {QStringLiteral("@LongName"), QStringLiteral("0")},
                                {QStringLiteral("@Stand"), QStringLiteral("0")},
                                {QStringLiteral("@units"), QStringLiteral("0")},
                                {QStringLiteral("@Comment"), QStringLiteral("0")},
                                {QStringLiteral("@Quantity"), 0},
                                {QStringLiteral("@SumTo"), 0},
                                {QStringLiteral("@Userdate"), QStringLiteral("2000-1-1")}},
                               TProcedureMode::Open);
}

// Makes a new voucher in Execute mode from the shared voucher inputs plus the way id.
int MakeAssetVoucher(TQueryDataSet &ds, const AssetVoucher &Voucher)
{
    QVariantMap inputs = VoucherInputs(Voucher);
    inputs.insert(QStringLiteral("@Addmins"), Voucher.WayID);
    return CallServerProcedure(ds, Procedure::MakeAssetVoucher, inputs, TProcedureMode::Execute);
}

// Remakes an existing voucher from the same shared inputs. It adds the way id under @Addminus and
// the id of the voucher being remade as @BillID.
int RemakeAssetVoucher(TQueryDataSet &ds, qint64 Remade, const AssetVoucher &Voucher)
{
    QVariantMap inputs = VoucherInputs(Voucher);
    inputs.insert(QStringLiteral("@Addminus"), Voucher.WayID);
    inputs.insert(QStringLiteral("@BillID"), Remade);
    return CallServerProcedure(ds, Procedure::RemakeAssetVoucher, inputs, TProcedureMode::Execute);
}

// Adds a row to the asset list chosen by a single character sent as @szDbName. The comment is
// always empty, and the name, type number and subject id come from the caller.
int AddAssetListRow(TQueryDataSet &ds, QChar List, const QString &Name, int NType, const QString &SubjectID)
{
    return CallServerProcedure(ds, Procedure::AddAssetListRow,
                               {{QStringLiteral("@szDbName"), QString(List)},
                                {QStringLiteral("@szFullname"), Name},
                                {QStringLiteral("@szcomment"), QString()},
                                {QStringLiteral("@lntype"), NType},
                                {QStringLiteral("@sATypeID"), SubjectID}},
                               TProcedureMode::Execute);
}

// Changes an existing list row found by its row id in @lorderno. Unlike AddAssetListRow it sends
// no list character, and the comment is again sent empty.
int ChangeAssetListRow(TQueryDataSet &ds, qint64 RowID, const QString &Name, int NType, const QString &SubjectID)
{
    return CallServerProcedure(ds, Procedure::ChangeAssetListRow,
                               {{QStringLiteral("@lorderno"), RowID},
                                {QStringLiteral("@szFullname"), Name},
                                {QStringLiteral("@szcomment"), QString()},
                                {QStringLiteral("@lntype"), NType},
                                {QStringLiteral("@sAtypeID"), SubjectID}},
                               TProcedureMode::Execute);
}

// Reads the business subjects in Open mode with @ModelID fixed at -1.
int ReadAssetBusinessSubjects(TQueryDataSet &ds)
{
    return CallServerProcedure(ds, Procedure::ReadAssetBusinessSubjects, {{QStringLiteral("@ModelID"), -1}}, TProcedureMode::Open);
}

// Reads the check items in Open mode with an empty input map.
int ReadAssetCheckItems(TQueryDataSet &ds)
{
    return CallServerProcedure(ds, Procedure::ReadAssetCheckItems, {}, TProcedureMode::Open);
}

// Saves one business subject's check mark in Execute mode. The numeric key fills @SubjectID while
// the string subject id fills @AccountID, and the flag is sent as 1 or 0.
int SaveAssetBusinessSubject(TQueryDataSet &ds, qint64 SubjectKey, const QString &SubjectID, bool Checked)
{
    return CallServerProcedure(ds, Procedure::SaveAssetBusinessSubject,
                               {{QStringLiteral("@SubjectID"), SubjectKey},
                                {QStringLiteral("@AccountID"), SubjectID},
                                {QStringLiteral("@IsCheck"), Checked ? 1 : 0}},
                               TProcedureMode::Execute);
}

// Prepares and executes the depreciation procedure directly on the data set rather than through
// CallServerProcedure. It returns the wire::Request from ExecuteRequest instead of an int.
wire::Request AssetDepreciationRequest(TQueryDataSet &ds, int Period, qint64 AssetID, const Decimal &Amount, int Token, int Months)
{
    const QString wire = WireName(Procedure::DepreciateAsset);
    // The parameter list is cleared and fetched again only when the data set is aimed at another
    // procedure. On repeated depreciation calls the fetched list is reused, and only the values
    // set below are overwritten.
    if (ds.ProcedureName() != wire) {
        ds.SetProcedureName(wire);
        ds.Params.Clear();
        ds.FetchProcedureParams();
    }
    // Each value is written by looking its name up with ParamByName in the fetched list. Token is
    // sent as @nOrder, and @lAcountid and @IsBaseInfo are fixed at 0.
    const auto set = [&ds](const char *name, const QVariant &value) { ds.Params.ParamByName(QLatin1String(name)).Value = value; };
    set("@szCurOperateID", SessionOperatorID());
    set("@lPeriod", Period);
    set("@IsBaseInfo", 0);
    set("@lFixID", AssetID);
    set("@fMDep", MoneyValue(Amount));
    set("@lAcountid", 0);
    set("@nOrder", Token);
    set("@lDepAmonth", Months);
    return ds.ExecuteRequest();
}
