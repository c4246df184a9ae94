/*
 * Lists the PNG images of the resource folder once, sorted by name, and builds an icon only for a
 * name found there.
 */
#include "ToolbarImages.h"

#include <QDir>

namespace {
const char *const kFolder = ":/toolbar/";
}

TImageList::TImageList(QObject *owner) : QObject(owner)
{
    const QStringList files = QDir(QString::fromLatin1(kFolder)).entryList({QStringLiteral("*.png")}, QDir::Files,
                                                                            QDir::Name);
    for (const QString &file : files)
        m_names << file.chopped(4);
}

QIcon TImageList::Image(const QString &name) const
{
    if (IndexOf(name) < 0)
        return QIcon();
    return QIcon(QString::fromLatin1(kFolder) + name + QStringLiteral(".png"));
}
