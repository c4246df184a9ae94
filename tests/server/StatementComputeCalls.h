#pragma once
// The statement operations as a client calls them, and the set's chart for the definitions
// of StatementDefinitions.h.

#include "SeededVouchers.h"
#include "StatementDefinitions.h"

struct ComputedStatement {
    QString failure;                 // the call's error, empty when it ran
    qint64 result = 0;
    QList<QStringList> values;       // per definition row
    QStringList missing, errors;     // the answer's lines
    // The cell's amount ("C5" style: column letter, 1-based row).
    Decimal amount(QChar column, int row) const;
};

// ComputeStatement with the rows given (cells joined by tabs).
ComputedStatement computeStatement(wire::WireClient &client, const QList<QStringList> &rows, int kind, int month,
                                   bool yearMode = false);

// ComputeStatement of a stored definition (-100 资产负债表, -200 利润表, ...).
ComputedStatement computeStoredStatement(wire::WireClient &client, qint64 key, int month);
// The rows of a stored definition, cells A, B, ... up to `columns`.
QList<QStringList> storedDefinition(wire::WireClient &client, qint64 key, int columns);
// The rows up to the last with a cell filled: what a statement grid holds above the empty rows
// it keeps below its lines.
QList<QStringList> filledLines(QList<QStringList> rows);

// The live subjects of one level (1: five characters, 2: ten, ...) in SelfID order.
QList<ChartLine> chartLines(wire::WireClient &client, int level);
