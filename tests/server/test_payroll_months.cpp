// A month's wages over the wire, from the sheet to the ledger: on a company of 200 seeded
// employees in three departments the sheet is computed and saved by the server (a formula,
// the income tax, piece wages), and every row's gross pay, tax and net pay equal a plain
// computation here with the 2019 monthly brackets; the allocation voucher debits each
// department's cost subject with the department's wages and credits wages payable and the
// deductions' subjects; after a payment hledger finds in 应付职工薪酬 exactly what is still
// owed. The refusals come as a table with their codes, an allocation killed while it is
// written leaves neither voucher nor payroll rows, and a system rebuild frees the months its
// voucher deletion unallocated, clearing the wage data only when asked.

#include "HledgerOracle.h"
#include "PeriodEndFixture.h"
#include "ServerHooks.h"
#include "SetFileWrite.h"

#include <QHash>
#include <QMap>
#include <functional>
#include <random>

namespace {

// 200 employees, dealt round-robin over three departments, so the departments get 67, 67 and 66
// and every cost subject gets lines.
constexpr int kEmployees = 200;
// IndexIDs run from 5001 to 5200; the sheet's lines and the payroll rows are keyed by them.
constexpr int kFirstIndex = 5001;
// The ModeNo the allocation voucher's AAAAAHR row must carry; the count queries below filter by
// the same value 3 written literally.
constexpr int kModuleNumber = 3;

// Parses the server value's text and rescales it to two places, so "12.3" and "12.30" compare
// equal. Text that does not parse becomes -999999.00, which no expected figure matches, so the
// comparison fails visibly.
Decimal money(const QVariant &v)
{
    return Decimal::parse(v.toString()).value_or(Decimal(-999999, 0)).rescaled(2);
}

// Builds money from hundredths: cents(12345) is 123.45.
Decimal cents(qint64 units)
{
    return Decimal(units, 2);
}

// The monthly brackets of 2019 as published: (taxable - 5000) x rate - quick deduction.
Decimal plainTax(const Decimal &taxable)
{
    struct Bracket {
        qint64 upTo;   // yuan; 0 none
        int percent;
        qint64 quick;
    };
    // Brackets run in rising order, and the first whose top reaches the amount above 5000 applies.
    // For example, taxable 20000.00 leaves 15000, past 12000 but within 25000, so the tax is 15000
    // × 20% − 1410 = 1590.00.
    static const Bracket brackets[] = {{3000, 3, 0},     {12000, 10, 210},   {25000, 20, 1410}, {35000, 25, 2660},
                                       {55000, 30, 4410}, {80000, 35, 7160}, {0, 45, 15160}};
    // The amount above the 5000 allowance. Taxable 4800.00 gives -200, and so no tax.
    const Decimal d = taxable - Decimal(5000, 0);
    if (d <= Decimal())
        return cents(0);
    for (const Bracket &b : brackets)
        if (b.upTo == 0 || d <= Decimal(b.upTo, 0))
            return (d * Decimal(b.percent, 2) - Decimal(b.quick, 0)).rescaled(2);
    // The last bracket has upTo 0 and matches every amount, so this return is never reached.
    return cents(0);
}

// One seeded employee as the test knows him. index is his IndexID on the server and selfId his
// SelfID. department 0 to 2 picks his cost subject, and the amounts are the wages the plain
// computation uses.
struct Employee {
    qint64 index = 0;
    QString selfId;
    int department = 0;
    Decimal base, piece, post, pension, fund;
};

// Builds on PeriodEndFixture's set and its maker and auditor sessions. SetUp picks the subjects,
// configures the items and seeds the employees. Each helper wraps one server operation and returns
// its Result, Message and voucher id.
class PayrollMonths : public PeriodEndFixture {
protected:
    void SetUp() override
    {
        PeriodEndFixture::SetUp();
        // Matches SelfID by prefix: %1 becomes the root and the trailing % stays, so "00004" gives
        // LIKE '00004%'. Only undeleted leaves with all CHECK columns zero are taken, in SelfID
        // order, so the choice is the same on every run.
        const auto plainLeaves = [this](const char *root) {
            QStringList out;
            for (const QVariantList &r :
                 maker->queryRows(QStringLiteral("SELECT SelfID FROM AAAAAGE s WHERE SelfID LIKE '%1%' AND CHECKDEP = 0 AND CHECKETYPE = 0 "
                                                 "AND CHECKQTY = 0 AND CHECKCLIENT = 0 AND CHECKBTYPE = 0 AND CheckMtype = 0 "
                                                 "AND CheckJtype = 0 AND Deleted = 0 AND NodeSum = 0 ORDER BY SelfID")
                                      .arg(QLatin1String(root)))
                      .rows)
                out << r[0].toString();
            return out;
        };
        // The wages payable subject is the AccountID of the AAAAAGF row whose ProjectNameEn is
        // ACCOUNT_SHOULD_WAGE_ID. It is an empty string if there is no such row, which the
        // assertion below catches.
        payable = maker->queryRows(QStringLiteral("SELECT AccountID FROM AAAAAGF WHERE ProjectNameEn = 'ACCOUNT_SHOULD_WAGE_ID'"))
                      .rows.value(0)
                      .value(0)
                      .toString();
        // The first three plain leaves under 00004 become the cost subjects of departments 0, 1
        // and 2.
        costs = plainLeaves("00004").mid(0, 3);
        const QStringList liabilities = plainLeaves("00002");
        ASSERT_EQ(costs.size(), 3);
        ASSERT_FALSE(payable.isEmpty());
        // Of the plain leaves under 00002 other than wages payable, the first becomes the tax
        // subject and the next the fund subject. With fewer than two such leaves, fundSubject
        // stays empty and the set-up fails.
        for (const QString &l : liabilities)
            if (l != payable && taxSubject.isEmpty())
                taxSubject = l;
            else if (l != payable && l != taxSubject && fundSubject.isEmpty())
                fundSubject = l;
        ASSERT_FALSE(fundSubject.isEmpty());

        // Items: 0 income tax, 1 岗位工资 (taxed), 2 奖金 (untaxed, by formula), 3 养老保险 and
        // 6 住房公积金 (lower the taxable amount); 4 and 5 suspended.
        QString sql = QStringLiteral(
                          "UPDATE AAAAADG SET Incumbency = 0;"
                          "UPDATE AAAAAIR SET Tax = 0 WHERE Id = 2; UPDATE AAAAAIR SET state = 'UnEnabled' WHERE Id IN (4, 5);"
                          "UPDATE AAAAAIR SET AccountID = '%1' WHERE Id = 0; UPDATE AAAAAIR SET AccountID = '%2' WHERE Id IN (3, 6);"
                          "UPDATE AAAAAIR SET AccountID = '%3' WHERE type = 'I';"
                          "UPDATE AAAAAHJ SET Value = '5000' WHERE Name = 'TaxInitTotal';"
                          "UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'TaxWorkOrder';"
                          "INSERT INTO AAAAAHJ (Name, Value) SELECT 'PayAllotSetup', '1' WHERE NOT EXISTS "
                          "(SELECT 1 FROM AAAAAHJ WHERE Name = 'PayAllotSetup');"
                          "UPDATE AAAAAHJ SET Value = '1' WHERE Name = 'PayAllotSetup';"
                          "INSERT INTO AAAAAIQ (id, ShortName) VALUES (901, '装配');"
                          "INSERT INTO AAAAAIS (id, ParentID, ShortName, cost) VALUES (901, 901, '总装', %4);")
                          .arg(taxSubject, fundSubject, payable, exactLiteral("1", 4));
        // A fixed seed gives the same 200 employees on every run, so a failing index can be
        // reproduced.
        std::mt19937 random(76);
        // uniform_int_distribution includes both ends, so between(200000, 4000000) yields 2000.00
        // to 40000.00 in cents.
        const auto between = [&random](qint64 low, qint64 high) {
            return std::uniform_int_distribution<qint64>(low, high)(random);
        };
        for (int i = 0; i < kEmployees; ++i) {
            Employee e;
            e.index = kFirstIndex + i;
            // SelfIDs are five-digit numbers counting from 20001; i = 0 gives "20001".
            e.selfId = QStringLiteral("%1").arg(20001 + i, 5, 10, QLatin1Char('0'));
            e.department = i % 3;
            e.base = cents(between(200000, 4000000));
            // Only every fourth employee (i = 0, 4, 8, …) gets piece wages, 50 of the 200. The
            // rest have 0.00 and no AAAAAIT row.
            e.piece = i % 4 == 0 ? cents(between(0, 300000)) : cents(0);
            e.post = cents(between(0, 500000));
            // Pension is 8% of the base, taken to cents. A base of 12345.67 gives 987.6536, kept
            // as 987.65.
            e.pension = (e.base * Decimal(8, 2)).rescaled(2);
            e.fund = cents(between(0, 200000));
            employees << e;
            // Every existing AAAAADG row had Incumbency set to 0 above, so only these seeded
            // employees go in with 1. Each also gets an AAAAAIU row tying him to his department's
            // cost subject.
            sql += QStringLiteral("INSERT INTO AAAAADG (SelfID, ParentID, IndexID, LongName, CodeName, BranchID, Emolument, "
                                  "Incumbency, NodeIndex, NodeSum, Deleted) VALUES ('%1', '00000', %2, '职员%2', 'E%2', "
                                  "'D%3', %4, 1, 1, 0, 0);"
                                  "INSERT INTO AAAAAIU (PersonID, AccountID) VALUES ('%1', '%5');")
                       .arg(e.selfId)
                       .arg(e.index)
                       .arg(e.department)
                       .arg(e.base.toString(), costs[e.department]);
            // Piece work becomes one AAAAAIT row on the 15th of period 2 for work 901, whose cost
            // the set-up sets to 1. The amount is given as both Quantity and SumTo.
            if (!e.piece.isZero())
                sql += QStringLiteral("INSERT INTO AAAAAIT (ID, PersonID, workoid, date, Quantity, SumTo) VALUES (%1, '%2', 901, '%3', %4, %5);")
                           .arg(e.index)
                           .arg(e.selfId, dayIn(2, 15), exactLiteral(qPrintable(e.piece.toString()), 4),
                                exactLiteral(qPrintable(e.piece.toString()), 8));
        }
        // All set-up statements and employee rows go through onFile as one script, before any test
        // runs a server operation.
        onFile(sql);
    }

