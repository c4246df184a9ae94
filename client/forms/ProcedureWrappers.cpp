/*
 * Server calls that answer CheckResultCode's verdict on the call's result, plus text helpers for
 * directions, dates, ratios and grid cells. The wrappers that read into the caller's data set turn
 * its filter off first.
 */
#include "ProcedureWrappers.h"

#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SetState.h"
#include "StringExGrid.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <cmath>

bool RebuildAccountSet(int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN)
{
    // The rows the rebuild returns are dropped with this local data set; only the verdict is kept.
    TQueryDataSet ds;
    return CheckResultCode(RunAccountSetRebuild(ds, BeginPeriod, BakDly, BasicInfo, ClearGD, ClearGZ, ClearCN));
}

bool GetBasicInfoField(QChar Kind, const QString &RecordId, const QString &FieldName, QString &Value)
{
    TQueryDataSet ds;
    const bool ok = CheckResultCode(ReadBasicInfoRecord(ds, Kind, RecordId));
    if (ok && !ds.IsEmpty())
        Value = ds.FieldByName(FieldName).AsString();
    return ok;
}

bool InitialBalanceRequest(QChar Mode, const QString &AccountID, const QString &BranchID, TQueryDataSet &DataSet)
{
    // Filtering is switched off so that a filter left from earlier use does not hide the rows read
    // now.
    DataSet.SetFiltered(false);
    return CheckResultCode(ReadOpeningFiguresByMode(DataSet, Mode, AccountID, BranchID));
}

bool OpenLedgerQuery(QChar Mode, const QString &Atypeid, const QString &SAtype, const QString &EAtype, int SClass,
                     int EClass, int Last, TQueryDataSet &DataSet)
{
    DataSet.SetFiltered(false);
    return CheckResultCode(ReadGeneralLedger(DataSet, Mode, Atypeid, SAtype, EAtype, SClass, EClass, Last));
}

bool OpenDetailBookQuery(QChar Mode, const TEveryRecord &c, TQueryDataSet &DataSet)
{
    DataSet.SetFiltered(false);
    // The last argument is true when the upper-cased mode is one of A, B, C, D, E, O or R: 'b'
    // gives true, 'X' gives false.
    return CheckResultCode(ReadDetailBook(DataSet, Mode, c, QStringLiteral("ABCDEOR").contains(Mode.toUpper())));
}

bool GetSubjectYearTotals(int Mode, const QString &SubjectId, Decimal &Debit, Decimal &Credit)
{
    // Modes other than 0 and 1 are sent as 2, so 5 becomes 2; the answer is true whatever the
    // server does short of throwing.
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
        // The error is rethrown after the message, so callers still see it.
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
    // The text is turned into a day count, and the day before is formatted back to text; a blank
    // text gives empty.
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
    // Covers columns FromCol to ToCol inclusive, from row 1 on, so row 0 is never touched; each
    // cell that reads as zero in the amount format is emptied.
    for (int c = FromCol; c <= ToCol; ++c)
        for (int r = 1; r < Grid.RowCount(); ++r)
            if (StrToFloatKind(dkAmount, Grid.Cells(c, r)) == 0)
                Grid.SetCells(c, r, QString());
}

QString FormatBalanceSide(const QString &Direction, int Mode, double Quantity, double Amount)
{
    // Rounding through the amount format makes the zero test and the side use the value as it is
    // shown.
    const double amount = StrToFloatKind(dkAmount, FloatToStrKind(dkAmount, Amount));
    if (std::fabs(amount) < ZeroTolerance)
        return Mode == 0 ? QStringLiteral("平") : QString();
    // The normal side's word is used when the amount's sign agrees with the direction. With
    // direction "D" and amount -5, mode 0 gives "贷", mode 1 gives "5", and with quantity 3 mode 2
    // gives -3.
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
