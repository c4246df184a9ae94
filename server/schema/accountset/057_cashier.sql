-- The cashier's books: the cash journal (AAAAAHX), the bank journal (AAAAAHU) and the bank
-- statement (AAAAAHT), one entry a row; their opening balances (AAAAAHV); and the log of
-- the cashier's closes. Only the server writes them (AAAABJP, AAAABJM, DailyAccountRequest,
-- the close), so the close date, the start month and the subject rules hold on every road;
-- client SQL reads them.
-- A day's serial numbers are unique per journal (also when option 27 numbers through the
-- period), and a voucher is taken into a journal once per subject.
CREATE TABLE AAAAAHX (
    CashDailyAcntID INTEGER PRIMARY KEY AUTOINCREMENT,
    Period          INTEGER NOT NULL DEFAULT 0 CHECK (Period BETWEEN 0 AND 12),
    KeepAcntDate    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SerialNo        INTEGER NOT NULL DEFAULT 0 CHECK (SerialNo BETWEEN 0 AND 99999),
    BillID          INTEGER NOT NULL DEFAULT 0,
    AccountID       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OtherATypeID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    PersonID        TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Summary         TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DebitTotal      MONEY   NOT NULL DEFAULT 0,
    LendTotal       MONEY   NOT NULL DEFAULT 0,
    SettlementType  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementNo    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementDate  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OperatorID      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    UNIQUE (KeepAcntDate, Period, SerialNo)
);
CREATE INDEX AAAAAHX_Account ON AAAAAHX (AccountID, KeepAcntDate);
CREATE UNIQUE INDEX AAAAAHX_Voucher ON AAAAAHX (BillID, AccountID) WHERE BillID <> 0;

CREATE TABLE AAAAAHU (
    BankDailyAcntID INTEGER PRIMARY KEY AUTOINCREMENT,
    Period          INTEGER NOT NULL DEFAULT 0 CHECK (Period BETWEEN 0 AND 12),
    KeepAcntDate    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SerialNo        INTEGER NOT NULL DEFAULT 0 CHECK (SerialNo BETWEEN 0 AND 99999),
    BillID          INTEGER NOT NULL DEFAULT 0,
    AccountID       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OtherATypeID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    PersonID        TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Summary         TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DebitTotal      MONEY   NOT NULL DEFAULT 0,
    LendTotal       MONEY   NOT NULL DEFAULT 0,
    SettlementType  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementNo    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementDate  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OperatorID      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    IsCheck         INTEGER NOT NULL DEFAULT 0,
    CheckDate       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    IsAutoCheck     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    UNIQUE (KeepAcntDate, Period, SerialNo)
);
CREATE INDEX AAAAAHU_Account ON AAAAAHU (AccountID, KeepAcntDate);
CREATE UNIQUE INDEX AAAAAHU_Voucher ON AAAAAHU (BillID, AccountID) WHERE BillID <> 0;

CREATE TABLE AAAAAHT (
    BankCheckBillID INTEGER PRIMARY KEY AUTOINCREMENT,
    Period          INTEGER NOT NULL DEFAULT 0 CHECK (Period BETWEEN 0 AND 12),
    KeepAcntDate    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SerialNo        INTEGER NOT NULL DEFAULT 0 CHECK (SerialNo BETWEEN 0 AND 99999),
    BillID          INTEGER NOT NULL DEFAULT 0,
    AccountID       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OtherATypeID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    PersonID        TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Summary         TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DebitTotal      MONEY   NOT NULL DEFAULT 0,
    LendTotal       MONEY   NOT NULL DEFAULT 0,
    SettlementType  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementNo    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    SettlementDate  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    OperatorID      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    IsCheck         INTEGER NOT NULL DEFAULT 0,
    CheckDate       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    IsAutoCheck     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    UNIQUE (KeepAcntDate, Period, SerialNo)
);
CREATE INDEX AAAAAHT_Account ON AAAAAHT (AccountID, KeepAcntDate);

-- Opening balances by journal (0 cash, 1 bank journal, 2 bank statement) and subject; no row
-- is 0.
CREATE TABLE AAAAAHV (
    Kind       INTEGER NOT NULL DEFAULT 0 CHECK (Kind BETWEEN 0 AND 2),
    AccountID  TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    DebitTotal MONEY   NOT NULL DEFAULT 0,
    PRIMARY KEY (Kind, AccountID)
);

-- The cashier's daily data: any entry of a journal past the openings. While it holds a row
-- the cashier cannot be stopped.
CREATE VIEW AAAACBK AS
    SELECT 0 AS Kind, CashDailyAcntID AS DailyAcntID FROM AAAAAHX WHERE Period > 0
    UNION ALL SELECT 1, BankDailyAcntID FROM AAAAAHU WHERE Period > 0
    UNION ALL SELECT 2, BankCheckBillID FROM AAAAAHT WHERE Period > 0;

-- Who closed the cashier (IsClose 1) or took a close back (0), when, and the close dates
-- before and after.
CREATE TABLE CashierCloseLog (
    Id           INTEGER PRIMARY KEY AUTOINCREMENT,
    OperatorID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    LoggedAt     TEXT    NOT NULL DEFAULT '',
    IsClose      INTEGER NOT NULL DEFAULT 1,
    PreviousDate TEXT    NOT NULL DEFAULT '',
    CloseDate    TEXT    NOT NULL DEFAULT ''
);

CREATE TRIGGER AAAAAHX_server_insert BEFORE INSERT ON AAAAAHX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHX_server_update BEFORE UPDATE ON AAAAAHX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHX_server_delete BEFORE DELETE ON AAAAAHX WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHU_server_insert BEFORE INSERT ON AAAAAHU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHU_server_update BEFORE UPDATE ON AAAAAHU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHU_server_delete BEFORE DELETE ON AAAAAHU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHT_server_insert BEFORE INSERT ON AAAAAHT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHT_server_update BEFORE UPDATE ON AAAAAHT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHT_server_delete BEFORE DELETE ON AAAAAHT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳日记账只能通过出纳窗口录入'); END;
CREATE TRIGGER AAAAAHV_server_insert BEFORE INSERT ON AAAAAHV WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳期初只能通过期初录入窗口录入'); END;
CREATE TRIGGER AAAAAHV_server_update BEFORE UPDATE ON AAAAAHV WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳期初只能通过期初录入窗口录入'); END;
CREATE TRIGGER AAAAAHV_server_delete BEFORE DELETE ON AAAAAHV WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳期初只能通过期初录入窗口录入'); END;
CREATE TRIGGER CashierCloseLog_server_insert BEFORE INSERT ON CashierCloseLog WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳轧账记录由服务器维护'); END;
CREATE TRIGGER CashierCloseLog_server_update BEFORE UPDATE ON CashierCloseLog WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳轧账记录由服务器维护'); END;
CREATE TRIGGER CashierCloseLog_server_delete BEFORE DELETE ON CashierCloseLog WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳轧账记录由服务器维护'); END;

-- The start month is chosen through the server (right 401, before the start, not before the
-- books' first period), no longer by a client's parameter write.
UPDATE AAAAAHJ SET Owner = 1 WHERE Name = 'RPOpenMonth';
