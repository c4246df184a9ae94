// The server's procedures are named in one table of the client (clientdata/ServerProcedures.cpp):
// every other unit calls them by the functions named for what they do.

#include "QStringPrint.h"
#include "SourceScan.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("clientdata/ServerProcedures.cpp");

// The wire names the table holds, read from its entries.
QStringList TableWireNames()
{
    QFile file(LedraSourceDir() + QStringLiteral("/client/") + kTable);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression entry(QStringLiteral(R"re(\{Procedure::\w+, "(\w+)")re"));
    QStringList names;
    for (auto it = entry.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

TEST(ProcedureNames, StandInTheOneTableAlone)
{
    const QStringList wire = TableWireNames();
    ASSERT_GE(wire.size(), 70) << "the table of wire names is not where the guard reads it";
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    const QStringList table{kTable};
    const QList<RawRead> reads{
        {"a wire name passed to CallProcedure",
         QRegularExpression(QStringLiteral(R"re(CallProcedure\s*\(\s*(QStringLiteral\s*\(\s*)?"AAAA[A-Z]+")re")), table},
        {"a procedure run by an exec text", QRegularExpression(QStringLiteral(R"(\bexec(ute)?\s+(dbo\.)?AAAA[A-Z]+)"), ci), {}},
        {"a wire name of the table written elsewhere",
         QRegularExpression(QStringLiteral("\"(%1)\"").arg(wire.join(u'|'))), table},
        {"a procedure called by name, not through its function", QRegularExpression(QStringLiteral(R"(\bCallProcedure\s*\()")),
         {QStringLiteral("clientdata/QueryDataSet.h"), QStringLiteral("clientdata/QueryDataSet.cpp"),
          QStringLiteral("clientdata/ServerProcedures.cpp")}},
    };
    for (const RawRead &read : reads)
        EXPECT_EQ(Offences(read), QStringList()) << read.what;
    // The scan reads the sources: without its allowance the table itself is found.
    EXPECT_FALSE(Offences({"", reads[2].pattern, {}}).isEmpty());
    // Each pattern finds the form it is for.
    const QStringList samples{
        QStringLiteral(R"(qdsFix->CallProcedure(QStringLiteral("AAAABKM"), inputs, TProcedureMode::Open);)"),
        QStringLiteral(R"(OpenQuery(QStringLiteral("Exec AAAABLA %1").arg(index), result);)"),
        QStringLiteral(R"(SaveRow(this, QStringLiteral("AAAABKC"), inputs, failure);)"),
        QStringLiteral(R"(ds.CallProcedure(ds.ProcedureName(), inputs, TProcedureMode::Open);)")};
    for (int i = 0; i < samples.size(); ++i)
        EXPECT_TRUE(reads[i].pattern.match(samples[i]).hasMatch()) << reads[i].what;
}
