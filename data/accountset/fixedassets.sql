-- The fixed-asset content of an account set: the usual classes, ways of addition and decrease
-- and states of use, and the business items "00001" to "00005" that fixed-asset vouchers post
-- through (业务核算科目). Subjects are found by their first-level name in the set's chart, so
-- the file serves every chart; an item whose subject the chart lacks stays unmapped (the
-- small-enterprise standard keeps no impairment). Rows already there are kept: the file is
-- run on a new set after its chart and on an older set when it gains the fixed assets.

INSERT INTO AAAAAIA (mode, LongName, ntype, AccountID)
SELECT 1, v.LongName, 0, '' FROM (
    SELECT 1 AS Seq, '房屋及建筑物' AS LongName UNION ALL SELECT 2, '机器设备' UNION ALL SELECT 3, '运输工具'
    UNION ALL SELECT 4, '电子设备' UNION ALL SELECT 5, '办公设备' UNION ALL SELECT 6, '其他'
) v WHERE NOT EXISTS (SELECT 1 FROM AAAAAIA WHERE mode = 1)
ORDER BY v.Seq;

-- Ways of addition post against the subject named; ways of decrease go through 固定资产清理.
INSERT INTO AAAAAIA (mode, LongName, ntype, AccountID)
SELECT 2, v.LongName, v.ntype,
       CASE WHEN v.ntype = 0 THEN COALESCE((SELECT SelfID FROM AAAAAGE
                                            WHERE LongName = v.Subject AND length(SelfID) = 10 AND Deleted = 0
                                            ORDER BY SelfID LIMIT 1), '') ELSE '' END
FROM (
    SELECT 1 AS Seq, '直接购入' AS LongName, 0 AS ntype, '银行存款' AS Subject
    UNION ALL SELECT 2, '投资者投入', 0, '实收资本'
    UNION ALL SELECT 3, '在建工程转入', 0, '在建工程'
    UNION ALL SELECT 4, '捐赠', 0, '营业外收入'
    UNION ALL SELECT 5, '盘盈', 0, '待处理财产损溢'
    UNION ALL SELECT 6, '出售', 1, ''
    UNION ALL SELECT 7, '报废', 1, ''
    UNION ALL SELECT 8, '毁损', 1, ''
    UNION ALL SELECT 9, '对外投资', 1, ''
    UNION ALL SELECT 10, '盘亏', 1, ''
) v WHERE NOT EXISTS (SELECT 1 FROM AAAAAIA WHERE mode = 2)
ORDER BY v.Seq;

-- Under the small-enterprise standard every asset in the books is depreciated, idle or not.
INSERT INTO AAAAAIA (mode, LongName, ntype, AccountID)
SELECT 3, v.LongName, 0, '' FROM (
    SELECT 1 AS Seq, '在用' AS LongName UNION ALL SELECT 2, '季节性停用' UNION ALL SELECT 3, '经营性出租'
    UNION ALL SELECT 4, '大修理停用' UNION ALL SELECT 5, '未使用' UNION ALL SELECT 6, '不需用'
) v WHERE NOT EXISTS (SELECT 1 FROM AAAAAIA WHERE mode = 3)
ORDER BY v.Seq;

INSERT INTO AAAAAGF (subjectID, ProjectID, ProjectName, ProjectNameEn, AccountID, ModelID, IsCheck, IsLeafage)
SELECT (SELECT COALESCE(max(subjectID), 0) FROM AAAAAGF) + v.Seq, v.ProjectID, v.ProjectName, '',
       COALESCE((SELECT SelfID FROM AAAAAGE WHERE LongName = v.Subject AND length(SelfID) = 10 AND Deleted = 0
                 ORDER BY SelfID LIMIT 1), ''),
       1, v.IsCheck, 1
FROM (
    SELECT 1 AS Seq, '00001' AS ProjectID, '固定资产' AS ProjectName, '固定资产' AS Subject, 1 AS IsCheck
    UNION ALL SELECT 2, '00002', '累计折旧', '累计折旧', 1
    UNION ALL SELECT 3, '00003', '固定资产减值准备', '固定资产减值准备', 0
    UNION ALL SELECT 4, '00004', '资产减值损失', '资产减值损失', 0
    UNION ALL SELECT 5, '00005', '固定资产清理', '固定资产清理', 0
) v WHERE NOT EXISTS (SELECT 1 FROM AAAAAGF WHERE ModelID = 1)
ORDER BY v.Seq;