    // The sheet's values as the window sends them: 岗位工资, 养老保险 and 住房公积金 typed.
    QString values() const
    {
        // One line per employee in the window's format: the index, then tab-separated item=amount
        // cells for items 1, 3 and 6, e.g. "5001\t1=1234.00\t3=987.65\t6=150.00". Item 0, the tax,
        // is left out so the server computes it.
        QString text;
        for (const Employee &e : employees)
            text += QStringLiteral("%1\t1=%2\t3=%3\t6=%4\n").arg(e.index).arg(e.post.toString(), e.pension.toString(), e.fund.toString());
        return text;
    }

    // voucher stays 0 for operations whose reply carries no voucher id.
    struct Call {
        int result = 0;
        QString message;
        qint64 voucher = 0;
    };
    Call saveSheet(int period, const QString &formula = kFormula, int tax = 1)
    {
        return saveValues(period, values(), formula, tax);
    }
    // Calls SavePayrollSheet for the period's first day. The Message field is sent empty and read
    // back for the refusal text.
    Call saveValues(int period, const QString &lines, const QString &formula = kFormula, int tax = 1)
    {
        const wire::OperationCall saved = maker->invoke(QStringLiteral("SavePayrollSheet"), {{"FirstDay", dayIn(period, 1)},
                                                                                             {"Values", lines},
                                                                                             {"Formula", formula},
                                                                                             {"ComputeTax", tax},
                                                                                             {"Message", QString()}});
        return {saved.value("Result").toInt(), saved.value("Message").toString()};
    }
    // Manual lines (one a line: subject, amount, unit, employee, department, project, debit and
    // credit quantity by tabs) count only when the set-up allocates by hand.
    Call allocate(int period, const QString &lines = QString())
    {
        // The voucher is dated the 28th and handled by the first seeded employee. VoucherID goes
        // out as 0 and comes back as the new voucher's id.
        const wire::OperationCall call = maker->invoke(QStringLiteral("AllocatePayroll"), {{"FirstDay", dayIn(period, 1)},
                                                                                           {"VoucherDate", dayIn(period, 28)},
                                                                                           {"Handler", employees[0].selfId},
                                                                                           {"Lines", lines},
                                                                                           {"VoucherID", 0},
                                                                                           {"Message", QString()}});
        return {call.value("Result").toInt(), call.value("Message").toString(), call.value("VoucherID").toLongLong()};
    }
    Call reallocate(int period, const QString &lines = QString())
    {
        // Sends the same fields as allocate except VoucherID and Message, which are still read
        // from the reply.
        const wire::OperationCall call = maker->invoke(
            QStringLiteral("ReallocatePayroll"),
            {{"FirstDay", dayIn(period, 1)}, {"VoucherDate", dayIn(period, 28)}, {"Handler", employees[0].selfId}, {"Lines", lines}});
        return {call.value("Result").toInt(), call.value("Message").toString(), call.value("VoucherID").toLongLong()};
    }
    // The allocation's figures: rows by kind, whether allocated, the month's refusal.
    struct Figures {
        int result = 0, allocated = 0, check = 0;
        QString message;
        QList<QHash<QString, QVariant>> rows;
        // Returns the rows of one Kind. The tests use E for employees, D and C for the debit and
        // credit lines, and B for rows that together sum to all department costs.
        QList<QHash<QString, QVariant>> of(const char *kind) const
        {
            QList<QHash<QString, QVariant>> out;
            for (const auto &r : rows)
                if (r.value(QStringLiteral("Kind")).toString() == QLatin1String(kind))
                    out << r;
            return out;
        }
    };
    // Makes two calls on the maker's session. PreparePayAllotFigures answers the codes, then
    // QueryProvider returns its rows. Each row is turned into a field-name map, so tests read
    // columns by name rather than position.
    Figures figures(const QString &firstDay)
    {
        const wire::OperationCall call = maker->invoke(QStringLiteral("PreparePayAllotFigures"), {{"FirstDay", firstDay}});
        Figures out{call.value("Result").toInt(), call.value("Allocated").toInt(), call.value("Check").toInt(),
                    call.value("Message").toString(), {}};
        const wire::DataPacket packet = maker->dataRequest(QStringLiteral("QueryProvider"));
        for (const QVariantList &r : packet.rows) {
            QHash<QString, QVariant> row;
            for (qsizetype c = 0; c < packet.fields.size(); ++c)
                row.insert(packet.fields[c].name, r.value(c));
            out.rows << row;
        }
        return out;
    }
    // Pays from kCash. The amount goes as its decimal text, so the exact cents reach the server.
    Call pay(int period, const Decimal &amount)
    {
        const wire::OperationCall answered = maker->invoke(QStringLiteral("PayPayroll"), {{"FirstDay", dayIn(period, 1)},
                                                                                          {"VoucherDate", dayIn(period, 28)},
                                                                                          {"AccountID", kCash},
                                                                                          {"Handler", employees[0].selfId},
                                                                                          {"Amount", amount.toString()},
                                                                                          {"VoucherID", 0},
                                                                                          {"Message", QString()}});
        return {answered.value("Result").toInt(), answered.value("Message").toString(), answered.value("VoucherID").toLongLong()};
    }
    // Undo operations take positional values: the first day, 0 and an empty message. Result and
    // Message are read back from the same call object after invoke.
    Call undo(const char *operation, int period)
    {
        wire::OperationCall undone(QString::fromLatin1(operation), {dayIn(period, 1), 0, QString()});
        maker->invoke(undone);
        return {undone.value("Result").toInt(), undone.value("Message").toString()};
    }
    // Returns the first cell of the first row as an integer, or 0 when the query returns no row.
    // It also serves single-value queries that are not counts.
    qint64 count(const QString &sql) { return maker->queryRows(sql).rows.value(0).value(0).toLongLong(); }
    // 应发合计 as the formula makes it: 奖金 is a fifth of the base wage.
    static Decimal gross(const Employee &e) { return e.base + e.piece + e.post + (e.base * Decimal(2, 1)).rescaled(2); }
    // Sums every employee's formula gross; this is the debit total a manual allocation must reach.
    Decimal grossTotal() const
    {
        Decimal sum = cents(0);
        for (const Employee &e : employees)
            sum = sum + gross(e);
        return sum;
    }

