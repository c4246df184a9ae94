#pragma once
// Icons of commands: the desktop theme's freedesktop icon where a command has an obvious one
// (增加 document-new, 删除 edit-delete, 打印 document-print, ...), else the icon that the
// program's own style ships for it, so that a desktop without an icon theme shows them too.

#include <QIcon>
#include <QString>

class QWidget;

// The theme name of a command's icon by its caption ("删除(&D)", "打印..."), or empty.
QString CommandIconName(const QString &caption);
// The command's icon; null for a command without an obvious one.
QIcon CommandIcon(const QString &caption);
// The desktop's icon theme, with Tango where the desktop names none or lacks an icon.
void UseDesktopIconTheme();
// Gives the actions of the widget's tool bars and menus (the widget's own too) their command
// icons; an action that has an icon keeps it.
void ApplyCommandIcons(QWidget *root);
