#pragma once
// Two servers with an account set of the same name: one on SQLite, one on the throw-away
// PostgreSQL cluster, each with a client logged in as the administrator; a test sends both
// the same calls and holds the answers equal.

#include "ServerProcess.h"
#include "VoucherTestClient.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

// The rows of a packet as texts, so that the backends' integer widths do not matter.
QList<QStringList> texts(const wire::DataPacket &packet);

class BothBackendsTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString m_setName;   // of the set on both servers
    ServerProcess m_sqlite;
    ServerProcess m_postgres;
    VoucherTestClient m_onSqlite;
    VoucherTestClient m_onPostgres;
};
