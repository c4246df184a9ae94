#pragma once
// Takes a set back before the schema step of the cashier's registers (063): the cheques, the
// bank bills, the pending reconciliation marks and the journals' reconciliation pairs go. SQLite's SQL, translated on PostgreSQL
// as the schema scripts are.

#include <QString>

inline const QString kUndoCashierRegistersStep =
    QStringLiteral("DROP TABLE AAAAAHW; DROP TABLE BankBill; DROP TABLE BankCheckPending;"
                   "ALTER TABLE AAAAAHU DROP COLUMN CheckPair; ALTER TABLE AAAAAHT DROP COLUMN CheckPair;");
