#include "BooksSubsystem.h"

#include "AuxiliaryBooks.h"
#include "BalanceFunctions.h"
#include "BookPrint.h"
#include "BusinessOpenings.h"
#include "Catalogue.h"
#include "ConditionSetStore.h"
#include "DetailBooks.h"
#include "LedgerBooks.h"
#include "MultiColumnBooks.h"
#include "OpeningBooks.h"
#include "OpeningFigures.h"
#include "SubjectBalance.h"
#include "SubjectReconciliation.h"
#include "SubjectSummary.h"

namespace server {

void registerBooks(Catalogue &catalogue)
{
    catalogue.operations.add(QStringLiteral("GetYearTotals"), getYearTotals, {false, TransactionKind::Read});
    registerBalanceProcedures(catalogue.procedures);
    registerOpeningFigureProcedures(catalogue.procedures);
    registerDetailBooks(catalogue.procedures);
    registerLedgerBooks(catalogue.procedures);
    registerConditionSets(catalogue.procedures);
    registerAuxiliaryBooks(catalogue.procedures);
    registerMultiColumnBooks(catalogue.procedures);
    registerOpeningBooksOperations(catalogue.operations);
    addBusinessOpeningSource(fixedAssetOpenings);
    registerSubjectSummary(catalogue.operations);
    registerSubjectReconciliation(catalogue.operations);
    registerLedgerOperations(catalogue.operations);
    registerBookPrintOperations(catalogue.operations);
}

} // namespace server
