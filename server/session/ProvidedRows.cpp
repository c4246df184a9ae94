#include "ProvidedRows.h"

#include <atomic>

namespace server {

namespace {
std::atomic<int> g_openQueries = 0;
} // namespace

ProvidedRows::ProvidedRows(wire::DataPacket rows)
    : m_fields(std::move(rows.fields)), m_rows(std::move(rows.rows)), m_whole(true)
{
}

ProvidedRows::ProvidedRows(wire::DataPacket first, std::unique_ptr<tsql::RowCursor> rest,
                           std::unique_ptr<Database> connection, int statementSeconds)
    : m_fields(std::move(first.fields)), m_rows(std::move(first.rows)), m_whole(false),
      m_statementSeconds(statementSeconds), m_connection(std::move(connection)), m_rest(std::move(rest))
{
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
    return m_next >= m_rows.size() && !m_rest;
}

wire::DataPacket ProvidedRows::take(qint64 count)
{
    wire::DataPacket packet;
    packet.fields = m_fields;
    if (count == 0)
        return packet;
    if (m_whole) {
        // shared, not copied
        packet.rows = count < 0 ? m_rows : m_rows.mid(m_next, qsizetype(qMin<qint64>(count, m_rows.size() - m_next)));
        m_next = count < 0 ? m_rows.size() : m_next + packet.rows.size();
        return packet;
    }
    // The first chunk is the window read when the query ran; then the cursor's rows.
    if (m_next == 0 && (count < 0 || count >= m_rows.size())) {
        packet.rows = std::exchange(m_rows, {});
    } else {
        packet.rows = m_rows.mid(m_next, count < 0 ? -1 : qsizetype(qMin<qint64>(count, m_rows.size() - m_next)));
        m_next += packet.rows.size();
        if (m_next >= m_rows.size()) {
            m_rows.clear();
            m_next = 0;
        }
    }
    if (packet.rows.isEmpty() || (count > 0 && packet.rows.size() < count))
        fromCursor(count < 0 ? -1 : count - packet.rows.size(), packet);
    return packet;
}

// The cursor's rows go into the packet in their wire form: no values made of them.
void ProvidedRows::fromCursor(qint64 count, wire::DataPacket &packet)
{
    if (!m_rest)
        return;
    {
        TimeLimit limit(*m_connection, m_statementSeconds);
        packet.encodedCount = count < 0 ? m_rest->encodeNext(packet.encodedRows, kChunkRows, kChunkBytes)
                                        : m_rest->encodeNext(packet.encodedRows, count, 0);
    }
    if (m_rest->atEnd())
        endQuery();   // the connection stays for releaseConnection()
}

} // namespace server