    // Sent with every save unless a test passes another; ATaxTheFormulaSetsIsSavedAsSet appends to
    // it.
    inline static const QString kFormula = QStringLiteral("奖金=基本工资()*0.2");
    // The subject PayPayroll pays from.
    inline static const QString kCash = QStringLiteral("0000100003");
    // Filled in by SetUp. payable, taxSubject and fundSubject are distinct by the way SetUp picks
    // them.
    QString payable, taxSubject, fundSubject;
    QStringList costs;
    QList<Employee> employees;
};

TEST_F(PayrollMonths, TheSheetTheAllocationAndThePaymentAgreeWithAPlainComputationAndTheBooks)
{
    // The save both computes and stores. Its rows, one per employee, are fetched right after
    // through QueryProvider.
    const Call saved = saveSheet(2);
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    const wire::DataPacket figures = maker->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(figures.rows.size(), kEmployees);

    // Pointers into employees stay valid because the list is not changed during the test.
    QHash<qint64, const Employee *> byIndex;
    for (const Employee &e : employees)
        byIndex.insert(e.index, &e);
    Decimal netTotal = cents(0);
    QList<Decimal> departmentCost(3, cents(0));
    Decimal taxTotal = cents(0), fundTotal = cents(0);
    for (const QVariantList &r : figures.rows) {
        const Employee &e = *byIndex.value(r[0].toLongLong());
        const Decimal gross = PayrollMonths::gross(e);
        // The taxable amount leaves out 奖金, whose item is untaxed in the set-up, and subtracts
        // pension and fund. Example: base 10000, post 2000, no piece, pension 800 and fund 1200
        // give 10000, so d is 5000 and the tax is 5000 × 10% − 210 = 290.00.
        const Decimal tax = plainTax(e.base + e.piece + e.post - e.pension - e.fund);
        const Decimal net = gross - tax - e.pension - e.fund;
        // Columns are read by position: 1 tax, 2 gross, 4 net, 5 net plus tax.
        EXPECT_EQ(money(r[1]), tax) << e.index;
        EXPECT_EQ(money(r[2]), gross) << e.index;
        EXPECT_EQ(money(r[4]), net) << e.index;
        EXPECT_EQ(money(r[5]), net + tax) << e.index;
        // Each employee's tax is also stored in his SalaryID 0 row of AAAAAIP.
        EXPECT_EQ(money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1 AND SalaryID = 0").arg(e.index))
                            .rows.value(0)
                            .value(0)),
                  tax);
        netTotal = netTotal + net;
        taxTotal = taxTotal + tax;
        fundTotal = fundTotal + e.pension + e.fund;
        departmentCost[e.department] = departmentCost[e.department] + gross;
    }
    // The ETypeRec -100 row must hold the month's net total.
    EXPECT_EQ(money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100")).rows.value(0).value(0)), netTotal);

    const Call allocated = allocate(2);
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    // Sums one column over the allocation voucher's lines for one subject, so a subject split over
    // several lines still compares as one figure.
    const auto side = [this, &allocated](const QString &subject, const char *column) {
        return money(maker->queryRows(QStringLiteral("SELECT SUM(%1) FROM AAAAAHO WHERE BillID = %2 AND AccountID = '%3'")
                                          .arg(QLatin1String(column))
                                          .arg(allocated.voucher)
                                          .arg(subject))
                         .rows.value(0)
                         .value(0));
    };
    // Debits are each department's gross. Credits are the net to wages payable, the tax, and
    // pension plus fund. Since gross = net + tax + pension + fund for every employee, the voucher
    // balances.
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(side(costs[d], "DEBITTOTAL"), departmentCost[d]) << d;
    EXPECT_EQ(side(payable, "LENDTOTAL"), netTotal);
    EXPECT_EQ(side(taxSubject, "LENDTOTAL"), taxTotal);
    EXPECT_EQ(side(fundSubject, "LENDTOTAL"), fundTotal);
    // count returns the first cell, which here is the ModeNo value itself, not a row count.
    EXPECT_EQ(count(QStringLiteral("SELECT ModeNo FROM AAAAAHR WHERE BillID = %1").arg(allocated.voucher)), kModuleNumber);

    // Pays all but 100.00, so 100.00 stays owed.
    const Decimal paid = netTotal - Decimal(10000, 2);
    const Call payment = pay(2, paid);
    ASSERT_EQ(payment.result, 0) << payment.message.toStdString();
    // The auditor sets both vouchers to state O before the journal is read from the stored lines.
    for (qint64 v : {allocated.voucher, payment.voucher})
        EXPECT_EQ(auditor->setState(QStringLiteral("O"), v), 0);
    // The server-side checks above have already run; only the ledger comparison is skipped without
    // hledger.
    if (!oracle::hledgerAvailable())
        GTEST_SKIP() << "hledger is not installed";
    const oracle::HledgerOracle hledger(oracle::writeJournal(oracle::readStoredLines(*maker), oracle::readOpenings(*maker), dayIn(1, 1)));
    const oracle::Query year;
    // Wages payable has a credit balance, which hledger sums as negative; negated, it is the
    // 100.00 still owed.
    EXPECT_EQ(-hledger.sum(payable, year).rescaled(2), Decimal(10000, 2)) << qPrintable(hledger.error());
    // The cash subject's year sum must be 10000 less the payment, so the sum is negated and 10000
    // added back before comparing with the amount paid.
    EXPECT_EQ(-hledger.sum(kCash, year).rescaled(2) + Decimal(10000, 0), paid) << qPrintable(hledger.error());
}

// The window's figures come from the server: each employee's cost (his gross pay less 住房公积金,
// which here stays in wages payable), the lines by cost subject and the credit side, equal to
// a plain computation and to the voucher the allocation then writes, line for line.
TEST_F(PayrollMonths, TheAllocationsFiguresAreWhatItsVoucherWrites)
{
    // Clearing item 6's subject keeps 住房公积金 off the voucher. Each employee's amount becomes gross
    // less fund, and the fund subject is credited only the pension.
    onFile(QStringLiteral("UPDATE AAAAAIR SET AccountID = '' WHERE Id = 6;"));
    ASSERT_EQ(saveSheet(2).result, 0);
    const Figures shown = figures(dayIn(2, 1));
    ASSERT_EQ(shown.result, 0) << shown.message.toStdString();
    // check 0 means the allocation would go ahead; allocated 0 means it has not happened yet.
    EXPECT_EQ(shown.check, 0) << shown.message.toStdString();
    EXPECT_EQ(shown.allocated, 0);

    QHash<QString, const Employee *> bySelf;
    for (const Employee &e : employees)
        bySelf.insert(e.selfId, &e);
    QList<Decimal> departmentCost(3, cents(0));
    Decimal net = cents(0), tax = cents(0), pension = cents(0);
    const auto employeeRows = shown.of("E");
    ASSERT_EQ(employeeRows.size(), kEmployees);
    for (const auto &r : employeeRows) {
        const Employee *e = bySelf.value(r.value(QStringLiteral("SelfID")).toString());
        ASSERT_NE(e, nullptr);
        const Decimal employeeTax = plainTax(e->base + e->piece + e->post - e->pension - e->fund);
        // Amount is the employee's cost, gross less fund. Net and Base are compared too, Base
        // being the base wage as saved.
        EXPECT_EQ(money(r.value(QStringLiteral("Amount"))), gross(*e) - e->fund) << e->index;
        EXPECT_EQ(money(r.value(QStringLiteral("Net"))), gross(*e) - employeeTax - e->pension - e->fund) << e->index;
        EXPECT_EQ(money(r.value(QStringLiteral("Base"))), e->base) << e->index;
        // An employee row's AccountID is his department's cost subject from AAAAAIU.
        EXPECT_EQ(r.value(QStringLiteral("AccountID")).toString(), costs[e->department]) << e->index;
        departmentCost[e->department] = departmentCost[e->department] + gross(*e) - e->fund;
        net = net + gross(*e) - employeeTax - e->pension - e->fund;
        tax = tax + employeeTax;
        pension = pension + e->pension;
    }
    QMap<QString, Decimal> debits, credits;
    for (const auto &r : shown.of("D"))
        debits[r.value(QStringLiteral("AccountID")).toString()] = money(r.value(QStringLiteral("Amount")));
    for (const auto &r : shown.of("C"))
        credits[r.value(QStringLiteral("AccountID")).toString()] = money(r.value(QStringLiteral("Amount")));
    // The debits are exactly the three cost subjects, each with its department's total. Since
    // gross − fund = net + tax + pension, the credit map below balances them.
    EXPECT_EQ(debits, (QMap<QString, Decimal>{{costs[0], departmentCost[0]}, {costs[1], departmentCost[1]}, {costs[2], departmentCost[2]}}));
    EXPECT_EQ(credits, (QMap<QString, Decimal>{{payable, net}, {taxSubject, tax}, {fundSubject, pension}}));
    // Among the credit rows, wages payable comes first.
    EXPECT_EQ(shown.of("C").value(0).value(QStringLiteral("AccountID")).toString(), payable) << "wages payable first";
    Decimal departments = cents(0);
    for (const auto &r : shown.of("B"))
        departments = departments + money(r.value(QStringLiteral("Amount")));
    EXPECT_EQ(departments, departmentCost[0] + departmentCost[1] + departmentCost[2]);
    // The last B row is named 其他.
    EXPECT_EQ(shown.of("B").last().value(QStringLiteral("Name")).toString(), QStringLiteral("其他"));

    // The same figures must appear on the voucher. Lines are summed per subject on each side,
    // because a subject can carry several lines.
    const Call allocated = allocate(2);
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    QMap<QString, Decimal> debited, credited;
    for (const QVariantList &l : maker->queryRows(QStringLiteral("SELECT AccountID, DEBITTOTAL, LENDTOTAL FROM AAAAAHO WHERE BillID = %1")
                                                      .arg(allocated.voucher))
                                     .rows) {
        // Zero amounts are skipped, so a debit line adds no zero entry to the credit map and a
        // credit line none to the debit map.
        if (!money(l[1]).isZero())
            debited[l[0].toString()] = debited.value(l[0].toString(), cents(0)) + money(l[1]);
        if (!money(l[2]).isZero())
            credited[l[0].toString()] = credited.value(l[0].toString(), cents(0)) + money(l[2]);
    }
    EXPECT_EQ(debited, debits);
    EXPECT_EQ(credited, credits);
    // After the allocation, the figures report the month as allocated.
    EXPECT_EQ(figures(dayIn(2, 1)).allocated, 1);
}

// What the month's own data refuses comes with the figures, as the allocation answers it.
TEST_F(PayrollMonths, TheFiguresCarryTheRefusalOfTheMonthsData)
{
    // The cases run in order and build on each other: nothing saved, then saved, then a base wage
    // changed after that save.
    const struct {
        const char *what;
        std::function<void()> change;
        int result, check;
        QString message;
    } cases[] = {
        {"nothing saved", [] {}, 0, -311, QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。")},
        {"saved", [this] { ASSERT_EQ(saveSheet(2).result, 0); }, 0, 0, QString()},
        {"a base wage changed after the save",
         [this] { onFile(QStringLiteral("UPDATE AAAAADG SET Emolument = Emolument + 1 WHERE SelfID = '%1';").arg(employees[5].selfId)); },
         0, -312, QStringLiteral("合计值[")},
    };
    for (const auto &c : cases) {
        // The change runs before the figures are asked for, so each case sees the state the
        // earlier cases left.
        c.change();
        const Figures shown = figures(dayIn(2, 1));
        EXPECT_EQ(shown.result, c.result) << c.what;
        EXPECT_EQ(shown.check, c.check) << c.what;
        // An empty expected message requires an empty message; otherwise the message only has to
        // start with the expected text.
        EXPECT_TRUE(c.message.isEmpty() ? shown.message.isEmpty() : shown.message.startsWith(c.message))
            << c.what << ": " << shown.message.toStdString();
        // Allocating must give the same code as the figures' check. A successful allocation is
        // undone, so the next case starts unallocated.
        const Call made = allocate(2);
        EXPECT_EQ(made.result, shown.check) << c.what << ": the allocation answers the same";
        if (made.result == 0)
            EXPECT_EQ(undo("UndoPayrollAllocation", 2).result, 0) << c.what;
        // No ModeNo 3 row may remain after any case.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 0) << c.what;
    }
    // A first day in 1999 gives -11 and no rows.
    const Figures unknown = figures(QStringLiteral("1999-02-01"));
    EXPECT_EQ(unknown.result, -11);
    EXPECT_TRUE(unknown.rows.isEmpty());
}

// A reallocation takes the month's allocation back and makes it again in one transaction: a
// refused one (an employee's set-up row gone: the sides differ) leaves the earlier voucher
// and marker standing; a paid month is not reallocated.
TEST_F(PayrollMonths, ARefusedReallocationLeavesTheEarlierStanding)
{
    ASSERT_EQ(saveSheet(2).result, 0);
    // Before any allocation, a reallocation has nothing to make again.
    EXPECT_EQ(reallocate(2).result, -319) << "nothing to make again";
    const Call first = allocate(2);
    ASSERT_EQ(first.result, 0) << first.message.toStdString();
    // Lists PayrollVoucher's Origin values. After a successful reallocation, its single row must
    // hold a voucher id other than the first allocation's.
    const auto standing = [this] {
        return maker->queryRows(QStringLiteral("SELECT Origin FROM PayrollVoucher")).rows;
    };
    // Deleting employee 3's AAAAAIU row leaves his cost without a subject, so the sides differ and
    // the reallocation is refused with -313.
    onFile(QStringLiteral("DELETE FROM AAAAAIU WHERE PersonID = '%1';").arg(employees[3].selfId));
    const Call refused = reallocate(2);
    EXPECT_EQ(refused.result, -313);
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("请在费用分配设置中为每个员工设置对应会计科目。"))) << refused.message.toStdString();
    // The refused reallocation left the first allocation as it was: one PayrollVoucher row, one
    // ModeNo 3 voucher and one ETypeRec -400 row.
    ASSERT_EQ(standing().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400")), 1);
    // The debit the figures now show, summed over the D rows, is the figure quoted at the start of
    // the refusal message.
    const Decimal shownDebit = [&] {
        Decimal sum = cents(0);
        for (const auto &r : figures(dayIn(2, 1)).of("D"))
            sum = sum + money(r.value(QStringLiteral("Amount")));
        return sum;
    }();
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("合计值[%1]").arg(shownDebit.toString()))) << "the debit the window shows";

    // Employee 3 is in department 3 % 3 = 0, so restoring his row with costs[0] gives back the
    // subject he had.
    onFile(QStringLiteral("INSERT INTO AAAAAIU (PersonID, AccountID) VALUES ('%1', '%2');").arg(employees[3].selfId, costs[0]));
    const Call again = reallocate(2);
    ASSERT_EQ(again.result, 0) << again.message.toStdString();
    ASSERT_EQ(standing().size(), 1);
    // The reallocation replaced the voucher: there is still one marker row, now pointing to a new
    // voucher.
    EXPECT_NE(standing()[0][0].toLongLong(), first.voucher);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 1);
    // Once anything is paid, the month cannot be reallocated (-318). The ModeNo 3 count of 2 is
    // the allocation plus the payment voucher.
    ASSERT_EQ(pay(2, cents(100)).result, 0);
    EXPECT_EQ(reallocate(2).result, -318);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 2);
}

