/*
 * ServerWrite counts itself into the connection's serverWrites while it lives. Transaction opens a
 * savepoint inside an open transaction, else an outer one, and rolls it back if destroyed
 * uncommitted.
 */
#include "DatabaseConnection.h"

namespace server {

ServerWrite::ServerWrite(const Database &db) : m_count(db.d->serverWrites)
{
    ++m_count;
}

ServerWrite::~ServerWrite()
{
    --m_count;
}

Transaction::Transaction(const Database &db, Kind kind) : m_db(db)
{
    m_nested = db.inTransaction();
    db.d->engine->begin(kind, m_nested);
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.d->engine->rollback(m_nested);
}

void Transaction::commit()
{
    m_db.d->engine->commit(m_nested);
    m_open = false;
}

} // namespace server
