// Opening the books over the wire: the opening check with its codes, the fixed-asset cards beside the ledger, the state it sets in one
// transaction, opening figures refused once open, back to the opening stage, renumbering,
// the entry rules of master data and the industry charts.

#include "FixedAssetCalls.h"
#include "VoucherTestClient.h"

#include "SetFileWrite.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <vector>

namespace {

// Drives the opening of the ledger over the wire, giving each test a new account set of its own.
// writeLeaf enters a leaf's opening figures, openBooks invokes OpenLedgerBooks with a mode, period
// and working date, and parameter reads a value from the parameter table. One ServerProcess serves
// the whole suite, while SetUp creates a new set with a counter-based name and a new client logged
// into it. The tests check refusal codes and that a refused call leaves INIOVER, period,
// OpenPeriod and INIDATE as they were. They also cover renumbering, entry rules and the charts
// loaded by AAAABLA; the constants are tree ids of subjects the tests write to.
const QString kCash = QStringLiteral("0000100003");
const QString kCapital = QStringLiteral("0000500001");
const QString kIncome = QStringLiteral("0000300001");
const QString kReceivable = QStringLiteral("0000100008");
const QString kFixedAssets = QStringLiteral("0000100024");
const QString kDepreciation = QStringLiteral("0000100025");
const QString kConstruction = QStringLiteral("0000100026");   // 在建工程, a leaf

class OpeningBooks : public ::testing::Test {
protected:
    // Starts one server for the whole suite. Each test still gets its own account set in SetUp.
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        ASSERT_TRUE(server->start());
    }
    // Deletes the server after the last test and clears the pointer.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // A new set of its own for each test, logged in as the administrator.
    void SetUp() override
    {
        // The counter gives Open1, Open2 and so on. Calling SetUp again inside a test makes
        // another new set and replaces the client with one logged into it.
        static int count = 0;
        set = QStringLiteral("Open%1").arg(++count);
        ASSERT_TRUE(server->createAccountSet(set, QStringLiteral("开账测试")));
        // Assigning a new client destroys the previous one, so only the newest set is talked to.
        client = std::make_unique<VoucherTestClient>();
        ASSERT_TRUE(client->connectTo(*server));
        ASSERT_TRUE(client->logIn(set));
    }

    // AAAABFW 'W' of a leaf's own figures: the year's debit and credit and the balance on the
    // subject's side; the return value.
    int writeLeaf(const QString &subject, double balance, double yearDebit = 0, double yearCredit = 0)
    {
        // @cMode W writes the figures. The branch is a single blank, and the balance goes in as
        // @TTL00 with the year's debit and credit beside it.
        const QList<wire::Param> p = client->runProcedure(
            QStringLiteral("AAAABFW"), {{QStringLiteral("@cMode"), QStringLiteral("W")},
                                        {QStringLiteral("@AccountID"), subject},
                                        {QStringLiteral("@BranchID"), QStringLiteral(" ")},
                                        {QStringLiteral("@DebitTotal"), yearDebit},
                                        {QStringLiteral("@LendTotal"), yearCredit},
                                        {QStringLiteral("@TTL00"), balance}});
        // 0 means accepted. Once the books are open the tests expect -105.
        return paramValue(p, QStringLiteral("@RETURN_VALUE")).toInt();
    }

    // Mode 1 opens the books and mode 0 goes back to the opening stage. Without a date, the
    // working date is the first day of the given period.
    int openBooks(int mode, int period = 1, const QString &date = QString())
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("OpenLedgerBooks"), {{"Mode", mode},
                                                                                            {"Period", period},
                                                                                            {"WorkingDate", date.isEmpty() ? dayIn(period, 1) : date}});
        return call.value("Result").toInt();
    }

    // Reads the Value of the named parameter from the first matching row.
    QString parameter(const QString &name)
    {
        return cell(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = '%1'").arg(name)), 0,
                    QStringLiteral("Value"))
            .toString();
    }

    static ServerProcess *server;
    QString set;
    std::unique_ptr<VoucherTestClient> client;
};

// The suite's shared server pointer. SetUpTestSuite fills it and TearDownTestSuite clears it.
ServerProcess *OpeningBooks::server = nullptr;

