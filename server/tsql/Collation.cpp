#include "Collation.h"

#include <QList>
#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace tsql {

namespace {

// Weights of the Basic Multilingual Plane, built once: ASCII upper-cased, full-width
// forms folded to ASCII, everything else by its GBK code; what GBK lacks sorts last.
const std::vector<quint32> &bmpWeights()
{
    static const std::vector<quint32> table = [] {
        std::vector<quint32> w(0x10000);
        QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
        for (char32_t c = 0; c < 0x10000; ++c) {
            char32_t folded = c;
            if (folded >= 0xFF01 && folded <= 0xFF5E) folded -= 0xFEE0;   // full-width ASCII
            if (folded < 0x80) {
                w[c] = (folded >= 'a' && folded <= 'z') ? folded - 32 : folded;
                continue;
            }
            if (folded >= 0xD800 && folded <= 0xDFFF) {
                w[c] = 0x1000000 + c;
                continue;
            }
            const QChar upper = QChar(char16_t(folded)).toUpper();
            const QByteArray bytes = gbk.encode(QStringView(&upper, 1));
            if (bytes.size() == 2)   // the error flag sticks in the encoder; a GBK character is two bytes
                w[c] = (quint8(bytes[0]) << 8) | quint8(bytes[1]);
            else
                w[c] = 0x1000000 + upper.unicode();
        }
        return w;
    }();
    return table;
}

char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = b & (0x3F >> extra);
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

} // namespace

quint32 collationWeight(char32_t c)
{
    return c < 0x10000 ? bmpWeights()[c] : 0x1000000 + c;
}

namespace {

int withoutTrailingBlanks(const unsigned char *p, int length)
{
    while (length > 0 && p[length - 1] == ' ') --length;
    return length;
}

bool continues(const unsigned char *p, int i, int length)
{
    return i < length && (p[i] & 0xC0) == 0x80;
}

unsigned char foldAscii(unsigned char c)
{
    return unsigned(c - 'a') < 26u ? c - 32 : c;
}

} // namespace

