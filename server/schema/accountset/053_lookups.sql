-- Codes and names that people type are looked up under the collation (the server writes
-- such comparisons through Database::collated). An index column that names the collation
-- serves them on PostgreSQL too, where it holds the collation's keys.
DROP INDEX AAAAABY_Code;
DROP INDEX AAAAABY_Name;
CREATE INDEX AAAAABY_Code ON AAAAABY (CodeName COLLATE CHINESE_PRC_CI_AS);
CREATE INDEX AAAAABY_Name ON AAAAABY (LongName COLLATE CHINESE_PRC_CI_AS);
-- Subjects by code: the unique index holds the live codes only, which a lookup by a given
-- code cannot tell it wants.
CREATE INDEX AAAAAGE_CodeName ON AAAAAGE (CodeName COLLATE CHINESE_PRC_CI_AS);
