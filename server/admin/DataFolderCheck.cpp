#include "DataFolderCheck.h"

#include "Database.h"
#include "DataFolder.h"

#include <QDir>

namespace server {

bool checkDataFolder(const QString &dataFolder, QTextStream &out)
{
    const QDir dir(dataFolder);
    QStringList files;
    if (dir.exists(QStringLiteral("Master.db")))
        files << dir.filePath(QStringLiteral("Master.db"));
    for (const QString &set : QDir(dir.filePath(QStringLiteral("sets"))).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        files << dir.filePath(QStringLiteral("sets/") + set);
    if (files.isEmpty()) {
        out << "no databases in " << dataFolder << Qt::endl;
        return false;
    }
    bool sound = true;
    for (const QString &file : files) {
        const QString name = dir.relativeFilePath(file);
        try {
            const Database db = openDatabase(file, false);
            const QStringList problems = db.integrityProblems(100);
            if (problems.isEmpty()) {
                out << name << ": ok" << Qt::endl;
                continue;
            }
            sound = false;
            for (const QString &problem : problems)
                out << name << ": " << problem << Qt::endl;
        } catch (const DbError &e) {
            sound = false;
            out << name << ": " << e.text() << Qt::endl;
        }
    }
    return sound;
}

} // namespace server
