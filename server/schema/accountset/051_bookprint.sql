-- Print settings of 账表打印, one row per subject: the carried rows at the foot and head of
-- each page, a new page per month, the whole year, lines per page and pages printed so far.
-- Written by the server only.
CREATE TABLE BookPrintSettings (
    AccountID         TEXT    NOT NULL PRIMARY KEY COLLATE CHINESE_PRC_CI_AS,
    PRINTNEXTPAGE     INTEGER NOT NULL DEFAULT 0,
    PRINTNEXTTOTAL    INTEGER NOT NULL DEFAULT 0,
    PRINTBEFOREPAGE   INTEGER NOT NULL DEFAULT 0,
    PRINTBEFORETOTAL  INTEGER NOT NULL DEFAULT 0,
    PRINTMONTHNEWPAGE INTEGER NOT NULL DEFAULT 1,
    PRINTALLYEAR      INTEGER NOT NULL DEFAULT 0,
    PRINTPAGEROWCOUNT INTEGER NOT NULL DEFAULT 80,
    PRINTPAGECOUNT    INTEGER NOT NULL DEFAULT 0
);
CREATE TRIGGER BookPrintSettings_insert BEFORE INSERT ON BookPrintSettings WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '账表打印配置只能由服务器写入'); END;
CREATE TRIGGER BookPrintSettings_update BEFORE UPDATE ON BookPrintSettings WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '账表打印配置只能由服务器写入'); END;
CREATE TRIGGER BookPrintSettings_delete BEFORE DELETE ON BookPrintSettings WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '账表打印配置只能由服务器写入'); END;
