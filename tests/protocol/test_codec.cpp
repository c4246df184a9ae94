/*
 * Checks the wire codec by encoding values, requests and answers to CBOR bodies, decoding them
 * again and comparing the result with what went in. Frames wrap those bodies in a 4-byte
 * big-endian length. FrameReader takes the length off again while rebuilding a byte stream that
 * was cut at arbitrary points. The operation table is also checked for names that share a number.
 * Hand-built CBOR, written with QCborStreamWriter or as raw hex, checks two things: malformed
 * bodies raise WireError, and legal forms that other encoders produce are read.
 */
#include "Cbor.h"
#include "Frame.h"
#include "Messages.h"
#include "Operations.h"

#include <QCborStreamWriter>
#include <QDateTime>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace wire;

namespace {

// Encodes and then decodes an answer, so a test sees exactly what a reader on the other side would
// rebuild.
Answer roundTrip(const Answer &a)
{
    return decodeAnswer(encodeAnswer(a));
}

// Builds an operation request with a fixed id, name and number and leaves call unset.
// RequestRoundTrip expects the decoded request to come back as Call::Operation anyway.
Request requestOf(const QVariantList &args, const QList<int> &byRef = {})
{
    Request q;
    q.id = 7;
    q.operation = QStringLiteral("OpenQuery");
    // 5011 is the number the table gives OpenQuery (see NamesAndNumbersBelongTogether), so the
    // name and number agree.
    q.number = 5011;
    q.args = args;
    q.byRef = byRef;
    return q;
}

} // namespace

TEST(WireValues, RoundTripKeepsKindAndValue)
{
    // The millisecond part makes the round trip keep sub-second precision.
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 15, 250));
    // Covers null, both booleans, zero, -1, the two extreme 64-bit integers, a tiny negative
    // double, an empty and a non-ASCII string, a date-time, a byte array with non-text bytes, and
    // a list nested two deep.
    const QVariantList values = {
        QVariant(),
        true,
        false,
        qint64(0),
        qint64(-1),
        std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min(),
        1234.5678,
        -0.00001,
        QString(),
        QStringLiteral("库存现金 'x'"),
        when,
        QByteArray("\x00\xff\x10", 3),
        QVariantList{qint64(1), QStringLiteral("a"), QVariantList{QVariant(), 2.5}},
    };
    Request q = requestOf(values);
    const Request back = decodeRequest(encodeRequest(q));
    // ASSERT stops the test on a count mismatch, because the loop below indexes back.args by the
    // sent positions.
    ASSERT_EQ(back.args.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        // Each value must come back with the type id it was sent with, so a bool or qint64 neither
        // widens nor narrows on the way.
        EXPECT_EQ(back.args[i].typeId(), values[i].typeId() == QMetaType::Bool ? QMetaType::Bool
                                         : values[i].typeId() == QMetaType::LongLong ? QMetaType::LongLong
                                                                                    : values[i].typeId());
        EXPECT_EQ(back.args[i], values[i]);
    }
    // Index 11 is the date-time in the list; comparing as QDateTime checks the instant itself,
    // down to its 250 ms.
    EXPECT_EQ(back.args[11].toDateTime(), when);
}

