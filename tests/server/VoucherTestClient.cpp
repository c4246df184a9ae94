/*
 * Saves a voucher the way a client does. SaveVoucherHead stages a voucher and yields its id, a
 * DataSetProvider Execute request for each line carries that id, and a closing call either
 * finishes the staged voucher or, given a replace id, swaps it in for a stored one. saveVoucher
 * sends these requests one at a time and stops at the first negative code. saveVoucherPipelined
 * sends the same requests in a single callAll batch that names the head by 0. The other methods
 * wrap single operations for state changes, deletion and voucher numbering, and demoVoucherClient
 * performs the login steps those calls expect, in order.
 */
#include "VoucherTestClient.h"

namespace {

// The keys are the line procedure's parameter names, and lineRequest copies only those that appear
// in the fetched parameter list.
QVariantMap lineValues(qint64 id, const QString &date, const TestLine &line)
{
    return {{QStringLiteral("@BillID"), id},           {QStringLiteral("@date"), date},
            {QStringLiteral("@AccountID"), line.subject},    {QStringLiteral("@ClientID"), line.client},
            {QStringLiteral("@PersonID"), line.person},      {QStringLiteral("@projectid"), line.dept},
            {QStringLiteral("@debittotal"), line.debit},     {QStringLiteral("@lendtotal"), line.credit},
            {QStringLiteral("@Quantity"), line.quantity},    {QStringLiteral("@comment"), line.comment},
            {QStringLiteral("@SettleID"), line.settle},       {QStringLiteral("@CustomItem1"), line.custom1},
            {QStringLiteral("@DebitForeignTotal"), line.debitForeign},
            {QStringLiteral("@LendForeignTotal"), line.creditForeign}};
}

} // namespace

wire::Request VoucherTestClient::headRequest(const QString &date, qint64 type, qint64 number) const
{
    // These are the positional arguments of SaveVoucherHead. Only the date, headSummary, type and
    // number vary between calls.
    return wire::operationRequest(QStringLiteral("SaveVoucherHead"),
                                  {0, date, 0, 0, 1000, headSummary, type, number, QStringLiteral("F"), QStringLiteral("F"),
                                   0, QString(), QString(), QStringLiteral("00000"), 3, 1, QVariant(), QVariant()});
}

wire::Request VoucherTestClient::lineRequest(qint64 id, const QString &date, const TestLine &line)
{
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABFN"));
    // The parameter list is fetched from the server once and reused for every later line. An empty
    // result would be fetched again on the next call.
    if (m_lineParams.isEmpty())
        m_lineParams = getParams(QStringLiteral("DataSetProvider"), owner);
    wire::Request request;
    request.call = wire::Call::Execute;
    request.provider = QStringLiteral("DataSetProvider");
    request.ownerData = owner;
    request.params = m_lineParams;
    const QVariantMap values = lineValues(id, date, line);
    // Parameters without an entry in lineValues keep the value the server listed.
    for (wire::Param &p : request.params)
        if (values.contains(p.name))
            p.value = values.value(p.name);
    return request;
}

wire::Request VoucherTestClient::finishRequest(qint64 id)
{
    return wire::operationRequest(QStringLiteral("FinishVoucher"), {id, 0, 0, QString()});
}

QList<wire::Reply> VoucherTestClient::saveVoucherPipelined(const QString &date, const QList<TestLine> &lines, qint64 type)
{
    // Nothing waits between requests here, so every line and the finish carry id 0. The replies
    // come back in the batch's order: head, each line, finish.
    QList<wire::Request> batch{headRequest(date, type)};
    for (const TestLine &line : lines)
        batch << lineRequest(0, date, line);
    batch << finishRequest(0);
    return callAll(batch);
}

