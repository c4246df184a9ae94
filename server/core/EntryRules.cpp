#include "CoreSubsystem.h"

#include "Database.h"
#include "OperationRegistry.h"
#include "Session.h"
#include "ResultCodes.h"

namespace server {

using namespace resultcode;

namespace {

constexpr int kEntryRulesRight = 321; // 基础资料规则
constexpr int kCodesRepeat = 1;

// (kind letter, "R"/"W", mode, "", "", ""; var result). "R" leaves every kind's rule in
// "BasicProvider" (SUBNAME, MODE); "W" sets the kind's rule. Subject codes never repeat:
// the chart is found by its codes.
void saveAccountSetConfig(Session &session, OperationArgs &args)
{
    const QString kind = args.valueText("Kind").trimmed().toUpper();
    const QString action = args.valueText("Action").trimmed().toUpper();
    const qint64 mode = args.integer("Mode");
    const Database &db = session.database();
    int result = kWriteFailed;
    if (action == QLatin1String("R")) {
        session.leaveRows(QStringLiteral("BasicProvider"),
                          db.query(QStringLiteral("SELECT SUBNAME, MODE FROM AAAAAHF ORDER BY SUBNAME")));
        result = kDone;
    } else if (action == QLatin1String("W")) {
        session.requireRight(kEntryRulesRight);
        if (mode < 0 || mode > 2 || (kind == QLatin1String("A") && mode == kCodesRepeat))
            result = kWriteFailed;
        else
            result = db.execute(QStringLiteral("UPDATE AAAAAHF SET MODE = ? WHERE Kind = ?"), {mode, kind}) > 0 ? kDone
                                                                                                             : kNoSuchRow;
    }
    args.setRef("Result", qint64(result));
}

} // namespace

void registerEntryRuleOperations(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SaveAccountSetConfig"), saveAccountSetConfig, {});
}

} // namespace server
