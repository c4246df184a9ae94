-- Formula locks and audits of statements are the server's to record (LockStatementFormulas,
-- AuditStatementReport), with the session's operator as holder: client SQL keeps the holder
-- and the auditor a head has, and changes nothing that a lock or an audit holds still.
CREATE TRIGGER AAAAAGN_holder_insert BEFORE INSERT ON AAAAAGN
    WHEN ledra_server_write() = 0 AND (NEW.LockEID <> '' OR NEW.AuditEID <> '')
BEGIN SELECT RAISE(ABORT, '公式锁定和报表审核只能由服务器记录'); END;
CREATE TRIGGER AAAAAGN_holder_update BEFORE UPDATE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND (NEW.LockEID <> OLD.LockEID OR NEW.AuditEID <> OLD.AuditEID)
BEGIN SELECT RAISE(ABORT, '公式锁定和报表审核只能由服务器记录'); END;
CREATE TRIGGER AAAAAGN_audited_update BEFORE UPDATE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND OLD.AuditEID <> ''
BEGIN SELECT RAISE(ABORT, '报表已审核，不能修改'); END;
CREATE TRIGGER AAAAAGN_locked_delete BEFORE DELETE ON AAAAAGN
    WHEN ledra_server_write() = 0 AND OLD.LockEID <> ''
BEGIN SELECT RAISE(ABORT, '报表公式已锁定，不能删除'); END;
CREATE TRIGGER AAAAAGK_locked_delete BEFORE DELETE ON AAAAAGK
    WHEN ledra_server_write() = 0
         AND EXISTS (SELECT 1 FROM AAAAAGN WHERE SelfID = OLD.SelfID AND LockEID <> '')
BEGIN SELECT RAISE(ABORT, '报表公式已锁定，不能删除'); END;
