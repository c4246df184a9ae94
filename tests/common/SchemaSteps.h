#pragma once
// The account-set schema's steps as the scripts number them (the numbers have gaps).

#include "TestPaths.h"

#include <QDir>
#include <QString>

// The version `steps` steps before `version`.
inline int EarlierSetVersion(int version, int steps = 1)
{
    const QStringList scripts =
        QDir(LedraSourceDir() + QStringLiteral("/server/schema/accountset")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (; steps > 0; --steps) {
        int previous = 0;
        for (const QString &name : scripts)
            if (const int step = name.left(3).toInt(); step < version)
                previous = std::max(previous, step);
        version = previous;
    }
    return version;
}
