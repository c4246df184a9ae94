-- (A set stepped back to an older schema runs the step again: each trigger is made anew.)
-- An employee's base wage and pay flag are the base-wage window's (SaveBaseWage, under its
-- own right): client SQL under the employee list's right keeps them as they stand, and a row
-- it adds starts from the defaults.
DROP TRIGGER IF EXISTS AAAAADG_base_wage_insert;
CREATE TRIGGER AAAAADG_base_wage_insert BEFORE INSERT ON AAAAADG
    WHEN ledra_server_write() = 0 AND (NEW.Emolument <> 0 OR NEW.Incumbency <> 1)
BEGIN SELECT RAISE(ABORT, '基本工资只能在基本工资录入中修改'); END;
DROP TRIGGER IF EXISTS AAAAADG_base_wage_update;
CREATE TRIGGER AAAAADG_base_wage_update BEFORE UPDATE OF Emolument, Incumbency ON AAAAADG
    WHEN ledra_server_write() = 0 AND (NEW.Emolument <> OLD.Emolument OR NEW.Incumbency <> OLD.Incumbency)
BEGIN SELECT RAISE(ABORT, '基本工资只能在基本工资录入中修改'); END;

-- Statement heads and rows are deleted by DeleteStatementReport alone, which checks the
-- delete right and the audit; client SQL adds rows under a batch and never deletes.
DROP TRIGGER IF EXISTS AAAAAGN_client_delete;
CREATE TRIGGER AAAAAGN_client_delete BEFORE DELETE ON AAAAAGN WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表只能在报表列表中删除'); END;
DROP TRIGGER IF EXISTS AAAAAGK_client_delete;
CREATE TRIGGER AAAAAGK_client_delete BEFORE DELETE ON AAAAAGK WHEN ledra_server_write() = 0
BEGIN SELECT RAISE(ABORT, '报表只能在报表列表中删除'); END;

-- The wage cost allocation mode is SavePayAllotSetup's (right 174) from the start, not only
-- after its first save.
UPDATE AAAAAHJ SET Owner = 1 WHERE Name = 'PayAllotSetup';
