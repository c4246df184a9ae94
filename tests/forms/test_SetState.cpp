// The set's state kept by the client: read whole after login, read anew as a command starts,
// changed at once by the client's own writes; and no other client code reads a parameter or
// an option by itself.

#include "FormsTest.h"
#include "QStringPrint.h"
#include "SourceScan.h"
#include "TestPaths.h"

#include "QueryDataSet.h"
#include "SetState.h"
#include "SystemOptions.h"
#include "uDataModule1.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <functional>

namespace {

using SetStateTest = FormsTest;

} // namespace

TEST(SetStateReads, NoClientCodeReadsAParameterOrAnOptionByItself)
{
    ASSERT_TRUE(QFile::exists(LedraSourceDir() + QStringLiteral("/client/clientdata/SetState.cpp")));
    const QStringList proxy{QStringLiteral("clientdata/IVornServerAllDisp.h"), QStringLiteral("clientdata/IVornServerAllDisp.cpp")};
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    const QList<RawRead> reads{
        {"a parameter asked of the server one by one", QRegularExpression(QStringLiteral(R"(\bReadSystemValue\s*\()")), proxy},
        {"the set's state read outside its unit", QRegularExpression(QStringLiteral(R"(\bReadSetState\s*\()")),
         proxy + QStringList{QStringLiteral("clientdata/SetState.cpp")}},
        {"a parameter read by the old readers",
         QRegularExpression(QStringLiteral(R"(\b(GetServerParam|ServerParamOn|ServerParamNumber|SetServerParam)\s*\()")), {}},
        {"the parameters' table read by SQL", QRegularExpression(QStringLiteral(R"((from|join|update)\s+(dbo\.)?AAAAAHJ\b)"), ci), {}},
        {"the options read by their procedure", QRegularExpression(QStringLiteral(R"(\bReadSystemOptions\s*\(|AAAABET)")),
         {QStringLiteral("forms/SystemOptions.cpp"), QStringLiteral("clientdata/ServerProcedures.h"),
          QStringLiteral("clientdata/ServerProcedures.cpp")}},
        {"an option asked by a bare number", QRegularExpression(QStringLiteral(R"(GetSysOption\(\s*\d)")), {}},
        {"a parameter with a name of its own asked by its text",
         QRegularExpression(QStringLiteral(R"re(SetState::(Text|On|Number)\(QStringLiteral\("(iniover|period|OpenPeriod|INIDATE|)re"
                                           R"re(vtGroupNo|CO_LongName|JXCAndCW|FixAndCW|AccountVocation|TaxInitTotal|RPInitOver|)re"
                                           R"re(RPOpenMonth|RPSettleDate|CheckOut12)"\))re"),
                            ci),
         {}},
    };
    for (const RawRead &read : reads)
        EXPECT_EQ(Offences(read), QStringList()) << read.what;
    // The scan reads the sources: without its allowance the proxy's own declaration is found.
    EXPECT_FALSE(Offences({"", reads[0].pattern, {}}).isEmpty());
}

TEST_F(SetStateTest, TheStateIsReadAfterLoginAndAnewAsACommandStarts)
{
    const auto stored = [this](const char *name) {
        return Scalar(QStringLiteral("SELECT Value FROM AAAAAHJ WHERE Name = '%1'").arg(QLatin1String(name)));
    };
    EXPECT_EQ(SetState::CompanyName(), stored("CO_LongName"));
    EXPECT_EQ(SetState::CurrentPeriod(), stored("period").toInt());
    EXPECT_EQ(SetState::BooksOpened(), stored("INIOVER").trimmed() == QLatin1String("1"));
    EXPECT_EQ(SetState::Option(SetOption::WorkLog), Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = 95")) == "1");
    EXPECT_FALSE(SetState::Option(0));
    EXPECT_FALSE(SetState::Option(101));

    // Changed on the server (another operator, period end): kept as read until a command starts.
    const QString before = SetState::CompanyName();
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '新名称有限公司' WHERE Name = 'CO_LongName'"));
    ExecAsServer(QStringLiteral("UPDATE AAAAAHK SET Stats = 1 - Stats WHERE ConID = 88"));
    const bool foreign = SetState::Option(SetOption::ForeignCurrency);
    EXPECT_EQ(SetState::CompanyName(), before);
    mainWindow().RunCommand(QStringLiteral("部门资料"));
    ASSERT_NE(mainWindow().MdiArea->activeSubWindow(), nullptr);
    EXPECT_EQ(SetState::CompanyName(), QStringLiteral("新名称有限公司"));
    EXPECT_EQ(SetState::Option(SetOption::ForeignCurrency), !foreign);
    EXPECT_EQ(GetSysOption(SetOption::ForeignCurrency), !foreign);
    mainWindow().MdiArea->closeAllSubWindows();

    // The client's own write holds at once, and on the server; a refused one changes nothing.
    ASSERT_TRUE(SetState::Write(QStringLiteral("AutoBackupDay"), QStringLiteral("9")));
    EXPECT_EQ(SetState::Text(QStringLiteral("autobackupday ")), QStringLiteral("9"));
    EXPECT_EQ(stored("AutoBackupDay"), QStringLiteral("9"));
    EXPECT_FALSE(SetState::Write(QString(), QStringLiteral("x")));
}

TEST_F(SetStateTest, AProcedureThatWritesTheStateDropsWhatTheClientKept)
{
    // Once run by name through its data set, once in an SQL text: each flips the option on
    // the server, and the kept state follows with no command started in between.
    const auto flipByProcedure = [](int stats) {
        TQueryDataSet ds;
        return ds.CallProcedure(QStringLiteral("AAAABFM"),
                                {{QStringLiteral("@prm_ModuleNo"), 0},
                                 {QStringLiteral("@prm_ConID"), SetOption::ForeignCurrency},
                                 {QStringLiteral("@prm_Stats"), stats}},
                                TProcedureMode::Execute);
    };
    const auto flipByText = [](int stats) {
        int result = -1;
        DataModule1->GetAppServer().OpenQuery(
            QStringLiteral("exec AAAABFM 0, %1, %2").arg(SetOption::ForeignCurrency).arg(stats), result);
        return result;
    };
    for (const auto &flip : {std::function<int(int)>(flipByProcedure), std::function<int(int)>(flipByText)}) {
        const bool before = SetState::Option(SetOption::ForeignCurrency);
        ASSERT_EQ(flip(before ? 0 : 1), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Stats FROM AAAAAHK WHERE ConID = 88")), before ? "0" : "1");
        EXPECT_EQ(SetState::Option(SetOption::ForeignCurrency), !before);
    }
    // A procedure that writes nothing of the state leaves it as kept.
    ExecAsServer(QStringLiteral("UPDATE AAAAAHJ SET Value = '别处改的名称' WHERE Name = 'CO_LongName'"));
    const QString kept = SetState::CompanyName();
    TQueryDataSet options;
    ASSERT_EQ(options.CallProcedure(QStringLiteral("AAAABET"), {{QStringLiteral("@prm_ModuleNo"), 0}}, TProcedureMode::Open), 0);
    EXPECT_EQ(SetState::CompanyName(), kept);
    EXPECT_NE(kept, QStringLiteral("别处改的名称"));
}
