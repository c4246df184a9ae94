#pragma once
// Takes a set back before the schema step that keeps the vouchers' cash-flow locks in the
// set (070).

#include <QString>

inline const QString kUndoCashFlowLockStep = QStringLiteral("DROP TABLE CashFlowLock;");
