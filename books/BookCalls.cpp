/*
 * Wraps the server's operations for the books windows. Each one packs its arguments into a
 * QVariantList in the order the operation takes them and calls it through the data module's
 * application server. Any answer is read back from a trailing 0 slot that the call fills in.
 * OpenAuxPrintData runs PrepareAuxPrintData first and then opens a client data set on the
 * "MemoProvider" provider.
 */
#include "BookCalls.h"

#include "ClientDataSet.h"
#include "DataFields.h"
#include "QueryDataSet.h"
#include "SocketConnection.h"
#include "uDataModule1.h"
#include "uAtypePrint.h"
#include "uMessageForm.h"
#include "uSubjectGather.h"

namespace {

// Calls the operation and writes its by-reference arguments back into args.
void Call(const QString &operation, QVariantList &args)
{
    DataModule1->GetAppServer().Connection()->AppServer().CallOperation(operation, args);
}

} // namespace

int PrepareSubjectSummary(const QString &OperatorId, int ZeroFilter, const TGatherCond &c)
{
    // There are sixteen values, and the final 0 is the output slot read back as args[15].
    QVariantList args{OperatorId, ZeroFilter,        c.PeriodNo,     c.VoucherTypeId,   c.DebitIds, c.CreditIds,
                      c.Logic,    c.DebitCondition,  c.CreditCondition, c.MakerId,     c.SubjectLevel, c.RangeKind,
                      c.RangeFirst, c.RangeLast,     c.PostState,    0};
    Call(QStringLiteral("PrepareSubjectSummary"), args);
    return DataValue::AsInteger(args[15]);
}

void PrepareSubjectReconciliationRows(const QString &SelfID, const QString &FirstDate, const QString &LastDate)
{
    QVariantList args{SelfID, FirstDate, LastDate};
    Call(QStringLiteral("PrepareSubjectReconciliationRows"), args);
}

int ReconcileEntry(qint64 NegatedSerial, int GroupNo, const QString &TableMarker)
{
    QVariantList args{NegatedSerial, GroupNo, TableMarker, 0};
    Call(QStringLiteral("ReconcileEntry"), args);
    return DataValue::AsInteger(args[3]);
}

int PrepareGraphCompare(const QString &SubjectID)
{
    QVariantList args{SubjectID, 0};
    Call(QStringLiteral("PrepareGraphCompare"), args);
    return DataValue::AsInteger(args[1]);
}

int PrepareAuxPrintData(const QString &Mode, const QString &OperatorId, const QString &SubjectId)
{
    QVariantList args{Mode, OperatorId, SubjectId, 0};
    Call(QStringLiteral("PrepareAuxPrintData"), args);
    return DataValue::AsInteger(args[3]);
}

std::unique_ptr<TClientDataSet> OpenAuxPrintData(const QString &Mode, const QString &SubjectId)
{
    int result = -1;
    // An exception from the preparation is shown in a message box and gives nullptr, as does a
    // result that CheckResultCode refuses. The caller owns any set that is opened.
    try {
        result = PrepareAuxPrintData(Mode, DataModule1->GetOperatorID(), SubjectId);
    } catch (const std::exception &e) {
        ShowMessageForm(QStringLiteral("提示信息"), QString::fromUtf8(e.what()), QStringLiteral("myok"), QString(), QString());
        return nullptr;
    }
    if (!CheckResultCode(result))
        return nullptr;
    auto rows = std::make_unique<TClientDataSet>();
    rows->ProviderName = QStringLiteral("MemoProvider");
    rows->RemoteServer = DataModule1->ComConnect;
    rows->Open();
    return rows;
}

int PrepareAuxPrintRows(QChar Mode, const TAtypePrintRecord &Record)
{
    // Only mode 'W' sends the record's flags and page counts. Any other mode sends "FALSE" for all
    // six flags and 0 for both counts, so mode 'R' with every flag set still sends FALSE.
    const bool write = Mode == u'W';
    const auto flag = [write](bool on) { return write && on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
    QVariantList args{QString(Mode),
                      Record.SelfID,
                      flag(Record.PRINTNEXTPAGE),
                      flag(Record.PRINTNEXTTOTAL),
                      flag(Record.PRINTBEFOREPAGE),
                      flag(Record.PRINTBEFORETOTAL),
                      flag(Record.PRINTMONTHNEWPAGE),
                      flag(Record.PRINTALLYEAR),
                      write ? Record.PRINTPAGEROWCOUNT : 0,
                      write ? Record.PRINTPAGECOUNT : 0,
                      0};
    Call(QStringLiteral("PrepareAuxPrintRows"), args);
    // There are eleven values, so the output slot is args[10].
    return DataValue::AsInteger(args[10]);
}
