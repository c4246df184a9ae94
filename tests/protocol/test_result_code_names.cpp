// The result codes of the subsystems whose codes live in protocol/ are compared and returned
// by name on both ends: a bare negative number beside a result outside protocol/ is a code
// that the two ends may come to read differently.

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The lines of the folder's sources that compare a result with a negative literal, use one
// as a case label, return one or name one as a constant of their own.
QStringList BareCodes(const QString &folder)
{
    static const QRegularExpression bare(QStringLiteral(R"((\w*[Rr]esult\w*\s*[!=]=\s*-\d)|(case\s+-\d)|(return\s+-\d)|)"
                                                        R"((constexpr\s+int\s+\w+\s*=\s*-\d))"));
    QStringList found;
    QDirIterator files(LedraSourceDir() + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int number = 0;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            ++number;
            const QString code = line.section(QStringLiteral("//"), 0, 0);
            if (bare.match(code).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(QFileInfo(path).fileName()).arg(number).arg(line.trimmed());
        }
    }
    return found;
}

TEST(ResultCodeNames, FixedAssetsNameEveryCodeOnBothEnds)
{
    for (const char *folder : {"client/fixedassets", "server/fixedassets"}) {
        const QStringList bare = BareCodes(QString::fromLatin1(folder));
        EXPECT_TRUE(bare.isEmpty()) << folder << ":\n" << bare.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