TEST(WireValues, PlainIntsAndDatesAreSentInTheirWireForm)
{
    // A plain int and a QDate are not wire kinds. The int is expected back as qint64, and the date
    // as ISO year-month-day text rather than a QDate.
    const Request back = decodeRequest(encodeRequest(requestOf({42, QDate(2026, 1, 5)})));
    EXPECT_EQ(back.args[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.args[0].toInt(), 42);
    EXPECT_EQ(back.args[1], QVariant(QStringLiteral("2026-01-05")));
}

TEST(WireValues, InvalidDatesTravelAsNull)
{
    // Nested too: a frame with a null where the date stood is well-formed for any reader.
    const QVariantList values = {QDateTime(), QDate(), QVariantList{QDateTime(), qint64(1)}};
    Request q = requestOf(values);
    const Request back = decodeRequest(encodeRequest(q));
    ASSERT_EQ(back.args.size(), 3);
    EXPECT_FALSE(back.args[0].isValid());
    EXPECT_FALSE(back.args[1].isValid());
    // The nested invalid date becomes a null inside the list, while the integer beside it is
    // unchanged.
    EXPECT_EQ(back.args[2], (QVariant(QVariantList{QVariant(), qint64(1)})));

    Answer a;
    // refs maps argument positions to values. An invalid date under key 0 must keep its key and
    // come back as an invalid QVariant.
    a.refs = {{0, QDateTime()}};
    const Answer answer = roundTrip(a);
    ASSERT_TRUE(answer.refs.contains(0));
    EXPECT_FALSE(answer.refs[0].isValid());
}

TEST(WireMessages, RequestRoundTrip)
{
    Request q;
    q.id = 99;
    q.call = Call::Execute;
    q.provider = QStringLiteral("DataSetProvider");
    q.ownerData = QVariantList{QStringLiteral("TQueryDataSet"), QStringLiteral("AAAABDT")};
    // Each parameter carries a name, field type, direction and value; one of each direction used
    // here is sent, so all three must survive.
    q.params = {{QStringLiteral("@RETURN_VALUE"), FieldType::Integer, ParamDirection::Result, qint64(0)},
                {QStringLiteral("@szOperatorID"), FieldType::Text, ParamDirection::Input, QStringLiteral("00000")},
                {QStringLiteral("@amount"), FieldType::Float, ParamDirection::InputOutput, 1.25}};
    q.count = 10;
    const Request back = decodeRequest(encodeRequest(q));
    EXPECT_EQ(back.id, 99u);
    EXPECT_EQ(back.call, Call::Execute);
    EXPECT_EQ(back.provider, q.provider);
    EXPECT_EQ(back.ownerData, q.ownerData);
    EXPECT_EQ(back.params, q.params);
    EXPECT_EQ(back.count, 10);
    // requestFrame must give the same bytes as framing the encoded body, so either path puts
    // identical bytes on the socket.
    EXPECT_EQ(requestFrame(q), frame(encodeRequest(q)));

    // requestOf sets no call, yet the decoded request must be an Operation call and keep its name,
    // number and by-reference index 1.
    const Request op = decodeRequest(encodeRequest(requestOf({QStringLiteral("select 1"), 0}, {1})));
    EXPECT_EQ(op.call, Call::Operation);
    EXPECT_EQ(op.operation, QStringLiteral("OpenQuery"));
    EXPECT_EQ(op.number, 5011);
    EXPECT_EQ(op.byRef, QList<int>{1});

    // A request with only call and provider set must still decode with its call kind.
    Request close;
    close.call = Call::CloseRows;
    close.provider = QStringLiteral("QueryProvider");
    EXPECT_EQ(decodeRequest(encodeRequest(close)).call, Call::CloseRows);
}

TEST(WireMessages, AnswerRoundTripWithPacket)
{
    Answer a;
    a.id = 3;
    // The ref keys 1 and 3 leave a gap, so the keys themselves must travel, not just their order.
    a.refs = {{1, qint64(-2)}, {3, QStringLiteral("out")}};
    a.result = qint64(1);
    DataPacket p;
    p.fields = {{QStringLiteral("ID"), FieldType::Integer, 0},
                {QStringLiteral("DBCaption"), FieldType::Text, 60},
                {QStringLiteral("Amount"), FieldType::Float, 0}};
    // The second row is null except for its ID, so null cells inside a packet must survive too.
    p.rows = {{qint64(1), QStringLiteral("演示账套"), 10.5}, {qint64(2), QVariant(), QVariant()}};
    a.packet = p;
    a.params = {{QStringLiteral("@RETURN_VALUE"), FieldType::Integer, ParamDirection::Result, qint64(0)}};
    a.resumeTicket = QStringLiteral("q0-_Ticket");
    a.more = true;
    const Answer back = roundTrip(a);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.id, 3u);
    EXPECT_EQ(back.refs, a.refs);
    EXPECT_EQ(back.result, a.result);
    ASSERT_TRUE(back.packet.has_value());
    EXPECT_EQ(*back.packet, p);
    EXPECT_EQ(back.params, a.params);
    EXPECT_EQ(back.resumeTicket, a.resumeTicket);
    EXPECT_TRUE(back.more);
    // The same framing check as for requests, here for answers.
    EXPECT_EQ(answerFrame(a), frame(encodeAnswer(a)));

    Answer empty;
    // A packet with one field and no rows must decode to an empty row list, and more stays false
    // when it was never set.
    empty.packet = DataPacket{{{QStringLiteral("x"), FieldType::Text, 0}}, {}, {}};
    EXPECT_EQ(roundTrip(empty).packet->rows.size(), 0);
    EXPECT_FALSE(roundTrip(empty).more);
}

