-- Units are looked up by code and full name whenever one is added (repeats are refused),
-- also when thousands come in from a workbook.
CREATE INDEX AAAAABY_Code ON AAAAABY (CodeName);
CREATE INDEX AAAAABY_Name ON AAAAABY (LongName);
