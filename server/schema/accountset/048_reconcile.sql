-- Group numbers of the subject reconciliation. A line is named by its voucher, its place
-- among the voucher's lines and its subject, so that the number stays with the line when
-- the voucher is replaced by an edit (the lines are written anew; the voucher's rows follow
-- it to its new id). Written by the server only.
CREATE TABLE ReconcileGroup (
    BillID    INTEGER NOT NULL,
    LineNo    INTEGER NOT NULL,
    AccountID TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    GroupNo   INTEGER NOT NULL,
    PRIMARY KEY (BillID, LineNo)
);
CREATE TRIGGER ReconcileGroup_insert BEFORE INSERT ON ReconcileGroup WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账组号只能由服务器写入'); END;
CREATE TRIGGER ReconcileGroup_update BEFORE UPDATE ON ReconcileGroup WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账组号只能由服务器写入'); END;
CREATE TRIGGER ReconcileGroup_delete BEFORE DELETE ON ReconcileGroup WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '对账组号只能由服务器写入'); END;
