#pragma once
// The program's own help window: the help pages in a browser of their own, with their links,
// 目录, 后退 and 前进. One window for the whole program; opening another page brings it forward.

#include <QWidget>

class QTextBrowser;
class QToolButton;

class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows the page (a file of the help folder), creating the window on first use.
    static THelpWindow *ShowPage(const QString &file);
    // The open window, or null.
    static THelpWindow *Current();

    QTextBrowser *Browser;
    QToolButton *btnContents, *btnBack, *btnForward;
};
