-- A counter that moves with every change of the tables a voucher's checks read (subjects,
-- subject roles, periods, custom items, exchange marks, system values, voucher types). A
-- voucher is checked on a snapshot before its writer queues for the write lock; inside, an
-- unmoved counter shows that the check still holds, a moved one has it checked again.
CREATE TABLE VoucherRuleStamp (Stamp INTEGER NOT NULL);
INSERT INTO VoucherRuleStamp (Stamp) VALUES (0);
-- It only ever counts up, one step at a time: nothing can set it back over a change.
CREATE TRIGGER VoucherRuleStamp_insert BEFORE INSERT ON VoucherRuleStamp
BEGIN SELECT RAISE(ABORT, '凭证检查计数不能增加行'); END;
CREATE TRIGGER VoucherRuleStamp_update BEFORE UPDATE ON VoucherRuleStamp WHEN NEW.Stamp IS NOT OLD.Stamp + 1
BEGIN SELECT RAISE(ABORT, '凭证检查计数只能逐一增加'); END;
CREATE TRIGGER VoucherRuleStamp_delete BEFORE DELETE ON VoucherRuleStamp
BEGIN SELECT RAISE(ABORT, '凭证检查计数不能删除'); END;

CREATE TRIGGER AAAAAGE_rulestamp_insert AFTER INSERT ON AAAAAGE
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGE_rulestamp_update AFTER UPDATE ON AAAAAGE
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGE_rulestamp_delete AFTER DELETE ON AAAAAGE
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAGF_rulestamp_insert AFTER INSERT ON AAAAAGF
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGF_rulestamp_update AFTER UPDATE ON AAAAAGF
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGF_rulestamp_delete AFTER DELETE ON AAAAAGF
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAGH_rulestamp_insert AFTER INSERT ON AAAAAGH
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGH_rulestamp_update AFTER UPDATE ON AAAAAGH
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGH_rulestamp_delete AFTER DELETE ON AAAAAGH
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAGS_rulestamp_insert AFTER INSERT ON AAAAAGS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGS_rulestamp_update AFTER UPDATE ON AAAAAGS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGS_rulestamp_delete AFTER DELETE ON AAAAAGS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAGW_rulestamp_insert AFTER INSERT ON AAAAAGW
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGW_rulestamp_update AFTER UPDATE ON AAAAAGW
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAGW_rulestamp_delete AFTER DELETE ON AAAAAGW
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAHJ_rulestamp_insert AFTER INSERT ON AAAAAHJ
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAHJ_rulestamp_update AFTER UPDATE ON AAAAAHJ
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAHJ_rulestamp_delete AFTER DELETE ON AAAAAHJ
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;

CREATE TRIGGER AAAAAHS_rulestamp_insert AFTER INSERT ON AAAAAHS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAHS_rulestamp_update AFTER UPDATE ON AAAAAHS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
CREATE TRIGGER AAAAAHS_rulestamp_delete AFTER DELETE ON AAAAAHS
BEGIN UPDATE VoucherRuleStamp SET Stamp = Stamp + 1; END;
