-- The statements' check formulas (AAAAAGL: a left and a right formula that must agree, per
-- set: -1, -2, -4 inside one statement, 0 between statements), the rounding balance of each
-- statement (AAAAAGQ: the places shifted and the balance formulas, one a line), and the
-- financial analysis: its sheets (AAAAAGT), their lines (AAAAAGU) and the report items the
-- lines' formulas name as D001 (AnalysisItem: the statement cell and how it is taken per
-- month, quarter and year). Only the server writes them (SaveCheckFormulas,
-- SaveRoundingFormulas, the standard content); client SQL reads them.
CREATE TABLE AAAAAGL (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    LTypeID  INTEGER NOT NULL DEFAULT 0,
    LFormula TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    RTypeID  INTEGER NOT NULL DEFAULT 0,
    RFormula TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Tag      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX AAAAAGL_Tag ON AAAAAGL (Tag, ID);
CREATE TABLE AAAAAGQ (
    SelfID  INTEGER NOT NULL UNIQUE,
    Memo    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Digital INTEGER NOT NULL DEFAULT 0 CHECK (Digital BETWEEN 0 AND 6)
);
CREATE TABLE AAAAAGT (
    SelfID   INTEGER NOT NULL UNIQUE,
    LongName TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE TABLE AAAAAGU (
    SelfID   INTEGER NOT NULL,
    "Order"  INTEGER NOT NULL,
    Item     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Formular TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Title    TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Pencent  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Col      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    PRIMARY KEY (SelfID, "Order")
);
CREATE TABLE AnalysisItem (
    ItemNo   INTEGER NOT NULL UNIQUE,
    Name     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    Kind     INTEGER NOT NULL,
    Cell     TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ItemKind TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE TRIGGER AAAAAGL_server_insert BEFORE INSERT ON AAAAAGL WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGL_server_update BEFORE UPDATE ON AAAAAGL WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGL_server_delete BEFORE DELETE ON AAAAAGL WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGQ_server_insert BEFORE INSERT ON AAAAAGQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGQ_server_update BEFORE UPDATE ON AAAAAGQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGQ_server_delete BEFORE DELETE ON AAAAAGQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGT_server_insert BEFORE INSERT ON AAAAAGT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGT_server_update BEFORE UPDATE ON AAAAAGT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGT_server_delete BEFORE DELETE ON AAAAAGT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGU_server_insert BEFORE INSERT ON AAAAAGU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGU_server_update BEFORE UPDATE ON AAAAAGU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AAAAAGU_server_delete BEFORE DELETE ON AAAAAGU WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AnalysisItem_server_insert BEFORE INSERT ON AnalysisItem WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AnalysisItem_server_update BEFORE UPDATE ON AnalysisItem WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
CREATE TRIGGER AnalysisItem_server_delete BEFORE DELETE ON AnalysisItem WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表的勾稽关系、舍位平衡和指标分析只能通过其窗口保存'); END;
