-- A closed year is kept as an account set of its own beside the live one: ArchiveOf names
-- the live set it was closed from (empty for an ordinary set). Such a set only reads.
ALTER TABLE FerroDataBaseCW ADD COLUMN ArchiveOf TEXT NOT NULL DEFAULT '' COLLATE NOCASE;
