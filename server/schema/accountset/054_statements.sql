-- Statements: the heads of report types, working heads and saved reports (AAAAAGN), and the
-- rows of definitions and saved reports (AAAAAGK) under their owner's key: -100, -200, -300,
-- -400 for the fixed statements' definitions, a report type's or saved report's SelfID. The
-- statement window writes both with its own SQL: rows arrive under a batch number and become
-- the key's rows through SaveStatementHeader, which the server runs under its right.
CREATE TABLE AAAAAGN (
    SelfID     INTEGER PRIMARY KEY AUTOINCREMENT,
    LongName   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Memo       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ColCount   INTEGER NOT NULL DEFAULT 0,
    -- 0 a report type; -1000..-4000 a fixed statement's working head; -1..-4 an audited copy;
    -- S > 0 a saved report of type S.
    Tag        INTEGER NOT NULL DEFAULT 0,
    LockEID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    AuditEID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Version    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    A          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    B          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    C          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    D          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    E          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    F          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    G          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    H          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    I          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    J          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    K          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    L          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    M          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    N          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    O          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    P          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Q          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    R          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    S          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    T          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    U          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    V          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    W          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    X          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Y          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Z          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE INDEX AAAAAGN_Tag ON AAAAAGN (Tag);

CREATE TABLE AAAAAGK (
    SelfID     INTEGER NOT NULL,
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    A          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    B          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    C          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    D          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    E          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    F          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    G          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    H          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    I          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    J          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    K          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    L          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    M          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    N          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    O          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    P          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Q          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    R          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    S          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    T          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    U          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    V          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    W          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    X          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Y          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Z          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE INDEX AAAAAGK_Owner ON AAAAAGK (SelfID, ID);

-- When the server last removed the rows of saves that never finished, and the largest row id
-- then: rows left under a batch number at or below it are a day old or more (SaveStatementHeader).
CREATE TABLE StatementBatchSweep (
    Mark       INTEGER NOT NULL,
    SweptAt    INTEGER NOT NULL
);
INSERT INTO StatementBatchSweep (Mark, SweptAt) VALUES (0, 0);
CREATE TRIGGER StatementBatchSweep_insert BEFORE INSERT ON StatementBatchSweep WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表保存记录只能由服务器修改'); END;
CREATE TRIGGER StatementBatchSweep_update BEFORE UPDATE ON StatementBatchSweep WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表保存记录只能由服务器修改'); END;
CREATE TRIGGER StatementBatchSweep_delete BEFORE DELETE ON StatementBatchSweep WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表保存记录只能由服务器修改'); END;

-- Client SQL adds rows only under a batch number (a positive number that names no head); the
-- server makes them a key's rows. It never changes a row, nor deletes a fixed statement's
-- definition (saving an empty grid does that, under its right).
CREATE TRIGGER AAAAAGK_insert BEFORE INSERT ON AAAAAGK
    WHEN ledra_server_write() = 0
         AND (NEW.SelfID <= 0 OR EXISTS (SELECT 1 FROM AAAAAGN WHERE SelfID = NEW.SelfID))
BEGIN SELECT RAISE(ABORT, '报表行只能先写入保存批次，再由服务器保存'); END;
CREATE TRIGGER AAAAAGK_update BEFORE UPDATE ON AAAAAGK WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表行只能由服务器修改'); END;
CREATE TRIGGER AAAAAGK_delete BEFORE DELETE ON AAAAAGK WHEN ledra_server_write() = 0 AND OLD.SelfID < 0
BEGIN SELECT RAISE(ABORT, '固定报表的公式只能通过保存公式修改'); END;

-- The four fixed statements are listed among the report types, to be chosen, never changed.
INSERT INTO AAAAAGN (SelfID, LongName, ColCount, Tag) VALUES
    (1, '资产负债表', 8, 0),
    (2, '利润表', 4, 0),
    (3, '现金流量表', 3, 0),
    (4, '利润分配表', 4, 0);
CREATE TRIGGER AAAAAGN_fixed_update BEFORE UPDATE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND OLD.SelfID BETWEEN 1 AND 4
BEGIN SELECT RAISE(ABORT, '系统必备报表不能修改。'); END;
CREATE TRIGGER AAAAAGN_fixed_delete BEFORE DELETE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND OLD.SelfID BETWEEN 1 AND 4
BEGIN SELECT RAISE(ABORT, '系统必备报表不能删除。'); END;
