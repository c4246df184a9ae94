#include "CoreSubsystem.h"

#include "BasicInfoKinds.h"
#include "Database.h"
#include "Procedures.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QHash>

namespace server {

using namespace resultcode;

namespace {

constexpr int kSystemOptionsModule = 0;
constexpr int kSystemConfigRight = 216;   // 系统配置
constexpr int kStatementMethodOption = 73;   // 系统使用表结法

// Options of the account set: ConID, STATS, ShortName, ISJINXIAOCUN.
int readOptions(ProcedureCall &call)
{
    if (call.integer(QStringLiteral("@prm_ModuleNo")) != kSystemOptionsModule)
        return kNotFound;
    call.setRows(call.db().query(QStringLiteral("SELECT ConID, Stats AS STATS, ShortName, IsJinXiaoCun AS ISJINXIAOCUN "
                                                "FROM AAAAAHK ORDER BY ConID")));
    return kDone;
}

// Writes one option. Every number from 1 to 100 is accepted (a missing row is made), so
// the window's loop over all hundred never stops at a gap; other numbers are refused. The
// statement method (表结法) is chosen in the initial set-up and stays once the books are
// opened: the settings window, which writes every option back, may still write its value
// as it stands.
int writeOption(ProcedureCall &call)
{
    const qint64 option = call.integer(QStringLiteral("@prm_ConID"));
    if (call.integer(QStringLiteral("@prm_ModuleNo")) != kSystemOptionsModule || option < 1 || option > 100)
        return kNotFound;
    const qint64 stats = call.integer(QStringLiteral("@prm_Stats"));
    const SetParameters parameters(call.db());
    if (option == kStatementMethodOption && parameters.booksOpened() && stats != parameters.optionStats(int(option)))
        return kBooksOpened;
    parameters.setOption(int(option), stats);
    return kDone;
}

// The tables that AAAABGX may read, with the query that reads each (%1: the order of a
// collated column, Database::collated).
const QHash<QString, QString> &readableTables()
{
    static const QHash<QString, QString> tables = {
        {QStringLiteral("AAAAAHJ"), QStringLiteral("SELECT Name, Value, Description FROM AAAAAHJ ORDER BY %1")}};
    return tables;
}

int readTable(ProcedureCall &call)
{
    const QString sql = readableTables().value(call.text(QStringLiteral("@prm_TableName")).trimmed().toUpper());
    if (sql.isEmpty())
        return kNotFound;
    call.setRows(call.db().query(sql.arg(call.db().collated(QStringLiteral("Name")))));
    return kDone;
}

// The subject assigned to a role: with a name, the default subject of that setting name
// (ProjectID "00000"); without one, the subjects of a business item.
int readRoleSubjects(ProcedureCall &call)
{
    const QString project = call.text(QStringLiteral("@ProjectID")).trimmed();
    const QString name = call.text(QStringLiteral("@ProjectName")).trimmed();
    static const QString columns = QStringLiteral("SELECT AccountID, ProjectID, ProjectName, ProjectNameEn, subjectID, ModelID "
                                                  "FROM AAAAAGF WHERE ProjectID = ?");
    wire::DataPacket rows =
        name.isEmpty()
            ? call.db().query(columns + QStringLiteral(" ORDER BY subjectID"), {project})
            : call.db().query(columns + QStringLiteral(" AND (%1 = %3 OR %2 = %3) ORDER BY subjectID")
                                            .arg(call.db().collated(QStringLiteral("ProjectNameEn")),
                                                 call.db().collated(QStringLiteral("ProjectName")),
                                                 call.db().collated(QStringLiteral("?"))),
                              {project, name, name});
    const bool found = !rows.rows.isEmpty();
    call.setRows(std::move(rows));
    return found ? kDone : kNotFound;
}

// One record of basic information by its exact tree id.
int readBasicInfo(ProcedureCall &call)
{
    const QString table = basicInfoTable(call.text(QStringLiteral("@cMode")));
    if (table.isEmpty())
        return kNotFound;
    wire::DataPacket rows = call.db().query(QStringLiteral("SELECT * FROM %1 WHERE SelfID = ?").arg(table),
                                            {call.text(QStringLiteral("@szPubId")).trimmed()});
    const bool found = !rows.rows.isEmpty();
    call.setRows(std::move(rows));
    return found ? kDone : kNotFound;
}

} // namespace

void registerCoreProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABET"), {input(QStringLiteral("@prm_ModuleNo"), FieldType::Integer)}, readOptions,
                  /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABFM"),
                  {input(QStringLiteral("@prm_ModuleNo"), FieldType::Integer),
                   input(QStringLiteral("@prm_ConID"), FieldType::Integer),
                   input(QStringLiteral("@prm_Stats"), FieldType::Integer)},
                  writeOption, /*beforeLogin=*/false, /*writes=*/true, kSystemConfigRight});
    registry.add({QStringLiteral("AAAABGX"), {input(QStringLiteral("@prm_TableName"), FieldType::Text)}, readTable,
                  /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABGP"),
                  {input(QStringLiteral("@ProjectID"), FieldType::Text), input(QStringLiteral("@ProjectName"), FieldType::Text)},
                  readRoleSubjects, /*beforeLogin=*/false, /*writes=*/false});
    registry.add({QStringLiteral("AAAABHF"),
                  {input(QStringLiteral("@cMode"), FieldType::Text), input(QStringLiteral("@szPubId"), FieldType::Text)},
                  readBasicInfo, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
