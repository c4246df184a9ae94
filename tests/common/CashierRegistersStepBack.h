#pragma once
// Takes a set back before the schema step of the cashier's registers (063): the cheques, the
// bank bills and the pending reconciliation marks go. SQLite's SQL, translated on PostgreSQL
// as the schema scripts are.

#include <QString>

inline const QString kUndoCashierRegistersStep =
    QStringLiteral("DROP TABLE AAAAAHW; DROP TABLE BankBill; DROP TABLE BankCheckPending;");
