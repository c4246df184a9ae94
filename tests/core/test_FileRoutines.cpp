// Unpacking archives, deleting, downloading one file and starting the calculator.
#include "FileRoutines.h"
#include "TestFiles.h"
#include "WebStandInProcess.h"
#include "uMessageForm.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// symlink marks the entry as a Unix symbolic link whose target is content.
struct Entry {
    const char *name;
    const char *content;
    bool symlink = false;
};

// An archive written by libzip with exactly these entry names.
void MakeArchive(const QString &file, const QList<Entry> &entries)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any archive an earlier call wrote under the same name.
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const Entry &e : entries) {
        // The last argument 0 means libzip does not free the buffer, which points at a string
        // literal.
        zip_source_t *src = zip_source_buffer(z, e.content, strlen(e.content), 0);
        const zip_int64_t index = zip_file_add(z, e.name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // Nothing is on disk until zip_close writes the archive.
    ASSERT_EQ(zip_close(z), 0);
}

class FileRoutines : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileRoutines, UnzipRecreatesFoldersAndReplacesFiles)
{
    // sub/ is an explicit folder entry, while sub/deep has none, so unzipping must create that
    // folder from the file's path.
    MakeArchive(Path("a.zip"), {{"a.txt", "alpha"}, {"sub/", ""}, {"sub/deep/b.txt", "beta"}});
    WriteFile(Path("out/a.txt"), "old");
    // keep.txt is not in the archive, so it shows that unzipping replaces files without emptying
    // the target.
    WriteFile(Path("out/keep.txt"), "kept");
    ASSERT_TRUE(UnzipTo(Path("a.zip"), Path("out")));
    EXPECT_EQ(ReadFile(Path("out/a.txt")), "alpha");
    EXPECT_EQ(ReadFile(Path("out/sub/deep/b.txt")), "beta");
    EXPECT_EQ(ReadFile(Path("out/keep.txt")), "kept");
    // Into a folder that does not exist yet; no staging folder is left behind.
    ASSERT_TRUE(UnzipTo(Path("a.zip"), Path("fresh")));
    EXPECT_EQ(ReadFile(Path("fresh/a.txt")), "alpha");
    // Hidden entries named .unzip-* are looked for in the target's parent folder.
    EXPECT_EQ(QDir(dir.path()).entryList({".unzip-*"}, QDir::AllEntries | QDir::Hidden).size(), 0);
    EXPECT_FALSE(UnzipTo(Path("missing.zip"), Path("out")));
}

TEST_F(FileRoutines, UnzipOpensProtectedEntriesWithTheRightPasswordOnly)
{
    WriteFile(Path("src/page.htm"), "<html>home</html>");
    // zip stores names relative to the current folder, so running it in src stores the name
    // page.htm with no folder part.
    QDir::setCurrent(Path("src"));
    ASSERT_TRUE(WebStandInProcess::run("zip", {"-q", "-P", "s3cret", Path("p.zip"), "page.htm"}));
    // A wrong password and a missing password both fail and leave no file behind.
    EXPECT_FALSE(UnzipTo(Path("p.zip"), Path("wrong"), "nope"));
    EXPECT_FALSE(UnzipTo(Path("p.zip"), Path("none")));
    EXPECT_FALSE(QFileInfo::exists(Path("wrong/page.htm")));
    EXPECT_FALSE(QFileInfo::exists(Path("none/page.htm")));
    ASSERT_TRUE(UnzipTo(Path("p.zip"), Path("right"), "s3cret"));
    EXPECT_EQ(ReadFile(Path("right/page.htm")), "<html>home</html>");
}

TEST_F(FileRoutines, UnzipRefusesEntriesThatLeaveTheFolderAndWritesNothing)
{
    // Names climbing up with .., .. inside a path, an absolute Unix path, a drive letter, a
    // backslash separator, and a symbolic link to /etc. Each archive starts with a harmless entry,
    // so the refusal must come before anything is written.
    const QList<QList<Entry>> archives = {
        {{"ok.txt", "fine"}, {"../evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"sub/../../evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"/tmp/evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"C:/evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"..\\evil.txt", "x"}},
        {{"ok.txt", "fine"}, {"link", "/etc", true}},
    };
    for (int i = 0; i < archives.size(); ++i) {
        const QString archive = Path(QStringLiteral("bad%1.zip").arg(i));
        MakeArchive(archive, archives[i]);
        EXPECT_FALSE(UnzipTo(archive, Path("out/target"))) << i;
        // Not even the target folder may be created.
        EXPECT_FALSE(QFileInfo::exists(Path("out/target"))) << i;
        EXPECT_FALSE(QFileInfo::exists(Path("out/evil.txt"))) << i;
    }
}

