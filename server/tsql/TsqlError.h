#pragma once
// The failures of the T-SQL layer: every unit of server/tsql/ raises them, and the server
// catches them around each batch.

#include "Database.h"

#include <QString>
#include <stdexcept>

namespace tsql {

// A construct the translator does not know, or SQL that fails, raises this with a
// clear text naming the construct; nothing of the batch stays written.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text, server::DbError::Fault databaseFault = server::DbError::Fault::Other)
        : std::runtime_error(text.toStdString()), m_databaseFault(databaseFault) {}
    // The database's failure, in the words a client is told.
    explicit Error(const server::DbError &e)
        : std::runtime_error(e.clientText().toStdString()), m_databaseFault(e.fault()), m_refusalCode(e.refusalCode()) {}
    QString text() const { return QString::fromStdString(what()); }
    // What kind of fault the database's failure was (Other also when it was no database's).
    server::DbError::Fault databaseFault() const { return m_databaseFault; }
    // The database's failure's DbError::refusalCode(); 0 for any other.
    int refusalCode() const { return m_refusalCode; }

private:
    server::DbError::Fault m_databaseFault;
    int m_refusalCode = 0;
};

// A result grew past the caller's limits (ResultLimits).
class LimitReached : public Error {
public:
    using Error::Error;
};

} // namespace tsql
