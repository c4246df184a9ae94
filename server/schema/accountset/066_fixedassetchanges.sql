-- A change or impairment of an asset keeps who made it and when. The card's figures from
-- before its first change are kept as a row of kind 'O' (period 0), so that taking a
-- period's change back can give the card its earlier figures.
ALTER TABLE AAAAAIE ADD COLUMN Operator TEXT NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS;
ALTER TABLE AAAAAIE ADD COLUMN MadeAt TEXT NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS;
-- One change and one impairment per asset and period, whichever session writes them.
CREATE UNIQUE INDEX AAAAAIE_OnePerPeriod ON AAAAAIE (fixcode, ChangeType, period, year);
