#pragma once
// The client's data module logged in to the demonstration set of a real VornServerAll, and
// the rows that cards open on.

#include "ServerProcess.h"

#include "ClientDataSet.h"
#include "uDataModule1.h"

#include <gtest/gtest.h>
#include <memory>

class CardsServerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows of a SELECT in a data set of the query provider (the card's caller's set).
    std::unique_ptr<TClientDataSet> Rows(const QString &sql);
    // Changes the set's file as only the server's own code may (the books' state).
    void SetOnServer(const QString &sql);
    // The first column of the first row.
    QVariant Value(const QString &sql);

    std::unique_ptr<TDataModule1> dm;
    static ServerProcess *server;
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};
