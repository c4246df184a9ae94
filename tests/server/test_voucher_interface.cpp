// The voucher interface file on the server: the export listing with its subject mapping, the
// check of one line, and the import of a whole list in one transaction or not at all.

#include "VoucherTestClient.h"

#include "Decimal.h"
#include "InterfaceFileLine.h"
#include "InterfaceLines.h"
#include "SetFileWrite.h"

#include <gtest/gtest.h>

namespace {

// These are SelfID values of subjects in both standard sets. Saves pass these ids, while file
// lines carry subject codes. The mapping listing below shows kCash has code 1001.
const QString kCash = QStringLiteral("0000100003");
const QString kIncome = QStringLiteral("0000300001");
const QString kReceivable = QStringLiteral("0000100008");   // customer required

// This is the answer of one ImportVouchers call. result is the number of vouchers written (3 for a
// three-voucher file) or a negative code when the list is refused, and message holds the reason.
struct ImportAnswer {
    int result = 0;
    QString message;
};

class VoucherInterface : public StandardSetsTest {
protected:
    // The base suite setup must run first. The same option values are then written into each set,
    // so an export from Demo meets the same options when imported into Books.
    static void SetUpTestSuite()
    {
        StandardSetsTest::SetUpTestSuite();
        // Both sets have their books opened in period 1.
        for (const char *set : {"Demo", "Books"})
            ExecOnSet(*server, QString::fromLatin1(set),
                      QStringLiteral("UPDATE AAAAAHJ SET Value = '1' WHERE Name IN ('INIOVER', 'period');"
                                     "UPDATE AAAAAHJ SET Value = '0' WHERE Name = 'JXCAndCW';"));
    }

    // Logs in as operator 00000 with an empty password on the named set. Each step is only an
    // EXPECT, so a failed step is reported but the test goes on with the client.
    static std::unique_ptr<VoucherTestClient> as(const QString &set)
    {
        auto c = std::make_unique<VoucherTestClient>();
        EXPECT_TRUE(c->connectTo(*server));
        EXPECT_EQ(c->openProductSession(), 0);
        EXPECT_EQ(c->openAccountSet(set), 0);
        EXPECT_EQ(c->checkPassword(QStringLiteral("00000"), QString()), 0);
        return c;
    }

    // The rows are joined into one file text. Again is sent as "1" only when the caller consents
    // to importing a file that is already in the set; otherwise it is an empty string.
    static ImportAnswer import(VoucherTestClient &c, const QList<QStringList> &rows, bool again = false)
    {
        const wire::OperationCall imported = c.invoke(
            QStringLiteral("ImportVouchers"), {{"Lines", JoinImportRows(rows)},
                                                                                                      {"Again", again ? QStringLiteral("1") : QString()}});
        return {imported.result().toInt(), imported.value("Message").toString()};
    }

    // The export listing of the dates as the lines of a file of our own kind.
    static QList<QStringList> exported(VoucherTestClient &c, const QString &from, const QString &to, int kind = 3)
    {
        // Calls AAAABIO in mode A over the date range. Kind 3 is the default, the kind whose
        // export the mapping test shows carries the plain subject codes.
        const wire::Answer answer = c.callProcedure(QStringLiteral("AAAABIO"),
                                                    {{QStringLiteral("@ID"), QStringLiteral("-1")},
                                                     {QStringLiteral("@Type"), QString::number(kind)},
                                                     {QStringLiteral("@Mode"), QStringLiteral("A")},
                                                     {QStringLiteral("@StartDate"), from},
                                                     {QStringLiteral("@EndDate"), to}},
                                                    true);
        QList<QStringList> rows;
        // A missing packet fails the expectation and falls back to an empty packet, so the caller
        // sees zero rows instead of dereferencing nothing.
        EXPECT_TRUE(answer.packet.has_value());
        const wire::DataPacket packet = answer.packet.value_or(wire::DataPacket());
        for (int r = 0; r < packet.rows.size(); ++r)
            rows << ExportFields(
                [&](const char *column) {
                    const QVariant v = cell(packet, r, QString::fromLatin1(column));
                    // Decimal cells are printed with Decimal::toString and every other cell with
                    // QVariant::toString, so amounts leave as their decimal text.
                    return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
                },
                TExportOptions{});
        return rows;
    }

