// The set's parameters read by one rule. A table of INIOVER texts is read by the server's
// parameter unit, by an operation over the wire and by the schema's triggers that freeze the
// opening figures: all three agree on every text. Then the rule on numbers, names without
// regard to case, the writer and the options.

#include "ServerTestClient.h"

#include "Database.h"
#include "ResultCodes.h"
#include "ServerDatabase.h"
#include "SetParameters.h"
#include "TsqlEngine.h"

#include <gtest/gtest.h>

using server::SetParameters;

namespace {

const QString kSet = QStringLiteral("Books");

// Each test opens the set's server database directly and installs the tsql functions on it, so a
// test can change parameter rows under the client and read them back through SetParameters.
class SetParametersTest : public StandardSetsTest {
protected:
    void SetUp() override
    {
        db = openServerDatabase(*server, kSet);
        tsql::install(db);
    }
    // INIOVER goes back to "0" after every test, so a test that leaves the books opened does not
    // freeze the opening figures for the next one.
    void TearDown() override { setText(QStringLiteral("INIOVER"), QStringLiteral("0")); }

    void setText(const QString &name, const QString &value)
    {
        server::ServerWrite serverRows(db);
        // Only an existing row changes; a name with no row in AAAAAHJ is left unwritten by this
        // UPDATE.
        db.execute(QStringLiteral("UPDATE AAAAAHJ SET Value = ? WHERE Name = ?"), {value, name});
    }
    // A client's change of an opening figure, which the triggers refuse once the books are open.
    bool openingFrozen()
    {
        try {
            // The column is set to itself, so no figure changes; what is tested is whether the
            // triggers refuse the update.
            db.execute(QStringLiteral("UPDATE AAAAAGE SET DEBIT00 = DEBIT00 WHERE SelfID = '0000100003'"));
            return false;
        } catch (const server::DbError &e) {
            // The message is checked too, so a DbError raised for another reason still counts as
            // frozen but fails the test.
            EXPECT_TRUE(e.text().contains(QStringLiteral("已经开账"))) << e.text().toStdString();
            return true;
        }
    }
    // CustomPeriodRequest adding month 5, which exists: refused as opened books first.
    int addPeriod()
    {
        const wire::OperationCall call = client->invoke(QStringLiteral("CustomPeriodRequest"), {{"Month", 5},
                                                                                                {"StartDate", QStringLiteral("2026-05-01")},
                                                                                                {"EndDate", QStringLiteral("2026-05-31")},
                                                                                                {"Mode", QStringLiteral("I")}});
        return call.value("Result").toInt();
    }

    server::Database db;
};

} // namespace

TEST_F(SetParametersTest, BooksAreOpenedByOneRuleInCodeOperationsAndTriggers)
{
    logIn(kSet);
    // Only texts that read as the number 1 open the books. Leading spaces, leading zeros and
    // trailing text are allowed, as in "  0001" or "1x". "10", a sign and a full-width digit are
    // not.
    const QList<std::pair<const char *, bool>> cases = {
        {"1", true},   {" 1", true},  {"01", true},  {"1 ", true},  {"1x", true},  {"  0001", true},
        {"0", false},  {"", false},   {" ", false},  {"2", false},  {"10", false}, {"-1", false},
        {"+1", false}, {"abc", false}, {"x1", false}, {"１", false},
    };
    for (const auto &[text, opened] : cases) {
        SCOPED_TRACE(text);
        setText(QStringLiteral("INIOVER"), QString::fromUtf8(text));
        // A new SetParameters is built on each pass, after setText, so it reads the text just
        // written.
        EXPECT_EQ(SetParameters(db).booksOpened(), opened);
        EXPECT_EQ(openingFrozen(), opened);
        // Opened books answer kBooksOpened before the month's existence could answer kExists.
        EXPECT_EQ(addPeriod(), opened ? resultcode::kBooksOpened : resultcode::kExists);
    }
}

