/*
 * Forwards the books' preparation, reconciliation and graph requests to the application server
 * through DataModule1's GetAppServer(), and returns the integer the server writes into the call's
 * last argument. Each Prepare call leaves its rows on the server under a provider, so a caller
 * opens a data set on that provider afterwards. OpenAuxPrintData does both steps: it prepares with
 * the session's operator, then opens a TClientDataSet on "MemoProvider" over
 * DataModule1->ComConnect. PrepareAuxPrintRows sends the print record's settings only in write
 * mode.
 */
#include "BookCalls.h"

#include "ClientDataSet.h"
#include "DataFields.h"
#include "QueryDataSet.h"
#include "uDataModule1.h"
#include "uAtypePrint.h"
#include "uMessageForm.h"
#include "uSubjectGather.h"

// Copies each gather condition of c into the request field of the same name, beside the operator
// and zero filter; the row count comes back through result.
int PrepareSubjectSummary(const QString &OperatorId, int ZeroFilter, const TGatherCond &c)
{
    // Stays 0 unless the server writes it; an exception from the call passes straight to the
    // caller.
    int result = 0;
    DataModule1->GetAppServer().PrepareSubjectSummary({.OperatorID = OperatorId,
                                                       .ZeroFilter = ZeroFilter,
                                                       .PeriodNo = c.PeriodNo,
                                                       .VoucherTypeId = c.VoucherTypeId,
                                                       .DebitIds = c.DebitIds,
                                                       .CreditIds = c.CreditIds,
                                                       .Logic = c.Logic,
                                                       .DebitCondition = c.DebitCondition,
                                                       .CreditCondition = c.CreditCondition,
                                                       .MakerId = c.MakerId,
                                                       .SubjectLevel = c.SubjectLevel,
                                                       .RangeKind = c.RangeKind,
                                                       .RangeFirst = c.RangeFirst,
                                                       .RangeLast = c.RangeLast,
                                                       .PostState = c.PostState},
                                                      result);
    return result;
}

void PrepareSubjectReconciliationRows(const QString &SelfID, const QString &FirstDate, const QString &LastDate)
{
    DataModule1->GetAppServer().PrepareSubjectReconciliationRows(SelfID, FirstDate, LastDate);
}

// The three arguments go to the server unchanged; any sign handling of the serial is the caller's.
int ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMarker)
{
    int result = 0;
    DataModule1->GetAppServer().ReconcileEntry(NegatedSerial, GroupNo, TableMarker, result);
    return result;
}

int PrepareGraphCompare(const QString &SubjectID)
{
    int result = 0;
    DataModule1->GetAppServer().PrepareGraphCompare(SubjectID, result);
    return result;
}

int PrepareAuxPrintData(const QString &Mode, const QString &OperatorId, const QString &SubjectId)
{
    int result = 0;
    DataModule1->GetAppServer().PrepareAuxPrintData(Mode, OperatorId, SubjectId, result);
    return result;
}

std::unique_ptr<TClientDataSet> OpenAuxPrintData(const QString &Mode, const QString &SubjectId)
{
    int result = -1;
    // A refusal arrives as an exception. Its text is shown in a message form and nullptr is
    // returned, so the caller gets no data set over rows that were never prepared.
    try {
        result = PrepareAuxPrintData(Mode, DataModule1->GetOperatorID(), SubjectId);
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("提示信息"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        return nullptr;
    }
    // A result that CheckResultCode rejects also yields nullptr, before any data set is made.
    if (!CheckResultCode(result))
        return nullptr;
    // The data set is built only after a successful prepare, because the provider serves the rows
    // that call left. The caller owns it through the unique_ptr.
    auto rows = std::make_unique<TClientDataSet>();
    rows->ProviderName = QStringLiteral("MemoProvider");
    rows->RemoteServer = DataModule1->ComConnect;
    rows->Open();
    return rows;
}

int PrepareAuxPrintRows(QChar Mode, const TAtypePrintRecord &Record)
{
    // Only 'W' sends the record. Any other mode, such as 'R', sends all six flags false and both
    // counts 0, so a record with PRINTPAGEROWCOUNT 40 still sends PageRowCount 0 on a read.
    const bool write = Mode == u'W';
    int result = 0;
    DataModule1->GetAppServer().PrepareAuxPrintRows({.Mode = QString(Mode),
                                                     .SubjectID = Record.SelfID,
                                                     .PrintNextPage = write && Record.PRINTNEXTPAGE,
                                                     .PrintNextTotal = write && Record.PRINTNEXTTOTAL,
                                                     .PrintBeforePage = write && Record.PRINTBEFOREPAGE,
                                                     .PrintBeforeTotal = write && Record.PRINTBEFORETOTAL,
                                                     .PrintMonthNewPage = write && Record.PRINTMONTHNEWPAGE,
                                                     .PrintAllYear = write && Record.PRINTALLYEAR,
                                                     .PageRowCount = write ? Record.PRINTPAGEROWCOUNT : 0,
                                                     .PageCount = write ? Record.PRINTPAGECOUNT : 0},
                                                    result);
    return result;
}
