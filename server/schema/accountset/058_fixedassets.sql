-- Fixed assets: the basic lists (classes, ways of addition and decrease, states of use), the
-- asset cards with their attached equipment, decreases, depreciation rows, changes and
-- impairments, and the workload of a period. Every row is written by the server's
-- fixed-asset operations alone (ledra_server_write() is 1 only there); client SQL reads them.

-- One table for the three lists, told apart by mode: 1 class, 2 way of addition or decrease,
-- 3 state of use. ntype: ways 0 addition, 1 decrease; states 0 depreciated, 1 not.
CREATE TABLE AAAAAIA (
    IndexID    INTEGER PRIMARY KEY AUTOINCREMENT,
    mode       INTEGER NOT NULL,
    LongName   TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    ntype      INTEGER NOT NULL DEFAULT 0,
    AccountID  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Comment    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    UNIQUE (mode, LongName)
);

-- The asset cards. CodeName is unique over every card, decreased or not.
CREATE TABLE AAAAAID (
    BillID       INTEGER PRIMARY KEY AUTOINCREMENT,
    CodeName     TEXT    NOT NULL UNIQUE COLLATE CHINESE_PRC_CI_AS,
    LongName     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    FixTypeID    INTEGER NOT NULL DEFAULT 0,
    Stand        TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    Addminus     INTEGER NOT NULL DEFAULT 0,
    StateID      INTEGER NOT NULL DEFAULT 0,
    OriTotal     MONEY   NOT NULL DEFAULT 0,
    Hisdep       MONEY   NOT NULL DEFAULT 0,
    Netvalue     MONEY   NOT NULL DEFAULT 0,
    Pvalrate     MONEY   NOT NULL DEFAULT 0,
    Pvalue       MONEY   NOT NULL DEFAULT 0,
    LessFix      MONEY   NOT NULL DEFAULT 0,
    Deptype      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Pmonth       INTEGER NOT NULL DEFAULT 0,
    Amonth       INTEGER NOT NULL DEFAULT 0 CHECK (Amonth >= 0),
    Monthrate    REAL    NOT NULL DEFAULT 0,
    Monthdep     MONEY   NOT NULL DEFAULT 0,
    Gunite       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DepatypeID   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Stockplace   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    "Date"       TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Period       INTEGER NOT NULL DEFAULT 0,
    acountcode   INTEGER NOT NULL DEFAULT 0,
    DoFixDep     INTEGER NOT NULL DEFAULT 1,
    IsBaseInfo   INTEGER NOT NULL DEFAULT 0,
    deleted      INTEGER NOT NULL DEFAULT 0,
    isStart      INTEGER NOT NULL DEFAULT 0,
    WorkUnite    REAL    NOT NULL DEFAULT 0,
    ClientID     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ProjectID    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    PersonID     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ItemsID      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DebitQty     REAL    NOT NULL DEFAULT 0,
    LendQty      REAL    NOT NULL DEFAULT 0,
    SumTo        MONEY   NOT NULL DEFAULT 0
);
CREATE INDEX AAAAAID_FixType ON AAAAAID (FixTypeID);
CREATE INDEX AAAAAID_Addminus ON AAAAAID (Addminus);
CREATE INDEX AAAAAID_State ON AAAAAID (StateID);

