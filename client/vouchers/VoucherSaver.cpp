/*
 * Carries a voucher document to and from the server. Load asks the server to prepare the head and
 * then the lines, and reads each from the voucher provider into the document. Stage sends the
 * head, one line-procedure request per line with a subject, and an optional closing call in one
 * batch; it answers the staged id, or -1. Save and SaveDraft build on Stage. Save then finishes
 * the voucher, or for a stored one deletes it in favour of the staged copy, and moves the document
 * onto the saved voucher.
 */
#include "VoucherSaver.h"

#include "AccountingPeriods.h"
#include "DataFields.h"
#include "NumberRoutines.h"
#include "QueryDataSet.h"
#include "ServerProcedures.h"
#include "SharedLookups.h"
#include "SocketConnection.h"
#include "VoucherCustomItems.h"
#include "uDataModule1.h"

#include <QApplication>

namespace {

// The voucher's head or lines as the server prepared them for the voucher provider.
void OpenPrepared(TClientDataSet &ds)
{
    // Only fetches what the server last prepared, so a Prepare… call must come just before it.
    ds.ProviderName = QStringLiteral("VchProvider");
    ds.RemoteServer = DataModule1->ComConnect;
    ds.SetData(ds.DataRequest(QVariant()));
}

// Restores the cursor on every return path, the early returns too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QVariant TypedCustomItem(int item, const QString &value)
{
    switch (customItemKind(item)) {
    case CustomItemKind::Decimal:
        return TextToFloatOrZero(value);
    case CustomItemKind::Integer:
        return StrToIntLead(value);
    case CustomItemKind::Text:
        break;
    }
    return value;
}

} // namespace

TVoucherSaver::TVoucherSaver() = default;
TVoucherSaver::~TVoucherSaver() = default;

bool TVoucherSaver::Load(TVoucherDocument &Doc, int BillID, QChar State)
{
    // Reset keeps the kind and clears everything else; BillID and State are set after it, or Reset
    // would overwrite them.
    Doc.Reset(Doc.Head.KindCode, QString());
    Doc.Head.BillID = BillID;
    Doc.Head.State = State;
    TClientDataSet head;
    DataModule1->GetAppServer().PrepareVoucherHead(BillID);
    OpenPrepared(head);
    // A missing head answers false, with the lines left empty by Reset.
    if (head.IsEmpty())
        return false;
    const auto text = [](TClientDataSet &ds, const char *name) { return ds.FieldByName(QLatin1String(name)).AsString(); };
    const auto integer = [](TClientDataSet &ds, const char *name) {
        return ds.FieldByName(QLatin1String(name)).AsInteger();
    };
    TVoucherHead &h = Doc.Head;
    // Only Draft 2 is a finished voucher; every other value marks a draft.
    h.Unfinished = integer(head, "Draft") != 2;
    h.CashFlowLock = integer(head, "CASHFLOWLOCK");
    h.Abolish = text(head, "Abolish");
    h.OldAbolish = text(head, "OldAbolish");
    h.HeadKind = integer(head, "VCHTYPE");
    h.Maker = text(head, "AuditingMan");
    h.Auditor = text(head, "CHECKE");
    h.Cashier = text(head, "CASHERID");
    h.Poster = text(head, "ACCOUNTE");
    h.ErrorMarker = text(head, "CHECKERROR");
    h.Number = integer(head, "VoucherNo");
    h.Attachments = integer(head, "AdjunctCount");
    h.Date = text(head, "DATE");
    h.Remark = text(head, "SUMMARY");
    h.CountType = integer(head, "COUNTTYPE");
    h.OriginVchcode = integer(head, "OriginVchcode");
    // ModeNo 1 is read as 11; any other value, such as 2, stays as it is.
    h.ModeNo = integer(head, "ModeNo") == 1 ? 11 : integer(head, "ModeNo");

    TClientDataSet ds;
    DataModule1->GetAppServer().PrepareVoucherLines(BillID);
    OpenPrepared(ds);
    // n counts only lines with a subject, so rows stay consecutive: server lines A, empty, B
    // become rows 1 and 2.
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto number = [&ds](const char *name) { return ds.FieldByName(QLatin1String(name)).AsCurrency(); };
        const QString account = text(ds, "AccountID");
        if (account.isEmpty())
            continue;
        TVoucherLine &line = Doc.Lines[++n];
        line.AccountID = account;
        // For a stored voucher the debit quantity is used unless it is zero, so DEBITQTY 0 and
        // LENDQTY 5 give 5; other states read Quantity.
        line.Quantity = State == u'D' ? (!number("DEBITQTY").isZero() ? number("DEBITQTY") : number("LENDQTY"))
                                      : number("Quantity");
        line.Price = number("PRICE");
        line.ClientID = text(ds, "ClientID");
        line.DeptID = text(ds, "PROJECTID");
        line.PersonID = text(ds, "PersonID");
        line.DebitTotal = ds.FieldByName(QStringLiteral("DEBITTOTAL")).AsCurrency();
        line.LendTotal = ds.FieldByName(QStringLiteral("LENDTOTAL")).AsCurrency();
        line.QtyUnit = text(ds, "QTYUNIT");
        line.Comment = text(ds, "COMMENT");
        line.ItemsID = text(ds, "ItemsID");
        line.SettleID = text(ds, "SettleID");
        line.JBillNo = text(ds, "JBillNo");
        line.JDate = text(ds, "JDate");
        for (int i = 0; i < kCustomItems; ++i)
            line.CustomItems[i] = ds.FieldByName(QStringLiteral("CustomItem%1").arg(i + 1)).AsString();
        line.ForeignRate = number("ForeignRate");
        if (const QString side = text(ds, "Orientation"); !side.isEmpty())
            line.Orientation = side.at(0);
        // Any value other than "T" becomes "F".
        line.ReadOnlyMark = text(ds, "READONLY") == QLatin1String("T") ? QStringLiteral("T") : QStringLiteral("F");
        line.SubjectText = text(ds, "AFULLNAME");
        line.SubjectCode = text(ds, "AUSERCODE");
        // The detail is shown only for subjects with a business kind, while ClientName always
        // takes the same field.
        line.SubjectDetail = SubjectBusinessKind(account) == u' ' ? QString() : text(ds, "BFULLNAME");
        line.ClientName = text(ds, "BFULLNAME");
        // ISCLIENT 2 labels the unit as a supplier; any other value labels it as a customer.
        line.ClientCaption = integer(ds, "ISCLIENT") == 2 ? QStringLiteral("供应商") : QStringLiteral("客　户");
        line.DeptName = text(ds, "DFULLNAME");
        line.PersonName = text(ds, "EFULLNAME");
        line.ItemName = text(ds, "mFullName");
        if (!line.SettleID.isEmpty() || !line.JBillNo.isEmpty())
            line.TicketText = text(ds, "jFullName") + QStringLiteral(": ") + line.JBillNo;
    }
    return true;
}