TEST_F(FileRoutines, UnzipDoesNotWriteThroughALinkInTheTarget)
{
    QDir().mkpath(Path("elsewhere"));
    QDir().mkpath(Path("out"));
    // out/sub links to elsewhere, so writing sub/b.txt through it would put a file outside out.
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("out/sub")));
    MakeArchive(Path("a.zip"), {{"sub/b.txt", "beta"}});
    EXPECT_FALSE(UnzipTo(Path("a.zip"), Path("out")));
    EXPECT_TRUE(QDir(Path("elsewhere")).isEmpty());
}

TEST_F(FileRoutines, DeleteRemovesFilesFoldersAndLinksButNotWhatLinksPointTo)
{
    WriteFile(Path("tree/a/b.txt"), "b");
    WriteFile(Path("file.txt"), "f");
    WriteFile(Path("target/kept.txt"), "k");
    ASSERT_TRUE(QFile::link(Path("target"), Path("link")));
    EXPECT_TRUE(DeleteFileOrFolder(Path("tree")));
    EXPECT_TRUE(DeleteFileOrFolder(Path("file.txt")));
    // Only the link goes; the folder it points to and the file in it stay.
    EXPECT_TRUE(DeleteFileOrFolder(Path("link")));
    // A path that does not exist gives false.
    EXPECT_FALSE(DeleteFileOrFolder(Path("missing")));
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_FALSE(QFileInfo::exists(Path("file.txt")));
    EXPECT_EQ(ReadFile(Path("target/kept.txt")), "k");
}

TEST_F(FileRoutines, DownloadFetchesOnlyWhatIsNewerThanTheLocalCopy)
{
    WriteFile(Path("site/page.zip"), "server copy");
    WebStandInProcess web;
    ASSERT_TRUE(web.start({"--root", Path("site")}));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(web.port());
    ASSERT_TRUE(DownloadFile(base + "page.zip", Path("local"), "page.zip"));
    EXPECT_EQ(ReadFile(Path("local/page.zip")), "server copy");

    // A local copy as new as the server's stays as it is, and the download still succeeds.
    WriteFile(Path("local/page.zip"), "local copy");
    ASSERT_TRUE(DownloadFile(base + "page.zip", Path("local"), "page.zip"));
    EXPECT_EQ(ReadFile(Path("local/page.zip")), "local copy");

    // An older local copy is replaced.
    QFile old(Path("local/page.zip"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Two days back makes the local copy older than the server's, so the next download replaces
    // it.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    ASSERT_TRUE(DownloadFile(base + "page.zip", Path("local"), "page.zip"));
    EXPECT_EQ(ReadFile(Path("local/page.zip")), "server copy");

    // A missing remote file fails and leaves no partial local file.
    EXPECT_FALSE(DownloadFile(base + "missing.zip", Path("local"), "missing.zip"));
    EXPECT_FALSE(QFileInfo::exists(Path("local/missing.zip")));
    // A local name that climbs out of the target folder is refused.
    EXPECT_FALSE(DownloadFile(base + "page.zip", Path("local"), "../escape.zip"));
}

TEST_F(FileRoutines, DownloadDialogCarriesItsTexts)
{
    TDownloadDialog dialog("http://host/a.zip", "/tmp/x/a.zip");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("从服务器下载文件，请等候..."));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(dialog.lblFile->text(), QStringLiteral("a.zip"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // 512 of 1024 gives 50 percent; the remaining 512 at 256 per second gives the 2 seconds shown.
    dialog.SetProgress(512, 1024, 256);
    EXPECT_EQ(dialog.Progress->value(), 50);
    EXPECT_EQ(dialog.lblRemaining->text(), QStringLiteral("00:00:02"));
}

TEST_F(FileRoutines, CalculatorIsTheFirstInstalledOneElseAClearMessage)
{
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the empty temporary folder, so no calculator can be found.
    qputenv("PATH", QFile::encodeName(dir.path()));
    TMessageFormScript none;
    RunCalculator();
    ASSERT_EQ(none.Shown.size(), 1);
    EXPECT_EQ(none.Shown[0].Caption, QStringLiteral("错误"));
    EXPECT_TRUE(none.Shown[0].Text.startsWith(QStringLiteral("运行《计算器》出错")));

    // A stand-in calculator that notes it was started.
    const QString marker = Path("started");
    // The script touches the marker when it runs; here it is the only galculator on PATH.
    WriteFile(Path("galculator"), "#!/bin/sh\n/usr/bin/touch '" + QFile::encodeName(marker) + "'\n");
    QFile::setPermissions(Path("galculator"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TMessageFormScript found;
    RunCalculator();
    // Restores PATH before the checks, so a failing expectation cannot leave it changed.
    qputenv("PATH", path);
    EXPECT_TRUE(found.Shown.isEmpty());
    // The program starts asynchronously, so the marker is polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));
}
