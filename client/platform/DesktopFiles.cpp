/*
 * Finds the desktop's default program for a MIME type and opens files with it. Each of the two
 * goes through a stored function that stays empty until SetApplicationQuery or SetDesktopOpener
 * replaces it, and an empty function falls back to running xdg-mime or to QDesktopServices.
 * NewDocumentPath creates the file it names, so callers get a unique path that already exists.
 */
#include "DesktopFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

namespace {
TApplicationQuery &Query()
{
    // Function-local statics are built on first use, so no order of initialisation between files
    // matters.
    static TApplicationQuery query;
    return query;
}

TDesktopOpener &Opener()
{
    static TDesktopOpener opener;
    return opener;
}

QString AskXdgMime(const QString &mimeType)
{
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Waits up to ten seconds; a start failure, a timeout, a crash or a non-zero exit all give an
    // empty name, which reads as no registered program.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}
} // namespace

QString DefaultApplicationFor(const QString &mimeType)
{
    return Query() ? Query()(mimeType) : AskXdgMime(mimeType);
}

bool OpenWithDesktop(const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    QString reason;
    // The checks run folder, then file, then opening, and the first failure sets the message; an
    // empty reason means success, and *error is set to empty in that case.
    if (!info.absoluteDir().exists())
        reason = QStringLiteral("错误: 目录错误");
    else if (!info.exists())
        reason = QStringLiteral("错误:没有找到文件");
    else if (!(Opener() ? Opener()(fileName) : QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))))
        reason = QStringLiteral("执行") + fileName + QStringLiteral("出错！");
    if (error)
        *error = reason;
    return reason.isEmpty();
}

TApplicationQuery SetApplicationQuery(TApplicationQuery query)
{
    // std::exchange installs the new function and hands back the old one, so a test can put it
    // back afterwards.
    return std::exchange(Query(), std::move(query));
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

QString NewDocumentPath(const QString &name, const QString &suffix)
{
    // The name comes from window captions: keep it from naming folders or devices.
    QString base = name;
    // For example, "a/b:c" becomes "a_b_c".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    base = base.trimmed();
    // A blank name, or one that starts with a dot, gets "Book" in front, so ".x" becomes "Book.x".
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("Book"));
    // QTemporaryFile replaces the XXXXXX with random characters so that the name is unique.
    QTemporaryFile file(QDir::temp().filePath(base + QStringLiteral("-XXXXXX.") + suffix));
    // The file stays on disk after this object is destroyed, so the returned path names an
    // existing empty file.
    file.setAutoRemove(false);
    if (!file.open())
        throw EAutomationError(QStringLiteral("Cannot create a file in %1").arg(QDir::tempPath()));
    return file.fileName();
}
