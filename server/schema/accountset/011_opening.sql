-- Opening figures are frozen once the books are opened: whatever SQL a client sends, the
-- figures of the subjects and their auxiliary rows no longer change (the server's own
-- writes, such as the year close, pass).
CREATE TRIGGER AAAAAGE_opening_frozen BEFORE UPDATE OF DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DEBITLEND, wDEBIT00,
    wLEND00, wDEBITTTL00, wLENDTTL00, wDEBITLEND ON AAAAAGE
    WHEN ledra_server_write() = 0 AND (SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER') NOT IN ('', '0')
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_insert BEFORE INSERT ON AAAAAGP
    WHEN ledra_server_write() = 0 AND (SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER') NOT IN ('', '0')
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_update BEFORE UPDATE ON AAAAAGP
    WHEN ledra_server_write() = 0 AND (SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER') NOT IN ('', '0')
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_delete BEFORE DELETE ON AAAAAGP
    WHEN ledra_server_write() = 0 AND (SELECT Value FROM AAAAAHJ WHERE Name = 'INIOVER') NOT IN ('', '0')
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
