#pragma once
// The T-SQL functions a client text may call: their names, how many arguments they take
// and what they give. How each is computed belongs to the writer of a database.

#include "SqlType.h"

#include <QString>

namespace tsql {

struct FunctionSignature {
    const char *name;     // upper case
    int minArgs;
    int maxArgs;          // -1: any number
    SqlType::Kind type;   // Unknown: worked out from the arguments
    bool aggregate = false;
};

// The function of that upper-case name, or nullptr.
const FunctionSignature *findFunction(const QString &upperName);

// DATEADD, DATEDIFF and DATEPART: the first argument is a date part written as a bare word.
struct DatePartFunction {
    const char *name;
    int args;
    SqlType::Kind type;
};

const DatePartFunction *findDatePartFunction(const QString &upperName);

} // namespace tsql
