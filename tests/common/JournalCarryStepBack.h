#pragma once
// Takes a set back before the schema step that carries the cashier journals' balances at the
// year close (089).

#include <QString>

inline const QString kUndoJournalCarryStep = QStringLiteral("DROP TABLE JournalCarry;");
