// The operations of the login stage: product session, account set, the registry and the
// operators for the login window, the server's time and version, resuming a session.

#include "DataFolder.h"
#include "OperationRegistry.h"
#include "Passwords.h"
#include "ResumeTickets.h"
#include "ServerLog.h"
#include "Session.h"
#include "SessionSubsystem.h"
#include "ResultCodes.h"

#include <QDateTime>
#include <QRegularExpression>

namespace server {

namespace {

void openProductSession(Session &session, OperationArgs &args)
{
    const QString product = args.text("ProductCode");
    session.setProductOpen(product.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0);
    args.setRef("Result", qint64(session.isProductOpen() ? resultcode::kDone : resultcode::kUnknownProduct));
}

void openAccountSet(Session &session, OperationArgs &args)
{
    const QString requested = args.text("DBName");
    if (args.has("ClientVersion"))
        args.text("ClientVersion");   // the client's database version: checked for type only
    if (!session.isProductOpen())
        throw Refusal(QStringLiteral("请先打开产品会话"));
    if (!session.switchAccountSet(requested)) {
        if (logBeforeLogin(session.peerAddress()))
            qCWarning(lcSession) << session.peer() << "refused an account set that is not registered";
        args.setRef("Result", qint64(resultcode::kSetNotRegistered));
        return;
    }
    args.setRef("Result", qint64(resultcode::kDone));
}

void getServerTime(Session &, OperationArgs &args)
{
    args.setRef("Value", QDateTime::currentDateTime());
}

void checkClientVersion(Session &, OperationArgs &args)
{
    args.text("ProductCode");
    args.text("Version");
    // Every client of this server's own build is accepted: no update is offered.
    args.setRef("Result", qint64(resultcode::kVersionAccepted));
    args.setResult(qint64(resultcode::kVersionAccepted));
}

void openMasterQuery(Session &session, OperationArgs &args)
{
    if (session.accountSet() != DataFolder::kMaster)
        throw Refusal(QStringLiteral("请先打开 Master"));
    // The login sends a fragment of SQL; only its two known shapes are accepted, and the
    // directory tag is bound as a value.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*FerroDataBaseCW\s+Where\s+(isNull\(SetHide,0\)\s*<>\s*1|SetHide\s*=\s*1)\s+And\s+)"
                       R"(\(isNull\(VirtualDir,''\)\s*=\s*''\s+Or\s+isNull\(VirtualDir,''\)\s*=\s*'((?:[^']|'')*)'\)\s+)"
                       R"(Order\s+By\s+\[ID\]\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(args.text("Text"));
    if (!m.hasMatch())
        throw Refusal(QStringLiteral("不支持的账套查询"));
    const bool hidden = !m.captured(1).startsWith(QLatin1String("isNull"), Qt::CaseInsensitive);
    const QString tag = m.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT ID, DBCaption, DBName, VirtualDir, SetHide FROM FerroDataBaseCW WHERE %1 "
                       "AND (COALESCE(VirtualDir,'') = '' OR COALESCE(VirtualDir,'') = ?) ORDER BY ID")
            .arg(hidden ? QStringLiteral("SetHide = 1") : QStringLiteral("COALESCE(SetHide,0) <> 1")),
        {tag});
    args.setRef("Result", qint64(rows.rows.isEmpty() ? resultcode::kNoAccountSets : resultcode::kDone));
    session.leaveRows(kQueryProvider, std::move(rows));
}

void prepareLoginUsers(Session &session, OperationArgs &args)
{
    session.requireAccountSet();
    // Rights strings are shown only to a session whose operator is known.
    wire::DataPacket rows = session.database().query(
        QStringLiteral("SELECT e.CodeName AS eCodeName, e.LongName AS eLongName, a.PersonID AS PersonID, "
                       "a.IsManager AS IsManager, CASE WHEN ? = 1 THEN a.\"Limit\" ELSE '' END AS \"LIMIT\" "
                       "FROM AAAAAHA a LEFT JOIN AAAAADG e ON e.SelfID = a.PersonID ORDER BY %1")
            .arg(session.database().collated(QStringLiteral("a.PersonID"))),
        {qint64(session.isLoggedIn() ? 1 : 0)});
    rows.fields[3].type = wire::FieldType::Integer;
    args.setRef("Result", qint64(0));
    session.leaveRows(kQueryProvider, std::move(rows));
}

// Rebinds this new session to the operator of a ticket from an earlier session of the same
// client. The ticket is used up either way; a good one gives way to the next ticket.
void resumeSession(Session &session, OperationArgs &args)
{
    const QString ticket = args.text("Ticket");
    args.setRef("Result", qint64(resultcode::kTicketRefused));
    session.requireAccountSet();
    // Tickets cannot be guessed, nor tried thousands of times a second: an address that
    // presents wrong ones is held back as wrong passwords are.
    const QString address = QStringLiteral("resume|") + session.peerAddress();
    LoginThrottle::Check check(session.dataFolder().throttle(), address, address);
    if (!check.admitted()) {
        if (logBeforeLogin(session.peerAddress()))
            qCWarning(lcSession) << session.peer() << "resume ticket refused while throttled";
        return;
    }
    const std::optional<QString> operatorId = ResumeTickets(session.dataFolder()).redeem(ticket, session.accountSet());
    // The operator may have been removed since.
    const bool known = operatorId
        && !session.database().query(QStringLiteral("SELECT 1 FROM AAAAAHA WHERE PersonID = ?"), {*operatorId}).rows.isEmpty();
    if (!known) {
        check.failed();
        qCWarning(lcSession) << session.peer() << "refused a resume ticket for" << session.accountSet();
        return;
    }
    check.succeeded();
    session.logIn(*operatorId);
    qCInfo(lcSession) << session.peer() << "resumed the session of operator" << *operatorId;
    args.setRef("Result", qint64(0));
}

} // namespace

void registerLoginOperations(OperationRegistry &registry)
{
    const OperationNeeds beforeLogin{.beforeLogin = true, .transaction = TransactionKind::None};
    const OperationNeeds beforeLoginReading{.beforeLogin = true, .transaction = TransactionKind::Read};
    registry.add(QStringLiteral("OpenProductSession"), openProductSession, beforeLogin);
    registry.add(QStringLiteral("OpenAccountSet"), openAccountSet, beforeLogin);
    registry.add(QStringLiteral("GetServerTime"), getServerTime, beforeLogin);
    registry.add(QStringLiteral("CheckClientVersion"), checkClientVersion, beforeLogin);
    registry.add(QStringLiteral("OpenMasterQuery"), openMasterQuery, beforeLoginReading);
    registry.add(QStringLiteral("PrepareLoginUsers"), prepareLoginUsers, beforeLoginReading);
    registry.add(QStringLiteral("ResumeSession"), resumeSession, beforeLogin);
}

} // namespace server
