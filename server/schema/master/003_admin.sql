-- The server administrator: the credential that creating and deleting account sets ask for.
-- One row at most; set with VornServerAll --set-admin-password. Out of client SQL's reach.
CREATE TABLE ServerAdmin (
    Id           INTEGER PRIMARY KEY CHECK (Id = 1),
    Login        TEXT    NOT NULL COLLATE NOCASE,
    PasswordHash TEXT    NOT NULL
);
