#pragma once
// Server operations of the subject summary, the subject reconciliation and the monthly
// graph, called as these windows send them. Each throws wire::ServerError with the server's
// reason when the server refuses.

#include <QString>
#include <QtGlobal>
#include <QVariantList>
#include <memory>

class TClientDataSet;
struct TAtypePrintRecord;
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

// PrepareAuxPrintData (mode, operator, subject; var result): the subjects of a book kind
// ('C', 'D' with "00000") or a subject's voucher rows ("A") stay in "MemoProvider"; answers
// the result.
int PrepareAuxPrintData(const QString &Mode, const QString &OperatorId, const QString &SubjectId);
// The rows of PrepareAuxPrintData for the session's operator, opened on "MemoProvider";
// nullptr (the reason shown) when the server refused them.
std::unique_ptr<TClientDataSet> OpenAuxPrintData(const QString &Mode, const QString &SubjectId);
// PrepareAuxPrintRows: mode 'R' reads the subject's print settings into "QueryProvider"
// (sending the flags as "FALSE" and the numbers as 0), 'W' writes the record's; answers the
// result.
int PrepareAuxPrintRows(QChar Mode, const TAtypePrintRecord &Record);
