-- The books are opened when INIOVER reads the number 1: its digits after leading spaces,
-- leading zeros aside, are "1" ("1", " 01" and "1x" are opened; "", "0", "2" and "-1" are
-- not), as the server's parameter unit (core/SetParameters.h) reads it. The triggers of 043
-- took any text but '' and '0'; they freeze the opening figures by the one rule now.
CREATE VIEW BooksOpened AS SELECT 1 AS Opened FROM AAAAAHJ WHERE Name = 'INIOVER'
    AND substr(ltrim(ltrim(Value), '0'), 1, 1) = '1'
    AND substr(ltrim(ltrim(Value), '0'), 2, 1) NOT IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9');
DROP TRIGGER AAAAAGE_opening_frozen;
DROP TRIGGER AAAAAGP_opening_frozen_insert;
DROP TRIGGER AAAAAGP_opening_frozen_update;
DROP TRIGGER AAAAAGP_opening_frozen_delete;
CREATE TRIGGER AAAAAGE_opening_frozen BEFORE UPDATE OF DEBIT00, LEND00, DEBITTTL00, LENDTTL00, DEBITLEND, wDEBIT00,
    wLEND00, wDEBITTTL00, wLENDTTL00, wDEBITLEND ON AAAAAGE
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM BooksOpened)
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_insert BEFORE INSERT ON AAAAAGP
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM BooksOpened)
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_update BEFORE UPDATE ON AAAAAGP
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM BooksOpened)
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
CREATE TRIGGER AAAAAGP_opening_frozen_delete BEFORE DELETE ON AAAAAGP
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM BooksOpened)
BEGIN SELECT RAISE(ABORT, '已经开账，不能进行修改！'); END;
