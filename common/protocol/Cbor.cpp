/*
 * Encodes and decodes CBOR for the wire protocol. CborWriter appends each item to m_out as a head
 * and then its payload. The head puts the major type in the top three bits and the value or length
 * in the low five bits, or in 1, 2, 4 or 8 big-endian bytes after them. CborReader walks m_p up to
 * m_end, checks every read with need() and throws WireError through fail() on malformed or
 * truncated input. Arrays and maps are read as a count, or -1 for indefinite length, consumed with
 * next(), and skip() passes over any item.
 */
#include "Cbor.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace wire {

namespace {

constexpr int kMaxSkipDepth = 64;

[[noreturn]] void fail(const char *what)
{
    throw WireError(QStringLiteral("bad CBOR: %1").arg(QLatin1String(what)));
}

// Half precision: 0x3C00 has exponent 15 and mantissa 0, giving ldexp(1024, -10) = 1.0. Exponent 0
// gives subnormals, 0x0001 being 2^-24, and exponent 31 is infinity or NaN.
double halfToDouble(quint16 h)
{
    const int exponent = (h >> 10) & 0x1f;
    const int mantissa = h & 0x3ff;
    double value;
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent != 31)
        value = std::ldexp(mantissa + 1024, exponent - 25);
    else
        value = mantissa == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    return (h & 0x8000) ? -value : value;
}

} // namespace

// --- writer --------------------------------------------------------------------------------

void CborWriter::put(const char *bytes, qsizetype n)
{
    appendBytes(m_out, bytes, n);
}

// Writes the shortest head and returns the byte after it. Example: major 0 with 500 takes info 25
// followed by 0x01 0xF4.
char *CborWriter::headAt(char *to, int major, quint64 value)
{
    const char m = char(major << 5);
    if (value < 24) {
        *to = char(m | char(value));
        return to + 1;
    }
    if (value <= 0xff) {
        to[0] = char(m | 24);
        to[1] = char(value);
        return to + 2;
    }
    if (value <= 0xffff) {
        to[0] = char(m | 25);
        qToBigEndian<quint16>(quint16(value), to + 1);
        return to + 3;
    }
    if (value <= 0xffffffffu) {
        to[0] = char(m | 26);
        qToBigEndian<quint32>(quint32(value), to + 1);
        return to + 5;
    }
    to[0] = char(m | 27);
    qToBigEndian<quint64>(value, to + 1);
    return to + 9;
}

// Every double goes out as a 9-byte 0xfb item and is never narrowed to half or single precision.
char *CborWriter::realAt(char *to, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    to[0] = char(0xfb);
    qToBigEndian<quint64>(bits, to + 1);
    return to + 9;
}

void CborWriter::head(int major, quint64 value)
{
    char b[kMostHeadBytes];
    put(b, headAt(b, major, value) - b);
}

void CborWriter::integer(qint64 v)
{
    // A negative n is stored as -1 - n. Computing -(v + 1) keeps INT64_MIN from overflowing,
    // giving 2^63 - 1, and -1 encodes as major 1 with value 0.
    if (v >= 0)
        head(0, quint64(v));
    else
        head(1, quint64(-(v + 1)));
}

void CborWriter::real(double v)
{
    char b[kMostHeadBytes];
    put(b, realAt(b, v) - b);
}

void CborWriter::text(const QString &v)
{
    // Codes, numbers and dates are plain ASCII: their bytes go in without a UTF-8 copy.
    const char16_t *chars = reinterpret_cast<const char16_t *>(v.constData());
    const qsizetype n = v.size();
    if (std::all_of(chars, chars + n, [](char16_t c) { return c < 0x80; })) {
        head(3, quint64(n));
        const qsizetype at = m_out.size();
        m_out.resize(at + n);
        // Each char16_t below 0x80 narrows to the same single UTF-8 byte, so n is both the
        // character count and the byte count.
        std::copy(chars, chars + n, m_out.data() + at);
        return;
    }
    const QByteArray utf8 = v.toUtf8();
    head(3, quint64(utf8.size()));
    m_out.append(utf8);
}

