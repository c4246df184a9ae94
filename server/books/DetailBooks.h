#pragma once
// AAAABGJ: the subsidiary ledger's and the daily journals' subject lists and rows.

#include <QString>
#include <QVariantList>

namespace server {

class ProcedureRegistry;

// A voucher as the books show it: its type's short name, "_" and its number ("收_12"), as
// the client's windows name it; the number alone when the type has no name.
QString voucherText(const QVariant &type, const QVariant &number);
// The summary of a line with the items the mask asks for, from kSummarySources at position
// `at` of a row: first the posting mark ("*" posted, " " not yet), then the summary and
// each wanted item after "/".
QString summaryText(const QVariantList &r, int at, const QString &mask);
// The columns summaryText reads (on the line "l" and its head "h"), in its order, and the
// joins they need, for the items the mask asks for. They end the select list: the columns
// after the last wanted item are left out.
struct SummarySql {
    QString sources, joins;
};
SummarySql summarySql(const QString &mask);

void registerDetailBooks(ProcedureRegistry &registry);

} // namespace server
