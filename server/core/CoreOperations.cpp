#include "CoreSubsystem.h"
#include "AuditTrail.h"

#include "BasicInfoKinds.h"
#include "DataFolder.h"
#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

constexpr int kSystemLogRight = 224;     // 系统日志
constexpr int kAdministratorRight = 0;
constexpr int kPeriodsRight = 290;       // 会计期间: changing the calendar
constexpr int kSetUpRight = 10;          // 会计主管: the initial set-up, as loading an industry chart

using Owner = SetParameters::Owner;

const QString kAny = QStringLiteral("%%");

bool isDateText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return shape.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

bool isPeriodNumber(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})\\s*$"));
    const int n = shape.match(text).captured(1).toInt();
    return n >= 1 && n <= 12;
}

// The set-up parameters that the chart and the vouchers rest on: the subject code lengths,
// the voucher-type scheme, the industry, the modules bound to the ledger and the sub-ledgers
// kept apart from it, the kind and character of the enterprise, the base currency and the
// set's supervisor. The initial set-up chooses them before the books are opened and keeps
// them fixed after; the server's own subject-code check reads the lengths.
bool isSetUpParameter(const QString &name)
{
    static const QRegularExpression names(
        QStringLiteral("^(ATypeIDLength[1-9]|vtGroupNo|AccountVocation|SYS_[A-Z]{2}_IN|JXCAndCW|FixAndCW|EnterpriseType"
                       "|EnterCharacter|CurrencyCode|CurrencyName|AdminID|AdminName)$"),
        QRegularExpression::CaseInsensitiveOption);
    return names.match(name).hasMatch();
}

// The values a client may give the parameters that carry book state.
bool isValidStateValue(const QString &name, const QString &value)
{
    if (name.compare(QLatin1String("INIDATE"), Qt::CaseInsensitive) == 0)
        return value.isEmpty() || isDateText(value);
    return isPeriodNumber(value);   // period, OpenPeriod, RPOpenMonth
}

// One basic-information name or code by exact id; 'D' also finds projects, which callers
// pass with that letter.
std::optional<QString> basicInfoColumn(const Database &db, const QString &kind, const QString &column, const QString &id)
{
    QStringList tables{basicInfoTable(kind)};
    if (kind.trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        tables << basicInfoTable(QStringLiteral("M"));
    for (const QString &table : tables) {
        if (table.isEmpty())
            continue;
        const wire::DataPacket rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE SelfID = ?").arg(column, table), {id});
        if (!rows.rows.isEmpty())
            return rows.rows[0][0].toString();
    }
    return std::nullopt;
}

// The full name for one id of GetSubjectFullNames; "%%" and blank ids stand for none.
QString fullName(const Database &db, const QString &kind, const QString &id)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || trimmed == kAny)
        return QString();
    return basicInfoColumn(db, kind, QStringLiteral("LongName"), trimmed).value_or(QString());
}

// Why a period range cannot be stored, or empty when it can: both dates valid (or both
// empty while undefined), start not after end, and after every earlier month's end. The
// period dialog saves months 1 to 12 in order, each one after the month before, so a month
// is checked against the months before it.
int checkPeriodRange(const Database &db, int month, const QString &start, const QString &end)
{
    if (start.isEmpty() && end.isEmpty())
        return kDone;
    if (!isDateText(start) || !isDateText(end) || start > end)
        return kWriteFailed;
    const wire::DataPacket earlier = db.query(
        QStringLiteral("SELECT period FROM AAAAAGH WHERE period < ? AND EndDate <> '' AND EndDate >= ?"), {month, start});
    return earlier.rows.isEmpty() ? kDone : kWriteFailed;
}

int writePeriod(const Database &db, int month, const QString &start, const QString &end, bool insert)
{
    if (month < 1 || month > 12)
        return kNoSuchRow;
    if (SetParameters(db).booksOpened())
        return kBooksOpened;
    const bool exists = !db.query(QStringLiteral("SELECT 1 FROM AAAAAGH WHERE period = ?"), {month}).rows.isEmpty();
    if (insert && exists)
        return kExists;
    if (!insert && !exists)
        return kNoSuchRow;
    if (const int refused = checkPeriodRange(db, month, start, end); refused != kDone)
        return refused;
    db.execute(insert ? QStringLiteral("INSERT INTO AAAAAGH (StartDate, EndDate, period) VALUES (?, ?, ?)")
                      : QStringLiteral("UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE period = ?"),
               {start, end, month});
    return kDone;
}

// (name; var value): the parameter's text, empty when it was never written.
void readSystemValue(Session &session, OperationArgs &args)
{
    args.setRef("Value", SetParameters(session.database()).text(args.valueText("Name").trimmed()));
}

