#pragma once
// A real VornServerAll with the demonstration set, the data module connected to it and
// logged in as the administrator "00000"; the settings files of the run point into a
// temporary folder.

#include "ServerProcess.h"

#include "uDataModule1.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The first column of the first row of a query through that data module ("" when none).
QString QueryScalar(TDataModule1 &dm, const QString &sql);

class DemoServerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the set's tables as the server's own code does (the periods and options belong
    // to the server's operations: client SQL may not write them), in SQLite's SQL.
    void Exec(const QString &sql);
    // The first column of the first row of a query ("" when none).
    QString Scalar(const QString &sql);

    ServerProcess server;
    std::unique_ptr<TDataModule1> dm;
    QTemporaryDir files;
};
