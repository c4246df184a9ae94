-- The wage cost allocation set-up (AAAAAIU, one row per employee, saved whole by the
-- server after its checks), the vouchers the payroll made for its months (allocation -400, payment
-- -300), and the ledger's figures that the payment reads (AAAAAIM).

CREATE TABLE AAAAAIU (
    PersonID    TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    AccountID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    AccountNAME TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ClientID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    EType       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ProjectID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ItemsID     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DebitQty    DECIMAL(18, 8) NOT NULL DEFAULT 0,
    LendQty     DECIMAL(18, 8) NOT NULL DEFAULT 0,
    SumTo       MONEY   NOT NULL DEFAULT 0
);

CREATE TRIGGER AAAAAIU_client_insert BEFORE INSERT ON AAAAAIU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资分配设置只能由服务器写入'); END;
CREATE TRIGGER AAAAAIU_client_update BEFORE UPDATE ON AAAAAIU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资分配设置只能由服务器写入'); END;
CREATE TRIGGER AAAAAIU_client_delete BEFORE DELETE ON AAAAAIU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资分配设置只能由服务器写入'); END;

-- Origin is the voucher's OriginVchcode (module 3); Date the wage month's first day.
CREATE TABLE PayrollVoucher (
    Origin  INTEGER PRIMARY KEY,
    Mode    INTEGER NOT NULL CHECK (Mode IN (-300, -400)),
    Date    TEXT    NOT NULL,
    Amount  MONEY   NOT NULL DEFAULT 0
);
CREATE INDEX PayrollVoucher_Date ON PayrollVoucher (Date, Mode);
CREATE TRIGGER PayrollVoucher_client_insert BEFORE INSERT ON PayrollVoucher WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资凭证只能由服务器写入'); END;
CREATE TRIGGER PayrollVoucher_client_update BEFORE UPDATE ON PayrollVoucher WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资凭证只能由服务器写入'); END;
CREATE TRIGGER PayrollVoucher_client_delete BEFORE DELETE ON PayrollVoucher WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资凭证只能由服务器写入'); END;

-- One row per finished voucher line: the columns keep their money type for client SQL.
CREATE VIEW AAAAAIM AS
SELECT l.AccountID AS AccountID, l.DEBITTOTAL AS DebitTotal, l.LENDTOTAL AS lendTotal
FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID
WHERE h.Draft = 2;
