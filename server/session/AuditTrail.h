#pragma once
// The operation log (table AAAAAHL, read in the 系统日志 window) as the server writes it:
// logins, failed logins and changes of operator, saved and deleted master data, operators
// and their rights, backups, restores and new account sets. A change's entry goes in with
// the change, in its transaction, so a change that rolls back leaves no entry behind.

#include <QList>
#include <QString>
#include <utility>

namespace server {

class Database;
class Session;

// One row of the operation log.
struct LogEntry {
    QString company;  // empty: the set's company name
    QString computer, address, workingDate, module, event, content;
};

// Inserts the entry, dated now, into the open transaction.
void insertLogEntry(const Database &db, const QString &operatorId, const LogEntry &entry);

// The session operator's long name, or his id when he has none.
QString operatorName(const Database &db, const QString &operatorId);

// The computer name the client gave at login, for the entries of this login.
void rememberClientComputer(Session &session, const QString &computer);

// An entry of the session's operator, from his computer and address, today, saying
// "<operator>：<module>，<event> <what>".
LogEntry changeEntry(Session &session, const QString &module, const QString &event, const QString &what);
// Logs a change the session's operator just made, in the open write transaction.
void recordChange(Session &session, const QString &module, const QString &event, const QString &what);
// Logs into a database of its own (a set just made or restored), in a transaction of its own.
void logInto(const Database &db, const QString &operatorId, const LogEntry &entry);

// A record's code and name as an entry names it ("1002 银行存款").
QString recordText(const QString &code, const QString &name);

// An entry written once the current request is done, in a transaction of its own: a failed
// login leaves its entry although its check rolls back. Archive sets keep no entries.
void logAfterRequest(Session &session, const QString &operatorId, const LogEntry &entry);
// Writes what logAfterRequest kept; the session calls it at the end of each request.
void writeLogAfterRequest(Session &session);

} // namespace server
