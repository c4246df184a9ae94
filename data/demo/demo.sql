-- The demonstration set: a small trading company with its master data. Loaded over the
-- standard content when the server makes the set Demo (演示账套). Operators 00002 and 00003
-- start with an empty password, as 00000 does.

-- Company data and set-up.
UPDATE AAAAAHJ SET Value = '华信商贸' WHERE Name = 'CO_ShortName';
UPDATE AAAAAHJ SET Value = '北京华信商贸有限公司' WHERE Name = 'CO_LongName';
UPDATE AAAAAHJ SET Value = '010-62345678' WHERE Name = 'CO_Telephone';
UPDATE AAAAAHJ SET Value = '中国工商银行北京海淀支行 0200001234567890123' WHERE Name = 'CO_OpenBank';
UPDATE AAAAAHJ SET Value = '北京市海淀区中关村大街27号' WHERE Name = 'CO_Address';
UPDATE AAAAAHJ SET Value = '91110108MA01234567' WHERE Name = 'CO_TaxNumber';
UPDATE AAAAAHJ SET Value = '010-62345679' WHERE Name = 'CO_Faxes';
UPDATE AAAAAHJ SET Value = '张伟' WHERE Name = 'CO_LegalMan';
UPDATE AAAAAHJ SET Value = '100080' WHERE Name = 'CO_Postalcode';
UPDATE AAAAAHJ SET Value = '演示账套' WHERE Name = 'CO_UnitMemo';
-- The demonstration's periods are its books' year, whatever year a login is in.
UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'PeriodsFollowLogin';
UPDATE AAAAAHJ SET Value = 'T' WHERE Name = 'InitSetup';
UPDATE AAAAAHJ SET Value = '00002' WHERE Name = 'AdminID';
UPDATE AAAAAHJ SET Value = '李娜' WHERE Name = 'AdminName';
UPDATE AAAAAHJ SET Value = '2' WHERE Name = 'vtGroupNo';

-- Areas.
INSERT INTO AAAAAAJ (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeIndex, NodeSum) VALUES
    ('00001', '00000', '01', '华北', 'HB', 1, 2),
    ('0000100001', '00001', '0101', '北京', 'BJ', 1, 0),
    ('0000100002', '00001', '0102', '天津', 'TJ', 2, 0),
    ('00002', '00000', '02', '华东', 'HD', 2, 2),
    ('0000200001', '00002', '0201', '上海', 'SH', 1, 0),
    ('0000200002', '00002', '0202', '江苏', 'JS', 2, 0),
    ('00003', '00000', '03', '华南', 'HN', 3, 0);

-- Departments.
INSERT INTO AAAAABS (SelfID, ParentID, IndexID, CodeName, LongName, Bopomofo, NodeIndex, NodeSum) VALUES
    ('00001', '00000', 1, '01', '总经理办公室', 'ZJLBGS', 1, 0),
    ('00002', '00000', 2, '02', '财务部', 'CWB', 2, 0),
    ('00003', '00000', 3, '03', '销售部', 'XSB', 3, 2),
    ('0000300001', '00003', 4, '0301', '销售一部', 'XSYB', 1, 0),
    ('0000300002', '00003', 5, '0302', '销售二部', 'XSEB', 2, 0),
    ('00004', '00000', 6, '04', '采购部', 'CGB', 4, 0),
    ('00005', '00000', 7, '05', '仓储部', 'CCB', 5, 0);

-- Employees (00000, the administrator, is made with every set).
-- Their base wages are the payroll's (payroll.sql).
INSERT INTO AAAAADG (SelfID, ParentID, IndexID, CodeName, LongName, BranchID, Telephone, Bopomofo, NodeIndex) VALUES
    ('00001', '00000', 1, '001', '张伟', '00001', '13801010001', 'ZW', 2),
    ('00002', '00000', 2, '002', '李娜', '00002', '13801010002', 'LN', 3),
    ('00003', '00000', 3, '003', '王芳', '00002', '13801010003', 'WF', 4),
    ('00004', '00000', 4, '004', '刘洋', '0000300001', '13801010004', 'LY', 5),
    ('00005', '00000', 5, '005', '陈静', '0000300002', '13801010005', 'CJ', 6),
    ('00006', '00000', 6, '006', '杨磊', '00004', '13801010006', 'YL', 7),
    ('00007', '00000', 7, '007', '赵敏', '00005', '13801010007', 'ZM', 8);

