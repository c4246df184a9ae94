#include "Session.h"
#include "ResultCodes.h"
#include "ResultMessages.h"

#include "AuditTrail.h"
#include "Catalogue.h"
#include "DataFolder.h"
#include "Decimal.h"
#include "FieldTypes.h"
#include "OperatorRights.h"
#include "Operations.h"
#include "ResumeTickets.h"
#include "RightNumbers.h"
#include "ServerLog.h"
#include "StatementRows.h"
#include "WatchedSequences.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

namespace server {

namespace {

const QString kNeedLogin = QStringLiteral("请先验证操作员密码");
const QString kDataSetProvider = QStringLiteral("DataSetProvider");

bool isProvider(const QString &name)
{
    static const QStringList known = {QStringLiteral("QueryProvider"), QStringLiteral("QueryProvider2"),
                                      QStringLiteral("SubProvider"),   QStringLiteral("BasicProvider"),
                                      QStringLiteral("DataSetProvider"), QStringLiteral("VchProvider"),
                                      QStringLiteral("MemoProvider"),  QStringLiteral("dspExecSQL")};
    return known.contains(name, Qt::CaseInsensitive);
}

Refusal lackOfRight(int right)
{
    return Refusal(rightrule::refusalText(right), wire::ErrorCode::NoRight);
}

Refusal needLogin()
{
    return Refusal(kNeedLogin, wire::ErrorCode::NotLoggedIn);
}

// What kind of failure a database error is, for the answer's code.
wire::ErrorCode codeOfDatabaseError(const DbError &e)
{
    if (e.isBusy())
        return wire::ErrorCode::Locked;
    if (e.isInterrupted())
        return wire::ErrorCode::Limit;
    return wire::ErrorCode::Sql;
}

// The result code of the engine's refusal being handled (DbError::refusalCode): what the
// server's own procedures and operations answer for it in place of an error. 0 for any
// other failure.
int engineRefusalInFlight()
{
    try {
        throw;
    } catch (const DbError &e) {
        return e.refusalCode();
    } catch (const tsql::Error &e) {
        return e.refusalCode();
    } catch (...) {
        return 0;
    }
}

// A procedure's parameters answered with an engine's refusal: the code first, also in
// @prm_AppCode, and its message in the procedure's message parameter where it has one.
void answerRefusal(QList<wire::Param> &params, int code)
{
    params[0].value = qint64(code);
    for (wire::Param &p : params) {
        if (p.name.compare(QLatin1String("@prm_AppCode"), Qt::CaseInsensitive) == 0)
            p.value = qint64(code);
        else if (p.name.compare(QLatin1String("@prm_ErrorMsg"), Qt::CaseInsensitive) == 0
                 || p.name.compare(QLatin1String("@ErrorMessage"), Qt::CaseInsensitive) == 0)
            p.value = resultcode::message(code);
    }
}

// A provider's name as the session keys it: lower case, without a copy when it is already
// (the names are ASCII; other letters go the long way).
QString providerKey(const QString &name)
{
    for (const QChar c : name)
        if ((c >= u'A' && c <= u'Z') || c.unicode() >= 0x80)
            return name.toLower();
    return name;
}

// The owner data that names a procedure's result held open: ["rows", its number].
const QString kRowsMark = QStringLiteral("rows");
bool isRowsMark(const QVariant &ownerData)
{
    const QVariantList owner = ownerData.toList();
    return ownerData.typeId() == QMetaType::QVariantList && owner.size() == 2 && owner[0].toString() == kRowsMark;
}

QString procedureNameOf(const QVariant &ownerData)
{
    const QVariantList owner = ownerData.toList();
    if (ownerData.typeId() != QMetaType::QVariantList || owner.size() < 2
        || owner[1].typeId() != QMetaType::QString)
        throw Refusal(QStringLiteral("所有者数据应为[类名, 存储过程名]"), wire::ErrorCode::BadArgument);
    return owner[1].toString();
}

// Counts, per operator of an account set, the changes that end his logins: a session keeps
// the count at its login and compares it with the present one at each request. Servers that
// share a storage count in a sequence of the set's database, drawn in the change's
// transaction; a server alone on its folder counts in the process, which spares each request
// a statement.
std::shared_ptr<std::atomic<qint64>> countInProcess(const QString &setName, const QString &operatorId)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<std::atomic<qint64>>> generations;
    const QString key = setName.toUpper() + u'|' + operatorId.toUpper();
    QMutexLocker locked(&lock);
    std::shared_ptr<std::atomic<qint64>> &generation = generations[key];
    if (!generation)
        generation = std::make_shared<std::atomic<qint64>>(0);
    return generation;
}

QString loginsSequence(const QString &operatorId)
{
    return QStringLiteral("logins of ") + operatorId.toUpper();
}

// A text as an SQL literal, for conditions the server writes itself.
QString quotedText(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// While one lives, database() answers the session's read connection.
class Session::Reading {
public:
    explicit Reading(Session &session) : m_session(session)
    {
        m_session.m_reading = &m_session.readDatabase();
    }
    ~Reading() { m_session.m_reading = nullptr; }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

private:
    Session &m_session;
};

Session::Session(const DataFolder &folder, const Catalogue &catalogue, const QString &peer,
                 const ServerLimits &limits)
    : m_folder(folder), m_catalogue(catalogue), m_peer(peer), m_limits(limits)
{
}

Session::~Session()
{
    if (m_ticketHash.isEmpty())
        return;
    try {
        ResumeTickets(m_folder).release(m_ticketHash);
    } catch (const DbError &e) {
        qCWarning(lcSession) << m_peer << "resume ticket not released:" << e.text();
    }
}

void Session::logIn(const QString &operatorId)
{
    endLogin();
    const ResumeTicket ticket = ResumeTickets(m_folder).issue(m_setName, operatorId);
    m_operator = operatorId;
    if (!m_folder.storage().sharedWithOtherServers())
        m_generation = countInProcess(m_setName, operatorId);
    m_loginGeneration = presentLoginGeneration();
    m_ticketHash = ticket.hash;
    m_newTicket = ticket.text;
    qCInfo(lcSession) << m_peer << "logged in as operator" << operatorId << "in" << m_setName;
}

void Session::endLogin()
{
    m_operator.clear();
    m_generation.reset();
    m_newTicket.clear();
    m_loginState.clear();
    if (!m_ticketHash.isEmpty()) {
        ResumeTickets(m_folder).revoke(m_ticketHash);
        m_ticketHash.clear();
    }
}

QString Session::throttleKey(const QString &storedOperatorId) const
{
    return m_setName.toUpper() + QLatin1Char('|') + storedOperatorId;
}

QString Session::peerAddress() const
{
    return m_peer.left(m_peer.lastIndexOf(QLatin1Char(':')));
}

const Database &Session::database() const
{
    if (m_reading)
        return *m_reading;
    if (!m_db.isOpen())
        throw Refusal(QStringLiteral("未打开账套"));
    return m_db;
}

const Database &Session::readDatabase()
{
    if (!m_db.isOpen())
        throw Refusal(QStringLiteral("未打开账套"));
    if (!m_readDb)
        m_readDb = std::make_unique<Database>(m_folder.openAgain(m_setName));
    return *m_readDb;
}

std::unique_ptr<Database> Session::takeReadDatabase()
{
    return std::move(m_readDb);
}

void Session::requireAccountSet() const
{
    if (!m_db.isOpen() || m_setName == DataFolder::kMaster)
        throw Refusal(QStringLiteral("未打开账套"));
}

void Session::leaveAccountSet()
{
    endLogin();
    m_providers.clear();   // queries open on the set's file end before it
    m_readDb.reset();
    m_db.close();
    m_hold.release();
    m_setName.clear();
}

bool Session::switchAccountSet(const QString &requested)
{
    // Whatever happens, the previous set and its login end here.
    leaveAccountSet();
    const QString name = m_folder.registeredName(requested);
    if (name.isEmpty())
        return false;
    SetUsage::Hold hold = m_folder.usage().hold(name);
    m_db = m_folder.openAccountSet(name);
    m_hold = std::move(hold);
    m_setName = name;
    return true;
}

bool Session::hasRight(int right) const
{
    if (right == kNoRight)
        return true;
    if (!isLoggedIn())
        return false;
    const auto supervisor = [this] {
        const wire::DataPacket rows =
            database().query(QStringLiteral("SELECT IsManager FROM AAAAAHA WHERE PersonID = ?"), {m_operator});
        return !rows.rows.isEmpty() && rows.rows[0][0].toInt() == 1;
    };
    const auto inGroups = [this](int position) { return groupsGrant(database(), m_operator, position); };
    return rightrule::hasRight(m_operator, right, supervisor, inGroups);
}

void Session::requireRight(int right) const
{
    if (!hasRight(right))
        throw lackOfRight(right);
}

void Session::endOperatorLogins(const QString &storedOperatorId, bool keepOwn)
{
    const qint64 generation = m_folder.storage().sharedWithOtherServers()
                                  ? nextInWatchedSequence(m_db, loginsSequence(storedOperatorId))
                                  : ++*countInProcess(m_setName, storedOperatorId);
    const bool own = keepOwn && storedOperatorId.compare(m_operator, Qt::CaseInsensitive) == 0;
    if (own)
        m_loginGeneration = generation;
    ResumeTickets(m_folder).revokeOperator(m_setName, storedOperatorId, own ? m_ticketHash : QByteArray());
    qCInfo(lcSession) << m_peer << "ended the logins of operator" << storedOperatorId << "in" << m_setName;
}

qint64 Session::presentLoginGeneration() const
{
    if (m_generation)
        return m_generation->load();
    return watchedSequenceValue(m_db, loginsSequence(m_operator));
}

wire::Answer Session::handle(const wire::Request &request)
{
    beginRequest();
    if (isLoggedIn() && presentLoginGeneration() != m_loginGeneration) {
        qCInfo(lcSession) << m_peer << "login of operator" << m_operator << "ended: the operator was changed";
        endLogin();
    }
    wire::Answer answer;
    try {
        answer = request.call == wire::Call::Operation ? runOperation(request) : runProviderCall(request);
    } catch (const Refusal &e) {
        answer = {};
        answer.error = QString::fromStdString(e.what());
        answer.errorCode = e.code();
        if (isLoggedIn() || logBeforeLogin(peerAddress()))
            qCInfo(lcSession) << m_peer << "refused:" << answer.error;
    } catch (const tsql::LimitReached &e) {
        answer = {};
        answer.error = e.text();
        answer.errorCode = wire::ErrorCode::Limit;
        if (isLoggedIn() || logBeforeLogin(peerAddress()))
            qCWarning(lcSession) << m_peer << "limit reached:" << answer.error;
    } catch (const tsql::Error &e) {
        answer = {};
        answer.errorCode = codeOfDatabaseError(DbError(e.text(), e.databaseFault()));
        answer.error = answer.errorCode == wire::ErrorCode::Limit ? statementTimeText() : e.text();
    } catch (const DbError &e) {
        answer = {};
        answer.errorCode = codeOfDatabaseError(e);
        answer.error = answer.errorCode == wire::ErrorCode::Limit ? statementTimeText() : e.clientText();
        if (isLoggedIn() || logBeforeLogin(peerAddress()))
            qCWarning(lcSession) << m_peer << "database error:" << answer.error;
    } catch (const std::overflow_error &e) {
        // Decimal arithmetic past its digits: SQL Server's own error, as client SQL gets it.
        answer = {};
        answer.error = QString::fromStdString(e.what());
        answer.errorCode = wire::ErrorCode::Sql;
    } catch (const std::domain_error &e) {
        answer = {};
        answer.error = QString::fromStdString(e.what());
        answer.errorCode = wire::ErrorCode::Sql;
    } catch (const std::exception &e) {
        answer = {};
        answer.error = QStringLiteral("服务器处理出错：%1").arg(QString::fromStdString(e.what()));
        answer.errorCode = wire::ErrorCode::Internal;
        if (isLoggedIn() || logBeforeLogin(peerAddress()))
            qCWarning(lcSession) << m_peer << "error:" << answer.error;
    }
    writeLogAfterRequest(*this);
    // Only the answer of the request that logged the session in carries its ticket.
    if (answer.ok())
        answer.resumeTicket = m_newTicket;
    m_newTicket.clear();
    answer.id = request.id;
    return answer;
}

wire::Answer Session::runOperation(const wire::Request &request)
{
    if (!wire::isOperation(request.operation, request.number)) {
        if (wire::operationNumber(request.operation) == 0)
            throw Refusal(QStringLiteral("未知的操作：%1").arg(request.operation.left(64)), wire::ErrorCode::Unknown);
        throw Refusal(QStringLiteral("操作 %1 的编号应为 %2").arg(request.operation).arg(wire::operationNumber(request.operation)),
                      wire::ErrorCode::Unknown);
    }
    const Operation *operation = m_catalogue.operations.find(request.operation);
    if (!operation)
        throw Refusal(QStringLiteral("服务器未提供操作：%1").arg(request.operation), wire::ErrorCode::Unknown);
    if (!operation->needs.beforeLogin && !isLoggedIn())
        throw needLogin();
    const auto n = request.args.size();
    if (n < operation->arguments - operation->optionalArguments || n > operation->arguments)
        throw Refusal(QStringLiteral("%1 的参数个数不对").arg(request.operation), wire::ErrorCode::BadArgument);
    if (!hasRight(operation->needs.right))
        throw lackOfRight(operation->needs.right);
    checkByRef(*operation, request);

    wire::Answer answer;
    OperationArgs args(*operation->info, request, answer);
    try {
        if (operation->needs.transaction == TransactionKind::None) {
            operation->run(*this, args);
        } else if (operation->needs.transaction == TransactionKind::Write) {
            Transaction transaction(database(), Transaction::Write);
            operation->run(*this, args);
            // A refusal leaves nothing written, whatever the operation did before it refused.
            if (!args.answersRefusal())
                transaction.commit();
        } else {
            Reading reading(*this);
            Transaction transaction(database(), Transaction::Read);
            operation->run(*this, args);
            transaction.commit();
        }
    } catch (const DbError &e) {
        // What the engine refused in the operation's own writes is its result code, for an
        // operation that has one; SQL a client wrote (tsql::Error) fails as SQL Server fails it.
        const wire::OperationInfo &info = *operation->info;
        const int code = e.refusalCode();
        if (code == 0 || info.resultArgument < 0)
            throw;
        if (isLoggedIn() || logBeforeLogin(peerAddress()))
            qCInfo(lcSession) << m_peer << request.operation << "refused by the database:" << e.text();
        wire::Answer refused;
        refused.refs.insert(info.resultArgument, code);
        if (const int message = info.indexOf("Message"); message >= 0 && info.args[message].passing == wire::Passing::ByRef)
            refused.refs.insert(message, resultcode::message(code));
        return refused;
    }
    return answer;
}

wire::Answer Session::runProviderCall(const wire::Request &request)
{
    if (!isProvider(request.provider))
        throw Refusal(QStringLiteral("未知的提供者：%1").arg(request.provider.left(64)), wire::ErrorCode::Unknown);
    const bool procedures = request.provider.compare(kDataSetProvider, Qt::CaseInsensitive) == 0;
    wire::Answer answer;

    // A procedure's rows past its first chunk are fetched and dropped as a query's are.
    const bool fetching = request.call == wire::Call::DataRequest || request.call == wire::Call::CloseRows;
    if (!procedures || fetching) {
        // Before the login only the login's own rows may be fetched.
        if (!isLoggedIn() && request.provider.compare(kQueryProvider, Qt::CaseInsensitive) != 0)
            throw needLogin();
        switch (request.call) {
        case wire::Call::DataRequest:
        case wire::Call::GetRecords:
            return fetchRows(request);
        case wire::Call::CloseRows:
            if (const auto it = m_providers.constFind(providerKey(request.provider)); it != m_providers.cend())
                dropRows(*it);
            return answer;
        case wire::Call::RowRequest:
            answer.ownerData = request.ownerData;
            return answer;
        case wire::Call::GetParams:
            answer.params = m_providerOutputs.value(providerKey(request.provider));
            return answer;
        default:
            throw Refusal(QStringLiteral("%1 不接受 %2").arg(request.provider, wire::callName(request.call)),
                          wire::ErrorCode::Unknown);
        }
    }

    if (isRowsMark(request.ownerData) || request.call == wire::Call::CloseRows)
        return procedureRows(request);
    const QString name = procedureNameOf(request.ownerData);
    const Procedure *procedure = m_catalogue.procedures.find(name);
    if (!procedure)
        throw Refusal(QStringLiteral("未知的存储过程：%1").arg(name.left(64)), wire::ErrorCode::Unknown);
    if (!procedure->beforeLogin && !isLoggedIn())
        throw needLogin();
    requireAccountSet();
    if (!hasRight(procedure->right))
        throw lackOfRight(procedure->right);
    switch (request.call) {
    case wire::Call::GetParams:
        answer.params = parameterList(*procedure);
        return answer;
    case wire::Call::Execute:
    case wire::Call::GetRecords:
        try {
            return runProcedure(*procedure, request);
        } catch (...) {
            if (procedure->failed)
                procedure->failed(*this, request);
            // What the engine refused is the procedure's result code, as its caller reads it.
            const int code = engineRefusalInFlight();
            if (code == 0)
                throw;
            if (isLoggedIn() || logBeforeLogin(peerAddress()))
                qCInfo(lcSession) << m_peer << procedure->name << "refused by the database, code" << code;
            answer.params = sentParams(*procedure, request);
            answerRefusal(answer.params, code);
            if (request.call == wire::Call::GetRecords)
                answer.packet = wire::DataPacket{};
            return answer;
        }
    case wire::Call::RowRequest:
        answer.ownerData = request.ownerData;
        return answer;
    default:
        throw Refusal(QStringLiteral("%1 不接受 %2").arg(request.provider, wire::callName(request.call)));
    }
}

QList<wire::Param> Session::sentParams(const Procedure &procedure, const wire::Request &request) const
{
    QList<wire::Param> params = parameterList(procedure);
    for (qsizetype at = 0; at < request.params.size(); ++at) {
        const wire::Param &sent = request.params[at];
        // Clients send the list in the order they fetched it: the search starts at the same place.
        for (qsizetype n = 0; n < params.size() - 1; ++n) {
            const qsizetype i = (std::max<qsizetype>(at, 1) - 1 + n) % (params.size() - 1) + 1;
            if (params[i].name.compare(sent.name, Qt::CaseInsensitive) != 0)
                continue;
            try {
                params[i].value = sentParamValue(sent.value, params[i].type);
            } catch (const std::invalid_argument &) {
                throw Refusal(QStringLiteral("存储过程 %1 的参数 %2 类型不对").arg(procedure.name, params[i].name),
                              wire::ErrorCode::BadArgument);
            } catch (const std::overflow_error &) {   // infinity, or past what a decimal holds
                throw Refusal(QStringLiteral("存储过程 %1 的参数 %2 超出范围").arg(procedure.name, params[i].name),
                              wire::ErrorCode::BadArgument);
            }
            break;
        }
    }
    return params;
}

wire::Answer Session::runProcedure(const Procedure &procedure, const wire::Request &request)
{
    QList<wire::Param> params = sentParams(procedure, request);
    // A new call ends what an earlier one left open.
    if (const auto left = m_providers.constFind(kDataSetProvider.toLower()); left != m_providers.cend())
        dropRows(*left);
    std::optional<Reading> reading;
    if (!procedure.writes)
        reading.emplace(*this);
    Transaction transaction(database(), procedure.writes ? Transaction::Write : Transaction::Read);
    ProcedureCall call(*this, database(), params);
    call.setFetchesInChunks(request.call == wire::Call::GetRecords && request.count < 0 && !procedure.writes);
    const int code = procedure.body(call);
    params[0].value = qint64(code);
    wire::Answer answer;
    // A large result asked for a number of rows at a time: those rows now, the rest read
    // from the statement, left open on the read connection, as the client fetches them.
    std::shared_ptr<ProvidedRows> rest;
    if (request.call == wire::Call::GetRecords && request.count > 0 && !procedure.writes && code >= 0)
        if (std::unique_ptr<StatementRows> cursor = call.takeRowCursor()) {
            wire::DataPacket none;
            none.fields = cursor->fields();
            rest = std::make_shared<ProvidedRows>(std::move(none), std::move(cursor), takeReadDatabase(),
                                                  m_limits.statementSeconds);
        }
    if (!rest && request.call == wire::Call::GetRecords)
        answer.packet = call.rows().value_or(wire::DataPacket{});
    // A failure code leaves nothing written.
    const bool succeeded = resultcode::procedureSucceeded(code);
    if (succeeded)
        transaction.commit();
    answer.params = params;
    if (request.call != wire::Call::GetRecords)
        return answer;
    if (rest) {
        answer.packet = rest->take(request.count);
        if (rest->atEnd()) {
            if (!m_readDb)
                m_readDb = rest->releaseConnection();
        } else {
            leaveRows(QStringList{kDataSetProvider}, rest);
            answer.more = true;
            answer.ownerData = QVariantList{kRowsMark, ++m_procedureRows};
        }
        return answer;
    }
    std::unique_ptr<tsql::RowCursor> chunks = call.takeRest();
    if (!chunks || !succeeded)
        return answer;
    // The rest stays open on the read connection, on the snapshot it began on, for the
    // client's data requests.
    auto rows = std::make_shared<ProvidedRows>(std::move(*answer.packet), std::move(chunks), takeReadDatabase(),
                                               m_limits.statementSeconds);
    leaveRows(QStringList{kDataSetProvider}, rows);
    answer.packet = rows->take(-1);
    answer.more = !rows->atEnd();
    m_unfetched = answer.more;
    return answer;
}

wire::Answer Session::procedureRows(const wire::Request &request)
{
    const auto held = m_providers.constFind(kDataSetProvider.toLower());
    if (request.call == wire::Call::CloseRows) {
        if (held != m_providers.cend())
            dropRows(*held);
        return {};
    }
    // Only the result the mark names: a later procedure's result has taken its place.
    if (request.call != wire::Call::GetRecords || held == m_providers.cend()
        || request.ownerData.toList()[1].toLongLong() != m_procedureRows)
        throw Refusal(QStringLiteral("查询结果的其余行已不在服务器上，请重新查询"));
    wire::Answer answer = fetchRows(request);
    if (answer.more)
        answer.ownerData = request.ownerData;
    return answer;
}

tsql::ResultLimits Session::clientSqlLimits() const
{
    tsql::ResultLimits limits{m_limits.maxRows, m_limits.maxResultBytes};
    limits.maxTextChars = m_limits.maxSqlChars;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_limits.statementSeconds);
    limits.tables = clientTableRules();
    return limits;
}

// What the operator's rights keep his client SQL from: master-data tables whose list right
// he lacks are not written, nor statement and payroll tables without a right of a command
// that writes them, the operation log is not read without its right, and without
// "查看他人凭证" (unless he is the supervisor) he reads only the vouchers he made.
std::shared_ptr<const tsql::TableRules> Session::clientTableRules() const
{
    if (!isLoggedIn() || rightrule::isAdministrator(m_operator))
        return nullptr;
    const QString granted = combinedRights(database(), m_operator);
    const wire::DataPacket manager =
        database().query(QStringLiteral("SELECT IsManager FROM AAAAAHA WHERE PersonID = ?"), {m_operator});
    const bool supervisor = !manager.rows.isEmpty() && manager.rows[0][0].toInt() == 1;
    auto rules = std::make_shared<tsql::TableRules>();
    for (const QString &table : rights::masterDataTables())
        if (!grantsRight(granted, *rights::listRightOfTable(table)))
            rules->unwritable.insert(table);
    for (const auto &[table, writers] : rights::commandTableWriters())
        if (std::none_of(writers.begin(), writers.end(), [&](int right) { return grantsRight(granted, right); }))
            rules->unwritable.insert(table);
    if (!grantsRight(granted, rights::kWorkLog))
        rules->unreadable.insert(QStringLiteral("AAAAAHL"));
    if (!supervisor && !grantsRight(granted, rights::kOwnVouchersOnly)) {
        const QString own = QStringLiteral("SELECT BillID FROM AAAAAHR WHERE AuditingMan = %1").arg(quotedText(m_operator));
        rules->rowFilters = {
            {QStringLiteral("AAAAAHR"), QStringLiteral("BillID IN (%1)").arg(own)},
            {QStringLiteral("AAAAAHO"), QStringLiteral("BillID IN (%1)").arg(own)},
            {QStringLiteral("VOUCHERTRAIL"), QStringLiteral("BillID IN (%1)").arg(own)},
            {QStringLiteral("AAAAAHM"),
             QStringLiteral("BillSerial IN (SELECT BillSerial FROM AAAAAHO WHERE BillID IN (%1))").arg(own)},
        };
    }
    QStringList key = rules->unwritable.values();
    key.sort();
    key << QStringLiteral("|") << rules->unreadable.values() << QStringLiteral("|");
    if (!rules->rowFilters.isEmpty())
        key << m_operator;
    rules->key = key.join(u',').toUtf8();
    return rules;
}

QString Session::statementTimeText() const
{
    return QStringLiteral("语句执行超过 %1 秒，已停止；请缩小查询范围").arg(m_limits.statementSeconds);
}

wire::Answer Session::fetchRows(const wire::Request &request)
{
    const auto it = m_providers.constFind(providerKey(request.provider));
    if (it == m_providers.cend())
        throw Refusal(QStringLiteral("%1 中没有准备好的数据").arg(request.provider));
    const std::shared_ptr<ProvidedRows> rows = *it;
    wire::Answer answer;
    try {
        answer.packet = rows->take(request.call == wire::Call::GetRecords ? request.count : -1);
    } catch (...) {
        dropRows(rows);   // a fetch that failed ends the result
        throw;
    }
    answer.more = !rows->atEnd();
    m_unfetched = answer.more;
    // An open query read to its end holds nothing more: drop it now.
    if (!answer.more && !rows->isWhole())
        dropRows(rows);
    return answer;
}

void Session::dropRows(const std::shared_ptr<ProvidedRows> &rows)
{
    // The query's read connection serves the next read: no new one to open and load.
    if (!m_readDb)
        m_readDb = rows->releaseConnection();
    for (auto it = m_providers.begin(); it != m_providers.end();)
        it = it.value() == rows ? m_providers.erase(it) : std::next(it);
    m_unfetched = false;
}

void Session::leaveRows(const QString &provider, wire::DataPacket rows)
{
    leaveRows(QStringList{provider}, std::make_shared<ProvidedRows>(std::move(rows)));
}

void Session::leaveRows(const QStringList &providers, std::shared_ptr<ProvidedRows> rows)
{
    for (const QString &provider : providers) {
        const QString key = providerKey(provider);
        // An open query the provider held ends now, also where other providers shared it.
        if (const auto it = m_providers.constFind(key); it != m_providers.cend() && !(*it)->isWhole())
            dropRows(*it);
        m_providers.insert(key, rows);
        m_providerOutputs.remove(key);
    }
    m_unfetched = true;
}

void Session::leaveRows(const QString &provider, wire::DataPacket rows, QList<wire::Param> outputs)
{
    leaveRows(provider, std::move(rows));
    m_providerOutputs.insert(provider.toLower(), std::move(outputs));
}

bool Session::hasProcedure(const QString &name) const
{
    return m_catalogue.procedures.find(name) != nullptr;
}

int Session::execProcedure(const QString &name, const QVariantList &args, tsql::ResultSet *rows)
{
    const Procedure *procedure = m_catalogue.procedures.find(name);
    if (!procedure)
        throw tsql::Error(QStringLiteral("未知的存储过程：%1").arg(name));
    if (!procedure->beforeLogin && !isLoggedIn())
        throw tsql::Error(kNeedLogin);
    if (!hasRight(procedure->right))
        throw tsql::Error(rightrule::refusalText(procedure->right));
    QList<wire::Param> params = parameterList(*procedure);
    if (args.size() > params.size() - 1)
        throw tsql::Error(QStringLiteral("存储过程 %1 的参数过多").arg(procedure->name));
    for (int i = 0; i < args.size(); ++i) {
        try {
            params[i + 1].value = sentParamValue(args[i], params[i + 1].type);
        } catch (const std::invalid_argument &) {
            throw tsql::Error(QStringLiteral("存储过程 %1 的参数 %2 类型不对").arg(procedure->name, params[i + 1].name));
        } catch (const std::overflow_error &) {
            throw tsql::Error(QStringLiteral("存储过程 %1 的参数 %2 超出范围").arg(procedure->name, params[i + 1].name));
        }
    }
    try {
        // A savepoint inside the caller's transaction: a failure code takes back its own work.
        Transaction transaction(m_db, procedure->writes ? Transaction::Write : Transaction::Read);
        ProcedureCall call(*this, m_db, params);
        const int code = procedure->body(call);
        if (resultcode::procedureSucceeded(code))
            transaction.commit();
        if (rows && call.rows()) {
            rows->columns.clear();
            rows->types.clear();
            for (const wire::FieldDef &f : call.rows()->fields) {
                rows->columns.append(f.name);
                rows->types.append(wire::metaTypeOf(f.type));
            }
            rows->rows = call.rows()->rows;
        }
        return code;
    } catch (...) {
        // What the engine refused is the procedure's code here too, its work taken back.
        const int code = engineRefusalInFlight();
        if (code == 0)
            throw;
        return code;
    }
}

} // namespace server
