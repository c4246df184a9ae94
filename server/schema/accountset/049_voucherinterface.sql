-- The subject mapping of the voucher interface file, one set per file kind (Kind 1 the
-- outside kind, 2 our own): a subject of this set (AtypeID1, its SelfID) and the code the
-- other side uses for it (AtypeID2). Written by the server alone.
CREATE TABLE VoucherInterfaceMap (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Kind     INTEGER NOT NULL,
    AtypeID1 TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS,
    AtypeID2 TEXT    NOT NULL DEFAULT '' COLLATE CHINESE_PRC_CI_AS
);
CREATE INDEX VoucherInterfaceMap_Kind ON VoucherInterfaceMap (Kind, AtypeID1);
