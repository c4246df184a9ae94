// The application core's dispatch operations on the wire, against sets with the standard content.

#include "ServerTestClient.h"

#include "SetFileWrite.h"

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

using wire::ServerError;

namespace {

// The fixture wraps the four dispatch operations these tests use, so each test reads as a series
// of named calls. Each helper returns only the field the tests compare. None of them catches
// anything, so a ServerError raised by client->invoke reaches the test unchanged. That is how the
// refused writes below are observed.
class CoreOperations : public StandardSetsTest {
protected:
    QString read(const QString &name)
    {
        // The server answers an unknown name with an empty Value rather than an error, so read
        // returns an empty QString for it.
        const wire::OperationCall call = client->invoke(QStringLiteral("ReadSystemValue"), {{"Name", name}});
        return call.value("Value").toString();
    }
    // Result goes out as -1 and the reply's Result is returned. The tests see 0 when a write is
    // accepted and -1 when the name is empty. Parameters the server protects throw a ServerError
    // instead of returning a code.
    int write(const QString &name, const QVariant &value, const QString &description = {})
    {
        const wire::OperationCall answered = client->invoke(QStringLiteral("WriteSystemValue"), {{"Name", name},
                                                                                                 {"Value", value},
                                                                                                 {"Description", description},
                                                                                                 {"Result", -1}});
        return answered.value("Result").toInt();
    }
    int period(int month, const QString &start, const QString &end, const QString &mode)
    {
        const wire::OperationCall answered = client->invoke(QStringLiteral("CustomPeriodRequest"), {{"Month", month},
                                                                                                    {"StartDate", start},
                                                                                                    {"EndDate", end},
                                                                                                    {"Mode", mode}});
        return answered.value("Result").toInt();
    }
    // Only the mode, operator id, module and event vary between calls; the machine, working date
    // and content are fixed. The OperatorID sent here is not what ends up in the log, as the log
    // test shows.
    int workLog(const QString &mode, const QString &operatorId = QStringLiteral("00000"), const QString &module = {},
                const QString &event = {})
    {
        const wire::OperationCall answered = client->invoke(QStringLiteral("WorkLogRequest"), {{"OperatorID", operatorId},
                                                                                               {"Mode", mode},
                                                                                               {"ComputerName", QStringLiteral("PC-01")},
                                                                                               {"ComputerIP", QStringLiteral("192.168.1.9")},
                                                                                               {"WorkingDate", QStringLiteral("2026-12-14")},
                                                                                               {"Module", module},
                                                                                               {"Event", event},
                                                                                               {"Content", QStringLiteral("内容")}});
        return answered.value("Result").toInt();
    }
};

} // namespace

TEST_F(CoreOperations, SystemValuesAreReadAndWrittenByNameWithoutRegardToCase)
{
    logIn(QStringLiteral("Books"));
    // A name that has never been written reads back as empty instead of failing.
    EXPECT_EQ(read(QStringLiteral("NeverWritten")), QString());
    EXPECT_EQ(read(QStringLiteral("tabversion")), QStringLiteral("CW9.23"));
    EXPECT_EQ(read(QStringLiteral("Iniover")), QStringLiteral("0"));
    // The write and the later read spell the name differently, so the match ignores case in both
    // directions.
    EXPECT_EQ(write(QStringLiteral("CO_LongName"), QStringLiteral("华信商贸")), 0);
    EXPECT_EQ(read(QStringLiteral("co_longname")), QStringLiteral("华信商贸"));
    EXPECT_EQ(write(QStringLiteral("AUTOBACKUPDAY"), QStringLiteral("7"), QStringLiteral("自动备份")), 0);
    EXPECT_EQ(read(QStringLiteral("AutoBackupDay")), QStringLiteral("7"));
    EXPECT_EQ(write(QStringLiteral("OwnSetting"), 12), 0);   // a new name, a number as value
    EXPECT_EQ(read(QStringLiteral("ownsetting")), QStringLiteral("12"));
    // An empty name is refused with -1 as a result code, not with a thrown error.
    EXPECT_EQ(write(QString(), QStringLiteral("x")), -1);
    // The stored spelling and a description stay when the client sends none.
    const wire::DataPacket row = client->queryRows(QStringLiteral("select Name, Description from AAAAAHJ where Name = 'autobackupday'"));
    // The query uses the lower-case name but finds a row spelled AutoBackupDay. That spelling
    // differs from the AUTOBACKUPDAY just written, so the row already existed and the write kept
    // its spelling.
    EXPECT_EQ(cell(row, 0, "Name").toString(), QStringLiteral("AutoBackupDay"));
    // This write sends an empty description. The next check shows the description from the earlier
    // write survives it.
    EXPECT_EQ(write(QStringLiteral("AutoBackupDay"), QStringLiteral("1")), 0);
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select Description from AAAAAHJ where Name = 'AutoBackupDay'")), 0,
                   "Description").toString(),
              QStringLiteral("自动备份"));
}

