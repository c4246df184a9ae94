/*
 * Passes copy text from a writing thread to a reading thread, and reads and writes the text's
 * fields. The writer calls write, which gathers bytes into chunks of kChunkBytes and hands each to
 * pass, then finish to pass the rest and mark the end. The reader calls take until it answers
 * nothing. With kMostChunks chunks waiting, pass blocks until take removes one. fail makes take
 * rethrow, and abandon makes pass throw. Alongside are the text's backslash escapes, decimal units
 * to and from text, and CopyTextFields, which walks one row's fields.
 */
#include "CopyText.h"

#include "DatabaseEngine.h"
#include "Decimal.h"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace server {

namespace {

// A chunk passed between the threads, and how many wait at most.
constexpr qsizetype kChunkBytes = 1 << 20;
constexpr std::size_t kMostChunks = 16;

} // namespace

void CopyTextQueue::write(QByteArrayView rows)
{
    m_gathering.append(rows.data(), rows.size());
    // With writes of 300 KB each, the fourth brings the gathering to 1,228,800 bytes, at least
    // 1,048,576, and is passed.
    if (m_gathering.size() >= kChunkBytes)
        pass(std::exchange(m_gathering, {}));
}

qint64 CopyTextQueue::finish()
{
    if (!m_gathering.isEmpty())
        pass(std::exchange(m_gathering, {}));
    const std::lock_guard locked(m_lock);
    // The end is marked only after the last chunk is queued, so take still gives back every queued
    // chunk before it answers nothing.
    m_ended = true;
    m_changed.notify_all();
    return m_bytes;
}

void CopyTextQueue::fail(std::exception_ptr failure)
{
    const std::lock_guard locked(m_lock);
    m_failure = std::move(failure);
    m_changed.notify_all();
}

void CopyTextQueue::pass(QByteArray chunk)
{
    std::unique_lock locked(m_lock);
    // The writer waits while 16 chunks are queued, which bounds memory to about 16 MB besides the
    // gathering. abandon wakes it so that it does not wait forever.
    m_changed.wait(locked, [&] { return m_chunks.size() < kMostChunks || m_abandoned; });
    if (m_abandoned)
        throw DbError(QStringLiteral("the copy's writer stopped"));
    m_bytes += chunk.size();
    m_chunks.push_back(std::move(chunk));
    m_changed.notify_all();
}

std::optional<QByteArray> CopyTextQueue::take()
{
    std::unique_lock locked(m_lock);
    m_changed.wait(locked, [&] { return !m_chunks.empty() || m_ended || m_failure; });
    // A failure is checked before the queue, so chunks still queued are not handed out once fail
    // is called.
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_chunks.empty())
        return std::nullopt;
    QByteArray chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    m_changed.notify_all();
    return chunk;
}

void CopyTextQueue::abandon()
{
    const std::lock_guard locked(m_lock);
    m_abandoned = true;
    m_changed.notify_all();
}

QString quotedColumnNames(const QList<CopyColumn> &columns)
{
    QStringList quoted;
    for (const CopyColumn &c : columns)
        quoted << quotedName(c.name);
    return quoted.join(QStringLiteral(", "));
}

void appendCopyEscaped(QByteArray &out, QByteArrayView text)
{
    const char *run = text.data();
    const char *const end = text.data() + text.size();
    // Runs of plain bytes are copied whole. "a<tab>b" becomes a, backslash, t, b.
    for (const char *c = run; c != end; ++c) {
        char escaped;
        switch (*c) {
        case '\\': escaped = '\\'; break;
        case '\t': escaped = 't'; break;
        case '\n': escaped = 'n'; break;
        case '\r': escaped = 'r'; break;
        default: continue;
        }
        out.append(run, c - run);
        out += '\\';
        out += escaped;
        run = c + 1;
    }
    out.append(run, end - run);
}

