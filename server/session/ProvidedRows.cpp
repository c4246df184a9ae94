#include "ProvidedRows.h"

#include "Cbor.h"

#include <atomic>

namespace server {

namespace {
std::atomic<int> g_openQueries = 0;
} // namespace

ProvidedRows::ProvidedRows(wire::DataPacket rows)
    : m_fields(std::move(rows.fields)), m_rows(std::move(rows.rows)), m_encoded(std::move(rows.encodedRows)),
      m_encodedCount(rows.encodedCount), m_whole(true)
{
}

ProvidedRows::ProvidedRows(wire::DataPacket first, std::unique_ptr<tsql::RowCursor> rest,
                           std::unique_ptr<Database> connection, int statementSeconds)
    : m_fields(std::move(first.fields)), m_encodedCount(first.encodedCount), m_whole(false),
      m_statementSeconds(statementSeconds), m_connection(std::move(connection)), m_rest(std::move(rest))
{
    // Rows that came as values go on as the cursor's do, in their wire form.
    wire::CborWriter w(m_encoded);
    for (const QVariantList &row : std::as_const(first.rows)) {
        w.array(row.size());
        for (const QVariant &cell : row)
            wire::writeValue(w, cell);
    }
    m_encoded += first.encodedRows;
    m_encodedCount += first.rows.size();
    if (m_rest)
        ++g_openQueries;
}

ProvidedRows::~ProvidedRows()
{
    endQuery();
}

void ProvidedRows::endQuery()
{
    if (m_rest) {
        m_rest.reset();
        --g_openQueries;
    }
}

std::unique_ptr<Database> ProvidedRows::releaseConnection()
{
    endQuery();
    return std::move(m_connection);
}

int ProvidedRows::openQueries()
{
    return g_openQueries;
}

bool ProvidedRows::atEnd() const
{
    return m_next >= m_rows.size() + m_encodedCount && !m_rest;
}

wire::DataPacket ProvidedRows::take(qint64 count)
{
    wire::DataPacket packet;
    packet.fields = m_fields;
    if (count == 0)
        return packet;
    if (m_whole && count < 0) {
        // shared, not copied
        packet.rows = m_rows;
        packet.encodedRows = m_encoded;
        packet.encodedCount = m_encodedCount;
        m_next = m_rows.size() + m_encodedCount;
        m_nextOffset = m_encoded.size();
        return packet;
    }
    if (m_next < m_rows.size()) {
        packet.rows = m_rows.mid(m_next, count < 0 ? -1 : qsizetype(qMin<qint64>(count, m_rows.size() - m_next)));
        m_next += packet.rows.size();
    }
    takeEncoded(count < 0 ? -1 : count - packet.rows.size(), packet);
    // The first chunk is the window read when the query ran; then the cursor's rows.
    if (!m_whole && (packet.encodedCount == 0 || (count > 0 && packet.encodedCount < count)))
        fromCursor(count < 0 ? -1 : count - packet.encodedCount, packet);
    return packet;
}

void ProvidedRows::takeEncoded(qint64 count, wire::DataPacket &packet)
{
    const qsizetype left = m_rows.size() + m_encodedCount - m_next;
    const qsizetype n = count < 0 ? left : qsizetype(qMin<qint64>(count, left));
    if (n <= 0)
        return;
    qsizetype end = m_encoded.size();
    if (n < left) {
        wire::CborReader r(QByteArrayView(m_encoded).sliced(m_nextOffset));
        for (qsizetype i = 0; i < n; ++i)
            r.skip();
        end = m_nextOffset + r.offset();
    }
    packet.encodedRows = m_nextOffset == 0 && end == m_encoded.size() ? m_encoded
                                                                       : m_encoded.mid(m_nextOffset, end - m_nextOffset);
    packet.encodedCount = n;
    m_next += n;
    m_nextOffset = end;
    // A query's chunk goes from memory once fetched.
    if (!m_whole && n == left) {
        m_encoded.clear();
        m_encodedCount = m_next = m_nextOffset = 0;
    }
}

// The cursor's rows go into the packet in their wire form: no values made of them.
void ProvidedRows::fromCursor(qint64 count, wire::DataPacket &packet)
{
    if (!m_rest)
        return;
    {
        TimeLimit limit(*m_connection, m_statementSeconds);
        packet.encodedCount += count < 0 ? m_rest->encodeNext(packet.encodedRows, kChunkRows, kChunkBytes)
                                         : m_rest->encodeNext(packet.encodedRows, count, 0);
    }
    if (m_rest->atEnd())
        endQuery();   // the connection stays for releaseConnection()
}

} // namespace server