TEST_F(PayrollMonths, WrongUsesAreRefusedWithTheirCodes)
{
    // With nothing saved, allocating gives -311; with nothing owed, paying gives -315.
    EXPECT_EQ(allocate(2).result, -311) << "nothing saved yet";
    EXPECT_EQ(pay(2, cents(100)).result, -315) << "nothing owed";
    ASSERT_EQ(saveSheet(2).result, 0);
    // The first close closes period 1, which has no wages. The second tries period 2 and is
    // refused with -194, because its saved wages are not allocated.
    ASSERT_EQ(closePeriod(*maker, QStringLiteral("C")), 0) << "period 1 has no wages";
    EXPECT_EQ(closePeriod(*maker, QStringLiteral("C")), -194) << "period 2 saved, not allocated";

    // A base wage changed after the save: the saved total no longer holds.
    onFile(QStringLiteral("UPDATE AAAAADG SET Emolument = Emolument + 1 WHERE SelfID = '%1';").arg(employees[5].selfId));
    // The changed base wage no longer matches the saved total, so the allocation is refused with
    // -312 and a message quoting 合计值[…]; saving again makes the total hold.
    const Call stale = allocate(2);
    EXPECT_EQ(stale.result, -312);
    EXPECT_TRUE(stale.message.startsWith(QStringLiteral("合计值["))) << stale.message.toStdString();
    ASSERT_EQ(saveSheet(2).result, 0);
    const Call allocated = allocate(2);
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    // What the allocation owes, read from the ETypeRec -100 row.
    const Decimal owed = money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100")).rows[0][0]);

    // Run here so its refused result can go into the table below.
    const wire::OperationCall write = maker->invoke(QStringLiteral("WritePayrollValue"), {{"EmployeeID", employees[0].index},
                                                                                          {"SalaryID", 1},
                                                                                          {"Date", dayIn(2, 1)},
                                                                                          {"Amount", QStringLiteral("1.00")}});
    // The calls in this table run as the array is initialized, in the order listed. So the
    // over-payment and the zero payment come before the voucher deletion, and the deletion really
    // was attempted and refused.
    const struct {
        const char *what;
        int code;
        int expected;
    } refusals[] = {
        {"saving an allocated month", saveSheet(2).result, -310},
        {"writing a value of an allocated month", write.value("Result").toInt(), -310},
        {"allocating twice", allocate(2).result, -310},
        {"paying more than is owed", pay(2, owed + cents(1)).result, -314},
        {"paying nothing", pay(2, cents(0)).result, -2},
        {"deleting the allocation from the ledger", maker->deleteVoucher(allocated.voucher).result, -322},
    };
    for (const auto &r : refusals)
        EXPECT_EQ(r.code, r.expected) << r.what;
    // The refused deletion left the allocation voucher in place.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE BillID = %1").arg(allocated.voucher)), 1);

    // What the payment window offers is what the payment checks against: the ledger's figure
    // of wages payable, its opening balance with the allocation.
    const wire::OperationCall offered = maker->invoke(QStringLiteral("PreparePayrollPayment"), {});
    ASSERT_EQ(offered.value("Result").toInt(), 0);
    EXPECT_EQ(offered.value("PayableID").toString(), payable);
    const Decimal opening = money(maker->queryRows(QStringLiteral("SELECT LENDTTL00 - DEBITTTL00 FROM AAAAAGE WHERE SelfID = '%1'").arg(payable))
                                      .rows.value(0)
                                      .value(0));
    EXPECT_EQ(money(offered.value("Owed")), opening + owed);
    EXPECT_EQ(pay(2, money(offered.value("Owed")) + cents(1)).result, -314);
    // Paying exactly what the allocation owes succeeds. Its voucher cannot be deleted from the
    // ledger (-323), and while it stands the allocation cannot be undone (-318).
    const Call payment = pay(2, owed);
    ASSERT_EQ(payment.result, 0) << payment.message.toStdString();
    EXPECT_EQ(maker->deleteVoucher(payment.voucher).result, -323);
    EXPECT_EQ(undo("UndoPayrollAllocation", 2).result, -318) << "paid wages keep their allocation";
    // An audited payment (state O) cannot be undone (-320). Set back to U it can be undone once; a
    // second undo finds nothing (-319).
    EXPECT_EQ(auditor->setState(QStringLiteral("O"), payment.voucher), 0);
    EXPECT_EQ(undo("UndoPayrollPayment", 2).result, -320) << "an audited payment stays";
    EXPECT_EQ(auditor->setState(QStringLiteral("U"), payment.voucher), 0);
    EXPECT_EQ(undo("UndoPayrollPayment", 2).result, 0);
    EXPECT_EQ(undo("UndoPayrollPayment", 2).result, -319);
    // With the payment gone, the allocation can be undone. That leaves no ModeNo 3 voucher and no
    // ETypeRec -300 or -400 row, and the month can be saved again.
    EXPECT_EQ(undo("UndoPayrollAllocation", 2).result, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec IN (-300, -400)")), 0);
    EXPECT_EQ(saveSheet(2).result, 0) << "the month is open again";
}

// An employee whose pay flag is cleared after his month was saved keeps his wages: a later
// save that leaves his line out keeps them, the total and the allocation count them; a line
// of his without values drops them.
TEST_F(PayrollMonths, ALeaversSavedWagesStayUntilTheSaveDropsThem)
{
    ASSERT_EQ(saveSheet(2).result, 0);
    // Employee 7 is the one whose pay flag is cleared.
    const Employee &leaver = employees[7];
    const auto rowsOf = [this](qint64 employee) {
        return count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = %1").arg(employee));
    };
    // The number of AAAAAIP rows his saved month has.
    const qint64 saved = rowsOf(leaver.index);
    ASSERT_GT(saved, 0);
    const Decimal total = money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100")).rows[0][0]);
    onFile(QStringLiteral("UPDATE AAAAADG SET Incumbency = 0 WHERE IndexID = %1;").arg(leaver.index));

    // Builds the sheet without his line. The tab after the index makes the match exact, so an
    // index that merely starts with the same digits stays in.
    QString others;
    for (const QString &line : values().split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QString::number(leaver.index) + u'\t'))
            others += line + u'\n';
    // A save that leaves his line out keeps his rows and the month's total, and the allocation
    // still accepts that total.
    const Call without = saveValues(2, others);
    ASSERT_EQ(without.result, 0) << without.message.toStdString();
    EXPECT_EQ(rowsOf(leaver.index), saved);
    EXPECT_EQ(money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = -100")).rows[0][0]), total);
    const Call allocated = allocate(2);
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString() << " the saved total still holds";
    ASSERT_EQ(undo("UndoPayrollAllocation", 2).result, 0);

    // A line with only his index and no values drops all his rows.
    const Call empty = saveValues(2, others + QString::number(leaver.index) + u'\n');
    ASSERT_EQ(empty.result, 0) << empty.message.toStdString();
    EXPECT_EQ(rowsOf(leaver.index), 0);
}

// A leaver's month keeps the base wage it was saved with: saves after his base changed, with
// his line or without it, write the month's own base and total.
TEST_F(PayrollMonths, ALeaversMonthKeepsTheBaseWageItWasSavedWith)
{
    ASSERT_EQ(saveSheet(2).result, 0);
    const Employee &leaver = employees[7];
    const auto savedOf = [this](qint64 employee) {
        return money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1").arg(employee)).rows.value(0).value(0));
    };
    // The month's total, read from the ETypeRec -100 row.
    const Decimal total = savedOf(-100);
    // The save wrote one SalaryID -1 row for the leaver, holding the base his month was saved
    // with.
    ASSERT_EQ(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1 AND SalaryID = -1").arg(leaver.index))
                  .rows.size(),
              1);
    // He leaves and his base wage becomes 1, so a save that took the current base would change
    // both his row and the total.
    onFile(QStringLiteral("UPDATE AAAAADG SET Incumbency = 0, Emolument = 1 WHERE IndexID = %1;").arg(leaver.index));
    QString others;
    for (const QString &line : values().split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QString::number(leaver.index) + u'\t'))
            others += line + u'\n';
    // The month is saved first without his line, then with it; both times his SalaryID -1 row
    // keeps the old base and the total is unchanged.
    for (const QString &lines : {others, values()}) {
        const Call saved = saveValues(2, lines);
        ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
        const Decimal base = money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1 AND SalaryID = -1")
                                                        .arg(leaver.index))
                                       .rows.value(0)
                                       .value(0));
        EXPECT_EQ(base, leaver.base) << (lines == others ? "kept without his line" : "kept with his line");
        EXPECT_EQ(savedOf(-100), total);
    }
}