    // Reads the first cell of the first row as an integer. An empty answer gives 0, because
    // QList::value returns a default value when out of range.
    static int count(VoucherTestClient &c, const QString &sql) { return c.queryRows(sql).rows.value(0).value(0).toInt(); }

    // Every figure of the vouchers of the period by subject code, as the trial balance adds them.
    static QList<QVariantList> trialBalance(VoucherTestClient &c, int period)
    {
        // Only heads with Draft = 2 count, the state a finished voucher has in test_vouchers.
        // Grouping by a.CodeName rather than the subject id lets two sets be compared row by row
        // by code.
        return c.queryRows(QStringLiteral("SELECT a.CodeName, sum(l.DEBITTOTAL), sum(l.LENDTOTAL), count(*) FROM AAAAAHO l "
                                          "JOIN AAAAAHR h ON h.BillID = l.BillID JOIN AAAAAGE a ON a.SelfID = l.AccountID "
                                          "WHERE h.Draft = 2 AND h.Period = %1 GROUP BY a.CodeName ORDER BY a.CodeName")
                               .arg(period))
            .rows;
    }
};

// A line of a file of our own kind: date, type word, number, then subject code and amounts.
QStringList line(const QString &date, const QString &type, const QString &number, const QString &code, const QString &debit,
                 const QString &credit, const QString &customer = {}, const QString &dept = {})
{
    // Fields the tests do not vary get fixed values: two attachments, one summary and one maker
    // name.
    return InterfaceFileLine({.date = date, .type = type, .number = number, .attachments = QStringLiteral("2"),
                              .summary = QStringLiteral("导入摘要"), .code = code, .debit = debit, .credit = credit,
                              .maker = QStringLiteral("原制单人"), .department = dept, .customer = customer});
}

} // namespace

