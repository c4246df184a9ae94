#pragma once
// Coded stored procedures: C++ functions registered by name with their "@" parameter list.
// AS_GetParams answers from the list; AS_Execute and AS_GetRecords run the function.

#include "Messages.h"
#include "OperationRegistry.h"
#include "TsqlEngine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace server {

class Database;
class Session;
class StatementRows;

struct ProcedureParam {
    QString name;   // with its "@"
    wire::FieldType type = wire::FieldType::Text;
    wire::ParamDirection direction = wire::ParamDirection::Input;
    QVariant defaultValue;
};

inline ProcedureParam input(const QString &name, wire::FieldType type, const QVariant &defaultValue = {})
{
    return {name, type, wire::ParamDirection::Input, defaultValue};
}
inline ProcedureParam output(const QString &name, wire::FieldType type, const QVariant &defaultValue = {})
{
    return {name, type, wire::ParamDirection::InputOutput, defaultValue};
}

// What a running procedure sees: its parameters by name, the session and its database,
// and a place for the rows it returns.
class ProcedureCall {
public:
    ProcedureCall(Session &session, const Database &db, QList<wire::Param> &params);
    ~ProcedureCall();
    Session &session() const { return m_session; }
    const Database &db() const { return m_db; }

    QVariant value(const QString &name) const;
    QString text(const QString &name) const { return value(name).toString(); }
    qint64 integer(const QString &name) const { return value(name).toLongLong(); }
    double number(const QString &name) const { return value(name).toDouble(); }
    void set(const QString &name, const QVariant &value);
    // A refusal the client shows as it stands: the code, also in @prm_AppCode where the
    // procedure has one, and the reason in its @prm_ErrorMsg or @ErrorMessage. Answers the code.
    int refuse(int code, const QString &message);

    void setRows(wire::DataPacket rows) { m_rows = std::move(rows); }
    // Rows still to be read from an open statement (a large result): a client that fetches
    // a number of rows gets them while the rest waits on the statement.
    void setRowCursor(std::unique_ptr<StatementRows> rows);
    std::unique_ptr<StatementRows> takeRowCursor();
    // The rows, those of a cursor read whole.
    std::optional<wire::DataPacket> &rows();

    // The caller fetches the rows a chunk at a time (AS_GetRecords of all rows): a query
    // reads its first window only, and leaves the rest open for the client's next fetches.
    bool fetchesInChunks() const { return m_chunks; }
    void setFetchesInChunks(bool chunks) { m_chunks = chunks; }
    // The first window of a query, and its rows past it (null when none are left).
    void setRows(wire::DataPacket first, std::unique_ptr<tsql::RowCursor> rest)
    {
        m_rows = std::move(first);
        m_rest = std::move(rest);
    }
    std::unique_ptr<tsql::RowCursor> takeRest() { return std::move(m_rest); }

private:
    wire::Param *find(const QString &name) const;
    wire::Param &param(const QString &name) const;

    Session &m_session;
    const Database &m_db;
    QList<wire::Param> &m_params;
    mutable qsizetype m_lastFound = 0;
    std::optional<wire::DataPacket> m_rows;
    std::unique_ptr<tsql::RowCursor> m_rest;
    bool m_chunks = false;
    std::unique_ptr<StatementRows> m_cursor;
};

// Returns the procedure's result code (left in the first parameter). Its work runs in a
// transaction of its own, nested in the caller's when EXEC calls it.
using ProcedureBody = std::function<int(ProcedureCall &)>;

struct Procedure {
    QString name;
    QList<ProcedureParam> params;
    ProcedureBody body;
    bool beforeLogin = false;   // may run before the operator's password is checked
    bool writes = true;         // takes the write lock for its transaction
    int right = kNoRight;       // the right the operator must hold
    // Called when a run of it is answered with an error, also one refused before the body
    // ran (a parameter of the wrong type): for work of several calls that one failed call
    // must not leave half done.
    std::function<void(Session &session, const wire::Request &request)> failed = {};
};

class ProcedureRegistry {
public:
    // Throws std::logic_error for a name registered twice: the server does not start then.
    void add(Procedure procedure);
    // Names compare case-blind.
    const Procedure *find(const QString &name) const;
    QList<const Procedure *> all() const;

private:
    QHash<QString, Procedure> m_byName;
};

inline const QString kReturnValue = QStringLiteral("@RETURN_VALUE");

// The list AS_GetParams answers: the return value first, then the "@" parameters with
// their defaults.
QList<wire::Param> parameterList(const Procedure &procedure);

// Converts a value to a parameter's type; throws std::invalid_argument.
QVariant toParamType(const QVariant &value, wire::FieldType type);
// A value a client sent for a parameter (null stays null): an integer as
// readIntegerArgument takes it, throwing std::invalid_argument for one that is not whole and
// std::overflow_error for one out of range; others as toParamType converts them.
QVariant sentParamValue(const QVariant &sent, wire::FieldType type);

} // namespace server
