-- Piece wages: work classes (AAAAAIQ), work procedures with their unit prices (AAAAAIS) and the
-- price each stood at from a day on (ProcedurePrice), the piece-wage records (AAAAAIT) and the
-- work-order templates (WorkOrderTemplate, WorkOrderTemplateLine). The server writes them
-- through the piece-wage operations under their rights; client SQL reads them and may only
-- rewrite a record's amount in an open month (the list's 重算), so a catalogue row in use is
-- never lost and a locked month keeps its wages.

-- A procedure is found through its class's name, so a class name names one class.
CREATE TABLE AAAAAIQ (
    id        INTEGER PRIMARY KEY,
    ShortName TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    memo      TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE UNIQUE INDEX AAAAAIQ_ShortName ON AAAAAIQ (ShortName COLLATE CHINESE_PRC_CI_AS);

CREATE TABLE AAAAAIS (
    id        INTEGER PRIMARY KEY,
    ParentID  INTEGER NOT NULL REFERENCES AAAAAIQ (id),
    ShortName TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    cost      DECIMAL(18, 4) NOT NULL DEFAULT 0,
    display   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX AAAAAIS_ShortName ON AAAAAIS (ParentID, ShortName COLLATE CHINESE_PRC_CI_AS);

-- A record is paid at the price that stood on its day: the row with the latest Since not
-- after the day (the first row when the day lies before every Since).
CREATE TABLE ProcedurePrice (
    ProcedureID INTEGER NOT NULL REFERENCES AAAAAIS (id) ON DELETE CASCADE,
    Since       TEXT    NOT NULL,
    cost        DECIMAL(18, 4) NOT NULL,
    PRIMARY KEY (ProcedureID, Since)
);

-- SumTo is Quantity times the day's price, unrounded.
CREATE TABLE AAAAAIT (
    ID        INTEGER PRIMARY KEY,
    PersonID  TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    workoid   INTEGER NOT NULL REFERENCES AAAAAIS (id),
    date      TEXT    NOT NULL,
    Quantity  DECIMAL(18, 4) NOT NULL DEFAULT 0,
    SumTo     DECIMAL(18, 8) NOT NULL DEFAULT 0
);
CREATE INDEX AAAAAIT_date ON AAAAAIT (date, PersonID);
CREATE INDEX AAAAAIT_workoid ON AAAAAIT (workoid);

CREATE TABLE WorkOrderTemplate (
    ID        INTEGER PRIMARY KEY,
    CodeName  TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    ShortName TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    Used      INTEGER NOT NULL DEFAULT 1 CHECK (Used IN (0, 1))
);

-- One line per employee and procedure within a template; a template's lines go with it.
CREATE TABLE WorkOrderTemplateLine (
    IndexID   INTEGER PRIMARY KEY,
    ID        INTEGER NOT NULL REFERENCES WorkOrderTemplate (ID) ON DELETE CASCADE,
    PersonID  TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    OID       INTEGER NOT NULL REFERENCES AAAAAIS (id),
    Quantity  DECIMAL(18, 4) NOT NULL DEFAULT 0,
    Used      INTEGER NOT NULL DEFAULT 1 CHECK (Used IN (0, 1)),
    UNIQUE (ID, PersonID, OID)
);
CREATE INDEX WorkOrderTemplateLine_OID ON WorkOrderTemplateLine (OID);

CREATE TRIGGER AAAAAIQ_client_insert BEFORE INSERT ON AAAAAIQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工种只能在“计件工种”中增加'); END;
CREATE TRIGGER AAAAAIQ_client_update BEFORE UPDATE ON AAAAAIQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工种只能在“计件工种”中修改'); END;
CREATE TRIGGER AAAAAIQ_client_delete BEFORE DELETE ON AAAAAIQ WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工种只能在“计件工种”中删除'); END;

CREATE TRIGGER AAAAAIS_client_insert BEFORE INSERT ON AAAAAIS WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序只能在“计件工序”中增加'); END;
CREATE TRIGGER AAAAAIS_client_update BEFORE UPDATE ON AAAAAIS WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序只能在“计件工序”中修改'); END;
CREATE TRIGGER AAAAAIS_client_delete BEFORE DELETE ON AAAAAIS WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序只能在“计件工序”中删除'); END;

CREATE TRIGGER ProcedurePrice_client_insert BEFORE INSERT ON ProcedurePrice WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序单价只能在“计件工序”中修改'); END;
CREATE TRIGGER ProcedurePrice_client_update BEFORE UPDATE ON ProcedurePrice WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序单价只能在“计件工序”中修改'); END;
CREATE TRIGGER ProcedurePrice_client_delete BEFORE DELETE ON ProcedurePrice WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '工序单价只能在“计件工序”中修改'); END;

-- The list's 重算 rewrites an amount; nothing else of a record changes by client SQL, and
-- nothing of a month whose wages are allocated.
CREATE TRIGGER AAAAAIT_client_insert BEFORE INSERT ON AAAAAIT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资只能在“计件数据录入”中增加'); END;
CREATE TRIGGER AAAAAIT_client_update BEFORE UPDATE ON AAAAAIT WHEN ledra_server_write() = 0
    AND (NEW.ID <> OLD.ID OR NEW.PersonID <> OLD.PersonID OR NEW.workoid <> OLD.workoid OR NEW.date <> OLD.date
         OR NEW.Quantity <> OLD.Quantity)
BEGIN SELECT RAISE(ABORT, '计件工资只能在“计件数据录入”中修改'); END;
CREATE TRIGGER AAAAAIT_client_locked BEFORE UPDATE ON AAAAAIT WHEN ledra_server_write() = 0
    AND EXISTS (SELECT 1 FROM AAAAAIP m JOIN AAAAAGH p ON m.Date >= p.StartDate AND m.Date <= p.EndDate
                WHERE m.ETypeRec = -400 AND m.SalaryID = -400 AND m.SumTo <> 0
                  AND OLD.date >= p.StartDate AND OLD.date <= p.EndDate)
BEGIN SELECT RAISE(ABORT, '本月工资已经分配，计件工资不能修改'); END;
CREATE TRIGGER AAAAAIT_client_delete BEFORE DELETE ON AAAAAIT WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资只能在“计件数据录入”中删除'); END;

CREATE TRIGGER WorkOrderTemplate_client_insert BEFORE INSERT ON WorkOrderTemplate WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;
CREATE TRIGGER WorkOrderTemplate_client_update BEFORE UPDATE ON WorkOrderTemplate WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;
CREATE TRIGGER WorkOrderTemplate_client_delete BEFORE DELETE ON WorkOrderTemplate WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;

CREATE TRIGGER WorkOrderTemplateLine_client_insert BEFORE INSERT ON WorkOrderTemplateLine WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;
CREATE TRIGGER WorkOrderTemplateLine_client_update BEFORE UPDATE ON WorkOrderTemplateLine WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;
CREATE TRIGGER WorkOrderTemplateLine_client_delete BEFORE DELETE ON WorkOrderTemplateLine WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '计件工资模板只能在“计件工资模板”中修改'); END;
