#pragma once
// Takes a set back before the schema step of the asset changes' history (066): the changes
// lose who made them and when. SQLite's SQL, translated on PostgreSQL as the schema scripts are.

#include <QString>

inline const QString kUndoFixedAssetChangesStep =
    QStringLiteral("ALTER TABLE AAAAAIE DROP COLUMN Operator; ALTER TABLE AAAAAIE DROP COLUMN MadeAt;");
