// A year of random posted vouchers carried forward and closed month by month, then closed
// into the next year: the new opening figures equal the old year's closing balances as this
// test computes them from the vouchers it made, as a plain sum over the archived lines, and
// as hledger reckons them from the same postings. Each refusal with its code.

#include "PeriodEndFixture.h"

#include "Decimal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString kCash = QStringLiteral("0000100003");
const QString kCapital = QStringLiteral("0000500001");
const QString kYearProfit = QStringLiteral("0000500002");
// Its balances are also checked per employee, not only in total.
const QString kOtherReceivable = QStringLiteral("0000100012");   // 1221, by employee

using Balances = QHash<QString, qint64>;   // debit-sense cents by subject, or subject|item

// The tests drive the periods through the fixture's carryForward, closePeriod and closeYear,
// acting through the fixture's maker, auditor and as() clients.
class YearClose : public PeriodEndFixture {
protected:
    // Runs the query through maker and returns the first column of every row as text.
    QStringList column(const QString &sql)
    {
        QStringList values;
        for (const QVariantList &row : maker->queryRows(sql).rows)
            values << row[0].toString();
        return values;
    }

    // Debit-sense balances as hledger sums the archived lines and the openings.
    Balances hledgerBalances(VoucherTestClient &archive)
    {
        // The temporary directory and its journal are removed when the function returns, after
        // hledger has read the file.
        QTemporaryDir dir;
        QFile journal(dir.filePath(QStringLiteral("year.journal")));
        EXPECT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&journal);
        // All nonzero leaf openings go into one transaction on 2000-01-01, each as account "s" +
        // SelfID. Decimal(cents, 2) writes 123456 cents as 1234.56.
        out << "2000-01-01 opening\n";
        for (const QVariantList &r :
             archive.queryRows(QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00 AS b FROM AAAAAGE s WHERE DEBITTTL00 <> LENDTTL00 "
                                              "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"))
                 .rows)
            out << "    s" << r[0].toString() << "  " << Decimal(centsOf(r[1]), 2).toString() << "\n";
        // The lines come sorted by BillID and BillSerial. Whenever BillID changes, a new dated
        // transaction header "v<BillID>" starts. Since current begins at -1, the first row always
        // opens one.
        qint64 current = -1;
        for (const QVariantList &r : archive.queryRows(QStringLiteral("SELECT BillID, \"DATE\", AccountID, DEBITTOTAL - LENDTOTAL AS m "
                                                                     "FROM AAAAAHO ORDER BY BillID, BillSerial"))
                                         .rows) {
            if (r[0].toLongLong() != current) {
                current = r[0].toLongLong();
                out << "\n" << r[1].toString() << " v" << current << "\n";
            }
            out << "    s" << r[2].toString() << "  " << Decimal(centsOf(r[3]), 2).toString() << "\n";
        }
        journal.close();
        QProcess hledger;
        // --flat lists every account on its own line, -N leaves out the total row, and -O csv
        // gives two quoted columns per account.
        hledger.start(QStringLiteral("hledger"), {QStringLiteral("-f"), journal.fileName(), QStringLiteral("balance"),
                                                  QStringLiteral("--flat"), QStringLiteral("-N"), QStringLiteral("-O"),
                                                  QStringLiteral("csv")});
        EXPECT_TRUE(hledger.waitForFinished(60000));
        EXPECT_EQ(hledger.exitCode(), 0) << hledger.readAllStandardError().toStdString();
        Balances balances;
        // Only two-cell rows whose account starts with "s are kept, which skips the header. mid(2,
        // size − 3) strips the opening quote, the "s" and the closing quote, so "\"s0000100003\""
        // becomes 0000100003. Each amount is rescaled to two places and kept as cents.
        for (const QByteArray &line : hledger.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> cells = line.split(',');
            if (cells.size() != 2 || !cells[0].startsWith("\"s"))
                continue;
            const QString amount = QString::fromUtf8(cells[1]).remove(QLatin1Char('"'));
            balances[QString::fromUtf8(cells[0].mid(2, cells[0].size() - 3))] = Decimal::parse(amount)->rescaled(2).units();
        }
        return balances;
    }
};

