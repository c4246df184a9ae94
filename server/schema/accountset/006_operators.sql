-- Rights come from groups alone. A rights string kept on an operator by an earlier program
-- becomes a group of his own, so that he keeps what he had, and the operator's copy empties.
INSERT INTO AAAAAGX (GroupName, SysId, "Limit", Memo)
    SELECT '操作员' || PersonID || '的权限', 0, "Limit", '由操作员自己的权限转来'
    FROM AAAAAHA WHERE "Limit" LIKE '%1%' AND PersonID <> '00000';
INSERT INTO AAAAAGZ (UserId, GroupId)
    SELECT a.PersonID, g.Id FROM AAAAAHA a JOIN AAAAAGX g ON g.GroupName = '操作员' || a.PersonID || '的权限'
    WHERE a."Limit" LIKE '%1%' AND a.PersonID <> '00000'
    ON CONFLICT (UserId, GroupId) DO NOTHING;
UPDATE AAAAAHA SET "Limit" = '' WHERE "Limit" <> '';
