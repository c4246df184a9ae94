-- Multi-column books belong to the operator who keeps them: a main subject has one book per
-- operator, and one operator's set-up never reaches another's books. The books kept before
-- were shared by every operator, so each operator of the set gets his own copy of them: the
-- first keeps the book's number, the others' copies are numbered past the highest. The rows
-- wait in plain tables while the books' tables are made again with the new key.
CREATE TABLE ASONCOLNDX_copy (
    ORDERID    INTEGER NOT NULL,
    OperatorID TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    SelfID     TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    DIRECTION  TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    LongName   TEXT COLLATE CHINESE_PRC_CI_AS
);
CREATE TABLE ASONCOL_copy (
    ORDERID   INTEGER NOT NULL,
    Position  INTEGER NOT NULL,
    SelfID    TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    LongName  TEXT COLLATE CHINESE_PRC_CI_AS
);
INSERT INTO ASONCOLNDX_copy (ORDERID, OperatorID, SelfID, DIRECTION, LongName)
    SELECT n.ORDERID + (SELECT count(*) FROM AAAAAHA q WHERE q.PersonID < p.PersonID) * (SELECT max(ORDERID) FROM ASONCOLNDX),
           p.PersonID, n.SelfID, n.DIRECTION, n.LongName
    FROM ASONCOLNDX n CROSS JOIN AAAAAHA p;
INSERT INTO ASONCOL_copy (ORDERID, Position, SelfID, LongName)
    SELECT c.ORDERID + (SELECT count(*) FROM AAAAAHA q WHERE q.PersonID < p.PersonID) * (SELECT max(ORDERID) FROM ASONCOLNDX),
           c.Position, c.SelfID, c.LongName
    FROM ASONCOL c CROSS JOIN AAAAAHA p;
DROP TABLE ASONCOL;
DROP TABLE ASONCOLNDX;

CREATE TABLE ASONCOLNDX (
    ORDERID    INTEGER PRIMARY KEY,
    OperatorID TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    SelfID     TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    DIRECTION  TEXT NOT NULL DEFAULT 'd' COLLATE CHINESE_PRC_CI_AS,
    LongName   TEXT COLLATE CHINESE_PRC_CI_AS,
    UNIQUE (OperatorID, SelfID)
);
CREATE TABLE ASONCOL (
    ORDERID   INTEGER NOT NULL REFERENCES ASONCOLNDX (ORDERID) ON DELETE CASCADE,
    Position  INTEGER NOT NULL,
    SelfID    TEXT NOT NULL COLLATE CHINESE_PRC_CI_AS,
    LongName  TEXT COLLATE CHINESE_PRC_CI_AS,
    PRIMARY KEY (ORDERID, Position),
    UNIQUE (ORDERID, SelfID)
);
INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION, LongName)
    SELECT ORDERID, OperatorID, SelfID, DIRECTION, LongName FROM ASONCOLNDX_copy;
INSERT INTO ASONCOL (ORDERID, Position, SelfID, LongName) SELECT ORDERID, Position, SelfID, LongName FROM ASONCOL_copy;
DROP TABLE ASONCOL_copy;
DROP TABLE ASONCOLNDX_copy;