// A tax that the formula sets is saved as set, as a typed one is; the table taxes the others.
TEST_F(PayrollMonths, ATaxTheFormulaSetsIsSavedAsSet)
{
    // The tax item's name, trimmed, as the formula must spell it.
    const QString taxItem = maker->queryRows(QStringLiteral("SELECT ShortName FROM AAAAAIR WHERE Id = 0")).rows.value(0).value(0).toString().trimmed();
    ASSERT_FALSE(taxItem.isEmpty());
    // Appends an IF block that sets the tax to 1% of the base for bases above 20000. A base of
    // 25000.00 gives 250.00, while a base of 20000.00 or less is taxed by the table.
    const Call saved = saveSheet(2, kFormula + QStringLiteral("\nIF 基本工资() > 20000\n%1=基本工资()*0.01\nEND").arg(taxItem));
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    int byFormula = 0;
    for (const Employee &e : employees) {
        const Decimal tax = money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1 AND SalaryID = 0").arg(e.index))
                                      .rows.value(0)
                                      .value(0));
        // Strictly above 20000, matching the formula's >.
        if (e.base > Decimal(20000, 0)) {
            ++byFormula;
            EXPECT_EQ(tax, (e.base * Decimal(1, 2)).rescaled(2)) << e.index;
        } else {
            EXPECT_EQ(tax, plainTax(e.base + e.piece + e.post - e.pension - e.fund)) << e.index;
        }
    }
    // At least one employee took the formula branch, so both branches were exercised.
    EXPECT_GT(byFormula, 0);
}

