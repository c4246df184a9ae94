// The procedures of the login: the password check and the password change.

#include "AuditTrail.h"
#include "DataFolder.h"
#include "Database.h"
#include "OperatorRights.h"
#include "Passwords.h"
#include "Procedures.h"
#include "ServerLog.h"
#include "Session.h"
#include "SessionSubsystem.h"
#include "ResultCodes.h"

#include <QDate>

namespace server {

using namespace resultcode;

namespace {

constexpr int kAccepted = 0;
const QString kNoOperatorHash = QStringLiteral("pbkdf2-sha256$20000$AAAAAAAAAAAAAAAAAAAAAA==$AAAA");

// Checks a password under the throttle; the operator's id as stored when right. The
// throttle counts by the operator the lookup finds (it is blind to case and width, so
// every spelling of an id is the same operator) and by the peer's address.
std::optional<QString> checkOperator(ProcedureCall &call, const QString &operatorId, const QString &password)
{
    Session &session = call.session();
    if (password.isEmpty() && !acceptsEmptyPasswordFrom(session.peerAddress())) {
        if (session.isLoggedIn() || logBeforeLogin(session.peerAddress()))
            qCWarning(lcSession) << session.peer() << "empty password refused from the network, operator" << operatorId.left(25);
        return std::nullopt;
    }
    const QString storedId = storedOperatorId(call.db(), operatorId);
    // Read before the operator's turn, which the logins of one operator wait for in a row:
    // on a cluster the read opens a connection to the registry.
    const auto hash = storedId.isEmpty() ? std::nullopt : session.dataFolder().passwordHash(session.accountSet(), storedId);
    LoginThrottle::Check check(session.dataFolder().throttle(), session.throttleKey(storedId), session.peerAddress());
    if (!check.admitted()) {
        if (session.isLoggedIn() || logBeforeLogin(session.peerAddress()))
            qCWarning(lcSession) << session.peer() << "password check refused while throttled, operator" << operatorId.left(25);
        return std::nullopt;
    }
    // An unknown operator costs the same hashing as a known one.
    const bool right = verifyPassword(password, hash.value_or(kNoOperatorHash)) && hash.has_value();
    if (!right) {
        check.failed();
        // Not held back: the throttle bounds the checks that run, and each is worth its line.
        qCWarning(lcSession) << session.peer() << "wrong password for operator" << operatorId.left(25);
        return std::nullopt;
    }
    check.succeeded();
    return storedId;
}

// A login, a failed one, or another operator taking over the session (更换用户).
void logLogin(ProcedureCall &call, const QString &before, const QString &sent, const std::optional<QString> &id,
              const QString &computer)
{
    Session &session = call.session();
    const QString module = QStringLiteral("系统登录");
    LogEntry entry{QString(), computer, session.peerAddress(), QDate::currentDate().toString(Qt::ISODate), module,
                   QString(), QString()};
    if (!id) {
        entry.event = QStringLiteral("登录失败");
        entry.content = sent + QStringLiteral("登录失败：用户名或密码不正确");
        logAfterRequest(session, sent, entry);
        return;
    }
    const QString name = operatorName(call.db(), *id);
    if (!before.isEmpty() && before.compare(*id, Qt::CaseInsensitive) != 0) {
        entry.event = QStringLiteral("更换用户");
        entry.content = operatorName(call.db(), before) + QStringLiteral("更换用户为") + name;
    } else {
        entry.event = QStringLiteral("登录成功");
        entry.content = name + QStringLiteral("登录系统");
    }
    logAfterRequest(session, *id, entry);
}

int checkPassword(ProcedureCall &call)
{
    const QString before = call.session().operatorId();
    const QString sent = call.text(QStringLiteral("@szOperatorID")).trimmed();
    const auto id = checkOperator(call, sent, call.text(QStringLiteral("@szPassword")));
    // The client's name for its computer, shown in the log's 计算机 column beside the address
    // the server sees; a label, trusted for nothing.
    const QString computer = call.text(QStringLiteral("@szComputerName")).trimmed().left(64);
    // A new login drops what the old one kept: its entry is kept after it begins.
    if (id) {
        call.session().logIn(*id);
        rememberClientComputer(call.session(), computer);
    }
    logLogin(call, before, sent.left(25), id, computer);
    return id ? kAccepted : kRefused;
}

int changePassword(ProcedureCall &call)
{
    const QString operatorId = call.text(QStringLiteral("@szOperatorID")).trimmed();
    // Only the logged-in operator changes his own password.
    if (operatorId.compare(call.session().operatorId(), Qt::CaseInsensitive) != 0)
        return kRefused;
    if (!checkOperator(call, operatorId, call.text(QStringLiteral("@szOldPassword"))))
        return kRefused;
    if (!isSettablePassword(call.text(QStringLiteral("@szNewPassword"))))
        return kRefused;
    call.session().dataFolder().setPasswordHash(call.session().accountSet(), call.session().operatorId(),
                                             hashPassword(call.text(QStringLiteral("@szNewPassword"))));
    // His other sessions and tickets end with the old password; this one goes on.
    call.session().endOperatorLogins(call.session().operatorId(), true);
    qCInfo(lcSession) << "password changed for operator" << operatorId;
    recordChange(call.session(), QStringLiteral("修改密码"), QStringLiteral("修改密码"), QString());
    return kAccepted;
}

} // namespace

void registerLoginProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABDT"),
                  {input(QStringLiteral("@szOperatorID"), FieldType::Text),
                   input(QStringLiteral("@szPassword"), FieldType::Text),
                   input(QStringLiteral("@szComputerName"), FieldType::Text)},
                  checkPassword,
                  /*beforeLogin=*/true,
                  /*writes=*/false});
    registry.add({QStringLiteral("AAAABIH"),
                  {input(QStringLiteral("@szOperatorID"), FieldType::Text),
                   input(QStringLiteral("@szOldPassword"), FieldType::Text),
                   input(QStringLiteral("@szNewPassword"), FieldType::Text)},
                  changePassword,
                  /*beforeLogin=*/false,
                  /*writes=*/true});
}

} // namespace server
