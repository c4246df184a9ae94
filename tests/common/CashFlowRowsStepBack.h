#pragma once
// Takes a set back before the schema step that keeps the posted vouchers' cash flow as rows
// (093): its tables, and its triggers on the tables that stay.

#include <QString>

inline const QString kUndoCashFlowRowsStep = QStringLiteral(
    "DROP TRIGGER AAAAAGJ_cashflowrows_insert; DROP TRIGGER AAAAAGJ_cashflowrows_update; "
    "DROP TRIGGER AAAAAGJ_cashflowrows_delete; DROP TRIGGER AAAAAGE_cashflowrows_update; "
    "DROP TRIGGER AAAAAHR_cashflowrows_insert; DROP TRIGGER AAAAAHR_cashflowrows_update; "
    "DROP TRIGGER AAAAAHO_cashflowrows_insert; DROP TRIGGER AAAAAHO_cashflowrows_update; "
    "DROP TRIGGER AAAAAHO_cashflowrows_delete; DROP TABLE CashFlowAssigned; DROP TABLE CashFlowAssignedState;");