TEST(SetParametersRule, TextsReadAsNumbersByTheirLeadingDigits)
{
    // Only leading digits count. A sign or a tab gives 0 and "12.5" gives 12. Past 2147483647
    // (INT_MAX) the result is 0 rather than a wrapped number.
    const QList<std::pair<const char *, int>> cases = {
        {"42", 42}, {"  42abc", 42}, {"007", 7},         {"", 0},           {"   ", 0},
        {"abc", 0}, {"-7", 0},       {"+7", 0},          {"\t7", 0},        {"2147483647", 2147483647},
        {"2147483648", 0},           {"99999999999", 0}, {"12.5", 12},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(ParameterNumber(QString::fromUtf8(text)), number) << text;
}

TEST_F(SetParametersTest, PeriodsAreReadWithinTheYear)
{
    // Periods are kept within the year: "13" reads as 12, and any text that reads as 0 ("", "0",
    // "abc") becomes 1.
    const QList<std::pair<const char *, int>> cases = {{"3", 3}, {" 7x", 7}, {"12", 12}, {"13", 12}, {"", 1}, {"0", 1}, {"abc", 1}};
    for (const auto &[text, period] : cases) {
        SCOPED_TRACE(text);
        setText(QStringLiteral("period"), QString::fromUtf8(text));
        setText(QStringLiteral("OpenPeriod"), QString::fromUtf8(text));
        const SetParameters parameters(db);
        EXPECT_EQ(parameters.currentPeriod(), period);
        EXPECT_EQ(parameters.openPeriod(), period);
    }
    // The loop ends with "abc" stored in both rows, so both are reset to the first period.
    setText(QStringLiteral("period"), QStringLiteral("1"));
    setText(QStringLiteral("OpenPeriod"), QStringLiteral("1"));
}

TEST_F(SetParametersTest, NamesMatchWithoutRegardToCaseAndTheWriterKeepsTheStoredSpelling)
{
    const SetParameters parameters(db);
    EXPECT_EQ(parameters.text(QStringLiteral("tabversion")), QStringLiteral("CW9.23"));
    // Names match without regard to case or trailing spaces, so "TABVERSION  " finds the same row
    // as "tabversion".
    EXPECT_EQ(parameters.text(QStringLiteral("TABVERSION  ")), QStringLiteral("CW9.23"));
    // An unwritten name reads as a null QString and is owned by AnyClient, while INIOVER is
    // ServerOnly.
    EXPECT_EQ(parameters.text(QStringLiteral("NeverWritten")), QString());
    EXPECT_EQ(parameters.owner(QStringLiteral("iniover")), SetParameters::Owner::ServerOnly);
    EXPECT_EQ(parameters.owner(QStringLiteral("NeverWritten")), SetParameters::Owner::AnyClient);

    parameters.write(QStringLiteral("iniDate"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(parameters.text(QStringLiteral("INIDATE")), QStringLiteral("2026-01-01"));
    // A second SetParameters shows that the write reached the database and kept the stored
    // spelling INIDATE rather than "iniDate".
    const SetParameters again(db);
    EXPECT_EQ(again.storedName(QStringLiteral("inidate")), QStringLiteral("INIDATE"));
    EXPECT_EQ(again.text(QStringLiteral("Inidate")), QStringLiteral("2026-01-01"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT Description FROM AAAAAHJ WHERE Name = 'INIDATE'")).rows[0][0].toString(),
              QStringLiteral("开账日期"));   // an empty description keeps the stored one
    // INIDATE's text is left empty after the test.
    again.write(QStringLiteral("INIDATE"), QString());
}

TEST_F(SetParametersTest, OptionsAreOnAtOneAndOffWhenNeverWritten)
{
    const SetParameters parameters(db);
    const bool before = parameters.option(25);
    parameters.setOption(25, 1);
    EXPECT_TRUE(parameters.option(25));
    // Only 1 is on; any other value, 2 here, reads as off.
    parameters.setOption(25, 2);
    EXPECT_FALSE(parameters.option(25));
    parameters.setOption(25, before ? 1 : 0);
    // With option 99's row removed, it shows that an option never written reads as off.
    db.execute(QStringLiteral("DELETE FROM AAAAAHK WHERE ConID = 99"));
    EXPECT_FALSE(parameters.option(99));
}
