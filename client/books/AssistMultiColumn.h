#pragma once
// The auxiliary multi-column book (<dimension>多栏账): the column schemes and their columns
// as CallAssistSchemes keeps them, the voucher rows of one item with the debit and credit of every
// column, the openings per column, and the rows the book shows.

#include "AssistantLayouts.h"
#include "Decimal.h"

#include <QList>
#include <QString>

class TStringExGrid;

// One saved scheme: its number, main subject and the book's direction ("d" debit).
struct TColumnScheme {
    int OrderId = 0;
    QString SelfID, CodeName, LongName, Direction;
    // The scheme's entry in the condition dialog's list.
    QString EntryText() const { return CodeName + u' ' + LongName; }
};
// One analysis column: a subject read with everything under it, titled LongName; OrderId is
// its place in the scheme.
struct TSchemeColumn {
    QString SelfID, CodeName, Direction, LongName;
    int OrderId = 0;
    QString EntryText() const { return CodeName + u' ' + LongName; }
};

// CallAssistSchemes: the schemes ('R', "ASONCOLNDX"), a scheme dropped ('D'), the columns of a scheme
// ('R', "ASONCOL"); false after the result check's message.
bool QueryColumnSchemes(int FirstPeriod, int LastPeriod, int UnpostedFlag, QList<TColumnScheme> &Schemes);
bool DeleteColumnScheme(int OrderId);
bool QuerySchemeColumns(int SchemeOrderId, const TAuxConditions &Conditions, QList<TSchemeColumn> &Columns);
// The set-up's calls: the columns of a scheme ('R', Code the answer for the caller to judge),
// the columns proposed for a main subject ('C'), the head with all its columns in one write
// ('A' new, 'M' changed; the scheme's number, or the refusal below 0), a column renamed
// ('W') or dropped ('D').
bool ReadSchemeColumns(int SchemeOrderId, QList<TSchemeColumn> &Columns, int &Code);
bool ProposeSchemeColumns(const QString &SubjectId, int SchemeOrderId, QList<TSchemeColumn> &Columns);
int WriteColumnScheme(QChar Mode, int SchemeOrderId, const QString &SubjectId, const QString &BookName,
                      const QList<TSchemeColumn> &Columns);
bool RenameSchemeColumn(int SchemeOrderId, int ColumnOrderId, const QString &Title);
bool DeleteSchemeColumn(int SchemeOrderId, int ColumnOrderId);

// One voucher of the book with the debit and credit of every column of the scheme.
struct TMultiColumnVoucher {
    QString Date, Number;
    qint64 BillID = 0;
    QList<Decimal> Debit, Credit;
    QString Summary;
};
// The voucher rows of the item ('R', "CW_ASONCOLNDX"), fetched twenty columns at a time and
// joined into one row per voucher.
bool QueryMultiColumnVouchers(int SchemeOrderId, const TAuxConditions &Conditions, const QList<TSchemeColumn> &Columns,
                              QList<TMultiColumnVoucher> &Vouchers);

// The balances before the first period of the scheme's main subject and of each column,
// each in its subject's own direction ('R', "CW_ASONCOLQC"), for the book of subjects.
bool QueryMultiColumnBookOpenings(int SchemeOrderId, int FirstPeriod, int LastPeriod, int UnpostedFlag, Decimal &Main,
                                  QList<Decimal> &Columns);

// A balance before the first period in the book's direction, and the year's debit and
// credit before it.
struct TMultiColumnOpening {
    Decimal Balance, YearDebit, YearCredit;
};
// The openings of the scheme's subject and of every column for the item of the conditions,
// from one list of the item's subjects (ReadAuxBook "XK") and their directions in SubjectGrid.
bool QueryMultiColumnOpenings(const TAuxConditions &Conditions, const TStringExGrid &SubjectGrid, bool DebitBook,
                              const QList<TSchemeColumn> &Columns, TMultiColumnOpening &Item,
                              QList<TMultiColumnOpening> &ColumnOpenings);

struct TMultiColumnBook {
    bool DebitBook = true;
    int FirstPeriod = 1, LastPeriod = 1, CurrentPeriod = 1;
    TMultiColumnOpening Item;
    QList<TMultiColumnOpening> Columns;
    QList<TMultiColumnVoucher> Vouchers;
};

enum class TMultiColumnRowKind { Opening, Voucher, MonthTotal, Cumulative };
// One row of the book: the label is the voucher number or the opening and total labels;
// the balance and every analysis cell are signed in the book's direction.
struct TMultiColumnRow {
    TMultiColumnRowKind Kind = TMultiColumnRowKind::Voucher;
    QString Month, Day, Label;
    qint64 BillID = 0;
    Decimal Debit, Credit, Balance;
    QList<Decimal> Cells;
    QString Summary;
};
// The opening row, the voucher rows with their running balance, and after each month its
// total and cumulative rows. A range without vouchers shows the opening and the month rows
// of its last period.
QList<TMultiColumnRow> MultiColumnRows(const TMultiColumnBook &Book);

// The side word of a balance kept in the book's direction: the book's own side, "平" at 0.
QString MultiColumnSide(bool DebitBook, const Decimal &Balance);
