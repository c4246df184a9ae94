/*
 * Turns each wire request of one client connection into an answer, routing it either to a named
 * operation or to a provider call. Operations are looked up in a static table that records whether
 * each may run before login and whether it runs inside a read or write transaction. Provider calls
 * either return rows an earlier operation left in the session or run a registered procedure. The
 * session holds the product flag, the open account-set database, the logged-in operator and a
 * resume ticket; openProductSession must come before openAccountSet, which must come before most
 * data operations. Refusals, engine and database errors and other standard exceptions are caught
 * in handle and returned as the answer's error text.
 */
#include "Session.h"

#include "CoreOperations.h"
#include "OperationArgs.h"
#include "Operations.h"
#include "Procedures.h"
#include "Refusal.h"
#include "ResumeTickets.h"
#include "ServerLog.h"
#include "Storage.h"
#include "VoucherSave.h"
#include "VoucherState.h"

#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

namespace server {

namespace {

const QString kNeedLogin = QStringLiteral("请先验证操作员密码");
const QString kQueryProvider = QStringLiteral("QueryProvider");
const QString kDataSetProvider = QStringLiteral("DataSetProvider");

// Matches provider names case-insensitively against a fixed list; runProviderCall refuses a name
// outside this list before any other check, so a new provider must be added here.
bool isProvider(const QString &name)
{
    static const QStringList known = {QStringLiteral("QueryProvider"), QStringLiteral("QueryProvider2"),
                                      QStringLiteral("SubProvider"),   QStringLiteral("BasicProvider"),
                                      QStringLiteral("DataSetProvider"), QStringLiteral("VchProvider"),
                                      QStringLiteral("MemoProvider"),  QStringLiteral("dspExecSQL")};
    return known.contains(name, Qt::CaseInsensitive);
}

// Folds Qt's numeric types into the wire's few field kinds. Every type not listed, QString and
// UnknownType included, becomes Text, so a column of unknown type still travels as text.
wire::FieldType fieldTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return wire::FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return wire::FieldType::Float;
    case QMetaType::Bool:
        return wire::FieldType::Boolean;
    case QMetaType::QDateTime:
        return wire::FieldType::DateTime;
    case QMetaType::QByteArray:
        return wire::FieldType::Bytes;
    default:
        return wire::FieldType::Text;
    }
}

// Reverses fieldTypeOf as far as it can: every integer width comes back as LongLong and Float as
// Double. The return after the switch is reached only if the enum holds a value that none of the
// cases name.
QMetaType::Type metaTypeOf(wire::FieldType type)
{
    switch (type) {
    case wire::FieldType::Integer: return QMetaType::LongLong;
    case wire::FieldType::Float: return QMetaType::Double;
    case wire::FieldType::Boolean: return QMetaType::Bool;
    case wire::FieldType::DateTime: return QMetaType::QDateTime;
    case wire::FieldType::Bytes: return QMetaType::QByteArray;
    case wire::FieldType::Text: return QMetaType::QString;
    }
    return QMetaType::QString;
}

// The field list follows rows.columns. A column the translator left untyped takes the type of its
// first valid non-null value, and becomes Text if every value is null; for example, a column whose
// values are NULL, NULL, 3 gets Integer from the third row.
wire::DataPacket toPacket(tsql::ResultSet rows)
{
    wire::DataPacket packet;
    for (int c = 0; c < rows.columns.size(); ++c) {
        QMetaType::Type type = c < rows.types.size() ? rows.types[c] : QMetaType::UnknownType;
        if (type == QMetaType::UnknownType) {
            // The first value tells what the translator could not.
            for (const QVariantList &row : rows.rows)
                if (c < row.size() && row[c].isValid() && !row[c].isNull()) {
                    type = QMetaType::Type(row[c].typeId());
                    break;
                }
        }
        packet.fields.append({rows.columns[c], fieldTypeOf(type), 0});
    }
    // The rows are moved out of the by-value argument. Each row is then resized to the field
    // count, so a short row gains invalid QVariants and a long one is cut, and every row ends up
    // exactly as wide as the field list.
    packet.rows = std::move(rows.rows);
    for (QVariantList &row : packet.rows)
        row.resize(packet.fields.size());
    return packet;
}

