#pragma once
// A server of its own with the demonstration set, its books opened in period 1 with a
// balanced opening (库存现金 10,000.00 against 实收资本), and the period-end calls as the
// dialogs make them.

#include "ServerProcess.h"
#include "VoucherTestClient.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>

struct ProcedureRun {
    int code = 0;
    QString message;
};

class PeriodEndFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A connection logged in to the set as the operator (empty password).
    std::unique_ptr<VoucherTestClient> as(const QString &operatorId, const QString &set = QStringLiteral("Demo"));
    // Runs SQL on the set's file as the server's own code would (for set-up only).
    void onFile(const QString &sql, const QString &set = QStringLiteral("Demo"));

    // Stops the server and starts it again on its port and data, ending itself at the test
    // hook's step when one is named; maker and auditor log in anew.
    void restartServer(const char *crashAt = nullptr);

    // A voucher saved by 00000, audited by the auditor and posted; its id.
    qint64 postVoucher(const QString &date, const QList<TestLine> &lines);

    static int closePeriod(VoucherTestClient &c, const QString &letter);
    static ProcedureRun carryForward(VoucherTestClient &c, bool postAtOnce);
    static int closeYear(VoucherTestClient &c);
    // The clerk (employee 00001 made an operator in a group of his own) with the rights given;
    // the first call makes him, a later one gives his group these rights.
    QString clerkWithRights(const QString &rights);
    // The value of a system parameter.
    static QString systemValue(VoucherTestClient &c, const QString &name);

    ServerProcess server;
    // The auditor: employee 00004 made an operator with every right of the catalogue.
    const QString auditorId = QStringLiteral("00004");
    std::unique_ptr<VoucherTestClient> maker, auditor;

private:
    int m_clerkGroup = 0;
};

// Cents of a decimal text ("12.3400" -> 1234).
qint64 centsOf(const QVariant &value);
