#pragma once
// The program's help: HTML pages under data/help beside the program. The link file
// "VornClientCW.chl" there (section "帮助连接") maps a window's title to the page that describes it;
// a title without a key opens the page named like the title.

#include <QString>
#include <functional>

// The help folder: data/help beside the program, or the folder tests set.
QString HelpFolder();
void SetHelpFolder(const QString &folder);

// One value of the help link file.
QString ReadHelpLink(const QString &Key, const QString &Default, const QString &Section = QStringLiteral("帮助连接"));
// The page for a topic (empty: the start page index.htm), as "<folder>/<page>.htm".
QString HelpPageFor(const QString &Topic);
// Opens the topic's page; a missing page is reported in the program's message box.
void ShowHelp(const QString &Topic);
// Displays a target: a file, or a file with "::/" and a page.
void ShowHtmlHelp(const QString &Target);

// How a page is opened: the program's help window unless a test sets another.
using THelpOpener = std::function<bool(const QString &page)>;
void SetHelpOpener(THelpOpener opener);
