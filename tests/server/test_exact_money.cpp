// Amounts end to end: inserted through ExecSql, summed through OpenQuery, compared with
// the sum that Python's decimal module computes, and read by the client's data set.

#include "ClientDataSet.h"
#include "Database.h"
#include "ServerDatabase.h"
#include "ServerTestClient.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <random>

namespace {

// Each test gets its own account set "Money" with an extra Amounts table. Amount is DECIMAL(18,2)
// and required; Fee is MONEY and may be null.
class ExactMoney : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.createAccountSet(QStringLiteral("Money"), QStringLiteral("金额账套")));
        // A table with exact columns, made beside the account set's own tables.
        {
            // The Database is opened and released inside these braces, before server.start() runs
            // and the client logs in.
            server::Database db = openServerDatabase(server, QStringLiteral("Money"));
            executeSchemaScript(db, QStringLiteral("CREATE TABLE Amounts (Id INTEGER PRIMARY KEY, Amount DECIMAL(18,2) NOT NULL,"
                                                   " Fee MONEY)"));
        }
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(client.connectTo(server));
        ASSERT_TRUE(client.logIn(QStringLiteral("Money")));
    }

    // openQuery must answer 0 before the rows are fetched from QueryProvider. A failure reports
    // the SQL but still fetches, so the caller's own checks show what came back.
    wire::DataPacket query(const QString &sql)
    {
        EXPECT_EQ(client.openQuery(sql), 0) << sql.toStdString();
        return client.dataRequest(QStringLiteral("QueryProvider"));
    }

    ServerProcess server;
    ServerTestClient client;
};

// The exact sum of the amounts, one per line, by python3's decimal module.
QString pythonSum(const QStringList &amounts)
{
    // Returns an empty string on any failure: the temporary file not opening, python3 not
    // finishing within 30 seconds, or a nonzero exit. The caller treats empty as "no answer".
    QTemporaryFile file;
    if (!file.open()) return QString();
    // Latin-1 is enough because each amount holds only a sign, digits and a point.
    file.write(amounts.join(u'\n').toLatin1());
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import decimal, sys\n"
                                                       "print(sum(decimal.Decimal(l) for l in open(sys.argv[1])))"),
                  file.fileName()});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return QString();
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

TEST_F(ExactMoney, SumOfTenThousandAmountsIsExactToTheCent)
{
    // The fixed seed makes every run insert the same 10,000 amounts, so a mismatch can be
    // reproduced.
    std::mt19937 random(20261214);
    // In cents, this spans -99,999.99 to 999,999.99, so amounts of both signs are summed.
    std::uniform_int_distribution<qint64> cents(-9999999, 99999999);
    QStringList amounts;
    for (int batch = 0; batch < 10; ++batch) {
        QStringList rows;
        for (int i = 0; i < 1000; ++i) {
            const qint64 c = cents(random);
            // The sign is written apart from the absolute value, so -5 cents becomes "-0.05"
            // rather than losing its sign in -5 / 100 = 0. The cents field is zero-padded to two
            // digits, so 1234 becomes "12.34".
            const QString amount = QStringLiteral("%1%2.%3").arg(c < 0 ? QStringLiteral("-") : QString())
                                       .arg(qAbs(c) / 100).arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
            amounts << amount;
            // Id is the running count of amounts, 1 to 10,000 across all batches, so the primary
            // keys never repeat.
            rows << QStringLiteral("(%1, %2)").arg(amounts.size()).arg(amount);
        }
        ASSERT_GE(client.execSql(QStringLiteral("insert into Amounts (Id, Amount) values ") + rows.join(u',')), 0);
    }
    const QString expected = pythonSum(amounts);
    ASSERT_FALSE(expected.isEmpty()) << "python3 did not answer";

    const wire::DataPacket sum = query(QStringLiteral("select sum(Amount) as Total, count(*) as N from Amounts"));
    ASSERT_EQ(sum.rows.size(), 1);
    // The sum must arrive as a Decimal field of scale 2, and its text must equal Python's exactly,
    // not merely be close.
    EXPECT_EQ(sum.fields[0].type, wire::FieldType::Decimal);
    EXPECT_EQ(sum.fields[0].size, 2);
    EXPECT_EQ(sum.rows[0][0].value<Decimal>().toString(), expected);
    EXPECT_EQ(sum.rows[0][1].toInt(), 10000);

    // The engine compares the sum with the literal, which must be equal, and with the literal plus
    // one cent, which must not.
    const wire::DataPacket same = query(
        QStringLiteral("select case when sum(Amount) = %1 then 1 else 0 end as Same from Amounts").arg(expected));
    EXPECT_EQ(same.rows.value(0).value(0).toInt(), 1);
    const wire::DataPacket off = query(
        QStringLiteral("select case when sum(Amount) = %1 + 0.01 then 1 else 0 end as Same from Amounts").arg(expected));
    EXPECT_EQ(off.rows.value(0).value(0).toInt(), 0);
}

