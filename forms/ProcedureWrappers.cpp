#include "ProcedureWrappers.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerParams.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <cmath>

namespace {

// The caller's data set starts clean: closed, no parameters, no filter.
void Prepare(TQueryDataSet &ds, const QString &procedure)
{
    ds.Close();
    ds.Params.Clear();
    ds.SetFiltered(false);
    ds.SetProcedureName(procedure);
    ds.FetchProcedureParams();
}

// Runs the procedure; with rows, one request runs it and brings its rows back.
void Run(TQueryDataSet &ds, bool withRows)
{
    if (withRows)
        ds.Open();
    else
        ds.Execute();
}

QString OperatorID()
{
    return DataModule1->GetOperatorID();
}

} // namespace

bool RebuildAccountSet(int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN)
{
    TQueryDataSet ds;
    Prepare(ds, QStringLiteral("AAAABHL"));
    ds.Params.ParamByName(QStringLiteral("@szCurOperateId")).SetAsString(OperatorID());
    ds.Params.ParamByName(QStringLiteral("@lBeginPeriod")).SetAsInteger(BeginPeriod);
    ds.Params.ParamByName(QStringLiteral("@lBakDly")).SetAsInteger(BakDly);
    ds.Params.ParamByName(QStringLiteral("@lBasicinfo")).SetAsInteger(BasicInfo);
    ds.Params.ParamByName(QStringLiteral("@iClearGD")).SetAsInteger(ClearGD);
    ds.Params.ParamByName(QStringLiteral("@iClearGZ")).SetAsInteger(ClearGZ);
    ds.Params.ParamByName(QStringLiteral("@iClearCN")).SetAsInteger(ClearCN);
    ds.Execute();
    return CheckResultCode(ds.Params[0].AsInteger());
}

bool GetBasicInfoField(QChar Kind, const QString &RecordId, const QString &FieldName, QString &Value)
{
    TQueryDataSet ds;
    Prepare(ds, QStringLiteral("AAAABHF"));
    ds.Params.ParamByName(QStringLiteral("@cMode")).SetAsString(QString(Kind));
    ds.Params.ParamByName(QStringLiteral("@szPubId")).SetAsString(RecordId);
    Run(ds, true);
    const bool ok = CheckResultCode(ds.Params[0].AsInteger());
    if (ok && !ds.IsEmpty())
        Value = ds.FieldByName(FieldName).AsString();
    return ok;
}

bool InitialBalanceRequest(QChar Mode, const QString &AccountID, const QString &BranchID, double DebitTotal,
                           double LendTotal, double TTL00, double DebitLend, TQueryDataSet &DataSet)
{
    Prepare(DataSet, QStringLiteral("AAAABFW"));
    DataSet.Params.ParamByName(QStringLiteral("@cMode")).SetAsString(QString(Mode));
    DataSet.Params.ParamByName(QStringLiteral("@szOperateID")).SetAsString(OperatorID());
    DataSet.Params.ParamByName(QStringLiteral("@AccountID")).SetAsString(AccountID);
    DataSet.Params.ParamByName(QStringLiteral("@BranchID")).SetAsString(BranchID);
    DataSet.Params.ParamByName(QStringLiteral("@DebitTotal")).SetAsFloat(DebitTotal);
    DataSet.Params.ParamByName(QStringLiteral("@LendTotal")).SetAsFloat(LendTotal);
    DataSet.Params.ParamByName(QStringLiteral("@TTL00")).SetAsFloat(TTL00);
    DataSet.Params.ParamByName(QStringLiteral("@DebitLend")).SetAsFloat(DebitLend);
    Run(DataSet, QStringLiteral("BPR").contains(Mode.toUpper()));
    return CheckResultCode(DataSet.Params[0].AsInteger());
}

bool OpenLedgerQuery(QChar Mode, const QString &Atypeid, const QString &SAtype, const QString &EAtype, int SClass,
                     int EClass, int Last, TQueryDataSet &DataSet)
{
    Prepare(DataSet, QStringLiteral("AAAABGQ"));
    DataSet.Params.ParamByName(QStringLiteral("@cMode")).SetAsString(QString(Mode));
    DataSet.Params.ParamByName(QStringLiteral("@OperateID")).SetAsString(OperatorID());
    DataSet.Params.ParamByName(QStringLiteral("@szAtypeid")).SetAsString(Atypeid);
    DataSet.Params.ParamByName(QStringLiteral("@lSAtype")).SetAsString(SAtype);
    DataSet.Params.ParamByName(QStringLiteral("@lEAtype")).SetAsString(EAtype);
    DataSet.Params.ParamByName(QStringLiteral("@lSClass")).SetAsInteger(SClass);
    DataSet.Params.ParamByName(QStringLiteral("@lEClass")).SetAsInteger(EClass);
    DataSet.Params.ParamByName(QStringLiteral("@lLast")).SetAsInteger(Last);
    Run(DataSet, true);
    return CheckResultCode(DataSet.Params[0].AsInteger());
}

