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
    if (m_rest)
        --g_openQueries;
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
        packet.rows.append(fromCursor(count < 0 ? -1 : count - packet.rows.size()));
    return packet;
}

QList<QVariantList> ProvidedRows::fromCursor(qint64 count)
{
    if (!m_rest)
        return {};
    QList<QVariantList> rows;
    {
        TimeLimit limit(*m_connection, m_statementSeconds);
        rows = count < 0 ? m_rest->next(kChunkRows, kChunkBytes) : m_rest->next(count, 0);
    }
    if (m_rest->atEnd()) {
        m_rest.reset();
        m_connection.reset();
        --g_openQueries;
    }
    return rows;
}

} // namespace server
