#pragma once
// Logged in to the demonstration set through the real login road, with the rows that cards
// open on.

#include "LoggedInTest.h"

#include "ClientDataSet.h"

#include <memory>

class CardsServerTest : public LoggedInTest
{
protected:
    // The rows of a SELECT in a data set of the query provider (the card's caller's set).
    std::unique_ptr<TClientDataSet> Rows(const QString &sql);
    // The first column of the first row.
    QVariant Value(const QString &sql);
};
