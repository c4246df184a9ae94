#pragma once
// Rows that a preparing operation left in a provider for AS_DataRequest / AS_GetRecords.
// Held whole when an operation made them in memory; a large client query instead keeps its
// statement open on a read connection of its own and reads a bounded chunk per fetch, so
// that the server never holds more than one chunk of it.

#include "Database.h"
#include "Messages.h"
#include "TsqlEngine.h"

#include <memory>

namespace server {

class ProvidedRows {
public:
    // What one fetch of "all rows" answers at most from an open query.
    static constexpr qint64 kChunkRows = 20000;
    static constexpr qint64 kChunkBytes = 4 * 1024 * 1024;

    // Rows held whole; every fetch of all rows answers all of them again.
    explicit ProvidedRows(wire::DataPacket rows);
    // The first chunk of a query, and the rest still open on `connection`, read under the
    // statement time limit.
    ProvidedRows(wire::DataPacket first, std::unique_ptr<tsql::RowCursor> rest, std::unique_ptr<Database> connection,
                 int statementSeconds);
    ~ProvidedRows();
    ProvidedRows(const ProvidedRows &) = delete;
    ProvidedRows &operator=(const ProvidedRows &) = delete;

    // The next `count` rows with the field definitions; -1: all rows held whole, or the next
    // chunk of an open query; 0: the fields alone. Throws tsql::Error or LimitReached.
    wire::DataPacket take(qint64 count);
    // No rows left to fetch.
    bool atEnd() const;
    // Held whole, not read from an open query.
    bool isWhole() const { return m_whole; }
    // Rows of open queries being read anywhere in the server, for tests and the log.
    static int openQueries();
    // Ends the query (if still open) and hands over its read connection, for the session's
    // next read; null for rows held whole.
    std::unique_ptr<Database> releaseConnection();

private:
    void endQuery();
    void fromCursor(qint64 count, wire::DataPacket &packet);
    // The next `count` rows in wire form (all left for -1) into the packet.
    void takeEncoded(qint64 count, wire::DataPacket &packet);

    QList<wire::FieldDef> m_fields;
    QList<QVariantList> m_rows;   // in hand as values: a whole packet
    // In hand in wire form: a whole packet, or the first chunk of a query.
    QByteArray m_encoded;
    qsizetype m_encodedCount = 0;
    qsizetype m_next = 0;         // the first row in hand not yet fetched
    qsizetype m_nextOffset = 0;   // where it begins in m_encoded
    bool m_whole;
    int m_statementSeconds = 0;
    // The cursor goes before its connection.
    std::unique_ptr<Database> m_connection;
    std::unique_ptr<tsql::RowCursor> m_rest;
};

} // namespace server
