// The backups the server makes itself before a system rebuild do not pile up: the newest
// ones it is told to keep stay, older ones of the same set and kind go, nothing else.

#include "ServerTestClient.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

bool plant(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("not a backup") > 0;
}

} // namespace

TEST(ServerBackups, ARebuildKeepsTheNewestOfItsOwnBackupsAndNothingElseGoes)
{
    ServerProcess server;
    ASSERT_TRUE(server.createAccountSet(QStringLiteral("Books"), QStringLiteral("测试账套")));
    server.extraArguments = {QStringLiteral("--keep-server-backups"), QStringLiteral("2")};
    ASSERT_TRUE(server.start());
    const QDir backups(server.dataFolder() + QStringLiteral("/Backup"));
    ASSERT_TRUE(QDir().mkpath(backups.path()));
    // An older backup of the same kind, and files the rule does not reach.
    const QStringList untouched{QStringLiteral("RBooks_manual.bak"), QStringLiteral("RBooks2_20000101000000000.bak"),
                                QStringLiteral("YBooks2025_20000101000000000.bak"), QStringLiteral("RBooks_20000101000000000.txt")};
    for (const QString &name : untouched + QStringList{QStringLiteral("RBooks_20000101000000000.bak")})
        ASSERT_TRUE(plant(backups.filePath(name)));

    ServerTestClient client;
    ASSERT_TRUE(client.connectTo(server));
    ASSERT_TRUE(client.logIn(QStringLiteral("Books")));
    const auto rebuild = [&] {
        return paramValue(client.runProcedure(QStringLiteral("AAAABHL"),
                                              {{QStringLiteral("@szCurOperateId"), QStringLiteral("00000")},
                                               {QStringLiteral("@lBeginPeriod"), -1},
                                               {QStringLiteral("@lBakDly"), 1},
                                               {QStringLiteral("@lBasicinfo"), 1},
                                               {QStringLiteral("@iClearGD"), 1},
                                               {QStringLiteral("@iClearGZ"), 1},
                                               {QStringLiteral("@iClearCN"), 0}}),
                          QStringLiteral("@RETURN_VALUE"))
            .toInt();
    };
    QStringList made;
    const auto own = [&] {
        QStringList names = backups.entryList({QStringLiteral("RBooks_2*.bak")}, QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("RBooks_20000101000000000.bak"));
        return names;
    };
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(rebuild(), 0);
        const QStringList now = own();
        for (const QString &name : now)
            if (!made.contains(name))
                made << name;
    }
    ASSERT_EQ(made.size(), 3);
    // The first of the three went, and the planted older one before it.
    EXPECT_EQ(own(), (QStringList{made[1], made[2]}));
    EXPECT_FALSE(backups.exists(QStringLiteral("RBooks_20000101000000000.bak")));
    for (const QString &name : untouched)
        EXPECT_TRUE(backups.exists(name)) << name.toStdString();
}