void CborWriter::textUtf8(const char *utf8, qsizetype size)
{
    head(3, quint64(size));
    put(utf8, size);
}

void CborWriter::key(const char *latin1)
{
    const auto n = qsizetype(std::strlen(latin1));
    head(3, quint64(n));
    put(latin1, n);
}

void CborWriter::bytes(const QByteArray &v)
{
    head(2, quint64(v.size()));
    m_out.append(v);
}

// --- reader --------------------------------------------------------------------------------

void CborReader::need(qsizetype n) const
{
    // n < 0 catches a bad count, and comparing with the remaining bytes avoids forming a pointer
    // past m_end.
    if (n < 0 || m_end - m_p < n)
        fail("data ends too early");
}

const char *CborReader::take(quint64 n)
{
    // The clamp keeps a huge length from the data from turning negative as qsizetype, so need
    // rejects it.
    need(qsizetype(qMin<quint64>(n, quint64(std::numeric_limits<qsizetype>::max()))));
    const auto *p = reinterpret_cast<const char *>(m_p);
    m_p += n;
    return p;
}

template <class T> T CborReader::takeBigEndian()
{
    return qFromBigEndian<T>(take(sizeof(T)));
}

int CborReader::peekMajor() const
{
    need(1);
    return *m_p >> 5;
}

// info 0..23 is the value itself, 24..27 read 1, 2, 4 or 8 big-endian bytes, and 28..30 are
// reserved and fail.
quint64 CborReader::length(int info)
{
    switch (info) {
    case 24:
        return takeBigEndian<quint8>();
    case 25:
        return takeBigEndian<quint16>();
    case 26:
        return takeBigEndian<quint32>();
    case 27:
        return takeBigEndian<quint64>();
    default:
        if (info < 24)
            return quint64(info);
        fail("reserved length");
    }
}

quint64 CborReader::head(int &major, int &info)
{
    need(1);
    major = *m_p >> 5;
    info = *m_p & 0x1f;
    ++m_p;
    // Indefinite length (info 31) returns 0; callers check info to tell it from a real zero.
    return info == 31 ? 0 : length(info);
}

qint64 CborReader::readInteger()
{
    int major, info;
    const quint64 v = head(major, info);
    if ((major != UnsignedInt && major != NegativeInt) || info == 31)
        fail("integer expected");
    // Major 1 holds -1 - v, so v = 0 is -1 and v = 2^63 - 1 is INT64_MIN; anything larger fails.
    if (v > quint64(std::numeric_limits<qint64>::max()))
        fail("integer out of range");
    return major == UnsignedInt ? qint64(v) : -1 - qint64(v);
}

QByteArray CborReader::readChunks(int major)
{
    QByteArray all;
    for (;;) {
        need(1);
        // 0xff ends an indefinite string; each chunk before it must be a definite string of the
        // same major type.
        if (*m_p == 0xff) {
            ++m_p;
            return all;
        }
        int m, info;
        const quint64 n = head(m, info);
        if (m != major || info == 31)
            fail("bad string chunk");
        all.append(take(n), qsizetype(n));
    }
}

QString CborReader::readText()
{
    int major, info;
    const quint64 n = head(major, info);
    if (major != TextString)
        fail("text expected");
    if (info == 31)
        return QString::fromUtf8(readChunks(TextString));
    return QString::fromUtf8(take(n), qsizetype(n));
}

QByteArrayView CborReader::readTextView()
{
    int major, info;
    const quint64 n = head(major, info);
    if (major != TextString)
        fail("text expected");
    if (info == 31) {
        // A chunked text is joined into m_joined, so that view lasts only until the next chunked
        // read; a definite text is viewed straight in the input.
        m_joined = readChunks(TextString);
        return m_joined;
    }
    return QByteArrayView(take(n), qsizetype(n));
}

