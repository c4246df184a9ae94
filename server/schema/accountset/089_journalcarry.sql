-- Each journal's balance of a subject carried at the year close: the movement of its entries
-- dated before CarriedBefore, the first day of the set's current year (every row holds the
-- same day). A day's balance then reads the carried figure and the year's own entries, not
-- every entry since the cashier started. Only the server writes it (the year close, the
-- system rebuild); a set that closed years before it gets its figures here from the entries
-- it keeps, and a set stepped back has them made anew.
DROP TABLE IF EXISTS JournalCarry;
CREATE TABLE JournalCarry (
    Kind          INTEGER NOT NULL CHECK (Kind BETWEEN 0 AND 2),
    AccountID     TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    CarriedBefore TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    Balance       MONEY   NOT NULL DEFAULT 0,
    PRIMARY KEY (Kind, AccountID)
);

INSERT INTO JournalCarry (Kind, AccountID, CarriedBefore, Balance)
SELECT 0, d.AccountID, y.StartDate, sum(d.DebitTotal - d.LendTotal)
FROM AAAAAHX d JOIN AAAAAGH y ON y.period = 1 AND y.StartDate <> '' AND d.KeepAcntDate < y.StartDate
WHERE d.Period > 0 GROUP BY d.AccountID, y.StartDate;
INSERT INTO JournalCarry (Kind, AccountID, CarriedBefore, Balance)
SELECT 1, d.AccountID, y.StartDate, sum(d.DebitTotal - d.LendTotal)
FROM AAAAAHU d JOIN AAAAAGH y ON y.period = 1 AND y.StartDate <> '' AND d.KeepAcntDate < y.StartDate
WHERE d.Period > 0 GROUP BY d.AccountID, y.StartDate;
INSERT INTO JournalCarry (Kind, AccountID, CarriedBefore, Balance)
SELECT 2, d.AccountID, y.StartDate, sum(d.LendTotal - d.DebitTotal)
FROM AAAAAHT d JOIN AAAAAGH y ON y.period = 1 AND y.StartDate <> '' AND d.KeepAcntDate < y.StartDate
WHERE d.Period > 0 GROUP BY d.AccountID, y.StartDate;

CREATE TRIGGER JournalCarry_server_insert BEFORE INSERT ON JournalCarry WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳结转余额由服务器维护'); END;
CREATE TRIGGER JournalCarry_server_update BEFORE UPDATE ON JournalCarry WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳结转余额由服务器维护'); END;
CREATE TRIGGER JournalCarry_server_delete BEFORE DELETE ON JournalCarry WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '出纳结转余额由服务器维护'); END;
