-- Each posted voucher's cash flow as its split or its counter-subjects assign it, kept when
-- the voucher is posted, unposted or split, so that a statement sums rows instead of
-- working out a year of vouchers: one row an item (ItemID 0: a voucher that moves cash no
-- rule covers, left for the operator to split), dated the voucher's date. A voucher whose
-- cash nets to nothing has no row. Only the server writes it; a set stepped back has the
-- rows made anew.
DROP TRIGGER IF EXISTS AAAAAGJ_cashflowrows_insert;
DROP TRIGGER IF EXISTS AAAAAGJ_cashflowrows_update;
DROP TRIGGER IF EXISTS AAAAAGJ_cashflowrows_delete;
DROP TRIGGER IF EXISTS AAAAAGE_cashflowrows_update;
DROP TRIGGER IF EXISTS AAAAAHR_cashflowrows_insert;
DROP TRIGGER IF EXISTS AAAAAHR_cashflowrows_update;
DROP TRIGGER IF EXISTS AAAAAHO_cashflowrows_insert;
DROP TRIGGER IF EXISTS AAAAAHO_cashflowrows_update;
DROP TRIGGER IF EXISTS AAAAAHO_cashflowrows_delete;
DROP TABLE IF EXISTS CashFlowAssigned;
DROP TABLE IF EXISTS CashFlowAssignedState;
CREATE TABLE CashFlowAssigned (
    BillID  INTEGER NOT NULL REFERENCES AAAAAHR (BillID) ON DELETE CASCADE,
    ItemID  INTEGER NOT NULL,
    "DATE"  TEXT    NOT NULL COLLATE CHINESE_PRC_CI_AS,
    input   MONEY   NOT NULL DEFAULT 0,
    output  MONEY   NOT NULL DEFAULT 0,
    PRIMARY KEY (BillID, ItemID)
);
-- A span's sums read from the index alone.
CREATE INDEX CashFlowAssigned_Date ON CashFlowAssigned ("DATE", ItemID, input, output);

-- Stale = 1 when a change the server does not follow voucher by voucher (the items, a
-- subject's cash mark or code, posted vouchers' lines or dates written on another road, a
-- set from before this step) may have moved the assignments: readers then work them out
-- from the vouchers, and the server's next posting builds the rows anew. Anyone's change
-- may mark it; only the server clears it.
CREATE TABLE CashFlowAssignedState (Stale INTEGER NOT NULL);
INSERT INTO CashFlowAssignedState (Stale) VALUES (1);

CREATE TRIGGER CashFlowAssigned_insert BEFORE INSERT ON CashFlowAssigned WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量分配结果由服务器维护'); END;
CREATE TRIGGER CashFlowAssigned_update BEFORE UPDATE ON CashFlowAssigned WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '现金流量分配结果由服务器维护'); END;
-- Rows that leave with their voucher (a cascade) go without a word.
CREATE TRIGGER CashFlowAssigned_delete BEFORE DELETE ON CashFlowAssigned
    WHEN ledra_server_write() = 0 AND EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = OLD.BillID)
BEGIN SELECT RAISE(ABORT, '现金流量分配结果由服务器维护'); END;
CREATE TRIGGER CashFlowAssignedState_insert BEFORE INSERT ON CashFlowAssignedState
BEGIN SELECT RAISE(ABORT, '现金流量分配状态由服务器维护'); END;
CREATE TRIGGER CashFlowAssignedState_update BEFORE UPDATE ON CashFlowAssignedState
    WHEN ledra_server_write() = 0 AND NEW.Stale <> 1
BEGIN SELECT RAISE(ABORT, '现金流量分配状态由服务器维护'); END;
CREATE TRIGGER CashFlowAssignedState_delete BEFORE DELETE ON CashFlowAssignedState
BEGIN SELECT RAISE(ABORT, '现金流量分配状态由服务器维护'); END;

-- What the assignment reads besides a voucher's own posting and split. A mark already set is
-- left alone: on PostgreSQL a row updated once per line of a large delete would grow a chain
-- of versions that each later update walks.
CREATE TRIGGER AAAAAGJ_cashflowrows_insert AFTER INSERT ON AAAAAGJ
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAGJ_cashflowrows_update AFTER UPDATE OF CodeName, NodeSum, Direction ON AAAAAGJ
    WHEN OLD.CodeName IS NOT NEW.CodeName OR OLD.NodeSum IS NOT NEW.NodeSum OR OLD.Direction IS NOT NEW.Direction
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAGJ_cashflowrows_delete AFTER DELETE ON AAAAAGJ
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAGE_cashflowrows_update AFTER UPDATE OF CodeName, CheckMoneySpare ON AAAAAGE
    WHEN OLD.CodeName IS NOT NEW.CodeName OR OLD.CheckMoneySpare IS NOT NEW.CheckMoneySpare
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAHR_cashflowrows_insert AFTER INSERT ON AAAAAHR WHEN NEW.ACCOUNTE <> ''
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAHR_cashflowrows_update AFTER UPDATE OF "DATE", Draft ON AAAAAHR
    WHEN (OLD.ACCOUNTE <> '' OR NEW.ACCOUNTE <> '') AND (OLD."DATE" IS NOT NEW."DATE" OR OLD.Draft IS NOT NEW.Draft)
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAHO_cashflowrows_insert AFTER INSERT ON AAAAAHO
    WHEN EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = NEW.BillID AND ACCOUNTE <> '')
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAHO_cashflowrows_update AFTER UPDATE OF BillID, AccountID, DEBITTOTAL, LENDTOTAL ON AAAAAHO
    WHEN EXISTS (SELECT 1 FROM AAAAAHR WHERE (BillID = OLD.BillID OR BillID = NEW.BillID) AND ACCOUNTE <> '')
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
CREATE TRIGGER AAAAAHO_cashflowrows_delete AFTER DELETE ON AAAAAHO
    WHEN EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = OLD.BillID AND ACCOUNTE <> '')
BEGIN UPDATE CashFlowAssignedState SET Stale = 1 WHERE Stale = 0; END;
