-- Cash flow: the items of the cash-flow statement (a tree by code, two characters a level) and
-- each voucher's split of its cash movement over them. Both are written by the server alone: a
-- split is replaced whole, checked against the voucher's cash lines, and its rows carry the
-- voucher's date; msdid is never reused, so the ids of a split tell whether it changed.
CREATE TABLE AAAAAGJ (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    CodeName   TEXT    NOT NULL UNIQUE COLLATE CHINESE_PRC_CI_AS,
    ShortName  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ParentID   INTEGER NOT NULL DEFAULT 0,
    NodeSum    INTEGER NOT NULL DEFAULT 0,
    -- '+' inflow (流入), '-' outflow (流出).
    Direction  TEXT    NOT NULL DEFAULT '+' COLLATE CHINESE_PRC_CI_AS,
    D_Ttl01    MONEY   NOT NULL DEFAULT 0,
    L_Ttl01    MONEY   NOT NULL DEFAULT 0,
    D_Ttl02    MONEY   NOT NULL DEFAULT 0,
    L_Ttl02    MONEY   NOT NULL DEFAULT 0,
    D_Ttl03    MONEY   NOT NULL DEFAULT 0,
    L_Ttl03    MONEY   NOT NULL DEFAULT 0,
    D_Ttl04    MONEY   NOT NULL DEFAULT 0,
    L_Ttl04    MONEY   NOT NULL DEFAULT 0,
    D_Ttl05    MONEY   NOT NULL DEFAULT 0,
    L_Ttl05    MONEY   NOT NULL DEFAULT 0,
    D_Ttl06    MONEY   NOT NULL DEFAULT 0,
    L_Ttl06    MONEY   NOT NULL DEFAULT 0,
    D_Ttl07    MONEY   NOT NULL DEFAULT 0,
    L_Ttl07    MONEY   NOT NULL DEFAULT 0,
    D_Ttl08    MONEY   NOT NULL DEFAULT 0,
    L_Ttl08    MONEY   NOT NULL DEFAULT 0,
    D_Ttl09    MONEY   NOT NULL DEFAULT 0,
    L_Ttl09    MONEY   NOT NULL DEFAULT 0,
    D_Ttl10    MONEY   NOT NULL DEFAULT 0,
    L_Ttl10    MONEY   NOT NULL DEFAULT 0,
    D_Ttl11    MONEY   NOT NULL DEFAULT 0,
    L_Ttl11    MONEY   NOT NULL DEFAULT 0,
    D_Ttl12    MONEY   NOT NULL DEFAULT 0,
    L_Ttl12    MONEY   NOT NULL DEFAULT 0,
    InTotal    MONEY   NOT NULL DEFAULT 0,
    OutTotal   MONEY   NOT NULL DEFAULT 0
);

CREATE TABLE CashFlowSplit (
    msdid      INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID     INTEGER NOT NULL REFERENCES AAAAAHR (BillID) ON DELETE CASCADE,
    msdType    INTEGER NOT NULL REFERENCES AAAAAGJ (id),
    "DATE"     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    input      MONEY   NOT NULL DEFAULT 0,
    output     MONEY   NOT NULL DEFAULT 0,
    UNIQUE (BillID, msdType)
);
CREATE INDEX CashFlowSplit_Date ON CashFlowSplit ("DATE");

CREATE TRIGGER AAAAAGJ_insert BEFORE INSERT ON AAAAAGJ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量项目只能在现金流量代码设置中修改'); END;
CREATE TRIGGER AAAAAGJ_update BEFORE UPDATE ON AAAAAGJ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量项目只能在现金流量代码设置中修改'); END;
CREATE TRIGGER AAAAAGJ_delete BEFORE DELETE ON AAAAAGJ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量项目只能在现金流量代码设置中修改'); END;
CREATE TRIGGER CashFlowSplit_insert BEFORE INSERT ON CashFlowSplit WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量分配只能在现金流量金额分配中修改'); END;
CREATE TRIGGER CashFlowSplit_update BEFORE UPDATE ON CashFlowSplit WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量分配只能在现金流量金额分配中修改'); END;
-- Rows that leave with their voucher (a cascade) go without a word.
CREATE TRIGGER CashFlowSplit_delete BEFORE DELETE ON CashFlowSplit
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = OLD.BillID)
BEGIN SELECT RAISE(ABORT, '现金流量分配只能在现金流量金额分配中修改'); END;
