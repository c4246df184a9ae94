/*
 * Encodes Request and Answer messages as CBOR maps and decodes them back, with framed variants
 * that write the 4-byte length header in place. Values pass through writeValueTo and
 * readValueFrom: integers, floats, text, bytes, Booleans, null, lists, RFC 3339 date-times under
 * tag 0 and decimals under tag 4, with other types sent as text. Decoders walk a map key by key,
 * skip unknown keys, and throw WireError on a wrong shape or on bytes left after the message. Data
 * packets are a field list followed by rows, read either as rows of QVariants or straight into
 * PacketColumns.
 */
#include "Messages.h"

#include "Cbor.h"
#include "Decimal.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace wire {

namespace {

// Deeper nesting than any message needs is refused, so garbage cannot exhaust the stack.
constexpr int kMaxDepth = 16;

[[noreturn]] void fail(const QString &what)
{
    throw WireError(what);
}

// RFC 3339 text as this wire writes it ("2026-12-14T09:30:15.250+08:00" or "...Z"),
// read without the general parser, which costs more than the rest of a small answer.
QDateTime parseDateTime(const QString &text)
{
    // Answers false at the first non-digit, which stops the caller's && chain there.
    const auto digits = [&text](int from, int count, int &value) {
        value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = text.at(i);
            if (!c.isDigit())
                return false;
            value = value * 10 + c.digitValue();
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0, oh = 0, om = 0;
    const qsizetype n = text.size();
    // Twenty characters is the shortest fast-path form ("YYYY-MM-DDTHH:MM:SS" plus "Z"). The
    // length is tested first, so every fixed index read here is inside the text.
    bool ok = n >= 20 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') && text[10] == QLatin1Char('T')
        && text[13] == QLatin1Char(':') && text[16] == QLatin1Char(':') && digits(0, 4, y) && digits(5, 2, mo)
        && digits(8, 2, d) && digits(11, 2, h) && digits(14, 2, mi) && digits(17, 2, sec);
    int pos = 19;
    if (ok && pos < n && text[pos] == QLatin1Char('.')) {
        // A fraction takes exactly three digits. With four or more, pos stops short of a zone,
        // neither zone test below matches, and the general parser takes over.
        ok = pos + 4 <= n && digits(pos + 1, 3, ms);
        pos += 4;
    }
    int sign = 0;
    // "Z" must be the last character, and an offset must be exactly "+HH:MM" or "-HH:MM" at the
    // end.
    if (ok && pos + 1 == n && text[pos] == QLatin1Char('Z')) {
        sign = 1;
    } else if (ok && pos + 6 == n && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))
               && text[pos + 3] == QLatin1Char(':') && digits(pos + 1, 2, oh) && digits(pos + 4, 2, om)) {
        sign = text[pos] == QLatin1Char('-') ? -1 : 1;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (ok && sign != 0 && date.isValid() && time.isValid())
        return QDateTime(date, time, Qt::OffsetFromUTC, sign * (oh * 3600 + om * 60));
    // Other RFC 3339 spellings (more fraction digits, no fraction, lower-case letters).
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        fail(QStringLiteral("bad date-time"));
    return dt;
}

QString formatDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int offset = dt.offsetFromUtc();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                                     t.minute(), t.second(), t.msec());
    // A zero offset is written as Z, and others as ±HH:MM (-19800 seconds as "-05:30").
    // Milliseconds always take three digits, so parseDateTime's fast path reads this form back.
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int a = qAbs(offset);
    return text + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, a % 3600 / 60);
}

