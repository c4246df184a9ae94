-- A month's wage data is read, replaced and checked by its dates (the sheet, the allocation,
-- the payment): found by date, it takes the month's rows alone, however many years of months
-- the set keeps.
CREATE INDEX IF NOT EXISTS AAAAAIP_Date ON AAAAAIP (Date);
