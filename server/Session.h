#pragma once
// One client connection's session: product session, open database, operator, and the
// rows that preparing operations left in the providers. handle() answers one request and
// never throws; the safety gate sits in front of every call.

#include "Database.h"
#include "Messages.h"
#include "tsql/TsqlEngine.h"

#include <QHash>
#include <QString>

namespace server {

class Storage;
struct Procedure;
class OperationArgs;

class Session : public tsql::ProcedureHost {
public:
    Session(const Storage &storage, const QString &peer);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    wire::Answer handle(const wire::Request &request);

    bool isLoggedIn() const { return !m_operator.isEmpty(); }
    QString operatorId() const { return m_operator; }
    QString accountSet() const { return m_setName; }
    const Storage &storage() const { return m_storage; }
    // Binds the session to the operator whose password was checked, and hands out a resume
    // ticket with the answer to the current request.
    void logIn(const QString &operatorId);
    // Key of the login throttle for an operator of this session's account set.
    QString throttleKey(const QString &operatorId) const;

    // The open database (refused while none is open) and the rows a preparing operation
    // leaves for the client's next fetch from a provider.
    const Database &database() const;
    void leaveRows(const QString &provider, wire::DataPacket rows);

    // tsql::ProcedureHost: EXEC of a coded procedure inside client SQL.
    bool hasProcedure(const QString &name) const override;
    int execProcedure(const QString &name, const QVariantList &args, tsql::ResultSet *rows) override;

private:
    struct Operation;
    static const QHash<QString, Operation> &operationTable();

    wire::Answer runOperation(const wire::Request &request);
    wire::Answer runProviderCall(const wire::Request &request);
    wire::Answer runProcedure(const Procedure &procedure, const wire::Request &request);
    wire::DataPacket providerRows(const QString &provider) const;
    void requireAccountSet() const;

    void openProductSession(OperationArgs &args);
    void openAccountSet(OperationArgs &args);
    void getServerTime(OperationArgs &args);
    void checkClientVersion(OperationArgs &args);
    void openMasterQuery(OperationArgs &args);
    void prepareLoginUsers(OperationArgs &args);
    tsql::BatchResult runClientSql(OperationArgs &args);
    void openQuery(OperationArgs &args);
    void execSql(OperationArgs &args);
    void resumeSession(OperationArgs &args);
    void endLogin();

    const Storage &m_storage;
    QString m_peer;
    bool m_product = false;
    QString m_setName;        // as the registry spells it; empty while none is open
    Database m_db;
    QString m_operator;       // empty until a password check succeeds
    QByteArray m_ticketHash;  // the resume ticket of this login
    QString m_newTicket;      // handed out with the answer being made
    QHash<QString, wire::DataPacket> m_providers;   // by lower-case provider name
};

} // namespace server
