-- The demonstration company's cashier: started in March with the books' balances of its
-- cash and bank subjects at the start of the month as openings (journal and statement
-- agree, no opening items), March's cash and bank movements of the finished vouchers taken
-- into the journals with their links, the bank's statement of March for both RMB accounts
-- (an interest credit the books lack, a cheque the bank has not paid yet), and the cashier
-- closed through the 15th. Loaded after the books, whose figures it follows: amounts are
-- units of 1/10000 (server/session/RowScript.h), @YEAR@ the set's year.
UPDATE "AAAAAHJ" SET "Value" = '3' WHERE "Name" = 'RPOpenMonth';
UPDATE "AAAAAHJ" SET "Value" = '1' WHERE "Name" = 'RPInitOver';
UPDATE "AAAAAHJ" SET "Value" = '@YEAR@-03-15' WHERE "Name" = 'RPSettleDate';
UPDATE "AAAAAHJ" SET "Value" = '' WHERE "Name" = 'RPSettleDateBak';
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (0, '0000100003', 171300000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (1, '000010000400001', 3712100000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (2, '000010000400001', 3712100000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (1, '000010000400002', 1198300000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (2, '000010000400002', 1198300000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (1, '000010000400003', 568000000);
INSERT INTO "AAAAAHV" ("Kind", "AccountID", "DebitTotal") VALUES (2, '000010000400003', 568000000);
INSERT INTO "AAAAAHX" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-09', 1, 40, '0000100003', '560201', '00003', '报销办公用品费', 0, 8600000, '', '', '', '00003');
INSERT INTO "AAAAAHX" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-10', 1, 53, '0000100003', '560201', '00003', '报销办公用品费', 0, -8600000, '', '', '', '00003');
INSERT INTO "AAAAAHX" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-18', 1, 43, '0000100003', '5001,22210102', '00003', '零售商品收现', 67800000, 0, '', '', '', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-07', 1, 39, '000010000400001', '1122', '', '收到货款', 678000000, 0, '00005', 'DH0001', '@YEAR@-03-07', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-10', 1, 34, '000010000400001', '2211,222106', '', '发放上月工资', 0, 368000000, '00006', 'WY0002', '@YEAR@-03-10', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-12', 1, 41, '000010000400001', '2202', '', '支付货款', 0, 33900000, '00003', 'ZP0003', '@YEAR@-03-12', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-15', 1, 35, '000010000400001', '222102', '', '缴纳上月增值税', 0, 72800000, '00006', 'WY0004', '@YEAR@-03-15', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-24', 1, 46, '000010000400001', '1122', '', '收到货款', 300000000, 0, '00005', 'DH0005', '@YEAR@-03-24', '00003');
INSERT INTO "AAAAAHU" ("Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID", "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-31', 1, 48, '000010000400002', '5603', '', '支付银行手续费', 0, 850000, '00006', 'WY0006', '@YEAR@-03-31', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-07', 1, '000010000400001', '收到货款', 0, 678000000, '00005', 'DH0001', '@YEAR@-03-07', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-10', 1, '000010000400001', '发放上月工资', 368000000, 0, '00006', 'WY0002', '@YEAR@-03-10', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-15', 1, '000010000400001', '缴纳上月增值税', 72800000, 0, '00006', 'WY0004', '@YEAR@-03-15', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-21', 1, '000010000400001', '活期存款利息', 0, 1256000, '00006', 'LX0321', '@YEAR@-03-21', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-24', 1, '000010000400001', '收到货款', 0, 300000000, '00005', 'DH0005', '@YEAR@-03-24', '00003');
INSERT INTO "AAAAAHT" ("Period", "KeepAcntDate", "SerialNo", "AccountID", "Summary", "DebitTotal", "LendTotal", "SettlementType", "SettlementNo", "SettlementDate", "OperatorID") VALUES (3, '@YEAR@-03-31', 1, '000010000400002', '支付银行手续费', 850000, 0, '00006', 'WY0006', '@YEAR@-03-31', '00003');
INSERT INTO "CashierCloseLog" ("OperatorID", "LoggedAt", "IsClose", "PreviousDate", "CloseDate") VALUES ('00003', '@YEAR@-03-16T09:00:00', 1, '', '@YEAR@-03-15');