// The tax of a line that carries none is the server's, from its own table, whatever the
// client computed; a tax typed by hand is kept; the tax and the deductions are never negative.
TEST_F(PayrollMonths, TheServerTaxesWhatWasNotTypedAndRefusesNegativeDeductions)
{
    const Employee &typed = employees[0], &computed = employees[1];
    QString lines = values();
    // Puts a typed tax of 123.45 before item 1 on the first employee's line only; the second
    // employee's line still carries no tax.
    lines.replace(QStringLiteral("%1\t1=").arg(typed.index), QStringLiteral("%1\t0=123.45\t1=").arg(typed.index));
    const Call saved = saveValues(2, lines);
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    const auto taxOf = [this](const Employee &e) {
        return money(maker->queryRows(QStringLiteral("SELECT SumTo FROM AAAAAIP WHERE ETypeRec = %1 AND SalaryID = 0").arg(e.index))
                         .rows.value(0)
                         .value(0));
    };
    // The typed tax is kept, while the other employee's tax is the server's own table result.
    EXPECT_EQ(taxOf(typed), Decimal(12345, 2));
    EXPECT_EQ(taxOf(computed), plainTax(computed.base + computed.piece + computed.post - computed.pension - computed.fund));

    const struct {
        const char *what;
        QString cell;
    } negatives[] = {{"a negative tax", QStringLiteral("0=-1.00")}, {"a negative deduction", QStringLiteral("3=-0.01")}};
    for (const auto &n : negatives) {
        QString refused = values();
        // The negative cell goes before item 1 on the second employee's line.
        refused.replace(QStringLiteral("%1\t1=").arg(computed.index), QStringLiteral("%1\t%2\t1=").arg(computed.index).arg(n.cell));
        // His original item 3 cell is removed, so in the deduction case the line holds item 3 only
        // once, as the negative value.
        refused.replace(QStringLiteral("\t3=%1\t6=").arg(computed.pension.toString()), QStringLiteral("\t6="));
        const Call refusal = saveValues(2, refused);
        // Either negative refuses the whole save with -2 and a message containing 不能为负数.
        EXPECT_EQ(refusal.result, -2) << n.what;
        EXPECT_TRUE(refusal.message.contains(QStringLiteral("不能为负数"))) << n.what << refusal.message.toStdString();
    }
    // The refused saves carried no typed tax for the first employee, so a successful one would
    // have recomputed his tax; 123.45 still standing shows nothing was written.
    EXPECT_EQ(taxOf(typed), Decimal(12345, 2)) << "a refused save writes nothing";
    // A single value sent through WritePayrollValue is refused the same way when negative.
    const wire::OperationCall write = maker->invoke(QStringLiteral("WritePayrollValue"), {{"EmployeeID", computed.index},
                                                                                          {"SalaryID", 3},
                                                                                          {"Date", dayIn(2, 1)},
                                                                                          {"Amount", QStringLiteral("-1.00")}});
    EXPECT_EQ(write.value("Result").toInt(), -2);
}