TEST_F(YearClose, AYearOfVouchersClosesIntoOpeningFiguresToTheCent)
{
    // The leaves here are subjects with ids longer than five characters, no check flags set, not
    // deleted and without children. Lines on them need no department, employee or other detail.
    QStringList leaves = column(QStringLiteral(
        "SELECT SelfID FROM AAAAAGE s WHERE len(SelfID) > 5 AND CHECKDEP = 0 AND CHECKETYPE = 0 AND CHECKQTY = 0 "
        "AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 AND CheckJtype = 0 AND Deleted = 0 "
        "AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"));
    const QStringList byDepartment = column(QStringLiteral("SELECT SelfID FROM AAAAAGE WHERE ParentID = '0000400007'"));
    const QStringList departments = column(QStringLiteral("SELECT SelfID FROM AAAAABS s WHERE Deleted = 0 "
                                                          "AND NOT EXISTS (SELECT 1 FROM AAAAABS c WHERE c.ParentID = s.SelfID)"));
    const QStringList employees = column(QStringLiteral("SELECT SelfID FROM AAAAADG s WHERE Deleted = 0 "
                                                        "AND NOT EXISTS (SELECT 1 FROM AAAAADG c WHERE c.ParentID = s.SelfID)"));
    ASSERT_GT(leaves.size(), 20);
    ASSERT_FALSE(byDepartment.isEmpty());
    ASSERT_FALSE(departments.isEmpty());
    ASSERT_FALSE(employees.isEmpty());
    // The leaves whose ids start with 00003 or 00004, plus the subjects under 0000400007. These
    // are the subjects the balancing credit line is drawn from and whose balances move to
    // kYearProfit at the year end.
    const QStringList profitAndLoss = leaves.filter(QRegularExpression(QStringLiteral("^0000[34]"))) + byDepartment;

    // The starting balances the comparison assumes: 10,000.00 on the debit side of cash and the
    // same on the credit side of capital, in cents.
    Balances expected{{kCash, 1000000}, {kCapital, -1000000}};
    Balances byEmployee;   // 1221 per employee
    // A fixed seed, so every run posts the same vouchers.
    QRandomGenerator random(20261215);
    int vouchers = 0;
    for (int month = 1; month <= 12; ++month) {
        // Twelve vouchers a month, 144 in the year, counted in vouchers for the archive check.
        for (int v = 0; v < 12; ++v) {
            QList<TestLine> lines;
            qint64 total = 0;
            for (int i = 0; i < 1 + int(random.bounded(4)); ++i) {
                // From 1 to 5,000,000 cents, that is 0.01 to 50,000.00, negative in about one case
                // in twelve so that some lines post negative amounts.
                const qint64 cents = (1 + qint64(random.bounded(5000000))) * (random.bounded(12) == 0 ? -1 : 1);
                TestLine line;
                // Case 0 picks a department subject with a department, and case 1 picks
                // kOtherReceivable with an employee, also tracked per employee. Cases 2 and 3 pick
                // a plain leaf.
                switch (random.bounded(4)) {
                case 0:
                    line.subject = byDepartment[int(random.bounded(qsizetype(byDepartment.size())))];
                    line.dept = departments[int(random.bounded(qsizetype(departments.size())))];
                    break;
                case 1:
                    line.subject = kOtherReceivable;
                    line.person = employees[int(random.bounded(qsizetype(employees.size())))];
                    byEmployee[line.person] += cents;
                    break;
                default: line.subject = leaves[int(random.bounded(qsizetype(leaves.size())))];
                }
                line.debit = double(cents) / 100;
                expected[line.subject] += cents;
                total += cents;
                lines << line;
            }
            // One credit line for the sum of the debits balances the voucher. It is drawn from
            // profitAndLoss and carries departments[0] when the subject needs a department.
            const QString other = profitAndLoss[int(random.bounded(qsizetype(profitAndLoss.size())))];
            lines << TestLine{other, 0, double(total) / 100, byDepartment.contains(other) ? departments[0] : QString()};
            expected[other] -= total;
            // Days 1 to 28 exist in every month.
            postVoucher(dayIn(month, 1 + int(random.bounded(28))), lines);
            ++vouchers;
        }
        // The carry-forward needs a positive result, after which a second one in the same period
        // is refused with -124. Only then is the month closed.
        const ProcedureRun run = carryForward(*maker, true);
        ASSERT_GT(run.code, 0) << run.message.toStdString();
        EXPECT_EQ(carryForward(*maker, true).code, -124);
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "month " << month;
    }
    // Carried forward: income and expense end at zero, the year's result in 本年利润.
    for (const QString &subject : profitAndLoss) {
        // Income and expense balances move into kYearProfit. If an income leaf ended at −500 and
        // an expense leaf at +200, kYearProfit gains −300 and both leaves drop out.
        expected[kYearProfit] += expected.value(subject);
        expected.remove(subject);
    }
    EXPECT_EQ(systemValue(*maker, QStringLiteral("CheckOut12")), QStringLiteral("1"));
    // After twelve closes CheckOut12 is "1", and a thirteenth close is refused with -179.
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -179);

    // A voucher's cash-flow split, which leaves with the year's vouchers.
    const wire::DataPacket cashVoucher = maker->queryRows(
        QStringLiteral("SELECT BillID, sum(DEBITTOTAL - LENDTOTAL) AS n FROM AAAAAHO WHERE AccountID = '%1' GROUP BY BillID "
                       "HAVING sum(DEBITTOTAL - LENDTOTAL) > 0").arg(kCash));
    ASSERT_FALSE(cashVoucher.rows.isEmpty());
    const qint64 splitVoucher = cashVoucher.rows[0][0].toLongLong();
    const QString item = maker->queryRows(QStringLiteral("SELECT id FROM AAAAAGJ WHERE CodeName = '0102'")).rows[0][0].toString();
    // The call with Mode -2 opens the assignment for the voucher. The next call adds the single
    // row, and FinishCashFlowAssignment completes it.
    const wire::OperationCall begin = maker->invoke(
        QStringLiteral("CashFlowAssignmentRows"), {{"Mode", -2},
                                                                                                        {"Date", dayIn(1)},
                                                                                                        {"BillID", splitVoucher},
                                                                                                        {"Inflow", 0},
                                                                                                        {"Outflow", 0}});
    ASSERT_EQ(begin.value("Result").toInt(), 0);
    const wire::OperationCall row = maker->invoke(QStringLiteral("CashFlowAssignmentRows"),
                                                  {{"Date", dayIn(1)},
                                                                                                                                               {"BillID", splitVoucher},
                                                                                                                                               {"ItemID", item.toLongLong()},
                                                                                                                                               {"Inflow", cashVoucher.rows[0][1].toString()},
                                                                                                                                               {"Outflow", 0}});
    ASSERT_EQ(row.value("Result").toInt(), 0);
    const wire::OperationCall finish = maker->invoke(QStringLiteral("FinishCashFlowAssignment"), {{"BillID", splitVoucher}});
    ASSERT_EQ(finish.result().toInt(), 0) << finish.value("Message").toString().toStdString();

    // The year is read before closeYear advances it, and it names the archive below, "Demo_" +
    // year.
    const int year = maker->queryRows(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 7")).rows[0][0].toString().left(4).toInt();
    ASSERT_EQ(closeYear(*maker), 0);
    // The live set keeps no cash-flow split; the split is checked in the archive instead.
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) AS n FROM CashFlowSplit")).rows[0][0].toInt(), 0);

    // The new year's opening figures, per leaf and per employee of 1221.
    Balances opened;
    for (const QVariantList &r : maker->queryRows(QStringLiteral("SELECT SelfID, DEBITTTL00 - LENDTTL00 AS b FROM AAAAAGE s "
                                                                 "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)"))
                                     .rows)
        if (const qint64 cents = centsOf(r[1]); cents != 0)
            opened[r[0].toString()] = cents;
    // opened holds only nonzero leaves, so zero balances are dropped from expected before the two
    // are compared.
    for (auto it = expected.begin(); it != expected.end();)
        it = it.value() == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(opened, expected);
    Balances openedByEmployee;
    for (const QVariantList &r : maker->queryRows(QStringLiteral("SELECT PersonID, DEBITTTL00 - LENDTTL00 AS b FROM AAAAAGP "
                                                                 "WHERE AccountID = '%1'").arg(kOtherReceivable))
                                     .rows)
        openedByEmployee[r[0].toString()] = centsOf(r[1]);
    // As above: employees whose 1221 movements cancel out are dropped before comparing.
    for (auto it = byEmployee.begin(); it != byEmployee.end();)
        it = it.value() == 0 ? byEmployee.erase(it) : std::next(it);
    EXPECT_EQ(openedByEmployee, byEmployee);
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR")).rows[0][0].toInt(), 0);
    EXPECT_EQ(systemValue(*maker, QStringLiteral("period")), QStringLiteral("1"));
    EXPECT_EQ(systemValue(*maker, QStringLiteral("CheckOut12")), QStringLiteral("0"));
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT StartDate FROM AAAAAGH WHERE period = 7")).rows[0][0].toString().left(4).toInt(),
              year + 1);

    // Last year's books: listed, opened read-only, every voucher still there.
    const QString archiveName = QStringLiteral("Demo_%1").arg(year);
    ServerTestClient registry;
    ASSERT_TRUE(registry.connectTo(server));
    ASSERT_EQ(registry.openProductSession(), 0);
    ASSERT_EQ(registry.openAccountSet(QStringLiteral("Master")), 0);
    // Lists the account sets from the Master set. Column 2 of each row is the name the archive
    // must appear under.
    registry.invoke(QStringLiteral("OpenMasterQuery"), {{"Text", QStringLiteral("FerroDataBaseCW Where isNull(SetHide,0)<>1 And (isNull(VirtualDir,'') = '' "
                                     "Or isNull(VirtualDir,'')='') Order By [ID]")}});
    QStringList listed;
    for (const QVariantList &row : registry.dataRequest(QStringLiteral("QueryProvider")).rows)
        listed << row[2].toString();
    EXPECT_TRUE(listed.contains(archiveName));
    auto archive = as(QStringLiteral("00000"), archiveName);
    // CarryForward = 0 leaves out the twelve carry-forward vouchers, so the count must equal the
    // 144 vouchers posted.
    EXPECT_EQ(archive->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR WHERE CarryForward = 0")).rows[0][0].toInt(), vouchers);
    EXPECT_EQ(archive->queryRows(QStringLiteral("SELECT BillID FROM CashFlowSplit")).rows.value(0).value(0).toLongLong(), splitVoucher);
    // The archive must refuse both an SQL update and a new voucher, and still hold the same number
    // of vouchers afterwards.
    EXPECT_ANY_THROW(archive->execSql(QStringLiteral("UPDATE AAAAAHR SET SUMMARY = 'x'")));
    EXPECT_NE(archive->saveVoucher(dayIn(12), {{kCash, 1, 0}, {kCapital, 0, 1}}).result, 0);
    EXPECT_EQ(archive->queryRows(QStringLiteral("SELECT count(*) AS n FROM AAAAAHR WHERE CarryForward = 0")).rows[0][0].toInt(), vouchers);

    // The same balances as a plain sum over the archived lines and as hledger sums them.
    Balances summed;
    // Per subject, the archived lines and the leaf openings are added together, which must give
    // the same closing balances as expected.
    for (const QVariantList &r : archive->queryRows(QStringLiteral(
                                                        "SELECT a, sum(b) AS b FROM (SELECT AccountID AS a, DEBITTOTAL - LENDTOTAL AS b FROM AAAAAHO "
                                                        "UNION ALL SELECT SelfID, DEBITTTL00 - LENDTTL00 FROM AAAAAGE s "
                                                        "WHERE NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = s.SelfID)) t GROUP BY a"))
                                     .rows)
        if (const qint64 cents = centsOf(r[1]); cents != 0)
            summed[r[0].toString()] = cents;
    EXPECT_EQ(summed, expected);
    EXPECT_EQ(hledgerBalances(*archive), expected);
}