TEST(WireMessages, RowsSentInTheirWireFormReadBackAsValues)
{
    // A packet may hold rows as values or as already-encoded CBOR in encodedRows. The decoder must
    // return them all as one list of values.
    DataPacket values;
    values.fields = {{QStringLiteral("ID"), FieldType::Integer, 0}, {QStringLiteral("Name"), FieldType::Text, 0},
                     {QStringLiteral("Amount"), FieldType::Float, 0}};
    values.rows = {{qint64(1), QStringLiteral("演示账套"), 10.5}, {qint64(2), QVariant(), -0.25},
                   {qint64(3), QStringLiteral("x"), QVariant()}};
    DataPacket mixed;
    mixed.fields = values.fields;
    mixed.rows = {values.rows[0]};
    // The writer appends straight into encodedRows. Each row is an array header sized to its
    // cells, then one writeValue per cell, and encodedCount counts the rows those bytes hold.
    CborWriter w(mixed.encodedRows);
    for (const QVariantList &row : values.rows.mid(1)) {
        w.array(row.size());
        for (const QVariant &v : row)
            writeValue(w, v);
        ++mixed.encodedCount;
    }
    Answer a;
    a.id = 4;
    a.packet = mixed;
    // Equality with values requires the pre-encoded rows to follow the plain row, in order, and to
    // decode to the same kinds.
    EXPECT_EQ(*roundTrip(a).packet, values);
}

TEST(WireMessages, TheHeadOfAnAnswerTellsWhetherMoreRowsFollow)
{
    Answer a;
    a.id = 300;
    a.refs = {{1, qint64(0)}};
    a.packet = DataPacket{{{QStringLiteral("x"), FieldType::Text, 0}}, {{QStringLiteral("y")}}, {}};
    // answerPromisesMore reads only the head of an encoded body. It must say false until more is
    // set, false for an error answer, and false rather than throw on an empty or cut-off body.
    EXPECT_FALSE(answerPromisesMore(encodeAnswer(a)));
    a.more = true;
    EXPECT_TRUE(answerPromisesMore(encodeAnswer(a)));
    Answer failed;
    failed.id = 300;
    failed.error = QStringLiteral("失败");
    EXPECT_FALSE(answerPromisesMore(encodeAnswer(failed)));
    EXPECT_FALSE(answerPromisesMore(QByteArray()));
    EXPECT_FALSE(answerPromisesMore(QByteArray("\xbf\x62id", 4)));   // cut off after the first key
}

TEST(WireMessages, ErrorAnswerCarriesOnlyTheText)
{
    Answer a;
    a.id = 5;
    a.error = QStringLiteral("未知的操作");
    a.result = 1;   // dropped: an error answer carries nothing else
    // The ticket is expected to be dropped too, so a failed answer never hands back a resume
    // ticket.
    a.resumeTicket = QStringLiteral("secret");
    const Answer back = roundTrip(a);
    EXPECT_FALSE(back.ok());
    EXPECT_EQ(back.error, a.error);
    EXPECT_FALSE(back.result.isValid());
    EXPECT_TRUE(back.resumeTicket.isEmpty());
}