// The owner data must be a list of at least two items whose second item is a string. That item is
// the procedure name, and any other shape is refused before the registry is searched.
QString procedureNameOf(const QVariant &ownerData)
{
    const QVariantList owner = ownerData.toList();
    if (ownerData.typeId() != QMetaType::QVariantList || owner.size() < 2
        || owner[1].typeId() != QMetaType::QString)
        throw Refusal(QStringLiteral("所有者数据应为[类名, 存储过程名]"));
    return owner[1].toString();
}

} // namespace

// An operation that is a member of Session, as a function of the table.
template <void (Session::*run)(OperationArgs &)>
void member(Session &session, OperationArgs &args)
{
    (session.*run)(args);
}

// One row of the dispatch table: the function to call, whether it may run before an operator has
// logged in, and which kind of transaction runOperation opens around it.
struct Session::Operation {
    void (*run)(Session &, OperationArgs &);
    bool beforeLogin;
    enum { NoTransaction, ReadTransaction, WriteTransaction } transaction;
};

// Built once, on first use. runOperation looks names up here case-sensitively, and only after
// wire::isOperation has accepted the name and number, so an operation must be both in the wire
// list and in this table to be reachable.
const QHash<QString, Session::Operation> &Session::operationTable()
{
    static const QHash<QString, Operation> table = {
        {QStringLiteral("OpenProductSession"), {member<&Session::openProductSession>, true, Operation::NoTransaction}},
        {QStringLiteral("OpenAccountSet"), {member<&Session::openAccountSet>, true, Operation::NoTransaction}},
        {QStringLiteral("GetServerTime"), {member<&Session::getServerTime>, true, Operation::NoTransaction}},
        {QStringLiteral("CheckClientVersion"), {member<&Session::checkClientVersion>, true, Operation::NoTransaction}},
        {QStringLiteral("OpenMasterQuery"), {member<&Session::openMasterQuery>, true, Operation::ReadTransaction}},
        {QStringLiteral("PrepareLoginUsers"), {member<&Session::prepareLoginUsers>, true, Operation::ReadTransaction}},
        {QStringLiteral("OpenQuery"), {member<&Session::openQuery>, false, Operation::WriteTransaction}},
        {QStringLiteral("ExecSql"), {member<&Session::execSql>, false, Operation::WriteTransaction}},
        {QStringLiteral("ResumeSession"), {member<&Session::resumeSession>, true, Operation::NoTransaction}},
        // The application core (CoreOperations.cpp).
        {QStringLiteral("ReadSystemValue"), {readSystemValue, false, Operation::ReadTransaction}},
        {QStringLiteral("WriteSystemValue"), {writeSystemValue, false, Operation::WriteTransaction}},
        {QStringLiteral("CustomPeriodRequest"), {customPeriodRequest, false, Operation::WriteTransaction}},
        {QStringLiteral("WorkLogRequest"), {workLogRequest, false, Operation::WriteTransaction}},
        {QStringLiteral("GetServerFolder"), {getServerFolder, false, Operation::NoTransaction}},
        {QStringLiteral("GetBasicInfoText"), {getBasicInfoText, false, Operation::ReadTransaction}},
        {QStringLiteral("GetSubjectFullNames"), {getSubjectFullNames, false, Operation::ReadTransaction}},
        // Vouchers (vouchers/).
        {QStringLiteral("GetNextVoucherNumber"), {getNextVoucherNumber, false, Operation::ReadTransaction}},
        {QStringLiteral("SaveVoucherHead"), {saveVoucherHead, false, Operation::WriteTransaction}},
        {QStringLiteral("FinishVoucher"), {finishVoucher, false, Operation::WriteTransaction}},
        {QStringLiteral("DeleteVoucher"), {deleteVoucher, false, Operation::WriteTransaction}},
        {QStringLiteral("SetVoucherState"), {setVoucherState, false, Operation::WriteTransaction}},
    };
    return table;
}

