-- The demonstration set's payroll: the base wage (基本工资) of each employee, all of them
-- paid. Its wage items and income-tax brackets are those every new set gets
-- (data/payroll/), so that a salary sheet of the demo set has a column of each and taxes
-- the wages above the threshold under several brackets.
UPDATE AAAAADG SET Emolument = 12000.00, Incumbency = 1 WHERE SelfID = '00001';
UPDATE AAAAADG SET Emolument = 9000.00, Incumbency = 1 WHERE SelfID = '00002';
UPDATE AAAAADG SET Emolument = 6500.00, Incumbency = 1 WHERE SelfID = '00003';
UPDATE AAAAADG SET Emolument = 7200.00, Incumbency = 1 WHERE SelfID = '00004';
UPDATE AAAAADG SET Emolument = 6800.00, Incumbency = 1 WHERE SelfID = '00005';
UPDATE AAAAADG SET Emolument = 5500.00, Incumbency = 1 WHERE SelfID = '00006';
UPDATE AAAAADG SET Emolument = 4500.00, Incumbency = 1 WHERE SelfID = '00007';