TEST_F(OpeningBooks, RefusalsLeaveTheStateAsItWas)
{
    struct Case {
        const char *what;
        std::function<void()> figures;
        int code;
    };
    // Each case enters figures that must be refused: -4 when the figures do not balance, -5 when
    // an income subject holds a balance.
    const QList<Case> cases{
        {"assets without their source", [this] { writeLeaf(kCash, 1000); }, -4},
        {"year debits without credits",
         [this] {
             writeLeaf(kCash, 1000, 500, 0);
             writeLeaf(kCapital, 1000);
         },
         -4},
        {"an income subject with a balance",
         [this] {
             writeLeaf(kCash, 1000);
             writeLeaf(kIncome, 1000);
         },
         -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set per case keeps one case's figures from reaching the next.
        SetUp();
        c.figures();
        // Every case tries to open in period 3, so a period or OpenPeriod of "1" afterwards shows
        // nothing was written.
        EXPECT_EQ(openBooks(1, 3), c.code);
        EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("0"));
        EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("1"));
        EXPECT_EQ(parameter(QStringLiteral("OpenPeriod")), QStringLiteral("1"));
        EXPECT_EQ(parameter(QStringLiteral("INIDATE")), QString());
    }
}

TEST_F(OpeningBooks, BalancedFiguresOpenTheBooksAndAreThenFrozen)
{
    // Cash holds 1000 with a year debit of 300 and credit of 200. Capital holds 1000 with the year
    // figures swapped, so the two sides balance.
    ASSERT_EQ(writeLeaf(kCash, 1000, 300, 200), 0);
    ASSERT_EQ(writeLeaf(kCapital, 1000, 200, 300), 0);
    EXPECT_EQ(openBooks(1, 13), -1);   // no such period
    // Opening at period 3 on the second day of that period. INIDATE is expected to hold that same
    // date.
    EXPECT_EQ(openBooks(1, 3, dayIn(3, 2)), 0);
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("1"));
    EXPECT_EQ(parameter(QStringLiteral("period")), QStringLiteral("3"));
    EXPECT_EQ(parameter(QStringLiteral("OpenPeriod")), QStringLiteral("3"));
    EXPECT_EQ(parameter(QStringLiteral("INIDATE")), dayIn(3, 2));
    // A second open of books already open is refused with -2.
    EXPECT_EQ(openBooks(1, 3), -2);

    // Whatever the client sends, the opening figures stay as they were.
    EXPECT_EQ(writeLeaf(kCash, 5), -105);
    const QList<wire::Param> row = client->runProcedure(
        QStringLiteral("AAAABHU"), {{QStringLiteral("@prm_Mode"), QStringLiteral("I")}, {QStringLiteral("@prm_atypeid"), kReceivable}});
    EXPECT_EQ(paramValue(row, QStringLiteral("@prm_AppCode")).toInt(), -105);
    // Direct writes to the opening figures are expected to fail on the server, and the check below
    // reads cash still at 1000.
    EXPECT_ANY_THROW(client->execSql(QStringLiteral("update AAAAAGE set DEBITTTL00 = 7 where SelfID = '%1'").arg(kCash)));
    EXPECT_ANY_THROW(client->execSql(QStringLiteral("insert into AAAAAGP (AccountID) values ('%1')").arg(kReceivable)));
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select DEBITTTL00 from AAAAAGE where SelfID = '%1'").arg(kCash)), 0,
                   QStringLiteral("DEBITTTL00"))
                  .toDouble(),
              1000.0);
}

// The fixed-asset cards entered with the opening data hold cost and depreciation of their
// own; the books open only when the ledger's opening figures say the same.
TEST_F(OpeningBooks, TheOpeningAssetCardsMustAgreeWithTheLedger)
{
    // The card holds a cost of 30000 and depreciation of 6000. Saving it answers a positive value.
    ASSERT_GT(saveFixedAssetCard(*client, openingCard(QStringLiteral("OB-1"), "30000", "6000")), 0);
    EXPECT_EQ(openBooks(1), -103) << "the ledger holds no cost";
    ASSERT_EQ(writeLeaf(kFixedAssets, 30000), 0);
    // 30000 less 5999.99 leaves 24000.01 for capital. The ledger balances, but its depreciation is
    // a cent short of the card's, so opening answers -104.
    ASSERT_EQ(writeLeaf(kDepreciation, 5999.99), 0);
    ASSERT_EQ(writeLeaf(kCapital, 24000.01), 0);
    EXPECT_EQ(openBooks(1), -104) << "a cent of depreciation short";
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("0"));
    // With depreciation at 6000 and capital at 24000 the ledger matches the card, and the books
    // open.
    ASSERT_EQ(writeLeaf(kDepreciation, 6000), 0);
    ASSERT_EQ(writeLeaf(kCapital, 24000), 0);
    EXPECT_EQ(openBooks(1), 0);
}