// By hand the operator's lines are the debit side: a line keeps its auxiliary items and its
// quantity on the voucher, a line without an amount is left out.
TEST_F(PayrollMonths, ManualLinesReachTheVoucherWithTheirAuxiliaryItemsAndQuantities)
{
    // PayAllotSetup 0 makes the allocation take the lines sent by hand. costs[0] is set to check
    // department and quantity, so its line may carry them.
    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'PayAllotSetup';"
                          "UPDATE AAAAAGE SET CHECKDEP = 1, CHECKQTY = 1 WHERE SelfID = '%1';")
               .arg(costs[0]));
    ASSERT_EQ(saveSheet(2).result, 0);
    // The lines must add up to the month's gross, so the last line takes what remains after
    // 1000.00.
    const Decimal rest = grossTotal() - Decimal(100000, 2);
    // Three lines. costs[0] gets 1000.00 with employee 00001, department 00002 and debit quantity
    // 12.5; costs[2] gets 0 and is left out; costs[1] gets the rest, with every other field empty.
    const Call allocated = allocate(2, QStringLiteral("%1\t1000.00\t\t00001\t00002\t\t12.5\t0\n"
                                                      "%2\t0\n"
                                                      "%3\t%4\t\t\t\t\t\t\n")
                                           .arg(costs[0], costs[2], costs[1], rest.toString()));
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    const wire::DataPacket lines = maker->queryRows(
        QStringLiteral("SELECT AccountID, DEBITTOTAL, PROJECTID, PersonID, ClientID, ItemsID, DEBITQTY, LENDQTY FROM AAAAAHO "
                       "WHERE BillID = %1 AND DEBITTOTAL <> 0 ORDER BY AccountID")
            .arg(allocated.voucher));
    ASSERT_EQ(lines.rows.size(), 2);
    // The two lines are told apart by subject rather than by their order.
    const QVariantList &withItems = lines.rows[0][0].toString() == costs[0] ? lines.rows[0] : lines.rows[1];
    const QVariantList &plain = lines.rows[0][0].toString() == costs[0] ? lines.rows[1] : lines.rows[0];
    EXPECT_EQ(withItems[0].toString(), costs[0]);
    EXPECT_EQ(money(withItems[1]), Decimal(100000, 2));
    // The line's department lands in PROJECTID and its employee in PersonID, while ClientID stays
    // empty.
    EXPECT_EQ(withItems[2].toString(), QStringLiteral("00002"));
    EXPECT_EQ(withItems[3].toString(), QStringLiteral("00001"));
    EXPECT_EQ(withItems[4].toString(), QString());
    // The debit quantity is kept as 12.5 and the credit quantity as 0; the plain line's quantity
    // is 0.
    EXPECT_EQ(Decimal::parse(withItems[6].toString()).value_or(Decimal()), Decimal(125, 1));
    EXPECT_EQ(Decimal::parse(withItems[7].toString()).value_or(Decimal(-1, 0)), Decimal());
    EXPECT_EQ(plain[0].toString(), costs[1]);
    EXPECT_EQ(money(plain[1]), rest);
    EXPECT_EQ(Decimal::parse(plain[6].toString()).value_or(Decimal(-1, 0)), Decimal());
    // The zero line for costs[2] wrote no voucher line at all.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1 AND AccountID = '%2'").arg(allocated.voucher).arg(costs[2])),
              0);
}

