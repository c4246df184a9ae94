-- The cashier's registers: the cheques bought from the banks (AAAAAHW), one row a cheque
-- number, unique per bank among those not deleted; the bank bills (BankBill); and the
-- reconciliation marks of the bank journal and statement that a cashier has made but not
-- yet saved (BankCheckPending), one a line, so that two cashiers never mark a line twice and
-- neither sees the other's unsaved marks as done. A saved reconciliation keeps its pair
-- (CheckPair): the journal entries and statement lines reconciled together, so that the
-- balance reconciliation statement at a day knows which were still open then. Only the server writes them (BuyCheques,
-- ChequeUseRequest, DeleteCheque, BillBookRequest, BankReconciliationRequest), so the order
-- of a cheque's or a bill's states holds on every road; client SQL reads them.
CREATE TABLE AAAAAHW (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    bankid       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    bankname     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    checknum     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    checktype    INTEGER NOT NULL DEFAULT 0 CHECK (checktype IN (0, 1)),
    buytime      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    buyman       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    status       INTEGER NOT NULL DEFAULT 0 CHECK (status BETWEEN 0 AND 3),
    useman       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    usetime      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    uselimit     MONEY   NOT NULL DEFAULT 0,
    usemoney     MONEY   NOT NULL DEFAULT 0,
    gathereid    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    hxr          TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    used         TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    blankouttime TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    deleted      INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX AAAAAHW_Number ON AAAAAHW (bankid, checknum) WHERE deleted = 0;

CREATE TABLE BankBill (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    TicketNo  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    BtypeName TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ToDate    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SumTo     MONEY   NOT NULL DEFAULT 0,
    Finish    INTEGER NOT NULL DEFAULT 0 CHECK (Finish IN (0, 1)),
    Memo      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);

-- Kind 1 a bank journal entry, 2 a statement line; Mark '自' matched automatically, '√'
-- ticked by hand; Pair the automatic match it belongs to (0 for hand ticks, which pair by
-- subject when saved); Owner the session that made it, OperatorID its operator.
CREATE TABLE BankCheckPending (
    Kind        INTEGER NOT NULL CHECK (Kind IN (1, 2)),
    DailyAcntID INTEGER NOT NULL,
    Mark        TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OperatorID  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Owner       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Pair        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Kind, DailyAcntID)
);
ALTER TABLE AAAAAHU ADD COLUMN CheckPair INTEGER NOT NULL DEFAULT 0;
ALTER TABLE AAAAAHT ADD COLUMN CheckPair INTEGER NOT NULL DEFAULT 0;

CREATE TRIGGER AAAAAHW_server_insert BEFORE INSERT ON AAAAAHW WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '支票只能通过支票管理窗口登记'); END;
CREATE TRIGGER AAAAAHW_server_update BEFORE UPDATE ON AAAAAHW WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '支票只能通过支票管理窗口登记'); END;
CREATE TRIGGER AAAAAHW_server_delete BEFORE DELETE ON AAAAAHW WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '支票只能通过支票管理窗口登记'); END;
CREATE TRIGGER BankBill_server_insert BEFORE INSERT ON BankBill WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '银行票据只能通过票据管理窗口登记'); END;
CREATE TRIGGER BankBill_server_update BEFORE UPDATE ON BankBill WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '银行票据只能通过票据管理窗口登记'); END;
CREATE TRIGGER BankBill_server_delete BEFORE DELETE ON BankBill WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '银行票据只能通过票据管理窗口登记'); END;
CREATE TRIGGER BankCheckPending_server_insert BEFORE INSERT ON BankCheckPending WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账标记由服务器维护'); END;
CREATE TRIGGER BankCheckPending_server_update BEFORE UPDATE ON BankCheckPending WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账标记由服务器维护'); END;
CREATE TRIGGER BankCheckPending_server_delete BEFORE DELETE ON BankCheckPending WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账标记由服务器维护'); END;