void writeValueTo(CborWriter &w, const QVariant &value)
{
    // Signed and narrow unsigned integers go through toLongLong. ULong and ULongLong use the
    // unsigned CBOR major, so values above qint64's maximum are not written as negatives.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        w.null();
        return;
    case QMetaType::Bool:
        w.boolean(value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        w.integer(value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        w.unsignedInteger(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        w.real(value.toDouble());
        return;
    case QMetaType::QString:
        w.text(*static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::QByteArray:
        w.bytes(value.toByteArray());
        return;
    case QMetaType::QDateTime: {
        // An invalid date-time has no RFC 3339 form: it is no value.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            w.null();
            return;
        }
        w.tag(0);   // RFC 3339 date-time text
        w.text(formatDateTime(dt));
        return;
    }
    case QMetaType::QDate: {
        // Dates travel as "YYYY-MM-DD" text.
        const QDate d = value.toDate();
        if (!d.isValid()) {
            w.null();
            return;
        }
        // A date carries no tag, so readValueFrom gives it back as a plain QString.
        w.text(d.toString(Qt::ISODate));
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // A QStringList converts through toList, so its strings read back as a list of text
        // values.
        const QVariantList list = value.toList();
        w.array(list.size());
        for (const QVariant &v : list)
            writeValueTo(w, v);
        return;
    }
    default:
        // Decimal has no fixed type id to switch on, so it is recognised here. Example: 12.50 at
        // scale 2 is written as tag 4 followed by [-2, 1250].
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            // RFC 8949 decimal fraction: tag 4, [exponent, mantissa]
            const Decimal d = value.value<Decimal>();
            w.tag(4);
            w.array(2);
            w.integer(-d.scale());
            w.integer(d.units());
            return;
        }
        // Any other type falls back to its text form and reads back as a QString.
        w.text(value.toString());
        return;
    }
}

Decimal readDecimal(CborReader &r)
{
    // Exactly two integers are accepted; a missing or third element fails. The exponent must lie
    // between -18 and 0, so [-2, 1250] gives 12.50 at scale 2, and a positive exponent is refused
    // rather than scaled.
    qsizetype left = r.readArray();
    qint64 parts[2] = {0, 0};
    for (qint64 &part : parts) {
        if (!r.next(left) || (r.peekMajor() != CborReader::UnsignedInt && r.peekMajor() != CborReader::NegativeInt))
            fail(QStringLiteral("a decimal is [exponent, mantissa]"));
        part = r.readInteger();
    }
    if (r.next(left))
        fail(QStringLiteral("a decimal is [exponent, mantissa]"));
    if (parts[0] > 0 || parts[0] < -Decimal::kMaxScale)
        fail(QStringLiteral("decimal exponent out of range"));
    return Decimal(parts[1], int(-parts[0]));
}

QVariant readValueFrom(CborReader &r, int depth)
{
    // Each nested array adds one level. A message's top value starts at depth 0, and packet cells
    // and parameter values start at 1.
    if (depth > kMaxDepth)
        fail(QStringLiteral("nesting too deep"));
    switch (r.peekMajor()) {
    case CborReader::UnsignedInt:
    case CborReader::NegativeInt:
        return r.readInteger();
    case CborReader::ByteString:
        return r.readBytes();
    case CborReader::TextString:
        return r.readText();
    case CborReader::Array: {
        QVariantList list;
        qsizetype left = r.readArray();
        if (left > 0)
            list.reserve(left);
        while (r.next(left))
            list.append(readValueFrom(r, depth + 1));
        return list;
    }
    case CborReader::Tag: {
        const quint64 tag = r.readTag();
        // Tag 4 counts as a decimal only when an array follows. Any other tag fails, as does tag 0
        // on anything but text and tag 4 on a non-array.
        if (tag == 4 && r.peekMajor() == CborReader::Array)
            return QVariant::fromValue(readDecimal(r));
        if (tag != 0 || r.peekMajor() != CborReader::TextString)
            fail(QStringLiteral("unknown tag %1").arg(tag));
        return parseDateTime(r.readText());
    }
    case CborReader::Simple: {
        // Float heads within major type 7 are told apart first. The rest must be false, true, null
        // or undefined, and null and undefined give an invalid QVariant.
        if (r.peekFloat())
            return r.readReal();
        int kind = 0;
        r.readSimple(kind);
        return kind < 0 ? QVariant() : QVariant(kind == 1);
    }
    case CborReader::Map:
        fail(QStringLiteral("a map is not a value"));
    }
    fail(QStringLiteral("value expected"));
}

FieldType readFieldType(CborReader &r)
{
    // Compared as it comes: a request carries a type for every parameter.
    const QByteArrayView name = r.readTextView();
    // The name is matched straight from the reader's bytes, before any further read can invalidate
    // the view.
    const auto type = fieldTypeFromName(QUtf8StringView(name));
    if (!type)
        fail(QStringLiteral("unknown type %1").arg(QString::fromUtf8(name)));
    return *type;
}

const char *directionName(ParamDirection d)
{
    switch (d) {
    case ParamDirection::Input: return "in";
    case ParamDirection::Output: return "out";
    case ParamDirection::InputOutput: return "inout";
    case ParamDirection::Result: return "result";
    }
    return "in";
}

ParamDirection directionFromName(QByteArrayView name)
{
    // No default direction: a name that matches none of the four spellings throws.
    for (ParamDirection d : {ParamDirection::Input, ParamDirection::Output, ParamDirection::InputOutput,
                             ParamDirection::Result})
        if (name == directionName(d))
            return d;
    fail(QStringLiteral("unknown parameter direction %1").arg(QString::fromUtf8(name)));
}

void writeParams(CborWriter &w, const QList<Param> &params)
{
    w.array(params.size());
    for (const Param &p : params) {
        // Each parameter is a map of exactly four keys. The direction goes through key(), which
        // writes a text like text() does, so the reader takes it with readTextView.
        w.map(4);
        w.key("name");
        w.text(p.name);
        w.key("type");
        w.text(fieldTypeName(p.type));
        w.key("dir");
        w.key(directionName(p.direction));
        w.key("value");
        writeValueTo(w, p.value);
    }
}

QList<Param> readParams(CborReader &r)
{
    QList<Param> params;
    qsizetype left = r.readArray();
    // Keys may come in any order and unknown ones are skipped. A missing key leaves that member as
    // a default-constructed Param has it.
    while (r.next(left)) {
        Param p;
        qsizetype keys = r.readMap();
        while (r.next(keys)) {
            const QByteArrayView key = r.readTextView();
            if (key == "name")
                p.name = r.readText();
            else if (key == "type")
                p.type = readFieldType(r);
            else if (key == "dir")
                p.direction = directionFromName(r.readTextView());
            else if (key == "value")
                p.value = readValueFrom(r, 1);
            else
                r.skip();
        }
        params.append(p);
    }
    return params;
}

void writePacket(CborWriter &w, const DataPacket &packet)
{
    // Each field is [name, type, size]. The row count also includes encodedCount rows already
    // encoded in encodedRows. raw() appends them after the QVariant rows, so the array head must
    // count both.
    w.map(2);
    w.key("fields");
    w.array(packet.fields.size());
    for (const FieldDef &f : packet.fields) {
        w.array(3);
        w.text(f.name);
        w.text(fieldTypeName(f.type));
        w.integer(f.size);
    }
    w.key("rows");
    w.array(packet.rows.size() + packet.encodedCount);
    for (const QVariantList &row : packet.rows) {
        w.array(row.size());
        for (const QVariant &cell : row)
            writeValueTo(w, cell);
    }
    w.raw(packet.encodedRows);
}

// One cell into its column, numbers and texts without a QVariant.
void readCellInto(CborReader &r, PacketColumns &columns, qsizetype column)
{
    // Integers, text and floats go straight into the column, the text view before any further
    // read. Everything else is decoded as a QVariant: an invalid one goes to addNull, a decimal is
    // split into units and scale, and the rest go to addValue.
    switch (r.peekMajor()) {
    case CborReader::UnsignedInt:
    case CborReader::NegativeInt:
        return columns.addInteger(column, r.readInteger());
    case CborReader::TextString:
        return columns.addText(column, r.readTextView());
    case CborReader::Simple:
        if (r.peekFloat())
            return columns.addReal(column, r.readReal());
        break;
    default:
        break;
    }
    const QVariant v = readValueFrom(r, 1);
    if (!v.isValid())
        return columns.addNull(column);
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        return columns.addDecimal(column, d.units(), d.scale());
    }
    columns.addValue(column, v);
}

