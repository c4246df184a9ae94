-- Payroll set-up: wage items (AAAAAIR), the income-tax brackets (AAAAAIO) and the monthly wage
-- data (AAAAAIP). The server writes them through the payroll operations and procedures under
-- their rights; client SQL reads them and changes only an item's taxable flag (the income-tax
-- set-up window's UPDATE), so a bracket table is never left half saved and an item in use is
-- never lost. The standard items and brackets are written by the server (StandardPayroll).

-- Id 0 is the income tax itself; the base wage (-1 in AAAAAIP) is the employee's Emolument.
CREATE TABLE AAAAAIR (
    Id          INTEGER PRIMARY KEY,
    orderid     INTEGER NOT NULL DEFAULT 0,
    ShortName   TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    type        TEXT    NOT NULL DEFAULT 'I' CHECK (type IN ('I', 'D')),
    state       TEXT    NOT NULL DEFAULT 'Enabled' CHECK (state IN ('Enabled', 'UnEnabled')),
    Tax         INTEGER NOT NULL DEFAULT 0 CHECK (Tax IN (0, 1)),
    AccountID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    AccountNAME TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
-- A name is a salary-sheet column and what a formula assigns to: one item per name.
CREATE UNIQUE INDEX AAAAAIR_ShortName ON AAAAAIR (ShortName COLLATE CHINESE_PRC_CI_AS);

-- Min exclusive, Max inclusive (0: no limit), Rate a fraction, Tax the quick deduction.
CREATE TABLE AAAAAIO (
    Id    INTEGER PRIMARY KEY AUTOINCREMENT,
    Min   DECIMAL(18, 4) NOT NULL DEFAULT 0,
    Max   DECIMAL(18, 4) NOT NULL DEFAULT 0,
    Rate  DECIMAL(18, 6) NOT NULL DEFAULT 0,
    Tax   DECIMAL(18, 4) NOT NULL DEFAULT 0
);

-- One amount per employee (IndexID), wage item (-1 the base wage) and month (its first day);
-- the month's marker rows stand under the ids -100, -300 and -400.
CREATE TABLE AAAAAIP (
    ETypeRec  INTEGER NOT NULL,
    SalaryID  INTEGER NOT NULL,
    Date      TEXT    NOT NULL,
    SumTo     MONEY   NOT NULL DEFAULT 0,
    PRIMARY KEY (ETypeRec, SalaryID, Date)
);
CREATE INDEX AAAAAIP_SalaryID ON AAAAAIP (SalaryID);

CREATE TRIGGER AAAAAIR_client_insert BEFORE INSERT ON AAAAAIR WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资项目只能在“工资项目”中增加'); END;
CREATE TRIGGER AAAAAIR_client_update BEFORE UPDATE ON AAAAAIR WHEN ledra_server_write() = 0
    AND (NEW.Id <> OLD.Id OR NEW.orderid <> OLD.orderid OR NEW.ShortName <> OLD.ShortName OR NEW.type <> OLD.type
         OR NEW.state <> OLD.state OR NEW.AccountID <> OLD.AccountID OR NEW.AccountNAME <> OLD.AccountNAME
         OR (OLD.Id = 0 AND NEW.Tax <> 0))
BEGIN SELECT RAISE(ABORT, '工资项目只能在“工资项目”中修改'); END;
CREATE TRIGGER AAAAAIR_client_delete BEFORE DELETE ON AAAAAIR WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资项目只能在“工资项目”中删除'); END;

CREATE TRIGGER AAAAAIO_client_insert BEFORE INSERT ON AAAAAIO WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '个人所得税税率表只能整表保存'); END;
CREATE TRIGGER AAAAAIO_client_update BEFORE UPDATE ON AAAAAIO WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '个人所得税税率表只能整表保存'); END;
CREATE TRIGGER AAAAAIO_client_delete BEFORE DELETE ON AAAAAIO WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '个人所得税税率表只能整表保存'); END;

CREATE TRIGGER AAAAAIP_client_insert BEFORE INSERT ON AAAAAIP WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资数据只能由服务器写入'); END;
CREATE TRIGGER AAAAAIP_client_update BEFORE UPDATE ON AAAAAIP WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资数据只能由服务器写入'); END;
CREATE TRIGGER AAAAAIP_client_delete BEFORE DELETE ON AAAAAIP WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工资数据只能由服务器写入'); END;