// (var names, var values, var options): the set's state in one answer, for the client to
// keep: every parameter's name and value, and the numbers of the options that are on.
void readSetState(Session &session, OperationArgs &args)
{
    const SetParameters parameters(session.database());
    QVariantList names, values, options;
    for (const auto &[name, value] : parameters.all()) {
        names.append(name);
        values.append(value);
    }
    for (int number : parameters.optionsOn())
        options.append(number);
    args.setRef("Names", names);
    args.setRef("Values", values);
    args.setRef("Options", options);
}

// (name, value, description; var result): 0 when written. A parameter the server owns (those
// a subsystem's operation writes under its right among them) is refused with an error, a
// set-up parameter once the books are opened or without the set-up right.
void writeSystemValue(Session &session, OperationArgs &args)
{
    const QString name = args.valueText("Name").trimmed();
    const QString value = args.valueText("Value");
    const QString description = args.valueText("Description");
    const Database &db = session.database();
    if (name.isEmpty() || name.size() > 64) {
        args.setRef("Result", qint64(kNotFound));
        return;
    }
    const SetParameters parameters(db);
    const Owner owner = parameters.owner(name);
    const QString stored = parameters.storedName(name);
    if (owner == Owner::ServerOnly)
        throw Refusal(QStringLiteral("系统参数 %1 由服务器维护，客户端不能修改").arg(stored));
    if (owner == Owner::BeforeBooksOpened && parameters.booksOpened())
        throw Refusal(QStringLiteral("已经开账，系统参数 %1 不能修改").arg(stored));
    // The main window writes the module switches at login: the same value changes nothing.
    if (isSetUpParameter(stored) && value != parameters.text(stored)) {
        if (parameters.booksOpened())
            throw Refusal(QStringLiteral("已经开账，系统参数 %1 不能修改").arg(stored));
        session.requireRight(kSetUpRight);
    }
    if (owner == Owner::BeforeCashierStarted && parameters.cashierStarted())
        throw Refusal(QStringLiteral("出纳已经启用，系统参数 %1 不能修改").arg(stored));
    if (owner != Owner::AnyClient && !isValidStateValue(stored, value))
        throw Refusal(QStringLiteral("系统参数 %1 的值不正确：%2").arg(stored, value.left(32)));
    parameters.write(stored, value, description);
    args.setRef("Result", qint64(kDone));
}

