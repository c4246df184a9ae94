-- The auxiliary books read the lines and the period balances of one customer or supplier.
CREATE INDEX AAAAAHO_Client ON AAAAAHO (ClientID, Period) WHERE ClientID <> '';
CREATE INDEX PeriodBalance_Client ON PeriodBalance (ClientID, AccountID) WHERE ClientID <> '';
