-- Resume tickets of logged-in sessions. Only a SHA-256 of each ticket is kept: the ticket
-- itself exists in the client's memory alone.
CREATE TABLE ResumeTicket (
    TicketHash BLOB    PRIMARY KEY,
    DBName     TEXT    NOT NULL COLLATE NOCASE,
    PersonID   TEXT    NOT NULL COLLATE NOCASE,
    ExpiresAt  INTEGER NOT NULL   -- milliseconds since 1970-01-01 UTC
);
