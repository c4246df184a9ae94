// Where a set lives is the storage's business: above server/storage nothing asks which engine
// keeps the data folder's databases (SetStorage.h answers what they need instead).

#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// "file:line" of each line under server/ outside server/storage that asks it.
QStringList enginesAskedAboveStorage()
{
    static const QRegularExpression asked(QStringLiteral("\\bonPostgres\\s*\\(\\s*\\)"));
    const QString server = LedraSourceDir() + QStringLiteral("/server");
    QStringList found;
    QDirIterator files(server, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(server + QStringLiteral("/storage/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            if (asked.match(QString::fromUtf8(file.readLine())).hasMatch())
                found << path.mid(server.size() - 6) + u':' + QString::number(line);
        }
    }
    return found;
}

TEST(StorageSeam, NothingAboveTheStorageAsksWhichEngineKeepsTheSets)
{
    ASSERT_TRUE(QFile::exists(LedraSourceDir() + QStringLiteral("/server/session/DataFolder.h")));
    const QStringList found = enginesAskedAboveStorage();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