UPDATE AAAAADG SET NodeIndex = 1 WHERE SelfID = '00000';

-- Units: customers and suppliers, each under a class.
INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, Bopomofo, ADDRESS, Telephone, Linkman, TAXNUMBER, BankAcount, AreaID, isClient, NodeIndex, NodeSum) VALUES
    ('00001', '00000', '01', '客户', 'KH', '', '', '', '', '', '', 1, 1, 4),
    ('0000100001', '00001', '0101', '北京宏远电子有限公司', 'BJHYDZYXGS', '北京市朝阳区建国路88号', '010-65001234', '周明', '91110105MA00000001', '中国银行朝阳支行 3400001', '0000100001', 1, 1, 0),
    ('0000100002', '00001', '0102', '天津海达贸易有限公司', 'TJHDMYYXGS', '天津市和平区南京路66号', '022-23001234', '孙强', '91120101MA00000002', '交通银行和平支行 1200002', '0000100002', 1, 2, 0),
    ('0000100003', '00001', '0103', '上海东方百货有限公司', 'SHDFBHYXGS', '上海市黄浦区南京东路100号', '021-63001234', '吴丽', '91310101MA00000003', '招商银行黄浦支行 2100003', '0000200001', 1, 3, 0),
    ('0000100004', '00001', '0104', '广州南粤商行', 'GZNYSH', '广州市越秀区北京路20号', '020-83001234', '郑华', '91440104MA00000004', '广发银行越秀支行 4400004', '00003', 1, 4, 0),
    ('00002', '00000', '02', '供应商', 'GYS', '', '', '', '', '', '', 2, 2, 3),
    ('0000200001', '00002', '0201', '江苏恒通电器制造有限公司', 'JSHTDQZZYXGS', '南京市江宁区科学园1号', '025-52001234', '钱进', '91320115MA00000005', '中国工商银行江宁支行 3200005', '0000200002', 2, 1, 0),
    ('0000200002', '00002', '0202', '北京金桥办公用品有限公司', 'BJJQBGYPYXGS', '北京市海淀区学院路15号', '010-82001234', '冯涛', '91110108MA00000006', '北京银行海淀支行 1100006', '0000100001', 2, 2, 0),
    ('0000200003', '00002', '0203', '天津顺风物流有限公司', 'TJSFWLYXGS', '天津市河西区友谊路30号', '022-28001234', '何军', '91120103MA00000007', '中国农业银行河西支行 0200007', '0000100002', 2, 3, 0);

-- Settlement modes.
INSERT INTO AAAAAIK (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeIndex, NodeSum) VALUES
    ('00001', '00000', '01', '现金', 'XJ', 1, 0),
    ('00002', '00000', '02', '现金支票', 'XJZP', 2, 0),
    ('00003', '00000', '03', '转账支票', 'ZZZP', 3, 0),
    ('00004', '00000', '04', '银行汇票', 'YHHP', 4, 0),
    ('00005', '00000', '05', '电汇', 'DH', 5, 0),
    ('00006', '00000', '06', '网上银行', 'WSYH', 6, 0);

-- Projects; the first level holds the project classes.
INSERT INTO AAAAAIJ (SelfID, ParentID, CodeName, LongName, Bopomofo, FzRen, OrderNo, NodeIndex, NodeSum) VALUES
    ('00001', '00000', '01', '研发项目', 'YFXM', '', 1, 1, 2),
    ('0000100001', '00001', '0101', '财务软件升级', 'CWRJSJ', '00002', 1, 1, 0),
    ('0000100002', '00001', '0102', '仓储管理系统', 'CCGLXT', '00007', 2, 2, 0),
    ('00002', '00000', '02', '工程项目', 'GCXM', '', 2, 2, 1),
    ('0000200001', '00002', '0201', '新仓库建设', 'XCKJS', '00006', 1, 1, 0);