bool OpenDetailBookQuery(QChar Mode, const TEveryRecord &c, TQueryDataSet &DataSet)
{
    Prepare(DataSet, QStringLiteral("AAAABGJ"));
    TParams &p = DataSet.Params;
    p.ParamByName(QStringLiteral("@cMode")).SetAsString(QString(Mode));
    p.ParamByName(QStringLiteral("@OperateID")).SetAsString(OperatorID());
    p.ParamByName(QStringLiteral("@SAtypeId")).SetAsString(c.SAtypeId);
    p.ParamByName(QStringLiteral("@EAtypeId")).SetAsString(c.EAtypeId);
    p.ParamByName(QStringLiteral("@DepartmentId")).SetAsString(c.DepartmentId);
    p.ParamByName(QStringLiteral("@lTimeMode")).SetAsInteger(c.TimeMode);
    p.ParamByName(QStringLiteral("@StartPeriod")).SetAsInteger(c.StartPeriod);
    p.ParamByName(QStringLiteral("@EndPeriod")).SetAsInteger(c.EndPeriod);
    p.ParamByName(QStringLiteral("@StartDate")).SetAsString(c.StartDate);
    p.ParamByName(QStringLiteral("@EndDate")).SetAsString(c.EndDate);
    p.ParamByName(QStringLiteral("@lAbolish")).SetAsInteger(c.Abolish);
    p.ParamByName(QStringLiteral("@lAccounte")).SetAsInteger(c.Accounte);
    p.ParamByName(QStringLiteral("@lOther")).SetAsInteger(c.Other);
    p.ParamByName(QStringLiteral("@lVisable")).SetAsInteger(c.Visable);
    Run(DataSet, QStringLiteral("ABCDEOR").contains(Mode.toUpper()));
    return CheckResultCode(DataSet.Params[0].AsInteger());
}

bool GetSubjectYearTotals(int Mode, const QString &SubjectId, double &Debit, double &Credit)
{
    DataModule1->GetAppServer().GetYearTotals(Mode == 0 || Mode == 1 ? Mode : 2, SubjectId, Debit, Credit);
    return true;
}

QString GetCurrentPeriodText()
{
    try {
        return GetServerParam(QStringLiteral("Period"));
    } catch (...) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("无法取出会计期间！"), QStringLiteral("myok"), QString(),
                        QString());
        throw;
    }
}

bool IsDebitDirection(const QString &Letter)
{
    return Letter == QLatin1String("d") || Letter == QLatin1String("D");
}

QString DirectionText(const QString &Letter)
{
    return IsDebitDirection(Letter) ? QStringLiteral("借") : QStringLiteral("贷");
}

bool TextIsOne(const QString &Text)
{
    return StrToIntLead(Text) == 1;
}

QString PreviousDateText(const QString &Text)
{
    if (IsBlankStr(Text))
        return QString();
    return DateText(DaysToDate(DateTextToDays(Text, true) - 1));
}

QString FormatRatio(double Dividend, double Divisor)
{
    if (Divisor == 0)
        return QString();
    return FloatToStrKind(dkAmount, Dividend / Divisor);
}

void ClearZeroCells(TStringExGrid &Grid, int FromCol, int ToCol)
{
    for (int c = FromCol; c <= ToCol; ++c)
        for (int r = 1; r < Grid.RowCount(); ++r)
            if (StrToFloatKind(dkAmount, Grid.Cells(c, r)) == 0)
                Grid.SetCells(c, r, QString());
}

QString FormatBalanceSide(const QString &Direction, int Mode, double Quantity, double Amount)
{
    const double amount = StrToFloatKind(dkAmount, FloatToStrKind(dkAmount, Amount));
    if (std::fabs(amount) < ZeroTolerance)
        return Mode == 0 ? QStringLiteral("平") : QString();
    const bool debitWord = (amount > 0) == IsDebitDirection(Direction);
    switch (Mode) {
    case 0:
        return debitWord ? QStringLiteral("借") : QStringLiteral("贷");
    case 1:
        return FloatToStrKind(dkAmount, amount > 0 ? amount : -amount);
    case 2:
        return FloatToStrKind(dkQuantity, amount > 0 ? Quantity : -Quantity);
    default:
        return QString();
    }
}
