#pragma once
// AAAABGJ: the subsidiary ledger's and the daily journals' subject lists and rows.

#include <QString>
#include <QVariantList>

namespace server {

class ProcedureRegistry;

// The number of a voucher as the books show it ("0012").
QString voucherNumber(const QVariant &number);
// The summary of a line with the items the mask asks for, from kSummarySources at position
// `at` of a row: first the posting mark ("*" posted, " " not yet), then the summary and
// each wanted item after "/".
QString summaryText(const QVariantList &r, int at, const QString &mask);
// The columns summaryText reads (on the line "l" and its head "h"), in its order, and the
// joins they need, for the items the mask asks for.
struct SummarySql {
    QString sources, joins;
};
SummarySql summarySql(const QString &mask);

void registerDetailBooks(ProcedureRegistry &registry);

} // namespace server