DataPacket readPacket(CborReader &r, RowForm form)
{
    DataPacket packet;
    bool haveFields = false;
    qsizetype keys = r.readMap();
    // Fields must come before rows, because each row's cell count is checked against the field
    // list.
    while (r.next(keys)) {
        const QString key = r.readText();
        if (key == QLatin1String("fields")) {
            qsizetype left = r.readArray();
            while (r.next(left)) {
                FieldDef f;
                qsizetype parts = r.readArray();
                // A field needs at least its name. Type and size are optional, further elements
                // are skipped, and a size is clamped to 0 through INT_MAX.
                if (!r.next(parts))
                    fail(QStringLiteral("field without name"));
                f.name = r.readText();
                if (r.next(parts))
                    f.type = readFieldType(r);
                if (r.next(parts))
                    f.size = int(std::clamp<qint64>(r.readInteger(), 0, std::numeric_limits<int>::max()));
                while (r.next(parts))
                    r.skip();
                packet.fields.append(f);
            }
            haveFields = true;
        } else if (key == QLatin1String("rows")) {
            if (!haveFields)
                fail(QStringLiteral("rows before fields"));
            const qsizetype width = packet.fields.size();
            qsizetype left = r.readArray();
            // Reserved only for a definite length; readArray answers -1 for an indefinite array.
            if (form == RowForm::Values && left > 0)
                packet.rows.reserve(left);
            // reset is given the field count in columnar form and 0 in row form.
            packet.columns.reset(form == RowForm::Columns ? width : 0);
            while (r.next(left)) {
                QVariantList row;
                if (form == RowForm::Values)
                    row.reserve(width);
                qsizetype cells = r.readArray();
                qsizetype n = 0;
                for (; r.next(cells); ++n) {
                    // Checked before the cell is read, so an over-long row fails without adding
                    // anything to the columns.
                    if (n == width)
                        fail(QStringLiteral("row longer than the field list"));
                    if (form == RowForm::Columns)
                        readCellInto(r, packet.columns, n);
                    else
                        row.append(readValueFrom(r, 1));
                }
                // Exactly width cells per row; in columnar form endRow then closes it.
                if (n != width)
                    fail(QStringLiteral("row shorter than the field list"));
                if (form == RowForm::Columns)
                    packet.columns.endRow();
                else
                    packet.rows.append(std::move(row));
            }
        } else {
            r.skip();
        }
    }
    return packet;
}