int collationCompare(const char *a, int lengthA, const char *b, int lengthB)
{
    auto pa = reinterpret_cast<const unsigned char *>(a);
    auto pb = reinterpret_cast<const unsigned char *>(b);
    lengthA = withoutTrailingBlanks(pa, lengthA);
    lengthB = withoutTrailingBlanks(pb, lengthB);
    // Equal bytes are equal characters: the common start is skipped eight bytes at a time,
    // then back to the first byte of the character where the texts part.
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (quint64 wa, wb; i + 8 <= common; i += 8) {
        std::memcpy(&wa, pa + i, 8);
        std::memcpy(&wb, pb + i, 8);
        if (wa == wb) continue;
        if constexpr (std::endian::native == std::endian::little) i += std::countr_zero(wa ^ wb) / 8;
        break;
    }
    while (i < common && pa[i] == pb[i]) ++i;
    while (i > 0 && (continues(pa, i, lengthA) || continues(pb, i, lengthB))) --i;
    const unsigned char *endA = pa + lengthA;
    const unsigned char *endB = pb + lengthB;
    pa += i;
    pb += i;
    // Ids and codes are mostly ASCII: fold case on the bytes themselves until a character
    // beyond ASCII turns up (its weight, even folded from full width, needs the table).
    while (pa < endA && pb < endB && *pa < 0x80 && *pb < 0x80) {
        const unsigned char ca = foldAscii(*pa++);
        const unsigned char cb = foldAscii(*pb++);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    while (pa < endA && pb < endB) {
        const quint32 wa = collationWeight(decodeUtf8(pa, endA));
        const quint32 wb = collationWeight(decodeUtf8(pb, endB));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return (pa < endA) - (pb < endB);
}

bool collationKey(const char *text, int length, std::string &key)
{
    auto p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + withoutTrailingBlanks(p, length);
    bool plain = end - p == length;
    for (const unsigned char *q = p; plain && q < end; ++q) plain = *q < 0x80 && foldAscii(*q) == *q;
    if (plain) return false;
    key.clear();
    // A weight takes one byte below 0x80 (ASCII), two for a GBK code (lead byte 0x81-0xFE)
    // and four after 0xFF for the rest, so that bytes compare as the weights do.
    while (p < end) {
        if (*p < 0x80) {
            key.push_back(char(foldAscii(*p++)));
            continue;
        }
        const quint32 w = collationWeight(decodeUtf8(p, end));
        if (w < 0x80) {
            key.push_back(char(w));
        } else if (w < 0x10000) {
            key.push_back(char(w >> 8));
            key.push_back(char(w & 0xFF));
        } else {
            key.push_back(char(0xFF));
            key.push_back(char((w >> 16) & 0xFF));
            key.push_back(char((w >> 8) & 0xFF));
            key.push_back(char(w & 0xFF));
        }
    }
    return true;
}

int gbkWidth(char32_t c)
{
    // Every character beyond ASCII takes two bytes in GBK, full-width letters included.
    return c < 0x80 ? 1 : 2;
}

int gbkLength(const QString &text)
{
    int n = 0;
    for (uint c : text.toUcs4()) n += gbkWidth(c);
    return n;
}

LikePattern::LikePattern(const QString &pattern, char32_t escape)
{
    const QList<uint> p = pattern.toUcs4();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (escape && c == escape && i + 1 < p.size()) {
            m_elements.push_back({Element::One, collationWeight(p[++i]), false, {}});
        } else if (c == '%') {
            if (m_elements.empty() || m_elements.back().kind != Element::Many) m_elements.push_back({Element::Many, 0, false, {}});
        } else if (c == '_') {
            m_elements.push_back({Element::Any, 0, false, {}});
        } else if (c == '[' && p.indexOf(uint(']'), i + 1) > i + 1) {
            const qsizetype close = p.indexOf(uint(']'), i + 1);
            Element set{Element::Set, 0, false, {}};
            qsizetype j = i + 1;
            if (p[j] == '^' && close > j + 1) { set.negated = true; ++j; }
            for (; j < close; ++j) {
                const quint32 low = collationWeight(p[j]);
                if (j + 2 < close && p[j + 1] == '-') {
                    set.ranges.emplace_back(low, collationWeight(p[j + 2]));
                    j += 2;
                } else {
                    set.ranges.emplace_back(low, low);
                }
            }
            m_elements.push_back(std::move(set));
            i = close;
        } else {
            m_elements.push_back({Element::One, collationWeight(c), false, {}});
        }
    }
}

bool LikePattern::matches(const QString &value) const
{
    std::vector<quint32> key;
    key.reserve(value.size());
    for (uint c : value.toUcs4()) key.push_back(collationWeight(c));
    // Trailing blanks of the value may be left out, any number of them.
    while (true) {
        if (matchKey(key)) return true;
        if (key.empty() || key.back() != ' ') return false;
        key.pop_back();
    }
}

bool LikePattern::matchKey(const std::vector<quint32> &key) const
{
    // Greedy matching with one back-tracking point per '%', enough since a later
    // '%' always subsumes an earlier one's alternatives.
    size_t e = 0, k = 0, starE = std::string::npos, starK = 0;
    auto single = [&](const Element &el, quint32 w) {
        switch (el.kind) {
        case Element::One: return el.weight == w;
        case Element::Any: return true;
        case Element::Set: {
            bool in = false;
            for (const auto &r : el.ranges) in = in || (w >= r.first && w <= r.second);
            return in != el.negated;
        }
        case Element::Many: break;
        }
        return false;
    };
    while (k < key.size()) {
        if (e < m_elements.size() && m_elements[e].kind == Element::Many) {
            starE = e++;
            starK = k;
        } else if (e < m_elements.size() && single(m_elements[e], key[k])) {
            ++e;
            ++k;
        } else if (starE != std::string::npos) {
            e = starE + 1;
            k = ++starK;
        } else {
            return false;
        }
    }
    while (e < m_elements.size() && m_elements[e].kind == Element::Many) ++e;
    return e == m_elements.size();
}

int collationIndexOf(const QString &haystack, const QString &needle, int from)
{
    const QList<uint> h = haystack.toUcs4();
    const QList<uint> n = needle.toUcs4();
    if (n.isEmpty()) return -1;
    for (qsizetype i = std::max(from, 0); i + n.size() <= h.size(); ++i) {
        qsizetype j = 0;
        while (j < n.size() && collationWeight(h[i + j]) == collationWeight(n[j])) ++j;
        if (j == n.size()) return int(i);
    }
    return -1;
}

} // namespace tsql
