-- Failed password checks as the login throttle counts them, where every server of a
-- PostgreSQL cluster sees them (a server of SQLite files, alone on its data folder, counts
-- in memory). A key names an operator, an address, or an operator at an address.
CREATE TABLE LoginFailure (
    ThrottleKey TEXT    PRIMARY KEY,
    Failures    INTEGER NOT NULL,
    LockedUntil INTEGER NOT NULL   -- milliseconds since 1970-01-01 UTC
);
