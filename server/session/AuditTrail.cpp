#include "AuditTrail.h"

#include "DataFolder.h"
#include "Database.h"
#include "ServerLog.h"
#include "Session.h"
#include "SetParameters.h"

#include <QDate>
#include <QDateTime>

namespace server {

void insertLogEntry(const Database &db, const QString &operatorId, const LogEntry &entry)
{
    QString company = entry.company;
    if (company.isEmpty())
        company = SetParameters(db).companyName();
    db.execute(QStringLiteral("INSERT INTO AAAAAHL (OperatorID, Company, ComputerName, ComputerIP, LoginDate, \"DateTime\", "
                              "ModuleName, ModuleEvent, WorkContent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {operatorId, company, entry.computer, entry.address, entry.workingDate,
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), entry.module, entry.event,
                entry.content});
}

QString operatorName(const Database &db, const QString &operatorId)
{
    const QString name = db.query(QStringLiteral("SELECT LongName FROM AAAAADG WHERE SelfID = ?"), {operatorId})
                             .rows.value(0).value(0).toString();
    return name.isEmpty() ? operatorId : name;
}

namespace {
struct ClientComputer {
    QString name;
};
} // namespace

void rememberClientComputer(Session &session, const QString &computer)
{
    session.loginState<ClientComputer>().name = computer;
}

LogEntry changeEntry(Session &session, const QString &module, const QString &event, const QString &what)
{
    QString content = operatorName(session.database(), session.operatorId()) + QStringLiteral("：") + module
                      + QStringLiteral("，") + event;
    if (!what.trimmed().isEmpty())
        content += QLatin1Char(' ') + what.trimmed();
    return {QString(), session.loginState<ClientComputer>().name, session.peerAddress(),
            QDate::currentDate().toString(Qt::ISODate), module, event, content.left(250)};
}

void recordChange(Session &session, const QString &module, const QString &event, const QString &what)
{
    insertLogEntry(session.database(), session.operatorId(), changeEntry(session, module, event, what));
}

void logInto(const Database &db, const QString &operatorId, const LogEntry &entry)
{
    Transaction transaction(db, Transaction::Write);
    insertLogEntry(db, operatorId, entry);
    transaction.commit();
}

QString recordText(const QString &code, const QString &name)
{
    return (code.trimmed() + QLatin1Char(' ') + name.trimmed()).trimmed();
}

namespace {
// The entries of the current request, kept with the session's login state.
struct PendingLog {
    QList<std::pair<QString, LogEntry>> entries;   // (operator id, entry)
};
} // namespace

void logAfterRequest(Session &session, const QString &operatorId, const LogEntry &entry)
{
    session.loginState<PendingLog>().entries.append({operatorId, entry});
}

void writeLogAfterRequest(Session &session)
{
    const auto entries = std::exchange(session.loginState<PendingLog>().entries, {});
    if (entries.isEmpty() || session.accountSet().isEmpty() || session.dataFolder().isArchive(session.accountSet()))
        return;
    try {
        for (const auto &[operatorId, entry] : entries)
            logInto(session.database(), operatorId, entry);
    } catch (const std::exception &e) {
        qCWarning(lcSession) << session.peer() << "operation log not written:" << e.what();
    }
}

} // namespace server
