// Amounts the server's own statements bind and sum, on SQLite and on PostgreSQL: SQLite
// holds money as units, PostgreSQL as numeric values, and both must answer the same cents.

#include "BothBackendsTest.h"
#include "Decimal.h"

namespace {

using MoneyOnBothBackends = BothBackendsTest;

// SelfIDs of two subjects of the chart. Each voucher below debits one and credits the other by the
// same sum, so it balances.
const QString kCash = QStringLiteral("0000100003");   // 1001 库存现金 of the standard chart
const QString kBank = QStringLiteral("0000100004");   // 1002 银行存款

// The voucher search (AAAABHD) with the window's condition text: the BillIDs found.
QStringList searched(VoucherTestClient &client, const QString &condition)
{
    // The parameter list comes from the server for this provider. Only @cMode and @szMainSQL are
    // overwritten, and every other parameter keeps the value the server handed out.
    const QVariant owner = wire::procedureOwnerData(QStringLiteral("AAAABHD"));
    QList<wire::Param> params = client.getParams(QStringLiteral("DataSetProvider"), owner);
    for (wire::Param &p : params) {
        if (p.name == QLatin1String("@cMode")) p.value = QStringLiteral("S");
        else if (p.name == QLatin1String("@szMainSQL")) p.value = condition;
    }
    const wire::Answer found = client.getRecords(QStringLiteral("DataSetProvider"), owner, params);
    QStringList ids;
    // Column 13 of each row is the BillID. With no packet the list stays empty, and the callers'
    // size checks catch that.
    if (found.packet)
        for (const QStringList &row : texts(*found.packet)) ids << row.value(13);   // BillID
    return ids;
}

TEST_F(MoneyOnBothBackends, SearchConditionsCompareMoneyAtItsValue)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) {
        // The two amounts are one cent apart, so each comparison below has to tell 12.34 from
        // 12.35 exactly on both backends.
        ASSERT_EQ(client->saveVoucher(dayIn(4), {{kCash, 12.34, 0}, {kBank, 0, 12.34}}).result, 0);
        ASSERT_EQ(client->saveVoucher(dayIn(4), {{kCash, 12.35, 0}, {kBank, 0, 12.35}}).result, 0);
    }
    // Each condition matches one row, of one amount only: 12.34 for =12.34, for <12.35 on the
    // credit side, and for <=12.345; 12.35 for >12.34. The 12.345 limit sits between the two
    // amounts.
    for (const char *condition : {"[period]=4 and [debittotal]=12.34", "[debittotal]>12.34", "[lendtotal]<12.35 and [lendtotal]>0",
                                  "[debittotal]<>0 and [debittotal]<=12.345"}) {
        SCOPED_TRACE(condition);
        const QStringList expected = searched(m_onSqlite, QString::fromUtf8(condition));
        ASSERT_EQ(expected.size(), 1);
        EXPECT_EQ(searched(m_onPostgres, QString::fromUtf8(condition)), expected);
    }
}

// The search's texts compare under the collation: case, width and trailing blanks aside.
TEST_F(MoneyOnBothBackends, SearchConditionsCompareTextsUnderTheCollation)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) {
        // The summary ends in a blank that the comparison must ignore. The second voucher,
        // summarised 备注, gives each condition rows it must leave out.
        client->headSummary = QStringLiteral("Petty Cash ");
        ASSERT_EQ(client->saveVoucher(dayIn(7), {{kCash, 1, 0}, {kBank, 0, 1}}).result, 0);
        client->headSummary = QStringLiteral("备注");
        ASSERT_EQ(client->saveVoucher(dayIn(7), {{kCash, 2, 0}, {kBank, 0, 2}}).result, 0);
    }
    // The conditions test case (PETTY CASH), full-width letters in a LIKE pattern, ordering
    // against 'PETTY D', and <>, which matches only the two lines of the 备注 voucher.
    for (const char *condition : {"[summary]='PETTY CASH'", "[summary] like '%ｃａｓｈ'", "[summary]<'PETTY D' and [period]=7",
                                  "[summary]<>'petty cash' and [period]=7"}) {
        SCOPED_TRACE(condition);
        const QStringList expected = searched(m_onSqlite, QString::fromUtf8(condition));
        ASSERT_EQ(expected.size(), 2) << "both lines of one voucher";
        EXPECT_EQ(searched(m_onPostgres, QString::fromUtf8(condition)), expected);
    }
}

TEST_F(MoneyOnBothBackends, SubjectVouchersSumTheirLinesToTheCent)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) {
        // Worked numbers: the first voucher debits cash 0.01 + 1234.56 = 1234.57, and the second
        // credits cash 99.99.
        ASSERT_EQ(client->saveVoucher(dayIn(5), {{kCash, 0.01, 0}, {kCash, 1234.56, 0}, {kBank, 0, 1234.57}}).result, 0);
        ASSERT_EQ(client->saveVoucher(dayIn(5), {{kBank, 99.99, 0}, {kCash, 0, 99.99}}).result, 0);
    }
    const auto sums = [](VoucherTestClient &client) {
        const wire::Answer answer = client.callProcedure(
            QStringLiteral("AAAABJJ"), {{QStringLiteral("@AccountID"), kCash}, {QStringLiteral("@Period"), 5}}, true);
        // EXPECT rather than ASSERT, because ASSERT cannot return from a lambda that returns a
        // list; the empty list then fails the equality as well.
        EXPECT_TRUE(answer.packet);
        QList<Decimal> out;
        if (answer.packet)
            for (const QVariantList &row : answer.packet->rows)
                out << row.value(3).value<Decimal>() << row.value(4).value<Decimal>();
        return out;
    };
    // Columns 3 and 4 of each row, paired as debit and credit: 1234.57 and 0 for the first
    // voucher, then 0 and 99.99 for the second.
    const QList<Decimal> expected{Decimal(123457, 2), Decimal(0, 0), Decimal(0, 0), Decimal(9999, 2)};
    EXPECT_EQ(sums(m_onSqlite), expected);
    EXPECT_EQ(sums(m_onPostgres), expected);
}