// Keeps only a reference to storage, so the Storage must outlive the session. Nothing is opened
// until the client asks for an account set.
Session::Session(const Storage &storage, const QString &peer) : m_storage(storage), m_peer(peer)
{
}

// Hands the login's ticket back with release, unlike endLogin, which revokes it. A DbError is only
// logged so that it does not leave the destructor.
Session::~Session()
{
    if (m_ticketHash.isEmpty())
        return;
    try {
        ResumeTickets(m_storage).release(m_ticketHash);
    } catch (const DbError &e) {
        qCWarning(lcSession) << m_peer << "resume ticket not released:" << e.text();
    }
}

// endLogin runs first, so the previous operator's ticket is revoked before a new one is issued.
// The new ticket's text waits in m_newTicket until handle attaches it to this request's answer.
void Session::logIn(const QString &operatorId)
{
    endLogin();
    const ResumeTicket ticket = ResumeTickets(m_storage).issue(m_setName, operatorId);
    m_operator = operatorId;
    m_ticketHash = ticket.hash;
    m_newTicket = ticket.text;
    qCInfo(lcSession) << m_peer << "logged in as operator" << operatorId << "in" << m_setName;
}

// Clears the operator and any ticket not yet handed out. The stored ticket is revoked and
// forgotten only when one exists, so a second call does nothing more.
void Session::endLogin()
{
    m_operator.clear();
    m_newTicket.clear();
    if (!m_ticketHash.isEmpty()) {
        ResumeTickets(m_storage).revoke(m_ticketHash);
        m_ticketHash.clear();
    }
}

// Both parts are upper-cased and the operator id is trimmed, so set cw1 with operator ' admin '
// and set CW1 with operator 'ADMIN' share one key. The bar keeps the set name and the operator
// apart.
QString Session::throttleKey(const QString &operatorId) const
{
    return m_setName.toUpper() + QLatin1Char('|') + operatorId.trimmed().toUpper();
}

const Database &Session::database() const
{
    // Refuses instead of returning a closed handle, so an operation that needs a transaction fails
    // with a refusal when no set is open.
    if (!m_db.isOpen())
        throw Refusal(QStringLiteral("未打开账套"));
    return m_db;
}

// Stricter than database(): the Master registry does not count as an account set here, so
// operations on set tables are refused while only Master is open.
void Session::requireAccountSet() const
{
    if (!m_db.isOpen() || m_setName == Storage::kMaster)
        throw Refusal(QStringLiteral("未打开账套"));
}

// Runs the request. Each caught exception type becomes an error text on a fresh answer, which
// drops any partial result. Refusals, database errors and other standard exceptions are logged;
// tsql errors go back to the client without a log line.
wire::Answer Session::handle(const wire::Request &request)
{
    wire::Answer answer;
    try {
        answer = request.call == wire::Call::Operation ? runOperation(request) : runProviderCall(request);
    } catch (const Refusal &e) {
        answer = {};
        answer.error = QString::fromStdString(e.what());
        qCInfo(lcSession) << m_peer << "refused:" << answer.error;
    } catch (const tsql::Error &e) {
        answer = {};
        answer.error = e.text();
    } catch (const DbError &e) {
        answer = {};
        answer.error = e.text();
        qCWarning(lcSession) << m_peer << "database error:" << answer.error;
    } catch (const std::exception &e) {
        answer = {};
        answer.error = QStringLiteral("服务器处理出错：%1").arg(QString::fromStdString(e.what()));
        qCWarning(lcSession) << m_peer << "error:" << answer.error;
    }
    // Only the answer of the request that logged the session in carries its ticket.
    if (answer.ok())
        answer.resumeTicket = m_newTicket;
    // Cleared on every path, so a ticket issued by a request that then failed is never sent with a
    // later answer.
    m_newTicket.clear();
    // The id is set after the try block, so error answers are also matched to their request.
    answer.id = request.id;
    return answer;
}