// A company that keeps no asset cards here opens its books on the ledger's figures alone.
TEST_F(OpeningBooks, WithoutAssetCardsTheLedgerOpensAlone)
{
    // With no card saved, 30000 less 6000 balanced by 24000 of capital opens the books.
    ASSERT_EQ(writeLeaf(kFixedAssets, 30000), 0);
    ASSERT_EQ(writeLeaf(kDepreciation, 6000), 0);
    ASSERT_EQ(writeLeaf(kCapital, 24000), 0);
    EXPECT_EQ(openBooks(1), 0);
}

// The cost item moved to another leaf takes the cards' cost with it: the ledger's figure on
// the default fixed-asset subject no longer answers for them.
TEST_F(OpeningBooks, TheCardsAreComparedOnTheSubjectsOfTheFixedAssetItems)
{
    const QString costItem =
        client->queryRows(QStringLiteral("SELECT subjectID FROM AAAAAGF WHERE ModelID = 1 AND ProjectID = '00001'")).rows[0][0].toString();
    // Moves the fixed-asset cost item onto the construction leaf. The procedure's first answered
    // value is 0 when the move succeeds.
    const QList<wire::Param> moved = client->runProcedure(QStringLiteral("AAAABHR"), {{QStringLiteral("@SubjectID"), costItem},
                                                                                      {QStringLiteral("@AccountID"), kConstruction},
                                                                                      {QStringLiteral("@IsCheck"), 1}});
    ASSERT_EQ(moved.value(0).value.toInt(), 0);
    ASSERT_GT(saveFixedAssetCard(*client, openingCard(QStringLiteral("OB-2"), "30000", "6000")), 0);
    ASSERT_EQ(writeLeaf(kFixedAssets, 30000), 0);
    ASSERT_EQ(writeLeaf(kDepreciation, 6000), 0);
    ASSERT_EQ(writeLeaf(kCapital, 24000), 0);
    // The card's cost is now compared with the construction leaf, which holds nothing, so opening
    // answers -103.
    EXPECT_EQ(openBooks(1), -103);
    ASSERT_EQ(writeLeaf(kFixedAssets, 0), 0);
    // 30000 moved to the construction leaf keeps the ledger balanced and matches the card's cost.
    ASSERT_EQ(writeLeaf(kConstruction, 30000), 0);
    EXPECT_EQ(openBooks(1), 0);
}

TEST_F(OpeningBooks, BackToTheOpeningStageOnlyWhileNothingIsPosted)
{
    // Books with no figures at all open and go back to the opening stage.
    ASSERT_EQ(openBooks(1, 1), 0);
    EXPECT_EQ(openBooks(0), 0);
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("0"));
    // Once back at the opening stage, opening figures are accepted again.
    EXPECT_EQ(writeLeaf(kCash, 100), 0);
    ASSERT_EQ(writeLeaf(kCapital, 100), 0);
    ASSERT_EQ(openBooks(1, 1), 0);

    const SaveResult saved = client->saveVoucher(dayIn(1), {{kCash, 50, 0}, {kCapital, 0, 50}});
    ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
    EXPECT_EQ(openBooks(0), 0);   // a voucher that is not posted does not hold the books open
    // but the books cannot open after its period again: it could never be posted.
    EXPECT_EQ(openBooks(1, 2), -7);
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("0"));
    ASSERT_EQ(openBooks(1, 1), 0);
    // Audited and posted by others, as the state operations leave it.
    ExecOnSet(*server, set,
              QStringLiteral("UPDATE AAAAAHR SET CHECKE = '00002', ACCOUNTE = '00003' WHERE BillID = %1")
                  .arg(saved.id));
    // A posted voucher blocks the way back: -3, and INIOVER stays "1".
    EXPECT_EQ(openBooks(0), -3);
    EXPECT_EQ(parameter(QStringLiteral("INIOVER")), QStringLiteral("1"));
}

