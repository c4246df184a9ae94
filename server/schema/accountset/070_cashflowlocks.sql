-- A voucher's cash-flow lock (LockCashFlowVoucher) is kept in the set: one row a locked
-- voucher with the operator who holds it. It lasts until its holder takes it off, through a
-- logout or a restart of the server, and every server process of the set sees the same
-- lock. AAAAAHR.CASHFLOWLOCK mirrors it for readers. Only the server writes it.
CREATE TABLE CashFlowLock (
    BillID     INTEGER PRIMARY KEY,
    OperatorID TEXT    NOT NULL
);
CREATE TRIGGER CashFlowLock_server_insert BEFORE INSERT ON CashFlowLock WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量锁定只能由服务器记录'); END;
CREATE TRIGGER CashFlowLock_server_update BEFORE UPDATE ON CashFlowLock WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量锁定只能由服务器记录'); END;
CREATE TRIGGER CashFlowLock_server_delete BEFORE DELETE ON CashFlowLock WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量锁定只能由服务器记录'); END;
-- The marks left by locks that lived in a server's memory hold nobody now.
UPDATE AAAAAHR SET CASHFLOWLOCK = 0 WHERE CASHFLOWLOCK <> 0;