TEST_F(CoreOperations, TheParametersOfBookStateAreTheServers)
{
    logIn(QStringLiteral("Books"));
    // INIOVER is listed in two cases to show the refusal ignores case just as reads and writes do.
    for (const QString &name : QStringList{"INIOVER", "iniover", "TabVersion", "ProVersion", "CheckOut12", "RPInitOver", "RPSettleDate",
                                "RPSettleDateBak", "RPOpenMonth", "MaxChequeNo"}) {
        SCOPED_TRACE(name.toStdString());
        const QString before = read(name);
        try {
            // If the write returns at all, the parameter was accepted and the test fails. The
            // refusal has to arrive as a ServerError carrying the server-maintained text.
            write(name, QStringLiteral("1"));
            ADD_FAILURE() << "written";
        } catch (const ServerError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("由服务器维护"))) << e.text().toStdString();
        }
        // The value read before the attempt must still be there afterwards, so the refused write
        // changed nothing.
        EXPECT_EQ(read(name), before);
    }
    // Before the books are opened the period dialog chooses the opening period; only periods
    // 1 to 12. (The cashier's start month goes through SetCashierOpenMonth.)
    EXPECT_EQ(write(QStringLiteral("period"), QStringLiteral("3")), 0);
    // OpenPeriod and inidate are still writable here because INIOVER and RPInitOver are both 0 at
    // this point.
    EXPECT_EQ(write(QStringLiteral("OpenPeriod"), QStringLiteral("3")), 0);
    EXPECT_EQ(write(QStringLiteral("inidate"), QStringLiteral("2026-03-01")), 0);
    // A period above 12, period 0, a non-numeric period and an impossible date such as 30 February
    // all throw rather than return a code.
    for (const auto &[name, value] : QList<std::pair<QString, QString>>{
             {"period", "13"}, {"period", "0"}, {"OpenPeriod", "三"}, {"INIDATE", "2026-2-30"}}) {
        SCOPED_TRACE((name + value).toStdString());
        EXPECT_THROW(write(name, value), ServerError);
    }
    // None of the rejected writes touched the 3 written earlier.
    EXPECT_EQ(read(QStringLiteral("period")), QStringLiteral("3"));

    // Once the books are opened and the cashier started, these are the server's too.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("update AAAAAHJ set Value = '1' where Name in ('INIOVER', 'RPInitOver')"));
    // With both flags at 1, even a valid value such as 5 is refused for all three names.
    for (const QString &name : QStringList{"period", "OpenPeriod", "INIDATE"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(write(name, QStringLiteral("5")), ServerError);
    }
    EXPECT_EQ(read(QStringLiteral("period")), QStringLiteral("3"));
    EXPECT_EQ(write(QStringLiteral("SYS_GD_IN"), QStringLiteral("1")), 0);   // written at every login
    // The periods are fixed as well.
    EXPECT_EQ(period(5, QStringLiteral("2026-05-01"), QStringLiteral("2026-05-30"), QStringLiteral("U")), -105);
    EXPECT_EQ(period(0, QString(), QString(), QStringLiteral("D")), -105);
    EXPECT_EQ(period(0, QString(), QString(), QStringLiteral("S")), 12);
    // The suite shares the set: leave its books unopened for the other tests.
    ExecOnSet(*server, QStringLiteral("Books"),
              QStringLiteral("update AAAAAHJ set Value = '0' where Name in ('INIOVER', 'RPInitOver')"));
}

