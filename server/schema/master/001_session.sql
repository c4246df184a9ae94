-- The account-set registry.
CREATE TABLE FerroDataBaseCW (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    DBCaption  TEXT    NOT NULL,
    DBName     TEXT    NOT NULL UNIQUE COLLATE NOCASE,
    VirtualDir TEXT    NOT NULL DEFAULT '',
    SetHide    INTEGER NOT NULL DEFAULT 0
);

-- Operators' password hashes, kept apart from the account sets, where client SQL runs.
CREATE TABLE OperatorPassword (
    DBName       TEXT NOT NULL COLLATE NOCASE,
    PersonID     TEXT NOT NULL COLLATE NOCASE,
    PasswordHash TEXT NOT NULL,
    PRIMARY KEY (DBName, PersonID)
);