void finish(const CborReader &r)
{
    // The body must hold exactly one item; any byte after the top map is an error.
    if (!r.atEnd())
        fail(QStringLiteral("trailing data after the message"));
}

qsizetype count(bool present)
{
    return present ? 1 : 0;
}

} // namespace

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Bytes: return QStringLiteral("bytes");
    case FieldType::Decimal: return QStringLiteral("decimal");
    }
    return QStringLiteral("text");
}

std::optional<FieldType> fieldTypeFromName(QAnyStringView name)
{
    // A linear search over the seven names, matched case-sensitively.
    for (FieldType t : {FieldType::Integer, FieldType::Float, FieldType::Text, FieldType::DateTime,
                        FieldType::Boolean, FieldType::Bytes, FieldType::Decimal})
        if (QAnyStringView::equal(fieldTypeName(t), name))
            return t;
    return std::nullopt;
}

QString errorCodeName(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Failed: return QStringLiteral("failed");
    case ErrorCode::Refused: return QStringLiteral("refused");
    case ErrorCode::NotLoggedIn: return QStringLiteral("login");
    case ErrorCode::NoRight: return QStringLiteral("right");
    case ErrorCode::BadArgument: return QStringLiteral("argument");
    case ErrorCode::Malformed: return QStringLiteral("malformed");
    case ErrorCode::Unknown: return QStringLiteral("unknown");
    case ErrorCode::Sql: return QStringLiteral("sql");
    case ErrorCode::Locked: return QStringLiteral("locked");
    case ErrorCode::Limit: return QStringLiteral("limit");
    case ErrorCode::Internal: return QStringLiteral("internal");
    }
    return QStringLiteral("failed");
}

ErrorCode errorCodeFromName(const QString &name)
{
    // The loop visits every int from Failed to Internal as an ErrorCode. An unknown name answers
    // Failed rather than throwing.
    for (int c = int(ErrorCode::Failed); c <= int(ErrorCode::Internal); ++c)
        if (errorCodeName(ErrorCode(c)) == name)
            return ErrorCode(c);
    return ErrorCode::Failed;
}

QString callName(Call call)
{
    switch (call) {
    case Call::Operation: return QStringLiteral("op");
    case Call::GetParams: return QStringLiteral("AS_GetParams");
    case Call::Execute: return QStringLiteral("AS_Execute");
    case Call::GetRecords: return QStringLiteral("AS_GetRecords");
    case Call::RowRequest: return QStringLiteral("AS_RowRequest");
    case Call::DataRequest: return QStringLiteral("AS_DataRequest");
    case Call::CloseRows: return QStringLiteral("close");
    }
    // Reached only for a value outside the enum's cases: the name is then empty.
    return {};
}

