-- The bank journal's and the bank statement's entries of a subject by period: the opening
-- items (period 0) of a subject are then found without reading every entry it has had.
-- IF NOT EXISTS: a set stepped back to an earlier version runs the step again.
CREATE INDEX IF NOT EXISTS AAAAAHU_Period ON AAAAAHU (AccountID, Period);
CREATE INDEX IF NOT EXISTS AAAAAHT_Period ON AAAAAHT (AccountID, Period);
