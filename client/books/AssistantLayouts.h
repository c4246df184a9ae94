#pragma once
// The auxiliary books (辅助核算账簿): the table of the twenty-four books, the dimension
// texts, and the grid layouts with the map from a column's role to its position, which
// every view of the window writes through.

#include "BookCommon.h"
#include "KnownIds.h"

#include <QString>

#include <array>

class TQueryDataSet;
class TStringExGrid;

// One auxiliary book: its code (dimension letter + kind), menu name and own right.
struct TAssistBook {
    const char *Code;
    const char *Name;
    int Right;
};
// The book of a code; nullptr when the code is not one of the twenty-four.
const TAssistBook *FindAssistBook(const QString &Code);

// By dimension letter (D, E, C, S, M): the item's name ("部门", "职员", "客户", "供应商",
// "项目"), the basic-information kind its names are read under ('B' for both kinds of unit,
// kept in one table). The pickers take the letter itself, so that a customer book offers
// customers and a supplier book suppliers.
QString DimensionName(QChar Dimension);
QChar DimensionKind(QChar Dimension);

enum TColumnRole {
    FirstAnalysisColumn, MonthColumn, DayColumn, VoucherColumn, CodeColumn, NameColumn, SummaryColumn, PriceColumn,
    DebitQtyColumn, DebitAmountColumn, DebitForeignColumn, CreditQtyColumn, CreditAmountColumn, CreditForeignColumn,
    DirectionColumn, BalanceQtyColumn, BalancePriceColumn, BalanceAmountColumn, BalanceForeignColumn,
    OpeningDirectionColumn, OpeningQtyColumn, OpeningPriceColumn, OpeningAmountColumn, OpeningForeignColumn,
    ColumnRoleCount
};
// Position per role; -1 when the layout has no such column.
using TColumnMap = std::array<int, ColumnRoleCount>;

// Display modes: 0 "金额式", 1 "数量金额式", 2 "外币金额式"; other texts count as 0.
int DisplayModeOf(const QString &Text);

// The captions of a layout ("agmDetail", "agmDetailSub", "agmDuoLan", "agmDepZhongNoQty") in
// a display mode, the code and name captions where the layout has them.
QStringList LayoutCaptions(const QString &LayoutName, int Mode, const QString &CodeCaption, const QString &NameCaption);
// Resets the grid to the layout: captions, the roles' positions, the column kinds.
TColumnMap BuildBookLayout(TStringExGrid &Grid, const QString &LayoutName, int Mode, const QString &CodeCaption,
                           const QString &NameCaption);

// The side word and amount text of a list's "合计" row from the totals of the balances on
// each side: "借" or "贷" with the difference, "平" with 0 when they are equal.
std::pair<QString, QString> TotalRowBalance(const Decimal &DebitTotal, const Decimal &CreditTotal);

// The conditions of a book as ReadAuxBook takes them.
struct TAuxConditions {
    QChar Dimension;
    QString SummaryMask = QString(30, u'1');
    QString SubjectId = knownid::kTreeRoot, ProjectClassId;
    QString DeptId = knownid::kTreeRoot, EmpId = knownid::kTreeRoot, UnitId = knownid::kTreeRoot,
            ProjectId = knownid::kTreeRoot;
    int FirstPeriod = 1, LastPeriod = 1, UnpostedFlag = 0;
};
// One call of ReadAuxBook with its rows; false after the result check's message.
bool QueryAuxBook(const TAuxConditions &Conditions, const QString &AccountType, const QString &FilterText,
                  TQueryDataSet &DataSet);
// ReadAuxBalance for a subject and one combination of items, as of the day before the first period.
TOpeningFigures QueryAuxOpening(const TAuxConditions &Conditions, const QString &SubjectId);