// Checks run in this order: the name and number are known to the wire, the name has an entry in
// this server's table, and the session is logged in when the entry requires it. Only then does the
// operation run.
wire::Answer Session::runOperation(const wire::Request &request)
{
    if (!wire::isOperation(request.operation, request.number)) {
        // An operation number of 0 means the name itself is unknown, and at most 64 of its
        // characters are quoted back. Otherwise the name is known but the number sent differs, and
        // the expected number is quoted.
        if (wire::operationNumber(request.operation) == 0)
            throw Refusal(QStringLiteral("未知的操作：%1").arg(request.operation.left(64)));
        throw Refusal(QStringLiteral("操作 %1 的编号应为 %2").arg(request.operation).arg(wire::operationNumber(request.operation)));
    }
    const auto it = operationTable().constFind(request.operation);
    if (it == operationTable().cend())
        throw Refusal(QStringLiteral("服务器未提供操作：%1").arg(request.operation));
    if (!it->beforeLogin && !isLoggedIn())
        throw Refusal(kNeedLogin);

    wire::Answer answer;
    OperationArgs args(request, answer);
    // NoTransaction operations never touch the database handle, which is what lets the openers run
    // before any set is open.
    if (it->transaction == Operation::NoTransaction) {
        it->run(*this, args);
    } else {
        // database() refuses here when no set is open. commit runs only if the operation returns,
        // so a thrown refusal leaves the transaction uncommitted.
        Transaction transaction(database(), it->transaction == Operation::WriteTransaction ? Transaction::Write
                                                                                           : Transaction::Read);
        it->run(*this, args);
        transaction.commit();
    }
    return answer;
}

// Every provider except DataSetProvider serves rows that an operation left behind. DataSetProvider
// runs the procedure named in the owner data.
wire::Answer Session::runProviderCall(const wire::Request &request)
{
    if (!isProvider(request.provider))
        throw Refusal(QStringLiteral("未知的提供者：%1").arg(request.provider.left(64)));
    const bool procedures = request.provider.compare(kDataSetProvider, Qt::CaseInsensitive) == 0;
    wire::Answer answer;

    if (!procedures) {
        // Before the login only the login's own rows may be fetched.
        if (!isLoggedIn() && request.provider.compare(kQueryProvider, Qt::CaseInsensitive) != 0)
            throw Refusal(kNeedLogin);
        // DataRequest and GetRecords both return a copy of the stored rows, which stay in place
        // for the next fetch. RowRequest echoes the owner data unchanged.
        switch (request.call) {
        case wire::Call::DataRequest:
        case wire::Call::GetRecords:
            answer.packet = providerRows(request.provider);
            return answer;
        case wire::Call::RowRequest:
            answer.ownerData = request.ownerData;
            return answer;
        default:
            throw Refusal(QStringLiteral("%1 不接受 %2").arg(request.provider, wire::callName(request.call)));
        }
    }

    // The login and account-set checks come after the lookup, so an unknown name is reported as
    // unknown even to a session that is not logged in.
    const QString name = procedureNameOf(request.ownerData);
    const Procedure *procedure = ProcedureRegistry::global().find(name);
    if (!procedure)
        throw Refusal(QStringLiteral("未知的存储过程：%1").arg(name.left(64)));
    if (!procedure->beforeLogin && !isLoggedIn())
        throw Refusal(kNeedLogin);
    // Every procedure needs a real account set, including one that may run before login.
    requireAccountSet();
    switch (request.call) {
    case wire::Call::GetParams:
        answer.params = parameterList(*procedure);
        return answer;
    case wire::Call::Execute:
    case wire::Call::GetRecords:
        return runProcedure(*procedure, request);
    case wire::Call::RowRequest:
        answer.ownerData = request.ownerData;
        return answer;
    default:
        throw Refusal(QStringLiteral("%1 不接受 %2").arg(request.provider, wire::callName(request.call)));
    }
}

