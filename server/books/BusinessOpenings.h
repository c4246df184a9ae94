#pragma once
// Opening figures that business modules keep on their own (the fixed-asset cards entered with
// the opening data, ...), per ledger subject, for the opening check beside the ledger's own.
// A module adds its source when it is built; a source answers nothing while its tables are
// not in the account set.

#include "Decimal.h"

#include <QHash>
#include <QString>
#include <functional>

namespace server {

class Database;

struct BusinessFigure {
    Decimal debit = Decimal(0, Decimal::kMoneyScale);
    Decimal credit = Decimal(0, Decimal::kMoneyScale);
};

// The figures one module keeps, by leaf subject.
using BusinessOpeningSource = std::function<QHash<QString, BusinessFigure>(const Database &db)>;
void addBusinessOpeningSource(BusinessOpeningSource source);

// Every module's figures, summed by leaf subject; a subject no module names is absent.
QHash<QString, BusinessFigure> businessOpenings(const Database &db);

// The fixed-asset cards entered with the opening data: their cost on the fixed-asset subject
// (debit) and their accumulated depreciation on the depreciation subject (credit).
QHash<QString, BusinessFigure> fixedAssetOpenings(const Database &db);

// The subjects those figures stand on: the fixed-asset business items' ("00001" cost, "00002"
// depreciation), else the default subjects of their roles; empty when neither is set.
QString fixedAssetCostSubject(const Database &db);
QString fixedAssetDepreciationSubject(const Database &db);

} // namespace server
