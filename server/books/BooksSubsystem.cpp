#include "BooksSubsystem.h"

#include "AuxiliaryBooks.h"
#include "BalanceFunctions.h"
#include "BusinessOpenings.h"
#include "Catalogue.h"
#include "ConditionSets.h"
#include "DetailBooks.h"
#include "LedgerBooks.h"
#include "OpeningBooks.h"
#include "OpeningFigures.h"
#include "SubjectBalance.h"

namespace server {

void registerBooks(Catalogue &catalogue)
{
    catalogue.operations.add(QStringLiteral("GetYearTotals"), getYearTotals, {false, TransactionKind::Read});
    registerBalanceProcedures(catalogue.procedures);
    registerBalanceFunctions();
    registerOpeningFigureProcedures(catalogue.procedures);
    registerDetailBooks(catalogue.procedures);
    registerLedgerBooks(catalogue.procedures);
    registerConditionSets(catalogue.procedures);
    registerAuxiliaryBooks(catalogue.procedures);
    registerOpeningBooksOperations(catalogue.operations);
    addBusinessOpeningSource(fixedAssetOpenings);
}

} // namespace server
