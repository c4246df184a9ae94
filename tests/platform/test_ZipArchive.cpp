// Unpacking zip archives: protected entries open with their password only, and an entry
// that would land outside the target folder fails the archive before anything is written.

#include "ZipArchive.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

// Writes an archive of (name, content) entries, AES-protected when a password is given.
void MakeArchive(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries,
                 const char *password = nullptr)
{
    // An ASSERT failing inside this void helper returns only from the helper, and the calling test
    // then goes on with a missing or partial archive.
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, content] : entries) {
        // A free flag of 0 leaves the buffer with the caller. libzip reads it at zip_close, so the
        // entries list must stay alive until then.
        zip_source_t *source = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name.constData();
        if (password) {
            // Each entry is encrypted on its own with AES-256, so every entry needs the password.
            ASSERT_EQ(zip_file_set_encryption(z, zip_uint64_t(index), ZIP_EM_AES_256, password), 0);
        }
    }
    ASSERT_EQ(zip_close(z), 0);
}


} // namespace

TEST(ZipArchive, ProtectedEntriesOpenWithTheirPasswordIntoSubFolders)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("page.Dll"));
    MakeArchive(archive, {{"Site/Index.htm", "<html>导航</html>"}, {"Site/img/back.jpg", "JPEG"}}, "secret");
    const QString target = dir.filePath(QStringLiteral("out"));
    // A wrong password and an empty one both fail, which shows protected entries are not written
    // without the right password.
    EXPECT_FALSE(ExtractZipArchive(archive, target, QStringLiteral("wrong")));
    EXPECT_FALSE(ExtractZipArchive(archive, target, QString()));
    ASSERT_TRUE(ExtractZipArchive(archive, target, QStringLiteral("secret")));
    // The entry folders Site and Site/img are created under the target.
    EXPECT_EQ(ReadFile(target + QStringLiteral("/Site/Index.htm")), QByteArray("<html>导航</html>"));
    EXPECT_EQ(ReadFile(target + QStringLiteral("/Site/img/back.jpg")), QByteArray("JPEG"));
    // Again over the same folder: files are overwritten.
    EXPECT_TRUE(ExtractZipArchive(archive, target, QStringLiteral("secret")));
    EXPECT_FALSE(ExtractZipArchive(dir.filePath(QStringLiteral("missing.zip")), target, QString()));
}

TEST(ZipArchive, EntriesThatLeaveTheFolderFailTheWholeArchive)
{
    // Each bad name escapes the target another way: a parent step, a parent step after a
    // subfolder, an absolute path, a backslash separator and a drive letter.
    for (const QByteArray &bad : {QByteArray("../evil.txt"), QByteArray("a/../../evil.txt"), QByteArray("/tmp/evil.txt"),
                                  QByteArray("..\\evil.txt"), QByteArray("C:/evil.txt")}) {
        SCOPED_TRACE(bad.constData());
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("bad.zip"));
        // good.txt comes first, so its absence below shows that the whole archive is checked
        // before anything is written.
        MakeArchive(archive, {{"good.txt", "fine"}, {bad, "evil"}});
        // The target sits two levels deep, so escaping names would land in out or in the temporary
        // folder itself. Those are the places checked next.
        const QString target = dir.filePath(QStringLiteral("out/inner"));
        EXPECT_FALSE(ExtractZipArchive(archive, target, QString()));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral("/good.txt")));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/evil.txt"))));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.txt"))));
    }
}
