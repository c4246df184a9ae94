#pragma once
// The computation of one statement: every cell of a definition evaluated once, row by row
// and left to right, with the statement functions answered from prepared figures; the
// subjects and cash-flow items each formula uses recorded; codes that name nothing listed
// with their cells; and the definition turned into both forms of its subject references
// (stored: the subject's SelfID, which survives a change of its code; shown: its CodeName).
// The server and the statement window compute through this one unit, so a statement comes
// out the same wherever it is computed.

#include "StatementSubjectForms.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One subject's prepared figures. Balances are signed in the subject's own direction: the
// "Debit…TTL" figures belong to debit subjects ("d"), the "Lend…TTL" ones to credit
// subjects ("l"), the other side holding 0.
struct StatementSubject {
    QString selfId, codeName, longName;
    int nodeSum = 0;                 // > 0: the subject has children
    QString direction;               // "d" or "l"
    double debitTtl00 = 0, lendTtl00 = 0;   // balance when the books began
    double debit00 = 0, lend00 = 0;         // the year's debits and credits before the books began
    double debitTtl = 0, lendTtl = 0;       // balance at the end of the current period
    std::array<double, 12> debitTtlMonth{}, lendTtlMonth{};   // balance at the end of each month
    std::array<double, 12> debitMonth{}, lendMonth{};         // each month's movements
    double debit = 0, lend = 0;             // the year's movements up to the current period
    double debitLend = 0;                   // the year's profit-and-loss amount before the books began
};

// One cash-flow item's figures.
struct StatementCashFlowItem {
    QString codeName, shortName;
    int nodeSum = 0;
    double inTotal = 0, outTotal = 0;                 // the period's inflow and outflow
    std::array<double, 12> inMonth{}, outMonth{};     // entered by hand for each month
};

// Where the figures come from: the server's books, or what the window read of them.
class StatementFigureSource
{
public:
    virtual ~StatementFigureSource() = default;
    // The live subjects without the chart's root, in SelfID order.
    virtual const QList<StatementSubject> &Subjects() const = 0;
    // The cash-flow items in CodeName order.
    virtual const QList<StatementCashFlowItem> &CashFlowItems() const = 0;
};

struct StatementPeriod {
    int reportMonth = 1;    // 1..12: the month computed
    int currentMonth = 1;   // the books' current period
    bool yearMode = false;  // the whole year (cash-flow figures only)
};

// How often a formula of the statement used a subject or cash-flow item, and where.
struct StatementUse {
    QString key;              // SelfID of a subject, CodeName of an item
    QString codeName, name;
    int nodeSum = 0;
    std::array<int, 8> counts{};   // subjects: value types 1..8; items: inflow, outflow
    QStringList cells;             // "C5", ...
    QHash<QString, std::array<int, 8>> countsByCell;   // the counts, per cell using it
};

struct StatementMissingCode {
    QString code;
    QStringList cells;
};

struct StatementCellError {
    QString cell;      // "C5"
    QString message;
};

struct StatementResult {
    QList<QStringList> values;       // per definition row, its cells' shown texts
    QList<QStringList> storedRows;   // the definition with subject codes turned into SelfIDs
    QList<QStringList> shownRows;    // the definition with SelfIDs turned into CodeNames
    QList<StatementUse> subjectUse;  // per subject, in SelfID order
    QList<StatementUse> cashFlowUse; // per item, in CodeName order
    QList<StatementMissingCode> missing;
    QList<StatementCellError> errors;   // in the order computed
    // "C5：<reason>" of the first error, empty when there is none.
    QString FirstError() const;
};

class StatementComputation
{
public:
    // kind: -1..-4 the fixed statements, > 0 a custom report type (its formulas keep their
    // stored form when shown). compact: shown formulas of the fixed statements leave out the
    // function name, as the window shows them while manual editing is off.
    StatementComputation(const StatementFigureSource &figures, StatementPeriod period, int kind = -1,
                         bool compact = false, int amountDecimals = 2);

    // rows: the definition's rows, each its cells A, B, ...; columns: the data columns.
    // The grid has 198 data rows, or the definition's rows when there are more.
    StatementResult Compute(const QList<QStringList> &rows, int columns) const;

    // The figure of one statement function, as the hooks answer it (0 for a code that names
    // nothing); for tests and the window's wizards.
    double SubjectValue(const QString &selfId, int valueType) const;
    double CashFlowValue(const QString &code, int valueType) const;

    // The leading number of a text rounded to the amount decimals (0 for none), and an
    // amount written rounded without trailing zeros.
    double ReadAmount(const QString &text) const;
    QString AmountText(double value) const;

private:
    class Pass;
    double Round(double value) const;

    const StatementFigureSource &figures_;
    StatementPeriod period_;
    int kind_;
    bool compact_;
    int decimals_;
    QHash<QString, int> subjectBySelfId_, itemByCode_;
    StatementSubjectNames names_;
};

// Amounts as statements read and write them: rounded half up to the decimals on the value's
// shortest decimal text; a text's leading number (0 for none); written without trailing zeros.
double RoundStatementAmount(double value, int decimals);
double ReadStatementAmount(const QString &text, int decimals);
QString StatementAmountText(double value, int decimals);