// The detail book, read from an open statement as the client fetches it: its amounts to the cent.
TEST_F(MoneyOnBothBackends, DetailBookLinesCarryTheirAmountsToTheCent)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) {
        ASSERT_EQ(client->saveVoucher(dayIn(6, 2), {{kCash, 0.01, 0}, {kCash, 1234.56, 0}, {kBank, 0, 1234.57}}).result, 0);
        ASSERT_EQ(client->saveVoucher(dayIn(6, 8), {{kBank, 99.99, 0}, {kCash, 0, 99.99}}).result, 0);
    }
    const auto amounts = [](VoucherTestClient &client) {
        // Cash, in period 6 alone. Columns 6 and 9 of each returned line are read as debit and
        // credit, and the scale after @ must also match.
        const wire::Answer answer = client.callProcedure(
            QStringLiteral("AAAABGJ"),
            {{QStringLiteral("@cMode"), QStringLiteral("D")}, {QStringLiteral("@SAtypeId"), kCash},
             {QStringLiteral("@EAtypeId"), QString(30, u'0')}, {QStringLiteral("@lTimeMode"), 0},
             {QStringLiteral("@StartPeriod"), 6}, {QStringLiteral("@EndPeriod"), 6}, {QStringLiteral("@lAccounte"), 1}},
            true);
        QStringList out;
        if (answer.packet)
            for (const QVariantList &row : answer.packet->rows) {
                const Decimal debit = row.value(6).value<Decimal>(), credit = row.value(9).value<Decimal>();
                out << debit.toString() + u'/' + credit.toString() + u'@' + QString::number(debit.scale());
            }
        return out.join(u' ').toStdString();
    };
    // Three lines by day. The two debit lines of the day-2 voucher come separately, not summed,
    // then the credit of day 8. Every amount is held at scale 4, so 0.01 reads 0.0100.
    const std::string want = "0.0100/0.0000@4 1234.5600/0.0000@4 0.0000/99.9900@4";
    EXPECT_EQ(amounts(m_onSqlite), want);
    EXPECT_EQ(amounts(m_onPostgres), want);
}

// The balance functions of client SQL (dbo.AAAAAOJ, dbo.AAAAAOA), which PostgreSQL leaves to the
// server's own code, in the columns of one query over the chart.
TEST_F(MoneyOnBothBackends, BalanceFunctionsAnswerToTheCent)
{
    for (VoucherTestClient *client : {&m_onSqlite, &m_onPostgres}) {
        ASSERT_EQ(client->saveVoucher(dayIn(5, 3), {{kCash, 0.01, 0}, {kCash, 1234.56, 0}, {kBank, 0, 1234.57}}).result, 0);
        ASSERT_EQ(client->saveVoucher(dayIn(5, 9), {{kBank, 99.99, 0}, {kCash, 0, 99.99}}).result, 0);
    }
    // Both vouchers (days 3 and 9) fall before the dates passed in (days 20 to 31). Cash nets
    // 1234.57 − 99.99 = 1134.58, and bank nets the same amount negated. The second AAAAAOA column
    // gives each figure with its sign turned.
    const QString text = QStringLiteral("select SelfID, dbo.AAAAAOA(SelfID,0,0,1,'%1','%2') as DebitBefore, "
                                        "dbo.AAAAAOA(SelfID,0,1,1,'%1','%2') as creditBefore, "
                                        "dbo.AAAAAOJ(SelfID,2,0,0,'05') DebetY, CodeName from AAAAAGE "
                                        "where SelfID in ('%3', '%4') order by SelfID")
                             .arg(dayIn(5, 20), dayIn(5, 31), kCash, kBank);
    const wire::DataPacket expected = m_onSqlite.queryRows(text);
    const auto joined = [](const wire::DataPacket &packet) {
        QStringList rows;
        for (const QStringList &row : texts(packet)) rows << row.join(u'|');
        return rows.join(u';').toStdString();
    };
    const std::string want = QStringLiteral("%1|1134.58|-1134.58|0|1001;%2|-1134.58|1134.58|0|1002").arg(kCash, kBank).toStdString();
    // The SQLite answer is checked against the worked figures first, so a wrong reference stops
    // the test before PostgreSQL is judged.
    ASSERT_EQ(joined(expected), want);
    const wire::DataPacket got = m_onPostgres.queryRows(text);
    EXPECT_EQ(joined(got), want);
    // Equal texts are not enough: each column's name, with the case of aliases such as
    // creditBefore and DebetY, and its wire type must match the SQLite answer.
    ASSERT_EQ(got.fields.size(), expected.fields.size());
    for (qsizetype i = 0; i < got.fields.size(); ++i) {
        EXPECT_EQ(got.fields[i].name.toStdString(), expected.fields[i].name.toStdString());
        EXPECT_EQ(got.fields[i].type, expected.fields[i].type);
    }
}

} // namespace