// What the window sends by hand is checked again here: each refusal writes nothing.
TEST_F(PayrollMonths, ManualLinesAreCheckedWithTheirCodes)
{
    onFile(QStringLiteral("UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'PayAllotSetup';"));
    ASSERT_EQ(saveSheet(2).result, 0);
    // Most refused sets carry the month's full gross, so their only fault is the one named.
    const QString total = grossTotal().toString();
    const QString cost = costs[0];
    const struct {
        const char *what;
        QString lines;
        int code;
    } refusals[] = {
        {"a subject that does not exist", QStringLiteral("0000499999\t%1").arg(total), -317},
        {"a subject with subjects below it", QStringLiteral("00004\t%1").arg(total), -317},
        {"a department that does not exist", QStringLiteral("%1\t%2\t\t\t09999").arg(cost, total), -324},
        {"an employee that does not exist", QStringLiteral("%1\t%2\t\t99999").arg(cost, total), -324},
        {"a unit that does not exist", QStringLiteral("%1\t%2\t99999").arg(cost, total), -324},
        {"a project that does not exist", QStringLiteral("%1\t%2\t\t\t\t99999").arg(cost, total), -324},
        {"a quantity that is no number", QStringLiteral("%1\t%2\t\t\t\t\t1,5").arg(cost, total), -2},
        {"an amount that is no number", QStringLiteral("%1\tabc").arg(cost), -2},
        {"the same subject twice", QStringLiteral("%1\t1.00\n%1\t%2").arg(cost, total), -2},
        {"a debit subject that is also credited", QStringLiteral("%1\t%2").arg(payable, total), -2},
        {"sides that differ", QStringLiteral("%1\t1.00").arg(cost), -313},
        {"no line at all", QString(), -313},
    };
    // Every refusal must return its code and a non-empty message.
    for (const auto &r : refusals) {
        const Call refused = allocate(2, r.lines);
        EXPECT_EQ(refused.result, r.code) << r.what;
        EXPECT_FALSE(refused.message.isEmpty()) << r.what;
    }
    // None of the refusals wrote a voucher or an ETypeRec -400 row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400")), 0);
    // A quantity told on the credit side counts against the debit line's quantity.
    const Call allocated = allocate(2, QStringLiteral("%1\t%2\t\t\t\t\t0\t3").arg(cost, total));
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    EXPECT_EQ(Decimal::parse(maker->queryRows(QStringLiteral("SELECT DEBITQTY FROM AAAAAHO WHERE BillID = %1 AND AccountID = '%2'")
                                                  .arg(allocated.voucher)
                                                  .arg(cost))
                                 .rows.value(0)
                                 .value(0)
                                 .toString())
                  .value_or(Decimal()),
              Decimal(-3, 0));
}

// kill -9 while an allocation is written: after the restart neither its voucher nor its
// payroll rows are there, and the allocation made again is whole.
TEST_F(PayrollMonths, AnAllocationKilledWhileWrittenLeavesNothingBehind)
{
    // The test is skipped when the server is built without its test hooks.
    SKIP_WITHOUT_SERVER_HOOKS();
    ASSERT_EQ(saveSheet(2).result, 0);
    // Restarts the server with the hook named payroll-allocated, which ends the process while the
    // allocation is written, so the call fails on the wire instead of returning a result.
    restartServer("payroll-allocated");
    EXPECT_THROW(allocate(2), wire::WireError);
    // A plain restart, after which the checks see what the killed allocation left.
    restartServer();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PayrollVoucher")), 0);
    // Made again, the allocation is whole: three department debits plus the credits give more than
    // three lines, and there is one ETypeRec -400 row.
    const Call allocated = allocate(2);
    ASSERT_EQ(allocated.result, 0) << allocated.message.toStdString();
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE BillID = %1").arg(allocated.voucher)), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400")), 1);
}

TEST_F(PayrollMonths, ARebuildFreesTheMonthsAndClearsTheWagesWhenAsked)
{
    ASSERT_EQ(saveSheet(2).result, 0);
    ASSERT_EQ(allocate(2).result, 0);
    // Runs the AAAABHL procedure as operator 00000 with every other clearing option at -1, passes
    // clearPayroll as @iClearGZ, and returns @RETURN_VALUE.
    const auto rebuild = [this](int clearPayroll) {
        const QList<wire::Param> answer = maker->runProcedure(QStringLiteral("AAAABHL"),
                                                              {{QStringLiteral("@szCurOperateId"), QStringLiteral("00000")},
                                                               {QStringLiteral("@lBeginPeriod"), -1},
                                                               {QStringLiteral("@lBakDly"), 1},
                                                               {QStringLiteral("@lBasicinfo"), -1},
                                                               {QStringLiteral("@iClearGD"), -1},
                                                               {QStringLiteral("@iClearGZ"), clearPayroll},
                                                               {QStringLiteral("@iClearCN"), -1}});
        return paramValue(answer, QStringLiteral("@RETURN_VALUE")).toInt();
    };
    // With -1, the rebuild frees the month: no ETypeRec -400 row and no PayrollVoucher row remain.
    // The first employee keeps his six saved rows, and the month can be saved again.
    ASSERT_EQ(rebuild(-1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PayrollVoucher")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = %1").arg(employees[0].index)), 6);
    EXPECT_EQ(saveSheet(2).result, 0) << "the month is open again";
    // With 1, every AAAAAIP and AAAAAIT row is gone.
    ASSERT_EQ(rebuild(1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIP")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AAAAAIT")), 0);
}

} // namespace