-- The equipment attached to a card, in the order it was entered.
CREATE TABLE FixedAssetEquipment (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    BillID    INTEGER NOT NULL REFERENCES AAAAAID (BillID) ON DELETE CASCADE,
    LongName  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    stand     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Unite     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Quantity  REAL    NOT NULL DEFAULT 0,
    SumTo     MONEY   NOT NULL DEFAULT 0,
    Userdate  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Comment   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE INDEX FixedAssetEquipment_Card ON FixedAssetEquipment (BillID);

-- Decreases (disposals) of assets.
CREATE TABLE AAAAAIB (
    BillID      INTEGER PRIMARY KEY AUTOINCREMENT,
    fixcode     INTEGER NOT NULL DEFAULT 0,
    period      INTEGER NOT NULL DEFAULT 0,
    acountcode  INTEGER NOT NULL DEFAULT 0,
    "Date"      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Clearnin    MONEY   NOT NULL DEFAULT 0,
    Clearnout   MONEY   NOT NULL DEFAULT 0,
    comment     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    AddminusID  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX AAAAAIB_Card ON AAAAAIB (fixcode);

-- Depreciation of an asset in a period; draft 2 marks the rows of a depreciation run.
CREATE TABLE AAAAAIC (
    BillID      INTEGER PRIMARY KEY AUTOINCREMENT,
    FixCode     INTEGER NOT NULL DEFAULT 0,
    Period      INTEGER NOT NULL DEFAULT 0,
    SumTo       MONEY   NOT NULL DEFAULT 0,
    draft       INTEGER NOT NULL DEFAULT 0,
    acountid    INTEGER NOT NULL DEFAULT 0,
    nOrder      INTEGER NOT NULL DEFAULT 0,
    DepAmonth   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX AAAAAIC_Card ON AAAAAIC (FixCode, Period);

-- Changes ('C') and impairments ('D') of an asset in a period.
CREATE TABLE AAAAAIE (
    BillID       INTEGER PRIMARY KEY AUTOINCREMENT,
    fixcode      INTEGER NOT NULL DEFAULT 0,
    ChangeType   TEXT    NOT NULL DEFAULT 'C' COLLATE CHINESE_PRC_CI_AS,
    period       INTEGER NOT NULL DEFAULT 0,
    year         INTEGER NOT NULL DEFAULT 0,
    DepartmentID INTEGER NOT NULL DEFAULT 0,
    StateID      INTEGER NOT NULL DEFAULT 0,
    OriTotal     MONEY   NOT NULL DEFAULT 0,
    Pvalrate     MONEY   NOT NULL DEFAULT 0,
    Pvalue       MONEY   NOT NULL DEFAULT 0,
    Deptype      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Pmonth       INTEGER NOT NULL DEFAULT 0,
    Depatypeid   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    DoFixDep     INTEGER NOT NULL DEFAULT 1,
    LessFix      MONEY   NOT NULL DEFAULT 0,
    acountcode   INTEGER NOT NULL DEFAULT 0,
    Comment      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Monthrate    REAL    NOT NULL DEFAULT 0,
    Monthdep     MONEY   NOT NULL DEFAULT 0,
    Netvalue     MONEY   NOT NULL DEFAULT 0,
    StockPlace   TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE INDEX AAAAAIE_Card ON AAAAAIE (fixcode, period);

-- The workload of an asset in a period (工作量法).
CREATE TABLE AAAAAIF (
    FixCode   INTEGER NOT NULL,
    Period    INTEGER NOT NULL,
    Quantity  REAL    NOT NULL DEFAULT 0,
    PRIMARY KEY (FixCode, Period)
);

CREATE TRIGGER AAAAAIA_insert BEFORE INSERT ON AAAAAIA WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产基本信息只能在固定资产基本信息窗口中修改'); END;
CREATE TRIGGER AAAAAIA_update BEFORE UPDATE ON AAAAAIA WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产基本信息只能在固定资产基本信息窗口中修改'); END;
CREATE TRIGGER AAAAAIA_delete BEFORE DELETE ON AAAAAIA WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产基本信息只能在固定资产基本信息窗口中修改'); END;
CREATE TRIGGER AAAAAID_insert BEFORE INSERT ON AAAAAID WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAID_update BEFORE UPDATE ON AAAAAID WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAID_delete BEFORE DELETE ON AAAAAID WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER FixedAssetEquipment_insert BEFORE INSERT ON FixedAssetEquipment WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER FixedAssetEquipment_update BEFORE UPDATE ON FixedAssetEquipment WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER FixedAssetEquipment_delete BEFORE DELETE ON FixedAssetEquipment WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产卡片只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIB_insert BEFORE INSERT ON AAAAAIB WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产减少只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIB_update BEFORE UPDATE ON AAAAAIB WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产减少只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIB_delete BEFORE DELETE ON AAAAAIB WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产减少只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIC_insert BEFORE INSERT ON AAAAAIC WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产折旧只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIC_update BEFORE UPDATE ON AAAAAIC WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产折旧只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIC_delete BEFORE DELETE ON AAAAAIC WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产折旧只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIE_insert BEFORE INSERT ON AAAAAIE WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产变动只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIE_update BEFORE UPDATE ON AAAAAIE WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产变动只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIE_delete BEFORE DELETE ON AAAAAIE WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '固定资产变动只能由固定资产业务修改'); END;
CREATE TRIGGER AAAAAIF_insert BEFORE INSERT ON AAAAAIF WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工作量只能在工作量录入中修改'); END;
CREATE TRIGGER AAAAAIF_update BEFORE UPDATE ON AAAAAIF WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工作量只能在工作量录入中修改'); END;
CREATE TRIGGER AAAAAIF_delete BEFORE DELETE ON AAAAAIF WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工作量只能在工作量录入中修改'); END;
