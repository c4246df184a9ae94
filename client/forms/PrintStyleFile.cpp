/*
 * Gives WinPrint.Dat's path: the name SetWinPrintFileName set, or else a file in the app data
 * folder.
 */
#include "PrintStyleFile.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString &WinPrintOverride()
{
    static QString name;
    return name;
}

} // namespace

QString WinPrintFileName()
{
    if (!WinPrintOverride().isEmpty())
        return WinPrintOverride();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is created on every call, so writes to the file find it in place.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("WinPrint.Dat"));
}

void SetWinPrintFileName(const QString &fileName)
{
    WinPrintOverride() = fileName;
}