TEST(WireOperations, NamesAndNumbersBelongTogether)
{
    EXPECT_EQ(operationNumber(QStringLiteral("OpenQuery")), 5011);
    EXPECT_EQ(operationNumber(QStringLiteral("ExecSql")), 5012);
    EXPECT_EQ(operationNumber(QStringLiteral("OpenProductSession")), 5001);
    EXPECT_EQ(operationNumber(QStringLiteral("PrepareCashFlowAssignment")), 5033);
    // Two names map to 5033, the one shared number the loop below allows.
    EXPECT_EQ(operationNumber(QStringLiteral("PrepareVoucherCashFlow")), 5033);
    EXPECT_TRUE(isOperation(QStringLiteral("OpenQuery"), 5011));
    EXPECT_FALSE(isOperation(QStringLiteral("OpenQuery"), 5012));
    // An unknown name matches no number, not even zero.
    EXPECT_FALSE(isOperation(QStringLiteral("NoSuchThing"), 0));
    // No number is given to two different operations, except the one operation with two names.
    QHash<int, QString> seen;
    for (const OperationInfo &op : operations()) {
        const QString name = QString::fromLatin1(op.name);
        // A number seen before counts as a duplicate unless it is 5033; seen keeps the last name
        // so the failure message can show it.
        if (seen.contains(op.number) && op.number != 5033)
            ADD_FAILURE() << op.number << " used by " << seen[op.number].toStdString() << " and " << op.name;
        seen.insert(op.number, name);
    }
}

TEST(WireFrames, ReaderReassemblesSplitAndJoinedFrames)
{
    // The 70000-byte body needs more than 16 bits of length, and the empty third frame is a bare
    // header. The stream totals 9 + 70004 + 4 = 70017 bytes.
    const QByteArray a = frame("first"), b = frame(QByteArray(70000, 'x')), c = frame("");
    const QByteArray stream = a + b + c;
    FrameReader reader(kMaxRequestSize);
    QList<QByteArray> bodies;
    // The 777-byte slices split headers and bodies across appends, and one append can end a frame
    // and start the next. The inner loop drains every frame an append completes.
    for (qsizetype i = 0; i < stream.size(); i += 777) {
        reader.append(stream.mid(i, 777));
        while (auto body = reader.next())
            bodies.append(*body);
    }
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[0], QByteArray("first"));
    EXPECT_EQ(bodies[1].size(), 70000);
    EXPECT_TRUE(bodies[2].isEmpty());
    // Nothing may stay buffered once the last frame is taken.
    EXPECT_EQ(reader.buffered(), 0);
}

TEST(WireFrames, OversizedLengthIsRefusedBeforeTheBodyArrives)
{
    QByteArray header(4, '\0');
    // A header one above the limit, with no body at all, must make next() throw. An oversized
    // frame is therefore refused before its bytes are awaited.
    qToBigEndian<quint32>(kMaxRequestSize + 1, header.data());
    FrameReader reader(kMaxRequestSize);
    reader.append(header);
    EXPECT_THROW(reader.next(), WireError);

    qToBigEndian<quint32>(kMaxRequestSize, header.data());
    // A fresh reader is used because the first has already failed; a length exactly at the limit
    // is allowed.
    FrameReader atLimit(kMaxRequestSize);
    atLimit.append(header);
    EXPECT_FALSE(atLimit.next().has_value());   // waits for the body
}

