-- Named sequences (Database::nextInSequence): the value each last handed out, so that ids
-- given before their rows are written (vouchers being entered) stay unique across every
-- connection and process of the set. Only the server draws from them.
CREATE TABLE ServerSequence (
    Name      TEXT    NOT NULL PRIMARY KEY,
    LastValue INTEGER NOT NULL
);
CREATE TRIGGER ServerSequence_insert BEFORE INSERT ON ServerSequence WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '序号只能由服务器分配'); END;
CREATE TRIGGER ServerSequence_update BEFORE UPDATE ON ServerSequence WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '序号只能由服务器分配'); END;
CREATE TRIGGER ServerSequence_delete BEFORE DELETE ON ServerSequence WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '序号只能由服务器分配'); END;
