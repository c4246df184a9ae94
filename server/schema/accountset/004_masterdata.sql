-- Master data cards: new rows find their parent's children (next tree id, NodeSum) and the
-- rows that refer to them (staff of a department, units of an area) by these indexes.
-- Voucher summaries and their kinds are kept in AAAAAHB.
CREATE INDEX AAAAABS_Parent ON AAAAABS (ParentID);
CREATE INDEX AAAAAAJ_Parent ON AAAAAAJ (ParentID);
CREATE INDEX AAAAAIK_Parent ON AAAAAIK (ParentID);
CREATE INDEX AAAAAIJ_Parent ON AAAAAIJ (ParentID);
CREATE INDEX AAAAADG_Parent ON AAAAADG (ParentID);
CREATE INDEX AAAAADG_Branch ON AAAAADG (BranchID);
CREATE INDEX AAAAABY_Area ON AAAAABY (AreaID);
