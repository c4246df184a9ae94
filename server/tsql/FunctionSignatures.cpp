/*
 * Holds two fixed tables describing the T-SQL functions a client text may call, and looks them up
 * by name. The general table gives each function's argument range and result kind, and sets the
 * aggregate flag only for COUNT, SUM, AVG, MIN and MAX. The date-part table covers the three
 * functions whose first argument is a bare date-part word. Both lookups compare names exactly, so
 * callers must upper-case the name first.
 */
#include "FunctionSignatures.h"

namespace tsql {

namespace {

// A maxArgs of -1 lets COALESCE take any number of arguments from two up. An Unknown result kind
// leaves the type to be worked out from the arguments.
const FunctionSignature kFunctions[] = {
    {"ISNULL", 2, 2, SqlType::Unknown},
    {"COALESCE", 2, -1, SqlType::Unknown},
    {"NULLIF", 2, 2, SqlType::Unknown},
    {"LEN", 1, 1, SqlType::Int},
    {"LEFT", 2, 2, SqlType::Text},
    {"RIGHT", 2, 2, SqlType::Text},
    {"SUBSTRING", 3, 3, SqlType::Text},
    {"CHARINDEX", 2, 3, SqlType::Int},
    {"UPPER", 1, 1, SqlType::Text},
    {"LOWER", 1, 1, SqlType::Text},
    {"LTRIM", 1, 1, SqlType::Text},
    {"RTRIM", 1, 1, SqlType::Text},
    {"REPLACE", 3, 3, SqlType::Text},
    {"REPLICATE", 2, 2, SqlType::Text},
    {"SPACE", 1, 1, SqlType::Text},
    {"GETDATE", 0, 0, SqlType::Date},
    {"YEAR", 1, 1, SqlType::Int},
    {"MONTH", 1, 1, SqlType::Int},
    {"DAY", 1, 1, SqlType::Int},
    {"ROUND", 2, 3, SqlType::Unknown},
    {"ABS", 1, 1, SqlType::Unknown},
    {"CEILING", 1, 1, SqlType::Unknown},
    {"FLOOR", 1, 1, SqlType::Unknown},
    {"COUNT", 1, 1, SqlType::Int, true},
    {"SUM", 1, 1, SqlType::Unknown, true},
    {"AVG", 1, 1, SqlType::Unknown, true},
    {"MIN", 1, 1, SqlType::Unknown, true},
    {"MAX", 1, 1, SqlType::Unknown, true},
};

// Each count includes the leading date-part word, so DATEPART takes the part and one date.
const DatePartFunction kDatePartFunctions[] = {
    {"DATEADD", 3, SqlType::Date},
    {"DATEDIFF", 3, SqlType::Int},
    {"DATEPART", 2, SqlType::Int},
};

} // namespace

// A linear scan with a case-sensitive match, so "isnull" finds nothing. The returned pointer
// addresses static storage and stays valid for the life of the program.
const FunctionSignature *findFunction(const QString &upperName)
{
    for (const FunctionSignature &f : kFunctions)
        if (upperName == QLatin1String(f.name)) return &f;
    return nullptr;
}

// Works the same way as findFunction, including the case-sensitive match, and returns nullptr for
// any other name.
const DatePartFunction *findDatePartFunction(const QString &upperName)
{
    for (const DatePartFunction &f : kDatePartFunctions)
        if (upperName == QLatin1String(f.name)) return &f;
    return nullptr;
}

} // namespace tsql
