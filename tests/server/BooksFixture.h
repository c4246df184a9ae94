#pragma once
// A real server with the demonstration set (its master data alone) holding a seeded set of random vouchers over the
// first four periods, a share of them posted (the books opened, each period made current in
// turn on the set's file), shared by the tests of a suite. The current period ends as 4.
// ShiftedPeriodsTest does the same with periods that run from the 26th to the 25th. Window
// tests seed the server of their login fixture through SeededBooks::seedBooks.

#include "HledgerOracle.h"
#include "SeededVouchers.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>
#include <memory>

class SeededBooks {
protected:
    // Seeds the demonstration set of that running server, which the suite's tests then use.
    static void seedBooks(ServerProcess &seededServer, bool periodsFromThe26th);
    // Drops what seedBooks made, the server aside.
    static void forgetBooks();

    // Writes a system value of the demonstration set on its file, as the server's own code.
    static void setSystemValue(const QString &name, const QString &value);
    // Runs SQL on the demonstration set's file as the server's own code.
    static void onSetFile(const QString &sql);
    // The period's first and last day ("YYYY-MM-DD") from the set's period table.
    static QString periodStart(int period);
    static QString periodEnd(int period);
    // The day after the period's last day (hledger's end).
    static QString afterPeriod(int period);
    // Reads the set's period table into `periods`; fails the test unless it has twelve.
    static void readPeriods(wire::WireClient &client);
    // Makes `hledger` from the set's finished vouchers and opening figures.
    static void readBooks(wire::WireClient &client);
    // A new connection logged in to the demonstration set as the operator.
    static std::unique_ptr<wire::WireClient> logIn(const QString &operatorId = QStringLiteral("00000"));

    static ServerProcess *server;   // the seeded one, not owned
    static seeded::SeededVouchers *vouchers;
    static seeded::SeededSubjects *subjects;
    static oracle::HledgerOracle *hledger;
    static QList<QStringList> periods;   // period table rows: start, end
    static constexpr int kSeededPeriods = 4;
};

class SeededBooksTest : public ::testing::Test, protected SeededBooks {
protected:
    static void SetUpTestSuite() { setUpSeeded(false); }
    static void TearDownTestSuite();
    // Starts a server of the suite's own and seeds it.
    static void setUpSeeded(bool periodsFromThe26th);

private:
    static inline ServerProcess *s_ownServer = nullptr;
};

// The demonstration set as a new user gets it, its shipped books read into the oracle, on a
// server of the suite's own (vouchers and subjects stay null: nothing is seeded).
class DemoBooksTest : public ::testing::Test, protected SeededBooks {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

private:
    static inline ServerProcess *s_ownServer = nullptr;
};

class ShiftedPeriodsTest : public SeededBooksTest {
protected:
    static void SetUpTestSuite() { setUpSeeded(true); }
};
