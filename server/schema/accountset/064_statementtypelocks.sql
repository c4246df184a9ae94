-- A report type whose formulas are locked keeps its name, columns and titles too: client SQL
-- changes none of them until the holder takes the lock off (LockStatementFormulas).
DROP TRIGGER IF EXISTS AAAAAGN_locked_type_update;
CREATE TRIGGER AAAAAGN_locked_type_update BEFORE UPDATE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND OLD.Tag = 0 AND OLD.LockEID <> ''
BEGIN SELECT RAISE(ABORT, '报表公式已锁定，不能修改。'); END;
