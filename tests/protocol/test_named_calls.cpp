// The client names the arguments of every operation it calls, from protocol's table of
// operations: a list of values in the table's order, counted by hand, breaks silently when an
// operation's arguments change.

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A call of the dispatch interface with a list of bare values, a request built from one, or
// an operation call constructed from one.
const QRegularExpression kPositional(QStringLiteral(R"(\bInvoke\w*\(\s*"\w+"\s*,\s*\{(?!\s*[{}]))"
                                                    R"(|\boperationRequest\s*\()"
                                                    R"(|\bOperationCall\s*(\w+\s*)?[({]\s*(QStringLiteral|QLatin1String|QString|"))"));

// The positional calls of one source, as "path:line: text".
QStringList PositionalCalls(const QString &path, const QString &source)
{
    // Collects each match of kPositional and reports the source line on which that match starts.
    QStringList found;
    for (QRegularExpressionMatchIterator it = kPositional.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // lastIndexOf gives -1 on the first line, so adding 1 makes start 0.
        const qsizetype start = source.lastIndexOf(QLatin1Char('\n'), m.capturedStart()) + 1;
        // On the last line indexOf gives -1, and the resulting negative length makes mid take the
        // rest of the source.
        const QString line = source.mid(start, source.indexOf(QLatin1Char('\n'), m.capturedStart()) - start);
        // A line that starts with // is skipped, but code followed by a comment on the same line
        // is still reported.
        if (line.trimmed().startsWith(QLatin1String("//")))
            continue;
        // The line number is the count of newlines before the line, plus one.
        found << QStringLiteral("%1:%2: %3").arg(path).arg(source.left(start).count(QLatin1Char('\n')) + 1).arg(line.trimmed());
    }
    return found;
}

TEST(NamedCalls, ScanFindsEachPositionalForm)
{
    struct Case {
        const char *source;
        bool positional;
    };
    // Positives cover bare value lists, including one spread over two lines, and each constructor
    // form. Negatives are named pairs, empty braces, the named factory, a declaration and a
    // commented-out call.
    const Case cases[] = {
        {R"(Invoke("OpenQuery", {Sql, Result});)", true},
        {R"(Result = InvokeForResult("PrepareCashFlowItems", {Mode, Result});)", true},
        {R"(return InvokeForMessage("DeleteVoucher", {StoredID, NewID, Message}, Message);)", true},
        {"Result = InvokeForResult(\"SaveUnit\",\n    {Modify, ID});", true},
        {R"(Invoke("PrepareVoucherHead", { BillID });)", true},
        {R"(return wire::operationRequest(QStringLiteral("FinishVoucher"), {0, 0, 0, QString()});)", true},
        {R"(wire::OperationCall call(QLatin1String(name), args);)", true},
        {R"(const wire::OperationCall call{QStringLiteral("OpenQuery"), {Sql, 0}};)", true},
        {R"(Invoke("OpenQuery", {{"Sql", Sql}, {"Result", Result}});)", false},
        {"Result = InvokeForResult(\"SaveUnit\",\n    {{\"Modify\", Modify}});", false},
        {R"(Result = InvokeForResult("PrepareLoginUsers", {});)", false},
        {R"(wire::OperationCall call = wire::OperationCall::named(QLatin1String(name), args);)", false},
        {R"(wire::OperationCall Invoke(const char *name, wire::OperationCall::Named args);)", false},
        {R"(// Invoke("OpenQuery", {Sql, Result}) was the old way)", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!PositionalCalls(QStringLiteral("client/x.cpp"), QString::fromLatin1(c.source)).isEmpty(), c.positional)
            << c.source;
}

TEST(NamedCalls, TheClientNamesTheArgumentsOfItsCalls)
{
    // Scans every .cpp and .h file under client, recursing into subdirectories, and fails with a
    // list of each positional call found.
    const QDir root(LedraSourceDir());
    QStringList positional;
    QDirIterator files(root.filePath(QStringLiteral("client")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = root.relativeFilePath(files.next());
        QFile file(root.filePath(path));
        // An unreadable file stops the test, since skipping it could hide positional calls.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        positional << PositionalCalls(path, QString::fromUtf8(file.readAll()));
    }
    EXPECT_TRUE(positional.isEmpty()) << "name the arguments from common/protocol/Operations.cpp:\n"
                                      << positional.join(QLatin1Char('\n')).toStdString();
}

} // namespace
