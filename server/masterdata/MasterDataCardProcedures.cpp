// The cards that save through coded procedures (departments, settlement modes, projects),
// the report of a changed unit, and the SELECT runner the cards read their lists with.

#include "MasterDataCardTree.h"
#include "AuditTrail.h"
#include "MasterDataCards.h"
#include "ProvidedRows.h"

#include "ClientSql.h"
#include "Database.h"
#include "Procedures.h"
#include "RightNumbers.h"
#include "Session.h"
#include "ResultCodes.h"

namespace server {

using namespace resultcode;

namespace {

// A complete SELECT of the client, read-only.
int runSelect(ProcedureCall &call)
{
    try {
        // Starts from the session's client SQL limits. A chunked fetch replaces only the window
        // rows and bytes with the ProvidedRows chunk sizes.
        tsql::ResultLimits limits = call.session().clientSqlLimits();
        if (call.fetchesInChunks()) {
            limits.windowRows = ProvidedRows::kChunkRows;
            limits.windowBytes = ProvidedRows::kChunkBytes;
        }
        // Runs read-only, so the client's batch cannot change data.
        tsql::BatchResult result = tsql::run(call.db(), call.text(QStringLiteral("@szSql")), tsql::Access::ReadOnly,
                                             &call.session(), limits);
        // No result set at all, or an empty one whose encodedCount is also 0, answers kFailed. An
        // empty row list with a nonzero encodedCount still counts as a result.
        if (!result.rows || (result.rows->rows.isEmpty() && result.rows->encodedCount == 0))
            return kFailed;
        call.setRows(resultPacket(std::move(*result.rows)), std::move(result.rest));
        return 0;
    } catch (const tsql::LimitReached &) {
        throw;   // answered as the limit it is, as OpenQuery answers it
    } catch (const tsql::Error &e) {
        // An interrupted database fault is rethrown. Any other tsql::Error is answered as kFailed.
        if (e.databaseFault() == DbError::Fault::Interrupted)
            throw;
        return kFailed;
    }
}

// The four texts shared by departments, settlement modes and projects, each trimmed.
Columns commonColumns(const ProcedureCall &call)
{
    return {{"LongName", call.text(QStringLiteral("@LongName")).trimmed()},
            {"CodeName", call.text(QStringLiteral("@CodeName")).trimmed()},
            {"Memo", call.text(QStringLiteral("@Memo")).trimmed()},
            {"Bopomofo", call.text(QStringLiteral("@Bopomofo")).trimmed()}};
}

int saveRow(ProcedureCall &call, QChar kind, bool modify, Columns columns,
            const std::function<int(const QString &)> &leafCheck = {})
{
    // On modify the row is named by @SelfID, and on add the new row's parent is named by
    // @ParentID, matching the first parameter that rowParams declares.
    const QString id = call.text(modify ? QStringLiteral("@SelfID") : QStringLiteral("@ParentID")).trimmed();
    int code = kCardFailed;
    try {
        code = saveCardRow(call.db(), cardTable(kind), modify, id, columns, leafCheck);
    } catch (const DbError &) {
        // A DbError returns kCardFailed at once, so nothing is logged.
        return kCardFailed;
    }
    // Logged with the code and name as sent, untrimmed.
    if (code == kDone)
        recordChange(call.session(), cardListName(kind), modify ? QStringLiteral("修改") : QStringLiteral("增加"),
                     recordText(call.text(QStringLiteral("@CodeName")), call.text(QStringLiteral("@LongName"))));
    return code;
}

int saveDepartment(ProcedureCall &call, bool modify)
{
    const Database &db = call.db();
    // A department with a live AAAAADG row under its BranchID answers kCardPosted and cannot
    // become a class.
    return saveRow(call, 'D', modify, commonColumns(call), [&db](const QString &parent) {
        // Staff filed under a department keep it a leaf.
        return db.query(QStringLiteral("SELECT 1 FROM AAAAADG WHERE BranchID = ? AND Deleted = 0"), {parent}).rows.isEmpty()
                   ? int(kDone)
                   : int(kCardPosted);
    });
}

int saveSettlementMode(ProcedureCall &call, bool modify)
{
    // Passes no leaf check, so the default empty function is used.
    return saveRow(call, 'J', modify, commonColumns(call));
}

int saveProject(ProcedureCall &call, bool modify)
{
    const Database &db = call.db();
    const QString person = call.text(QStringLiteral("@FzRen")).trimmed();
    // An empty FzRen is allowed. A non-empty one must be a live employee, or kCardFailed is
    // returned before any write or log.
    if (!person.isEmpty() && !liveRow(db, cardTable('E'), person))
        return kCardFailed;
    Columns columns = commonColumns(call);
    columns.append({QStringLiteral("FzRen"), person});
    // Any trimmed value other than "0" is stored as "1"; for example, "2" and an empty text both
    // become "1".
    columns.append({QStringLiteral("ZbLeiXing"),
                    QString::fromLatin1(call.text(QStringLiteral("@ZbLeiXing")).trimmed() == QLatin1String("0") ? "0" : "1")});
    // Only a new project sends OrderNo, taken from nextNodeIndex under its parent. A modify sends
    // no OrderNo.
    if (!modify)
        columns.append({QStringLiteral("OrderNo"), nextNodeIndex(db, cardTable('M'), call.text(QStringLiteral("@ParentID")).trimmed())});
    return saveRow(call, 'M', modify, columns);
}

// A changed unit is reported by its card; the report is accepted for a unit that is there.
int reportChangedUnit(ProcedureCall &call)
{
    // Known only when the basic type is C in either case and the type id names a live unit.
    const bool known = call.text(QStringLiteral("@prm_BasicType")).trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
                       && liveRow(call.db(), cardTable('B'), call.text(QStringLiteral("@prm_TypeID")).trimmed());
    const int code = known ? kDone : kCardFailed;
    // The same code is set in @prm_AppCode and returned. The message is empty on success.
    call.set(QStringLiteral("@prm_AppCode"), qint64(code));
    call.set(QStringLiteral("@prm_ErrorMsg"), known ? QString() : QStringLiteral("往来单位不存在或已经删除！"));
    return code;
}

QList<ProcedureParam> rowParams(bool modify, bool project)
{
    using wire::FieldType;
    QList<ProcedureParam> params{input(modify ? QStringLiteral("@SelfID") : QStringLiteral("@ParentID"), FieldType::Text)};
    for (const char *name : {"@LongName", "@CodeName", "@Memo", "@Bopomofo"})
        params << input(QString::fromLatin1(name), FieldType::Text);
    if (project)
        params << input(QStringLiteral("@FzRen"), FieldType::Text) << input(QStringLiteral("@ZbLeiXing"), FieldType::Text);
    return params;
}

} // namespace

void registerMasterDataCardProcedures(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABED"), {input(QStringLiteral("@szSql"), FieldType::Text)}, runSelect,
                  /*beforeLogin=*/false, /*writes=*/false});
    // Each card saves under the right of its list.
    const auto saving = [&registry](const char *name, QList<ProcedureParam> params, ProcedureBody body, int right) {
        registry.add({QString::fromLatin1(name), std::move(params), std::move(body), /*beforeLogin=*/false,
                      /*writes=*/true, right});
    };
    // Each card has an add and a modify procedure, which differ only in the first parameter and
    // the modify flag.
    saving("AAAABFD", rowParams(false, false), [](ProcedureCall &c) { return saveDepartment(c, false); }, rights::kDepartments);
    saving("AAAABHZ", rowParams(true, false), [](ProcedureCall &c) { return saveDepartment(c, true); }, rights::kDepartments);
    saving("AAAABFK", rowParams(false, false), [](ProcedureCall &c) { return saveSettlementMode(c, false); },
           rights::kSettlementModes);
    saving("AAAABIM", rowParams(true, false), [](ProcedureCall &c) { return saveSettlementMode(c, true); },
           rights::kSettlementModes);
    saving("AAAABFH", rowParams(false, true), [](ProcedureCall &c) { return saveProject(c, false); }, rights::kProjects);
    saving("AAAABIG", rowParams(true, true), [](ProcedureCall &c) { return saveProject(c, true); }, rights::kProjects);
    registry.add({QStringLiteral("AAAABHW"),
                  {input(QStringLiteral("@prm_BasicType"), FieldType::Text), input(QStringLiteral("@prm_OperatID"), FieldType::Text),
                   input(QStringLiteral("@prm_TypeID"), FieldType::Text), output(QStringLiteral("@prm_AppCode"), FieldType::Integer),
                   output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text)},
                  reportChangedUnit, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