namespace {

void encodeRequestInto(QByteArray &out, const Request &q)
{
    CborWriter w(out);
    const bool operation = q.call == Call::Operation;
    // Operations carry six keys (id, call, op, no, args, byref) and the other calls seven (id,
    // call, provider, owner, params, cmd, count). The head's count must match the keys written
    // below.
    w.map(operation ? 6 : 7);
    w.key("id");
    w.unsignedInteger(q.id);
    w.key("call");
    w.text(callName(q.call));
    if (operation) {
        w.key("op");
        w.text(q.operation);
        w.key("no");
        w.integer(q.number);
        w.key("args");
        writeValueTo(w, q.args);
        w.key("byref");
        w.array(q.byRef.size());
        for (int i : q.byRef)
            w.integer(i);
    } else {
        w.key("provider");
        w.text(q.provider);
        w.key("owner");
        writeValueTo(w, q.ownerData);
        w.key("params");
        writeParams(w, q.params);
        w.key("cmd");
        w.text(q.commandText);
        w.key("count");
        w.integer(q.count);
    }
}

void encodeAnswerInto(QByteArray &out, const Answer &a)
{
    CborWriter w(out);
    // An error answer carries only id, error and code; no result, packet or refs are written with
    // it.
    if (!a.ok()) {
        w.map(3);
        w.key("id");
        w.unsignedInteger(a.id);
        w.key("error");
        w.text(a.error);
        w.key("code");
        w.text(errorCodeName(a.errorCode));
        return;
    }
    // The map head comes first, so its length is counted up front: one for id, plus one for each
    // optional member. Each member is counted by the same test that writes it below.
    w.map(1 + count(a.more) + count(!a.refs.isEmpty()) + count(a.result.isValid()) + count(a.packet.has_value())
          + count(!a.params.isEmpty()) + count(a.ownerData.isValid()) + count(!a.resumeTicket.isEmpty()));
    w.key("id");
    w.unsignedInteger(a.id);
    if (a.more) {
        w.key("more");
        w.boolean(true);
    }
    if (!a.refs.isEmpty()) {
        w.key("refs");
        w.map(a.refs.size());
        for (auto it = a.refs.cbegin(); it != a.refs.cend(); ++it) {
            // refs is keyed by argument index, written as CBOR integers rather than text keys.
            w.integer(it.key());
            writeValueTo(w, it.value());
        }
    }
    if (a.result.isValid()) {
        w.key("result");
        writeValueTo(w, a.result);
    }
    if (a.packet) {
        w.key("packet");
        writePacket(w, *a.packet);
    }
    if (!a.params.isEmpty()) {
        w.key("params");
        writeParams(w, a.params);
    }
    if (a.ownerData.isValid()) {
        w.key("owner");
        writeValueTo(w, a.ownerData);
    }
    if (!a.resumeTicket.isEmpty()) {
        w.key("resume");
        w.text(a.resumeTicket);
    }
}

// Encodes after a length header and fills the header in.
template<typename Message, typename Encode>
QByteArray framed(const Message &message, Encode encode)
{
    // Room for a small message from the start: grown from the header alone, a short answer
    // would be moved three times on its way.
    constexpr qsizetype kSmallMessage = 256;
    QByteArray out;
    out.reserve(kSmallMessage);
    out.resize(kHeaderSize);
    encode(out, message);
    // The body was encoded after four reserved bytes, so its length is known only now and is
    // written big-endian into them.
    qToBigEndian<quint32>(quint32(out.size() - kHeaderSize), out.data());
    return out;
}

} // namespace

QByteArray encodeRequest(const Request &q)
{
    QByteArray out;
    encodeRequestInto(out, q);
    return out;
}

QByteArray encodeAnswer(const Answer &a)
{
    QByteArray out;
    encodeAnswerInto(out, a);
    return out;
}

QByteArray requestFrame(const Request &q)
{
    return framed(q, encodeRequestInto);
}

QByteArray answerFrame(const Answer &a)
{
    return framed(a, encodeAnswerInto);
}

