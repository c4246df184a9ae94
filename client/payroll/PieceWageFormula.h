#pragma once
// Piece wages in the salary formulas: an employee's piece wage of a period as the server sums
// his records, and the formula function "计件工资" that reads it.

#include <QString>

class TCale;

// The sum of the employee's (tree id) records dated from the first to the last day.
double GetPieceWage(const QString &EmployeeId, const QString &FirstDay, const QString &LastDay);
// Registers "计件工资" on the engine: the piece wage over the period of the employee whose tree
// id is the first line of the engine's Params when it runs; its arguments are ignored.
void RegisterPieceWage(TCale &Engine, const QString &FirstDay, const QString &LastDay);
