#pragma once
// The failures of the T-SQL layer: every unit of server/tsql/ raises them, and the server
// catches them around each batch.

#include <QString>
#include <stdexcept>

namespace tsql {

// A construct the translator does not know, or SQL that fails, raises this with a
// clear text naming the construct; nothing of the batch stays written.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text, int databaseCode = 0)
        : std::runtime_error(text.toStdString()), m_databaseCode(databaseCode) {}
    QString text() const { return QString::fromStdString(what()); }
    // The database's extended result code when the database failed the statement, else 0.
    int databaseCode() const { return m_databaseCode; }

private:
    int m_databaseCode;
};

// A result grew past the caller's limits (ResultLimits).
class LimitReached : public Error {
public:
    using Error::Error;
};

} // namespace tsql
