-- Opening figures of a leaf in its foreign currency, beside the local ones (the auxiliary
-- rows of AAAAAGP carry theirs already; a leaf that keeps rows holds their sums).
ALTER TABLE AAAAAGE ADD COLUMN wDEBIT00    MONEY NOT NULL DEFAULT 0;
ALTER TABLE AAAAAGE ADD COLUMN wLEND00     MONEY NOT NULL DEFAULT 0;
ALTER TABLE AAAAAGE ADD COLUMN wDEBITTTL00 MONEY NOT NULL DEFAULT 0;
ALTER TABLE AAAAAGE ADD COLUMN wLENDTTL00  MONEY NOT NULL DEFAULT 0;
ALTER TABLE AAAAAGE ADD COLUMN wDEBITLEND  MONEY NOT NULL DEFAULT 0;

-- The accumulated-depreciation role, which the opening check asks for, in sets whose chart
-- has the standard subject (new sets get it with their content).
INSERT INTO AAAAAGF (subjectID, ProjectID, ProjectName, ProjectNameEn, AccountID)
SELECT (SELECT coalesce(max(subjectID), 0) + 1 FROM AAAAAGF), '00000', '累计折旧', 'FixDep', SelfID
FROM AAAAAGE WHERE SelfID = '0000100025' AND CodeName = '1602'
AND NOT EXISTS (SELECT 1 FROM AAAAAGF WHERE ProjectNameEn = 'FixDep');
