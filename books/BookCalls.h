#pragma once
// Server operations of the subject summary, the subject reconciliation and the monthly
// graph, called as these windows send them. Each throws wire::ServerError with the server's
// reason when the server refuses.

#include <QString>
#include <QtGlobal>
#include <QVariantList>

struct TGatherCond;

// PrepareSubjectSummary: the rows stay in "QueryProvider" with the output parameters
// @VoucherCount, @HaveKeepAcnt and @AttachCount; answers the number of rows.
int PrepareSubjectSummary(const QString &OperatorId, int ZeroFilter, const TGatherCond &Cond);

// PrepareSubjectReconciliationRows: the subject's lines of the range stay in "SubProvider".
void PrepareSubjectReconciliationRows(const QString &SelfID, const QString &FirstDate, const QString &LastDate);
// ReconcileEntry (negated line serial, group number, table marker; var result): the result,
// negative on failure.
int ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMarker);
// PrepareGraphCompare (subject; var result): the months' amounts stay in "QueryProvider";
// answers the result.
int PrepareGraphCompare(const QString &SubjectID);
