/*
 * Connects the server's piece-wage total to the salary formula engine.
 */
#include "PieceWageFormula.h"

#include "SalaryFormula.h"
#include "uDataModule1.h"

double GetPieceWage(const QString &EmployeeId, const QString &FirstDay, const QString &LastDay)
{
    double amount = 0;
    int result = 0;
    DataModule1->GetAppServer().GetPayrollTotal(EmployeeId, FirstDay, LastDay, amount, result);
    // A negative result other than -100 gives 0; with -100 the amount the server wrote is kept.
    return result < 0 && result != -100 ? 0 : amount;
}

void RegisterPieceWage(TCale &Engine, const QString &FirstDay, const QString &LastDay)
{
    // The days are captured by value, so the function keeps using this period after the call
    // returns.
    Engine.RegisterFunction(QStringLiteral("计件工资"), [FirstDay, LastDay](const TCaleStringList &params, std::span<const long double>) {
        return static_cast<long double>(params.Count() > 0 ? GetPieceWage(params[0], FirstDay, LastDay) : 0);
    });
}