// The set-up parameters that the chart and the vouchers rest on change before the books are
// opened, under the set-up right (the supervisor's), and never after; a parameter that a
// subsystem's operation writes under its own right is never the generic write's.
TEST_F(CoreOperations, SetUpParametersChangeBeforeTheBooksOpenUnderTheSetUpRightAndOwnedOnesNever)
{
    // Each pair is a set-up parameter and a value to try. Every value is written and then restored
    // from stored, so it only needs to be acceptable. It need not differ from what the set holds.
    const QList<std::pair<QString, QString>> setUp{
        {"ATypeIDLength1", "6"}, {"ATypeIDLength2", "3"}, {"vtGroupNo", "3"},        {"AccountVocation", "2"},
        {"SYS_GD_IN", "0"},      {"SYS_CN_IN", "0"},      {"JXCAndCW", "0"},         {"FixAndCW", "1"},
        {"EnterpriseType", "1"}, {"EnterCharacter", "7"}, {"CurrencyCode", "USD"},   {"CurrencyName", "美元"},
        {"AdminID", "00003"},    {"AdminName", "王芳"}};
    // The rights string of 500 '1' characters is the operator with every other right. The set-up
    // writes still refuse this operator.
    const QString clerk = operatorWithRights(QString(500, u'1'));
    logIn(QStringLiteral("Demo"));
    // stored keeps each original value. It serves both the unchanged check and the final restore.
    QHash<QString, QString> stored;
    for (const auto &[name, value] : setUp)
        stored.insert(name, read(name));
    const auto unchanged = [&] {
        for (const auto &[name, value] : setUp)
            EXPECT_EQ(read(name), stored.value(name)) << name.toStdString();
    };
    // openBooks sets INIOVER through ExecOnSet on the server rather than through the session's
    // client. A client write of INIOVER is refused, as the previous test shows.
    const auto openBooks = [&](const QString &value) {
        ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("update AAAAAHJ set Value = '%1' where Name = 'INIOVER'").arg(value));
    };
    // The original INIOVER is saved so the shared set can be put back at the end.
    const QString opened = read(QStringLiteral("INIOVER"));
    // Opened books: refused to the administrator too.
    openBooks(QStringLiteral("1"));
    for (const auto &[name, value] : setUp) {
        SCOPED_TRACE(name.toStdString());
        // The refusal text includes the parameter name exactly as sent, so the expected message is
        // built from each name.
        EXPECT_EQ(errorOf([&] { write(name, value); }), QStringLiteral("已经开账，系统参数 %1 不能修改").arg(name));
    }
    unchanged();
    EXPECT_EQ(write(QStringLiteral("SYS_GD_IN"), stored.value("SYS_GD_IN")), 0) << "the main window's login write changes nothing";
    // These parameters are refused by the generic write even when the value is plain "1". Each one
    // is read back unchanged afterwards.
    for (const char *owned : {"PayAllotSetup", "TaxInitTotal", "TaxWorkOrder"}) {
        SCOPED_TRACE(owned);
        const QString before = read(QLatin1String(owned));
        EXPECT_THROW(write(QLatin1String(owned), QStringLiteral("1")), ServerError);
        EXPECT_EQ(read(QLatin1String(owned)), before);
    }

    // Before the books are opened: the supervisor (李娜) only, not an operator holding every
    // other right.
    openBooks(QStringLiteral("0"));
    // Logging in again switches the session to the all-but-set-up operator. refusalOf is expected
    // to report NoRight for every set-up name.
    logIn(QStringLiteral("Demo"), clerk);
    for (const auto &[name, value] : setUp) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(refusalOf([&] { write(name, value); }), wire::ErrorCode::NoRight);
    }
    unchanged();
    // Operator 00002 holds the set-up right. Each value this operator writes must read back
    // exactly as sent.
    logIn(QStringLiteral("Demo"), QStringLiteral("00002"));
    for (const auto &[name, value] : setUp) {
        EXPECT_EQ(write(name, value), 0) << name.toStdString();
        EXPECT_EQ(read(name), value);
    }
    // Every parameter is written back to its original value so the shared set is unchanged for
    // later tests.
    for (const auto &[name, value] : setUp)
        EXPECT_EQ(write(name, stored.value(name)), 0);
    // The suite shares the set: its books as they were.
    openBooks(opened);
}