TEST_F(OpeningBooks, RenumberingMakesNumbersContiguousInDateOrder)
{
    ASSERT_EQ(openBooks(1, 1), 0);
    QList<qint64> ids;
    // Vouchers are saved in the order of days 20, 5, 12 and 25, each for an amount equal to its
    // day, so the saved order differs from date order.
    for (int day : {20, 5, 12, 25}) {
        const SaveResult saved = client->saveVoucher(dayIn(1, day), {{kCash, double(day), 0}, {kCapital, 0, double(day)}});
        ASSERT_EQ(saved.result, 0) << saved.message.toStdString();
        ids << saved.id;
    }
    ASSERT_EQ(client->deleteVoucher(ids[2]).result, 0);   // the one of the 12th
    // The lines are read before renumbering so the test can show the lines are left unchanged.
    const wire::DataPacket linesBefore =
        client->queryRows(QStringLiteral("select BillID, AccountID, DEBITTOTAL, LENDTOTAL from AAAAAHO order by BillSerial"));

    const wire::OperationCall call = client->invoke(QStringLiteral("RenumberVouchers"), {{"Mode", 1}});
    EXPECT_GE(call.value("Result").toInt(), 0);

    const wire::DataPacket heads =
        client->queryRows(QStringLiteral("select BillID, VoucherNo from AAAAAHR where Draft = 2 order by VoucherNo"));
    ASSERT_EQ(heads.rows.size(), 3);
    // After the voucher of the 12th was deleted, date order is the 5th, the 20th and the 25th,
    // numbered 1 to 3.
    const QList<qint64> inDateOrder{ids[1], ids[0], ids[3]};   // the 5th, the 20th, the 25th
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cell(heads, i, QStringLiteral("VoucherNo")).toInt(), i + 1);
        EXPECT_EQ(cell(heads, i, QStringLiteral("BillID")).toLongLong(), inDateOrder[i]);
    }
    const wire::DataPacket linesAfter =
        client->queryRows(QStringLiteral("select BillID, AccountID, DEBITTOTAL, LENDTOTAL from AAAAAHO order by BillSerial"));
    EXPECT_EQ(linesAfter.rows, linesBefore.rows);
    // Renumbering leaves exactly one entry under this module name in AAAAAHL.
    EXPECT_EQ(client->queryRows(QStringLiteral("select ModuleEvent from AAAAAHL where ModuleName = '凭证自动连续编号'")).rows.size(), 1);
}

TEST_F(OpeningBooks, RenumberingIsRefusedBeforeTheBooksAreOpen)
{
    const wire::OperationCall answered = client->invoke(QStringLiteral("RenumberVouchers"), {{"Mode", 1}});
    EXPECT_LT(answered.value("Result").toInt(), 0);
}

TEST_F(OpeningBooks, EntryRulesAreReadAndWrittenPerKind)
{
    // Invokes SaveAccountSetConfig with a kind, an action (W writes, R reads) and a mode, and
    // returns its Result.
    const auto config = [&](const QString &kind, const QString &action, int mode) {
        const wire::OperationCall answered = client->invoke(QStringLiteral("SaveAccountSetConfig"), {{"Kind", kind},
                                                                                                     {"Action", action},
                                                                                                     {"Mode", mode}});
        return answered.value("Result").toInt();
    };
    EXPECT_EQ(config(QStringLiteral("B"), QStringLiteral("W"), 2), 0);
    EXPECT_LT(config(QStringLiteral("A"), QStringLiteral("W"), 1), 0);   // subject codes never repeat
    EXPECT_LT(config(QStringLiteral("E"), QStringLiteral("W"), 3), 0);
    // Reading kind A fills BasicProvider with seven rows. Row 0 is A with mode 0, and row 1
    // carries the mode 2 written for B.
    ASSERT_EQ(config(QStringLiteral("A"), QStringLiteral("R"), 0), 0);
    const wire::DataPacket rows = client->dataRequest(QStringLiteral("BasicProvider"));
    ASSERT_EQ(rows.rows.size(), 7);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("MODE")).toInt(), 0);   // 'A'
    EXPECT_EQ(cell(rows, 1, QStringLiteral("SUBNAME")).toInt(), 1);
    EXPECT_EQ(cell(rows, 1, QStringLiteral("MODE")).toInt(), 2);   // 'B'
}