bool TVoucherSaver::NumberTaken(const TVoucherDocument &Doc)
{
    // Number 0 means none was typed, so it cannot collide with another voucher.
    if (Doc.Head.Number == 0)
        return false;
    QString taken;
    // The key is the date's period through IntToStr2, then "-", then the number; period 3 and
    // number 15 give IntToStr2(3) + "-15".
    const QString key = IntToStr2(PeriodOfDate(Doc.Head.Date)) + QLatin1Char('-') + QString::number(Doc.Head.Number);
    DataModule1->GetAppServer().GetNextVoucherNumber(1, Doc.Head.KindCode, Doc.Head.BillID, key, Doc.Head.CountType,
                                                     taken);
    return taken == QLatin1String("yes");
}

TQueryDataSet &TVoucherSaver::LineProcedure()
{
    // Created and aimed on first use only; later stages reuse it and reset only its parameters.
    if (!m_lineProcedure) {
        m_lineProcedure = std::make_unique<TQueryDataSet>();
        AimAtVoucherLineStage(*m_lineProcedure);
    }
    return *m_lineProcedure;
}

int TVoucherSaver::Stage(const TVoucherDocument &Doc, const wire::Request *closing, wire::Answer *closed)
{
    const TVoucherHead &h = Doc.Head;
    WaitCursor wait;
    // The head goes first, so replies[0] is its answer and the line replies follow in row order.
    QList<wire::Request> batch{IVornServerAllDisp::SaveVoucherHeadRequest({{"Date", h.Date},
                                                                            {"OriginVchcode", h.OriginVchcode},
                                                                            {"KindCode", h.KindCode},
                                                                            {"Remark", h.Remark},
                                                                            {"CountType", h.CountType},
                                                                            {"Number", h.Number},
                                                                            {"Attachments", h.Attachments}})};
    TQueryDataSet &proc = LineProcedure();
    const auto set = [&proc](const QString &name, const QVariant &value) { proc.Params.ParamByName(name).Value = value; };
    for (int row = 1; row <= Doc.Lines.Count(); ++row) {
        const TVoucherLine &line = Doc.Lines.At(row);
        // Rows without a subject are not sent.
        if (line.AccountID.isEmpty())
            continue;
        // Amounts reach the line procedure with four decimals.
        const QList<std::pair<const char *, QVariant>> params{
            {"@BillID", 0},   // the head sent before it
            {"@date", h.Date},
            {"@period", 0},
            {"@AccountID", line.AccountID},
            {"@ClientID", line.ClientID},
            {"@PersonID", line.PersonID},
            {"@projectid", line.DeptID},
            {"@debittotal", QVariant::fromValue(line.DebitTotal.rescaled(Decimal::kMoneyScale))},
            {"@lendtotal", QVariant::fromValue(line.LendTotal.rescaled(Decimal::kMoneyScale))},
            {"@SumTo", 0},
            {"@Quantity", QVariant::fromValue(line.Quantity)},
            {"@comment", line.Comment},
            {"@Orientation", QString(line.Orientation)},
            {"@vchtype", h.KindCode},
            {"@Abolish", QStringLiteral("F")},
            {"@readonly", line.ReadOnlyMark},
            {"@memo", QString()},
            {"@ItemsID", line.ItemsID},
            {"@SettleID", line.SettleID},
            {"@JBillNo", line.JBillNo},
            {"@JDate", line.JDate},
            {"@DebitForeignTotal", QVariant::fromValue(line.HasForeign ? line.DebitForeignTotal : Decimal())},
            {"@LendForeignTotal", QVariant::fromValue(line.HasForeign ? line.LendForeignTotal : Decimal())},
            {"@ForeignRate", QVariant::fromValue(line.HasForeign ? line.ForeignRate : Decimal())},
        };
        // Every parameter is written for each line, so no value from the previous line remains.
        for (const auto &[name, value] : params)
            set(QLatin1String(name), value);
        for (int n = 1; n <= kCustomItems; ++n)
            set(QStringLiteral("@CustomItem%1").arg(n), TypedCustomItem(n, line.CustomItems[n - 1]));
        // Adds one request per line that is sent.
        batch << proc.ExecuteRequest();
    }
    if (closing)
        batch << *closing;
    // Counts the line requests only; three lines with a closing call make a batch of 5 and lines =
    // 3.
    const qsizetype lines = batch.size() - (closing ? 2 : 1);
    const QList<wire::Reply> replies = DataModule1->GetAppServer().CallAll(batch);
    // Taken in the order sent: the first refusal is the one told, as when each call waited
    // for its answer; the server refuses the calls after it.
    const int newId = IVornServerAllDisp::SaveVoucherHeadResult(replies[0].value());
    // A refused head ends the stage before any line reply is read.
    if (newId < 0)
        return -1;
    // Each line's answer is its first parameter; a negative value refuses the whole stage.
    for (qsizetype i = 1; i <= lines; ++i)
        if (DataValue::AsInteger(replies[i].value().params.value(0).value) < 0)
            return -1;
    // The closing call was sent last, so its answer is the last reply.
    if (closed)
        *closed = replies.back().value();
    return newId;
}