// Once the books are opened no road changes what the initial set-up fixed: the generic
// write, the options procedure or client SQL. The company data stays the operator's to keep,
// and writing a value as it stands (the settings window writes every option back) passes.
TEST_F(CoreOperations, NoRoadChangesTheSetUpOnceTheBooksAreOpened)
{
    logIn(QStringLiteral("Demo"));
    // The list includes jxcandcw, a lower-case spelling, to show that the opened-books refusal
    // also ignores case.
    const QStringList names{"JXCAndCW", "FixAndCW", "EnterpriseType", "EnterCharacter", "AdminName", "AdminID",
                            "CurrencyCode", "CurrencyName", "jxcandcw", "ATypeIDLength1", "vtGroupNo", "AccountVocation"};
    QHash<QString, QString> stored;
    for (const QString &name : names)
        stored.insert(name, read(name));
    // statementMethod reads the Stats of option 73, the option this test tries to change.
    const auto statementMethod = [&] {
        return cell(client->queryRows(QStringLiteral("select Stats from AAAAAHK where ConID = 73")), 0, "Stats").toInt();
    };
    const int method = statementMethod();
    // setOption calls AAAABFM for module 0 and option 73. It returns the first output parameter,
    // which is the procedure's code.
    const auto setOption = [&](int stats) {
        return client->runProcedure(QStringLiteral("AAAABFM"), {{"@prm_ModuleNo", 0}, {"@prm_ConID", 73}, {"@prm_Stats", stats}})
            .value(0)
            .value.toInt();
    };
    // Client SQL counts as refused either when execSql returns a negative count or when it throws.
    // The test passes whichever way the server declines.
    const auto sqlRefused = [&](const QString &sql) {
        try {
            return client->execSql(sql) < 0;
        } catch (const ServerError &) {
            return true;
        }
    };
    // The original INIOVER is saved so the set can be put back after the test.
    const QString opened = read(QStringLiteral("INIOVER"));
    ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("update AAAAAHJ set Value = '1' where Name = 'INIOVER'"));

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Appending "9" always gives a value that differs from the stored one, for example "6"
        // becomes "69". Only the prefix of the refusal text is checked.
        EXPECT_TRUE(errorOf([&] { write(name, stored.value(name) + QStringLiteral("9")); }).startsWith(QStringLiteral("已经开账")));
        EXPECT_EQ(write(name, stored.value(name)), 0) << "the value as it stands";
        // Both an update and a delete of the parameter row by client SQL must be refused.
        for (const QString &sql : {QStringLiteral("update AAAAAHJ set Value = '9' where Name = '%1'"),
                                   QStringLiteral("delete from AAAAAHJ where Name = '%1'")})
            EXPECT_TRUE(sqlRefused(sql.arg(name))) << sql.toStdString();
        // After the refused write, the accepted same-value write and both SQL attempts, the stored
        // value is intact.
        EXPECT_EQ(read(name), stored.value(name));
    }
    // 1 - method flips a 0/1 option, so a Stats of 0 tries 1 and a Stats of 1 tries 0. It is
    // refused with the same -105 code the period request uses.
    EXPECT_EQ(setOption(1 - method), -105);
    EXPECT_TRUE(sqlRefused(QStringLiteral("update AAAAAHK set Stats = %1 where ConID = 73").arg(1 - method)));
    EXPECT_EQ(statementMethod(), method);
    // Writing the option's current value back passes even with the books open.
    EXPECT_EQ(setOption(method), 0);
    EXPECT_EQ(statementMethod(), method);
    // Other options and the company data stay writable.
    const QString company = read(QStringLiteral("CO_LongName"));
    EXPECT_EQ(write(QStringLiteral("CO_LongName"), QStringLiteral("华信商贸有限公司")), 0);
    EXPECT_EQ(read(QStringLiteral("CO_LongName")), QStringLiteral("华信商贸有限公司"));
    // The original company name is restored for the other tests.
    EXPECT_EQ(write(QStringLiteral("CO_LongName"), company), 0);

    // Before the books are opened the set-up's supervisor changes the method.
    ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("update AAAAAHJ set Value = '0' where Name = 'INIOVER'"));
    // With INIOVER back at 0 the flip is accepted. It is then undone, and INIOVER is restored to
    // its saved value.
    EXPECT_EQ(setOption(1 - method), 0);
    EXPECT_EQ(statementMethod(), 1 - method);
    EXPECT_EQ(setOption(method), 0);
    ExecOnSet(*server, QStringLiteral("Demo"), QStringLiteral("update AAAAAHJ set Value = '%1' where Name = 'INIOVER'").arg(opened));
}