TEST_F(OpeningBooks, IndustryChartsReplaceTheChartOfANewSetOnly)
{
    // Loading chart 0 on a new set succeeds with result 0.
    EXPECT_EQ(client->openQuery(QStringLiteral("Exec AAAABLA 0")), 0);
    // The upgrade step the set-up runs after it has nothing left to do.
    const wire::OperationCall upgrade = client->invoke(QStringLiteral("UpgradeDatabase"), {{"ProductCode", QStringLiteral("CW")},
                                                                                           {"Folder", QStringLiteral("Data\\行业科目")},
                                                                                           {"Package", QStringLiteral("新会计制度")},
                                                                                           {"Kind", QStringLiteral("SQL")},
                                                                                           {"Message", QString()}});
    EXPECT_EQ(upgrade.value("Result").toInt(), 0) << upgrade.value("Message").toString().toStdString();
    const wire::DataPacket chart = client->queryRows(
        QStringLiteral("select CodeName, LongName from AAAAAGE where SelfID in ('0000100003', '0000500002', '0000200006') "
                       "order by SelfID"));
    ASSERT_EQ(chart.rows.size(), 3);
    EXPECT_EQ(cell(chart, 0, QStringLiteral("LongName")).toString(), QStringLiteral("库存现金"));
    EXPECT_EQ(cell(chart, 1, QStringLiteral("CodeName")).toString(), QStringLiteral("2221"));
    EXPECT_EQ(cell(chart, 2, QStringLiteral("CodeName")).toString(), QStringLiteral("4103"));
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select count(*) as n from AAAAAGE where CodeName = '6602'")), 0,
                   QStringLiteral("n"))
                  .toInt(),
              1);

    // Not shipped: refused with the industry's name.
    EXPECT_THROW(
        {
            try {
                client->openQuery(QStringLiteral("Exec AAAABLA 3"));
            } catch (const std::exception &e) {
                EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("工业企业")), -1) << e.what();
                throw;
            }
        },
        std::exception);

    // Once the books are open and a voucher is saved, loading another chart throws and the subject
    // keeps its code 4103.
    ASSERT_EQ(openBooks(1, 1), 0);
    ASSERT_EQ(client->saveVoucher(dayIn(1), {{kCash, 5, 0}, {kCapital, 0, 5}}).result, 0);
    EXPECT_ANY_THROW(client->openQuery(QStringLiteral("Exec AAAABLA 8")));
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select CodeName from AAAAAGE where SelfID = '0000500002'")), 0,
                   QStringLiteral("CodeName"))
                  .toString(),
              QStringLiteral("4103"));
}

// What a published chart must show once loaded: the length of its level-one codes and a few
// well-known subjects (code, name, and the tree id the program relies on where it has one).
struct KnownSubject {
    const char *code;
    const char *name;
    // Null when the test checks only the code and name, not the tree id.
    const char *selfId;
};
struct ShippedChart {
    // The number passed to AAAABLA. It is also expected back as the AccountVocation parameter.
    int index;
    int levelOneLength;
    std::vector<KnownSubject> known;
};

// Each entry's known subjects are looked up by code after that chart is loaded.
const ShippedChart kShippedCharts[] = {
    {0, 4, {{"1001", "库存现金", "0000100003"}, {"1002", "银行存款", "0000100004"}, {"6001", "主营业务收入", nullptr},
            {"2221", "应交税费", "0000200006"}, {"4103", "本年利润", "0000500002"}}},
    {1, 3, {{"101", "现金", "0000100003"}, {"102", "银行存款", "0000100004"}, {"201", "应缴预算款", nullptr},
            {"303", "结余", "0000500002"}, {"401", "拨入经费", nullptr}, {"501", "经费支出", nullptr}}},
    {2, 3, {{"101", "现金", "0000100003"}, {"210", "应交税金", "0000200006"}, {"306", "事业结余", "0000500002"},
            {"401", "财政补助收入", nullptr}, {"412", "附属单位缴款", nullptr}, {"413", "其他收入", nullptr},
            {"504", "事业支出", nullptr}, {"520", "结转自筹基建", nullptr}}},
    {8, 4, {{"1001", "现金", "0000100003"}, {"2171", "应交税金", "0000200006"}, {"5101", "主营业务收入", nullptr},
            {"3131", "本年利润", "0000500002"}}},
    {9, 4, {{"1001", "现金", "0000100003"}, {"1201", "物资采购", nullptr}, {"2171", "应交税金", "0000200006"},
            {"3131", "本年利润", "0000500002"}, {"5101", "主营业务收入", nullptr}, {"5501", "营业费用", "0000400006"},
            {"5801", "以前年度损益调整", nullptr}}},
    {10, 4, {{"1001", "库存现金", "0000100003"}, {"5001", "主营业务收入", nullptr}, {"3103", "本年利润", "0000500002"}}},
};

