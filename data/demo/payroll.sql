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
-- Each employee's wage cost is allocated by employee: the office, finance and purchasing
-- staff to 管理费用-职工薪酬 of their department, the sales and warehouse staff (a trading
-- company has no production) to 销售费用. The income tax withheld goes to its own subject
-- (the item's), the net pay stays in 应付职工薪酬 until it is paid.
UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'PayAllotSetup';
INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ProjectID) VALUES
    ('00001', '000040000700004', '职工薪酬', '00001'),
    ('00002', '000040000700004', '职工薪酬', '00002'),
    ('00003', '000040000700004', '职工薪酬', '00002'),
    ('00004', '0000400006', '销售费用', ''),
    ('00005', '0000400006', '销售费用', ''),
    ('00006', '000040000700004', '职工薪酬', '00004'),
    ('00007', '0000400006', '销售费用', '');
