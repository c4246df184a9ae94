-- The chart of accounts of the accounting system for administrative units (行政单位会计制度,
-- 1998), loaded by AAAABLA for the industry "行政单位"; codes of level one have three digits.
-- Cash, bank and 结余 keep the tree ids of the standard chart (0000100003, 0000100004,
-- 0000500002: the period-end carry-forward closes income and expenses into 结余). Roles this
-- chart has no subject for name their class.
INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo, NodeIndex, NodeSum, SYSROW, DIRECTION) VALUES
    ('00001', '00000', '1', '资产类', '资产类', '', 1, 6, 1, 'd'),
    ('00002', '00000', '2', '负债类', '负债类', '', 2, 3, 1, 'l'),
    ('00003', '00000', '3', '收入类', '收入类', '', 3, 3, 1, 'l'),
    ('00004', '00000', '4', '支出类', '支出类', '', 4, 3, 1, 'd'),
    ('00005', '00000', '5', '净资产类', '净资产类', '', 5, 2, 1, 'l'),
    ('00006', '00000', '6', '成本类', '成本类', '', 6, 0, 1, 'd'),
    ('00007', '00000', '7', '共同类', '共同类', '', 7, 0, 1, 'd'),
    ('0000100003', '00001', '101', '现金', '现金', '', 3, 0, 1, 'd'),
    ('0000100004', '00001', '102', '银行存款', '银行存款', '', 4, 0, 1, 'd'),
    ('0000100005', '00001', '103', '有价证券', '有价证券', '', 5, 0, 0, 'd'),
    ('0000100006', '00001', '104', '暂付款', '暂付款', '', 6, 0, 0, 'd'),
    ('0000100007', '00001', '105', '库存材料', '库存材料', '', 7, 0, 1, 'd'),
    ('0000100008', '00001', '106', '固定资产', '固定资产', '', 8, 0, 1, 'd'),
    ('0000200001', '00002', '201', '应缴预算款', '应缴预算款', '', 1, 0, 0, 'l'),
    ('0000200002', '00002', '202', '应缴财政专户款', '应缴财政专户款', '', 2, 0, 0, 'l'),
    ('0000200003', '00002', '203', '暂存款', '暂存款', '', 3, 0, 0, 'l'),
    ('0000300001', '00003', '401', '拨入经费', '拨入经费', '', 1, 0, 0, 'l'),
    ('0000300002', '00003', '404', '预算外资金收入', '预算外资金收入', '', 2, 0, 0, 'l'),
    ('0000300003', '00003', '407', '其他收入', '其他收入', '', 3, 0, 1, 'l'),
    ('0000400001', '00004', '501', '经费支出', '经费支出', '', 1, 0, 1, 'd'),
    ('0000400002', '00004', '502', '拨出经费', '拨出经费', '', 2, 0, 0, 'd'),
    ('0000400003', '00004', '505', '结转自筹基建', '结转自筹基建', '', 3, 0, 0, 'd'),
    ('0000500001', '00005', '301', '固定基金', '固定基金', '', 1, 0, 0, 'l'),
    ('0000500002', '00005', '303', '结余', '结余', '', 2, 0, 1, 'l');

-- Default subjects by role (ProjectID "00000").
INSERT INTO AAAAAGF (subjectID, ProjectID, ProjectName, ProjectNameEn, AccountID) VALUES
    (1, '00000', '库存商品', 'ACCOUNT_STOCK_GOODS_ID', '0000100007'),
    (2, '00000', '现金', 'ACCOUNT_CASH_MONEY_ID', '0000100003'),
    (3, '00000', '银行存款', 'ACCOUNT_CASH_BANK_ID', '0000100004'),
    (4, '00000', '应收账款', 'ACCOUNT_SHOULD_RECEIVE_ID', '00001'),
    (5, '00000', '应付账款', 'ACCOUNT_PAYOUT_ARREAR_ID', '00002'),
    (6, '00000', '应交增值税(销项税额)', 'ACCOUNT_SHOULD_SALE_TAX_ID', '00002'),
    (7, '00000', '应交增值税(进项税额)', 'ACCOUNT_SHOULD_BUY_TAX_ID', '00002'),
    (8, '00000', '成本类', 'ACCOUNT_ROOT_COST_ID', '00006'),
    (9, '00000', '共同类', 'ACCOUNT_PUBLIC_CUSTOM_ID', '00007'),
    (10, '00000', '发出商品', 'ACCOUNT_SEND_GOODS_ID', '0000100007'),
    (11, '00000', '委托代销商品', 'ACCOUNT_COMMISSION_GOODS_ID', '0000100007'),
    (12, '00000', '受托代销商品', 'ACCOUNT_RECOMMISSION_GOODS_ID', '0000100007'),
    (13, '00000', '固定资产', 'ACCOUNT_FIX_VALUE_ID', '0000100008'),
    (14, '00000', '主营业务收入', 'ACCOUNT_SELL_INCOME_ID', '00003'),
    (15, '00000', '主营业务成本', 'ACCOUNT_SELL_COST_ID', '00004'),
    (16, '00000', '应付职工薪酬', 'ACCOUNT_SHOULD_WAGE_ID', '00002'),
    (17, '00000', '销售费用', 'ACCOUNT_BUSINESS_FEE_ID', '00004'),
    (18, '00000', '管理费用', 'ACCOUNT_OVERHEAD_FEE_ID', '0000400001'),
    (19, '00000', '财务费用', 'ACCOUNT_FINANCIAL_FEE_ID', '00004'),
    (20, '00000', '其他业务收入', 'ACCOUNT_OTHER_INCOME_ID', '0000300003'),
    (21, '00000', '收入类', 'ACCOUNT_ROOT_INCOME_ID', '00003'),
    (22, '00000', '支出类', 'ACCOUNT_ROOT_OUTLAY_ID', '00004'),
    (23, '00000', '资产类', 'ACCOUNT_ROOT_CAPITAL_ID', '00001'),
    (24, '00000', '负债类', 'ACCOUNT_ROOT_DEBT_ID', '00002'),
    (25, '00000', '所有者权益类', 'ACCOUNT_ROOT_POWER_ID', '00005'),
    (26, '00000', '汇兑损益', 'ForeignOver_ID', '00004'),
    (27, '00000', '累计折旧', 'FixDep', '00001');

-- Cash and bank take part in cash flow.
UPDATE AAAAAGE SET CheckMoneySpare = 1 WHERE CodeName IN ('101', '102');
