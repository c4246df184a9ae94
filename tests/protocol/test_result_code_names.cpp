// Result codes are named once in common/protocol/ and compared and returned by name on both
// ends: a bare number beside a result in a client or server source (a negative one, or a
// positive one compared with a result) is a code that the two ends may come to read differently.

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Lines that look like a bare code but hold a number of another kind.
struct Allowed {
    const char *path;
    const char *text;   // a part of the line
    const char *why;
};
const Allowed kAllowed[] = {
    {"server/session/OperationRegistry.h", "kNoRight = -1", "a right: an operation that needs none"},
    {"client/core/MainCommands.h", "kNoRightCheck = -1", "a right: a command that runs without a check"},
    {"client/masterdata/PickerKinds.h", "kAddFree = -1", "a right: adding needs none"},
    {"client/masterdata/PickerKinds.h", "kAddHidden = -2", "a right: no add button at all"},
    {"client/statements/uMoneyStreamDataReady.cpp", "kNoVoucher = -100", "a voucher key that asks for no rows"},
    {"client/admin/uSetUserLimit.cpp", "kRefusalShown = -1000",
     "the window's own marker for a refusal already shown; never on the wire"},
    {"client/controls/uGridCustom.cpp", "ColWidths(pos) == -1", "a column width: -1 is a hidden column"},
};

bool IsAllowed(const QString &path, const QString &line, QSet<const Allowed *> &used)
{
    for (const Allowed &allowed : kAllowed) {
        if (path == QLatin1String(allowed.path) && line.contains(QLatin1String(allowed.text))) {
            used.insert(&allowed);
            return true;
        }
    }
    return false;
}

// A negative literal compared with a result, a code or an answer (a variable or a call's value),
// a case label of a switch on one, a key of a table of texts, or a negative constant of the
// file's own.
const QRegularExpression kCompared(QStringLiteral(R"(\b\w*(result|code|answer)\w*\s*[!=]=\s*-\d|)"
                                                  R"(-\d+\s*[!=]=\s*\w*(result|code|answer)|\)\s*[!=]=\s*-\d)"),
                                   QRegularExpression::CaseInsensitiveOption);
// A positive literal compared with a result: the server's positive codes have names too.
const QRegularExpression kPositive(QStringLiteral(R"(\b\w*result\w*\s*[!=]=\s*[1-9]|[1-9]\d*\s*[!=]=\s*\w*result\b)"),
                                   QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kTextKey(QStringLiteral(R"(\{\s*-\d+\s*,\s*(QStringLiteral|"))"));
const QRegularExpression kOwnConstant(QStringLiteral(R"(constexpr\s+int\s+\w+\s*=\s*-\d)"));
const QRegularExpression kSwitch(QStringLiteral(R"(\bswitch\s*\((.*)\))"));
const QRegularExpression kNegativeCase(QStringLiteral(R"(\bcase\s+-\d)"));
const QRegularExpression kResultName(QStringLiteral("result|code|answer"), QRegularExpression::CaseInsensitiveOption);

// The lines of one source that hold a bare code, as "path:line: text".
QStringList BareCodes(const QString &path, const QString &source, QSet<const Allowed *> &used)
{
    QStringList found;
    QString switched;   // what the last switch looked at
    int number = 0;
    for (const QString &line : source.split(QLatin1Char('\n'))) {
        ++number;
        const QString code = line.section(QStringLiteral("//"), 0, 0);
        if (const QRegularExpressionMatch m = kSwitch.match(code); m.hasMatch())
            switched = m.captured(1);
        const bool bare = kCompared.match(code).hasMatch() || kPositive.match(code).hasMatch()
                          || kOwnConstant.match(code).hasMatch()
                          || kTextKey.match(code).hasMatch()
                          || (kNegativeCase.match(code).hasMatch() && kResultName.match(switched).hasMatch());
        if (bare && !IsAllowed(path, line, used))
            found << QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(line.trimmed());
    }
    return found;
}

TEST(ResultCodeNames, ScanFindsEachBareForm)
{
    struct Case {
        const char *source;
        bool bare;
    };
    const Case cases[] = {
        {"if (result == -201)", true},
        {"else if (m_result != -1) {", true},
        {"if (!Read(columns, code) && code != -102) {", true},
        {"return -2 == answer;", true},
        {"if (ds.CallProcedure(name, inputs, run) == -1)", true},
        {"constexpr int kPayrollUnallocated = -194;", true},
        {"switch (Result) {\ncase -190: return {};", true},
        {"{-188, \"本期已经进行过汇兑损益\"},", true},
        {"{-1, QStringLiteral(\"操作数据库失败\")},", true},
        {"{-1, -1, 0},", false},
        {"if (result == resultcode::kServerMismatch)", false},
        {"if (index == -1)", false},
        {"switch (Kind) {\ncase -1: return 0;", false},
        {"if (result == -2) // the old way", true},
        {"if (result == 2) {", true},
        {"if (Result != 1)", true},
        {"return 1 == result;", true},
        {"if (result == resultcode::kChequeNumberTaken) {", false},
        {"if (result == 0)", false},
        {"if (matches != 1)", false},
        {"// if (result == -2)", false},
    };
    for (const Case &c : cases) {
        QSet<const Allowed *> used;
        EXPECT_EQ(!BareCodes(QStringLiteral("client/x.cpp"), QString::fromLatin1(c.source), used).isEmpty(), c.bare)
            << c.source;
    }
}

TEST(ResultCodeNames, ClientAndServerCompareResultsByName)
{
    const QDir root(LedraSourceDir());
    QStringList bare;
    QSet<const Allowed *> used;
    for (const char *end : {"client", "server"}) {
        QDirIterator files(root.filePath(QString::fromLatin1(end)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = root.relativeFilePath(files.next());
            QFile file(root.filePath(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            bare << BareCodes(path, QString::fromUtf8(file.readAll()), used);
        }
    }
    EXPECT_TRUE(bare.isEmpty()) << "compare by the names of common/protocol/:\n"
                                << bare.join(QLatin1Char('\n')).toStdString();
    for (const Allowed &allowed : kAllowed)
        EXPECT_TRUE(used.contains(&allowed)) << "no longer needed: " << allowed.path << " " << allowed.text;
}

} // namespace