// Saves three balanced vouchers of 2, 3 and 2 lines, which give the 7 export rows checked below.
// The amounts include a cent and a million, so the transfer must be exact.
TEST_F(VoucherInterface, ExportedPeriodImportsIntoASecondSetWithEqualFigures)
{
    auto demo = as(QStringLiteral("Demo"));
    for (const QList<TestLine> &lines : QList<QList<TestLine>>{{{kCash, 100.25, 0}, {kIncome, 0, 100.25}},
                                                               {{kCash, 0.01, 0}, {kCash, 999999.99, 0}, {kIncome, 0, 1000000}},
                                                               {{kIncome, 12.5, 0}, {kCash, 0, 12.5}}}) {
        const SaveResult r = demo->saveVoucher(dayIn(2), lines);
        ASSERT_EQ(r.result, 0) << r.message.toStdString();
    }
    const QList<QStringList> rows = exported(*demo, dayIn(2, 1), dayIn(2, 28));
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0][1], QStringLiteral("记"));
    auto books = as(QStringLiteral("Books"));
    const ImportAnswer answer = import(*books, rows);
    // The import answers the count of vouchers written: 3 heads built from 7 rows.
    ASSERT_EQ(answer.result, 3) << answer.message.toStdString();
    const QList<QVariantList> figures = trialBalance(*demo, 2);
    // There are two rows, one per subject code, since all three vouchers use only cash and income.
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(trialBalance(*books, 2), figures);
    // Numbers and types come over as they were; the importing operator is the maker and the
    // file's maker stays with the lines as a remark.
    const QString heads = QStringLiteral("SELECT COUNTTYPE, VoucherNo, \"DATE\", AdjunctCount FROM AAAAAHR "
                                         "WHERE Draft = 2 AND Period = 2 ORDER BY VoucherNo");
    // Type, number, date and attachment count of every finished head of period 2 are the same in
    // both sets, row for row in number order.
    EXPECT_EQ(books->queryRows(heads).rows, demo->queryRows(heads).rows);
    // All three imported heads carry 00000, the operator the Books client logged in as.
    EXPECT_EQ(count(*books, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Period = 2 AND AuditingMan = '00000'")), 3);
    EXPECT_EQ(count(*books, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE Period = 2 AND Memo LIKE '导入制单人：%'")), 7);
}

TEST_F(VoucherInterface, ImportRefusedHalfWayWritesNothing)
{
    auto books = as(QStringLiteral("Books"));
    const QString heads = QStringLiteral("SELECT count(*) FROM AAAAAHR");
    const QString lines = QStringLiteral("SELECT count(*) FROM AAAAAHO");
    const int headsBefore = count(*books, heads), linesBefore = count(*books, lines);
    const ImportAnswer answer = import(*books, {line(dayIn(3), QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("1001"),
                                                     QStringLiteral("50"), QStringLiteral("0")),
                                                line(dayIn(3), QStringLiteral("记"), QStringLiteral("1"), QStringLiteral("5001"),
                                                     QStringLiteral("0"), QStringLiteral("50")),
                                                line(dayIn(3), QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("1001"),
                                                     QStringLiteral("10"), QStringLiteral("0")),
                                                line(dayIn(3), QStringLiteral("记"), QStringLiteral("2"), QStringLiteral("9999"),
                                                     QStringLiteral("0"), QStringLiteral("10"))});
    EXPECT_LT(answer.result, 0);
    EXPECT_EQ(answer.message, QStringLiteral("“记_2”号凭证不能导入：第5行的科目编码“9999”在本账套中不存在"));
    // Neither count moves, so voucher 1, valid on its own, was not written either: the list is
    // refused as a whole.
    EXPECT_EQ(count(*books, heads), headsBefore);
    EXPECT_EQ(count(*books, lines), linesBefore);
}

TEST_F(VoucherInterface, RefusedListsNameTheirFaultAndWriteNothing)
{
    const QString year = QString::number(QDate::currentDate().year());
    const QString day = dayIn(4);
    // Builds a two-line voucher of 20 with a debit on code 1001 and the credit on the given code;
    // each bad list below changes one field of it. Row fields used here are 0 date, 1 type word, 2
    // number, 7 credit amount and 18 customer.
    const auto balanced = [&](const QString &number, const QString &code) {
        return QList<QStringList>{line(day, QStringLiteral("记"), number, QStringLiteral("1001"), QStringLiteral("20"), QStringLiteral("0")),
                                  line(day, QStringLiteral("记"), number, code, QStringLiteral("0"), QStringLiteral("20"))};
    };
    QList<QStringList> badAmount = balanced(QStringLiteral("1"), QStringLiteral("5001"));
    badAmount[1][7] = QStringLiteral("20元");
    QList<QStringList> unbalanced = balanced(QStringLiteral("1"), QStringLiteral("5001"));
    // The voucher is off by a cent: debit 20 against credit 19.99.
    unbalanced[1][7] = QStringLiteral("19.99");
    QList<QStringList> badType = balanced(QStringLiteral("1"), QStringLiteral("5001"));
    badType[0][1] = badType[1][1] = QStringLiteral("甲");
    QList<QStringList> badDate = balanced(QStringLiteral("1"), QStringLiteral("5001"));
    // February 30 exists in no year, so this date is refused whichever year it falls in.
    badDate[0][0] = badDate[1][0] = QStringLiteral("%1-02-30").arg(year);
    QList<QStringList> lastYear = balanced(QStringLiteral("1"), QStringLiteral("5001"));
    // A valid date, but in the previous year; it is checked further down, where only the message
    // prefix is fixed.
    lastYear[0][0] = lastYear[1][0] = QStringLiteral("%1-06-01").arg(year.toInt() - 1);
    // The line check below maps code 1122 to kReceivable, whose lines need a customer, and this
    // list names none.
    QList<QStringList> noCustomer = balanced(QStringLiteral("1"), QStringLiteral("1122"));
    QList<QStringList> unknownCustomer = balanced(QStringLiteral("1"), QStringLiteral("1122"));
    unknownCustomer[1][18] = QStringLiteral("无此客户");
    // The number is written as a word, not as digits.
    QList<QStringList> badNumber = balanced(QStringLiteral("一"), QStringLiteral("5001"));
    struct Case {
        const char *what;
        QList<QStringList> rows;
        QString message;
    };
    const QList<Case> cases{
        {"an amount that is not a number", badAmount, QStringLiteral("第3行的贷方金额“20元”不是一个金额！")},
        {"an unbalanced voucher", unbalanced, QStringLiteral("“记_1”号凭证借贷不平衡（借方 20，贷方 19.99），不能导入！")},
        {"an unknown type word", badType, QStringLiteral("“甲_1”号凭证不能导入：凭证类别“甲”在本账套中不存在")},
        {"a date that does not exist", badDate,
         QStringLiteral("“记_1”号凭证不能导入：日期“%1-02-30”不是一个有效的日期").arg(year)},
        {"a number that is not a number", badNumber, QStringLiteral("“记_一”号凭证不能导入：凭证号“一”不是一个正整数")},
        {"an unknown customer", unknownCustomer, QStringLiteral("“记_1”号凭证不能导入：第3行的客户“无此客户”在本账套中不存在")},
        {"no voucher at all", {line(day, QStringLiteral("记"), QString(), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("0"))},
         QStringLiteral("文件中没有可以导入的凭证！")},
    };
    auto demo = as(QStringLiteral("Demo"));
    const int before = count(*demo, QStringLiteral("SELECT count(*) FROM AAAAAHR"));
    for (const Case &c : cases) {
        const ImportAnswer answer = import(*demo, c.rows);
        EXPECT_LT(answer.result, 0) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
    }
    // The voucher window's own rules refuse with its messages, named by the voucher.
    for (const QList<QStringList> &rows : {lastYear, noCustomer}) {
        const ImportAnswer answer = import(*demo, rows);
        EXPECT_LT(answer.result, 0);
        EXPECT_TRUE(answer.message.startsWith(QStringLiteral("“记_1”号凭证不能导入："))) << answer.message.toStdString();
        // The prefix is 13 characters long; more than 14 means at least two characters of reason
        // follow it.
        EXPECT_GT(answer.message.size(), 14);
    }
    // None of the refused lists left a head behind.
    EXPECT_EQ(count(*demo, QStringLiteral("SELECT count(*) FROM AAAAAHR")), before);
    // The same customer named by its code or its full name passes.
    unknownCustomer[1][18] = QStringLiteral("北京宏远电子有限公司");
    noCustomer[1][18] = QStringLiteral("0102");
    // Both lists were number 1 of the same type on the same day. Renumbering one to 2 keeps them
    // two vouchers, instead of one voucher of four lines.
    noCustomer[0][2] = noCustomer[1][2] = QStringLiteral("2");
    // Imported in one call, both vouchers pass and the answer is 2.
    EXPECT_EQ(import(*demo, unknownCustomer + noCustomer).result, 2);
    // Each voucher's credit line carries its resolved customer id; 0000100001 is the id the line
    // check below gives for customer code 0101.
    EXPECT_EQ(count(*demo, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE ClientID IN ('0000100001', '0000100002') "
                                          "AND \"DATE\" = '%1'").arg(day)),
              2);
}

TEST_F(VoucherInterface, VouchersGroupByTheirKeyAndASecondImportNeedsConsent)
{
    auto books = as(QStringLiteral("Books"));
    const QString day = dayIn(5), next = dayIn(5, 16);
    // Lines of two vouchers interleaved, and a third with the same number on another day.
    const QList<QStringList> rows{
        line(day, QStringLiteral("记"), QStringLiteral("7"), QStringLiteral("1001"), QStringLiteral("30"), QStringLiteral("0")),
        line(day, QStringLiteral("记"), QStringLiteral("8"), QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0")),
        line(day, QStringLiteral("记"), QStringLiteral("7"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("30")),
        line(day, QStringLiteral("记"), QStringLiteral("8"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("5")),
        line(next, QStringLiteral("记"), QStringLiteral("7"), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("0")),
        line(next, QStringLiteral("记"), QStringLiteral("7"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("1")),
        line(next, QStringLiteral("记"), QStringLiteral("7"), QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("0")),
    };
    // Seven rows form three vouchers because a voucher is keyed by date, type word and number
    // together: day/7, day/8 and next/7.
    ASSERT_EQ(import(*books, rows).result, 3);
    const QString period5 = QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Period = 5");
    EXPECT_EQ(count(*books, period5), 3);
    // Only one head has number 7 on the first day, so next/7 is a head of its own.
    EXPECT_EQ(count(*books, QStringLiteral("SELECT count(*) FROM AAAAAHR WHERE Period = 5 AND VoucherNo = 7 AND \"DATE\" = '%1'")
                                .arg(day)),
              1);
    // There are six lines, not seven: the third row of next/7 has neither debit nor credit and is
    // not stored.
    EXPECT_EQ(count(*books, QStringLiteral("SELECT count(*) FROM AAAAAHO WHERE Period = 5")), 6);

    // The same file a second time is refused with -106 on its first voucher, and none of it is
    // written.
    const ImportAnswer again = import(*books, rows);
    EXPECT_EQ(again.result, -106);
    EXPECT_EQ(again.message, QStringLiteral("“记_7”号凭证不能导入：本账套中已有这张凭证，该文件可能已经导入过"));
    EXPECT_EQ(count(*books, period5), 3);
    // With consent, the three vouchers are written once more.
    EXPECT_EQ(import(*books, rows, true).result, 3);
    EXPECT_EQ(count(*books, period5), 6);
    // Six heads carry six distinct numbers, so no voucher in the period kept a number another
    // already held. This covers next/7, whose file number repeats the 7 of day/7.
    EXPECT_EQ(count(*books, QStringLiteral("SELECT count(DISTINCT VoucherNo) FROM AAAAAHR WHERE Period = 5")), 6);
}

TEST_F(VoucherInterface, LineCheckAnswersIdsOrTheUnknownMark)
{
    auto demo = as(QStringLiteral("Demo"));
    // AAAABDS checks one file line: each named input comes back replaced by the id it resolves to.
    const auto check = [&](const QVariantMap &values) { return demo->runProcedure(QStringLiteral("AAAABDS"), values); };
    QList<wire::Param> p = check({{QStringLiteral("@InputOperName"), QStringLiteral("谁也不是")},
                                  {QStringLiteral("@Etype"), QStringLiteral("张伟")},
                                  {QStringLiteral("@Dtype"), QStringLiteral("02")},
                                  {QStringLiteral("@Kmcode"), QStringLiteral("1122")},
                                  {QStringLiteral("@Ctype"), QStringLiteral("0101")}});
    EXPECT_EQ(paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), 0);
    // An operator name that matches no one still comes back as 00000.
    EXPECT_EQ(paramValue(p, QStringLiteral("@InputOperName")).toString(), QStringLiteral("00000"));
    EXPECT_EQ(paramValue(p, QStringLiteral("@Etype")).toString(), QStringLiteral("00001"));
    EXPECT_EQ(paramValue(p, QStringLiteral("@Dtype")).toString(), QStringLiteral("00002"));
    EXPECT_EQ(paramValue(p, QStringLiteral("@Kmcode")).toString(), kReceivable);
    EXPECT_EQ(paramValue(p, QStringLiteral("@Ctype")).toString(), QStringLiteral("0000100001"));
    // @AAAAABY was not passed and comes back empty.
    EXPECT_EQ(paramValue(p, QStringLiteral("@AAAAABY")).toString(), QString());

    // An unresolved value, including an empty subject code, is replaced by the mark #~HaveNo~#.,
    // and the call returns -1.
    p = check({{QStringLiteral("@Dtype"), QStringLiteral("无此部门")}, {QStringLiteral("@Kmcode"), QString()}});
    EXPECT_EQ(paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt(), -1);
    EXPECT_EQ(paramValue(p, QStringLiteral("@Dtype")).toString(), QStringLiteral("#~HaveNo~#."));
    EXPECT_EQ(paramValue(p, QStringLiteral("@Kmcode")).toString(), QStringLiteral("#~HaveNo~#."));
}

TEST_F(VoucherInterface, MappingIsStoredPerKindAndAppliedToTheExport)
{
    auto demo = as(QStringLiteral("Demo"));
    // The helper calls AAAABIO with @ID -1 on the mapping of one kind. Only mode S asks for a
    // packet, and it is the only mode whose answer is read.
    const auto mapping = [&](const QString &mode, const QString &kind, const QString &subject = {}, const QString &code = {}) {
        return demo->callProcedure(QStringLiteral("AAAABIO"),
                                   {{QStringLiteral("@ID"), QStringLiteral("-1")}, {QStringLiteral("@Mode"), mode},
                                    {QStringLiteral("@Type"), kind}, {QStringLiteral("@AtypeID1"), subject},
                                    {QStringLiteral("@AtypeID2"), code}},
                                   mode == QLatin1String("S"));
    };
    // Mode D on kind 1 runs before the inserts, and the listing below then holds exactly the one
    // row inserted for kind 1.
    mapping(QStringLiteral("D"), QStringLiteral("1"));
    mapping(QStringLiteral("I"), QStringLiteral("1"), kCash, QStringLiteral("100101"));
    // The kind 2 mapping of cash to 1001X does not show in the kind 1 listing.
    mapping(QStringLiteral("I"), QStringLiteral("2"), kCash, QStringLiteral("1001X"));
    const wire::Answer listed = mapping(QStringLiteral("S"), QStringLiteral("1"));
    ASSERT_TRUE(listed.packet.has_value());
    ASSERT_EQ(listed.packet->rows.size(), 1);
    // The listing joins the subject, giving its own code 1001 and full name beside the mapped
    // code.
    EXPECT_EQ(cell(*listed.packet, 0, QStringLiteral("AtypeID2")).toString(), QStringLiteral("100101"));
    EXPECT_EQ(cell(*listed.packet, 0, QStringLiteral("CodeName")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(cell(*listed.packet, 0, QStringLiteral("LongName")).toString(), QStringLiteral("库存现金"));
    // An unknown subject is not stored.
    mapping(QStringLiteral("I"), QStringLiteral("1"), QStringLiteral("9999999"), QStringLiteral("X"));
    // Still one row after the refused insert.
    EXPECT_EQ(mapping(QStringLiteral("S"), QStringLiteral("1")).packet.value_or(wire::DataPacket()).rows.size(), 1);

    // One voucher in period 6 gives exactly one cash line and one income line to export.
    ASSERT_EQ(demo->saveVoucher(dayIn(6), {{kCash, 8, 0}, {kIncome, 0, 8}}).result, 0);
    const auto codes = [&](int kind) {
        QStringList out;
        // Field 5 of each exported row is the subject code.
        for (const QStringList &row : exported(*demo, dayIn(6, 1), dayIn(6, 28), kind))
            out << row[5];
        return out;
    };
    // Kinds 1 and 2 replace the cash code with their mapped code. Income, mapped in neither kind,
    // keeps 5001. Kind 3 exports both plain codes.
    EXPECT_EQ(codes(1), (QStringList{QStringLiteral("100101"), QStringLiteral("5001")}));
    EXPECT_EQ(codes(2), (QStringList{QStringLiteral("1001X"), QStringLiteral("5001")}));
    EXPECT_EQ(codes(3), (QStringList{QStringLiteral("1001"), QStringLiteral("5001")}));
}