TEST_F(CoreOperations, PeriodsAreSelectedAndKeptInOrder)
{
    logIn(QStringLiteral("Books"));
    const int year = QDate::currentDate().year();
    // day(m, d) adds d - 1 days to the first of month m in the current year, so day(2, 1) is 1
    // February. A d past the month's end rolls into the next month instead of failing.
    auto day = [year](int month, int d) { return QDate(year, month, 1).addDays(d - 1).toString(Qt::ISODate); };

    // Selecting month 0 fills QueryProvider with all twelve default periods. Their row order
    // follows the period number.
    EXPECT_EQ(period(0, QString(), QString(), QStringLiteral("S")), 12);
    wire::DataPacket rows = client->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 12);
    EXPECT_EQ(cell(rows, 1, "StartDate").toString(), day(2, 1));
    // Selecting a single month answers 0 and leaves exactly that period in QueryProvider.
    EXPECT_EQ(period(2, QString(), QString(), QStringLiteral("S")), 0);
    rows = client->dataRequest(QStringLiteral("QueryProvider"));
    ASSERT_EQ(rows.rows.size(), 1);
    // The end of February is taken as the day before 1 March, which gives 28 or 29 depending on
    // the year.
    EXPECT_EQ(cell(rows, 0, "EndDate").toString(), QDate(year, 3, 1).addDays(-1).toString(Qt::ISODate));
    // Month 13 has no period, so the select answers -2.
    EXPECT_EQ(period(13, QString(), QString(), QStringLiteral("S")), -2);

    // Refused updates: a start after the end, a date that does not exist, a range that
    // reaches back into an earlier period.
    EXPECT_EQ(period(3, day(3, 20), day(3, 10), QStringLiteral("U")), -103);
    // The start date is built as text because day(2, 30) would roll over into March rather than
    // give an invalid date.
    EXPECT_EQ(period(3, QStringLiteral("%1-02-30").arg(year), day(3, 31), QStringLiteral("U")), -103);
    // This range starts on 15 February, inside period 2, so it reaches back into an earlier
    // period.
    EXPECT_EQ(period(3, day(2, 15), day(3, 31), QStringLiteral("U")), -103);
    // An empty end date is refused with the same -103 as a bad range.
    EXPECT_EQ(period(3, day(3, 1), QString(), QStringLiteral("U")), -103);
    // Month 14 is refused with -102, which is distinct from the -103 given for a bad range.
    EXPECT_EQ(period(14, day(3, 1), day(3, 31), QStringLiteral("U")), -102);

    // The dialog's periods from the 26th to the 25th, saved month by month.
    QDate start(year - 1, 12, 26);
    for (int month = 1; month <= 12; ++month) {
        // Each end is one month on from its start, minus one day: 26 December gives 25 January.
        // The next start is the day after that end, so the ranges stay contiguous and are saved in
        // order.
        const QDate end = start.addMonths(1).addDays(-1);
        ASSERT_EQ(period(month, start.toString(Qt::ISODate), end.toString(Qt::ISODate), QStringLiteral("U")), 0) << month;
        start = end.addDays(1);
    }
    // The twelfth period therefore ends on 25 December of the current year.
    EXPECT_EQ(cell(client->queryRows(QStringLiteral("select EndDate from AAAAAGH where period = 12")), 0, "EndDate").toString(),
              day(12, 25));

    // 自动生成: delete all, then insert the calendar months again.
    EXPECT_EQ(period(0, QString(), QString(), QStringLiteral("D")), 0);
    EXPECT_EQ(period(0, QString(), QString(), QStringLiteral("S")), -2);
    EXPECT_EQ(period(4, day(4, 1), day(4, 30), QStringLiteral("U")), -102);
    for (int month = 1; month <= 12; ++month)
        ASSERT_EQ(period(month, day(month, 1), QDate(year, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate),
                         QStringLiteral("I")),
                  0)
            << month;
    // Inserting a period that already exists is refused with -106.
    EXPECT_EQ(period(6, day(6, 1), day(6, 30), QStringLiteral("I")), -106);
    // An unknown mode answers -1.
    EXPECT_EQ(period(7, QString(), QString(), QStringLiteral("X")), -1);
}