TEST_F(YearClose, RefusalsCarryTheirCodes)
{
    const QString income = QStringLiteral("0000300001");
    // An unposted voucher stops the carry-forward and the close.
    const SaveResult pending = maker->saveVoucher(dayIn(1), {{kCash, 100, 0}, {income, 0, 100}});
    ASSERT_EQ(pending.result, 0);
    // The voucher is saved but not posted, so the carry-forward is refused with -123. Its message
    // gives the voucher number padded to four digits: 7 would read 0007.
    const ProcedureRun unposted = carryForward(*maker, false);
    EXPECT_EQ(unposted.code, -123);
    const QString pendingNumber = maker->queryRows(QStringLiteral("SELECT VoucherNo FROM AAAAAHR WHERE BillID = %1")
                                                       .arg(pending.id)).rows[0][0].toString();
    EXPECT_EQ(unposted.message,
              QStringLiteral("有未记账凭证（记字第%1号），不能结转损益。").arg(pendingNumber.toInt(), 4, 10, QLatin1Char('0')));
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -123);
    // The auditor sets "O" first, and only then can the maker post with "P".
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), pending.id), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), pending.id), 0);
    // Income not carried forward: no close.
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -125);
    // Carried forward without posting: the voucher waits for audit by another operator.
    const ProcedureRun run = carryForward(*maker, false);
    ASSERT_GT(run.code, 0);
    // The system log names the voucher made by its type and number, not by its id.
    const QVariantList made = maker->queryRows(QStringLiteral("SELECT t.vtShortName, h.VoucherNo FROM AAAAAHR h "
                                                              "JOIN AAAAAHS t ON t.vtid = h.COUNTTYPE WHERE h.BillID = %1")
                                                   .arg(run.code)).rows.value(0);
    ASSERT_EQ(made.size(), 2);
    // The newest 结转损益 log entry must give the voucher's type name, trimmed, and its number padded
    // to four digits.
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT WorkContent FROM AAAAAHL WHERE ModuleName = '结转损益' "
                                              "ORDER BY \"DateTime\" DESC")).rows.value(0).value(0).toString(),
              QStringLiteral("结转第1期损益，凭证%1字第%2号")
                  .arg(made[0].toString().trimmed())
                  .arg(made[1].toInt(), 4, 10, QLatin1Char('0')));
    // A second carry-forward is refused with -124. The close is refused with -123 because the
    // carry-forward voucher itself is not yet posted.
    EXPECT_EQ(carryForward(*maker, false).code, -124);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -123);
    ASSERT_EQ(auditor->setState(QStringLiteral("O"), run.code), 0);
    ASSERT_EQ(maker->setState(QStringLiteral("P"), run.code), 0);
    // The carry-forward voucher debits the income by 100.00 and credits kYearProfit by the same
    // amount, in that line order.
    const wire::DataPacket lines = maker->queryRows(
        QStringLiteral("SELECT AccountID, DEBITTOTAL, LENDTOTAL FROM AAAAAHO WHERE BillID = %1 ORDER BY BillSerial").arg(run.code));
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(lines.rows[0][0].toString(), income);
    EXPECT_EQ(centsOf(lines.rows[0][1]), 10000);
    EXPECT_EQ(lines.rows[1][0].toString(), kYearProfit);
    EXPECT_EQ(centsOf(lines.rows[1][2]), 10000);
    // Nothing to carry in the next period; reopening refused while the year is not at its end.
    EXPECT_EQ(closeYear(*maker), -2);
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("U")), -128);
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    // In the next period there is nothing to carry forward, which gives -168.
    EXPECT_EQ(carryForward(*maker, false).code, -168);
    // A closed period takes no voucher; reopened, it does again.
    EXPECT_EQ(maker->saveVoucher(dayIn(1), {{kCash, 1, 0}, {kCapital, 0, 1}}).result, -188);
    postVoucher(dayIn(2), {{kCash, 1, 0}, {kCapital, 0, 1}});
    // With a voucher posted in the following period, reopening the closed period is refused with
    // -126.
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("U")), -126);
    // Rights are the server's: an operator without 204, 205 and 225 is refused.
    QString rights(500, QLatin1Char('1'));
    for (int right : {204, 205, 220, 225})
        rights[right - 1] = QLatin1Char(' ');
    auto clerk = as(clerkWithRights(rights));
    EXPECT_THROW(carryForward(*clerk, false), wire::ServerError);
    EXPECT_THROW(closePeriod(*clerk, QStringLiteral("C")), wire::ServerError);
    EXPECT_THROW(closeYear(*clerk), wire::ServerError);
    // None of the refused calls moved the period, which stays at 2.
    EXPECT_EQ(systemValue(*maker, QStringLiteral("period")), QStringLiteral("2"));
}

// Period 12 closed; the server cannot write its backup: nothing changes.
TEST_F(YearClose, RefusedWhenTheServersBackupFails)
{
    // The only voucher touches cash and capital, with nothing to carry forward, so all twelve
    // months close without a carry-forward.
    const qint64 id = postVoucher(dayIn(1), {{kCash, 5, 0}, {kCapital, 0, 5}});
    for (int month = 1; month <= 12; ++month)
        ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0);
    // The empty Backup folder is removed, and a plain file of the same name takes its place.
    QDir(server.dataFolder()).rmdir(QStringLiteral("Backup"));
    QFile blocker(server.dataFolder() + QStringLiteral("/Backup"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The close fails with -103 and changes nothing: CheckOut12 stays "1" and the voucher stays in
    // the set.
    EXPECT_EQ(closeYear(*maker), -103);
    EXPECT_EQ(systemValue(*maker, QStringLiteral("CheckOut12")), QStringLiteral("1"));
    EXPECT_EQ(maker->queryRows(QStringLiteral("SELECT BillID FROM AAAAAHR")).rows.value(0).value(0).toLongLong(), id);
    // With the blocking file removed, the same close goes through.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    EXPECT_EQ(closeYear(*maker), 0);
}

} // namespace
