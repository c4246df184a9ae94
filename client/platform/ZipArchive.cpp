/*
 * Extracts a zip archive with libzip in two stages. First every entry's name and Unix mode are
 * vetted, and the whole archive is unpacked into a QTemporaryDir created beside the target folder.
 * Only when every entry has come out does the staged tree reach the target: either by renaming the
 * staging folder when the target does not exist yet, or through MoveInto, which checks every path
 * against symbolic links before moving any file. The RAII deleters release the entry and archive
 * handles on every return, and Fail lets each error path fill the optional message and return
 * false in one line.
 */
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace {

struct ArchiveCloser {
    // The archive is opened read-only, and discarding it instead of closing it never writes
    // anything back.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A name that stays inside the folder it is extracted to.
bool IsSafeEntryName(const QString &name)
{
    // Rejects empty names, names rooted at either kind of slash, and names with a colon, such as
    // "C:x" or "/etc/x".
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    // Backslashes count as separators too, so "a\..\b" is caught as well as "a/../b". Only a part
    // that is exactly ".." matches, so a part like "..x" is allowed.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

bool IsSymbolicLink(zip_t *z, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0)
        return false;
    // Unix hosts keep st_mode in the upper 16 bits of the external attributes: 0xA1FF0000 shifts
    // to 0xA1FF, whose file-type bits equal S_IFLNK. Entries from other hosts, and entries whose
    // attributes cannot be read, count as not being links.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool ExtractEntry(zip_t *z, zip_uint64_t index, const QString &target, QString *error)
{
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(z, index, 0));
    if (!entry)
        return Fail(error, QString::fromUtf8(zip_strerror(z)));
    QFile out(target);
    // The entry's parent folders are created first because an archive need not list folder entries
    // before their files. Truncate lets a later entry of the same name overwrite an earlier one.
    if (!QDir().mkpath(QFileInfo(target).path()) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(error, out.errorString());
    char buffer[64 * 1024];
    for (;;) {
        // Reading in fixed chunks keeps memory use flat for large entries. A negative count means
        // a read, decompression or decryption error; 0 means the end of the entry.
        const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
        if (n < 0)
            return Fail(error, QString::fromUtf8(zip_file_strerror(entry.get())));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return Fail(error, out.errorString());
    }
    return true;
}

// The target and each folder under it on the way to a staged file must be real folders.
bool PassesThroughLink(const QString &folder, const QString &relative)
{
    QString path = folder;
    if (QFileInfo(path).isSymLink())
        return true;
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts) {
        path += u'/' + part;
        if (QFileInfo(path).isSymLink())
            return true;
    }
    return false;
}

// Moves every file of the staging folder into the target, replacing files of the same name.
bool MoveInto(const QString &staged, const QString &folder, QString *error)
{
    QStringList files;
    const QDir stagedDir(staged);
    // Walks the staging tree breadth-first from its root (the empty relative path) and collects
    // only files. Hidden makes sure dot-files are moved as well.
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString sub = pending.takeFirst();
        const QDir dir(stagedDir.filePath(sub));
        for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString relative = sub.isEmpty() ? info.fileName() : sub + u'/' + info.fileName();
            if (info.isDir())
                pending << relative;
            else
                files << relative;
        }
    }
    // Every path is checked before the first rename, so a link anywhere leaves the target
    // untouched.
    for (const QString &relative : files)
        if (PassesThroughLink(folder, relative))
            return Fail(error, QStringLiteral("target path passes through a symbolic link: %1").arg(relative));
    for (const QString &relative : files) {
        const QString target = QDir(folder).filePath(relative);
        if (!QDir().mkpath(QFileInfo(target).path()))
            return Fail(error, QStringLiteral("cannot create the folder of %1").arg(relative));
        // QFile::rename does not replace an existing file, so the old file is removed first.
        QFile::remove(target);
        if (!QFile::rename(stagedDir.filePath(relative), target))
            return Fail(error, QStringLiteral("cannot write %1").arg(relative));
    }
    return true;
}

} // namespace

bool ExtractZipArchive(const QString &archive, const QString &folder, const QString &password, QString *error)
{
    int code = 0;
    // When opening fails, libzip reports the reason only as a code in `code`, which is turned into
    // text through a temporary zip_error_t.
    std::unique_ptr<zip_t, ArchiveCloser> z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return Fail(error, text);
    }
    // An empty password leaves libzip's default unset. A wrong password shows up later, when an
    // entry is opened or read.
    if (!password.isEmpty() && zip_set_default_password(z.get(), password.toUtf8().constData()) != 0)
        return Fail(error, QString::fromUtf8(zip_strerror(z.get())));
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    // Every name is checked before anything is written.
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_GUESS guesses the encoding of names not flagged as UTF-8. A null name becomes
        // empty and is refused by IsSafeEntryName.
        const char *raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsSafeEntryName(name))
            return Fail(error, QStringLiteral("entry outside the target folder: %1").arg(name));
        if (IsSymbolicLink(z.get(), zip_uint64_t(i)))
            return Fail(error, QStringLiteral("symbolic link in the archive: %1").arg(name));
        // Names are stored with forward slashes, so a trailing backslash also marks a folder entry
        // in the loop below.
        names << QString(name).replace(u'\\', u'/');
    }
    // A folder "out/data" under /home/u gives the parent /home/u/out and a staging folder
    // /home/u/out/.unzip-XXXXXX with the X's filled in. Staging under the same parent lets the
    // final step be a rename.
    const QString parent = QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).path();
    if (!QDir().mkpath(parent))
        return Fail(error, QStringLiteral("cannot create %1").arg(parent));
    QTemporaryDir staging(parent + QStringLiteral("/.unzip-XXXXXX"));
    if (!staging.isValid())
        return Fail(error, staging.errorString());
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString &name = names[int(i)];
        const QString target = staging.filePath(name);
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target))
                return Fail(error, QStringLiteral("cannot create %1").arg(name));
            continue;
        }
        if (!ExtractEntry(z.get(), zip_uint64_t(i), target, error))
            return false;
    }
    const QString absolute = QDir(folder).absolutePath();
    // Checked after staging, just before anything touches the target.
    if (QFileInfo(absolute).isSymLink())
        return Fail(error, QStringLiteral("the target folder is a symbolic link"));
    // A target that does not exist receives the whole staged tree in one rename. The staging
    // folder is then gone under its own name, so auto-removal is switched off.
    if (!QFileInfo::exists(absolute) && QDir().rename(staging.path(), absolute)) {
        staging.setAutoRemove(false);
        return true;
    }
    // Otherwise the files are merged into the existing target. The staging folder, with whatever
    // is left in it, is removed when `staging` goes out of scope.
    return MoveInto(staging.path(), absolute, error);
}
