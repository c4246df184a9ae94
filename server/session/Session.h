#pragma once
// One client connection's session: product session, open database, operator, resume
// ticket, and the rows that preparing operations left in the providers. handle() answers
// one request and never throws; the safety gate (login, right, transaction) sits in front
// of every operation and procedure of the catalogue.

#include "Database.h"
#include "Messages.h"
#include "ProvidedRows.h"
#include "SetUsage.h"
#include "ServerLimits.h"
#include "TsqlEngine.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace server {

class DataFolder;
struct Catalogue;
struct Procedure;

inline const QString kQueryProvider = QStringLiteral("QueryProvider");

class Session : public tsql::ProcedureHost {
public:
    Session(const DataFolder &folder, const Catalogue &catalogue, const QString &peer,
            const ServerLimits &limits = {});
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    wire::Answer handle(const wire::Request &request);

    const DataFolder &dataFolder() const { return m_folder; }
    QString peer() const { return m_peer; }
    const ServerLimits &limits() const { return m_limits; }
    // The limits every channel of client SQL runs under (OpenQuery, ExecSql, the SELECT
    // runner, conditions the client writes): text size, rows, bytes, and the statement
    // time from now, covering translation and running.
    tsql::ResultLimits clientSqlLimits() const;
    std::shared_ptr<const tsql::TableRules> clientTableRules() const;

    bool isProductOpen() const { return m_product; }
    void setProductOpen(bool open) { m_product = open; }

    // Ends the login and closes the open database, then opens the registered account set
    // (or "Master") of that name. False when the name is not registered.
    bool switchAccountSet(const QString &requested);
    // Ends the login and closes the open database (before its file is replaced or removed).
    void leaveAccountSet();
    // The registry's spelling of the open set; empty while none is open.
    QString accountSet() const { return m_setName; }
    // The open database; refused while none is open. While an operation or procedure that
    // only reads runs, its read connection.
    const Database &database() const;
    // The session's connection for reading, opened on first use: deferred transactions on
    // WAL snapshots, beside other sessions' readers and writers. Refused while none is open.
    const Database &readDatabase();
    // Hands the read connection over (to a query left open on it); the next read opens another.
    std::unique_ptr<Database> takeReadDatabase();
    // Refused unless an account set (not "Master") is open.
    void requireAccountSet() const;

    bool isLoggedIn() const { return !m_operator.isEmpty(); }
    QString operatorId() const { return m_operator; }
    // Binds the session to the operator whose password was checked, and hands out a resume
    // ticket with the answer to the current request.
    void logIn(const QString &operatorId);
    // The operator was removed, or his groups or password changed: every session logged in
    // as him in this account set ends its login at its next request, and his resume tickets
    // are void. With keepOwn the calling session (his own password change) goes on.
    void endOperatorLogins(const QString &storedOperatorId, bool keepOwn = false);
    // Key of the login throttle for an operator of this session's account set, by his id
    // as stored (empty for an unknown one: they all share one key).
    QString throttleKey(const QString &storedOperatorId) const;
    // The peer's address without its port: the other key of the login throttle.
    QString peerAddress() const;
    // The operator's right as the login defines it (see OperationRegistry.h): one of his
    // groups' strings grants it.
    bool hasRight(int right) const;
    // Refused with the client's own message when the operator lacks the right; for rights
    // that depend on what an operation is asked to do.
    void requireRight(int right) const;

    // What a subsystem keeps for the length of this login (e.g. vouchers being saved);
    // dropped when the login ends or the account set changes.
    template <class T>
    T &loginState()
    {
        std::shared_ptr<void> &slot = m_loginState[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    // Rows that a preparing operation leaves for AS_DataRequest / AS_GetRecords.
    void leaveRows(const QString &provider, wire::DataPacket rows);
    // The same rows under each of the providers; what they held before is dropped.
    void leaveRows(const QStringList &providers, std::shared_ptr<ProvidedRows> rows);
    // Rows with the output parameters that AS_GetParams on the provider then answers (the
    // counts a preparing operation gives beside its rows); leaving rows alone clears them.
    void leaveRows(const QString &provider, wire::DataPacket rows, QList<wire::Param> outputs);
    // True from leaving rows until the client fetched the last of them from a provider.
    bool hasUnfetchedRows() const { return m_unfetched; }

    // tsql::ProcedureHost: EXEC of a coded procedure inside client SQL.
    bool hasProcedure(const QString &name) const override;
    int execProcedure(const QString &name, const QVariantList &args, tsql::ResultSet *rows) override;

private:
    class Reading;
    wire::Answer runOperation(const wire::Request &request);
    wire::Answer runProviderCall(const wire::Request &request);
    // The procedure's parameters with the values the request sent.
    QList<wire::Param> sentParams(const Procedure &procedure, const wire::Request &request) const;
    wire::Answer runProcedure(const Procedure &procedure, const wire::Request &request);
    wire::Answer fetchRows(const wire::Request &request);
    // The next rows of a procedure's large result, or its end ("close").
    wire::Answer procedureRows(const wire::Request &request);
    void dropRows(const std::shared_ptr<ProvidedRows> &rows);
    QString statementTimeText() const;
    void endLogin();
    // The count of changes that end the operator's logins, as it stands now.
    qint64 presentLoginGeneration() const;

    const DataFolder &m_folder;
    const Catalogue &m_catalogue;
    QString m_peer;
    ServerLimits m_limits;
    bool m_product = false;
    QString m_setName;        // as the registry spells it; empty while none is open
    SetUsage::Hold m_hold;    // of the open set
    Database m_db;
    std::unique_ptr<Database> m_readDb;      // opened on first use
    const Database *m_reading = nullptr;     // while a reading operation runs
    std::shared_ptr<std::atomic<qint64>> m_generation;   // the process's count, on SQLite
    qint64 m_loginGeneration = 0;   // of the operator's logins (endOperatorLogins) when this one began
    QString m_operator;       // empty until a password check succeeds
    QByteArray m_ticketHash;  // the resume ticket of this login
    QString m_newTicket;      // handed out with the answer being made
    QHash<QString, std::shared_ptr<ProvidedRows>> m_providers;   // by lower-case provider name
    QHash<QString, QList<wire::Param>> m_providerOutputs;        // the same key
    bool m_unfetched = false;
    qint64 m_procedureRows = 0;   // the number of the procedure result "DataSetProvider" holds open
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_loginState;
};

} // namespace server