TEST_F(ExactMoney, AmountsShowTheirScaleAndReachTheDataSetExactly)
{
    ASSERT_GE(client.execSql(QStringLiteral("insert into Amounts values (1, 1234.5, 0.1), (2, 0.5, 0.2), (3, -7, 10)")), 0);
    // 10 / 3 is stored in the MONEY column of row 3. Fee's field size of 4 below shows the stored
    // value keeps four places.
    ASSERT_GE(client.execSql(QStringLiteral("update Amounts set Fee = Fee / 3 where Id = 3")), 0);
    // Cast to text, Amount shows its two places (1234.5 as "1234.50", -7 as "-7.00"). Fee's text
    // shows "3.33" even though its value has four places.
    const wire::DataPacket text = query(QStringLiteral(
        "select cast(Amount as varchar(20)) as A, convert(varchar(20), Fee) as F, Amount, Fee from Amounts order by Id"));
    ASSERT_EQ(text.rows.size(), 3);
    EXPECT_EQ(text.rows[0][0].toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(text.rows[1][0].toString(), QStringLiteral("0.50"));
    EXPECT_EQ(text.rows[2][0].toString(), QStringLiteral("-7.00"));
    EXPECT_EQ(text.rows[0][1].toString(), QStringLiteral("0.10"));
    EXPECT_EQ(text.rows[2][1].toString(), QStringLiteral("3.33"));

    TClientDataSet ds;
    ds.SetData(text);
    ds.First();
    TField &amount = ds.FieldByName(QStringLiteral("Amount"));
    TField &fee = ds.FieldByName(QStringLiteral("Fee"));
    EXPECT_EQ(amount.DataType, TFieldType::ftBCD);
    EXPECT_EQ(amount.Size, 2);
    EXPECT_EQ(fee.Size, 4);
    // AsCurrency keeps the field's scale, giving "1234.50", while AsString drops the trailing
    // zero, giving "1234.5".
    EXPECT_EQ(amount.AsCurrency().toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(amount.AsString(), QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(amount.AsFloat(), 1234.5);
    ds.Next();
    // Two Next calls from the first row reach row 3, the fee of 10 / 3.
    ds.Next();
    EXPECT_EQ(fee.AsCurrency().toString(), QStringLiteral("3.3333"));
    // the fees 0.1 + 0.2 + 3.3333 add up exactly on the client too
    Decimal total;
    // 0.1 + 0.2 + 3.3333 = 3.6333 with no binary rounding, because each value is read as a
    // Decimal.
    for (ds.First(); !ds.Eof(); ds.Next()) total = total + fee.AsCurrency();
    EXPECT_EQ(total.toString(), QStringLiteral("3.6333"));
    // No single row has a fee of 0.3 (it is only the sum of two fees), so the filter leaves no
    // record. A filter of 0.2 matches row 2 exactly.
    ds.SetFilter(QStringLiteral("Fee = 0.3"));
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.SetFilter(QStringLiteral("Fee = 0.2"));
    EXPECT_EQ(ds.RecordCount(), 1);
}

} // namespace
