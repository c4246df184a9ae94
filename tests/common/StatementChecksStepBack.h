#pragma once
// Takes a set back before the schema step of the statement checks, rounding balance and
// financial analysis (065): their tables go, with their rows. SQLite's SQL, translated on
// PostgreSQL as the schema scripts are.

#include <QString>

inline const QString kUndoStatementChecksStep = QStringLiteral(
    "DROP TABLE AnalysisItem; DROP TABLE AAAAAGU; DROP TABLE AAAAAGT; DROP TABLE AAAAAGQ; DROP TABLE AAAAAGL;");