TEST_F(OpeningBooks, EveryShippedChartLoadsWellFormed)
{
    // All charts are loaded in turn into the same set, each replacing the last, and the checks run
    // after each load.
    for (const ShippedChart &chart : kShippedCharts) {
        SCOPED_TRACE(chart.index);
        ASSERT_EQ(client->openQuery(QStringLiteral("Exec AAAABLA %1").arg(chart.index)), 0);
        const auto parameter = [&](const char *name) {
            return cell(client->queryRows(QStringLiteral("select Value from AAAAAHJ where Name = '%1'").arg(QLatin1String(name))),
                        0, QStringLiteral("Value"))
                .toString();
        };
        EXPECT_EQ(parameter("AccountVocation"), QString::number(chart.index));
        EXPECT_EQ(parameter("ATypeIDLength1"), QString::number(chart.levelOneLength));

        // Counts roles under project 00000 whose AccountID matches no subject in the loaded chart.
        const wire::DataPacket roles = client->queryRows(
            QStringLiteral("select count(*) as n from AAAAAGF f where ProjectID = '00000' "
                           "and not exists (select 1 from AAAAAGE s where s.SelfID = f.AccountID)"));
        EXPECT_EQ(cell(roles, 0, QStringLiteral("n")).toInt(), 0);   // every role names a subject of the chart

        // The tree: seven classes under the root; below them each tree id extends its parent's by
        // five digits, each code its parent's by two, and level one has the chart's length.
        const wire::DataPacket rows =
            client->queryRows(QStringLiteral("select SelfID, ParentID, CodeName, NodeSum from AAAAAGE"));
        // The first pass maps each id to its code, counts children per parent and records codes so
        // that a repeated code is reported.
        QHash<QString, QString> codeOf;
        QHash<QString, int> children;
        QSet<QString> codes;
        for (int r = 0; r < rows.rows.size(); ++r) {
            const QString self = cell(rows, r, QStringLiteral("SelfID")).toString();
            const QString code = cell(rows, r, QStringLiteral("CodeName")).toString();
            codeOf.insert(self, code);
            EXPECT_FALSE(codes.contains(code)) << "code repeats: " << code.toStdString();
            codes.insert(code);
            ++children[cell(rows, r, QStringLiteral("ParentID")).toString()];
        }
        EXPECT_EQ(children.value(QStringLiteral("00000")), 7);
        for (int r = 0; r < rows.rows.size(); ++r) {
            const QString self = cell(rows, r, QStringLiteral("SelfID")).toString();
            const QString parent = cell(rows, r, QStringLiteral("ParentID")).toString();
            const QString code = codeOf.value(self);
            SCOPED_TRACE(code.toStdString());
            // NodeSum must equal the children counted in the first pass. A leaf has no entry, so
            // value() gives 0.
            EXPECT_EQ(cell(rows, r, QStringLiteral("NodeSum")).toInt(), children.value(self));
            if (parent == QLatin1String("00000")) {
                EXPECT_EQ(self.size(), 5);
                continue;
            }
            ASSERT_TRUE(codeOf.contains(parent));
            EXPECT_EQ(self.size(), parent.size() + 5);
            EXPECT_TRUE(self.startsWith(parent));
            // Level is the id length divided by five, less one. "0000100004" is level 1;
            // "000010000400001" is level 2, whose code in a four-digit chart has 4 + 2 = 6 digits.
            const int level = self.size() / 5 - 1;
            EXPECT_EQ(code.size(), chart.levelOneLength + 2 * (level - 1));
            // Codes are compared by prefix only from level 2 down. A level-one code is not
            // compared with its class's code.
            if (level > 1) {
                EXPECT_TRUE(code.startsWith(codeOf.value(parent)));
            }
        }

        for (const KnownSubject &known : chart.known) {
            SCOPED_TRACE(known.code);
            const wire::DataPacket subject = client->queryRows(
                QStringLiteral("select SelfID, LongName from AAAAAGE where CodeName = '%1'").arg(QLatin1String(known.code)));
            // Exactly one row must carry the known code, with the name and tree id listed for that
            // chart.
            ASSERT_EQ(subject.rows.size(), 1);
            EXPECT_EQ(cell(subject, 0, QStringLiteral("LongName")).toString(), QString::fromUtf8(known.name));
            if (known.selfId) {
                EXPECT_EQ(cell(subject, 0, QStringLiteral("SelfID")).toString(), QLatin1String(known.selfId));
            }
        }
    }
}

} // namespace
