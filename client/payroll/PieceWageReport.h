#pragma once
// What the piece-wage reports share: the calendar month they cover (they do not follow the
// accounting periods), the rows of a read-only statement and the money cells of a grid.

#include "Decimal.h"

#include <QString>

#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class TClientDataSet;
class TStringExGrid;
class TfrmBaseQueryForm;

struct TPieceMonth
{
    int Year = 0, Month = 0;
    // "YYYY-MM-01" and the same month's day "31": records are compared as texts, so the
    // 31st covers every real day of any month.
    QString FirstDay, LastDay;

    // "统计期间:2026年3月".
    QString Label() const;
};

TPieceMonth PieceMonth(int year, int month);
// Asks the year and month; false when cancelled.
bool AskPieceMonth(TPieceMonth &month);

// The rows of a statement in the shared query set; false (and no rows) on a failure.
TClientDataSet *OpenReportRows(const QString &sql);
// A money or decimal field of the current row; 0 for an empty or unreadable value.
Decimal FieldAmount(const TClientDataSet &rows, const QString &field);
// A grid cell read as an amount; 0 for an empty or unreadable cell.
Decimal CellAmount(const TStringExGrid &grid, int col, int row);

// A label placed in the report's title panel after its caption.
QLabel *AddTitleLabel(TfrmBaseQueryForm &form, const QString &name);
// A toolbar command of the report, before 打印.
QAction *AddReportCommand(TfrmBaseQueryForm &form, const QString &caption, const QString &name);
// The grid of a class or procedure list: its captions, a decimal and a money column, the
// row ids in column 1 of a linked grid, at least `minRows` rows and a footer of totals.
void SetUpListGrid(TStringExGrid &grid, const QStringList &captions, int decimalCol, int moneyCol, int minRows);
// One row per record of the set from row 1, numbered, with the cells `row` gives and its
// id in the linked grid; at least `minRows` rows.
void FillListGrid(TStringExGrid &grid, TClientDataSet &rows, int minRows,
                  const std::function<QStringList(TClientDataSet &rows, qint64 &id)> &row);
