#pragma once
// Guards that read the client's sources: the lines that match a pattern outside the files
// where what it finds belongs.

#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

struct RawRead {
    const char *what;
    QRegularExpression pattern;
    QStringList allowedIn;   // paths under client/ where the read belongs
};

// Every line of the client's sources that matches, but for the files allowed.
inline QStringList Offences(const RawRead &read)
{
    QStringList found;
    const QString root = LedraSourceDir() + QStringLiteral("/client");
    for (QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (read.allowedIn.contains(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (read.pattern.match(lines[i]).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
    }
    return found;
}