TEST_F(CoreOperations, TheOperationLogIsWrittenForTheSessionsOperatorAndReadWithItsRight)
{
    // The operator holds only right 224, which is enough to read the log.
    logIn(QStringLiteral("Demo"), operatorWithRights(only({224})));
    // The two entries are sent with different operator ids. Both are recorded under the session's
    // operator.
    EXPECT_EQ(workLog(QStringLiteral("I"), QStringLiteral("00000"), QStringLiteral("部门资料"), QStringLiteral("增加")), 0);
    EXPECT_EQ(workLog(QStringLiteral("I"), QStringLiteral("00001"), QStringLiteral("职员资料"), QStringLiteral("删除")), 0);
    EXPECT_EQ(workLog(QStringLiteral("Q")), 0);
    const wire::DataPacket rows = client->dataRequest(QStringLiteral("QueryProvider"));
    QStringList fields;
    for (const wire::FieldDef &f : rows.fields)
        fields << f.name;
    EXPECT_EQ(fields, (QStringList{"Operator", "Company", "ComputerName", "ComputerIP", "LoginDate", "DateTime",
                                   "ModuleName", "ModuleEvent", "WorkContent"}));
    // The server's own entry of the login comes first, after what the administrator did to
    // make the operator.
    ASSERT_GE(rows.rows.size(), 3);
    // The last three rows are the server's login entry and then the two entries written above, so
    // login indexes the first of them.
    const int login = int(rows.rows.size()) - 3;
    EXPECT_EQ(cell(rows, login, "ModuleEvent").toString(), QStringLiteral("登录成功"));
    EXPECT_EQ(cell(rows, login + 1, "Operator").toString(), QStringLiteral("张伟"));   // not the id the client sent
    EXPECT_EQ(cell(rows, login + 1, "Company").toString(), QStringLiteral("北京华信商贸有限公司"));
    EXPECT_EQ(cell(rows, login + 1, "ModuleName").toString(), QStringLiteral("部门资料"));
    EXPECT_EQ(cell(rows, login + 2, "ModuleEvent").toString(), QStringLiteral("删除"));
    // DateTime begins with today's date on the server, not with the WorkingDate the client sent.
    EXPECT_EQ(cell(rows, login + 2, "DateTime").toString().left(10), QDate::currentDate().toString(Qt::ISODate));

    // Reading the log needs right 224; writing an entry none.
    setOperatorRights(QStringLiteral("1"));
    EXPECT_THROW(workLog(QStringLiteral("Q")), ServerError);
    EXPECT_EQ(workLog(QStringLiteral("I")), 0);
    setOperatorRights(QString(500, u'1'));
    EXPECT_EQ(workLog(QStringLiteral("Q")), 0);
    // An unknown mode answers -1 instead of throwing.
    EXPECT_EQ(workLog(QStringLiteral("Z")), -1);
}

