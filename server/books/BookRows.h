#pragma once
// What the book procedures share: the voucher states a book reads, the subject rows of
// their pickers, and exact sums turned back into amounts.

#include "Decimal.h"
#include "Messages.h"
#include "Procedures.h"

#include <QString>
#include <QVariantList>

namespace server {

class Database;
class Session;

// Finished vouchers only (drafts and staged heads never count); without unposted, posted
// ones only. For a query joining the head as "h".
QString voucherStates(bool withUnposted);

// The columns of a subject list row: CodeName, LongName, SelfID, DIRECTION, CHECKQTY,
// CheckWaiBi, CheckWaiBiID, CheckMtypeID, WaibiName; subjects not deleted that match the
// condition on "s" (with its values), in code order.
wire::DataPacket subjectRows(const Database &db, const QString &condition, const QVariantList &binds);

// Input parameters of the book procedures: a text sent empty, an integer sent as 0.
ProcedureParam textParam(const char *name);
ProcedureParam integerParam(const char *name);
// A book procedure with its inputs in order, each a text parameter or, written "#@name", an
// integer one; one that writes takes the write lock.
Procedure bookProcedure(const char *name, std::initializer_list<const char *> inputs, ProcedureBody body, bool writes = false);

// A sum of a money or quantity column read as units of its scale.
inline Decimal moneyUnits(const QVariant &units)
{
    return exactValue(units, Decimal::kMoneyScale);
}
inline Decimal quantityUnits(const QVariant &units)
{
    return exactValue(units, 8);
}

// Book windows that read the detail rows: the subsidiary ledger (207), the cash and bank
// journals (206), the general ledger (209), the voucher window's drill (210), the trial
// balance (211). An operator needs one of them.
bool mayReadBooks(const Session &session);

// The first and last day of a period ("YYYY-MM-DD"), empty when the table has none.
struct PeriodDates {
    QString start, end;
};
PeriodDates periodDates(const Database &db, int period);

} // namespace server
