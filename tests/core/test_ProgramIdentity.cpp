// Program identity, the client settings file's defaults and the server-name tests of the login.

#include "ClientConfig.h"
#include "LocalServer.h"
#include "ProgramIdentity.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Both texts carry the same build number, 9.23; the database version puts "CW" in front of it
// instead of "Build ".
TEST(ProgramIdentity, VersionTexts)
{
    EXPECT_EQ(GetVersionText(), QStringLiteral("Build 9.23"));
    EXPECT_EQ(ClientDBVersion(), QStringLiteral("CW9.23"));
}

// Each case is compared with the current "CW9.23". The part after the dot is compared as a number,
// so "CW9.5" is older (5 < 23) even though "5" sorts after "23" as text. "CW10.01" is newer by its
// major part alone. A version with no numeric minor part ("CW9", "CW9.x") is never newer.
TEST(ProgramIdentity, IsNewerVersionComparesMajorThenMinorAsNumbers)
{
    const struct {
        const char *version;
        bool newer;
    } cases[] = {{"CW9.30", true}, {"CW9.23", false}, {"CW10.01", true}, {"CW8.50", false},
                 {"CW9.5", false}, {"CW9.24", true},  {"CW9", false},     {"CW9.x", false}};
    // Streaming c.version names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerVersion(QLatin1String(c.version)), c.newer) << c.version;
}

// Only an argument with a letter after a dash sets the mode, lowercased ("-D" gives 'd'). A bare
// "d", a lone "-" or no argument at all give 'w'. A letter without a name gives an empty string.
TEST(ProgramIdentity, ModeLetterFromTheCommandLine)
{
    EXPECT_EQ(ModeFromArguments({QStringLiteral("VornClientCW")}), u'w');
    EXPECT_EQ(ModeFromArguments({QStringLiteral("VornClientCW"), QStringLiteral("-D")}), u'd');
    EXPECT_EQ(ModeFromArguments({QStringLiteral("VornClientCW"), QStringLiteral("d")}), u'w');
    EXPECT_EQ(ModeFromArguments({QStringLiteral("VornClientCW"), QStringLiteral("-")}), u'w');
    EXPECT_EQ(GetModeName(u'w'), QStringLiteral("网络版"));
    EXPECT_EQ(GetModeName(u'y'), QStringLiteral("Ferro云"));
    EXPECT_EQ(GetModeName(u'x'), QString());
}

TEST(ProgramIdentity, ProductLineTextFollowsTheMode)
{
    // The deployment mode is shared state: 'd' puts 单机版 before the build in the product line, 'q'
    // puts nothing there.
    SetDeploymentMode(u'd');
    EXPECT_EQ(ProductLineText(), QStringLiteral("《FerroLedra》单机版(Build 9.23)"));
    SetDeploymentMode(u'q');
    EXPECT_EQ(ProductLineText(), QStringLiteral("《FerroLedra》(Build 9.23)"));
    // This restores 'w' so later tests in the process don't run under 'q'.
    SetDeploymentMode(u'w');
}

TEST(ClientConfig, MissingFileGivesTheDefaultsAndOnlyExactTrueIsTrue)
{
    // The temporary directory is empty, so the settings file is missing and every read falls back
    // to its built-in default.
    QTemporaryDir dir;
    SetClientConfigFile(dir.filePath(QStringLiteral("VornClientCW.dat")));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("SERVERNAME")), QStringLiteral("本地计算机"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("GridBodyColor")), QStringLiteral("clWindow"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("GridFooterColor")), QStringLiteral("$00F5EFF0"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("GridZebraColor")), QStringLiteral("$00FFFBFB"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("EditFlatStyle")), QStringLiteral("1"));
    EXPECT_TRUE(IsTrueText(ReadClientConfig(QStringLiteral("AutoMaxWindows"))));
    // The second argument reads from another store, whose defaults are also "0".
    EXPECT_EQ(ReadClientConfig(QStringLiteral("LoginServerCount"), kLoginServerLog), QStringLiteral("0"));
    EXPECT_EQ(ReadClientConfig(QStringLiteral("账套_SelectUser"), kLoginConfig), QStringLiteral("0"));
    // Reading defaults does not create the file.
    EXPECT_FALSE(QFile::exists(ClientConfigFile()));

    // IsTrueText accepts only the exact text "True", so a lowercase "true" written here still
    // reads back as false.
    WriteClientConfig(QStringLiteral("GridUseZebra"), QStringLiteral("true"));
    EXPECT_FALSE(IsTrueText(ReadClientConfig(QStringLiteral("GridUseZebra"))));
    WriteClientConfig(QStringLiteral("GridUseZebra"), QStringLiteral("True"));
    EXPECT_TRUE(IsTrueText(ReadClientConfig(QStringLiteral("GridUseZebra"))));
    // An empty path stops later tests from using the temporary directory, which is deleted when
    // this test ends.
    SetClientConfigFile(QString());
}

TEST(LocalServer, ServerNames)
{
    // Only four dot-separated numeric parts count as an address.
    EXPECT_TRUE(IsIPAddress(QStringLiteral("192.168.1.10")));
    EXPECT_FALSE(IsIPAddress(QStringLiteral("192.168.1")));
    EXPECT_FALSE(IsIPAddress(QStringLiteral("server")));
    EXPECT_FALSE(IsIPAddress(QStringLiteral("a.b.c.d")));
    // The local names are the Chinese name for the local computer, "localhost" in any case, and
    // exactly 127.0.0.1.
    EXPECT_TRUE(IsLocalServerName(QStringLiteral("本地计算机")));
    EXPECT_TRUE(IsLocalServerName(QStringLiteral("LOCALHOST")));
    EXPECT_TRUE(IsLocalServerName(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(IsLocalServerName(QStringLiteral("127.0.0.2")));
}