TEST_F(CoreOperations, ServerFolderOfKindZero)
{
    logIn(QStringLiteral("Books"));
    const wire::OperationCall folder = client->invoke(QStringLiteral("GetServerFolder"), {{"Kind", 0}});
    // Both paths are compared in canonical form, so a relative or linked spelling of the same
    // folder still matches.
    EXPECT_EQ(QDir(folder.value("Folder").toString()).canonicalPath(), QDir(server->dataFolder()).canonicalPath());
    // Only kind 0 is answered; kind 1 throws.
    EXPECT_THROW(client->invoke(QStringLiteral("GetServerFolder"), {{"Kind", 1}}), ServerError);
}

TEST_F(CoreOperations, NamesAndCodesMatchIdsExactly)
{
    logIn(QStringLiteral("Demo"));
    // text returns the looked-up Text together with the Result code from the same call.
    auto text = [this](const QString &kind, const QString &what, const QString &id) {
        const wire::OperationCall call = client->invoke(QStringLiteral("GetBasicInfoText"), {{"Kind", kind},
                                                                                             {"What", what},
                                                                                             {"Id", id}});
        return std::make_pair(call.value("Text").toString(), call.value("Result").toInt());
    };
    // "%%" is accepted as meaning no particular record: it answers 0 with empty text. "0000%" and
    // "0000_" are not treated as patterns and answer -1, like an unknown id, an unknown What or an
    // unknown Kind.
    const QList<std::tuple<QString, QString, QString, QString, int>> cases = {
        {"E", "F", "00003", "王芳", 0},
        {"C", "U", "0000100001", "0101", 0},
        {"A", "F", "0000100003", "库存现金", 0},
        {"D", "F", "00002", "财务部", 0},
        {"D", "F", "0000200001", "新仓库建设", 0},   // callers pass projects with 'D' too
        {"E", "F", "%%", "", 0},                     // any: no particular record
        {"E", "F", "0000%", "", -1},
        {"E", "F", "0000_", "", -1},
        {"E", "F", "99999", "", -1},
        {"E", "X", "00003", "", -1},
        {"Q", "F", "00003", "", -1}};
    for (const auto &[kind, what, id, expected, code] : cases) {
        SCOPED_TRACE((kind + what + id).toStdString());
        const auto [value, result] = text(kind, what, id);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(result, code);
    }

    // fullNames expects Result 0 and exactly one row in SubProvider. It returns the subject, unit
    // and employee full names in that order.
    auto fullNames = [this](const QString &subject, const QString &unit, const QString &employee) {
        const wire::OperationCall answered = client->invoke(QStringLiteral("GetSubjectFullNames"), {{"SubjectId", subject},
                                                                                                    {"UnitId", unit},
                                                                                                    {"EmployeeId", employee}});
        EXPECT_EQ(answered.value("Result").toInt(), 0);
        const wire::DataPacket row = client->dataRequest(QStringLiteral("SubProvider"));
        EXPECT_EQ(row.rows.size(), 1);
        return QStringList{cell(row, 0, "AFULLNAME").toString(), cell(row, 0, "BFULLNAME").toString(),
                           cell(row, 0, "EFULLNAME").toString()};
    };
    EXPECT_EQ(fullNames("0000100003", "0000100001", "00003"), (QStringList{"库存现金", "北京宏远电子有限公司", "王芳"}));
    // "%%" leaves the subject and unit names empty while the employee id still resolves.
    EXPECT_EQ(fullNames("%%", "%%", "00002"), (QStringList{"", "", "李娜"}));
    // Partial patterns resolve to nothing, yet the call still answers 0 with empty names.
    EXPECT_EQ(fullNames("0000100%", "0000_00001", "0000%"), (QStringList{"", "", ""}));
}

