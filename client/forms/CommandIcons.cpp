/*
 * Picks an icon for a command from the words of its caption, and applies it to actions throughout
 * a window. The caption is stripped of its accelerator and ellipsis, then matched against kIcons
 * in order. The first entry whose word the caption contains supplies a theme icon name, plus a
 * style icon for when the theme lacks that name. UseDesktopIconTheme sets which theme the names
 * are looked up in.
 */
#include "CommandIcons.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>

namespace {

struct TCommandIcon {
    const char *word;  // a caption holding it takes the icon
    const char *theme;
    QStyle::StandardPixmap builtIn;
};

// The first matching word wins: "删除密码" is a deletion, "全部关闭" a closing.
const TCommandIcon kIcons[] = {
    {"打印预览", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"预览", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"打印", "document-print", QStyle::SP_FileDialogDetailedView},
    {"删除", "edit-delete", QStyle::SP_TrashIcon},
    {"增加", "document-new", QStyle::SP_FileIcon},
    {"新增", "document-new", QStyle::SP_FileIcon},
    {"新建", "document-new", QStyle::SP_FileIcon},
    {"保存", "document-save", QStyle::SP_DialogSaveButton},
    {"导出", "document-save-as", QStyle::SP_DialogSaveButton},
    {"备份", "document-save", QStyle::SP_DialogSaveButton},
    {"打开", "document-open", QStyle::SP_DialogOpenButton},
    {"导入", "document-open", QStyle::SP_DialogOpenButton},
    {"恢复", "document-revert", QStyle::SP_BrowserReload},
    {"刷新", "view-refresh", QStyle::SP_BrowserReload},
    {"查找", "edit-find", QStyle::SP_FileDialogContentsView},
    {"查询", "edit-find", QStyle::SP_FileDialogContentsView},
    {"过滤", "edit-find", QStyle::SP_FileDialogContentsView},
    {"修改", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"帮助", "help-contents", QStyle::SP_DialogHelpButton},
    {"关于", "help-about", QStyle::SP_MessageBoxInformation},
    {"退出", "application-exit", QStyle::SP_DialogCloseButton},
    {"关闭", "window-close", QStyle::SP_DialogCloseButton},
    // The business's own commands, after the verbs: "凭证查找" is a search.
    {"计算器", "accessories-calculator", QStyle::SP_ComputerIcon},
    {"日历", "x-office-calendar", QStyle::SP_FileDialogInfoView},
    {"账套", "drive-harddisk", QStyle::SP_DriveHDIcon},
    {"凭证", "x-office-document", QStyle::SP_FileIcon},
    {"账", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"表", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"用户", "system-users", QStyle::SP_DirHomeIcon},
    {"权限", "system-users", QStyle::SP_DirHomeIcon},
    {"配置", "preferences-system", QStyle::SP_ComputerIcon},
    {"设置", "preferences-system", QStyle::SP_ComputerIcon},
    {"资料", "x-office-address-book", QStyle::SP_DirIcon},
    {"窗口", "window-new", QStyle::SP_TitleBarNormalButton},
};

QString CommandWords(QString caption)
{
    // Removes an accelerator group such as "(&S)" or a lone ampersand, then any "...", so
    // "删除(&S)..." gives "删除".
    static const QRegularExpression accelerator(QStringLiteral(R"(\(&.\)|&)"));
    return caption.remove(accelerator).remove(QStringLiteral("...")).trimmed();
}

const TCommandIcon *IconOf(const QString &caption)
{
    const QString words = CommandWords(caption);
    // Order decides: "打印预览" comes before "打印" and "预览", so a print-preview caption does not get
    // the print icon.
    for (const TCommandIcon &icon : kIcons)
        if (words.contains(QString::fromUtf8(icon.word)))
            return &icon;
    // No word matched, so there is no icon.
    return nullptr;
}

} // namespace

QString CommandIconName(const QString &caption)
{
    const TCommandIcon *icon = IconOf(caption);
    return icon ? QString::fromLatin1(icon->theme) : QString();
}

QIcon CommandIcon(const QString &caption)
{
    const TCommandIcon *icon = IconOf(caption);
    if (!icon)
        return {};
    const QString name = QString::fromLatin1(icon->theme);
    // The theme icon when the current theme chain has the name; otherwise the style's built-in
    // pixmap.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(icon->builtIn);
}

void UseDesktopIconTheme()
{
    // Tango comes with the program (Debian's tango-icon-theme): the theme of a session
    // without a desktop, and where the desktop's own theme lacks a name.
    const QString tango = QStringLiteral("Tango");
    const QString desktop = QIcon::themeName();
    // With no theme or only hicolor, Tango becomes the theme; any other desktop theme stays, with
    // Tango as its fallback.
    if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
        QIcon::setThemeName(tango);
    else
        QIcon::setFallbackThemeName(tango);
}

void ApplyCommandIcons(QWidget *root)
{
    // Collects the root's own actions and those of every toolbar and menu below it. An action
    // shared by several holders is visited more than once but is only set while its icon is null.
    QList<QWidget *> holders{root};
    for (QToolBar *bar : root->findChildren<QToolBar *>())
        holders << bar;
    for (QMenu *menu : root->findChildren<QMenu *>())
        holders << menu;
    // Existing icons, separators and submenu holders are kept. A caption with no match sets a null
    // icon, so it stays without one.
    for (QWidget *holder : holders)
        for (QAction *action : holder->actions())
            if (action->icon().isNull() && !action->isSeparator() && !action->menu())
                action->setIcon(CommandIcon(action->text()));
}
