#pragma once
// Takes a set back before the schema step of the asset changes' history (066): the changes
// lose who made them and when, and their one-per-period index. SQLite's SQL, translated on
// PostgreSQL as the schema scripts are.

#include <QString>

inline const QString kUndoFixedAssetChangesStep =
    QStringLiteral("DROP INDEX AAAAAIE_OnePerPeriod; ALTER TABLE AAAAAIE DROP COLUMN Operator; ALTER TABLE AAAAAIE DROP COLUMN MadeAt;");
