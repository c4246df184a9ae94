-- Telephone logins: the account set that telephone clients work on (and whether only
-- telephone logins are accepted), and the operators who may log in with their number.
CREATE TABLE PhoneLoginSetting (
    ID        INTEGER PRIMARY KEY CHECK (ID = 1),
    PhoneOnly INTEGER NOT NULL DEFAULT 0,
    DBName    TEXT    NOT NULL DEFAULT '' COLLATE NOCASE
);
INSERT INTO PhoneLoginSetting (ID) VALUES (1);
CREATE TABLE PhoneLoginOperator (
    Phone    TEXT PRIMARY KEY COLLATE NOCASE,
    DBName   TEXT NOT NULL COLLATE NOCASE,
    PersonID TEXT NOT NULL COLLATE NOCASE
);