Request decodeRequest(QByteArrayView body)
{
    CborReader r(body);
    Request q;
    bool haveCall = false;
    qsizetype keys = r.readMap();
    while (r.next(keys)) {
        const QByteArrayView key = r.readTextView();
        if (key == "id") {
            const qint64 id = r.readInteger();
            // The id is read as a signed integer; a negative one is refused.
            if (id < 0)
                fail(QStringLiteral("bad id"));
            q.id = quint64(id);
        } else if (key == "call") {
            const QByteArrayView name = r.readTextView();
            haveCall = false;
            for (Call c : {Call::Operation, Call::GetParams, Call::Execute, Call::GetRecords, Call::RowRequest,
                           Call::DataRequest, Call::CloseRows})
                if (QLatin1String(name.data(), name.size()) == callName(c))   // every name is ASCII
                    q.call = c, haveCall = true;
            if (!haveCall)
                fail(QStringLiteral("unknown call %1").arg(QString::fromUtf8(name).left(64)));
        } else if (key == "op") {
            q.operation = r.readText();
        } else if (key == "no") {
            const qint64 no = r.readInteger();
            // An out-of-range operation number becomes -1 rather than failing.
            q.number = (no < 0 || no > std::numeric_limits<int>::max()) ? -1 : int(no);
        } else if (key == "args") {
            if (r.peekMajor() != CborReader::Array)
                fail(QStringLiteral("args must be an array"));
            q.args = readValueFrom(r, 0).toList();
        } else if (key == "byref") {
            qsizetype left = r.readArray();
            while (r.next(left)) {
                const qint64 v = r.readInteger();
                // Indexes are bounded to 0..1000 here. Whether each lies within args is checked
                // after the map, because byref may come before args.
                if (v < 0 || v > 1000)
                    fail(QStringLiteral("bad argument index"));
                q.byRef.append(int(v));
            }
        } else if (key == "provider") {
            q.provider = r.readText();
        } else if (key == "owner") {
            q.ownerData = readValueFrom(r, 0);
        } else if (key == "params") {
            q.params = readParams(r);
        } else if (key == "cmd") {
            q.commandText = r.readText();
        } else if (key == "count") {
            const qint64 n = r.readInteger();
            // A negative count becomes -1, and counts above INT_MAX are capped.
            q.count = n < 0 ? -1 : int(qMin<qint64>(n, std::numeric_limits<int>::max()));
        } else {
            r.skip();
        }
    }
    finish(r);
    if (!haveCall)
        fail(QStringLiteral("request without call"));
    for (int i : q.byRef)
        if (i >= q.args.size())
            fail(QStringLiteral("by-reference index past the arguments"));
    return q;
}

void writeValue(CborWriter &w, const QVariant &value)
{
    writeValueTo(w, value);
}

bool answerPromisesMore(QByteArrayView body)
{
    // Looks only at the leading keys, since encodeAnswerInto writes id first and more second. A
    // key other than id before more answers false, as does a malformed body, whose WireError is
    // swallowed.
    try {
        CborReader r(body);
        qsizetype keys = r.readMap();
        while (r.next(keys)) {
            const QString key = r.readText();
            if (key == QLatin1String("more")) {
                int kind = 0;
                r.readSimple(kind);
                return kind == 1;
            }
            if (key != QLatin1String("id"))
                return false;
            r.skip();
        }
    } catch (const WireError &) {
    }
    return false;
}

Answer decodeAnswer(QByteArrayView body, RowForm form)
{
    CborReader r(body);
    Answer a;
    qsizetype keys = r.readMap();
    while (r.next(keys)) {
        const QByteArrayView key = r.readTextView();
        if (key == "id") {
            // A negative id reads as 0.
            a.id = quint64(qMax<qint64>(0, r.readInteger()));
        } else if (key == QLatin1String("error")) {
            a.error = r.readText();
            // An empty error text is replaced, so a present error key never leaves the text empty.
            if (a.error.isEmpty())
                a.error = QStringLiteral("error");
        } else if (key == QLatin1String("code")) {
            // An unknown code name maps to Failed through errorCodeFromName.
            a.errorCode = errorCodeFromName(r.readText());
        } else if (key == QLatin1String("refs")) {
            qsizetype left = r.readMap();
            while (r.next(left)) {
                const qint64 index = r.readInteger();
                // The same 0..1000 bound as byref in requests.
                if (index < 0 || index > 1000)
                    fail(QStringLiteral("bad argument index"));
                a.refs.insert(int(index), readValueFrom(r, 0));
            }
        } else if (key == QLatin1String("result")) {
            a.result = readValueFrom(r, 0);
        } else if (key == QLatin1String("packet")) {
            a.packet = readPacket(r, form);
        } else if (key == QLatin1String("params")) {
            a.params = readParams(r);
        } else if (key == QLatin1String("owner")) {
            a.ownerData = readValueFrom(r, 0);
        } else if (key == QLatin1String("resume")) {
            a.resumeTicket = r.readText();
        } else if (key == QLatin1String("more")) {
            // more must be a simple value; any simple value other than true reads as false.
            if (r.peekMajor() != CborReader::Simple)
                fail(QStringLiteral("more is not a Boolean"));
            int kind = 0;
            r.readSimple(kind);
            a.more = kind == 1;
        } else {
            r.skip();
        }
    }
    finish(r);
    return a;
}

} // namespace wire
