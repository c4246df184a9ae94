-- A level of basic information is listed by parent in code order: these indexes give the
-- rows of a level already in that order (no sort of a whole level of thousands of units),
-- and serve every lookup by parent that the single-column indexes served.
CREATE INDEX AAAAAGE_Level ON AAAAAGE (ParentID, CodeName, SelfID);
CREATE INDEX AAAAABY_Level ON AAAAABY (ParentID, CodeName, SelfID);
CREATE INDEX AAAAABS_Level ON AAAAABS (ParentID, CodeName, SelfID);
CREATE INDEX AAAAAAJ_Level ON AAAAAAJ (ParentID, CodeName, SelfID);
CREATE INDEX AAAAAIK_Level ON AAAAAIK (ParentID, CodeName, SelfID);
CREATE INDEX AAAAAIJ_Level ON AAAAAIJ (ParentID, CodeName, SelfID);
CREATE INDEX AAAAADG_Level ON AAAAADG (ParentID, CodeName, SelfID);
DROP INDEX AAAAAGE_Parent;
DROP INDEX AAAAABY_Parent;
DROP INDEX AAAAABS_Parent;
DROP INDEX AAAAAAJ_Parent;
DROP INDEX AAAAAIK_Parent;
DROP INDEX AAAAAIJ_Parent;
DROP INDEX AAAAADG_Parent;
