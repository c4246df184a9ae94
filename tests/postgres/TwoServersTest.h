#pragma once
// Two VornServerAll processes on different ports serving one PostgreSQL cluster (the test
// process's own, tests/common/PostgresCluster.h), each with its own data folder; skipped
// when PostgreSQL is not there.

#include "Database.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

class TwoServersTest : public ::testing::Test {
protected:
    void SetUp() override;

    static QString connection();
    // A connection of the test's own to a database of the cluster ("Master" or a set).
    static server::Database openDatabase(const QString &name);
    // Creates the set through the first server, then starts both.
    bool startBoth(const QString &set);

    ServerProcess m_first;
    ServerProcess m_second;
};