TEST(WireMessages, MalformedBodiesRaiseWireError)
{
    // Builds a CBOR body with QCborStreamWriter and returns its bytes.
    auto cbor = [](auto fill) {
        QByteArray out;
        QCborStreamWriter w(&out);
        fill(w);
        return out;
    };
    const QByteArray good = encodeRequest(requestOf({1}));
    // A valid request except that args nests 40 single-element arrays, so depth is its only fault.
    QByteArray deep = cbor([](QCborStreamWriter &w) {
        w.startMap(3);
        w.append(QLatin1String("call"));
        w.append(QLatin1String("op"));
        w.append(QLatin1String("id"));
        w.append(1);
        w.append(QLatin1String("args"));
        for (int i = 0; i < 40; ++i)
            w.startArray(1);
        w.append(1);
        for (int i = 0; i < 40; ++i)
            w.endArray();
        w.endMap();
    });
    // A request whose "args" value is the given raw bytes.
    auto withArgs = [&cbor](const QByteArray &raw) {
        // The map is declared with two entries and never closed. A definite-length CBOR map needs
        // no end marker, so the appended raw bytes become the value of args.
        return cbor([](QCborStreamWriter &w) {
                   w.startMap(2);
                   w.append(QLatin1String("call"));
                   w.append(QLatin1String("op"));
                   w.append(QLatin1String("args"));
               })
            + raw;
    };
    // Every body below must raise WireError and never yield a partial Request. The cases claim
    // huge lengths, stop mid-item, use reserved or unknown codes, break structure, or contradict
    // the request's own fields.
    const struct {
        const char *what;
        QByteArray body;
    } cases[] = {
        {"array claiming 2^64-1 elements", withArgs(QByteArray::fromHex("9bffffffffffffffff"))},
        {"text claiming 2^40 bytes", withArgs(QByteArray::fromHex("817b0000010000000000") + "abc")},
        {"integer cut short", withArgs(QByteArray::fromHex("811b0000"))},
        {"break outside an indefinite container", withArgs(QByteArray::fromHex("81ff"))},
        {"reserved length", withArgs(QByteArray::fromHex("811c"))},
        {"unknown tag", withArgs(QByteArray::fromHex("81c16161"))},
        {"empty", QByteArray()},
        {"garbage", QByteArray("\xff\xfe\x01garbage", 10)},
        {"truncated", good.left(good.size() - 3)},
        {"trailing bytes", good + QByteArray("\x01", 1)},
        {"not a map", cbor([](QCborStreamWriter &w) { w.append(5); })},
        {"no call", cbor([](QCborStreamWriter &w) { w.startMap(0); w.endMap(); })},
        {"unknown call", cbor([](QCborStreamWriter &w) {
             w.startMap(1); w.append(QLatin1String("call")); w.append(QLatin1String("AS_Nothing")); w.endMap(); })},
        {"id as text", cbor([](QCborStreamWriter &w) {
             w.startMap(2); w.append(QLatin1String("call")); w.append(QLatin1String("op"));
             w.append(QLatin1String("id")); w.append(QLatin1String("7")); w.endMap(); })},
        {"args not an array", cbor([](QCborStreamWriter &w) {
             w.startMap(2); w.append(QLatin1String("call")); w.append(QLatin1String("op"));
             w.append(QLatin1String("args")); w.append(QLatin1String("x")); w.endMap(); })},
        {"map as a value", cbor([](QCborStreamWriter &w) {
             w.startMap(2); w.append(QLatin1String("call")); w.append(QLatin1String("op"));
             w.append(QLatin1String("args")); w.startArray(1); w.startMap(0); w.endMap(); w.endArray(); w.endMap(); })},
        {"byref past the args", encodeRequest(requestOf({1}, {3}))},
        {"deep nesting", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(decodeRequest(c.body), WireError);
    }
}

TEST(WireMessages, PacketRowsMustMatchTheFields)
{
    // Builds an answer whose packet declares two integer fields, a and b, and holds one row of
    // cellsInRow integers.
    auto packetAnswer = [](int cellsInRow) {
        QByteArray out;
        QCborStreamWriter w(&out);
        w.startMap(2);
        w.append(QLatin1String("id"));
        w.append(1);
        w.append(QLatin1String("packet"));
        w.startMap(2);
        w.append(QLatin1String("fields"));
        w.startArray(2);
        for (const char *name : {"a", "b"}) {
            w.startArray(3);
            w.append(QLatin1String(name));
            w.append(QLatin1String("integer"));
            w.append(0);
            w.endArray();
        }
        w.endArray();
        w.append(QLatin1String("rows"));
        w.startArray(1);
        w.startArray(cellsInRow);
        for (int i = 0; i < cellsInRow; ++i)
            w.append(i);
        w.endArray();
        w.endArray();
        w.endMap();
        w.endMap();
        return out;
    };
    // Only a row with exactly as many cells as fields decodes; one cell fewer or one more is
    // refused.
    EXPECT_EQ(decodeAnswer(packetAnswer(2)).packet->rows.size(), 1);
    EXPECT_THROW(decodeAnswer(packetAnswer(1)), WireError);
    EXPECT_THROW(decodeAnswer(packetAnswer(3)), WireError);
}

TEST(WireMessages, ReadsWhatOtherEncodersWrite)
{
    // Indefinite lengths, half and single floats, a date-time without fraction or with
    // another offset: all legal CBOR that a client in another language may send.
    QByteArray body;
    {
        QCborStreamWriter w(&body);
        // startMap and startArray without a count write indefinite-length containers, which the
        // decoder must accept.
        w.startMap();
        w.append(QLatin1String("call"));
        w.append(QLatin1String("op"));
        w.append(QLatin1String("id"));
        // The id is written as an unsigned integer and must still be taken as request id 12.
        w.append(quint64(12));
        w.append(QLatin1String("args"));
        w.startArray();
        w.append(qfloat16(1.5));
        w.append(0.25f);
        w.append(QCborKnownTags::DateTimeString);
        w.append(QLatin1String("2026-12-14T01:30:00Z"));
        w.append(QCborKnownTags::DateTimeString);
        w.append(QLatin1String("2026-12-14T09:30:00.5+08:00"));
        // CBOR undefined must read as an invalid QVariant, the same as null.
        w.append(QCborSimpleType::Undefined);
        w.endArray();
        w.append(QLatin1String("extra"));   // unknown keys are skipped
        // The unknown key's value is a map with an integer key. It is skipped whole, even though a
        // map used as an argument value is refused.
        w.startMap(1);
        w.append(1);
        w.startArray(0);
        w.endArray();
        w.endMap();
        w.endMap();
    }
    const Request q = decodeRequest(body);
    EXPECT_EQ(q.id, 12u);
    ASSERT_EQ(q.args.size(), 5);
    EXPECT_DOUBLE_EQ(q.args[0].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(q.args[1].toDouble(), 0.25);
    EXPECT_EQ(q.args[2].toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(1, 30), Qt::UTC));
    // 09:30:00.5 at +08:00 is 01:30:00.5 UTC, so the offset must be applied and the fraction kept.
    EXPECT_EQ(q.args[3].toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(1, 30, 0, 500), Qt::UTC));
    EXPECT_FALSE(q.args[4].isValid());

    // Text in indefinite-length chunks.
    const QByteArray chunked = QByteArray::fromHex("a2") + QByteArray::fromHex("6463616c6c") + QByteArray::fromHex("626f70")
        + QByteArray::fromHex("6461726773") + QByteArray::fromHex("817f63e5ba9363e5ad98ff");
    // The text chunks must be joined into one string value.
    const Request q2 = decodeRequest(chunked);
    ASSERT_EQ(q2.args.size(), 1);
    EXPECT_EQ(q2.args[0], QVariant(QStringLiteral("库存")));
    // Keys and the call's name in chunks too: {"ca"+"ll": "AS_Get"+"Params", "provider": "P"}.
    const QByteArray chunkedKeys = QByteArray::fromHex("a2") + QByteArray::fromHex("7f626361626c6cff")
        + QByteArray::fromHex("7f6641535f47657466506172616d73ff") + QByteArray::fromHex("6870726f7669646572")
        + QByteArray::fromHex("6150");
    const Request q3 = decodeRequest(chunkedKeys);
    // Chunked keys and a chunked call name must match just as plain ones do.
    EXPECT_EQ(q3.call, Call::GetParams);
    EXPECT_EQ(q3.provider, QStringLiteral("P"));
    // A name of no call, in letters past ASCII: {"call": "ö"}.
    EXPECT_THROW(decodeRequest(QByteArray::fromHex("a16463616c6c62c3b6")), WireError);
}
