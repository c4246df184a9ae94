#pragma once
// The asset cards (AAAAAID) with their attached equipment: the opening cards written, a card
// read whole, the asset list, and the voucher a card's origin code names.

#include "Depreciation.h"

#include <QString>

namespace server {

struct Catalogue;
class Database;

// The values of a card that a change may give it besides its figures.
struct ChangeableValues {
    qint64 department = 0;   // AAAAABS.IndexID, 0 for none
    qint64 state = 0;        // the use state's AAAAAIA.IndexID, 0 for none
    QString method;
    qint64 pmonth = 0;
    QString subject;         // the depreciation subject, a leaf; empty for none
};

// The card's rules for them: known lists and department, a life in whole years of 24 months
// or more for the methods that count years, a leaf subject.
bool changeableValuesSound(const Database &db, const ChangeableValues &values);

// The monthly depreciation and rate a card keeps (none under the workload method, which
// depreciates by each period's workload), at the set's amount places and four places of
// percent.
MonthlyDepreciation cardMonthlyDepreciation(int places, const QString &method, const Decimal &cost, const Decimal &net, const Decimal &residual,
                                            qint64 pmonth, qint64 amonth);

void registerFixedAssetCards(Catalogue &catalogue);

} // namespace server
