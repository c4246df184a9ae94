/*
 * Finds and opens help pages. HelpFolder picks the folder: the one a caller set, or else data/help
 * beside the program. ReadHelpLink and HelpPageFor turn a topic into a page path through the link
 * file in that folder. ShowHtmlHelp checks that the page exists before handing it to the opener a
 * test set, or else to THelpWindow. The folder override and the opener are function-local statics
 * shared by every caller.
 */
#include "HelpFiles.h"

#include "HelpWindow.h"
#include "IniFile.h"
#include "uMessageForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &FolderOverride()
{
    // Empty means no override, so calling SetHelpFolder with an empty string brings back the
    // folder beside the program.
    static QString folder;
    return folder;
}

THelpOpener &Opener()
{
    static THelpOpener opener;
    return opener;
}

} // namespace

QString HelpFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/help"));
}

void SetHelpFolder(const QString &folder)
{
    FolderOverride() = folder;
}

void SetHelpOpener(THelpOpener opener)
{
    Opener() = std::move(opener);
}

QString ReadHelpLink(const QString &Key, const QString &Default, const QString &Section)
{
    const QString linkFile = QDir(HelpFolder()).filePath(QStringLiteral("VornClientCW.chl"));
    return TIniFile(linkFile).ReadString(Section, Key, Default);
}

QString HelpPageFor(const QString &Topic)
{
    const QString topic = Topic.trimmed();
    // A topic without a key falls back to its own name: " 凭证 " is trimmed and becomes
    // "<folder>/凭证.htm".
    const QString page = topic.isEmpty() ? QStringLiteral("index") : ReadHelpLink(topic, topic);
    return QDir(HelpFolder()).filePath(page + QStringLiteral(".htm"));
}

void ShowHtmlHelp(const QString &Target)
{
    // "file::/page.htm" names a page inside a help set; our pages are plain files.
    QString file = Target;
    if (const qsizetype at = Target.indexOf(QStringLiteral("::/")); at >= 0)
        file = QDir(QFileInfo(Target.left(at)).absolutePath()).filePath(Target.mid(at + 3));
    if (!QFileInfo::exists(file)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("找不到帮助页面：") + QFileInfo(file).fileName(),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    if (Opener())
        Opener()(file);
    else
        THelpWindow::ShowPage(file);
}

void ShowHelp(const QString &Topic)
{
    ShowHtmlHelp(HelpPageFor(Topic));
}
