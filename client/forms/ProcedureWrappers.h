#pragma once
// Wrappers of the stored procedures that the book windows and the system rebuild call with
// many parameters, and small helpers that turn directions and ratios into display text.
// Each wrapper follows the fixed calling order (procedure name, fetch the parameters, set
// them by name, execute or open) and answers CheckResultCode's verdict; errors raised by
// the server pass on to the caller.

#include "Decimal.h"
#include "ServerProcedures.h"

#include <QString>

class TQueryDataSet;
class TStringExGrid;

// Book conditions of the detail books, copied by value between windows: those sent, and the
// subject shown (AtypeCode, AtypeName, Direction, CheckQty), not sent.
struct TEveryRecord : DetailBookRequest
{
    QString AtypeCode, AtypeName, Direction;
    bool CheckQty = false;
};

bool RebuildAccountSet(int BeginPeriod, int BakDly, int BasicInfo, int ClearGD, int ClearGZ, int ClearCN);
// Value is left as it was when the verdict is False.
bool GetBasicInfoField(QChar Kind, const QString &RecordId, const QString &FieldName, QString &Value);
// The opening figures by mode, as ReadOpeningFiguresByMode sends them.
bool InitialBalanceRequest(QChar Mode, const QString &AccountID, const QString &BranchID, TQueryDataSet &DataSet);
bool OpenLedgerQuery(QChar Mode, const QString &Atypeid, const QString &SAtype, const QString &EAtype, int SClass,
                     int EClass, int Last, TQueryDataSet &DataSet);
bool OpenDetailBookQuery(QChar Mode, const TEveryRecord &Conditions, TQueryDataSet &DataSet);
// GetYearTotals with mode 0, 1, or 2 for any other value.
bool GetSubjectYearTotals(int Mode, const QString &SubjectId, Decimal &Debit, Decimal &Credit);

// The parameter "period"; "无法取出会计期间！" is shown and the error passes on when it cannot be read.
QString GetCurrentPeriodText();
QString DirectionText(const QString &Letter);
bool IsDebitDirection(const QString &Letter);
bool TextIsOne(const QString &Text);
QString PreviousDateText(const QString &DateText);
QString FormatRatio(double Dividend, double Divisor);
void ClearZeroCells(TStringExGrid &Grid, int FromCol, int ToCol);
// Mode 0 the side word ("借", "贷", "平"), 1 the amount, 2 the quantity on the normal side.
QString FormatBalanceSide(const QString &Direction, int Mode, double Quantity, double Amount);