// Fills the registered parameter list from the values sent, matching by name without regard to
// case. Index 0 holds the return code and never takes a sent value. Unknown names are ignored, and
// a later duplicate overwrites an earlier one.
wire::Answer Session::runProcedure(const Procedure &procedure, const wire::Request &request)
{
    QList<wire::Param> params = parameterList(procedure);
    for (const wire::Param &sent : request.params) {
        for (int i = 1; i < params.size(); ++i) {
            if (params[i].name.compare(sent.name, Qt::CaseInsensitive) != 0)
                continue;
            try {
                params[i].value = toParamType(sent.value, params[i].type);
            } catch (const std::invalid_argument &) {
                throw Refusal(QStringLiteral("存储过程 %1 的参数 %2 类型不对").arg(procedure.name, params[i].name));
            }
        }
    }
    // The transaction kind follows the procedure's writes flag, so read-only procedures open a
    // Read transaction.
    Transaction transaction(m_db, procedure.writes ? Transaction::Write : Transaction::Read);
    ProcedureCall call(*this, m_db, params);
    const int code = procedure.body(call);
    // The body's return code goes back as parameter 0 whether or not the work is committed.
    params[0].value = qint64(code);
    // A failure code leaves nothing written; -108 is a success without a message.
    if (code >= 0 || code == -108)
        transaction.commit();

    wire::Answer answer;
    answer.params = params;
    // Only GetRecords gets rows. A procedure that left none yields an empty packet, not an error.
    if (request.call == wire::Call::GetRecords)
        answer.packet = call.rows().value_or(wire::DataPacket{});
    return answer;
}

// Returns a copy. Fetching does not consume the rows, so repeated fetches see the same data until
// an operation replaces it.
wire::DataPacket Session::providerRows(const QString &provider) const
{
    const auto it = m_providers.constFind(provider.toLower());
    if (it == m_providers.cend())
        throw Refusal(QStringLiteral("%1 中没有准备好的数据").arg(provider));
    return *it;
}

// The key is lower-cased, so a later fetch under any spelling finds the rows. A new result
// replaces the old one for that provider.
void Session::leaveRows(const QString &provider, wire::DataPacket rows)
{
    m_providers.insert(provider.toLower(), std::move(rows));
}

bool Session::hasProcedure(const QString &name) const
{
    return ProcedureRegistry::global().find(name) != nullptr;
}

// Called by the tsql engine for EXEC inside client SQL. Arguments bind by position to parameters 1
// onward; extra arguments are rejected, and parameters without an argument keep what parameterList
// gave them. Failures are thrown as tsql::Error so that the engine reports them.
int Session::execProcedure(const QString &name, const QVariantList &args, tsql::ResultSet *rows)
{
    const Procedure *procedure = ProcedureRegistry::global().find(name);
    if (!procedure)
        throw tsql::Error(QStringLiteral("未知的存储过程：%1").arg(name));
    if (!procedure->beforeLogin && !isLoggedIn())
        throw tsql::Error(kNeedLogin);
    QList<wire::Param> params = parameterList(*procedure);
    if (args.size() > params.size() - 1)
        throw tsql::Error(QStringLiteral("存储过程 %1 的参数过多").arg(procedure->name));
    for (int i = 0; i < args.size(); ++i) {
        try {
            params[i + 1].value = toParamType(args[i], params[i + 1].type);
        } catch (const std::invalid_argument &) {
            throw tsql::Error(QStringLiteral("存储过程 %1 的参数 %2 类型不对").arg(procedure->name, params[i + 1].name));
        }
    }
    // Runs inside the caller's transaction.
    ProcedureCall call(*this, m_db, params);
    const int code = procedure->body(call);
    // Rows are copied back only when the caller asked for them and the body produced some. Column
    // types are translated back to Qt types, so an Integer column reports LongLong.
    if (rows && call.rows()) {
        rows->columns.clear();
        rows->types.clear();
        for (const wire::FieldDef &f : call.rows()->fields) {
            rows->columns.append(f.name);
            rows->types.append(metaTypeOf(f.type));
        }
        rows->rows = call.rows()->rows;
    }
    return code;
}