// (month, start, end, mode "S"/"I"/"U"/"D"; var result).
void customPeriodRequest(Session &session, OperationArgs &args)
{
    const qint64 month = args.integer("Month");
    const QString start = args.text("StartDate").trimmed();
    const QString end = args.text("EndDate").trimmed();
    const QString mode = args.text("Mode").trimmed().toUpper();
    const Database &db = session.database();
    int result = kNotFound;
    if (mode == QLatin1String("S")) {
        wire::DataPacket rows =
            month == 0 ? db.query(QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH ORDER BY period"))
                       : db.query(QStringLiteral("SELECT period, StartDate, EndDate FROM AAAAAGH WHERE period = ?"), {month});
        // All periods answer their number; one month answers 0.
        result = rows.rows.isEmpty() ? kFailed : month == 0 ? int(rows.rows.size()) : kDone;
        session.leaveRows(QStringLiteral("QueryProvider"), std::move(rows));
    } else if (mode == QLatin1String("I") || mode == QLatin1String("U")) {
        session.requireRight(kPeriodsRight);
        result = writePeriod(db, int(month), start, end, mode == QLatin1String("I"));
    } else if (mode == QLatin1String("D")) {
        session.requireRight(kPeriodsRight);
        if (SetParameters(db).booksOpened()) {
            result = kBooksOpened;
        } else {
            if (month == 0)
                db.execute(QStringLiteral("DELETE FROM AAAAAGH"));
            else
                db.execute(QStringLiteral("DELETE FROM AAAAAGH WHERE period = ?"), {month});
            result = kDone;
        }
    }
    args.setRef("Result", qint64(result));
}

// Clearing the log leaves one entry behind, written in the same transaction: who cleared
// it, from where and when.
void clearWorkLog(Session &session)
{
    const Database &db = session.database();
    const QString event = QStringLiteral("全部删除");
    const QString module = QStringLiteral("系统日志查询");
    db.execute(QStringLiteral("DELETE FROM AAAAAHL"));
    LogEntry entry = changeEntry(session, module, event, QString());
    entry.content = operatorName(db, session.operatorId()) + event + module;
    insertLogEntry(db, session.operatorId(), entry);
}

// (operator, company, mode "I"/"Q"/"D", computer, address, working date, module, event,
// content, "", ""; var result).
void workLogRequest(Session &session, OperationArgs &args)
{
    for (const char *name : {"OperatorID", "Company", "Mode", "ComputerName", "ComputerIP", "WorkingDate", "Module",
                             "Event", "Content", "Empty1", "Empty2"})
        args.text(name);   // all texts, whatever the mode reads
    const QString mode = args.text("Mode").trimmed().toUpper();
    const Database &db = session.database();
    int result = kNotFound;
    if (mode == QLatin1String("I")) {
        // The entry is the session's operator's, whatever id the client sent.
        insertLogEntry(db, session.operatorId(), {args.text("Company"), args.text("ComputerName"), args.text("ComputerIP"),
                                                  args.text("WorkingDate"), args.text("Module"), args.text("Event"),
                                                  args.text("Content")});
        result = kDone;
    } else if (mode == QLatin1String("Q")) {
        session.requireRight(kSystemLogRight);
        wire::DataPacket rows = db.query(QStringLiteral(
            "SELECT COALESCE(e.LongName, l.OperatorID) AS Operator, l.Company AS Company, l.ComputerName AS ComputerName, "
            "l.ComputerIP AS ComputerIP, l.LoginDate AS LoginDate, l.\"DateTime\" AS \"DateTime\", l.ModuleName AS ModuleName, "
            "l.ModuleEvent AS ModuleEvent, l.WorkContent AS WorkContent "
            "FROM AAAAAHL l LEFT JOIN AAAAADG e ON e.SelfID = l.OperatorID ORDER BY l.Id"));
        result = rows.rows.isEmpty() ? kFailed : kDone;
        session.leaveRows(QStringLiteral("QueryProvider"), std::move(rows));
    } else if (mode == QLatin1String("D")) {
        // The administrator's alone: the log is what tells the others' work apart.
        session.requireRight(kAdministratorRight);
        clearWorkLog(session);
        result = kDone;
    }
    args.setRef("Result", qint64(result));
}

// (kind 0; var folder): the folder under which the server keeps backups.
void getServerFolder(Session &session, OperationArgs &args)
{
    if (args.integer("Kind") != 0)
        throw Refusal(QStringLiteral("不支持的服务器目录种类：%1").arg(args.integer("Kind")));
    args.setRef("Folder", QDir::toNativeSeparators(session.dataFolder().dataFolder()));
}

// (kind letter, "U" code or "F" full name, id; var text; var result).
void getBasicInfoText(Session &session, OperationArgs &args)
{
    const QString kind = args.text("Kind");
    const QString what = args.text("What").trimmed().toUpper();
    const QString id = args.text("Id").trimmed();
    std::optional<QString> text;
    if (id == kAny)
        text = QString();   // any record: no particular name
    else if (what == QLatin1String("U") || what == QLatin1String("F"))
        text = basicInfoColumn(session.database(), kind,
                               what == QLatin1String("U") ? QStringLiteral("CodeName") : QStringLiteral("LongName"), id);
    args.setRef("Text", text.value_or(QString()));
    args.setRef("Result", qint64(text ? kDone : kNotFound));
}

// (subject id, "", unit id, employee id, ""; var result): one row AFULLNAME, BFULLNAME,
// EFULLNAME in "SubProvider".
void getSubjectFullNames(Session &session, OperationArgs &args)
{
    args.text("Empty1");   // the two empty texts between the ids, checked for their type only
    args.text("Empty2");
    const Database &db = session.database();
    wire::DataPacket row;
    row.fields = {{QStringLiteral("AFULLNAME"), wire::FieldType::Text, 0},
                  {QStringLiteral("BFULLNAME"), wire::FieldType::Text, 0},
                  {QStringLiteral("EFULLNAME"), wire::FieldType::Text, 0}};
    row.rows.append({fullName(db, QStringLiteral("A"), args.text("SubjectId")), fullName(db, QStringLiteral("B"), args.text("UnitId")),
                     fullName(db, QStringLiteral("E"), args.text("EmployeeId"))});
    session.leaveRows(QStringLiteral("SubProvider"), std::move(row));
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerCoreOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("ReadSystemValue"), readSystemValue, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("ReadSetState"), readSetState, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("WriteSystemValue"), writeSystemValue, {});
    registry.add(QStringLiteral("CustomPeriodRequest"), customPeriodRequest, {});
    // Writing an entry is everyone's; reading and clearing the log check their rights inside.
    registry.add(QStringLiteral("WorkLogRequest"), workLogRequest, {});
    registry.add(QStringLiteral("GetServerFolder"), getServerFolder, {.transaction = TransactionKind::None});
    registry.add(QStringLiteral("GetBasicInfoText"), getBasicInfoText, {.transaction = TransactionKind::Read});
    registry.add(QStringLiteral("GetSubjectFullNames"), getSubjectFullNames, {.transaction = TransactionKind::Read});
}

} // namespace server
