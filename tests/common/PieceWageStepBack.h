#pragma once
// Takes a set back before the schema step of the piece wages (062): their tables go, with
// their rows. SQLite's SQL, translated on PostgreSQL as the schema scripts are.

#include <QString>

inline const QString kUndoPieceWageStep = QStringLiteral(
    "DROP TABLE WorkOrderTemplateLine; DROP TABLE WorkOrderTemplate; DROP TABLE AAAAAIT; DROP TABLE ProcedurePrice;"
    "DROP TABLE AAAAAIS; DROP TABLE AAAAAIQ;");