-- Summary kinds (KindId 0) and summaries.
INSERT INTO AAAAAHB (Id, KindId, Abstract, CodeName, Bopomofo) VALUES
    (1, 0, '日常费用', '', ''),
    (2, 0, '销售业务', '', ''),
    (3, 0, '采购业务', '', ''),
    (4, 1, '报销办公用品费', '101', 'BXBGYPF'),
    (5, 1, '报销差旅费', '102', 'BXCLF'),
    (6, 1, '支付水电费', '103', 'ZFSDF'),
    (7, 1, '提取备用金', '104', 'TQBYJ'),
    (8, 2, '销售商品', '201', 'XSSP'),
    (9, 2, '收到货款', '202', 'SDHK'),
    (10, 3, '采购商品', '301', 'CGSP'),
    (11, 3, '支付货款', '302', 'ZFHK');

-- Detail subjects of the demonstration, and auxiliary accounting on a few subjects.
INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, Bopomofo, NodeIndex, DIRECTION) VALUES
    ('000010000400001', '0000100004', '100201', '工商银行海淀支行', 'GSYHHDZX', 1, 'd'),
    ('000010000400002', '0000100004', '100202', '建设银行中关村支行', 'JSYHZGCZH', 2, 'd'),
    ('000040000700001', '0000400007', '560201', '办公费', 'BGF', 1, 'd'),
    ('000040000700002', '0000400007', '560202', '差旅费', 'CLF', 2, 'd'),
    ('000040000700003', '0000400007', '560203', '业务招待费', 'YWZDF', 3, 'd'),
    ('000040000700004', '0000400007', '560204', '职工薪酬', 'ZGXC', 4, 'd');

UPDATE AAAAAGE SET NodeSum = 2, CheckJtype = 1 WHERE SelfID = '0000100004';
UPDATE AAAAAGE SET CheckJtype = 1, CheckMoneySpare = 1 WHERE ParentID = '0000100004';
UPDATE AAAAAGE SET NodeSum = 4 WHERE SelfID = '0000400007';
UPDATE AAAAAGE SET CHECKDEP = 1 WHERE ParentID = '0000400007';
UPDATE AAAAAGE SET CHECKCLIENT = 1 WHERE CodeName = '1122';
UPDATE AAAAAGE SET CHECKBTYPE = 1 WHERE CodeName = '2202';
UPDATE AAAAAGE SET CHECKETYPE = 1 WHERE CodeName = '1221';

-- A multi-column book of the administrative expenses by department: its columns are the
-- subject's own children.
INSERT INTO ASONCOLNDX (ORDERID, OperatorID, SelfID, DIRECTION) VALUES (1, '00000', '0000400007', 'd');

-- The accounting office: 王芳 makes the vouchers (her own; the books to read), 李娜 the
-- accounting supervisor audits, posts and carries profit forward. Closing a period and the
-- system's administration stay with the administrator.
INSERT INTO AAAAAGX (Id, GroupName, SysId, "Limit", Memo) VALUES
    (1, '制单组', 0, '                                                                                                     1   1111                                                                                          11    111111                    1       1     1      1                                      1                                                                                                                          1 1 1111111111111111                                                                  ', '凭证录入和查账'),
    (2, '审核组', 0, '                                                                                                     1   1111                                             1  1                                          1111 1111111111  11            1             1                                                                                                                                                                           11111111111111111                                                                  ', '凭证审核、记账和结转损益');

INSERT INTO AAAAAHA (PersonID, IsManager, "Limit") VALUES
    ('00002', 1, ''),
    ('00003', 0, '');

INSERT INTO AAAAAGZ (UserId, GroupId) VALUES
    ('00002', 2),
    ('00003', 1);

-- The bank deposit keeps its accounts below it, each with its settlement method: an asset
-- bought directly is owed to its seller (其他应付款) until the payment is booked.
UPDATE AAAAAIA SET AccountID = '0000200009' WHERE mode = 2 AND AccountID = '0000100004';