// --- dispatch operations ---------------------------------------------------------------

void Session::openProductSession(OperationArgs &args)
{
    // Only the product name CW, in any case, sets the flag, which reports 0 in argument 1. Any
    // other name stores false and reports -1, and a later openAccountSet is then refused.
    args.expect(2, 2);
    const QString product = args.text(0);
    m_product = product.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0;
    args.setRef(1, qint64(m_product ? 0 : -1));
}

void Session::openAccountSet(OperationArgs &args)
{
    args.expect(2, 3);
    const QString requested = args.text(0);
    if (args.count() > 2)
        args.text(2);   // the client's database version: checked for type only
    // This check comes after the arguments are read, so a malformed call is reported as malformed
    // even before a product session is open.
    if (!m_product)
        throw Refusal(QStringLiteral("请先打开产品会话"));
    // Whatever happens, the previous set and its login end here.
    endLogin();
    // The old database, its name and its prepared rows are dropped before the new name is looked
    // up, so a refused request leaves the session with no set open at all.
    m_db.close();
    m_setName.clear();
    m_providers.clear();
    // registeredName gives the registry's spelling, or an empty string for a name that is not
    // plain or not registered. In that case the answer is -1 in argument 1, not a refusal.
    const QString name = m_storage.registeredName(requested);
    if (name.isEmpty()) {
        qCWarning(lcSession) << m_peer << "refused an account set that is not registered";
        args.setRef(1, qint64(-1));
        return;
    }
    // m_setName is assigned only after the open succeeds, so a failed open leaves it empty.
    m_db = m_storage.openAccountSet(name);
    m_setName = name;
    args.setRef(1, qint64(0));
}

void Session::getServerTime(OperationArgs &args)
{
    args.expect(1, 1);
    args.setRef(0, QDateTime::currentDateTime());
}

void Session::checkClientVersion(OperationArgs &args)
{
    // Takes four arguments. The first two must be text and are otherwise unused; argument 3 and
    // the result both report 0.
    args.expect(4, 4);
    args.text(0);
    args.text(1);
    // Every client of this server's own build is accepted: no update is offered.
    args.setRef(3, qint64(0));
    args.setResult(qint64(0));
}

void Session::openMasterQuery(OperationArgs &args)
{
    args.expect(2, 2);
    // Requires Master to be the open set, which openAccountSet allows when it is asked for Master.
    if (m_setName != Storage::kMaster)
        throw Refusal(QStringLiteral("请先打开 Master"));
    // The login sends a fragment of SQL; only its two known shapes are accepted, and the
    // directory tag is bound as a value.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*FerroDataBaseCW\s+Where\s+(isNull\(SetHide,0\)\s*<>\s*1|SetHide\s*=\s*1)\s+And\s+)"
                       R"(\(isNull\(VirtualDir,''\)\s*=\s*''\s+Or\s+isNull\(VirtualDir,''\)\s*=\s*'((?:[^']|'')*)'\)\s+)"
                       R"(Order\s+By\s+\[ID\]\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // For example, FerroDataBaseCW Where SetHide = 1 And (isNull(VirtualDir,'') = '' Or
    // isNull(VirtualDir,'') = 'a''b') Order By [ID] matches with hidden true and tag a'b. Only the
    // fixed WHERE text is chosen from the match.
    const QRegularExpressionMatch m = shape.match(args.text(0));
    if (!m.hasMatch())
        throw Refusal(QStringLiteral("不支持的账套查询"));
    const bool hidden = !m.captured(1).startsWith(QLatin1String("isNull"), Qt::CaseInsensitive);
    const QString tag = m.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    wire::DataPacket rows = m_db.query(
        QStringLiteral("SELECT ID, DBCaption, DBName, VirtualDir, SetHide FROM FerroDataBaseCW WHERE %1 "
                       "AND (IFNULL(VirtualDir,'') = '' OR IFNULL(VirtualDir,'') = ?) ORDER BY ID")
            .arg(hidden ? QStringLiteral("SetHide = 1") : QStringLiteral("IFNULL(SetHide,0) <> 1")),
        {tag});
    // A -2 in argument 1 tells the client that no set matched. The rows, even when empty, still
    // replace what QueryProvider held.
    args.setRef(1, qint64(rows.rows.isEmpty() ? -2 : 0));
    leaveRows(kQueryProvider, std::move(rows));
}