void appendDecimalText(QByteArray &out, qint64 units, int scale)
{
    // The magnitude unsigned, so that the smallest qint64 has one too.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    char digits[24];
    const auto [last, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    Q_UNUSED(ec);
    qsizetype count = last - digits;
    if (units < 0)
        out += '-';
    // Fewer digits than places get leading zeros: units 5 at scale 2 give "0.05", and -1234 at
    // scale 2 give "-12.34".
    if (count <= scale) {
        out += '0';
        out += '.';
        out.append(qsizetype(scale - count), '0');
        out.append(digits, count);
        return;
    }
    out.append(digits, count - scale);
    if (scale > 0) {
        out += '.';
        out.append(digits + count - scale, scale);
    }
}

std::optional<qint64> unitsOfDecimalText(QByteArrayView text, int scale)
{
    // Plain digits that fit: the units straight from the text.
    const char *c = text.data();
    const char *const end = c + text.size();
    const bool negative = c != end && *c == '-';
    if (negative)
        ++c;
    quint64 units = 0;
    int digits = 0, places = -1;
    bool plain = c != end;
    // No more than 18 digits are taken, so units stay below 10^18. A second dot or any other
    // character leaves this path.
    for (; c != end && plain; ++c) {
        if (*c == '.' && places < 0) {
            places = 0;
        } else if (*c >= '0' && *c <= '9') {
            units = units * 10 + quint64(*c - '0');
            plain = ++digits <= 18;
            if (places >= 0)
                ++places;
        } else {
            plain = false;
        }
    }
    places = std::max(places, 0);
    // Places must not exceed scale, so nothing is rounded, and the scaled value must keep to 18
    // digits. "12.5" at scale 2 has 3 digits and 1 place, 3 - 1 + 2 = 4, and gives 1250.
    if (plain && digits > 0 && places <= scale && digits - places + scale <= 18) {
        for (int i = places; i < scale; ++i)
            units *= 10;
        return negative ? -qint64(units) : qint64(units);
    }
    // The rest as the values of a result read them: rounded as Decimal rounds.
    const QString latin = QString::fromLatin1(text.data(), text.size());
    if (const std::optional<Decimal> exact = Decimal::parse(latin))
        return exact->rescaled(scale).units();
    bool ok = false;
    const double approximate = latin.toDouble(&ok);
    if (!ok && latin.compare(QLatin1String("NaN"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return Decimal::fromDouble(approximate, scale).units();
}

bool CopyTextFields::next(QByteArrayView &text)
{
    if (m_ended)
        throw DbError(QStringLiteral("a row of the copy holds fewer values than the table has columns"));
    const char *const begin = m_rows.data() + m_at;
    const char *const end = m_rows.data() + m_rows.size();
    const char *stop = begin;
    bool escaped = false;
    // Every field ends at a tab or a newline. A row without its closing newline is refused as cut
    // short.
    while (stop != end && *stop != '\t' && *stop != '\n') {
        escaped = escaped || *stop == '\\';
        ++stop;
    }
    if (stop == end)
        throw DbError(QStringLiteral("a row of the copy is cut short"));
    m_ended = *stop == '\n';
    m_at = stop + 1 - m_rows.data();
    text = QByteArrayView(begin, stop - begin);
    m_copied = false;
    if (!escaped)
        return true;
    // An escaped field reading exactly \N is null, and the call answers false. An unescaped field
    // points into the rows, and an escaped one into m_unescaped, which the next call overwrites.
    if (text == "\\N")
        return false;
    m_unescaped.clear();
    for (const char *c = begin; c != stop; ++c) {
        // A lone backslash at the end of a field is kept as it is.
        if (*c != '\\' || c + 1 == stop) {
            m_unescaped += *c;
            continue;
        }
        switch (*++c) {
        case 't': m_unescaped += '\t'; break;
        case 'n': m_unescaped += '\n'; break;
        case 'r': m_unescaped += '\r'; break;
        case 'b': m_unescaped += '\b'; break;
        case 'f': m_unescaped += '\f'; break;
        case 'v': m_unescaped += '\v'; break;
        default: m_unescaped += *c;   // "\\" and any other character stand for themselves
        }
    }
    text = m_unescaped;
    m_copied = true;
    return true;
}

void CopyTextFields::endRow()
{
    // After the newline, next refuses until endRow resets the row.
    if (!m_ended)
        throw DbError(QStringLiteral("a row of the copy holds more values than the table has columns"));
    m_ended = false;
}

} // namespace server
