// Multi-column books of a set made when they were shared by every operator: stepped forward,
// each operator keeps his own copy.

#include "CashierRegistersStepBack.h"
#include "FixedAssetChangesStepBack.h"
#include "StatementChecksStepBack.h"
#include "MultiColumnStepBack.h"
#include "CashFlowLockStepBack.h"
#include "JournalCarryStepBack.h"
#include "PayrollVoucherStepBack.h"
#include "PieceWageStepBack.h"
#include "ServerTestClient.h"
#include "SetFileWrite.h"

#include <gtest/gtest.h>

namespace {

// The set's database with the functions and collations the server gives its connections.
server::Database openSet(const ServerProcess &server)
{
    server::Database db = openServerDatabase(server, QStringLiteral("Old"));
    tsql::install(db);
    return db;
}

// A set whose books were shared by every operator is stepped forward when opened: each
// operator gets his own copy of every book with its columns, the first keeping its number.
TEST(MultiColumnBooksOfOlderSets, EachOperatorGetsACopyOfTheSharedBooks)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Old"), QStringLiteral("旧账套")));
    QString parent;
    QStringList children;
    {
        const server::Database set = openSet(server);
        const wire::DataPacket rows = set.query(
            QStringLiteral("SELECT c.ParentID, c.SelfID FROM AAAAAGE c WHERE c.ParentID = "
                           "(SELECT min(ParentID) FROM AAAAAGE WHERE length(ParentID) = 5) ORDER BY c.SelfID"));
        ASSERT_GE(rows.rows.size(), 2);
        parent = rows.rows[0][0].toString();
        children = {rows.rows[0][1].toString(), rows.rows[1][1].toString()};
    }
    // The tables as they were before the operator came into the key (and the steps after),
    // with one book, and a second operator.
    ExecOnSet(server, QStringLiteral("Old"),
              kUndoJournalCarryStep + kUndoCashFlowLockStep + kUndoPayrollVoucherStep + kUndoFixedAssetChangesStep + kUndoStatementChecksStep + kUndoCashierRegistersStep + kUndoPieceWageStep + kUndoMultiColumnOperatorStep
                  + QStringLiteral("INSERT INTO ASONCOLNDX (ORDERID, SelfID, DIRECTION, LongName) VALUES (5, '%1', 'd', '费用');"
                             "INSERT INTO ASONCOL (ORDERID, Position, SelfID, LongName) VALUES (5, 1, '%2', '甲'), (5, 2, '%3', NULL);"
                             "INSERT INTO AAAAADG (SelfID, ParentID, LongName, CodeName) VALUES ('00007', '', '李娜', '00007');"
                             "INSERT INTO AAAAAHA (PersonID, IsManager, \"Limit\") VALUES ('00007', 0, '');")
                  .arg(parent, children[0], children[1]));
    openServerDatabase(server, QStringLiteral("Old")).setUserVersion(59);
    ASSERT_TRUE(server.start());
    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Old")));
    const server::Database set = openSet(server);
    const wire::DataPacket books =
        set.query(QStringLiteral("SELECT ORDERID, OperatorID, SelfID, LongName FROM ASONCOLNDX ORDER BY ORDERID"));
    ASSERT_EQ(books.rows.size(), 2);
    EXPECT_EQ(books.rows[0], (QVariantList{5, QStringLiteral("00000"), parent, QStringLiteral("费用")}));
    EXPECT_EQ(books.rows[1], (QVariantList{10, QStringLiteral("00007"), parent, QStringLiteral("费用")}));
    for (int book : {5, 10}) {
        const wire::DataPacket columns =
            set.query(QStringLiteral("SELECT Position, SelfID, LongName FROM ASONCOL WHERE ORDERID = ? ORDER BY Position"), {book});
        ASSERT_EQ(columns.rows.size(), 2) << book;
        EXPECT_EQ(columns.rows[0], (QVariantList{1, children[0], QStringLiteral("甲")})) << book;
        EXPECT_EQ(columns.rows[1][1].toString(), children[1]) << book;
        EXPECT_TRUE(columns.rows[1][2].isNull()) << book;
    }
    // The operator's own book reads as before; a new book is numbered past the copies.
    const QList<wire::Param> read = client.runProcedure(
        QStringLiteral("AAAABGU"), {{QStringLiteral("@cMode"), QStringLiteral("R")}, {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")},
                                    {QStringLiteral("@lOrderIdNdx"), 5}, {QStringLiteral("@lOrderId"), 5}});
    EXPECT_EQ(read.value(0).value.toInt(), 0);
    EXPECT_EQ(client.runProcedure(QStringLiteral("AAAABGU"), {{QStringLiteral("@cMode"), QStringLiteral("R")},
                                                              {QStringLiteral("@DbName"), QStringLiteral("ASONCOL")},
                                                              {QStringLiteral("@lOrderIdNdx"), 10}, {QStringLiteral("@lOrderId"), 10}})
                  .value(0)
                  .value.toInt(),
              -1)
        << "the other operator's copy";
}


} // namespace