void Session::prepareLoginUsers(OperationArgs &args)
{
    args.expect(1, 1);
    requireAccountSet();
    // Rights strings are shown only to a session whose operator is known.
    wire::DataPacket rows = m_db.query(
        QStringLiteral("SELECT e.CodeName AS eCodeName, e.LongName AS eLongName, a.PersonID AS PersonID, "
                       "a.IsManager AS IsManager, CASE WHEN ? THEN a.\"Limit\" ELSE '' END AS \"LIMIT\" "
                       "FROM AAAAAHA a LEFT JOIN AAAAADG e ON e.SelfID = a.PersonID ORDER BY a.PersonID"),
        {isLoggedIn()});
    // Column 3 is IsManager from the SELECT above, and it is retyped to Integer whatever the query
    // reported. Before login the bound value is false, so LIMIT comes back as empty text.
    rows.fields[3].type = wire::FieldType::Integer;
    args.setRef(0, qint64(0));
    leaveRows(kQueryProvider, std::move(rows));
}

// Runs the client's SQL text (argument 0); its code goes back in argument 1.
tsql::BatchResult Session::runClientSql(OperationArgs &args)
{
    args.expect(2, 2);
    requireAccountSet();
    // The batch runs with read-write access and with this session as procedure host, so EXEC
    // inside it reaches execProcedure.
    tsql::BatchResult result = tsql::run(m_db.handle(), args.text(0), tsql::Access::ReadWrite, this);
    args.setRef(1, qint64(result.code));
    return result;
}

void Session::openQuery(OperationArgs &args)
{
    // The same packet is left for both QueryProvider and QueryProvider2, so either one may fetch
    // it. A batch without rows leaves both providers' earlier rows in place.
    tsql::BatchResult result = runClientSql(args);
    if (result.rows) {
        // Moved, not copied: toPacket then pads the rows without copying them.
        const wire::DataPacket rows = toPacket(std::move(*result.rows));
        leaveRows(kQueryProvider, rows);
        leaveRows(QStringLiteral("QueryProvider2"), rows);
    }
}

void Session::execSql(OperationArgs &args)
{
    runClientSql(args);
}

// Rebinds this new session to the operator of a ticket from an earlier session of the same
// client. The ticket is used up either way; a good one gives way to the next ticket.
void Session::resumeSession(OperationArgs &args)
{
    args.expect(2, 2);
    const QString ticket = args.text(0);
    // -1 is set first, so each rejection below needs no further step to answer it.
    args.setRef(1, qint64(-1));
    requireAccountSet();
    const std::optional<QString> operatorId = ResumeTickets(m_storage).redeem(ticket, m_setName);
    // The operator may have been removed since.
    const bool known = operatorId
        && !m_db.query(QStringLiteral("SELECT 1 FROM AAAAAHA WHERE PersonID = ?"), {*operatorId}).rows.isEmpty();
    // An unknown ticket and a removed operator both answer -1 without a refusal, so the client
    // learns only that resuming failed.
    if (!known) {
        qCWarning(lcSession) << m_peer << "refused a resume ticket for" << m_setName;
        return;
    }
    // logIn issues a fresh ticket, which handle sends with this answer.
    logIn(*operatorId);
    qCInfo(lcSession) << m_peer << "resumed the session of operator" << *operatorId;
    args.setRef(1, qint64(0));
}

} // namespace server