TVoucherSaveResult TVoucherSaver::Save(TVoucherDocument &Doc, const std::function<bool(int StagedID)> &SendSplit)
{
    TVoucherSaveResult result;
    int answer = 0;
    // Stored vouchers, and vouchers with a pending split, take the slower path: stage, send the
    // split, then finish or replace.
    if (Doc.Head.State != u'D' && !Doc.CashFlow.Pending) {
        // A new voucher without a split goes whole in one round trip: head, lines, finish.
        const wire::Request finish = IVornServerAllDisp::FinishVoucherRequest(0);
        wire::Answer finished;
        result.id = Stage(Doc, &finish, &finished);
        // On failure the id stays negative and the outcome is not set.
        if (result.id < 0)
            return result;
        answer = IVornServerAllDisp::FinishVoucherResult(finished, result.Message);
    } else {
        result.id = Stage(Doc);
        if (result.id < 0)
            return result;
        // A split made before the save goes with the voucher: its finish checks and writes both.
        if (Doc.CashFlow.Pending && SendSplit && !SendSplit(result.id)) {
            result.outcome = TVoucherSaveResult::SplitRefused;
            return result;
        }
        WaitCursor wait;
        IVornServerAllDisp server = DataModule1->GetAppServer();
        // A stored voucher is replaced: DeleteVoucher receives the old id and the staged one.
        answer = Doc.Head.State == u'D' ? server.DeleteVoucher(Doc.Head.BillID, result.id, result.Message)
                                        : server.FinishVoucher(result.id, result.Message);
    }
    // The server's reason stays in result.Message.
    if (answer < 0) {
        result.outcome = TVoucherSaveResult::Refused;
        return result;
    }
    // The document follows the voucher it saved: a later save replaces it, never writes a copy.
    Doc.Head.BillID = result.id;
    // State 'D' sends the next save down the replacing path, using the id just stored.
    Doc.Head.State = u'D';
    Doc.Head.Maker = DataModule1->GetOperatorID();
    // Clears Pending, so the split is not sent again.
    Doc.CashFlow = TCashFlowSplit();
    result.outcome = TVoucherSaveResult::Saved;
    return result;
}

TVoucherSaveResult TVoucherSaver::SaveDraft(const TVoucherDocument &Doc, int ReplacedID)
{
    TVoucherSaveResult result;
    // The document is const and keeps its id, so the caller names the draft to replace as
    // ReplacedID.
    const int staged = Stage(Doc);
    if (staged < 0)
        return result;
    WaitCursor wait;
    // 存为草稿's operation (ours alone): the staged voucher kept as a draft.
    result.id = DataModule1->GetAppServer().SaveVoucherDraft(staged, ReplacedID, result.Message);
    // A negative id from the server counts as refused.
    result.outcome = result.id < 0 ? TVoucherSaveResult::Refused : TVoucherSaveResult::Saved;
    return result;
}
