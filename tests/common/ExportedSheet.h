#pragma once
// A window's 导出Excel with the desktop standing in for the office program: the one sheet the
// export wrote, read back cell by cell ({row, column} -> text). The file is removed.

#include "DesktopFiles.h"
#include "TestPaths.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

inline QMap<QPair<int, int>, QString> ExportedSheetCells(QAction *saveToExcel)
{
    QStringList opened;
    const TApplicationQuery query = SetApplicationQuery([](const QString &) { return QStringLiteral("office.desktop"); });
    const TDesktopOpener opener = SetDesktopOpener([&opened](const QString &f) { opened << f; return true; });
    saveToExcel->trigger();
    SetApplicationQuery(query);
    SetDesktopOpener(opener);
    QMap<QPair<int, int>, QString> cells;
    EXPECT_EQ(opened.size(), 1);
    if (opened.size() != 1)
        return cells;
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"), {LedraSourceDir() + QStringLiteral("/tests/workbook/read_xls.py"), opened.first()});
    EXPECT_TRUE(read.waitForFinished(60000));
    const QJsonArray sheets = QJsonDocument::fromJson(read.readAllStandardOutput())["sheets"].toArray();
    QFile::remove(opened.first());
    EXPECT_EQ(sheets.size(), 1);
    for (const QJsonValue v : sheets[0]["cells"].toArray())
        cells[{v["row"].toInt(), v["col"].toInt()}] = v["value"].toVariant().toString();
    return cells;
}
