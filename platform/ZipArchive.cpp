#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <memory>
#include <vector>

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// The entry's path below the folder, or empty when the name is not a safe relative path.
QString SafeEntryPath(const char *rawName)
{
    QString name = QString::fromUtf8(rawName);
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() > 1 && name[1] == u':'))
        return QString();
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return QString();
    return parts.join(u'/') + (name.endsWith(u'/') ? QStringLiteral("/") : QString());
}

bool ExtractEntry(zip_t *archive, zip_uint64_t index, const QDir &target, const QString &path)
{
    if (path.endsWith(u'/'))
        return target.mkpath(path);
    if (!target.mkpath(QFileInfo(path).path()))
        return false;
    std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(archive, index, 0));
    if (!in)
        return false;
    QSaveFile out(target.filePath(path));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[16384];
    zip_int64_t n;
    while ((n = zip_fread(in.get(), buffer, sizeof buffer)) > 0)
        if (out.write(buffer, n) != n)
            return false;
    return n == 0 && out.commit();
}

} // namespace

bool UnzipTo(const QString &archive, const QString &folder, const QString &password)
{
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
    if (!z)
        return false;
    if (!password.isEmpty() && zip_set_default_password(z.get(), password.toUtf8().constData()) != 0)
        return false;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    std::vector<QString> paths;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString path = name ? SafeEntryPath(name) : QString();
        if (path.isEmpty())
            return false;
        paths.push_back(path);
    }
    const QDir target(folder);
    if (!QDir().mkpath(folder))
        return false;
    for (zip_int64_t i = 0; i < count; ++i)
        if (!ExtractEntry(z.get(), zip_uint64_t(i), target, paths[size_t(i)]))
            return false;
    return true;
}