SaveResult VoucherTestClient::saveVoucher(const QString &date, const QList<TestLine> &lines, qint64 type, qint64 number,
                                          qint64 replaceId)
{
    SaveResult saved;
    saved.id = call(headRequest(date, type, number)).result.toLongLong();
    // A head id of zero or below ends the save at once, with that value kept as the result, so no
    // line is sent.
    if (saved.id <= 0) {
        saved.result = int(saved.id);
        return saved;
    }
    for (const TestLine &line : lines) {
        const QList<wire::Param> params = call(lineRequest(saved.id, date, line)).params;
        const int code = paramValue(params, QStringLiteral("@RETURN_VALUE")).toInt();
        // The first line with a negative return value stops the save before beforeClose and before
        // the closing call.
        if (code < 0) {
            saved.result = code;
            return saved;
        }
    }
    if (beforeClose)
        beforeClose(saved.id);
    // When replaceId is above zero, the closing call is DeleteVoucher naming both the stored
    // voucher and the new staged one. Otherwise FinishVoucher closes the staged id.
    const wire::OperationCall closed =
        replaceId > 0 ? invoke(QStringLiteral("DeleteVoucher"), {{"StoredID", replaceId}, {"NewID", saved.id}})
                      : invoke(QStringLiteral("FinishVoucher"), {{"BillID", saved.id}});
    saved.result = closed.result().toInt();
    saved.message = closed.value("Message").toString();
    return saved;
}

int VoucherTestClient::setState(const QString &mode, qint64 id)
{
    const wire::OperationCall answered = invoke(QStringLiteral("SetVoucherState"), {{"Mode", mode},
                                                                                    {"BillID", id},
                                                                                    {"FirstDate", QString()},
                                                                                    {"LastDate", QString()},
                                                                                    {"OperatorID", QStringLiteral("00000")},
                                                                                    {"Flag", QString()}});
    return answered.value("Result").toInt();
}

SaveResult VoucherTestClient::deleteVoucher(qint64 id)
{
    const wire::OperationCall deleted = invoke(QStringLiteral("DeleteVoucher"), {{"StoredID", id}});
    // The aggregate follows SaveResult's field order: result, message, then the id that was asked
    // for.
    return {deleted.result().toInt(), deleted.value("Message").toString(), id};
}

QString VoucherTestClient::nextNumber(const QString &date, qint64 type)
{
    // Mode 2 asks for the next number at the date, and the answer is read as text.
    const wire::OperationCall call = invoke(QStringLiteral("GetNextVoucherNumber"), {{"Mode", 2},
                                                                                     {"KindCode", 1000},
                                                                                     {"DateOrID", date},
                                                                                     {"Key", QString()},
                                                                                     {"CountType", type}});
    return call.value("Answer").toString();
}

bool VoucherTestClient::numberTaken(int period, qint64 number, qint64 type, qint64 exceptId)
{
    // Mode 1 checks a single number. Period 3 and number 17 are sent as the key "03-17", with
    // exceptId in place of the date.
    const wire::OperationCall answered = invoke(QStringLiteral("GetNextVoucherNumber"), {{"Mode", 1},
                                                                                         {"KindCode", 1000},
                                                                                         {"DateOrID", exceptId},
                                                                                         {"Key", QStringLiteral("%1-%2").arg(period, 2, 10, QLatin1Char('0')).arg(number)},
                                                                                         {"CountType", type}});
    return answered.value("Answer").toString() == QLatin1String("yes");
}

std::unique_ptr<VoucherTestClient> demoVoucherClient(const ServerProcess &server, const QString &operatorId)
{
    auto c = std::make_unique<VoucherTestClient>();
    // EXPECT is used rather than ASSERT, so a failed step is recorded and the client is still
    // returned for the caller to use.
    EXPECT_TRUE(c->connectTo(server));
    EXPECT_EQ(c->openProductSession(), 0);
    EXPECT_EQ(c->openAccountSet(QStringLiteral("Demo")), 0);
    EXPECT_EQ(c->checkPassword(operatorId, QString()), 0);
    return c;
}