QByteArray CborReader::readBytes()
{
    int major, info;
    const quint64 n = head(major, info);
    if (major != ByteString)
        fail("byte string expected");
    if (info == 31)
        return readChunks(ByteString);
    return QByteArray(take(n), qsizetype(n));
}

double CborReader::readReal()
{
    need(1);
    const uchar first = *m_p;
    // Integers are accepted as numbers; 0xf9, 0xfa and 0xfb are half, single and double floats,
    // and other simple values fail.
    if ((first >> 5) != Simple)
        return double(readInteger());
    ++m_p;
    switch (first) {
    case 0xf9:
        return halfToDouble(takeBigEndian<quint16>());
    case 0xfa: {
        const quint32 bits = takeBigEndian<quint32>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    case 0xfb: {
        const quint64 bits = takeBigEndian<quint64>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default:
        fail("number expected");
    }
}

quint64 CborReader::readTag()
{
    int major, info;
    const quint64 v = head(major, info);
    if (major != Tag || info == 31)
        fail("tag expected");
    return v;
}

qsizetype CborReader::readArray()
{
    int major, info;
    const quint64 n = head(major, info);
    if (major != Array)
        fail("array expected");
    if (info == 31)
        return -1;
    // Every element takes at least one byte.
    if (n > quint64(m_end - m_p))
        fail("array longer than the data");
    return qsizetype(n);
}

qsizetype CborReader::readMap()
{
    int major, info;
    const quint64 n = head(major, info);
    if (major != Map)
        fail("map expected");
    if (info == 31)
        return -1;
    // Each pair needs at least one byte for the key and one for the value, so the count is checked
    // against half the remaining bytes.
    if (n > quint64(m_end - m_p) / 2)
        fail("map longer than the data");
    return qsizetype(n);
}

// A definite count returns true that many times; -1 returns true until the 0xff break, which it
// consumes. Callers must stop at the first false, since a spent count sits at -1 and a further
// call would look for a break.
bool CborReader::next(qsizetype &left)
{
    if (left >= 0)
        return left-- > 0;
    need(1);
    if (*m_p == 0xff) {
        ++m_p;
        return false;
    }
    return true;
}

void CborReader::readSimple(int &kind)
{
    need(1);
    switch (*m_p) {
    // kind is 0 for false, 1 for true, and -1 for null (0xf6) or undefined (0xf7); any other byte
    // fails.
    case 0xf4: kind = 0; break;
    case 0xf5: kind = 1; break;
    case 0xf6:
    case 0xf7: kind = -1; break;
    default: fail("unknown simple value");
    }
    ++m_p;
}

void CborReader::skip(int depth)
{
    // The limit bounds recursion through nested arrays, maps and tags.
    if (depth > kMaxSkipDepth)
        fail("nesting too deep");
    switch (peekMajor()) {
    case UnsignedInt:
    case NegativeInt:
        readInteger();
        return;
    case ByteString:
        readBytes();
        return;
    case TextString:
        readText();
        return;
    case Array: {
        qsizetype left = readArray();
        while (next(left))
            skip(depth + 1);
        return;
    }
    case Map: {
        qsizetype left = readMap();
        while (next(left)) {
            skip(depth + 1);
            skip(depth + 1);
        }
        return;
    }
    case Tag:
        readTag();
        skip(depth + 1);
        return;
    default: {
        const uchar first = *m_p;
        // Major 7 is what is left here. Floats go through readReal, simple values 0..23 take one
        // byte, 0xf8 carries one more byte, and reserved bytes or a stray break fail.
        if (first >= 0xf9 && first <= 0xfb) {
            readReal();
        } else if ((first & 0x1f) < 24) {
            ++m_p;   // simple values 0..23
        } else if (first == 0xf8) {
            take(2);
        } else {
            fail("unexpected byte");
        }
    }
    }
}

} // namespace wire
