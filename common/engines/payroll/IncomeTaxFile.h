#pragma once
// The text form of a bracket table, in which the standard table of new account sets is
// written (data/payroll/): "law <name> <year>", "threshold <amount>", one
// "bracket <min> <max> <rate %> <quick deduction>" line per bracket; '#' begins a comment.

#include "IncomeTax.h"

#include <QString>
#include <QStringView>
#include <optional>

struct TIncomeTaxFile {
    QString Law;
    int Year = 0;
    TIncomeTaxTable Table;
};

// Nothing when a line cannot be read or the table has a problem; `error` then says which
// line and why.
std::optional<TIncomeTaxFile> ParseIncomeTaxFile(QStringView text, QString *error);
