-- A piece-wage record's amount is the server's: the quantity at the procedure's price on the
-- record's day, written by SavePieceRate and by 重算 (RepricePieceWages). Client SQL changes
-- nothing of a record, its amount included.
DROP TRIGGER IF EXISTS AAAAAIT_client_locked;
DROP TRIGGER IF EXISTS AAAAAIT_client_update;
CREATE TRIGGER AAAAAIT_client_update BEFORE UPDATE ON AAAAAIT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资只能在“计件数据录入”中修改'); END;
