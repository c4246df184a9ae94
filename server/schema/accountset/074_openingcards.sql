-- isStart reads as the addition card writes it: 0 on an opening card (固定资产初始数据), 1 on
-- an addition of a period. Sets written before this step kept the two the other way round.
UPDATE AAAAAID SET isStart = CASE WHEN isStart = 0 THEN 1 ELSE 0 END;
