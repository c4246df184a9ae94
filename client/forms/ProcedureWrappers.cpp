#include "ProcedureWrappers.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <cmath>

namespace {

// The caller's data set starts clean: closed, no parameters, no filter.
int Call(TQueryDataSet &ds, const QString &procedure, const QVariantMap &inputs, TProcedureMode mode)
{
    ds.SetFiltered(false);
    return ds.CallProcedure(procedure, inputs, mode);
}

// With rows, one request runs the procedure and brings its rows back.
TProcedureMode ModeFor(bool withRows)
{
    return withRows ? TProcedureMode::Open : TProcedureMode::Execute;
}

QString OperatorID()
{
    return DataModule1->GetOperatorID();
}

} // namespace

bool RebuildAccountSet(int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN)
{
    TQueryDataSet ds;
    return CheckResultCode(Call(ds, QStringLiteral("AAAABHL"),
                                {{QStringLiteral("@szCurOperateId"), OperatorID()},
                                 {QStringLiteral("@lBeginPeriod"), BeginPeriod},
                                 {QStringLiteral("@lBakDly"), BakDly},
                                 {QStringLiteral("@lBasicinfo"), BasicInfo},
                                 {QStringLiteral("@iClearGD"), ClearGD},
                                 {QStringLiteral("@iClearGZ"), ClearGZ},
                                 {QStringLiteral("@iClearCN"), ClearCN}},
                                TProcedureMode::Execute));
}

bool GetBasicInfoField(QChar Kind, const QString &RecordId, const QString &FieldName, QString &Value)
{
    TQueryDataSet ds;
    const bool ok = CheckResultCode(
        Call(ds, QStringLiteral("AAAABHF"), {{QStringLiteral("@cMode"), QString(Kind)}, {QStringLiteral("@szPubId"), RecordId}},
             TProcedureMode::Open));
    if (ok && !ds.IsEmpty())
        Value = ds.FieldByName(FieldName).AsString();
    return ok;
}

bool InitialBalanceRequest(QChar Mode, const QString &AccountID, const QString &BranchID, double DebitTotal,
                           double LendTotal, double TTL00, double DebitLend, TQueryDataSet &DataSet)
{
    return CheckResultCode(Call(DataSet, QStringLiteral("AAAABFW"),
                                {{QStringLiteral("@cMode"), QString(Mode)},
                                 {QStringLiteral("@szOperateID"), OperatorID()},
                                 {QStringLiteral("@AccountID"), AccountID},
                                 {QStringLiteral("@BranchID"), BranchID},
                                 {QStringLiteral("@DebitTotal"), DebitTotal},
                                 {QStringLiteral("@LendTotal"), LendTotal},
                                 {QStringLiteral("@TTL00"), TTL00},
                                 {QStringLiteral("@DebitLend"), DebitLend}},
                                ModeFor(QStringLiteral("BPR").contains(Mode.toUpper()))));
}

bool OpenLedgerQuery(QChar Mode, const QString &Atypeid, const QString &SAtype, const QString &EAtype, int SClass,
                     int EClass, int Last, TQueryDataSet &DataSet)
{
    return CheckResultCode(Call(DataSet, QStringLiteral("AAAABGQ"),
                                {{QStringLiteral("@cMode"), QString(Mode)},
                                 {QStringLiteral("@OperateID"), OperatorID()},
                                 {QStringLiteral("@szAtypeid"), Atypeid},
                                 {QStringLiteral("@lSAtype"), SAtype},
                                 {QStringLiteral("@lEAtype"), EAtype},
                                 {QStringLiteral("@lSClass"), SClass},
                                 {QStringLiteral("@lEClass"), EClass},
                                 {QStringLiteral("@lLast"), Last}},
                                TProcedureMode::Open));
}

bool OpenDetailBookQuery(QChar Mode, const TEveryRecord &c, TQueryDataSet &DataSet)
{
    return CheckResultCode(Call(DataSet, QStringLiteral("AAAABGJ"),
                                {{QStringLiteral("@cMode"), QString(Mode)},
                                 {QStringLiteral("@OperateID"), OperatorID()},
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
                                ModeFor(QStringLiteral("ABCDEOR").contains(Mode.toUpper()))));
}

bool GetSubjectYearTotals(int Mode, const QString &SubjectId, Decimal &Debit, Decimal &Credit)
{
    DataModule1->GetAppServer().GetYearTotals(Mode == 0 || Mode == 1 ? Mode : 2, SubjectId, Debit, Credit);
    return true;
}

QString GetCurrentPeriodText()
{
    try {
        return SetState::CurrentPeriodText();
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
