// An employee's base wage and whether he is paid (AAAAADG.Emolument, .Incumbency), written
// under the base-wage right only: the employee list's right does not reach them.

#include "PayrollSubsystem.h"

#include "Database.h"
#include "Decimal.h"
#include "OperationRegistry.h"
#include "ResultCodes.h"
#include "RightNumbers.h"
#include "Session.h"

namespace server {

namespace {

using payrollcode::kDone;
constexpr int kNotSaved = payrollcode::kBaseWageRefused;
constexpr int kMissing = payrollcode::kNoEmployee;
constexpr int kCentScale = 2;

// SaveBaseWage (employee IndexID, base wage, Incumbency; var result).
void saveBaseWage(Session &session, OperationArgs &args)
{
    const Database &db = session.database();
    const qint64 employee = args.integer("IndexID");
    const QString wageText = args.valueText("Wage").trimmed();
    const std::optional<Decimal> wage = wageText.isEmpty() ? Decimal() : Decimal::parse(wageText);
    const qint64 paid = args.integer("Incumbency");
    if (!wage || *wage < Decimal() || (paid != 0 && paid != 1)) {
        args.setRef("Result", qint64(kNotSaved));
        return;
    }
    if (db.query(QStringLiteral("SELECT 1 FROM AAAAADG WHERE IndexID = ? AND NodeSum = 0 AND Deleted = 0"), {employee})
            .rows.isEmpty()) {
        args.setRef("Result", qint64(kMissing));
        return;
    }
    ServerWrite serverRows(db);
    // The column keeps a binary number: the cent-rounded amount, which reads back as itself.
    db.execute(QStringLiteral("UPDATE AAAAADG SET Emolument = ?, Incumbency = ? WHERE IndexID = ?"),
               {wage->rescaled(kCentScale).toDouble(), paid, employee});
    args.setRef("Result", qint64(kDone));
}

} // namespace

void registerBaseWages(OperationRegistry &registry)
{
    registry.add(QStringLiteral("SaveBaseWage"), saveBaseWage,
                 {.transaction = TransactionKind::Write, .right = rights::kBaseWages});
}

} // namespace server
