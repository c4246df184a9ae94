#pragma once
// What the opening-balance windows share: the figures of one opening row (a subject's or an
// auxiliary row's), the balances derived from them, the subject's classes and the call that
// writes a leaf's own figures (SaveSubjectOpening).

#include "Decimal.h"

#include <QString>

class TClientDataSet;
class TExEdit;
class TStringExGrid;

// The five figures of an opening row in local or foreign currency.
// Exact from the data set to the wire, as the voucher lines' amounts.
struct TOpeningFigures {
    Decimal Debit;      // DEBIT00: the year's debits before the first period
    Decimal Lend;       // LEND00
    Decimal DebitTTL;   // DEBITTTL00: the opening balance as a debit total
    Decimal LendTTL;    // LENDTTL00
    Decimal DebitLend;  // DEBITLEND: the year's profit-and-loss amount

    // Reads the five columns, with the prefix "w" for the foreign ones.
    static TOpeningFigures Read(const TClientDataSet &ds, const QString &prefix = QString());
    // The opening balance in the subject's own direction.
    Decimal Opening(const QString &direction) const;
    // The balance at the start of the year in the subject's own direction.
    Decimal YearStart(const QString &direction) const;
};

// +1 for a debit subject ("d"), -1 otherwise.
int DirectionSign(const QString &direction);

// A default subject by role: the one loaded at login, else asked of the server.
QString DefaultSubject(const QString &role);

// Whether the subject's first five characters are the income or the expense root.
bool IsProfitAndLossSubject(const QString &selfId);

// The six-character auxiliary flag string of the current row: department, supplier,
// employee, customer, project, quantity.
QString AuxFlagsOf(const TClientDataSet &ds);
// Whether position i (0-based) of a flag string is '1'.
bool FlagOn(const QString &flags, int i);

// SaveSubjectOpening: a leaf's own figures, the opening balance in the subject's direction; the
// result judged by CheckResultCode.
bool WriteSubjectOpening(const QString &subjectId, const TOpeningFigures &local, const Decimal &opening,
                         const TOpeningFigures &foreign, const Decimal &foreignOpening);

// A box that takes no input: disabled and grey (silver).
void GreyBox(TExEdit *box);

// Hides a column where it stands (the foreign figures without foreign currency): the grid's
// HideCol moves it to the end, which would shift the columns the rows are written to by place.
void HideColumnInPlace(TStringExGrid &grid, int col);
