#pragma once
// Takes a set back before the schema step that put the operator into the multi-column books'
// key (061): their tables as they were, empty. SQLite's SQL, translated on PostgreSQL as the
// schema scripts are.

#include <QString>

inline const QString kUndoMultiColumnOperatorStep = QStringLiteral(
    "DROP TABLE ASONCOL; DROP TABLE ASONCOLNDX;"
    "CREATE TABLE ASONCOLNDX (ORDERID INTEGER PRIMARY KEY, SelfID TEXT NOT NULL UNIQUE COLLATE CHINESE_PRC_CI_AS,"
    " DIRECTION TEXT NOT NULL DEFAULT 'd' COLLATE CHINESE_PRC_CI_AS, LongName TEXT COLLATE CHINESE_PRC_CI_AS);"
    "CREATE TABLE ASONCOL (ORDERID INTEGER NOT NULL REFERENCES ASONCOLNDX (ORDERID) ON DELETE CASCADE,"
    " Position INTEGER NOT NULL, SelfID TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS, LongName TEXT COLLATE CHINESE_PRC_CI_AS,"
    " PRIMARY KEY (ORDERID, Position), UNIQUE (ORDERID, SelfID));");