// The set's state in one answer: every parameter with its value as stored, and the options
// that are on, as the server itself reads them.
TEST_F(CoreOperations, TheSetsStateComesWholeInOneAnswer)
{
    logIn(QStringLiteral("Books"));
    ASSERT_EQ(write(QStringLiteral("CO_LongName"), QStringLiteral("华信商贸")), 0);
    // Options 88 and 95 are flipped through the server so the answer can be checked against a
    // non-default state. They are flipped back at the end.
    ExecOnSet(*server, QStringLiteral("Books"), QStringLiteral("UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 88; "
                                                               "UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 95;"));
    const wire::OperationCall call = client->invoke(QStringLiteral("ReadSetState"), {});
    // Names and Values are parallel lists, paired by index into state.
    const QVariantList names = call.value("Names").toList(), values = call.value("Values").toList();
    ASSERT_EQ(names.size(), values.size());
    QHash<QString, QString> state;
    for (qsizetype i = 0; i < names.size(); ++i)
        state.insert(names[i].toString(), values[i].toString());
    // The answer holds one entry per row of AAAAAHJ, so no parameter is left out.
    EXPECT_EQ(state.size(), client->queryRows(QStringLiteral("select Name from AAAAAHJ")).rows.size());
    EXPECT_EQ(state.value(QStringLiteral("CO_LongName")), QStringLiteral("华信商贸"));
    // The state's value must match what the single-name read returns for the same parameter.
    EXPECT_EQ(state.value(QStringLiteral("TabVersion")), read(QStringLiteral("tabversion")));
    EXPECT_EQ(state.value(QStringLiteral("INIOVER")), QStringLiteral("0"));
    QList<int> on;
    for (const QVariant &number : call.value("Options").toList())
        on << number.toInt();
    QList<int> stored;
    // Options must list exactly the ConIDs whose Stats is 1, in ascending order. A state of 2 does
    // not count as on.
    for (const QVariantList &r : client->queryRows(QStringLiteral("select ConID from AAAAAHK where Stats = 1 order by ConID")).rows)
        stored << r[0].toInt();
    EXPECT_EQ(on, stored);
    EXPECT_TRUE(on.contains(88));
    EXPECT_FALSE(on.contains(95));
    // The suite shares the set: its options as they were.
    ExecOnSet(*server, QStringLiteral("Books"), QStringLiteral("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 88; "
                                                               "UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 95;"));
}

TEST_F(CoreOperations, NothingBeforeTheLogin)
{
    // This client connects, opens the product session and opens the set, but never logs in. Every
    // operation below therefore throws.
    ServerTestClient fresh;
    ASSERT_TRUE(fresh.connectTo(*server));
    ASSERT_EQ(fresh.openProductSession(), 0);
    ASSERT_EQ(fresh.openAccountSet(QStringLiteral("Books")), 0);
    EXPECT_THROW(fresh.invoke(QStringLiteral("ReadSystemValue"), {{"Name", QStringLiteral("TabVersion")}}), ServerError);
    EXPECT_THROW(fresh.invoke(QStringLiteral("ReadSetState"), {}), ServerError);
    EXPECT_THROW(fresh.invoke(QStringLiteral("GetServerFolder"), {}), ServerError);
    EXPECT_THROW(fresh.invoke(QStringLiteral("CustomPeriodRequest"), {{"Mode", QStringLiteral("S")}}), ServerError);
}
